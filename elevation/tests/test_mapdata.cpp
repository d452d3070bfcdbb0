// Map state: corners from centre and size, cell look-up, grid filling, layer slots in the settings,
// and the record as the library receives it.
#include <gtest/gtest.h>

#include <QDir>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

#include "MapData.h"
#include "RecordingTaskView.h"
#include "ScriptedAnswers.h"
#include "Settings.h"
#include "Task.h"

using namespace orv;

namespace {

// Multiplying by this turns radians into degrees; dividing by it turns degrees into radians, as
// std::cos needs below.
constexpr double kDegPerRad = 180.0 / std::numbers::pi;

// The grid, the bounds and the layer slots are globals, so they are reset on both sides of each
// test. TearDown also runs after a failed ASSERT, which keeps a half-finished test from leaking
// its state into the next one.
struct MapDataTest : ::testing::Test {
    void SetUp() override { ResetMapData(); }
    void TearDown() override { ResetMapData(); }
};

// Records what the task frame shows.
}  // namespace

// ---- ComputeCorners ------------------------------------------------------------------------------

TEST_F(MapDataTest, CornersSpanTheHeightAndAnEqualDistanceEastWest) {
    struct Case {
        const char* name;
        int width, height;
        float lon, lat, heightKm;
        double expectHeightKm;
    };
    // The last two rows pin the lower limit on the height: 0.2 km and -3 km both come out as 0.5
    // km.
    const Case cases[] = {
        {"wide grid at 45N", 400, 200, -73.0f, 45.0f, 50.0f, 50.0},
        {"square grid on the equator", 514, 514, 10.0f, 0.0f, 200.0f, 200.0},
        {"tall grid in the south", 100, 700, 150.0f, -60.0f, 12.5f, 12.5},
        {"below the minimum height", 50, 50, 1.0f, 1.0f, 0.2f, 0.5},
        {"negative height", 50, 50, 1.0f, 1.0f, -3.0f, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapRecord rec;
        rec.lon = c.lon;
        rec.lat = c.lat;
        rec.heightKm = c.heightKm;
        MapCorners corners;
        // A marker value: the corners are computed into this struct, but city has to come through
        // unchanged.
        corners.city = 7;
        ASSERT_TRUE(ComputeCorners(rec, c.width, c.height, corners));
        // The record is passed by reference and the raised height is written back into it, so
        // callers see the height that was really used.
        EXPECT_FLOAT_EQ(rec.heightKm, static_cast<float>(c.expectHeightKm));
        // Arc length over an earth radius of 6367 km gives radians: 50 / 6367 = 0.007853, or
        // 0.449943 degrees.
        const double dLat = c.expectHeightKm / 6367.0 * kDegPerRad;
        // A grid of n rows has n - 1 steps between its outer rows. The step in degrees is carried
        // over to the columns and widened by 1 / cos(lat), because a degree of longitude is
        // shorter away from the equator.
        const double dLon = dLat / (c.height - 1) * (c.width - 1) / std::cos(c.lat / kDegPerRad);
        // Floats get coarser as they grow, so the tolerance grows with the longitude: 4e-6 up to 8
        // degrees, 7.5e-5 at 150.
        const double tol = 4e-6 * std::max(1.0, std::fabs(static_cast<double>(c.lon)) / 8);
        EXPECT_NEAR(corners.lat1, c.lat + dLat / 2, tol);
        EXPECT_NEAR(corners.lat3, c.lat - dLat / 2, tol);
        EXPECT_NEAR(corners.lon1, c.lon - dLon / 2, tol);
        EXPECT_NEAR(corners.lon3, c.lon + dLon / 2, tol);
        // A north-up rectangle.
        EXPECT_EQ(corners.lat1, corners.lat2);
        // These pairs are compared exactly, without a tolerance, so the two corners on one side
        // have to hold the very same float. Corner 1 is north-west, and the numbers run clockwise.
        EXPECT_EQ(corners.lat3, corners.lat4);
        EXPECT_EQ(corners.lon1, corners.lon4);
        EXPECT_EQ(corners.lon2, corners.lon3);
        EXPECT_EQ(corners.city, 7);
    }
}

TEST_F(MapDataTest, CornersOfTheWorkedExamples) {
    // 400 x 200 at 45N, 50 km: 0.449943 degrees of latitude, 1.275829 of longitude.
    MapRecord rec;
    // The longitude keeps its default, since only the spans are measured here.
    rec.lat = 45;
    rec.heightKm = 50;
    MapCorners c;
    ASSERT_TRUE(ComputeCorners(rec, 400, 200, c));
    EXPECT_NEAR(c.lat1 - c.lat3, 0.449943, 2e-5);
    // 0.449943 / 199 * 399 = 0.902147, and divided by cos 45 = 0.707107 that gives 1.275829.
    EXPECT_NEAR(c.lon3 - c.lon1, 1.275829, 2e-5);

    // 0.2 km is raised to 0.5 km: 0.0044994 degrees.
    rec = MapRecord();
    rec.lat = 1;
    rec.heightKm = 0.2f;
    ASSERT_TRUE(ComputeCorners(rec, 100, 100, c));
    EXPECT_FLOAT_EQ(rec.heightKm, 0.5f);
    // Near 1 degree neighbouring floats lie about 1e-7 apart, which allows this narrow tolerance;
    // near 45 they are about 4e-6 apart.
    EXPECT_NEAR(c.lat1 - c.lat3, 0.0044994, 5e-7);
}

// At 10N, 100 km spans 0.900 degrees of latitude and 0.914 of longitude. Half of that east of
// 179.9 is 180.357, and it stays so: west remains smaller than east, which the cell look-up relies
// on when it measures from the west edge.
TEST_F(MapDataTest, CornersNearTheDateLineAreNotWrapped) {
    MapRecord rec;
    rec.lon = 179.9f;
    rec.lat = 10;
    rec.heightKm = 100;
    MapCorners c;
    ASSERT_TRUE(ComputeCorners(rec, 200, 200, c));
    EXPECT_GT(c.lon3, 180.0f);
    rec.lon = -179.9f;
    ASSERT_TRUE(ComputeCorners(rec, 200, 200, c));
    EXPECT_LT(c.lon1, -180.0f);
}

TEST_F(MapDataTest, CornersWithoutEastWestExtentLeaveTheBoundsAlone) {
    struct Case {
        const char* name;
        int width, height;
        float lat;
    };
    // One row would divide by height - 1 = 0, and one column has no width. At the poles the cosine
    // is zero in theory but a tiny number in floating point, so a plain division would give a huge
    // span instead of an error. Past the pole it is negative.
    const Case cases[] = {
        {"one row", 100, 1, 45},
        {"one column", 1, 100, 45},
        {"no grid", 0, 0, 45},
        {"north pole", 100, 100, 90},
        {"south pole", 100, 100, -90},
        {"beyond the pole", 100, 100, 95},
        {"latitude not a number", 100, 100, std::numeric_limits<float>::quiet_NaN()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapRecord rec;
        rec.lat = c.lat;
        rec.heightKm = 10;
        // Nine different values in the order lon1 to lon4, lat1 to lat4, city, so a partial write
        // before the refusal shows up.
        MapCorners corners{1, 2, 3, 4, 5, 6, 7, 8, 9};
        EXPECT_FALSE(ComputeCorners(rec, c.width, c.height, corners));
        EXPECT_EQ(corners.lon1, 1);
        EXPECT_EQ(corners.lon3, 3);
        EXPECT_EQ(corners.lat1, 5);
        EXPECT_EQ(corners.lat3, 7);
        EXPECT_EQ(corners.city, 9);
    }
}

TEST_F(MapDataTest, ComputeMapCornersUsesTheCurrentGridAndWritesMapBounds) {
    // ComputeMapCorners is given just the record; it takes the size from MapGrid and puts the
    // result in MapBounds.
    MapGrid.allocate(400, 200);
    MapBounds.city = 1;
    MapRecord rec;
    rec.lon = 11.5f;
    rec.lat = 57.5f;
    rec.heightKm = 20;
    ASSERT_TRUE(ComputeMapCorners(rec));
    MapCorners expected;
    expected.city = 1;
    // ComputeCorners may change the height of the record it is given, so the second calculation
    // works on a copy.
    MapRecord again = rec;
    ASSERT_TRUE(ComputeCorners(again, 400, 200, expected));
    // The structs are compared as raw bytes, city included, which is why expected.city is set to
    // the same 1 beforehand.
    EXPECT_EQ(std::memcmp(&MapBounds, &expected, sizeof(MapCorners)), 0);
    EXPECT_LT(MapBounds.lon1, 11.5f);
    EXPECT_GT(MapBounds.lat1, 57.5f);
}

// ---- GetElevationAt ------------------------------------------------------------------------------

TEST_F(MapDataTest, LookUpOfCellsAtEdgesTiesAndAcrossTheDateLine) {
    struct Case {
        const char* name;
        float lon1, lon3, lat3, lat1;
        float lon, lat;
        float col, row;
        bool inside;
    };
    // A 5 x 3 grid: columns 0..4, rows 0..2.
    const Case cases[] = {
        {"north-west corner", 0, 4, 0, 2, 0, 2, 0, 2, true},
        {"south-east corner", 0, 4, 0, 2, 4, 0, 4, 0, true},
        {"half a column west rounds in", 0, 4, 0, 2, -0.5f, 1, 0, 1, true},
        {"0.6 of a column west is off", 0, 4, 0, 2, -0.6f, 1, -1, 1, false},
        {"tie 2.5 goes to 2", 0, 4, 0, 2, 2.5f, 1, 2, 1, true},
        {"tie 3.5 goes to 4", 0, 4, 0, 2, 3.5f, 1, 4, 1, true},
        {"tie on rows 0.5 goes to 0", 0, 4, 0, 2, 1, 0.5f, 1, 0, true},
        {"east of the grid", 0, 4, 0, 2, 4.6f, 1, 5, 1, false},
        {"north of the grid", 0, 4, 0, 2, 1, 2.6f, 1, 3, false},
        {"south of the grid", 0, 4, 0, 2, 1, -3, 1, -3, false},
        {"map west of -180 seen from 179.5", -181, -179, 0, 2, 179.5f, 1, 1, 1, true},
        {"map east of 180 seen from -179.5", 179, 181, 0, 2, -179.5f, 1, 3, 1, true},
        {"map west of -180, position at -180.5", -181, -179, 0, 2, -180.5f, 1, 1, 1, true},
        {"ordinary map, position a world away", 10, 14, 0, 2, -350, 1, -360, 1, false},
    };
    MapGrid.allocate(5, 3);
    // Each cell holds its own address, 100 * row + column, so the elevation found tells which cell
    // was read. Row 0 is the southern one.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) MapGrid.at(x, y) = static_cast<int16_t>(100 * y + x);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In the cases with bounds 0..4 and 0..2 a degree is exactly one cell. For the map at
        // -181..-179 a column is half a degree: 179.5 is taken as -180.5, and (-180.5 + 181) / 2 *
        // 4 = column 1. The map at 10..14 does not cross 180, so -350 is not shifted and gives
        // -360.
        MapBounds = MapCorners{c.lon1, c.lon3, c.lon3, c.lon1, c.lat1, c.lat1, c.lat3, c.lat3, 0};
        float col = -99, row = -99, elev = -12345;
        EXPECT_EQ(GetElevationAt(c.lon, c.lat, col, row, elev), c.inside);
        // Column and row are written for misses too, which lets a caller see how far off the grid
        // the position lies. Ties go to the even number, and -0.5 becomes a negative zero, which
        // compares equal to 0.
        EXPECT_EQ(col, c.col);
        EXPECT_EQ(row, c.row);
        if (c.inside)
            EXPECT_EQ(elev, 100 * c.row + c.col);
        else
            EXPECT_EQ(elev, -12345);  // left alone off the grid
    }
}

TEST_F(MapDataTest, LookUpOnDegenerateMapsFailsWithoutWritingElevation) {
    struct Case {
        const char* name;
        int width, height;
        MapCorners bounds;
    };
    // Bounds without width or height would put a zero under the division, and a NaN edge would
    // spread into the column.
    const Case cases[] = {
        {"no grid", 0, 0, {0, 1, 1, 0, 1, 1, 0, 0, 0}},
        {"no grid, no bounds", 0, 0, {}},
        {"columns without width", 5, 5, {3, 3, 3, 3, 1, 1, 0, 0, 0}},
        {"rows without height", 5, 5, {0, 1, 1, 0, 2, 2, 2, 2, 0}},
        {"bounds not numbers", 5, 5, {std::numeric_limits<float>::quiet_NaN(), 1, 1, 0, 1, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapGrid.allocate(c.width, c.height);
        MapBounds = c.bounds;
        float col = 0.5f, row = 0.5f, elev = -12345;
        EXPECT_FALSE(GetElevationAt(0.5f, 0.5f, col, row, elev));
        // The 0.5 passed in is not whole and NaN never equals itself, so these checks fail if the
        // look-up leaves the old value or stores a NaN.
        EXPECT_EQ(col, std::nearbyint(col));
        EXPECT_EQ(row, std::nearbyint(row));
        EXPECT_EQ(elev, -12345);
    }
}

// ---- InitMapGrid ---------------------------------------------------------------------------------

TEST_F(MapDataTest, FillingStopsAtTheColumnWhereStopWasAnswered) {
    struct Case {
        const char* name;
        int width;
        int stopAt;  // -1: never
        std::vector<int> polls;
        bool filled;
    };
    // The callback is asked at every eighth column: a width of 17 gives 0, 8 and 16, a width of 3
    // only 0.
    const Case cases[] = {
        {"stop after column 8", 20, 8, {0, 8}, false},
        {"stop at the first poll", 20, 0, {0}, false},
        {"runs to the end", 17, -1, {0, 8, 16}, true},
        {"narrow grid", 3, -1, {0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapGrid.allocate(c.width, 4);
        // Cells that the fill never reaches keep this 7.
        std::fill(MapGrid.cells().begin(), MapGrid.cells().end(), int16_t{7});
        std::vector<int> polls;
        const bool result = InitMapGrid(-32768, [&](int step) {
            polls.push_back(step);
            return step != c.stopAt;
        });
        EXPECT_EQ(result, c.filled);
        EXPECT_EQ(polls, c.polls);
        // A column is filled before its poll is made, so stopping at 8 leaves columns 0 to 8
        // filled and 9 to 19 untouched.
        const int lastFilled = c.stopAt >= 0 ? c.stopAt : c.width - 1;
        for (int x = 0; x < c.width; ++x)
            for (int y = 0; y < 4; ++y)
                ASSERT_EQ(MapGrid.at(x, y), x <= lastFilled ? -32768 : 7) << x << "," << y;
    }
}

TEST_F(MapDataTest, FillingAsATaskReportsItsTextAndCompletes) {
    testkit::RecordingTaskView view;
    // The view is a local object known to the task code by its address, so it is detached again
    // before this test returns.
    SetTaskView(&view);
    ResetTaskState();
    MapGrid.allocate(30, 10);
    EXPECT_TRUE(InitMapGrid(int16_t{250}));
    SetTaskView(nullptr);
    for (int16_t v : MapGrid.cells()) ASSERT_EQ(v, 250);
    EXPECT_EQ(TaskState, 0);
    EXPECT_EQ(TaskStepTotal, 29.0f);  // the progress runs over the columns
    // This has to be an ASSERT: first() and last() may not be called on an empty list.
    ASSERT_GE(view.status.size(), 2);
    EXPECT_EQ(view.status.first(), "Performing map statistics...");
    EXPECT_EQ(view.status.last(), "Completed.");
}

TEST_F(MapDataTest, FillingAsATaskStopsWhenStopIsPressed) {
    testkit::RecordingTaskView view;
    // The user presses Stop once the bar has moved past its first step.
    view.onPercent = [](int percent) {
        // The fill takes a TaskState of 0 as the request to stop, and notices it at its next poll.
        if (percent > 5) TaskState = 0;
    };
    SetTaskView(&view);
    ResetTaskState();
    MapGrid.allocate(400, 5);
    EXPECT_FALSE(InitMapGrid(int16_t{-1}));
    SetTaskView(nullptr);
    // TaskState is 0 after a completed run as well; the return value and the last status text tell
    // the two endings apart.
    EXPECT_EQ(TaskState, 0);
    EXPECT_EQ(view.status.last(), "Stopped by user.");
    int filled = 0;
    while (filled < 400 && MapGrid.at(filled, 0) == -1) ++filled;
    EXPECT_GT(filled, 0);
    EXPECT_LT(filled, 400);
    // A stop seen at column 24, for example, leaves columns 0 to 24, and 25 % 8 = 1.
    EXPECT_EQ(filled % 8, 1);  // whole columns up to the poll where the stop was seen
    for (int x = 0; x < 400; ++x)
        for (int y = 0; y < 5; ++y) ASSERT_EQ(MapGrid.at(x, y), x < filled ? -1 : 0) << x << "," << y;
}

// ---- Layer slots ---------------------------------------------------------------------------------

TEST_F(MapDataTest, LayerSlotsReadFromTheSettings) {
    testkit::TempWorkspace ws;
    struct Slot {
        const char* kindText;  // nullptr: not stored
        int16_t kind;
        const char* path;  // nullptr: not stored
    };
    // Stored kinds are numbers as text: "2.6" rounds to 3, blanks around "5" are ignored, and 7
    // falls outside the known kinds and becomes 0. The path of such a slot is still read as
    // stored.
    const Slot layers[LayerSlotCount] = {
        {"1", 1, "/Data/SRTM Tiles"}, {"2.6", 3, nullptr},         {"7", 0, "D"},
        {nullptr, 0, "/mnt/Globe"},   {"  5 ", 5, "relative/Bil"},
    };
    for (int n = 0; n < LayerSlotCount; ++n) {
        if (layers[n].kindText) WriteSetting(QString("DATASOURCE%1").arg(n), layers[n].kindText);
        if (layers[n].path) WriteSetting(QString("drv%1").arg(n), layers[n].path);
    }
    WriteSetting("MAPNODATA", "-32768");
    WriteSetting("IGNMIS", "True");
    LoadLayerSlots();
    for (int n = 0; n < LayerSlotCount; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(SourceKind[n], layers[n].kind);
        // A slot without a stored path falls back to the home directory, whatever its kind.
        EXPECT_EQ(SourcePath[n], layers[n].path ? QString(layers[n].path) : QDir::homePath());
    }
    EXPECT_EQ(mapNoData, -32768);
    EXPECT_TRUE(IGNMIS);
}

TEST_F(MapDataTest, LayerSlotsDefaultWhenNothingIsStored) {
    testkit::TempWorkspace ws;
    // Values other than the defaults are set first, so the test fails if loading merely skips
    // missing keys and leaves the old state.
    SourceKind.fill(4);
    mapNoData = 5;
    IGNMIS = true;
    LoadLayerSlots();
    for (int n = 0; n < LayerSlotCount; ++n) {
        EXPECT_EQ(SourceKind[n], 0);
        EXPECT_EQ(SourcePath[n], QDir::homePath());
    }
    EXPECT_EQ(mapNoData, 0);
    EXPECT_FALSE(IGNMIS);
}

TEST_F(MapDataTest, LayerSlotsWrittenAndReadBackKeepPathCase) {
    testkit::TempWorkspace ws;
    SourceKind = {5, 4, 3, 2, 1};
    SourcePath = {"/A/Bil", "/b/GLOBE", "/C/gtopo", "/d/Dted", "/E/Srtm"};
    mapNoData = -9999;
    IGNMIS = true;
    SaveLayerSlots();
    EXPECT_EQ(ReadSetting("IGNMIS", ""), "True");
    EXPECT_EQ(ReadSetting("DATASOURCE0", ""), "5");
    // The loading test stores "drv" and "MAPNODATA", while this one reads "DRV4" and "mapNoData".
    // Together they require key names to match in either case, while the stored path keeps its
    // capitals.
    EXPECT_EQ(ReadSetting("DRV4", ""), "/E/Srtm");
    EXPECT_EQ(ReadSetting("mapNoData", ""), "-9999");

    // Copies are taken because ResetMapData clears the globals; without that reset the load could
    // pass by doing nothing.
    const auto kinds = SourceKind;
    const auto paths = SourcePath;
    ResetMapData();
    LoadLayerSlots();
    EXPECT_EQ(SourceKind, kinds);
    EXPECT_EQ(SourcePath, paths);
    EXPECT_EQ(mapNoData, -9999);
    EXPECT_TRUE(IGNMIS);
}

// ---- The record crossing to the library ------------------------------------------------------------

TEST_F(MapDataTest, RecordCrossesInTheLibraryLayoutAndBack) {
    MapRecord rec;
    rec.lon = -73.25f;
    rec.lat = 45.5f;
    rec.heightKm = 200;
    rec.Mapmode = 5;
    rec.con = 30;
    rec.bri = 70;
    rec.minx = -12;
    rec.maxx = 1234;
    rec.light = 335;
    rec.c1 = 0x0B;
    rec.adjust = 0x05;
    rec.hmin = -11;
    rec.hmax = 1233;
    rec.hmoy = 456.75f;
    rec.reserved = 0xA5;
    rec.legacyTag = 'Q';
    const OrvMapRecord lib = rec.toLibrary();
    // The raw bytes are checked, not the members, since the library reads by offset. The struct
    // ends at byte 54 and is padded to 56 for its 4-byte floats.
    unsigned char bytes[56];
    std::memcpy(bytes, &lib, sizeof bytes);
    auto floatAt = [&](int offset) {
        float v;
        std::memcpy(&v, bytes + offset, 4);
        return v;
    };
    int16_t mode;
    std::memcpy(&mode, bytes + 12, 2);
    EXPECT_EQ(floatAt(0), -73.25f);
    EXPECT_EQ(floatAt(4), 45.5f);
    EXPECT_EQ(floatAt(8), 200.0f);
    EXPECT_EQ(mode, 5);
    // The two-byte mode at 12 is followed by two bytes of padding, so the next float starts at 16.
    // The same happens after the two single bytes at 36 and 37.
    EXPECT_EQ(floatAt(16), 30.0f);
    EXPECT_EQ(floatAt(20), 70.0f);
    EXPECT_EQ(floatAt(24), -12.0f);
    EXPECT_EQ(floatAt(28), 1234.0f);
    EXPECT_EQ(floatAt(32), 335.0f);
    EXPECT_EQ(bytes[36], 0x0B);
    EXPECT_EQ(bytes[37], 0x05);
    EXPECT_EQ(floatAt(40), -11.0f);
    EXPECT_EQ(floatAt(44), 1233.0f);
    EXPECT_EQ(floatAt(48), 456.75f);
    EXPECT_EQ(bytes[52], 0xA5);
    EXPECT_EQ(bytes[53], 'Q');

    MapRecord back;
    back.fromLibrary(lib);
    EXPECT_EQ(back.lon, rec.lon);
    EXPECT_EQ(back.Mapmode, rec.Mapmode);
    EXPECT_EQ(back.c1, rec.c1);
    EXPECT_EQ(back.adjust, rec.adjust);
    EXPECT_EQ(back.hmoy, rec.hmoy);
    EXPECT_EQ(back.reserved, rec.reserved);
    EXPECT_EQ(back.legacyTag, rec.legacyTag);
    EXPECT_EQ(back.light, rec.light);
}
