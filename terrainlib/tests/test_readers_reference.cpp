// The DTED and GTOPO30 readers against plain versions of them: whole grids, cell for cell, after
// fills at many placements and steps (whole, fractional, coarser and finer than the file), from
// cells of every level and both layouts, with voids, posts at the validity limit, extreme values,
// files cut short, the last row and column of a tile, grids with odd sizes and bounds that do not
// start at 0, and stops after any column or row. The plain versions below are the readers as they
// were written before the fast ones: one post or sample at a time, decoded into whole numbers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "OrvPrimitives.h"
#include "readers_common.h"
#include "test_readers_fixtures.h"

namespace plain {

using namespace orv::lib;

// The header takes 3428 bytes and each profile record opens with 8 more before its posts, so the
// first post of profile 0 sits at 3436.
constexpr int64_t kDataStart = 3436;
// The alternative layout has 80 more bytes in front: 3508 + 8 = 3516.
constexpr int64_t kAltDataStart = 3516;
constexpr int64_t kLevelByteOffset = 26;

// The top bit is the sign and the other 15 bits the magnitude, so this is not two's complement:
// 0x83E7 gives -999, 0x8000 gives 0 and 0xFFFF gives -32767.
inline int DecodeSignMagnitude(uint8_t hi, uint8_t lo) {
    const int magnitude = ((hi & 0x7F) << 8) | lo;
    return (hi & 0x80) != 0 ? -magnitude : magnitude;
}

// The limit itself is invalid: -999 passes, -1000 does not. The void pattern 0xFFFF decodes to
// -32767 and so fails the same test without a case of its own.
inline bool IsValidPost(int v) {
    return v > -1000;
}

// Reads one profile at a time into whole numbers. It keeps a reference to the file, which must
// outlive it, and one raw buffer that every read overwrites.
class ProfileReader {
public:
    ProfileReader(InputFile& file, int64_t dataStart, int posts)
        : file_(file), dataStart_(dataStart), posts_(posts), raw_(2 * static_cast<size_t>(posts)) {}

