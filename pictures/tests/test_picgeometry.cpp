// The geometry of the picture tools: rotated sizes and corners, projection and orthorectification
// plans, the centre-and-size georeference, picture areas, map fitting, print placement and the caps.
#include <gtest/gtest.h>

#include <cmath>

#include "PicGeometry.h"
#include "PicTransform.h"

using namespace orv;

namespace {

PicData Box(int16_t kind, float lonW, float lonE, float latS, float latN) {
    PicData p;
    p.Pictype = kind;
    p.lon1 = p.lon4 = lonW;
    p.lon2 = p.lon3 = lonE;
    p.lat1 = p.lat2 = latN;
    p.lat3 = p.lat4 = latS;
    return p;
}

}  // namespace

TEST(RotationPlan, SizesOfTheTurnedBoundingBox) {
    struct Case {
        int W, H;
        float angle, stretch;
        int w, h;
    };
    const Case cases[] = {
        {300, 200, 90, 1, 200, 300}, {300, 200, -90, 1, 200, 300}, {300, 200, 180, 1, 300, 200},
        {100, 100, 45, 1, 141, 141}, {300, 200, 0, 2, 600, 400},   {1000, 800, 0, 0.5f, 500, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        const RotationPlan plan = PlanRotation(c.W, c.H, c.angle);
        EXPECT_EQ(RotatedPictureSize(plan, c.stretch), QSize(c.w, c.h));
    }
    EXPECT_NEAR(PlanRotation(100, 100, 45).boxWidth, 141.42, 0.01);
}

TEST(RotationPlan, CornersTurnTheSourceClockwiseAroundItsCentre) {
    // No turn: the corners are the source's outer edges (pixel positions 0 and W, 0 and H).
    RotationPlan p = PlanRotation(300, 200, 0);
    const float x0[4] = {0, 300, 300, 0}, y0[4] = {0, 0, 200, 200};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(p.x[k], x0[k], 1e-3) << k;
        EXPECT_NEAR(p.y[k], y0[k], 1e-3) << k;
    }
    // A quarter turn clockwise: the new top-left corner shows the source's bottom-left.
    p = PlanRotation(300, 200, 90);
    const float x1[4] = {0, 0, 300, 300}, y1[4] = {200, 0, 0, 200};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(p.x[k], x1[k], 1e-3) << k;
        EXPECT_NEAR(p.y[k], y1[k], 1e-3) << k;
    }
}

TEST(ProjectionPlan, OneDegreeAt45NorthWidensTheTopBySixThousandths) {
    const PicData a = Box(PicMap, 10, 11, 45, 46);
    const auto plan = PlanProjection(a, 1000, 700);
    ASSERT_TRUE(plan);
    const double d = 0.5 * (std::cos(45 * M_PI / 180) - std::cos(46 * M_PI / 180));
    EXPECT_NEAR(d, 0.006, 0.0005);
    EXPECT_NEAR(plan->corners.lon1, 10 - d, 1e-5);
    EXPECT_NEAR(plan->corners.lon2, 11 + d, 1e-5);
    EXPECT_FLOAT_EQ(plan->corners.lon3, 11);
    EXPECT_FLOAT_EQ(plan->corners.lon4, 10);
    EXPECT_FLOAT_EQ(plan->corners.lat1, 46);
    EXPECT_FLOAT_EQ(plan->corners.lat4, 45);
    EXPECT_EQ(plan->size, QSize(1006, 700));
    EXPECT_EQ(plan->kind, PicCalibrated);
    // In the south the bottom edge is the polar one.
    const auto south = PlanProjection(Box(PicCalibrated, 10, 11, -46, -45), 1000, 700);
    ASSERT_TRUE(south);
    EXPECT_FLOAT_EQ(south->corners.lon1, 10);
    EXPECT_NEAR(south->corners.lon3, 11 + d, 1e-5);
}

TEST(ProjectionPlan, RefusesWhatItCannotProject) {
    EXPECT_FALSE(PlanProjection(Box(PicMap, -100, 100, 0, 10), 100, 100));  // wider than 180 degrees
    EXPECT_FALSE(PlanProjection(Box(PicNone, 10, 11, 45, 46), 100, 100));
    EXPECT_FALSE(PlanProjection(Box(Pic3D, 10, 11, 45, 46), 100, 100));
    EXPECT_FALSE(PlanProjection(Box(PicMap, 0, 0, 45, 46), 100, 100));  // no corners
    EXPECT_FALSE(PlanProjection(Box(PicMap, 5, 5, 45, 46), 100, 100));  // no longitude span
}

