// Position <-> pixel conversions on north-up and four-corner pictures.
#include <gtest/gtest.h>

#include <cmath>

#include "PicTransform.h"

using namespace orv;

namespace {

// Builds a north-up rectangle with the corners clockwise from the north-west. The east edge may
// lie beyond 180, as in 170 to 190, so that west stays smaller than east across the date line.
PicData Map(float lonW, float lonE, float latN, float latS) {
    PicData p;
    p.Pictype = PicMap;
    p.lon1 = p.lon4 = lonW;
    p.lon2 = p.lon3 = lonE;
    p.lat1 = p.lat2 = latN;
    p.lat3 = p.lat4 = latS;
    return p;
}

// Sets the four corners one by one, so a picture can be skewed, turned or degenerate, which the
// rectangle above cannot express.
PicData Corners(int kind, float lo1, float la1, float lo2, float la2, float lo3, float la3, float lo4,
                float la4) {
    PicData p;
    p.Pictype = int16_t(kind);
    p.lon1 = lo1, p.lat1 = la1, p.lon2 = lo2, p.lat2 = la2, p.lon3 = lo3, p.lat3 = la3, p.lon4 = lo4,
    p.lat4 = la4;
    return p;
}

}  // namespace

// One position and what it should give. x and y are checked even where inside is false, because a
// position outside the picture still gets a pixel.
struct ToPixelCase {
    const char* name;
    int width, height;
    float lon, lat;
    bool inside;
    float x, y;
};

TEST(LonLatToPixel, NorthUpMapCases) {
    // 201 x 101 pixels, longitudes 5..7, latitudes 46..45: 0.01 degree per pixel.
    const PicData map = Map(5, 7, 46, 45);
    // 202 pixels wide: u = 0.5 falls on pixel 100.5, u = 0.75 on 150.75 (no half).
    const ToPixelCase cases[] = {
        {"centre", 201, 101, 6.0f, 45.5f, true, 100, 50},
        {"corner 1", 201, 101, 5.0f, 46.0f, true, 0, 0},
        {"corner 3", 201, 101, 7.0f, 45.0f, true, 200, 100},
        {"half rounds to even below", 202, 101, 6.0f, 45.5f, true, 100, 50},
        {"beyond east edge by less than the margin", 201, 101, 7.0001f, 45.5f, true, 200, 50},
        {"beyond east edge by twice the margin", 201, 101, 7.0004f, 45.5f, false, 200, 50},
        {"far outside still computed", 201, 101, 9.0f, 47.0f, false, 400, -100},
    };
    for (const auto& c : cases) {
        // Values no case expects, so a result that was never written cannot pass as correct.
        float x = -999, y = -999;
        // Two degrees over 201 pixels are 200 steps. Longitude 9 lies at twice the width, pixel
        // 400, and latitude 47 one full height above the top, pixel -100. The margin here is
        // 0.0002 degrees, so 7.0001 counts as inside and 7.0004 does not, though both round to
        // pixel 200.
        EXPECT_EQ(LonLatToPixel(map, c.width, c.height, c.lon, c.lat, x, y), c.inside) << c.name;
        EXPECT_EQ(x, c.x) << c.name;
        EXPECT_EQ(y, c.y) << c.name;
    }
}

TEST(LonLatToPixel, HalvesRoundToEven) {
    // u * (W - 1) = 100.5 -> 100 and 101.5 -> 102 on a 0..1 degree picture 202 / 204 pixels wide.
    const PicData map = Map(0, 1, 1, 0);
    float x = 0, y = 0;
    // Rounding halves upwards would give 101 here, so this check tells the two rules apart; the
    // next one rules out simply cutting the fraction, which would give 101 instead of 102.
    LonLatToPixel(map, 202, 2, 0.5f, 1.0f, x, y);  // 0.5 * 201
    EXPECT_EQ(x, 100.0f);
    LonLatToPixel(map, 204, 2, 0.5f, 1.0f, x, y);  // 0.5 * 203
    EXPECT_EQ(x, 102.0f);
}