    // Returns false without touching out when the profile is not there in full; a profile cut
    // short counts as missing.
    bool Read(int64_t k, std::vector<int>& out) {
        // Distance between the starts of two profiles: the posts plus 8 bytes before and 4 after
        // them, so 2 * 1201 + 12 = 2414. dataStart_ already lies past the first 8 bytes, so the
        // same stride leads from posts to posts.
        const int64_t recordLength = 2 * static_cast<int64_t>(posts_) + 12;
        // A coarse bound that keeps the product in the next line small for a far-off k. The exact
        // end of the file is left to ReadAt.
        if (k < 0 || k > (file_.Length() / recordLength) + 1) return false;
        if (!file_.ReadAt(dataStart_ + k * recordLength, raw_.data(), raw_.size())) return false;
        out.resize(posts_);
        for (int i = 0; i < posts_; ++i) out[i] = DecodeSignMagnitude(raw_[2 * i], raw_[2 * i + 1]);
        return true;
    }

private:
    InputFile& file_;
    int64_t dataStart_;
    int posts_;
    std::vector<uint8_t> raw_;
};

// Walks the grid column by column, taking each column from the two profiles around it. A result of
// 0 means that the arguments or the file were refused; once the fill has begun the result is 1,
// even if it ends early or writes nothing.
int32_t getdted(OrvGrid* grid, const char* fileName, int32_t altLayout, int32_t x0, int32_t y0, float stepX,
                float stepY) {
    // Writing the test as !(step > 0) also turns away NaN, for which every ordered comparison is
    // false.
    if (!IsUsableGrid(grid) || !(stepX > 0.0f) || !(stepY > 0.0f) || !std::isfinite(stepX) ||
        !std::isfinite(stepY))
        return 0;
    InputFile file(fileName);
    if (!file.IsOpen()) return 0;

    // Steps are given in posts of a 1201-post profile. These values stay in force for other level
    // bytes, for a file too short to hold the byte, and for the whole alternative layout.
    int posts = 1201;
    int64_t dataStart = kAltDataStart;
    if (altLayout == 0) {
        dataStart = kDataStart;
        char level = '\0';
        if (file.ReadAt(kLevelByteOffset, &level, 1)) {
            if (level == '1') {
                posts = 3601;
                // 3600 intervals instead of 1200 over the same cell, so a step of 1 moves 3 posts.
                // The product is formed in double and then rounded to float, and that rounding is
                // part of the reference result.
                stepX = static_cast<float>(stepX * 3.0);
                stepY = static_cast<float>(stepY * 3.0);
            } else if (level == '0') {
                posts = 121;
                // 120 intervals instead of 1200: a step of 10 moves one post.
                stepX = static_cast<float>(stepX * 0.1);
                stepY = static_cast<float>(stepY * 0.1);
            }
        }
    }
    // Tested after the file is opened, so an empty grid with a missing file still gives 0.
    if (IsEmptyGrid(*grid)) return 1;

    const int32_t lbx = grid->lower[0], ubx = grid->upper[0];
    const int32_t lby = grid->lower[1], uby = grid->upper[1];
    ProfileReader reader(file, dataStart, posts);
    std::vector<int> a, b;
    int64_t loaded = -1;

    // The fill starts at the later of the origin and the grid's edge. With x0 = -4, a lower bound
    // of 0 and a step of 1 it starts at column 0 and profile 4; with x0 = 3 it starts at column 3
    // and profile 0, leaving columns 0 to 2 alone.
    int64_t x = std::max<int64_t>(x0, lbx);
    float sx = std::max(0.0f, static_cast<float>(x - x0) * stepX);
    const int64_t yStart = std::max<int64_t>(y0, lby);
    const float syStart = std::max(0.0f, static_cast<float>(yStart - y0) * stepY);
    // Positions must stay below the last post, because post ky + 1 is read as well: with 1201
    // posts, ky reaches 1199 at most.
    const float lastLower = static_cast<float>(posts - 1);

    while (x <= ubx) {
        const double kd = std::floor(static_cast<double>(sx));
        // Must come before the conversion to int64_t, which is undefined for a double out of
        // range. A file cannot hold more profiles than bytes, so nothing readable is lost.
        if (kd > static_cast<double>(file.Length())) break;
        const auto k = static_cast<int64_t>(kd);
        // Moving on by one profile reuses b as the new a and reads one profile. Without loaded >=
        // 0 the first column at k = 0 would match too, since loaded starts at -1, and would take
        // the empty b for a profile.
        if (loaded >= 0 && k == loaded + 1) {
            std::swap(a, b);
            // The last profile has no partner to blend with, so the fill ends here. The swapped
            // buffers are not used again.
            if (!reader.Read(k + 1, b)) break;
        } else if (loaded < 0 || k != loaded) {
            // Reached on the first column and after a jump of more than one profile. When k equals
            // loaded, as with steps below 1, neither branch runs and both buffers still fit.
            if (!reader.Read(k, a) || !reader.Read(k + 1, b)) break;
        }
        loaded = k;

        const double fx = static_cast<double>(sx) - kd;
        float sy = syStart;
        // sy is built up by repeated float addition. Computing it as a product would round
        // differently and could move a cell to another post or change its value.
        for (int64_t y = yStart; y <= uby && sy < lastLower; ++y, sy += stepY) {
            const auto ky = static_cast<int>(std::floor(sy));
            const double fy = static_cast<double>(sy) - ky;
            const int a0 = a[ky], a1 = a[ky + 1], b0 = b[ky], b1 = b[ky + 1];
            // One bad corner leaves the cell as it was; there is no blend of the remaining three.
            if (!IsValidPost(a0) || !IsValidPost(a1) || !IsValidPost(b0) || !IsValidPost(b1)) continue;
            // Blends along each profile first, then between the two. With a0 = 10, a1 = 20, b0 =
            // 30, b1 = 40, fy = 0.25 and fx = 0.5 the profiles give 12.5 and 32.5 and the cell
            // 22.5, stored as 22. Truncation goes towards zero, so -22.5 would become -22. The
            // weights add up to 1, so the result stays within the corners' range and fits int16_t.
            const double v = (b1 * fy + b0 * (1.0 - fy)) * fx + (a1 * fy + a0 * (1.0 - fy)) * (1.0 - fx);
            GridAt(*grid, static_cast<int32_t>(x), static_cast<int32_t>(y)) =
                static_cast<int16_t>(std::trunc(v));
        }

        sx += stepX;
        // Raised before the report, so the callback gets the number of the next column, not of the
        // one just filled.
        ++x;
        if (!ReportProgress(static_cast<int32_t>(x))) break;
    }
    return 1;
}

// Big-endian two's complement. The -32768 marker becomes 0 here, ahead of the validity test, so it
// blends as sea level, while ocean at -9999 stays invalid.
inline int DecodeSample(uint8_t hi, uint8_t lo) {
    const auto v = static_cast<int16_t>(static_cast<uint16_t>((hi << 8) | lo));
    return v == -32768 ? 0 : v;
}

inline bool IsValidSample(int v) {
    return v > -1000;
}

// Rows lie back to back from the start of the file with nothing between them, so row r of a
// 4800-sample tile begins at byte 9600 * r.
class RowReader {
public:
    RowReader(InputFile& file, int samples)
        : file_(file), samples_(samples), raw_(2 * static_cast<size_t>(samples)) {}

