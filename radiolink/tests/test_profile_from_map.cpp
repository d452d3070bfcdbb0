// Terrain profiles sampled from the map grid: rounding, the grid's edges, the date line, the cap.
#include <gtest/gtest.h>

#include <cmath>

#include "AppSettings.h"
#include "LinkModel.h"
#include "MapData.h"
#include "NetModel.h"

using namespace orv;

namespace {

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetNetworks();
        ResetMapData();
        ResetLinkState();
        AllocNetworks(1, 10, 10);
        MaxPflPts = 157;
        // 9 x 9 cells, 8 cells a degree both ways (exact in binary), 1 km cells.
        MakeMap(9, 9, 10.0f, 50.0f, 8.0f, 8.0f);
    }
    static void MakeMap(int w, int h, float west, float south, float perDegX, float perDegY) {
        MapGrid.allocate(w, h);
        // Every cell tells where it is, so the sampled cells can be read back.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) MapGrid.at(x, y) = static_cast<int16_t>(x * 100 + y);
        MapBounds.lon1 = MapBounds.lon4 = west;
        MapBounds.lon2 = MapBounds.lon3 = west + (w - 1) / perDegX;
        MapBounds.lat3 = MapBounds.lat4 = south;
        MapBounds.lat1 = MapBounds.lat2 = south + (h - 1) / perDegY;
        MapInfo.heightKm = static_cast<float>(h - 1);  // 1 km a row
    }
    static void Place(int unit, float lon, float lat) {
        Units(unit).Longitude = lon;
        Units(unit).Latitude = lat;
    }
    static int Col(int k) { return static_cast<int>(Profile[k + 3]) / 100; }
    static int Row(int k) { return static_cast<int>(Profile[k + 3]) % 100; }
};

TEST_F(ProfileTest, IntervalCountRoundsHalvesToEven) {
    struct Case {
        float cells;
        int n;
    };
    const Case cases[] = {{2.5f, 2}, {3.5f, 4}, {3.0f, 3}, {0.5f, 0}, {1.5f, 2}, {6.25f, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cells);
        Place(1, 10.0f, 50.5f);
        Place(2, 10.0f + c.cells / 8.0f, 50.5f);
        EXPECT_EQ(ProfileFromMap(1, 2), c.n);
        EXPECT_EQ(Profile[1], c.n);
        EXPECT_NEAR(PathAzimuth, 90.0, 1e-4);
        if (c.n > 0) {
            EXPECT_NEAR(PathDistance, c.cells * 1.0, 1e-5);
            EXPECT_NEAR(Profile[2], c.cells * 1000.0 / c.n, 1e-2);
            // First sample at A's cell, last at B's.
            EXPECT_EQ(Col(0), 0);
            EXPECT_EQ(Row(0), 4);
            EXPECT_EQ(Col(c.n), static_cast<int>(std::nearbyint(c.cells)));
        }
    }
}

TEST_F(ProfileTest, HalfACellIsNoProfileButKeepsTheDirection) {
    Place(1, 10.5f, 50.5f);
    Place(2, 10.5f, 50.5f - 0.5f / 8.0f);
    Profile[1] = 77;  // left over from an earlier profile
    EXPECT_EQ(ProfileFromMap(1, 2), 0);
    EXPECT_EQ(Profile[1], 0.0);
    EXPECT_EQ(PathDistance, 0.0);
    EXPECT_EQ(ProfileMin, 0.0f);
    EXPECT_EQ(ProfileMax, 0.0f);
    EXPECT_NEAR(PathAzimuth, 180.0, 1e-4);
}

TEST_F(ProfileTest, EdgesOfTheGridAreOnIt) {
    // Corner to corner along the north and east edges: every sample lies on the grid.
    Place(1, 10.0f, 51.0f);  // north-west corner
    Place(2, 11.0f, 51.0f);  // north-east corner
    ASSERT_EQ(ProfileFromMap(1, 2), 8);
    for (int k = 0; k <= 8; ++k) EXPECT_EQ(Row(k), 8) << k;
    EXPECT_EQ(Col(8), 8);
    Place(1, 11.0f, 50.0f);  // south-east corner up the east edge
    ASSERT_EQ(ProfileFromMap(1, 2), 8);
    for (int k = 0; k <= 8; ++k) EXPECT_EQ(Col(k), 8) << k;
    EXPECT_NEAR(PathAzimuth, 0.0, 1e-4);
    EXPECT_EQ(ProfileMin, 800.0f);
    EXPECT_EQ(ProfileMax, 808.0f);
}

TEST_F(ProfileTest, OffTheGridOrNoMapIsNoProfile) {
    struct Case {
        const char* what;
        float lonB, latB;
        bool clearMap;
        int16_t unitB;
    };
    const Case cases[] = {
        {"east of the grid", 11.01f, 50.5f, false, 2},
        {"south of the grid", 10.5f, 49.99f, false, 2},
        {"west of the grid", 9.99f, 50.5f, false, 2},
        {"north of the grid", 10.5f, 51.01f, false, 2},
        {"no map", 10.5f, 50.7f, true, 2},
        {"unit past the table", 10.5f, 50.7f, false, 11},
        {"unit 0", 10.5f, 50.7f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (c.clearMap) MapInfo.heightKm = 0;
        Place(1, 10.5f, 50.5f);
        Place(2, c.lonB, c.latB);
        Profile[5] = 123;
        EXPECT_EQ(ProfileFromMap(1, c.unitB), 0);
        EXPECT_EQ(PathAzimuth, -1.0);
        EXPECT_EQ(Profile[1], 0.0);
        EXPECT_EQ(Profile[5], 0.0);
    }
}

TEST_F(ProfileTest, MapAcrossTheDateLine) {
    MakeMap(9, 9, 179.5f, 50.0f, 8.0f, 8.0f);
    Place(1, 179.5f, 50.5f);    // west edge
    Place(2, -179.75f, 50.5f);  // 0.75 degrees east of it, beyond the date line
    ASSERT_EQ(ProfileFromMap(1, 2), 6);
    EXPECT_EQ(Col(6), 6);
    EXPECT_NEAR(PathAzimuth, 90.0, 1e-4);
    EXPECT_NEAR(PathDistance, 6.0, 1e-5);
}

TEST_F(ProfileTest, LongPathsAreCappedAtTheIntervalLimit) {
    Place(1, 10.0f, 50.0f);
    Place(2, 11.0f, 51.0f);  // 8 * sqrt(2) = 11.3 cells
    MaxPflPts = 5;
    ASSERT_EQ(ProfileFromMap(1, 2), 5);
    EXPECT_NEAR(Profile[2] * 5, 8000.0 * std::sqrt(2.0), 0.5);
    EXPECT_NEAR(PathAzimuth, 45.0, 1e-4);
    EXPECT_EQ(Col(5), 8);
    EXPECT_EQ(Row(5), 8);

    // A stored limit beyond what the model takes is held to 1000 intervals.
    MakeMap(1300, 2, 10.0f, 50.0f, 1000.0f, 1000.0f);
    Place(1, 10.0f, 50.0f);
    Place(2, 10.0f + 1299.0f / 1000.0f, 50.0f);
    MaxPflPts = 5000;
    EXPECT_EQ(ProfileFromMap(1, 2), 1000);
    EXPECT_EQ(Profile[1000 + 3], MapGrid.at(1299, 0));
    EXPECT_NEAR(Profile[2] * 1000, 1299.0 * 1000.0, 1.0);
}

}  // namespace
