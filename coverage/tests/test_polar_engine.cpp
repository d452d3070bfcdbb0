// The polar coverage engine without windows: the sweep's geometry, the cell classes, the refused
// thresholds, the covered area of a full circle, a stop, a model failure, the antenna pattern,
// and the same picture, area and log line for one and for many threads.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "AntennaPattern.h"
#include "CoverageWorld.h"
#include "Paths.h"
#include "SignalScale.h"

using namespace orv;
using namespace orv::covtest;

namespace {

constexpr double kPi = 3.14159265358979;

class PolarEngine : public ::testing::Test {
protected:
    void SetUp() override { StartCoverageWorld(); }
    void TearDown() override { lib32::Unload(); }

    PolarSetup setup(bool copyMode = false) {
        const QPointF c = CentrePixel();
        PolarSetupResult made =
            MakePolarSetup(static_cast<float>(c.x()), static_cast<float>(c.y()), copyMode);
        EXPECT_TRUE(made.setup.has_value()) << made.message.toStdString();
        return made.setup ? *made.setup : PolarSetup{};
    }
    PolarOutcome sweep(const PolarSetup& s, QImage& canvas, int threads, int stopAt = -1) {
        return RunPolarSweep(
            s, canvas, [stopAt](int r) { return r != stopAt; }, threads);
    }
    // One colour over every margin a cell can have here: every drawn cell counts.
    void coverEverything() {
        Systems(1).TxPower = 1;
        CoverageRecord.ThresholdUnit = SignalDbm;
        CoverageLow = -200;
        CoverageHigh = -10;
    }
};

TEST_F(PolarEngine, SweepGeometry) {
    // The Part's example: 501 x 501 cells of 0.1 km, the centre in the middle, 177 points at most.
    MapGrid.allocate(501, 501);
    MapInfo.heightKm = 50;
    MaxPflPts = 177;
    PolarSetupResult made = MakePolarSetup(250, 250, false);
    ASSERT_TRUE(made.setup);
    const PolarSetup& s = *made.setup;
    EXPECT_EQ(s.N, 360);
    EXPECT_EQ(s.points, 177);
    EXPECT_NEAR(s.step, 2.0, 1e-5);
    EXPECT_NEAR(s.stepMetres(), 200.0, 1e-3);
    EXPECT_TRUE(s.closesCircle);
    ASSERT_EQ(s.azimuths.size(), 361u);
    EXPECT_EQ(s.azimuths[90], 90.0f);

    // A shorter range: 5 km are 50 cells of 0.1 km, a point per cell.
    StartCoverageWorld();
    CoverageRecord.MaxRange = 5;
    CoverageRecord.AzimuthMax = 180;
    CoverageRecord.AzimuthStep = 2.5f;
    const PolarSetup t = setup();
    EXPECT_EQ(t.N, 72);
    EXPECT_EQ(t.points, 50);
    EXPECT_NEAR(t.step, 1.0, 1e-5);
    EXPECT_FALSE(t.closesCircle);
}

TEST_F(PolarEngine, RadialsEndAtTheEdgeOfTheGrid) {
    CoverageRecord.MaxRange = 10;
    PolarSetupResult made = MakePolarSetup(0, 120, false);  // on the west edge
    ASSERT_TRUE(made.setup);
    LinkContext link = made.setup->link;
    EXPECT_EQ(ComputePolarRadial(*made.setup, 270, link).count, 0);
    const PolarRadial east = ComputePolarRadial(*made.setup, 90, link);
    EXPECT_EQ(east.count, made.setup->points);
    EXPECT_TRUE(east.ok);
    // Point 1 is not computed by the model: its margin is the radial's gain.
    EXPECT_EQ(east.level[0], made.setup->gain);
    EXPECT_LT(east.level[10], east.level[0]);
}

TEST_F(PolarEngine, CellClasses) {
    PolarSetup s = setup();
    // dBm from -107 to -67 over a -107 dBm receiver: t4 = 0 dB, t5 = 40 dB.
    ASSERT_FLOAT_EQ(s.terms[4], 0.0f);
    ASSERT_FLOAT_EQ(s.terms[5], 40.0f);
    struct Case {
        float level;
        bool painted, counted;
    };
    for (const Case c : {Case{0.0f, true, true}, Case{39.99f, true, true}, Case{40.0f, false, false},
                         Case{-0.01f, false, false}}) {
        const CellPaint p = PolarCellPaint(s, c.level);
        EXPECT_EQ(p.painted, c.painted) << c.level;
        EXPECT_EQ(p.counted, c.counted) << c.level;
    }

    s.fillColor = 0;  // rainbow, dBm
    struct Rainbow {
        float level;
        int cls;
        bool counted;
    };
    for (const Rainbow c : {Rainbow{6.0f, 2, true}, Rainbow{-1.0f, 0, false}, Rainbow{40.0f, 11, true},
                            Rainbow{400.0f, 11, true}, Rainbow{0.0f, 1, true}}) {
        const CellPaint p = PolarCellPaint(s, c.level);
        EXPECT_TRUE(p.painted);
        EXPECT_EQ(p.signalClass, c.cls) << c.level;
        EXPECT_EQ(p.counted, c.counted) << c.level;
        EXPECT_EQ(p.color, SignalColors[static_cast<size_t>(c.cls)]);
    }

    // S-units from S1 to S9+40 on the relative scale, 3 dB a step above 30 MHz: S9 lies 24 dB
    // above the receiver threshold.
    s.thresholdUnit = SignalSUnit;
    s.coverageLow = 1;
    s.coverageHigh = 40;
    for (const Rainbow c : {Rainbow{-30.0f, 0, false}, Rainbow{3.0f, 1, true}, Rainbow{6.0f, 2, true},
                            Rainbow{44.0f, 6, true}, Rainbow{64.0f, 11, true}, Rainbow{90.0f, 11, true}}) {
        const CellPaint p = PolarCellPaint(s, c.level);
        EXPECT_TRUE(p.painted);
        EXPECT_EQ(p.signalClass, c.cls) << c.level;
        EXPECT_EQ(p.counted, c.counted) << c.level;
    }
}

TEST_F(PolarEngine, EqualThresholdsAreRefusedBeforeTheRun) {
    struct Case {
        const char* what;
        int16_t unit;
        uint32_t fill;
        int16_t fillArea, contour;
        float from, to;
        bool refused;
    };
    const Case cases[] = {
        {"dBm, one colour", SignalDbm, Rgb(255, 255, 0), -1, 0, -80, -80, true},
        {"dBm, rainbow", SignalDbm, 0, -1, 0, -80, -80, true},
        {"dBuV/m, rainbow", SignalDbuVm, 0, -1, 0, 60, 60, true},
        {"S-units, rainbow", SignalSUnit, 0, -1, 0, 5, 5, true},
        // The rainbow classes divide by the thresholds' distance, lines or not.
        {"dBm, rainbow, contour", SignalDbm, 0, -1, -1, -80, -80, true},
        // One S-unit is a band one step wide: something to paint.
        {"S-units, one colour", SignalSUnit, Rgb(255, 255, 0), -1, 0, 5, 5, false},
        {"contour only", SignalDbm, Rgb(255, 255, 0), 0, -1, -80, -80, false},
        // Nothing to fill, but the lines at From are drawn.
        {"dBm, one colour, contour", SignalDbm, Rgb(255, 255, 0), -1, -1, -80, -80, false},
        {"dBuV/m, one colour, contour", SignalDbuVm, Rgb(255, 255, 0), -1, -1, 60, 60, false},
        {"dBm, different", SignalDbm, 0, -1, 0, -100, -80, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CoverageRecord.ThresholdUnit = c.unit;
        CoverageRecord.FillColor = c.fill;
        CoverageRecord.FillArea = c.fillArea;
        CoverageRecord.ContourLine = c.contour;
        CoverageLow = c.from;
        CoverageHigh = c.to;
        const PolarSetupResult made = MakePolarSetup(120, 120, false);
        EXPECT_EQ(!made.setup.has_value(), c.refused);
        EXPECT_EQ(made.message.isEmpty(), !c.refused) << made.message.toStdString();
    }
}

TEST_F(PolarEngine, MissingUnitsOrNetStartNothingAndSayNothing) {
    for (auto change : {+[] { LinkNet = 0; }, +[] { LinkUnitB = 1; }, +[] { LinkUnitA = 0; },
                        +[] { MemberSystem(1, 2) = 0; }}) {
        StartCoverageWorld();
        change();
        const PolarSetupResult made = MakePolarSetup(120, 120, false);
        EXPECT_FALSE(made.setup);
        EXPECT_TRUE(made.message.isEmpty());
    }
}

TEST_F(PolarEngine, AFullCircleCountsEveryWedgeOnce) {
    coverEverything();
    CoverageRecord.MaxRange = 10;  // 100 points of 0.1 km, inside the map in every direction
    QImage full = GreyCanvas();
    const PolarSetup s = setup();
    ASSERT_TRUE(s.closesCircle);
    const PolarOutcome whole = sweep(s, full, 1);
    EXPECT_EQ(whole.radialsPainted, 360);
    // Every cell from point 2 to 100 counts (k - 0.3) times the wedge angle and the ring's width squared.
    double cells = 0;
    for (int k = 2; k <= 100; ++k) cells += k - 0.3;
    const double expected = 360 * cells * kPi / 180.0 * 0.1 * 0.1;
    EXPECT_NEAR(whole.areaKm2, expected, 1e-6 * expected);

    CoverageRecord.AzimuthMax = 359;
    QImage open = GreyCanvas();
    const PolarOutcome part = sweep(setup(), open, 1);
    EXPECT_EQ(part.radialsPainted, 360);
    EXPECT_NEAR(part.areaKm2, whole.areaKm2, 1e-9);
    EXPECT_EQ(open, full);
}

TEST_F(PolarEngine, AFullCircleCoversEveryAzimuthOnceForAnyStep) {
    coverEverything();
    CoverageRecord.MaxRange = 10;  // 100 points of 0.1 km
    double cells = 0;
    for (int k = 2; k <= 100; ++k) cells += k - 0.3;
    const double ring = 360 * cells * kPi / 180.0 * 0.1 * 0.1;
    const QPointF c = CentrePixel();
    // Steps that divide 360 and steps that leave a part of a wedge at the seam, from a start at
    // north and from one off it.
    struct Case {
        float from, step;
    };
    for (const Case t : {Case{0, 1}, Case{0, 7}, Case{0, 0.7f}, Case{0, 50}, Case{33, 7}, Case{-20, 0.7f}}) {
        SCOPED_TRACE(testing::Message() << t.from << " by " << t.step);
        CoverageRecord.AzimuthMin = t.from;
        CoverageRecord.AzimuthMax = t.from + 360;
        CoverageRecord.AzimuthStep = t.step;
        const PolarSetup s = setup();
        ASSERT_TRUE(s.closesCircle);
        QImage canvas = GreyCanvas();
        const PolarOutcome out = sweep(s, canvas, 2);
        EXPECT_NEAR(out.areaKm2, ring, 1e-4 * ring);
        // The ring from 3 to 85 pixels round the centre (inside the chords of the widest wedge's
        // outer cells) is painted whole.
        int unpainted = 0;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) {
                const double d = std::hypot(x - c.x(), y - c.y());
                if (d > 3 && d < 85 && canvas.pixel(x, y) == qRgb(200, 200, 200)) ++unpainted;
            }
        EXPECT_EQ(unpainted, 0);
    }
}

TEST_F(PolarEngine, OneColourWithEqualThresholdsDrawsTheContourLines) {
    CoverageRecord.ContourLine = -1;
    CoverageRecord.MaxRange = 12;
    CoverageLow = CoverageHigh = -90;
    QImage canvas = GreyCanvas();
    const PolarOutcome out = sweep(setup(), canvas, 2);
    EXPECT_EQ(out.areaKm2, 0.0);
    int red = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) red += canvas.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_GT(red, 50);
}