    // As with the profiles, a row that cannot be read in full fails and leaves out unchanged.
    bool Read(int64_t row, std::vector<int>& out) {
        if (!file_.ReadAt(row * static_cast<int64_t>(raw_.size()), raw_.data(), raw_.size())) return false;
        out.resize(samples_);
        for (int i = 0; i < samples_; ++i) out[i] = DecodeSample(raw_[2 * i], raw_[2 * i + 1]);
        return true;
    }

private:
    InputFile& file_;
    int samples_;
    std::vector<uint8_t> raw_;
};

// Where a fill begins on one axis: index counts grid columns from the left or grid rows from the
// top, and position is the sample or source row that belongs there.
struct AxisStart {
    int64_t index;
    double position;
};
// An origin of -3.7 with step 1.5 gives index 0 and position floor(5.55) = 5; the fraction is
// dropped, not carried into the blend. An origin of 2.6 with step 0.37 gives index 2 and a
// position of -1, raised to 0.
inline AxisStart StartOf(double origin, double step) {
    const double first = std::max(std::trunc(origin), 0.0);
    const double pos = std::floor(-origin * step);
    // The cap keeps the conversion to int64_t defined for an origin such as 1e300. The position
    // needs no cap, because it is compared as a double before anything converts it.
    return {first > 4.0e9 ? static_cast<int64_t>(4.0e9) : static_cast<int64_t>(first),
            pos >= 0.0 ? pos : 0.0};
}

// Walks the grid row by row from the north, each row blended from two source rows. The result
// follows the same rule as in getdted: 0 for refused arguments or a file that does not open,
// otherwise 1.
int32_t gettopo30(OrvGrid* grid, const char* fileName, double x0, double y0, double stepX, double stepY,
                  uint8_t antarctic) {
    if (!(stepX > 0.0) || !(stepY > 0.0) || !std::isfinite(stepX) || !std::isfinite(stepY)) return 0;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !IsUsableGrid(grid)) return 0;
    InputFile file(fileName);
    if (!file.IsOpen()) return 0;
    if (IsEmptyGrid(*grid)) return 1;

    // Any non-zero flag selects the antarctic shape, not just 1.
    const int samples = antarctic != 0 ? 7200 : 4800;
    const int rows = antarctic != 0 ? 3600 : 6000;
    const int64_t width = GridWidth(*grid), height = GridHeight(*grid);
    const AxisStart col0 = StartOf(x0, stepX);
    const AxisStart row0 = StartOf(y0, stepY);

    RowReader reader(file, samples);
    std::vector<int> a, b;
    int64_t loaded = -1;

