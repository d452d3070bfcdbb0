// The visual coverage engine on its own: the sweep and its ranges, visibility over a smooth earth
// against the closed-form line-of-sight range, the minimum range and the elevation-angle window, a
// fixed-altitude target under the ground, the contour lines, a stop, and the same picture from one
// thread and from many.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "CoverageWorld.h"
#include "VisualCoverage.h"

using namespace orv;
using namespace orv::covtest;

namespace {

constexpr uint32_t kYellow = 0x0000FFFF;  // 0x00BBGGRR
constexpr uint32_t kRed = 0x000000FF;

class VisualEngine : public ::testing::Test {
protected:
    void SetUp() override {
        StartCoverageWorld();
        ResetVisualSettings();
        CoverageSettings& c = CoverageRecord;
        c.SensorHeight = 10;
        c.TargetHeight = 2;
        c.VisualFillColor = kYellow;
        c.ContourColor = kRed;
        VisualAngleMin = -89;
        VisualAngleMax = 89;
    }

    // A flat grid at sea level, `cells` a side of 100 m, the observer in its middle.
    static void FlatWorld(int cells) {
        MapGrid.allocate(cells, cells);
        MapInfo.heightKm = (cells - 1) * 0.1f;
    }

    static QImage White() {
        QImage img(MapGrid.width(), MapGrid.height(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        return img;
    }

    static int Count(const QImage& img, QRgb colour) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
        return n;
    }
};

TEST_F(VisualEngine, TheSweepPassesThroughNorthAndRepeatsTheFirstRadialOnAFullCircle) {
    struct Case {
        float min, max, step;
        int n;
        float last;
    };
    for (const Case& k : {Case{0, 360, 1, 360, 360}, Case{300, 60, 1, 120, 420}, Case{45, 45, 1, 0, 45},
                          Case{10, 20, 0.5f, 20, 20}}) {
        CoverageRecord.AzimuthMin = k.min;
        CoverageRecord.AzimuthMax = k.max;
        CoverageRecord.AzimuthStep = k.step;
        const auto s = MakeVisualSetup(120, 120, 300, false);
        ASSERT_TRUE(s) << k.min << ".." << k.max;
        EXPECT_EQ(s->N, k.n) << k.min << ".." << k.max;
        ASSERT_EQ(s->azimuths.size(), static_cast<size_t>(k.n) + 1);
        EXPECT_FLOAT_EQ(s->azimuths.front(), k.min);
        EXPECT_FLOAT_EQ(s->azimuths.back(), k.last);
    }
    // 360 degrees on the last radial look where 0 degrees looked.
    CoverageRecord.AzimuthMin = 0;
    CoverageRecord.AzimuthMax = 360;
    const auto s = MakeVisualSetup(120, 120, 300, false);
    EXPECT_EQ(ComputeVisualRadial(*s, 0), ComputeVisualRadial(*s, 360));
}

TEST_F(VisualEngine, RadialsStopAtTheFarthestCornerAndShortOnesStillTakeTwoSteps) {
    CoverageRecord.MaxRange = 1000;
    auto s = MakeVisualSetup(120, 120, 300, false);
    ASSERT_TRUE(s);
    // The corners of a 241 x 241 grid lie 170 pixels (17 km) from its middle.
    EXPECT_EQ(s->steps, 170);
    EXPECT_NEAR(s->stepMetres, 100.0, 0.01);
    // From the middle of the western edge the eastern corners are 268 pixels away.
    s = MakeVisualSetup(0, 120, 300, false);
    EXPECT_EQ(s->steps, 268);

    // An outer radius of 0.15 km is 1.5 pixels: two steps of half of it each.
    CoverageRecord.MaxRange = 0.15f;
    CoverageRecord.MinRange = 0.01f;
    s = MakeVisualSetup(120, 120, 300, false);
    EXPECT_EQ(s->steps, 2);
    EXPECT_NEAR(s->stepMetres, 75.0, 0.01);
    EXPECT_EQ(s->firstVisible, 1);
}

TEST_F(VisualEngine, OverASmoothEarthTheTargetIsSeenOutToTheSumOfTheTwoHorizons) {
    FlatWorld(401);
    CoverageRecord.MaxRange = 19;
    const auto s = MakeVisualSetup(200, 200, 0, false);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->steps, 190);
    // Over a sphere of 6375 km the eye at h and the target at t see each other out to
    // sqrt(12 750 000) * (sqrt(h) + sqrt(t)) metres: 16 341 m for 10 m and 2 m.
    const double range = std::sqrt(12750000.0) * (std::sqrt(10.0) + std::sqrt(2.0));
    for (int az : {0, 90, 135, 270}) {
        const std::vector<uint8_t> flags = ComputeVisualRadial(*s, az);
        ASSERT_EQ(flags.size(), 190u);
        for (int step = 1; step <= 190; ++step) {
            const double d = step * 100.0;
            if (std::fabs(d - range) < 100) continue;
            EXPECT_EQ(flags[static_cast<size_t>(step) - 1], d < range ? 1 : 0)
                << "azimuth " << az << " step " << step;
        }
    }
}

TEST_F(VisualEngine, TheMinimumRangeAndTheElevationAngleWindowHideTheirCells) {
    FlatWorld(401);
    CoverageRecord.MaxRange = 19;
    CoverageRecord.MinRange = 5;
    auto s = MakeVisualSetup(200, 200, 0, false);
    ASSERT_EQ(s->firstVisible, 50);
    std::vector<uint8_t> flags = ComputeVisualRadial(*s, 0);
    for (int step = 1; step < 50; ++step) EXPECT_EQ(flags[static_cast<size_t>(step) - 1], 0) << step;
    EXPECT_EQ(flags[49], 1);

    // Seen at most 0.1 degree below the horizontal: the target's slope -d/12 750 000 - 8/d stays
    // under tan(-0.1) near the eye and far out, not in between.
    CoverageRecord.MinRange = 0.01f;
    VisualAngleMax = -0.1f;
    s = MakeVisualSetup(200, 200, 0, false);
    flags = ComputeVisualRadial(*s, 90);
    const double c = 1 / 12750000.0, t = std::tan(-0.1 * 3.14159265358979 / 180);
    // Roots of c d^2 + t d + 8 = 0.
    const double root = std::sqrt(t * t - 32 * c);
    const double near = (-t - root) / (2 * c), far = (-t + root) / (2 * c);
    const double range = std::sqrt(12750000.0) * (std::sqrt(10.0) + std::sqrt(2.0));
    ASSERT_LT(far, range);
    for (int step = 1; step <= 190; ++step) {
        const double d = step * 100.0;
        if (std::fabs(d - near) < 100 || std::fabs(d - far) < 100 || std::fabs(d - range) < 100) continue;
        const bool seen = d < range && (d < near || d > far);
        EXPECT_EQ(flags[static_cast<size_t>(step) - 1], seen ? 1 : 0) << step;
    }
}

TEST_F(VisualEngine, AFixedAltitudeTargetUnderTheGroundIsNeverSeen) {
    FlatWorld(201);
    for (int16_t& h : MapGrid.cells()) h = 50;
    VisualNapOfEarth = false;
    CoverageRecord.TargetHeight = 20;  // above sea level, 30 m under the plain
    auto s = MakeVisualSetup(100, 100, 50, false);
    for (int az = 0; az < 360; az += 30)
        for (uint8_t f : ComputeVisualRadial(*s, az)) ASSERT_EQ(f, 0);
    // 100 m above sea level it rides 50 m over the plain and is seen all around.
    CoverageRecord.TargetHeight = 100;
    s = MakeVisualSetup(100, 100, 50, false);
    const std::vector<uint8_t> flags = ComputeVisualRadial(*s, 45);
    EXPECT_EQ(std::count(flags.begin(), flags.end(), 1), static_cast<long>(flags.size()));
}

TEST_F(VisualEngine, RadialsEndWhereTheyLeaveTheGrid) {
    CoverageRecord.MaxRange = 1000;
    const auto s = MakeVisualSetup(120, 120, HillAt(120, 120), false);
    // North: 120 steps to the top row, the 121st lies off the grid.
    EXPECT_EQ(ComputeVisualRadial(*s, 0).size(), 120u);
    EXPECT_EQ(ComputeVisualRadial(*s, 90).size(), 120u);
}

TEST_F(VisualEngine, ContourLinesAloneDrawOnlyBordersAndNothingIsDrawnWithNeither) {
    CoverageRecord.AzimuthStep = 1;
    CoverageRecord.FillArea = 0;
    CoverageRecord.ContourLine = -1;
    auto s = MakeVisualSetup(120, 120, HillAt(120, 120), true);
    QImage img = White();
    RunVisualSweep(*s, img, {}, 1);
    const int red = Count(img, qRgb(255, 0, 0));
    EXPECT_GT(red, 200);
    EXPECT_EQ(red + Count(img, qRgb(255, 255, 255)), img.width() * img.height());

    CoverageRecord.ContourLine = 0;
    s = MakeVisualSetup(120, 120, HillAt(120, 120), true);
    img = White();
    const VisualOutcome out = RunVisualSweep(*s, img, {}, 1);
    EXPECT_EQ(out.radialsPainted, 361);
    EXPECT_EQ(Count(img, qRgb(255, 255, 255)), img.width() * img.height());
}

TEST_F(VisualEngine, TheFillMasksThePictureUnlessCopyModeIsAsked) {
    CoverageRecord.AzimuthStep = 1;
    QImage grey(MapGrid.width(), MapGrid.height(), QImage::Format_ARGB32_Premultiplied);
    grey.fill(QColor(200, 200, 200));
    auto s = MakeVisualSetup(120, 120, HillAt(120, 120), false);
    RunVisualSweep(*s, grey, {}, 1);
    // Yellow AND grey is grey's red and green over no blue.
    EXPECT_GT(Count(grey, qRgb(200, 200, 0)), 1000);
    EXPECT_EQ(Count(grey, qRgb(255, 255, 0)), 0);
}

TEST_F(VisualEngine, AStopEndsTheSweepAtTheNextReport) {
    CoverageRecord.AzimuthStep = 0.5f;
    const auto s = MakeVisualSetup(120, 120, HillAt(120, 120), false);
    QImage img = White();
    int reports = 0;
    const VisualOutcome out = RunVisualSweep(
        *s, img, [&](int) { return ++reports < 3; }, 4);
    EXPECT_TRUE(out.stopped);
    EXPECT_LE(out.radialsPainted, 21);
    EXPECT_LT(out.radialsPainted, s->N + 1);
}

TEST_F(VisualEngine, OneThreadAndManyPaintTheSamePicture) {
    CoverageRecord.AzimuthStep = 0.25f;
    CoverageRecord.ContourLine = -1;
    CoverageRecord.MinRange = 1;
    const auto s = MakeVisualSetup(117.3f, 125.6f, HillAt(117, 115), false);
    ASSERT_TRUE(s);
    QImage one = White(), many = White();
    RunVisualSweep(*s, one, {}, 1);
    RunVisualSweep(*s, many, {}, 8);
    EXPECT_GT(Count(one, qRgb(255, 255, 0)), 1000);
    EXPECT_GT(Count(one, qRgb(255, 0, 0)), 100);
    EXPECT_EQ(one, many);
}

// The walk of one radial as the sweep defines it, every slope divided out.
std::vector<uint8_t> PlainWalk(const VisualSetup& s, int r) {
    std::vector<uint8_t> flags;
    const double a = (s.azimuths[static_cast<size_t>(r)] - 90.0) * 0.017453292519943278;
    const double dx = std::cos(a), dy = std::sin(a);
    double steepest = -1e99;
    for (int step = 1; step <= s.steps; ++step) {
        const int px = static_cast<int>(std::nearbyint(step * dx + s.x0));
        const int py = static_cast<int>(std::nearbyint(step * dy + s.y0));
        const int gy = s.H - py;
        if (px < 0 || px > s.W || gy < 0 || gy > s.H) break;
        const float d = static_cast<float>(step) * s.stepMetres;
        const float drop = d * d * VisualCurvature;
        const float ground = static_cast<float>(MapGrid.at(px, gy)) - drop - s.observerAltitude;
        const double slope = static_cast<double>(ground) / d;
        if (slope > steepest) steepest = slope;
        const float height = s.napOfEarth ? ground + s.targetHeight : s.targetHeight - drop - s.observerAltitude;
        const float target = height / d;
        flags.push_back(!(static_cast<float>(steepest) > target) && step >= s.firstVisible && target >= s.tanMin &&
                                target <= s.tanMax
                            ? 1
                            : 0);
    }
    return flags;
}

TEST_F(VisualEngine, TheWalkSeesWhatDividingOutEverySlopeSees) {
    // The walk decides most steps from products; on hills, on a level sea (many slopes alike), with
    // a fixed-altitude target, in a window of angles and from off the grid it gives the same flags.
    struct Case {
        const char* name;
        bool sea, nap;
        float angleMin, angleMax, x0, y0, sensor;
    };
    const Case cases[] = {{"hills", false, true, -89, 89, 117.3f, 125.6f, 10},
                          {"hills wide open", false, true, -90, 90, 60, 200, 2},
                          {"fixed altitude", false, false, -90, 90, 120, 120, 10},
                          {"window", false, true, -1.5f, 0.2f, 100, 140, 30},
                          {"corner of the grid", false, true, -90, 90, 0, 240, 10},
                          {"sea", true, true, -90, 90, 120, 120, 10},
                          {"sea at the eye", true, true, -90, 90, 120.5f, 119.5f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.sea)
            for (int16_t& h : MapGrid.cells()) h = 0;
        VisualNapOfEarth = c.nap;
        VisualAngleMin = c.angleMin;
        VisualAngleMax = c.angleMax;
        CoverageRecord.SensorHeight = c.sensor;
        CoverageRecord.TargetHeight = c.nap ? 2 : 400;
        CoverageRecord.MaxRange = 1000;
        CoverageRecord.AzimuthStep = 0.37f;
        const auto s = MakeVisualSetup(c.x0, c.y0, c.sea ? 0 : HillAt(117, 115), false);
        ASSERT_TRUE(s);
        int seen = 0;
        for (int r = 0; r <= s->N; ++r) {
            const std::vector<uint8_t> flags = ComputeVisualRadial(*s, r);
            ASSERT_EQ(flags, PlainWalk(*s, r)) << "radial " << r;
            seen += static_cast<int>(std::count(flags.begin(), flags.end(), 1));
        }
        EXPECT_GT(seen, 0);
    }
}

TEST_F(VisualEngine, ASweepNoRunCanHoldIsRefused) {
    CoverageRecord.AzimuthStep = 0;
    EXPECT_FALSE(MakeVisualSetup(120, 120, 0, false));
    CoverageRecord.AzimuthStep = 1e-6f;
    EXPECT_FALSE(MakeVisualSetup(120, 120, 0, false));
    CoverageRecord.AzimuthStep = 1;
    MapGrid.allocate(0, 0);
    EXPECT_FALSE(MakeVisualSetup(120, 120, 0, false));
}

}  // namespace