TEST_F(PolarEngine, AMinimumRangeBeyondTheRadialsLeavesTheirLastPoint) {
    coverEverything();
    CoverageRecord.MaxRange = 10;
    CoverageRecord.MinRange = 50;
    QImage canvas = GreyCanvas();
    const PolarOutcome out = sweep(setup(), canvas, 2);
    EXPECT_NEAR(out.areaKm2, 360 * (100 - 0.3) * kPi / 180.0 * 0.01, 1e-6);
}

TEST_F(PolarEngine, AStopKeepsTheRadialsDone) {
    coverEverything();
    CoverageRecord.MaxRange = 8;
    QImage stopped = GreyCanvas();
    const PolarOutcome out = sweep(setup(), stopped, 4, 30);
    EXPECT_TRUE(out.stopped);
    EXPECT_EQ(out.radialsPainted, 31);

    CoverageRecord.AzimuthMax = 30;  // radials 0 to 30
    QImage first = GreyCanvas();
    const PolarOutcome ref = sweep(setup(), first, 1);
    EXPECT_FALSE(ref.stopped);
    EXPECT_NEAR(out.areaKm2, ref.areaKm2, 1e-9);
    EXPECT_EQ(stopped, first);
}

TEST_F(PolarEngine, OneAndManyThreadsGiveTheSamePictureAreaAndLogLine) {
    // Rainbow classes, contour lines, a pattern and a partial sweep over the hills.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    SetProgramFolder(folder.path());
    SetUserDataFolder(folder.path());
    QFile::copy(QString(ORV_BIN_DIR) + "/yagi5.ant", folder.filePath("Yagi5.ANT"));
    CoverageRecord.AntennaFile = FixedName("yagi5.ant", 20);
    CoverageRecord.AntennaAzimuth = 40;
    CoverageRecord.FillColor = 0;
    CoverageRecord.ContourLine = -1;
    CoverageRecord.AzimuthMin = 10;
    CoverageRecord.AzimuthMax = 350;
    CoverageRecord.AzimuthStep = 0.7f;
    CoverageLow = -110;
    CoverageHigh = -50;
    const PolarSetup s = setup();
    EXPECT_NE(s.pattern[180], 0.0f);

    QImage one = GreyCanvas();
    const PolarOutcome a = sweep(s, one, 1);
    ASSERT_GT(a.areaKm2, 0);
    for (int threads : {2, 3, 8}) {
        SCOPED_TRACE(threads);
        QImage many = GreyCanvas();
        const PolarOutcome b = sweep(s, many, threads);
        EXPECT_EQ(b.radialsPainted, a.radialsPainted);
        EXPECT_EQ(b.areaKm2, a.areaKm2);
        EXPECT_EQ(PolarLogText(Units(1).Name, b.areaKm2, "Map.bmp"),
                  PolarLogText(Units(1).Name, a.areaKm2, "Map.bmp"));
        ASSERT_EQ(many.sizeInBytes(), one.sizeInBytes());
        EXPECT_EQ(std::memcmp(many.constBits(), one.constBits(), static_cast<size_t>(one.sizeInBytes())), 0);
    }
    SetProgramFolder(QString());
    SetUserDataFolder(QString());
}

