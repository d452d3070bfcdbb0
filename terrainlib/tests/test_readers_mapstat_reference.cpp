// Grid statistics against a plain column-by-column walk of the grid: lowest, highest and mean over
// the cells that hold data, on grids of odd and even widths, single rows and columns, more rows
// than one pass of the running sums holds, every no-data marker, odd presets and stops after any
// column. The figures must be the same to the last bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "OrvPrimitives.h"
#include "orvesa32.h"
#include "readers_common.h"

namespace plain {

using namespace orv::lib;

// Every column from west to east, each cell of it from south to north, then the progress call.
int32_t getmapstat(OrvMapRecord* record, const OrvGrid* grid, int16_t noData) {
    if (record == nullptr || !IsUsableGrid(grid) || IsEmptyGrid(*grid)) return 1;
    double sum = 0.0;
    double count = 0.0;
    float hmin = record->hmin, hmax = record->hmax;
    for (int32_t x = grid->lower[0]; x <= grid->upper[0]; ++x) {
        for (int32_t y = grid->lower[1]; y <= grid->upper[1]; ++y) {
            const int16_t v = GridAt(*grid, x, y);
            // Sea level holds data, whatever the no-data value.
            if (v != noData || v == 0) {
                sum += v;
                count += 1;
            }
            if (v == noData) continue;
            if (v > hmax) hmax = v;
            if (v < hmin) hmin = v;
        }
        if (!ReportProgress(x)) break;
    }
    record->hmin = hmin;
    record->hmax = hmax;
    record->hmoy = count > 0 ? static_cast<float>(sum / count) : 0.0f;
    return 1;
}

}  // namespace plain

namespace {

struct Grid {
    int w, h;
    int lowerX = 0, lowerY = 0;
    std::vector<int16_t> cells;
    Grid(int width, int height) : w(width), h(height), cells(static_cast<size_t>(width) * height) {}
    OrvGrid view() { return OrvGrid{2, {lowerX, lowerY}, {lowerX + w - 1, lowerY + h - 1}, cells.data()}; }
};

// Elevations of every kind, with the markers of empty cells sprinkled in and whole empty columns.
Grid Mixed(int w, int h, unsigned seed) {
    Grid g(w, h);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> any(-32768, 32767), land(-400, 4800), pick(0, 19);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int p = pick(rng);
            int16_t v = static_cast<int16_t>(p == 0 ? any(rng) : land(rng));
            if (p == 1) v = -32768;
            if (p == 2) v = 0;
            if (p == 3) v = -9999;
            if (p == 4) v = 32767;
            if (x % 7 == 3) v = -32768;
            g.cells[static_cast<size_t>(y) * w + x] = v;
        }
    return g;
}

int gStopAt = 0;
std::vector<int32_t> gCalls;
int32_t Recorder(int32_t index) {
    gCalls.push_back(index);
    return gStopAt > 0 && static_cast<int>(gCalls.size()) >= gStopAt ? 0 : 1;
}

::testing::AssertionResult SameFigures(Grid& g, int16_t noData, float presetMin, float presetMax,
                                       int stopAt) {
    OrvGrid view = g.view();
    OrvMapRecord want{}, got{};
    want.hmin = got.hmin = presetMin;
    want.hmax = got.hmax = presetMax;
    want.hmoy = got.hmoy = -1234.5f;
    gStopAt = stopAt;
    gCalls.clear();
    callback(&Recorder);
    plain::getmapstat(&want, &view, noData);
    const std::vector<int32_t> wantCalls = gCalls;
    gCalls.clear();
    const int32_t result = getmapstat(&got, &view, noData);
    callback(nullptr);
    if (result != 1) return ::testing::AssertionFailure() << "result " << result;
    if (gCalls != wantCalls) return ::testing::AssertionFailure() << gCalls.size() << " progress calls";
    if (std::memcmp(&got, &want, sizeof got) != 0)
        return ::testing::AssertionFailure()
               << "hmin " << got.hmin << " / " << want.hmin << ", hmax " << got.hmax << " / " << want.hmax
               << ", hmoy " << got.hmoy << " / " << want.hmoy;
    return ::testing::AssertionSuccess();
}

