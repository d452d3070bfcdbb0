// DTED cells: real level 0, 1 and 2 cells written by GDAL are read post by post against GDAL's own
// reading of them; small hand-made cells cover sign-magnitude posts, voids, damaged files and stops.
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "test_readers_fixtures.h"

namespace {

using namespace readers_test;

constexpr int16_t kFill = 31111;  // never produced by the cells below

// ---------------------------------------------------------------------------------------------
// Cells written by GDAL

// Elevation of post `p` (from the south) of profile `c`: a tilted plane with voids, negative
// pockets and posts on both sides of the validity limit.
int16_t PlanePost(int c, int p) {
    if ((c * 7 + p * 13) % 97 == 0) return -32767;  // void
    if ((c + 3 * p) % 89 == 1) return -1000;        // not valid data
    if ((c + 3 * p) % 89 == 2) return -999;         // still valid
    if ((c * 5 + p) % 61 == 3) return static_cast<int16_t>(-(c % 700) - 3);
    return static_cast<int16_t>(-60 + 2 * c + p);
}

struct GdalCell {
    std::string path;
    int profiles, posts;
    Raster back;  // GDAL's reading: rows from the north, one column per profile
    int post(int k, int p) const { return back.at(k, posts - 1 - p); }
};

bool MakeGdalCell(const TempDir& dir, const std::string& name, int lon, int latSouth, int profiles, int posts,
                  GdalCell& cell) {
    Raster src;
    src.cols = profiles;
    src.rows = posts;
    for (int row = 0; row < posts; ++row)
        for (int c = 0; c < profiles; ++c) src.v.push_back(PlanePost(c, posts - 1 - row));
    const std::string base = dir.file(name + "_src");
    WriteSamples(base + ".bil", src, false);
    WriteHdr(base, profiles, posts, false, lon, latSouth + 1, 1.0 / (profiles - 1), 1.0 / (posts - 1),
             -32767);
    cell.path = dir.file(name + ".dt");
    cell.profiles = profiles;
    cell.posts = posts;
    if (!Run({"gdal_translate", "-q", "-of", "DTED", base + ".bil", cell.path})) return false;
    return ReadWithGdal(cell.path, dir.file(name + "_back"), profiles, posts, cell.back);
}

bool Valid(int v) {
    return v > -1000;
}

// What the fill must leave in cell (x, y): the bilinear value of the four posts around the source
// position, or the old value where a post is missing or not valid.
int16_t ExpectedCell(const GdalCell& c, int x, int y, int x0, int y0, double stepX, double stepY) {
    if (x < x0 || y < y0) return kFill;
    const double sx = (x - x0) * stepX, sy = (y - y0) * stepY;
    const int k = static_cast<int>(std::floor(sx)), ky = static_cast<int>(std::floor(sy));
    if (k + 1 > c.profiles - 1 || sy >= c.posts - 1) return kFill;
    const int a0 = c.post(k, ky), a1 = c.post(k, ky + 1), b0 = c.post(k + 1, ky), b1 = c.post(k + 1, ky + 1);
    if (!Valid(a0) || !Valid(a1) || !Valid(b0) || !Valid(b1)) return kFill;
    const double fx = sx - k, fy = sy - ky;
    return static_cast<int16_t>(
        std::trunc((b1 * fy + b0 * (1 - fy)) * fx + (a1 * fy + a0 * (1 - fy)) * (1 - fx)));
}

struct GdalCase {
    const char* what;
    const char* cellName;
    int x0, y0;
    float stepX, stepY;   // as the caller gives them, in 3-arc-second posts
    double postsPerStep;  // what the level makes of one step
    int gridW, gridH;
};

TEST(DtedFromGdal, PostByPostAgainstGdal) {
    if (!HaveGdal()) GTEST_SKIP() << "gdal_translate is not installed";
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    struct Spec {
        const char* name;
        int lon, lat, profiles, posts;
    } specs[] = {
        {"s33_level0", 11, -33, 121, 121},   // southern hemisphere, 30-second posts
        {"n57_level1", 11, 57, 601, 1201},   // longitude interval doubled
        {"n80_level1", 11, 80, 201, 1201},   // polar zone: six times the interval
        {"n81_level2", -20, 81, 601, 3601},  // 1-second posts
    };
    std::vector<GdalCell> cells(4);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(MakeGdalCell(dir, specs[i].name, specs[i].lon, specs[i].lat, specs[i].profiles,
                                 specs[i].posts, cells[i]))
            << specs[i].name;
    // The level byte GDAL wrote is the one the reader goes by.
    EXPECT_EQ(ReadBytes(cells[0].path).at(26), '0');
    EXPECT_EQ(ReadBytes(cells[1].path).at(26), '3');
    EXPECT_EQ(ReadBytes(cells[3].path).at(26), '1');

    const GdalCase cases[] = {
        {"level 0, ten steps per post, grid larger than the cell", "s33_level0", 0, 0, 10.0f, 10.0f, 0.1, 130,
         125},
        {"level 0, offsets into the grid", "s33_level0", 4, 9, 10.0f, 10.0f, 0.1, 40, 40},
        {"level 1, cell starts west and south of the grid", "n57_level1", -5, -7, 1.0f, 1.0f, 1.0, 40, 30},
        {"level 1, half and quarter steps", "n57_level1", -3, -2, 0.5f, 0.25f, 1.0, 37, 41},
        {"level 1 at 80N: fill ends at the last profile and below the top post", "n80_level1", 0, 0, 1.0f,
         1.0f, 1.0, 210, 1205},
        {"level 2: one step is three posts", "n81_level2", -2, -1, 1.0f, 1.0f, 3.0, 30, 30},
        {"level 2, two-thirds of a step", "n81_level2", 0, 0, 0.5f, 2.0f, 3.0, 25, 25},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        int which = 0;
        while (std::string(specs[which].name) != tc.cellName) ++which;
        const GdalCell& cell = cells[which];
        TestGrid g(tc.gridW, tc.gridH, kFill);
        OrvGrid view = g.view();
        ASSERT_EQ(getdted(&view, cell.path.c_str(), 0, tc.x0, tc.y0, tc.stepX, tc.stepY), 1);
        const double sx = static_cast<float>(tc.stepX * tc.postsPerStep);
        const double sy = static_cast<float>(tc.stepY * tc.postsPerStep);
        int written = 0;
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x) {
                const int16_t want = ExpectedCell(cell, x, y, tc.x0, tc.y0, sx, sy);
                written += want != kFill;
                ASSERT_EQ(g.at(x, y), want) << "cell " << x << "," << y;
            }
        EXPECT_GT(written, g.w * g.h / 4);  // the case really reads the cell
    }
}