TEST(OrthorectifyPlan, OneDegreeAround60NorthDoublesTheHeight) {
    const auto plan = PlanOrthorectify(Box(PicCalibrated, 10, 11, 59.5f, 60.5f), 1001, 1001);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->size, QSize(1001, 2001));
    EXPECT_EQ(plan->kind, PicMap);
    EXPECT_FLOAT_EQ(plan->corners.lon1, 10);
    EXPECT_FLOAT_EQ(plan->corners.lon2, 11);
    // Near the equator with the proportions already true: the size stays.
    const auto wide = PlanOrthorectify(Box(PicCalibrated, 10, 10.5f, 0, 1), 201, 401);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->size.height(), 401);
    EXPECT_EQ(wide->size.width(), 201);
    // Kind 1, no corners, no latitude span, more than 180 degrees: nothing.
    EXPECT_FALSE(PlanOrthorectify(Box(PicMap, 10, 11, 59, 60), 100, 100));
    EXPECT_FALSE(PlanOrthorectify(Box(PicCalibrated, 0, 0, 0, 0), 100, 100));
    EXPECT_FALSE(PlanOrthorectify(Box(PicCalibrated, 10, 11, 60, 60), 100, 100));
    EXPECT_FALSE(PlanOrthorectify(Box(PicCalibrated, -100, 100, 0, 1), 100, 100));
}

TEST(PictureCaps, HugeResultsAreScaledDownWithTheirShape) {
    EXPECT_EQ(CapPictureSize(400, 300), QSize(400, 300));
    const QSize side = CapPictureSize(40000, 100);
    EXPECT_EQ(side.width(), kMaxPictureSide);
    EXPECT_NEAR(double(side.width()) / side.height(), 400, 10);
    const QSize area = CapPictureSize(20000, 20000);
    EXPECT_LE(double(area.width()) * area.height(), kMaxPicturePixels);
    EXPECT_EQ(area.width(), area.height());
    EXPECT_EQ(CapPictureSize(std::nan(""), -5), QSize(1, 1));
    // A rotation stretched twenty times keeps within the caps.
    const QSize r = RotatedPictureSize(PlanRotation(5000, 4000, 30), 20);
    EXPECT_LE(r.width(), kMaxPictureSide);
    EXPECT_LE(double(r.width()) * r.height(), kMaxPicturePixels);
}

// A plain latitude-longitude picture: one pixel spans the same angle across as down, whatever the
// latitude, so the longitude span is the latitude span times the picture's aspect.
TEST(CentreSizeCorners, PixelsAreSquareInDegrees) {
    const double latSpan = 100 / 6367.0 * 180 / M_PI;
    struct Case {
        double lat;
        int w, h;
    };
    for (const Case k : {Case{45, 501, 401}, Case{0, 501, 401}, Case{60, 401, 301}, Case{-30, 301, 301}}) {
        SCOPED_TRACE(k.lat);
        const auto c = CentreSizeCorners(10, k.lat, 100, k.w, k.h);
        ASSERT_TRUE(c);
        EXPECT_NEAR(c->lat1, k.lat + latSpan / 2, 1e-4);
        EXPECT_FLOAT_EQ(c->lat1, c->lat2);
        EXPECT_NEAR(c->lat3, k.lat - latSpan / 2, 1e-4);
        EXPECT_FLOAT_EQ(c->lat3, c->lat4);
        EXPECT_FLOAT_EQ(c->lon1, c->lon4);
        EXPECT_FLOAT_EQ(c->lon2, c->lon3);
        EXPECT_NEAR((c->lon1 + c->lon2) / 2, 10, 1e-4);
        // Degrees per pixel across equal degrees per pixel down.
        EXPECT_NEAR((c->lon2 - c->lon1) / (k.w - 1), (c->lat1 - c->lat4) / (k.h - 1), 1e-6);
    }
}

TEST(CentreSizeCorners, RefusesSizesAndCentresThatMakeNoPicture) {
    struct Case {
        double lon, lat, km;
        int w, h;
        bool ok;
    };
    const Case cases[] = {
        {10, 45, 0, 501, 401, false},     {10, 45, -5, 501, 401, false},
        {10, 45, 0.005, 501, 401, false}, {10, 45, std::nan(""), 501, 401, false},
        {10, 90, 100, 501, 401, false},   {10, -89.9, 100, 501, 401, false},
        {10, 45, 100, 501, 1, false},     {10, 45, 30000, 501, 401, false},  // 19900 km from 45 N
        {10, 0, 30000, 201, 401, true},   {10, 45, 0.012, 501, 401, true},
        {200, 45, 100, 501, 401, true},  // the centre is clamped to 180
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lat << " " << c.km);
        EXPECT_EQ(CentreSizeCorners(c.lon, c.lat, c.km, c.w, c.h).has_value(), c.ok);
    }
}