TEST(LonLatToPixel, MarginIsAFractionOfTheExtent) {
    // Extent 1 degree: 0.00005 beyond is inside, 0.0002 beyond is outside.
    const PicData map = Map(0, 1, 1, 0);
    float x = 0, y = 0;
    // The margin is one ten-thousandth of the extent, half of what the two-degree map above
    // allows. It holds for longitude and latitude alike, here tried at the east and south edges.
    EXPECT_TRUE(LonLatToPixel(map, 101, 101, 1.00005f, 0.5f, x, y));
    EXPECT_FALSE(LonLatToPixel(map, 101, 101, 1.0002f, 0.5f, x, y));
    EXPECT_FALSE(LonLatToPixel(map, 101, 101, 0.5f, -0.0002f, x, y));
    EXPECT_TRUE(LonLatToPixel(map, 101, 101, 0.5f, -0.00005f, x, y));
}

TEST(LonLatToPixel, DateLineTakesTheFarSide) {
    const PicData east = Map(170, 190, 10, 0);
    float x = 0, y = 0;
    // -175 + 360 = 185, which lies 15 degrees into the 20 degree width, and 20 steps make that
    // pixel 15.
    EXPECT_TRUE(LonLatToPixel(east, 21, 11, -175.0f, 5.0f, x, y));  // taken as 185
    EXPECT_EQ(x, 15.0f);
    EXPECT_EQ(y, 5.0f);
    const PicData west = Map(-190, -170, 10, 0);
    // The other way round: 175 - 360 = -185, 5 degrees from the west edge at -190, so pixel 5.
    EXPECT_TRUE(LonLatToPixel(west, 21, 11, 175.0f, 5.0f, x, y));  // taken as -185
    EXPECT_EQ(x, 5.0f);
}

TEST(LonLatToPixel, OtherKindsAreOutsideWithNegativePixel) {
    for (int kind : {0, 3, 4}) {
        PicData p = Map(5, 7, 46, 45);
        p.Pictype = int16_t(kind);
        float x = 0, y = 0;
        EXPECT_FALSE(LonLatToPixel(p, 201, 101, 6.0f, 45.5f, x, y)) << kind;
        // The expected pixel is one full picture to the left and above: -200 and -100 for 201 x
        // 101.
        EXPECT_EQ(x, 1.0f - 201) << kind;
        EXPECT_EQ(y, 1.0f - 101) << kind;
    }
}

TEST(LonLatToPixel, DegeneratePicturesAreOutsideAndLeavePixelAlone) {
    const PicData cases[] = {
        Map(5, 5, 46, 45),                       // zero width in longitude
        Map(5, 7, 45, 45),                       // zero height in latitude
        Corners(2, 5, 46, 5, 46, 5, 46, 5, 46),  // all corners equal
        Corners(2, 5, 46, 7, 46, 7, 45, 7, 45),  // lon4 == lon3: bottom edge has no extent
    };
    // The last case has a proper top edge, but corners 3 and 4 coincide; one edge without length
    // is enough to refuse. The start values must survive, so a caller cannot count on x and y
    // being set after false.
    for (const auto& p : cases) {
        float x = 12345, y = 54321;
        EXPECT_FALSE(LonLatToPixel(p, 201, 101, 6.0f, 45.5f, x, y));
        EXPECT_EQ(x, 12345.0f);
        EXPECT_EQ(y, 54321.0f);
    }
}

TEST(PixelToLonLat, NorthUpMapAndExtrapolation) {
    const PicData map = Map(5, 7, 46, 45);
    struct Case {
        float x, y;
        bool inside;
        float lon, lat;
    } cases[] = {
        {100, 50, true, 6.0f, 45.5f},     {0, 0, true, 5.0f, 46.0f},
        {200, 100, true, 7.0f, 45.0f},    {-1, 0, false, 4.99f, 46.0f},  // a little beyond corner 1
        {201, 101, false, 7.01f, 44.99f},
    };
    for (const auto& c : cases) {
        float lon = 0, lat = 0;
        // There is no margin in this direction: pixel -1 or 201 is already outside, yet its
        // position is still computed at 0.01 degrees per pixel, 4.99 and 7.01. The tolerance of
        // 1e-5 covers float spacing, which is about 4e-6 near 46.
        EXPECT_EQ(PixelToLonLat(map, 201, 101, c.x, c.y, lon, lat), c.inside) << c.x << "," << c.y;
        EXPECT_NEAR(lon, c.lon, 1e-5) << c.x << "," << c.y;
        EXPECT_NEAR(lat, c.lat, 1e-5) << c.x << "," << c.y;
    }
}

