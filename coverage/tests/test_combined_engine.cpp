// The combined cartesian coverage engine without windows: the cells of one fixed unit agree with the
// polar coverage's radials, the best unit per cell and its tie rule, the classes, refused ranges,
// the area of a selection, a model failure, a stop, frames, the unit table left alone, and the same
// picture and grids on one thread and on many.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

#include "CellWalker.h"
#include "CombinedCoverage.h"
#include "CombinedSettings.h"
#include "CoverageFrames.h"
#include "CoverageWorld.h"
#include "Paths.h"
#include "SignalScale.h"

using namespace orv;
using namespace orv::covtest;

namespace {

// Corners 1 to 4 run round the picture: 1 and 4 share the west longitude, 2 and 3 the east, 1 and
// 2 the first latitude, 3 and 4 the other. It reads the global MapBounds, so it must be called
// after the world has been set up.
PicData MapPictureData() {
    PicData p;
    p.Pictype = PicMap;
    p.lon1 = p.lon4 = MapBounds.lon1;
    p.lon2 = p.lon3 = MapBounds.lon2;
    p.lat1 = p.lat2 = MapBounds.lat1;
    p.lat3 = p.lat4 = MapBounds.lat3;
    return p;
}

// Shared state for the engine tests: unit 1 is the selected fixed unit, unit 2 the mobile, unit 3
// a second fixed unit that stays unselected until a test sets its flag. The settings are globals,
// so SetUp rewrites those the tests change and a test may alter them freely before calling
// setup().
class CombinedEngine : public ::testing::Test {
protected:
    void SetUp() override {
        StartCoverageWorld();
        ResetCombinedSettings();
        CoverageSelectionOnly = 0;
        // Unit 3: a second fixed site in the north-west.
        Units(3) = Units(1);
        // These lines come after the copy from unit 1 on purpose: unit 3 keeps everything else of
        // unit 1 and differs in position and ground height. Copying later would put both units on
        // the same spot.
        Units(3).Longitude = WestEdge() + 0.04f;
        Units(3).Latitude = 46.57f;
        Units(3).Elevation = HillAt(40, 210);
        Membership(1, 3) = MemberBit;
        MemberSystem(1, 3) = 1;
        CombinedMobile = 2;
        CombinedNet = 1;
        CombinedSignalUnit = SignalDbm;
        // Index 1 is the range used with SignalDbm, index 0 the one used with SignalSUnit. From
        // -107 to -67 spans 40 dB, which the class test relies on as 400 tenths.
        CombinedRange[1] = {-107.0f, -67.0f};
        CoverageDrawSize = 8;
        LegendKind = 0;
        UnitFlags(1) = UnitSelectedFlag;
    }
    void TearDown() override { lib32::Unload(); }

