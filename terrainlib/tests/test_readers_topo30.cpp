// GTOPO30 tiles: big-endian tiles read sample by sample against GDAL's reading of the same bytes;
// full-size sparse tiles for the last row and column, the antarctic layout, damaged files and stops.
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "test_readers_fixtures.h"

namespace {

using namespace readers_test;

// No blend can give this value: the tile samples below stay under 12856 for every tile size used
// here, so a cell holding it was not written.
constexpr int16_t kFill = 31111;

// Sample of a tile: a tilted plane with ocean (-9999), the -32768 marker and negative land.
int16_t TileSample(int col, int row) {
    if ((col * 11 + row * 7) % 53 == 0) return -9999;
    if ((col * 3 + row * 5) % 47 == 1) return -32768;
    if ((col + row) % 31 == 4) return -999;
    if ((col + row) % 31 == 5) return -1000;
    return static_cast<int16_t>(-40 + (col % 300) * 3 + 2 * row);
}

// High byte first, whatever the byte order of the machine. The seek is absolute, so rows may be
// written with gaps between them.
void PutRow(std::ofstream& out, int64_t rowBytes, int row, int samples) {
    std::vector<char> bytes(static_cast<size_t>(samples) * 2);
    for (int c = 0; c < samples; ++c) {
        const auto u = static_cast<uint16_t>(TileSample(c, row));
        bytes[2 * c] = static_cast<char>(u >> 8);
        bytes[2 * c + 1] = static_cast<char>(u & 0xFF);
    }
    out.seekp(row * rowBytes);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A tile holding `firstRows` rows from the north; with `fullSize` the file has the whole tile's length
// (the rows between stay sparse, reading as 0) and its last `lastRows` rows are written too.
void WriteTile(const std::string& path, int samples, int rows, int firstRows, bool fullSize,
               int lastRows = 0) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const int64_t rowBytes = 2 * static_cast<int64_t>(samples);
    for (int r = 0; r < firstRows; ++r) PutRow(out, rowBytes, r, samples);
    if (fullSize) {
        for (int r = rows - lastRows; r < rows; ++r) PutRow(out, rowBytes, r, samples);
        // With last rows written the file already has its full length; otherwise one zero byte at
        // the very end sets it.
        if (lastRows == 0) {
            out.seekp(rows * rowBytes - 1);
            out.put('\0');
        }
    }
}

// Must be applied before Valid, which would otherwise reject the -32768 marker instead of letting
// it count as 0.
int Decoded(int16_t s) {
    return s == -32768 ? 0 : s;
}
bool Valid(int v) {
    return v > -1000;
}

struct Placement {
    double x0, y0, stepX, stepY;
};

// What cell (column c, row r counted from the north) must hold after the fill, given a sample lookup.
template <typename Lookup>
int16_t ExpectedCell(int c, int r, const Placement& p, int samples, int rows, int rowsInFile, Lookup sample) {
    const int c0 = std::max(static_cast<int>(std::trunc(p.x0)), 0),
              r0 = std::max(static_cast<int>(std::trunc(p.y0)), 0);
    // Cells left of or above the origin are outside the fill.
    if (c < c0 || r < r0) return kFill;
    // The start is floored before the steps are added: with x0 = -3.7 and step 1.5, column 0 lies
    // at 5 and column 1 at 6.5.
    const double sx = std::max(std::floor(-p.x0 * p.stepX), 0.0) + (c - c0) * p.stepX;
    const double sy = std::max(std::floor(-p.y0 * p.stepY), 0.0) + (r - r0) * p.stepY;
    if (sy >= rows || sx >= samples) return kFill;
    const int ky = static_cast<int>(std::floor(sy));
    // The last row of the tile is its own partner. This goes by the tile's nominal rows, not by
    // those in the file.
    const int kyB = sy < rows - 1 ? ky + 1 : ky;
    // In a short file the last row present still needs the next one, so it cannot fill a cell:
    // with 16 rows, ky = 15 is already out.
    if (ky >= rowsInFile || kyB >= rowsInFile) return kFill;
    const int kx = static_cast<int>(std::floor(sx)), kx1 = std::min(kx + 1, samples - 1);
    const int a0 = Decoded(sample(kx, ky)), a1 = Decoded(sample(kx1, ky));
    const int b0 = Decoded(sample(kx, kyB)), b1 = Decoded(sample(kx1, kyB));
    if (!Valid(a0) || !Valid(a1) || !Valid(b0) || !Valid(b1)) return kFill;
    // fy is 0 whenever sy is whole. The next row then adds nothing to the value, but its samples
    // have had to be valid all the same.
    const double fx = sx - kx, fy = sy - std::floor(sy);
    return static_cast<int16_t>(
        std::trunc((b1 * fx + b0 * (1 - fx)) * fy + (a1 * fx + a0 * (1 - fx)) * (1 - fy)));
}

TEST(Topo30FromGdal, SampleBySampleAgainstGdal) {
    if (!HaveGdal()) GTEST_SKIP() << "gdal_translate is not installed";
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    constexpr int kRowsInFile = 16;
    const std::string tile = dir.file("W020N90.DEM");
    WriteTile(tile, 4800, 6000, kRowsInFile, false);
    // GDAL reads the tile through a header that describes the rows present.
    WriteHdr(dir.file("W020N90"), 4800, kRowsInFile, true, -19.99583333333333, 89.99583333333333,
             0.00833333333333333, 0.00833333333333333, -9999);
    Raster gdal;
    ASSERT_TRUE(ReadWithGdal(tile, dir.file("back"), 4800, kRowsInFile, gdal));
    // Sample (0, 0) is -9999, stored as D8 F1; read in the other byte order it would be -3624.
    EXPECT_EQ(gdal.at(0, 0), TileSample(0, 0));  // the header really was read as big-endian

    struct Case {
        const char* what;
        Placement p;
        int w, h;
    } cases[] = {
        {"one sample per cell", {0, 0, 1, 1}, 40, 12},
        {"starts before the tile, fractional origin floored; short file ends the fill",
         {-3.7, -3.7, 1.5, 1.5},
         30,
         9},
        {"starts inside the grid with half steps", {2.4, 1.6, 0.5, 0.5}, 25, 14},
        {"reaches the last column", {-4790, 0, 1, 1}, 15, 4},
        {"reaches the last column in half steps", {-9580, -2, 0.5, 0.75}, 24, 5},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        TestGrid g(tc.w, tc.h, kFill);
        OrvGrid view = g.view();
        ASSERT_EQ(gettopo30(&view, tile.c_str(), tc.p.x0, tc.p.y0, tc.p.stepX, tc.p.stepY, 0), 1);
        // Guards against a case in which every expected cell is kFill and the comparison proves
        // nothing.
        int written = 0;
        for (int r = 0; r < g.h; ++r)
            for (int c = 0; c < g.w; ++c) {
                // The samples come from GDAL's copy and not from TileSample, so a misreading
                // shared with the writer would show.
                const int16_t want = ExpectedCell(c, r, tc.p, 4800, 6000, kRowsInFile,
                                                  [&](int col, int row) { return gdal.at(col, row); });
                written += want != kFill;
                // TestGrid counts rows from the south, r from the north.
                ASSERT_EQ(g.at(c, g.h - 1 - r), want) << "column " << c << " row from north " << r;
            }
        EXPECT_GT(written, 0);
    }
}

TEST(Topo30Tiles, FirstRowOfAFractionalStartIsFloored) {
    TempDir dir;
    const std::string tile = dir.file("t.dem");
    WriteTile(tile, 4800, 6000, 20, false);
    TestGrid g(8, 4, kFill);
    OrvGrid view = g.view();
    // -3.7 * 1.5 gives position 5.55, floored to 5. Whole positions on both axes mean that nothing
    // is blended.
    ASSERT_EQ(gettopo30(&view, tile.c_str(), 0, -3.7, 1, 1.5, 0), 1);
    // The northern grid row comes from source row 5 exactly (5.55 would blend in row 6).
    for (int c = 0; c < 8; ++c) {
        const int s0 = Decoded(TileSample(c, 5)), s1 = Decoded(TileSample(c + 1, 5));
        const int t0 = Decoded(TileSample(c, 6)), t1 = Decoded(TileSample(c + 1, 6));
        // Row 6 and column c + 1 have zero weight, yet an invalid sample there still leaves the
        // cell unfilled, so all four corners are checked.
        const bool valid = Valid(s0) && Valid(s1) && Valid(t0) && Valid(t1);
        EXPECT_EQ(g.at(c, 3), valid ? s0 : kFill) << c;
    }
}

TEST(Topo30Tiles, LastRowRepeatsItselfAndLastColumnPairsWithItself) {
    TempDir dir;
    struct Case {
        const char* what;
        int samples, rows;
        uint8_t antarctic;
    } cases[] = {{"ordinary tile", 4800, 6000, 0},
                 {"antarctic tile", 7200, 3600, 1},
                 {"any non-zero flag byte", 7200, 3600, 0xFF}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        const std::string tile = dir.file("full.dem");
        WriteTile(tile, tc.samples, tc.rows, 0, true, 3);
        // Four grid rows from source row rows - 2.5 in half steps: the last two lie on the last row.
        const Placement p{-(tc.samples - 6.0), -(tc.rows - 2.5) / 0.5, 1, 0.5};
        TestGrid g(8, 6, kFill);
        OrvGrid view = g.view();
        ASSERT_EQ(gettopo30(&view, tile.c_str(), p.x0, p.y0, p.stepX, p.stepY, tc.antarctic), 1);
        int written = 0;
        for (int r = 0; r < g.h; ++r)
            for (int c = 0; c < g.w; ++c) {
                const int16_t want = ExpectedCell(c, r, p, tc.samples, tc.rows, tc.rows, TileSample);
                written += want != kFill;
                EXPECT_EQ(g.at(c, g.h - 1 - r), want) << c << "," << r;
            }
        // More than 12 of the 36 cells inside the tile must be filled, so voids cannot hollow out
        // the test.
        EXPECT_GT(written, 12);
    }
}

TEST(Topo30Tiles, OceanAndMarkerSamples) {
    TempDir dir;
    // One row pair, four samples per row relevant: ocean, marker, land.
    std::vector<uint8_t> bytes(2 * 9600, 0);
    const int16_t north[4] = {-9999, 120, -32768, 40};
    const int16_t next[4] = {10, 130, -32768, 50};
    // Two full rows are needed even for a single grid row, since row 0 is paired with row 1. The
    // samples after the fourth stay 0, which is valid, so column 3 has a usable neighbour.
    for (int c = 0; c < 4; ++c) {
        bytes[2 * c] = static_cast<uint8_t>(static_cast<uint16_t>(north[c]) >> 8);
        bytes[2 * c + 1] = static_cast<uint8_t>(static_cast<uint16_t>(north[c]) & 0xFF);
        bytes[9600 + 2 * c] = static_cast<uint8_t>(static_cast<uint16_t>(next[c]) >> 8);
        bytes[9600 + 2 * c + 1] = static_cast<uint8_t>(static_cast<uint16_t>(next[c]) & 0xFF);
    }
    const std::string tile = dir.file("sea.dem");
    WriteBytes(tile, bytes);
    TestGrid g(4, 1, kFill);
    OrvGrid view = g.view();
    ASSERT_EQ(gettopo30(&view, tile.c_str(), 0, 0, 1, 1, 0), 1);
    EXPECT_EQ(g.at(0, 0), kFill);  // beside the ocean
    // Its right neighbour is the marker, which counts as 0 and not as a void; with no fraction in
    // the position it has no weight either.
    EXPECT_EQ(g.at(1, 0), 120);
    EXPECT_EQ(g.at(2, 0), 0);  // the marker reads as sea level
    EXPECT_EQ(g.at(3, 0), 40);
}

TEST(Topo30Tiles, RefusedArgumentsAndMissingFiles) {
    TempDir dir;
    const std::string tile = dir.file("t.dem");
    WriteTile(tile, 4800, 6000, 4, false);
    struct Case {
        const char* what;
        std::string path;
        Placement p;
    } cases[] = {
        {"zero step", tile, {0, 0, 0, 1}},
        {"negative step", tile, {0, 0, 1, -1}},
        {"step not a number", tile, {0, 0, std::nan(""), 1}},
        {"origin not a number", tile, {std::nan(""), 0, 1, 1}},
        {"missing file", dir.file("none.dem"), {0, 0, 1, 1}},
        {"zero step, missing file", dir.file("none.dem"), {0, 0, 1, 0}},
        {"a folder", dir.path(), {0, 0, 1, 1}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        TestGrid g(3, 3, kFill);
        OrvGrid view = g.view();
        EXPECT_EQ(gettopo30(&view, tc.path.c_str(), tc.p.x0, tc.p.y0, tc.p.stepX, tc.p.stepY, 0), 0);
        // A refusal must leave the grid untouched as well as return 0.
        EXPECT_EQ(g.cells, std::vector<int16_t>(9, kFill));
    }
}

TEST(Topo30Tiles, FarAwayPlacementsWriteNothing) {
    TempDir dir;
    const std::string tile = dir.file("t.dem");
    WriteTile(tile, 4800, 6000, 4, false);
    // In turn: far past the last column, far past the last row, to the right of the grid, below
    // the grid, and a step that leaves the tile after one sample. These are valid arguments, so
    // the result is 1 and not 0.
    const Placement cases[] = {
        {-1e300, 0, 1, 1}, {0, -1e300, 1, 1}, {1e300, 0, 1, 1}, {0, 1e300, 1, 1}, {0, 0, 1e300, 1}};
    for (const auto& p : cases) {
        SCOPED_TRACE(::testing::Message() << p.x0 << " " << p.y0 << " " << p.stepX);
        TestGrid g(3, 3, kFill);
        OrvGrid view = g.view();
        EXPECT_EQ(gettopo30(&view, tile.c_str(), p.x0, p.y0, p.stepX, p.stepY, 0), 1);
        const bool firstColumnOnly = p.stepX > 1e299;  // one sample, then beyond the row
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y) {
                // Column 0 sits on sample 0 and may be filled, so it is left out of the check.
                if (firstColumnOnly && x == 0) continue;
                EXPECT_EQ(g.at(x, y), kFill) << x << "," << y;
            }
    }
}

TEST(Topo30Tiles, ProgressAfterEachRowWithTheNextRowAndStop) {
    TempDir dir;
    const std::string tile = dir.file("t.dem");
    WriteTile(tile, 4800, 6000, 8, false);
    struct Case {
        size_t stopAfter;
        std::vector<int32_t> calls;
        int rowsWritten;
    } cases[] = {{1, {1}, 1}, {3, {1, 2, 3}, 3}, {0, {1, 2, 3, 4, 5}, 5}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.stopAfter);
        TestGrid g(2, 5, kFill);
        OrvGrid view = g.view();
        {
            ProgressLog log(tc.stopAfter);
            EXPECT_EQ(gettopo30(&view, tile.c_str(), 0, 0, 1, 1, 0), 1);
            EXPECT_EQ(ProgressLog::calls(), tc.calls);
        }
        // A written row can still hold kFill where a corner is void: at r = 2, sample (2, 3) is
        // -1000. ExpectedCell accounts for that.
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(g.at(1, 4 - r), r < tc.rowsWritten
                                          ? ExpectedCell(1, r, {0, 0, 1, 1}, 4800, 6000, 8, TileSample)
                                          : kFill)
                << r;
    }
}

}  // namespace