// ---------------------------------------------------------------------------------------------
// Hand-made cells

uint16_t SignMagnitude(int v) {
    return v < 0 ? static_cast<uint16_t>(0x8000 | -v) : static_cast<uint16_t>(v);
}

// A DTED file: header records (level byte at offset 26), then per profile an 8-byte record header,
// the posts big-endian and a 4-byte checksum. The alternative layout has one more 80-byte record.
std::vector<uint8_t> DtedBytes(char level, const std::vector<std::vector<uint16_t>>& profiles,
                               bool alt = false) {
    std::vector<uint8_t> b(alt ? 3508 : 3428, ' ');
    const size_t uhl = alt ? 80 : 0;
    b[uhl] = 'U', b[uhl + 1] = 'H', b[uhl + 2] = 'L', b[uhl + 3] = '1';
    b[26] = static_cast<uint8_t>(level);
    for (size_t k = 0; k < profiles.size(); ++k) {
        const uint8_t head[8] = {0xAA, 0, 0, static_cast<uint8_t>(k), 0, static_cast<uint8_t>(k), 0, 0};
        b.insert(b.end(), head, head + 8);
        for (uint16_t w : profiles[k]) {
            b.push_back(static_cast<uint8_t>(w >> 8));
            b.push_back(static_cast<uint8_t>(w & 0xFF));
        }
        b.insert(b.end(), 4, 0x5A);
    }
    return b;
}