    int64_t r = row0.index;
    double sy = row0.position;
    while (r < height && sy < rows) {
        const double kd = std::floor(sy);
        const auto k = static_cast<int64_t>(kd);
        // False on the last source row, where sy lies in [5999, 6000) for a 6000-row tile.
        const bool hasNext = sy < rows - 1;
        if (loaded >= 0 && k == loaded + 1) {
            std::swap(a, b);
            if (hasNext) {
                if (!reader.Read(k + 1, b)) break;
            } else {
                // The last row stands in for its missing neighbour, so the blend between rows
                // gives that row back whatever fy is. After the swap a already holds it.
                b = a;
            }
        } else if (loaded < 0 || k != loaded) {
            if (!reader.Read(k, a)) break;
            if (hasNext) {
                if (!reader.Read(k + 1, b)) break;
            } else {
                b = a;
            }
        }
        // hasNext depends on nothing but k, so a later grid row with the same k can use both
        // buffers as they are.
        loaded = k;

        const double fy = sy - kd;
        // r counts from the north while the grid's second index grows northwards, so row 0 lands
        // on the upper bound.
        const int32_t gy = grid->upper[1] - static_cast<int32_t>(r);
        double sx = col0.position;
        // The position is added up in double and starts afresh in each row.
        for (int64_t c = col0.index; c < width && sx < samples; ++c, sx += stepX) {
            const auto kx = static_cast<int>(std::floor(sx));
            // The last column pairs with itself, so a tile can be filled up to its last sample.
            // The profile reader instead stops before its last post.
            const int kx1 = std::min(kx + 1, samples - 1);
            const double fx = sx - kx;
            const int a0 = a[kx], a1 = a[kx1], b0 = b[kx], b1 = b[kx1];
            if (!IsValidSample(a0) || !IsValidSample(a1) || !IsValidSample(b0) || !IsValidSample(b1))
                continue;
            // Blends along the rows first, then between them; the DTED formula has the axes the
            // other way round.
            const double v = (b1 * fx + b0 * (1.0 - fx)) * fy + (a1 * fx + a0 * (1.0 - fx)) * (1.0 - fy);
            GridAt(*grid, grid->lower[0] + static_cast<int32_t>(c), gy) = static_cast<int16_t>(std::trunc(v));
        }

        sy += stepY;
        ++r;
        // Receives the number of the next row, counted from the north. A stop keeps the rows
        // written so far, and the result is still 1.
        if (!ReportProgress(static_cast<int32_t>(r))) break;
    }
    return 1;
}

}  // namespace plain

