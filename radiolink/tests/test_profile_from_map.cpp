// Terrain profiles sampled from the map grid: rounding, the grid's edges, the date line, the cap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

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

// The sampling as it was written first, step by step from the description: a full clear, then each
// point rounded with the library. Kept as the reference of the faster form.
int16_t ReferenceProfileFromMapAt(LinkContext& ctx, float lonA, float latA, float lonB, float latB) {
    ctx.Profile.fill(0.0);
    ctx.PathAzimuth = -1;
    const auto none = [&] {
        ctx.Profile[1] = 0;
        ctx.ProfileMin = ctx.ProfileMax = 0;
        ctx.PathDistance = 0;
        return int16_t{0};
    };
    const int W = MapGrid.width(), H = MapGrid.height();
    if (!(MapInfo.heightKm > 0) || W < 2 || H < 2) return none();
    const float sx = static_cast<float>(W - 1) / (MapBounds.lon2 - MapBounds.lon1);
    const float sy = static_cast<float>(H - 1) / (MapBounds.lat2 - MapBounds.lat3);
    const auto gridX = [&](float lon) {
        float d = lon - MapBounds.lon1;
        if (d > 180.0f) d -= 360.0f;
        if (d < -180.0f) d += 360.0f;
        return d * sx;
    };
    const float x0 = gridX(lonA), y0 = (latA - MapBounds.lat3) * sy;
    const float x1 = gridX(lonB), y1 = (latB - MapBounds.lat3) * sy;
    const auto onGrid = [&](float x, float y) { return x >= 0 && x <= W - 1 && y >= 0 && y <= H - 1; };
    if (!onGrid(x0, y0) || !onGrid(x1, y1)) return none();
    ctx.PathAzimuth = Azimuth(y1 - y0, x1 - x0) / 0.017453292519943278;
    ctx.ProfileMax = -1000;
    ctx.ProfileMin = 9999;
    const double L =
        std::sqrt(static_cast<double>(x1 - x0) * (x1 - x0) + static_cast<double>(y1 - y0) * (y1 - y0));
    const int maxPts = std::clamp<int32_t>(MaxPflPts, 1, MaxProfileIntervals - 1);
    const int n = static_cast<int>(std::nearbyint(std::min(L, static_cast<double>(maxPts))));
    if (n <= 0) return none();
    const float ux = (x1 - x0) / static_cast<float>(n);
    const float uy = (y1 - y0) / static_cast<float>(n);
    for (int k = 0; k <= n; ++k) {
        const int col = std::clamp(static_cast<int>(std::nearbyint(k * ux + x0)), 0, W - 1);
        const int row = std::clamp(static_cast<int>(std::nearbyint(k * uy + y0)), 0, H - 1);
        const float e = MapGrid.at(col, row);
        ctx.Profile[static_cast<size_t>(k) + 3] = e;
        ctx.ProfileMax = std::max(ctx.ProfileMax, e);
        ctx.ProfileMin = std::min(ctx.ProfileMin, e);
    }
    ctx.Profile[1] = n;
    ctx.PathDistance = L / (H - 1) * MapInfo.heightKm;
    ctx.Profile[2] = ctx.PathDistance * 1000.0 / n;
    return static_cast<int16_t>(n);
}

// Long and short profiles, one after another on one link state, with points landing on half
// cells (ties), off the grid, of no length, and after another kind of profile replaced the last:
// every entry and every output equals the reference's.
TEST_F(ProfileTest, SamplingEqualsTheReferenceOnEveryEntry) {
    // 401 x 301 cells, 16 cells a degree: positions a sixteenth of a degree apart fall on cell
    // centres, those a thirty-second apart on half cells.
    MakeMap(401, 301, 10.0f, 50.0f, 16.0f, 16.0f);
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> elevation(-50, 3000), extreme(-32768, 32767);
    for (int16_t& v : MapGrid.cells()) v = static_cast<int16_t>(elevation(rng));
    // A band of rows with every value a cell can hold, the lowest and highest above all the
    // starting values of the profile's lowest (9999) and highest (-1000).
    for (int c = 0; c < 401; ++c)
        for (int r = 140; r < 160; ++r) MapGrid.at(c, r) = static_cast<int16_t>(r < 150 ? extreme(rng) : 10000 + c);
    std::uniform_real_distribution<float> lon(9.9f, 35.1f), lat(49.9f, 68.9f);
    std::uniform_int_distribution<int> halfLon(0, 800), halfLat(0, 600), kind(0, 9);
    MaxPflPts = 999;
    LinkContext fast, reference;
    for (int trial = 0; trial < 600; ++trial) {
        float a[4];
        switch (kind(rng)) {
            case 0:  // half cells
                a[0] = 10.0f + halfLon(rng) / 32.0f, a[1] = 50.0f + halfLat(rng) / 32.0f;
                a[2] = 10.0f + halfLon(rng) / 32.0f, a[3] = 50.0f + halfLat(rng) / 32.0f;
                break;
            case 1:  // short
                a[0] = lon(rng), a[1] = lat(rng);
                a[2] = a[0] + 0.05f, a[3] = a[1] - 0.02f;
                break;
            case 2:  // the same place
                a[0] = a[2] = lon(rng), a[1] = a[3] = lat(rng);
                break;
            case 3:  // another profile replaced the last one, longer than it
                fast.Profile[1] = 7;
                for (std::size_t i = 3; i < 900; ++i) fast.Profile[i] = 42.0;
                [[fallthrough]];
            default:
                a[0] = lon(rng), a[1] = lat(rng), a[2] = lon(rng), a[3] = lat(rng);
                break;
        }
        SCOPED_TRACE(testing::Message() << "trial " << trial << ": " << a[0] << "," << a[1] << " to " << a[2]
                                        << "," << a[3]);
        const int16_t n = ProfileFromMapAt(fast, a[0], a[1], a[2], a[3]);
        ASSERT_EQ(n, ReferenceProfileFromMapAt(reference, a[0], a[1], a[2], a[3]));
        ASSERT_EQ(fast.Profile, reference.Profile);
        ASSERT_EQ(fast.PathAzimuth, reference.PathAzimuth);
        ASSERT_EQ(fast.PathDistance, reference.PathDistance);
        ASSERT_EQ(fast.ProfileMin, reference.ProfileMin);
        ASSERT_EQ(fast.ProfileMax, reference.ProfileMax);
        // What the model does with the profile between two samplings.
        fast.Profile[0] = reference.Profile[0] = fast.Profile[1];
    }
}

}  // namespace