TEST_F(PolarEngine, AModelFailureLeavesEveryFailedRadialUnpainted) {
    // Ground the model does not take: every radial's profile is refused.
    Units(1).Elevation = 1e6f;
    CoverageRecord.MaxRange = 5;
    QImage canvas = GreyCanvas();
    const QImage before = canvas;
    const PolarOutcome out = sweep(setup(), canvas, 4);
    EXPECT_EQ(out.failedRadials, 360);
    EXPECT_EQ(out.failure, NoProfileText);
    EXPECT_EQ(out.areaKm2, 0.0);
    EXPECT_EQ(canvas, before);
}

TEST_F(PolarEngine, ContourLinesWithoutFillCountNoArea) {
    CoverageRecord.FillArea = 0;
    CoverageRecord.ContourLine = -1;
    CoverageRecord.MaxRange = 12;
    CoverageLow = -90;
    QImage canvas = GreyCanvas();
    const PolarOutcome out = sweep(setup(), canvas, 3);
    EXPECT_EQ(out.areaKm2, 0.0);
    int red = 0, other = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const QRgb p = canvas.pixel(x, y);
            if (p == qRgb(255, 0, 0))
                ++red;
            else if (p != qRgb(200, 200, 200))
                ++other;
        }
    EXPECT_GT(red, 50);
    EXPECT_EQ(other, 0);
}