namespace {

using namespace readers_test;

// A grid whose cells start out different from each other, so that every cell left alone shows.
struct Grid {
    int w, h, lowerX, lowerY;
    std::vector<int16_t> cells;
    Grid(int width, int height, int lx = 0, int ly = 0)
        : w(width), h(height), lowerX(lx), lowerY(ly), cells(static_cast<size_t>(width) * height) {
        // The values run from 20000 to 29972, which fits int16_t.
        for (size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<int16_t>(20000 + i % 9973);
    }
    // Both bounds are inclusive, hence the - 1. The view points into cells, so it is good for as
    // long as this Grid lives and cells is not resized.
    OrvGrid view() { return OrvGrid{2, {lowerX, lowerY}, {lowerX + w - 1, lowerY + h - 1}, cells.data()}; }
};

// Number of the progress call that asks for a stop; 0 lets the fill run to its end.
int gStopAt = 0;
std::vector<int32_t> gCalls;
// With gStopAt = 3 the calls return 1, 1, 0. The count comes from gCalls, which has to be cleared
// before each fill.
int32_t Recorder(int32_t index) {
    gCalls.push_back(index);
    return gStopAt > 0 && static_cast<int>(gCalls.size()) >= gStopAt ? 0 : 1;
}

// Cells the fills changed, over a test: a comparison of grids that nothing touched proves nothing.
size_t gWritten = 0;

// Runs both readers on equal copies of shape and compares the result, the progress calls and then
// the cells. Fill takes true for the plain version and false for the fast one.
template <typename Fill>
::testing::AssertionResult SameGrid(Grid shape, int stopAt, Fill&& fill) {
    Grid want = shape, got = shape;
    OrvGrid wv = want.view(), gv = got.view();
    gStopAt = stopAt;
    gCalls.clear();
    callback(&Recorder);
    const int32_t wantResult = fill(true, &wv);
    const std::vector<int32_t> wantCalls = gCalls;
    // Restarts the count, so the second fill is stopped at the same call as the first.
    gCalls.clear();
    const int32_t gotResult = fill(false, &gv);
    // The callback is shared state, so it is removed before any of the returns below.
    callback(nullptr);
    if (gotResult != wantResult)
        return ::testing::AssertionFailure() << "result " << gotResult << " want " << wantResult;
    if (gCalls != wantCalls)
        return ::testing::AssertionFailure() << gCalls.size() << " progress calls, want " << wantCalls.size();
    // Counted from the plain result against the untouched shape. A cell that was written with the
    // value it already held does not count.
    for (size_t i = 0; i < want.cells.size(); ++i) gWritten += want.cells[i] != shape.cells[i];
    for (size_t i = 0; i < want.cells.size(); ++i)
        if (got.cells[i] != want.cells[i])
            return ::testing::AssertionFailure() << "cell " << i % shape.w << "," << i / shape.w << ": "
                                                 << got.cells[i] << " want " << want.cells[i];
    return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------------------------------------
// DTED

// Post p (from the south) of profile k: slopes, voids, posts at the validity limit, negative posts
// and the extremes of sign-magnitude.
uint16_t StoredPost(int k, int p, unsigned seed) {
    // Depends on nothing but the arguments, so a file comes out the same in every run.
    const unsigned h = (static_cast<unsigned>(k) * 2654435761u) ^ (static_cast<unsigned>(p) * 40503u) ^ seed;
    // Stays below 32768 for the sizes used here (at most 6056 for a 1201 by 1201 cell), so it does
    // not reach the sign bit.
    int v = 40 + 3 * k + 2 * p + static_cast<int>(h % 17);
    switch (h % 41) {
        case 0:
            return 0xFFFF;  // void
        case 1:
            v = -999;
            break;
        case 2:
            v = -1000;
            break;
        case 3:
            v = -(static_cast<int>(h >> 8) % 600);
            break;
        case 4:
            v = 32767;
            break;
        case 5:
            return 0x8000;  // minus zero
        default:
            break;
    }
    // -v is at most 1000 here, so it leaves the sign bit free: -999 is stored as 0x83E7.
    return v < 0 ? static_cast<uint16_t>(0x8000 | -v) : static_cast<uint16_t>(v);
}

// A cell file with `profiles` profiles of `posts` posts; the level byte and the layout as given;
// `cut` bytes taken off the end.
std::string WriteDted(const TempDir& dir, const std::string& name, char level, bool alt, int profiles,
                      int posts, unsigned seed, size_t cut = 0) {
    std::vector<uint8_t> bytes(alt ? 3508 : 3428, ' ');
    const size_t levelAt = alt ? 80 + 26 : 26;
    bytes[levelAt] = static_cast<uint8_t>(alt ? '9' : level);  // ignored in the alternative layout
    if (alt) bytes[26] = '1';  // the level byte of the usual layout must not be read either
    for (int k = 0; k < profiles; ++k) {
        // Eight bytes ahead of the posts. The plain reader skips them, so it does not matter that
        // k wraps round after 255.
        bytes.insert(bytes.end(), {0xAA, 0, 0, static_cast<uint8_t>(k), 0, static_cast<uint8_t>(k), 0, 0});
        for (int p = 0; p < posts; ++p) {
            const uint16_t w = StoredPost(k, p, seed);
            bytes.push_back(static_cast<uint8_t>(w >> 8));
            bytes.push_back(static_cast<uint8_t>(w & 0xFF));
        }
        // Four fixed bytes in the place of the checksum, which the plain reader does not look at.
        bytes.insert(bytes.end(), 4, 0x55);
    }
    // The cut is limited to the file's size, since the unsigned subtraction would wrap round.
    bytes.resize(bytes.size() - std::min(cut, bytes.size()));
    const std::string path = dir.file(name);
    WriteBytes(path, bytes);
    return path;
}

// One set of arguments for both readers, so that they cannot drift apart in a test.
struct DtedFill {
    std::string path;
    int32_t alt, x0, y0;
    float stepX, stepY;
    int32_t operator()(bool plainVersion, OrvGrid* g) const {
        return plainVersion ? plain::getdted(g, path.c_str(), alt, x0, y0, stepX, stepY)
                            : getdted(g, path.c_str(), alt, x0, y0, stepX, stepY);
    }
};

TEST(DtedAgainstPlain, LevelsLayoutsPlacementsAndSteps) {
    TempDir dir;
    // The counter is shared by the tests, so each one that checks it starts from zero.
    gWritten = 0;
    struct File {
        std::string path;
        int32_t alt;
        int posts;
    };
    // The files hold fewer profiles than a whole cell, so wide fills run into the end of the file.
    // Cutting 1000 bytes from the last one spoils profile 29, and the fill then ends at k = 28,
    // which needs it.
    const File files[] = {
        {WriteDted(dir, "l0.dt0", '0', false, 41, 121, 1), 0, 121},
        {WriteDted(dir, "l1.dt1", '3', false, 37, 1201, 2), 0, 1201},
        {WriteDted(dir, "l2.dt2", '1', false, 9, 3601, 3), 0, 3601},
        {WriteDted(dir, "alt.dt1", '3', true, 23, 1201, 4), -1, 1201},
        {WriteDted(dir, "cut.dt1", '3', false, 30, 1201, 5, 1000), 0, 1201},
    };
    // Once scaled by level, the step of 1.0f / 3 is exactly one profile of the 3601-post file and
    // the step of 10 exactly one of the 121-post file.
    const struct {
        int32_t x0, y0;
        float stepX, stepY;
    } placements[] = {{0, 0, 1, 1},           {3, 5, 1, 1},          {-4, -7, 1, 1},
                      {0, 0, 0.5f, 0.5f},     {2, -3, 0.37f, 0.61f}, {-1, 0, 2.3f, 1.7f},
                      {0, -900, 1.0f / 3, 3}, {5, 2, 10, 10},        {-2, -1190, 0.25f, 0.8f}};
    for (const File& f : files)
        for (const auto& p : placements)
            for (auto [w, h, lx, ly] : {std::tuple{37, 41, 0, 0}, std::tuple{40, 29, -3, 2},
                                        std::tuple{1, 1, 0, 0}, std::tuple{9, 130, 0, 0}})
                ASSERT_TRUE(
                    SameGrid(Grid(w, h, lx, ly), 0, DtedFill{f.path, f.alt, p.x0, p.y0, p.stepX, p.stepY}))
                    << f.path << " at " << p.x0 << "," << p.y0 << " step " << p.stepX << "," << p.stepY
                    << " grid " << w << "x" << h;
    EXPECT_GT(gWritten, 40000u);
}

TEST(DtedAgainstPlain, WholeCellIntoAFullGrid) {
    TempDir dir;
    gWritten = 0;
    const std::string path = WriteDted(dir, "full.dt1", '3', false, 1201, 1201, 9);
    // 1201 posts make 1200 intervals, so every cell of this grid has four corners in the file.
    ASSERT_TRUE(SameGrid(Grid(1200, 1200), 0, DtedFill{path, 0, 0, 0, 1, 1}));
    // The cell covers columns 1 to 1200 and rows 2 to 1201, which leaves a border on all four
    // sides that must keep its values.
    ASSERT_TRUE(SameGrid(Grid(1203, 1207), 0, DtedFill{path, 0, 1, 2, 1, 1}));
    ASSERT_TRUE(SameGrid(Grid(700, 900), 0, DtedFill{path, 0, -5, -3, 1.7f, 1.3f}));
    EXPECT_GT(gWritten, 2000000u);
}

TEST(DtedAgainstPlain, StopsAfterAnyColumn) {
    TempDir dir;
    const std::string path = WriteDted(dir, "stop.dt1", '3', false, 20, 1201, 6);
    // Unstopped, the fill would reach all 25 columns (the last at about 18.2 of the 20 profiles),
    // so each of these stops really cuts it short.
    for (int stopAt : {1, 2, 3, 7, 19})
        ASSERT_TRUE(SameGrid(Grid(25, 30), stopAt, DtedFill{path, 0, -2, 0, 0.7f, 1}));
}

TEST(DtedAgainstPlain, FilesThatDoNotOpenOrHoldNothing) {
    TempDir dir;
    const std::string empty = dir.file("empty.dt1");
    WriteBytes(empty, {});
    const std::string header = WriteDted(dir, "header.dt1", '3', false, 0, 1201, 7);
    const std::string oneProfile = WriteDted(dir, "one.dt1", '3', false, 1, 1201, 8);
    // One profile is not enough for any column, so nothing is written and the test compares
    // results and progress calls.
    for (const std::string& path : {empty, header, oneProfile, dir.file("missing.dt1"), dir.path()})
        ASSERT_TRUE(SameGrid(Grid(10, 10), 0, DtedFill{path, 0, 0, 0, 1, 1})) << path;
}

// ---------------------------------------------------------------------------------------------
// GTOPO30

// Sample c of row r (from the north): slopes with ocean, the -32768 marker, the validity limit and
// the extremes.
int16_t StoredSample(int r, int c, unsigned seed) {
    // As with StoredPost, the arguments alone decide the value.
    const unsigned h =
        (static_cast<unsigned>(r) * 2246822519u) ^ (static_cast<unsigned>(c) * 3266489917u) ^ seed;
    switch (h % 37) {
        case 0:
            return -9999;
        case 1:
            return -32768;
        case 2:
            return -999;
        case 3:
            return -1000;
        case 4:
            return 32767;
        case 5:
            return static_cast<int16_t>(-(static_cast<int>(h >> 9) % 900));
        default:
            // The largest value, in the far corner of an antarctic tile, is 28905, so the cast to
            // int16_t loses nothing.
            return static_cast<int16_t>(100 + 2 * r + 3 * c + static_cast<int>(h % 11));
    }
}

// The first `firstRows` rows of a tile and, in a file of full length, its last `lastRows` rows; the
// rows between stay zero.
std::string WriteTopo(const TempDir& dir, const std::string& name, bool antarctic, int firstRows,
                      int lastRows, bool fullLength, unsigned seed) {
    const int samples = antarctic ? 7200 : 4800, rows = antarctic ? 3600 : 6000;
    const std::string path = dir.file(name);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return path;
    std::vector<uint8_t> row(2 * static_cast<size_t>(samples));
    const auto put = [&](int r) {
        for (int c = 0; c < samples; ++c) {
            const auto w = static_cast<uint16_t>(StoredSample(r, c, seed));
            row[2 * static_cast<size_t>(c)] = static_cast<uint8_t>(w >> 8);
            row[2 * static_cast<size_t>(c) + 1] = static_cast<uint8_t>(w & 0xFF);
        }
        // Rows are placed by absolute offset, so the last ones can be written without filling the
        // gap before them.
        fseeko(f, static_cast<off_t>(r) * static_cast<off_t>(row.size()), SEEK_SET);
        std::fwrite(row.data(), 1, row.size(), f);
    };
    for (int r = 0; r < firstRows; ++r) put(r);
    if (fullLength) {
        for (int r = rows - lastRows; r < rows; ++r) put(r);
        // Gives the file its full length even when lastRows is 0.
        if (ftruncate(fileno(f), static_cast<off_t>(rows) * static_cast<off_t>(row.size())) != 0)
            ADD_FAILURE();
    }
    std::fclose(f);
    return path;
}

struct TopoFill {
    std::string path;
    double x0, y0, stepX, stepY;
    uint8_t antarctic;
    int32_t operator()(bool plainVersion, OrvGrid* g) const {
        return plainVersion ? plain::gettopo30(g, path.c_str(), x0, y0, stepX, stepY, antarctic)
                            : gettopo30(g, path.c_str(), x0, y0, stepX, stepY, antarctic);
    }
};

TEST(Topo30AgainstPlain, PlacementsStepsAndTileEnds) {
    TempDir dir;
    gWritten = 0;
    const std::string head = WriteTopo(dir, "head.dem", false, 40, 0, false, 1);
    const std::string full = WriteTopo(dir, "full.dem", false, 6, 12, true, 2);
    const std::string polar = WriteTopo(dir, "polar.dem", true, 6, 12, true, 3);
    const struct {
        double x0, y0, stepX, stepY;
    } placements[] = {{0, 0, 1, 1},
                      {3, 5, 1, 1},
                      {-4, -7, 1, 1},
                      {0, 0, 0.5, 0.5},
                      {2.6, -3.7, 0.37, 1.5},
                      {-1.2, 0.4, 2.3, 1.7},
                      {0, 0, 1.0 / 3, 3},
                      {-4790, -5990, 1, 1},
                      {-7190.5, -3590, 0.75, 1},
                      {-4795, -11990, 1, 0.5},
                      {1.5, 2.5, 0.1, 0.1},
                      {-10, -3, 12, 0.25}};
    // Each file is also read with the wrong shape. The rows then fall in other places, but both
    // readers must still agree on every cell.
    for (const std::string& path : {head, full, polar})
        for (uint8_t antarctic : {uint8_t{0}, uint8_t{1}, uint8_t{0x80}})
            for (const auto& p : placements)
                for (auto [w, h, lx, ly] : {std::tuple{37, 41, 0, 0}, std::tuple{40, 29, -3, 2},
                                            std::tuple{1, 1, 0, 0}, std::tuple{130, 9, 5, -5}})
                    ASSERT_TRUE(SameGrid(Grid(w, h, lx, ly), 0,
                                         TopoFill{path, p.x0, p.y0, p.stepX, p.stepY, antarctic}))
                        << path << " antarctic " << int(antarctic) << " at " << p.x0 << "," << p.y0
                        << " step " << p.stepX << "," << p.stepY << " grid " << w << "x" << h;
    EXPECT_GT(gWritten, 100000u);
}

TEST(Topo30AgainstPlain, WholeRowsIntoAWideGrid) {
    TempDir dir;
    gWritten = 0;
    const std::string path = WriteTopo(dir, "rows.dem", false, 30, 0, false, 4);
    // Thirty source rows make 29 pairs, so this grid uses the file up to its last row.
    ASSERT_TRUE(SameGrid(Grid(4800, 29), 0, TopoFill{path, 0, 0, 1, 1, 0}));
    // The tile starts at column 2 and row 1, so cells on all four sides must stay as they were.
    ASSERT_TRUE(SameGrid(Grid(4803, 31), 0, TopoFill{path, 2, 1, 1, 1, 0}));
    ASSERT_TRUE(SameGrid(Grid(2001, 40), 0, TopoFill{path, -3, -2, 2.4, 0.7, 0}));
    EXPECT_GT(gWritten, 250000u);
}

TEST(Topo30AgainstPlain, StopsAfterAnyRow) {
    TempDir dir;
    const std::string path = WriteTopo(dir, "stop.dem", false, 20, 0, false, 5);
    // Row 24 would lie at 16.8 of the 20 source rows, so without a stop all 25 rows would be
    // filled.
    for (int stopAt : {1, 2, 3, 7, 19})
        ASSERT_TRUE(SameGrid(Grid(30, 25), stopAt, TopoFill{path, -2, 0, 1, 0.7, 0}));
}

TEST(Topo30AgainstPlain, RefusedArgumentsAndFilesThatDoNotOpenOrHoldNothing) {
    TempDir dir;
    const std::string empty = dir.file("empty.dem");
    WriteBytes(empty, {});
    const std::string oneRow = WriteTopo(dir, "one.dem", false, 1, 0, false, 6);
    for (const std::string& path : {empty, oneRow, dir.file("missing.dem"), dir.path()})
        ASSERT_TRUE(SameGrid(Grid(10, 10), 0, TopoFill{path, 0, 0, 1, 1, 0})) << path;
    // NaN passes neither the step nor the origin test, so these calls are refused before the file
    // matters.
    const double nan = std::nan("");
    for (auto [x0, y0, sx, sy] : {std::tuple{0.0, 0.0, 0.0, 1.0}, std::tuple{0.0, 0.0, 1.0, -1.0},
                                  std::tuple{nan, 0.0, 1.0, 1.0}, std::tuple{0.0, 0.0, nan, 1.0}})
        ASSERT_TRUE(SameGrid(Grid(10, 10), 0, TopoFill{oneRow, x0, y0, sx, sy, 0}));
}

}  // namespace