// Level 0 profiles (121 posts) holding 100 + 10 k + p unless overridden.
std::vector<std::vector<uint16_t>> Level0Profiles(int count) {
    std::vector<std::vector<uint16_t>> p(count, std::vector<uint16_t>(121));
    for (int k = 0; k < count; ++k)
        for (int i = 0; i < 121; ++i) p[k][i] = SignMagnitude(100 + 10 * k + i);
    return p;
}

TEST(DtedHandMade, SignMagnitudePostsReadNegativeInEitherProfile) {
    TempDir dir;
    auto profiles = Level0Profiles(3);
    profiles[0][3] = 0x8005;  // -5
    profiles[1][3] = 0x8007;  // -7
    profiles[2][3] = 0x0009;
    profiles[0][4] = profiles[1][4] = profiles[2][4] = SignMagnitude(-2);
    const std::string path = dir.file("signs.dt0");
    WriteBytes(path, DtedBytes('0', profiles));
    struct Case {
        float stepX, stepY;  // level 0: ten 3-second steps make one post
        int x, y;
        int16_t want;
    } cases[] = {
        {10, 10, 0, 3, -5}, {10, 10, 1, 3, -7}, {5, 10, 1, 3, -6},  // halfway between -7 and -5
        {5, 10, 3, 3, 1},                                           // halfway between -7 and 9
        {10, 5, 0, 7, -3},  // halfway between -5 and -2, truncated toward zero
        {5, 5, 1, 7, -4},   // (-5 -7 -2 -2) / 4 = -4
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(::testing::Message() << tc.stepX << " " << tc.stepY << " " << tc.x << "," << tc.y);
        TestGrid g(6, 12, kFill);
        OrvGrid view = g.view();
        ASSERT_EQ(getdted(&view, path.c_str(), 0, 0, 0, tc.stepX, tc.stepY), 1);
        EXPECT_EQ(g.at(tc.x, tc.y), tc.want);
    }
}

TEST(DtedHandMade, VoidAndOutOfRangePostsLeaveTheCellsAroundThem) {
    TempDir dir;
    auto profiles = Level0Profiles(4);
    profiles[1][5] = 0xFFFF;                 // void
    profiles[2][10] = SignMagnitude(-1000);  // not valid
    profiles[2][20] = SignMagnitude(-999);   // valid
    const std::string path = dir.file("voids.dt0");
    WriteBytes(path, DtedBytes('0', profiles));
    TestGrid g(3, 30, kFill);
    OrvGrid view = g.view();
    ASSERT_EQ(getdted(&view, path.c_str(), 0, 0, 0, 10.0f, 10.0f), 1);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 30; ++y) {
            const bool besideVoid = (x == 0 || x == 1) && (y == 4 || y == 5);
            const bool besideInvalid = (x == 1 || x == 2) && (y == 9 || y == 10);
            const int want = besideVoid || besideInvalid ? kFill
                             : (x == 2 && y == 20)       ? -999
                                                         : 100 + 10 * x + y;
            EXPECT_EQ(g.at(x, y), want) << x << "," << y;
        }
}

TEST(DtedHandMade, AlternativeLayoutSkipsTheExtraRecordAndIgnoresTheLevelByte) {
    TempDir dir;
    std::vector<std::vector<uint16_t>> profiles(3, std::vector<uint16_t>(1201));
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 1201; ++i) profiles[k][i] = SignMagnitude(i - 300 + 7 * k);
    const std::string path = dir.file("alt.dt1");
    WriteBytes(path, DtedBytes('0', profiles, true));  // a '0' at offset 26 must not make it level 0
    TestGrid g(3, 1205, kFill);
    OrvGrid view = g.view();
    ASSERT_EQ(getdted(&view, path.c_str(), 1, 0, 0, 1.0f, 1.0f), 1);
    for (int x = 0; x < 3; ++x)
        for (int y : {0, 1, 299, 300, 301, 1199, 1200, 1204}) {
            const int want = (x < 2 && y < 1200) ? y - 300 + 7 * x : kFill;
            EXPECT_EQ(g.at(x, y), want) << x << "," << y;
        }
}