TEST(UsableCorners, CornersMustDescribeAPlace) {
    GeoCorners zero;
    EXPECT_FALSE(UsableCorners(zero));
    PicData box = Box(PicCalibrated, 10, 11, 45, 46);
    EXPECT_TRUE(UsableCorners(GeoCorners::Of(box)));
    GeoCorners line = GeoCorners::Of(Box(PicCalibrated, 10, 11, 45, 45));
    EXPECT_FALSE(UsableCorners(line));
    GeoCorners bad = GeoCorners::Of(box);
    bad.lat2 = std::nanf("");
    EXPECT_FALSE(UsableCorners(bad));
}

TEST(NorthRectangle, ToleranceFollowsTheSpread) {
    EXPECT_TRUE(IsNorthRectangle(PicData{}));  // never georeferenced
    PicData p = Box(PicCalibrated, 10, 11, 45, 46);
    EXPECT_TRUE(IsNorthRectangle(p));
    p.lat2 += 0.004f;  // within 1/200 of the spread
    EXPECT_TRUE(IsNorthRectangle(p));
    p.lat2 += 0.004f;
    EXPECT_FALSE(IsNorthRectangle(p));
}

TEST(PictureArea, OneDegreeAt45NorthAndTheWorldMap) {
    const PicData p = Box(PicMap, 10, 11, 45, 46);
    EXPECT_NEAR(GroundDistanceKm(10.5, 46, 10.5, 45), 111.1, 0.05);
    EXPECT_NEAR(GroundDistanceKm(10, 45.5, 11, 45.5), 77.9, 0.05);
    EXPECT_NEAR(PictureAreaKm2(p, 101, 101), 111.12 * 77.9, 10);
    const PicData world = Box(PicMap, -180, 180, -90, 90);
    EXPECT_EQ(PictureAreaKm2(world, 721, 361), 0);
    EXPECT_EQ(PictureAreaKm2(Box(PicNone, 10, 11, 45, 46), 100, 100), 0);
    EXPECT_EQ(PictureAreaKm2(p, 1, 1), 0);
}

TEST(MapFitFromPicture, TheWorldMapASelectionAndAFlatPicture) {
    const PicData world = Box(PicMap, -180, 180, -90, 90);
    auto f = FitMapToPictureValues(world, 721, 361, std::nullopt);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->lon, 0);
    EXPECT_EQ(f->lat, 0);
    EXPECT_EQ(f->width, 721);
    EXPECT_EQ(f->height, 361);
    EXPECT_NEAR(f->heightKm, M_PI * 6367, 0.01);
    // A 100 x 50 selection on a 1 degree map of 201 x 201 pixels: its outermost pixels are taken.
    const PicData map = Box(PicMap, 10, 11, 45, 46);
    f = FitMapToPictureValues(map, 201, 201, QRect(20, 40, 100, 50));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->width, 100);
    EXPECT_EQ(f->height, 50);
    EXPECT_NEAR(f->lon, 10 + (20 + 119) / 2.0 / 200, 1e-5);
    EXPECT_NEAR(f->lat, 46 - (40 + 89) / 2.0 / 200, 1e-5);
    EXPECT_NEAR(f->heightKm, 49.0 / 200 * M_PI / 180 * 6367, 1e-3);
    EXPECT_FALSE(FitMapToPictureValues(Box(PicMap, 10, 11, 45, 45), 201, 201, std::nullopt));
    EXPECT_FALSE(FitMapToPictureValues(Box(PicNone, 10, 11, 45, 46), 201, 201, std::nullopt));
}

TEST(PrintPlacement, ThePictureFillsThePageInOneDirection) {
    EXPECT_TRUE(PrintLandscape(2));
    EXPECT_FALSE(PrintLandscape(1));
    EXPECT_FALSE(PrintLandscape(0.5));
    // A 2:1 picture on a landscape page of 3:2: full width, half the width high.
    QRectF t = PrintTarget(2, QRectF(0, 0, 3000, 2000));
    EXPECT_EQ(t, QRectF(0, 0, 3000, 1500));
    // A square picture on a portrait page: full width.
    t = PrintTarget(1, QRectF(0, 0, 2000, 3000));
    EXPECT_EQ(t, QRectF(0, 0, 2000, 2000));
    // A tall picture: full height, from the top-left corner.
    t = PrintTarget(0.25, QRectF(10, 20, 2000, 3000));
    EXPECT_EQ(t, QRectF(10, 20, 750, 3000));
    // Preview: a very wide picture takes the list's width and is flat; a tall one keeps the height.
    EXPECT_EQ(PrintPreviewSize(10, 321, 137), QSize(321, 34));
    EXPECT_EQ(PrintPreviewSize(0.5, 321, 137), QSize(70, 137));
}