    // The setup is built from the globals as they stand at the call, so flags and ranges have to
    // be changed first. A refusal is reported as a failure and an empty setup is returned, so
    // tests that expect a refusal call MakeCombinedSetup themselves. The last argument is the area
    // of the whole picture in square km.
    CombinedSetup setup(std::optional<QRect> selection = {}) {
        CombinedSetupResult made = MakeCombinedSetup(MapPictureData(), kCells, kCells, selection, 24.0 * 24.0);
        EXPECT_TRUE(made.setup.has_value()) << made.message.toStdString();
        return made.setup ? *made.setup : CombinedSetup{};
    }
    static QImage Grey() {
        QImage img(kCells, kCells, QImage::Format_ARGB32_Premultiplied);
        img.fill(QColor(200, 200, 200));
        return img;
    }
    CombinedOutcome run(const CombinedSetup& s, QImage& canvas, int threads, CombinedHooks hooks = {}) {
        return RunCombinedCoverage(s, Grey(), canvas, hooks, threads);
    }
};

// Two independent computations of the same path loss are compared: each cell's value from the
// combined engine, and the polar radial nearest in azimuth, interpolated at the cell's distance.
// The median is judged, because single cells may fall between radials over rough ground.
TEST_F(CombinedEngine, OneFixedUnitAgreesWithThePolarRadials) {
    const CombinedSetup s = setup();
    ASSERT_EQ(s.fixed.size(), 1u);
    QImage canvas;
    const CombinedOutcome out = run(s, canvas, 0);
    ASSERT_TRUE(out.finalPass);

    // The polar coverage of the same unit, radials every half degree over the whole map.
    CoverageRecord.AzimuthStep = 0.5f;
    const QPointF c = CentrePixel();
    const PolarSetupResult made = MakePolarSetup(static_cast<float>(c.x()), static_cast<float>(c.y()), false);
    ASSERT_TRUE(made.setup);
    const PolarSetup& polar = *made.setup;
    // A working copy, since the setup is const and the radials share one link context from call to
    // call.
    LinkContext link = polar.link;
    std::vector<PolarRadial> radials;
    for (int r = 0; r <= polar.N; ++r) radials.push_back(ComputePolarRadial(polar, r, link));

    const CombinedUnit& u = s.fixed.front();
    const CellGrid& g = s.walk.grid;
    std::vector<double> differences;
    // The bounds nx and ny are the last valid indices, hence <=. The values lie row by row,
    // columns() to a row.
    for (int y = 0; y <= g.ny; ++y) {
        for (int x = 0; x <= g.nx; ++x) {
            const int32_t v = out.BestValue[static_cast<size_t>(y * g.columns() + x)];
            ASSERT_NE(v, CellNotComputed);
            if (v == CellNoProfile) continue;
            // Cell values are tenths of a dB relative to F, the loss at which the signal equals
            // From. Adding F back gives the loss itself: with F = 1500, a value of -125 means
            // 137.5 dB.
            const double ours = (v + u.F) / 10.0;  // path loss, no pattern
            const QPointF at = QPointF(g.centreX(x), g.centreY(y)) - c;
            const double along = std::hypot(at.x(), at.y()) / polar.step;
            const int k = static_cast<int>(std::floor(along));
            // Pixel rows grow downwards, so y is negated to make north positive. The division
            // turns radians into degrees.
            const double azimuth = Azimuth(-at.y(), at.x()) / 0.017453292519943278;
            // At half a degree there are 720 directions. The remainder wraps the last half step:
            // 359.8 degrees gives 719.6, rounded to 720, which is radial 0 again.
            const PolarRadial& radial = radials[static_cast<size_t>(std::nearbyint(azimuth / 0.5)) % 720];
            // Cells nearer than ten steps are left out, and k + 1 must not exceed the count
            // because level[k] is read below.
            if (k < 10 || k + 1 > radial.count) continue;
            // level[0] belongs to the first step out from the centre, so step k is at index k - 1.
            // For along = 12.25 the result is 0.75 * level[11] + 0.25 * level[12].
            const double f = along - k;
            const double level =
                (1 - f) * radial.level[static_cast<size_t>(k) - 1] + f * radial.level[static_cast<size_t>(k)];
            differences.push_back(std::fabs(ours - (polar.gain - level)));
        }
    }
    // This also keeps the median below from being taken of an empty or tiny sample.
    ASSERT_GT(differences.size(), 500u);
    std::nth_element(differences.begin(), differences.begin() + differences.size() / 2, differences.end());
    EXPECT_LE(differences[differences.size() / 2], 1.5);
}

// The combined run is checked against two runs with one unit each. A smaller value means less loss
// relative to From, so the better unit is the one with the minimum.
TEST_F(CombinedEngine, BestUnitPerCellAndTies) {
    UnitFlags(3) = UnitSelectedFlag;
    const CombinedSetup s = setup();
    ASSERT_EQ(s.fixed.size(), 2u);
    QImage canvas;
    const CombinedOutcome both = run(s, canvas, 0);
    // Each unit alone, then the best of the two must be the combined value.
    UnitFlags(3) = 0;
    QImage c1;
    const CombinedOutcome one = run(setup(), c1, 0);
    UnitFlags(1) = 0;
    UnitFlags(3) = UnitSelectedFlag;
    QImage c3;
    const CombinedOutcome three = run(setup(), c3, 0);
    int fromOne = 0, fromThree = 0;
    for (size_t i = 0; i < both.BestValue.size(); ++i) {
        const int32_t a = one.BestValue[i], b = three.BestValue[i];
        // The second unit has the last word here: where it finds no profile the cell is marked so,
        // even if unit 1 had a value. The opposite case needs no branch, as CellNoProfile is
        // larger than a real value and loses in std::min.
        if (b == CellNoProfile) {
            EXPECT_EQ(both.BestValue[i], CellNoProfile);  // the later unit's own cell
            continue;
        }
        EXPECT_EQ(both.BestValue[i], std::min(a, b));
        // Equal values keep the unit computed first.
        EXPECT_EQ(both.BestUnit[i], a <= b ? 1 : 3);
        (a <= b ? fromOne : fromThree)++;
    }
    // Both units must win a fair number of cells, otherwise the comparison above would say nothing
    // about choosing between them.
    EXPECT_GT(fromOne, 50);
    EXPECT_GT(fromThree, 50);
}

TEST_F(CombinedEngine, ClassesOfTheRainbowAndTheSingleColour) {
    const CombinedSetup s = setup();
    CombinedSetup r = s;
    r.rainbow = true;
    const CombinedUnit& u = s.fixed.front();
    ASSERT_EQ(u.F - u.T, 400);  // 40 dB in tenths
    // With 400 tenths in ten classes, each class is 40 wide: 0 gives 1, -40 gives 2, and -399 is
    // still in 10. From -400 on the class is 11, however strong the signal, and above 0 it is 0.
    // The single colour includes From and excludes To, so -400 is not painted.
    struct Case {
        int32_t v;
        int cls;
        bool painted;
    } cases[] = {{0, 1, true},       {-40, 2, true},   {-399, 10, true}, {-400, 11, false},
                 {-900, 11, false},  {1, 0, false},    {5, 0, false},    {CellNotComputed, 0, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(CombinedClass(r, u, c.v), c.cls) << c.v;
        EXPECT_EQ(CombinedPainted(u, c.v), c.painted) << c.v;
    }

    // S-units: codes 1 and 40; the class is the nearest whole number.
    CombinedSignalUnit = SignalSUnit;
    CombinedRange[0] = {1.0f, 40.0f};
    LegendKind = 1;
    const CombinedSetup su = setup();
    const CombinedUnit& w = su.fixed.front();
    // Covers 150 dB on either side of From, so both clamped ends are reached. The step of 37
    // tenths avoids landing on the same fraction each time.
    for (int32_t v = -1500; v <= 1500; v += 37) {
        const float m = static_cast<float>(w.gain - (static_cast<double>(v) + w.F) / 10.0);
        const int16_t S = SMeterValue(m + w.terms[3], m, w.frequency);
        // S = 1 maps to class 1 and S = 40 to class 11; S = 20 gives 19 / 39 * 10 + 1 = 5.87, thus
        // class 6. S = 0 is kept apart as class 0.
        const int expected =
            S == 0 ? 0 : static_cast<int>(std::nearbyint(std::clamp((S - 1.0) / 39.0 * 10.0 + 1.0, 0.0, 11.0)));
        EXPECT_EQ(CombinedClass(su, w, v), expected) << v;
    }
}

TEST_F(CombinedEngine, RefusedRangesAndSilentEnds) {
    CombinedRange[1] = {-90.0f, -90.0f};
    CombinedSetupResult made = MakeCombinedSetup(MapPictureData(), kCells, kCells, {}, 1);
    EXPECT_FALSE(made.setup);
    EXPECT_EQ(made.message.toStdString(), "From and To are equal: there is no range of signal to paint.");

    CombinedRange[1] = {-107.0f, -67.0f};
    // Neither 0 nor 99 is a usable mobile here. The setup is refused with an empty message, unlike
    // the equal range above, which has a text for the user.
    for (int16_t mobile : {int16_t(0), int16_t(99)}) {
        CombinedMobile = mobile;
        made = MakeCombinedSetup(MapPictureData(), kCells, kCells, {}, 1);
        EXPECT_FALSE(made.setup);
        EXPECT_TRUE(made.message.isEmpty());
    }
    CombinedMobile = 2;
    Membership(1, 2) = 0;  // the mobile outside the net
    made = MakeCombinedSetup(MapPictureData(), kCells, kCells, {}, 1);
    EXPECT_FALSE(made.setup);
    EXPECT_TRUE(made.message.isEmpty());

    // A fixed unit off the grid is not computed; without any, no cell is covered.
    Membership(1, 2) = MemberBit;
    // Unit 1 is the sole selected unit, so moving it one degree past the east edge leaves the list
    // of fixed units empty. That is a valid setup, and the run still completes.
    Units(1).Longitude = EastEdge() + 1.0f;
    const CombinedSetup s = setup();
    EXPECT_TRUE(s.fixed.empty());
    QImage canvas;
    const CombinedOutcome out = run(s, canvas, 0);
    EXPECT_TRUE(out.finalPass);
    EXPECT_EQ(out.areaKm2, 0.0);
    EXPECT_EQ(out.uncovered, out.examined);
}

TEST_F(CombinedEngine, AreaOfASelectionCountsOnlyItsCells) {
    // Every cell covered: From far below any signal.
    CombinedRange[1] = {-200.0f, -10.0f};
    const QRect selection(40, 48, 80, 64);  // a ninth of the picture's width, ...
    const CombinedSetup s = setup(selection);
    QImage canvas;
    const CombinedOutcome out = run(s, canvas, 0);
    // Cells whose centre lies inside: 10 columns, 8 rows of 8 pixels.
    EXPECT_EQ(out.examined, 80);
    EXPECT_EQ(out.uncovered, 0);
    // The area is the picture's share in pixels: 576 square km * 5120 / 58081, about 50.78.
    EXPECT_NEAR(out.areaKm2, 24.0 * 24.0 * (80.0 * 64.0) / (241.0 * 241.0), 1e-6);
    // Cells outside the selection are never computed.
    const CellGrid& g = s.walk.grid;
    for (int y = 0; y <= g.ny; ++y)
        for (int x = 0; x <= g.nx; ++x)
            if (!g.inside(x, y)) EXPECT_EQ(out.BestValue[static_cast<size_t>(y * g.columns() + x)], CellNotComputed);
}

TEST_F(CombinedEngine, AFailedModelRunLeavesTheCellNotComputed) {
    UnitFlags(3) = UnitSelectedFlag;
    CombinedSetup s = setup();
    // The second unit's link state cannot run: its gains belong to no pair.
    s.fixed[1].end.link.loadedNet = 0;
    QImage canvas;
    const CombinedOutcome out = run(s, canvas, 2);
    EXPECT_GT(out.failedLinks, 100);
    EXPECT_EQ(out.failure.toStdString(), NotLoadedText);
    // Every value comes from the unit that computed.
    for (size_t i = 0; i < out.BestValue.size(); ++i)
        if (out.BestValue[i] < CellNoProfile) EXPECT_EQ(out.BestUnit[i], 1);
}

// Each of the two fixed units is a pass that ends with a frame. Stopping inside the second leaves
// one saved frame, no final pass and no area.
TEST_F(CombinedEngine, StopDuringTheSecondPassKeepsTheFirstFrame) {
    UnitFlags(3) = UnitSelectedFlag;
    const CombinedSetup s = setup();
    // A copy, not a reference: it holds the position from before the run for the comparison at the
    // end.
    const UnitRecord mobile = Units(2);
    QTemporaryDir dir;
    SetUserDataFolder(dir.path());
    const FrameFolder folder = PrepareFrameFolder([] { return false; });
    ASSERT_FALSE(folder.path.isEmpty());
    int pass = 0;
    CombinedHooks hooks;
    hooks.beginPass = [&](const QString&) { ++pass; };
    // Returning false asks the engine to stop; here that happens once the second pass reaches y =
    // 3.
    hooks.sink = [&](int y) { return !(pass == 2 && y >= 3); };
    QImage canvas;
    // The hook captures the same image that is handed to the engine as its canvas, so it saves
    // what has been drawn so far.
    hooks.frame = [&](int n) { return SaveCoverageFrame(canvas, folder.path, n); };
    const CombinedOutcome out = RunCombinedCoverage(s, Grey(), canvas, hooks, 0);
    EXPECT_TRUE(out.stopped);
    EXPECT_FALSE(out.finalPass);
    EXPECT_EQ(out.framesSaved, 1);
    EXPECT_TRUE(QFile::exists(folder.path + "cov0001.bmp"));
    EXPECT_FALSE(QFile::exists(folder.path + "cov0002.bmp"));
    EXPECT_EQ(out.areaKm2, 0.0);
    // The mobile never moved.
    EXPECT_EQ(Units(2).Longitude, mobile.Longitude);
    EXPECT_EQ(Units(2).Latitude, mobile.Latitude);
}

// Values, winning units and pixels must not depend on how the work is split. The area is compared
// exactly, so even its rounding has to be the same with one thread and with five.
TEST_F(CombinedEngine, OneAndManyThreadsGiveTheSamePicture) {
    UnitFlags(3) = UnitSelectedFlag;
    UnitAntennaAzimuth(3) = 100;
    for (bool rainbow : {false, true}) {
        LegendKind = rainbow ? 1 : 0;
        const CombinedSetup s = setup();
        QImage a, b;
        const CombinedOutcome one = run(s, a, 1);
        const CombinedOutcome many = run(s, b, 5);
        EXPECT_EQ(one.BestValue, many.BestValue);
        EXPECT_EQ(one.BestUnit, many.BestUnit);
        EXPECT_EQ(one.areaKm2, many.areaKm2);
        // Equal sizes are required first, because memcmp reads that many bytes from both images.
        ASSERT_EQ(a.sizeInBytes(), b.sizeInBytes());
        EXPECT_EQ(0, std::memcmp(a.constBits(), b.constBits(), static_cast<size_t>(a.sizeInBytes())));
        EXPECT_NE(a, Grey());  // something was painted
    }
}

TEST(CoverageFrames, FoldersAndNames) {
    QTemporaryDir dir;
    SetUserDataFolder(dir.path());
    EXPECT_EQ(CoverageFrameName(1).toStdString(), "cov0001.bmp");
    // Four digits are a minimum width, not a limit.
    EXPECT_EQ(CoverageFrameName(10000).toStdString(), "cov10000.bmp");
    const FrameFolder first = PrepareFrameFolder([] { return true; });
    EXPECT_TRUE(first.path.endsWith("frames001/"));
    EXPECT_TRUE(PrepareFrameFolder([] { return true; }).path.endsWith("frames002/"));
    // With 001 and 004 present and 002 removed, the answer is 002: the lowest free number is
    // taken, not the one after the highest.
    QDir(dir.path()).mkdir("frames004");
    QDir(dir.path()).rmdir("frames002");
    EXPECT_TRUE(PrepareFrameFolder([] { return true; }).path.endsWith("frames002/"));

    // All 999 taken: the last is reused, and its frame files need an answer.
    for (int i = 1; i <= 999; ++i) QDir(dir.path()).mkdir(QStringLiteral("frames%1").arg(i, 3, 10, QChar('0')));
    const QString last = dir.filePath("frames999/");
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(SaveCoverageFrame(img, last, 1));
    QFile other(last + "notes.txt");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    int asked = 0;
    // The comma operator counts the question and then gives the answer, so asked shows how often
    // the user would have been interrupted.
    const FrameFolder declined = PrepareFrameFolder([&] { return ++asked, false; });
    EXPECT_TRUE(declined.declined);
    EXPECT_TRUE(declined.path.isEmpty());
    const FrameFolder yes = PrepareFrameFolder([&] { return ++asked, true; });
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(yes.path.endsWith("frames999/"));
    // Agreeing removes the old frames but leaves other files in the folder, as notes.txt shows.
    EXPECT_FALSE(QFile::exists(last + "cov0001.bmp"));
    EXPECT_TRUE(QFile::exists(last + "notes.txt"));
    // No frame files: no question.
    PrepareFrameFolder([&] { return ++asked, true; });
    EXPECT_EQ(asked, 2);
    // A frame holds the picture's pixels.
    ASSERT_TRUE(SaveCoverageFrame(img, last, 3));
    QImage back(last + "cov0003.bmp");
    EXPECT_EQ(back.pixelColor(1, 1), QColor(Qt::red));
}

}  // namespace