TEST(DtedHandMade, DamagedAndMissingFiles) {
    TempDir dir;
    const auto full = DtedBytes('0', Level0Profiles(3));
    const std::string cut = dir.file("cut.dt0"), tiny = dir.file("tiny.dt0");
    WriteBytes(cut, std::vector<uint8_t>(full.begin(), full.end() - 130));  // last profile cut in half
    WriteBytes(tiny, std::vector<uint8_t>(full.begin(), full.begin() + 20));
    std::filesystem::create_directory(dir.file("folder.dt0"));
    struct Case {
        const char* what;
        std::string path;
        float stepX, stepY;
        int result;
        int columnsWritten;
    } cases[] = {
        {"short file: ends at the first pair it cannot read", cut, 10, 10, 1, 1},
        {"header cut short: nothing read", tiny, 10, 10, 1, 0},
        {"missing file", dir.file("none.dt0"), 10, 10, 0, 0},
        {"a folder", dir.file("folder.dt0"), 10, 10, 0, 0},
        {"zero step", cut, 0, 10, 0, 0},
        {"negative step", cut, 10, -1, 0, 0},
        {"step not a number", cut, std::nanf(""), 10, 0, 0},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        TestGrid g(4, 8, kFill);
        OrvGrid view = g.view();
        EXPECT_EQ(getdted(&view, tc.path.c_str(), 0, 0, 0, tc.stepX, tc.stepY), tc.result);
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 8; ++y)
                EXPECT_EQ(g.at(x, y), x < tc.columnsWritten ? 100 + 10 * x + y : kFill) << x << "," << y;
    }
    TestGrid g(2, 2, kFill);
    OrvGrid view = g.view();
    EXPECT_EQ(getdted(&view, nullptr, 0, 0, 0, 10, 10), 0);
    OrvGrid oneDim{1, {0, 0}, {3, 0}, g.cells.data()};
    EXPECT_EQ(getdted(&oneDim, cut.c_str(), 0, 0, 0, 10, 10), 0);
    EXPECT_EQ(g.cells, std::vector<int16_t>(4, kFill));
}

TEST(DtedHandMade, FarAwayPlacementsWriteNothing) {
    TempDir dir;
    const std::string path = dir.file("far.dt0");
    WriteBytes(path, DtedBytes('0', Level0Profiles(3)));
    struct Case {
        int32_t x0, y0;
        float stepX, stepY;
    } cases[] = {
        {INT32_MIN, 0, 10, 10}, {0, INT32_MIN, 10, 10}, {INT32_MAX, INT32_MAX, 10, 10}, {-1, 0, 3.0e38f, 10}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(::testing::Message() << tc.x0 << " " << tc.y0);
        TestGrid g(4, 4, kFill);
        OrvGrid view = g.view();
        EXPECT_EQ(getdted(&view, path.c_str(), 0, tc.x0, tc.y0, tc.stepX, tc.stepY), 1);
        EXPECT_EQ(g.cells, std::vector<int16_t>(16, kFill));
    }
}

TEST(DtedHandMade, ProgressAfterEachColumnWithTheNextColumnAndStop) {
    TempDir dir;
    const std::string path = dir.file("four.dt0");
    WriteBytes(path, DtedBytes('0', Level0Profiles(4)));
    struct Case {
        size_t stopAfter;
        std::vector<int32_t> calls;
        int columnsWritten;
    } cases[] = {
        {1, {1}, 1},
        {2, {1, 2}, 2},
        {0, {1, 2, 3}, 3},  // the fourth column has no eastern profile: the fill ends without a call
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.stopAfter);
        TestGrid g(6, 3, kFill);
        OrvGrid view = g.view();
        {
            ProgressLog log(tc.stopAfter);
            EXPECT_EQ(getdted(&view, path.c_str(), 0, 0, 0, 10, 10), 1);
            EXPECT_EQ(ProgressLog::calls(), tc.calls);
        }
        for (int x = 0; x < 6; ++x) EXPECT_EQ(g.at(x, 1) != kFill, x < tc.columnsWritten) << x;
    }
}

}  // namespace