TEST_F(PolarEngine, ThePatternTurnsWithTheAntennaAzimuth) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    SetProgramFolder(folder.path());
    SetUserDataFolder(folder.path());
    QFile::copy(QString(ORV_BIN_DIR) + "/sector90.ant", folder.filePath("sector90.ant"));
    for (int16_t& e : MapGrid.cells()) e = 300;  // flat: only the pattern tells the radials apart
    Units(1).Elevation = 300;
    CoverageRecord.AntennaFile = FixedName("sector90.ant", 20);
    CoverageRecord.AntennaAzimuth = 90;
    CoverageRecord.MaxRange = 10;
    const PolarSetup s = setup();
    LinkContext link = s.link;
    const PolarRadial east = ComputePolarRadial(s, 90, link);
    const PolarRadial west = ComputePolarRadial(s, 270, link);
    const PolarRadial north = ComputePolarRadial(s, 0, link);
    ASSERT_EQ(east.count, west.count);
    for (int k : {1, 20, 90}) {
        EXPECT_NEAR(east.level[static_cast<size_t>(k)] - west.level[static_cast<size_t>(k)], 25.0, 1e-4) << k;
        EXPECT_NEAR(east.level[static_cast<size_t>(k)] - north.level[static_cast<size_t>(k)], 12.0, 1e-4)
            << k;
    }
    SetProgramFolder(QString());
    SetUserDataFolder(QString());
}

TEST_F(PolarEngine, TheAreaTextAndTheLogLine) {
    EXPECT_EQ(CoveredAreaText(1234.4), "Area covered is 1234 square km");
    EXPECT_EQ(
        PolarLogText(FixedName("Base", 20), 12.6, "Sample.bmp"),
        "Polar coverage centered at Base                \r\nArea covered is 13 square km on Sample.bmp");
}

}  // namespace
