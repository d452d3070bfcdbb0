// Grid statistics and grid-to-grid resampling.
#include <climits>
#include <cmath>
#include <vector>

#include "test_readers_fixtures.h"

namespace {

using namespace readers_test;

TestGrid Filled(int w, int h, const std::vector<int16_t>& cells) {
    TestGrid g(w, h, 0);
    g.cells = cells;
    return g;
}

// A grid with its expected figures, worked out by hand: hmin and hmax over the cells that differ
// from noData (the presets where none does); hmoy over the cells that hold data, where a cell at 0 m
// is sea level and holds data, and a no-data marker other than 0 adds nothing (0 when no cell
// counts).
struct StatCase {
    const char* what;
    int w, h;
    std::vector<int16_t> cells;  // southern row first
    int16_t noData;
    float presetMin, presetMax;
    float hmin, hmax, hmoy;
};

const StatCase kStatCases[] = {
    // 10 + 20 + 0 + 30 = 60 over 4 cells.
    {"no data 0: sea-level cells count in the mean", 2, 2, {10, 20, 0, 30}, 0, 9999, -999, 10, 30, 15},
    // Data in 10, 0, 30, 0: 40 over 4 cells.
    {"no data -9999: its cells are left out, those at 0 m count", 3, 2, {10, -9999, 0, 30, -9999, 0}, -9999, 9999,
     -999, 0, 30, 10},
    // 100 + 200 + 50 + 0 = 350 over 4 cells.
    {"a no-data marker adds nothing to the mean", 3, 2, {-32768, 100, 200, -32768, 50, 0}, -32768, 9999, -999, 0,
     200, 87.5f},
    // 0 + 40 + 0 = 40 over 3 cells.
    {"a coast: sea level counts, the empty corner does not", 2, 2, {0, 40, 0, -32768}, -32768, 9999, -999, 0, 40,
     40.0f / 3},
    {"every cell without data: presets kept, mean 0", 2, 3, {-5, -5, -5, -5, -5, -5}, -5, 9999, -999, 9999, -999, 0},
    {"all at sea level with no data 0: presets kept, mean 0", 2, 2, {0, 0, 0, 0}, 0, 9999, -999, 9999, -999, 0},
    // 10 + 20 + 30 = 60 over 3; the presets 0 and 50 lie outside 10..30 and stay.
    {"presets are not reset", 3, 1, {10, 20, 30}, 0, 0, 50, 0, 50, 20},
    // -12 - 400 + 7 + 0 = -405 over 4 cells.
    {"below sea level", 2, 2, {-12, -400, 7, 0}, 9, 9999, -999, -400, 7, -101.25f},
};

TEST(MapStat, LowestHighestAndMean) {
    for (const auto& tc : kStatCases) {
        SCOPED_TRACE(tc.what);
        TestGrid g = Filled(tc.w, tc.h, tc.cells);
        OrvGrid view = g.view();
        OrvMapRecord rec{};
        rec.hmin = tc.presetMin;
        rec.hmax = tc.presetMax;
        rec.hmoy = -1234;
        EXPECT_EQ(getmapstat(&rec, &view, tc.noData), 1);
        EXPECT_EQ(rec.hmin, tc.hmin);
        EXPECT_EQ(rec.hmax, tc.hmax);
        EXPECT_FLOAT_EQ(rec.hmoy, tc.hmoy);
    }
}

// A stop after a column gives the figures of the columns taken. The grid of 3 x 2 cells, no data
// -9999, southern row 10, -9999, 0 and northern row 30, -9999, 0, has the columns {10, 30},
// {-9999, -9999} and {0, 0}.
TEST(MapStat, StopAfterAColumnGivesTheFiguresOfTheColumnsTaken) {
    const StatCase& tc = kStatCases[1];
    struct Case {
        size_t stopAfter;
        std::vector<int32_t> calls;
        float hmin, hmax, hmoy;
    } cases[] = {
        {1, {0}, 10, 30, 20},     // column 0: 10 and 30
        {2, {0, 1}, 10, 30, 20},  // column 1 holds no data and changes nothing
        {0, {0, 1, 2}, 0, 30, 10},  // no stop: the whole grid
    };
    for (const auto& pc : cases) {
        SCOPED_TRACE(pc.stopAfter);
        TestGrid g = Filled(tc.w, tc.h, tc.cells);
        OrvGrid view = g.view();
        OrvMapRecord rec{};
        rec.hmin = tc.presetMin;
        rec.hmax = tc.presetMax;
        {
            ProgressLog log(pc.stopAfter);
            EXPECT_EQ(getmapstat(&rec, &view, tc.noData), 1);
            EXPECT_EQ(ProgressLog::calls(), pc.calls);
        }
        EXPECT_EQ(rec.hmin, pc.hmin);
        EXPECT_EQ(rec.hmax, pc.hmax);
        EXPECT_FLOAT_EQ(rec.hmoy, pc.hmoy);
    }
    // With no data 0 every cell of the columns taken counts: 2 x 2 grid 10, 20 / 0, 30 has the
    // columns {10, 0} and {20, 30}; a stop after the first gives 10 over 2 cells.
    TestGrid g = Filled(2, 2, {10, 20, 0, 30});
    OrvGrid view = g.view();
    OrvMapRecord rec{};
    rec.hmin = 9999;
    rec.hmax = -999;
    {
        ProgressLog log(1);
        getmapstat(&rec, &view, 0);
    }
    EXPECT_EQ(rec.hmin, 10);
    EXPECT_EQ(rec.hmax, 10);
    EXPECT_FLOAT_EQ(rec.hmoy, 5);
}

TEST(MapStat, NotATwoDimensionalGridWritesNothing) {
    std::vector<int16_t> cells = {5, 6, 7};
    OrvGrid oneDim{1, {0, 0}, {2, 0}, cells.data()};
    OrvMapRecord rec{};
    rec.hmin = 1, rec.hmax = 2, rec.hmoy = 3;
    EXPECT_EQ(getmapstat(&rec, &oneDim, 0), 1);
    EXPECT_EQ(rec.hmin, 1);
    EXPECT_EQ(rec.hmax, 2);
    EXPECT_EQ(rec.hmoy, 3);
    EXPECT_EQ(getmapstat(nullptr, &oneDim, 0), 1);
    OrvGrid uncountable{2, {INT32_MIN, 0}, {INT32_MAX, 0}, cells.data()};
    EXPECT_EQ(getmapstat(&rec, &uncountable, 0), 1);
    EXPECT_EQ(rec.hmoy, 3);
}

// ---------------------------------------------------------------------------------------------
// getterrain

// A surface that bilinear interpolation reproduces exactly.
double Surface(double x, double y) {
    return 100 + 7 * x - 3 * y + 2 * x * y;
}

constexpr int16_t kFill = -777;

TEST(Terrain, ResamplesAndRoundsToTheNearestMetre) {
    TestGrid src(6, 5, 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) src.cells[y * 6 + x] = static_cast<int16_t>(Surface(x, y));
    struct Case {
        const char* what;
        int x0, y0;
        float stepX, stepY;
        int w, h;
    } cases[] = {
        {"one to one", 0, 0, 1, 1, 8, 7},
        {"placed inside the destination, half steps", 2, 1, 0.5f, 0.5f, 14, 11},
        {"starting west and south of the destination", -3, -2, 0.5f, 0.75f, 9, 6},
        {"coarser than the source", 0, 0, 2, 1.5f, 4, 4},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        TestGrid dst(tc.w, tc.h, kFill);
        OrvGrid d = dst.view(), s = src.view();
        EXPECT_EQ(getterrain(&d, &s, tc.x0, tc.y0, tc.stepX, tc.stepY), 1);
        for (int y = 0; y < tc.h; ++y)
            for (int x = 0; x < tc.w; ++x) {
                int16_t want = kFill;
                if (x >= tc.x0 && y >= tc.y0) {
                    // The column position is floored to a whole source column; the row position is not.
                    const double sx =
                        std::floor((tc.x0 < 0 ? -tc.x0 : 0) * tc.stepX) + (x - std::max(tc.x0, 0)) * tc.stepX;
                    const double sy = (y - tc.y0) * static_cast<double>(tc.stepY);
                    if (sx < 5 && sy < 4) want = static_cast<int16_t>(std::floor(Surface(sx, sy) + 0.5));
                }
                EXPECT_EQ(dst.at(x, y), want) << x << "," << y;
            }
    }
}

TEST(Terrain, ProgressStopAndRefusedSteps) {
    TestGrid src(4, 4, 50);
    OrvGrid s = src.view();
    {
        TestGrid dst(4, 4, kFill);
        OrvGrid d = dst.view();
        ProgressLog log(1);
        EXPECT_EQ(getterrain(&d, &s, 0, 0, 1, 1), 1);
        EXPECT_EQ(ProgressLog::calls(), std::vector<int32_t>{1});
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(dst.at(x, y), x == 0 && y < 3 ? 50 : kFill) << x << "," << y;
    }
    for (float step : {0.0f, -1.0f, std::nanf("")}) {
        SCOPED_TRACE(step);
        TestGrid dst(4, 4, kFill);
        OrvGrid d = dst.view();
        EXPECT_EQ(getterrain(&d, &s, 0, 0, step, 1), 1);
        EXPECT_EQ(getterrain(&d, &s, 0, 0, 1, step), 1);
        EXPECT_EQ(dst.cells, std::vector<int16_t>(16, kFill));
    }
}

}  // namespace