TEST(PixelToLonLat, OtherKindsAndSinglePixelPicturesLeavePositionAlone) {
    PicData p = Map(5, 7, 46, 45);
    for (int kind : {0, 3, 4}) {
        p.Pictype = int16_t(kind);
        float lon = 1.5f, lat = 2.5f;
        EXPECT_FALSE(PixelToLonLat(p, 201, 101, 10, 10, lon, lat));
        EXPECT_EQ(lon, 1.5f);
        EXPECT_EQ(lat, 2.5f);
    }
    p.Pictype = PicMap;
    // The scale is counted in steps between pixels. A picture one pixel wide or high has W - 1 or
    // H - 1 = 0 steps, so no position can be derived from it.
    for (auto [w, h] : {std::pair{1, 101}, std::pair{201, 1}}) {
        float lon = 1.5f, lat = 2.5f;
        EXPECT_FALSE(PixelToLonLat(p, w, h, 0, 0, lon, lat));
        EXPECT_EQ(lon, 1.5f);
        EXPECT_EQ(lat, 2.5f);
    }
}

TEST(Transforms, CalibratedPicturesRoundTrip) {
    // Four-corner pictures: slightly skewed, and turned a quarter each way (north to the left or
    // to the right), where the edge fractions swap between longitude and latitude.
    const struct {
        const char* name;
        PicData pic;
    } cases[] = {
        {"skewed", Corners(2, 10.0f, 50.0f, 12.0f, 50.2f, 12.1f, 49.1f, 10.05f, 49.0f)},
        {"north to the left", Corners(2, 10.0f, 50.0f, 10.0f, 49.0f, 12.0f, 49.0f, 12.0f, 50.0f)},
        {"north to the right", Corners(2, 12.0f, 49.0f, 12.0f, 50.0f, 10.0f, 50.0f, 10.0f, 49.0f)},
        {"upside down", Corners(2, 12.0f, 49.0f, 10.0f, 49.0f, 10.0f, 50.0f, 12.0f, 50.0f)},
    };
    const int W = 301, H = 201;
    for (const auto& c : cases) {
        // The four corner pixels, the centre and two uneven points inside. The corners matter
        // most, since a small float error there can put the position just beyond the edge, where
        // the margin of LonLatToPixel has to take it back.
        for (auto [px, py] : {std::pair{0, 0}, std::pair{300, 0}, std::pair{300, 200}, std::pair{0, 200},
                              std::pair{150, 100}, std::pair{37, 161}, std::pair{255, 12}}) {
            float lon = 0, lat = 0;
            ASSERT_TRUE(PixelToLonLat(c.pic, W, H, float(px), float(py), lon, lat)) << c.name;
            float x = -1, y = -1;
            EXPECT_TRUE(LonLatToPixel(c.pic, W, H, lon, lat, x, y)) << c.name << " " << px << "," << py;
            // LonLatToPixel returns whole pixels, so the way back may differ slightly from the
            // start; one pixel is allowed.
            EXPECT_NEAR(x, px, 1.0) << c.name << " " << px << "," << py;
            EXPECT_NEAR(y, py, 1.0) << c.name << " " << px << "," << py;
        }
    }
}

TEST(Transforms, CalibratedRectangleMatchesMapKind) {
    // A north-up rectangle gives the same pixels as kind 1 and kind 2.
    PicData map = Map(5, 7, 46, 45);
    // The same corners under the other kind, so any difference comes from the way the kind is
    // handled.
    PicData cal = map;
    cal.Pictype = PicCalibrated;
    for (float lon : {5.0f, 5.37f, 6.0f, 6.99f})
        for (float lat : {45.0f, 45.21f, 45.5f, 46.0f}) {
            float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            // The return values have to agree too, including on the edges 5.0, 45.0 and 46.0. The
            // pixels can be compared exactly because both results are rounded to whole numbers.
            EXPECT_EQ(LonLatToPixel(map, 201, 101, lon, lat, x1, y1),
                      LonLatToPixel(cal, 201, 101, lon, lat, x2, y2));
            EXPECT_EQ(x1, x2);
            EXPECT_EQ(y1, y2);
        }
}