TEST(MapStatAgainstPlain, SizesMarkersAndPresets) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const struct {
        float lo, hi;
    } presets[] = {{9999, -999}, {0, 50}, {-40000, 40000}, {nan, nan}, {inf, -inf}, {-5.5f, 7.25f}};
    unsigned seed = 1;
    for (auto [w, h] :
         {std::pair{1, 1}, std::pair{1, 37}, std::pair{37, 1}, std::pair{15, 9}, std::pair{16, 4},
          std::pair{17, 5}, std::pair{33, 3}, std::pair{48, 7}, std::pair{1003, 11}})
        for (int16_t noData : {0, -32768, -9999, 32767, 12})
            for (const auto& p : presets) {
                Grid g = Mixed(w, h, seed++);
                g.lowerX = static_cast<int>(seed % 5) - 2;
                g.lowerY = static_cast<int>(seed % 3) - 1;
                ASSERT_TRUE(SameFigures(g, noData, p.lo, p.hi, 0)) << w << "x" << h << " no data " << noData;
            }
}

TEST(MapStatAgainstPlain, HolesInLandAboveOrSeaBelowTheMarker) {
    // All present cells above 0 (or all below), holes marked by a value on the other side: the holes
    // must move neither end of the range.
    for (int sign : {1, -1})
        for (auto [w, h] : {std::pair{16, 8}, std::pair{40, 9}, std::pair{5, 3}}) {
            Grid g(w, h);
            for (int i = 0; i < w * h; ++i)
                g.cells[static_cast<size_t>(i)] = static_cast<int16_t>(sign * (100 + (i * 37) % 4000));
            for (int i = 0; i < w * h; i += 3) g.cells[static_cast<size_t>(i)] = sign > 0 ? -32768 : 32767;
            ASSERT_TRUE(SameFigures(g, sign > 0 ? -32768 : 32767, 9999, -999, 0)) << sign << " " << w;
            ASSERT_TRUE(SameFigures(g, sign > 0 ? -32768 : 32767, 30000, -30000, 0)) << sign << " " << w;
        }
}

TEST(MapStatAgainstPlain, MoreRowsThanOnePassOfTheRunningSums) {
    // Every cell at the top of the range: the column sums pass 2^31 after 65537 rows.
    for (int w : {3, 16, 21}) {
        Grid g(w, 70001);
        std::fill(g.cells.begin(), g.cells.end(), int16_t{32767});
        for (int x = 0; x < w; x += 2) g.cells[static_cast<size_t>(40000) * w + x] = -32768;
        ASSERT_TRUE(SameFigures(g, 0, 9999, -999, 0)) << w;
        std::fill(g.cells.begin(), g.cells.end(), int16_t{-32767});
        ASSERT_TRUE(SameFigures(g, 5, 9999, -999, 0)) << w;
    }
}

TEST(MapStatAgainstPlain, NothingButMissingCells) {
    for (auto [w, h] : {std::pair{1, 1}, std::pair{20, 9}, std::pair{64, 64}}) {
        Grid g(w, h);
        std::fill(g.cells.begin(), g.cells.end(), int16_t{-32768});
        ASSERT_TRUE(SameFigures(g, -32768, 9999, -999, 0));
        std::fill(g.cells.begin(), g.cells.end(), int16_t{0});
        ASSERT_TRUE(SameFigures(g, 0, 3, 4, 0));
    }
}

TEST(MapStatAgainstPlain, StopsAfterAnyColumn) {
    Grid g = Mixed(35, 23, 99);
    g.lowerX = 4;
    for (int stopAt : {1, 2, 3, 16, 17, 34, 35})
        for (int16_t noData : {0, -32768}) ASSERT_TRUE(SameFigures(g, noData, 9999, -999, stopAt)) << stopAt;
    // A stop while only empty columns were taken.
    Grid empty = Mixed(10, 6, 5);
    for (int y = 0; y < 6; ++y) empty.cells[static_cast<size_t>(y) * 10] = -32768;
    ASSERT_TRUE(SameFigures(empty, -32768, 9999, -999, 1));
}

}  // namespace
