// mergemultiply: the corner warp, its colour adjustment and combining modes, the rows it visits and
// where it stops, and the same pixels and progress from one thread and from several.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "OrvPrimitives.h"
#include "draw_merge.h"
#include "orvesa32.h"

namespace {

// Owns its pixels row by row without gaps, so a copy is independent and can serve as a snapshot to
// compare against after a merge.
struct Picture {
    int w, h;
    std::vector<uint32_t> px;
    Picture(int width, int height, uint32_t fill = 0xFF000000u)
        : w(width), h(height), px(size_t(width) * size_t(height), fill) {}
    // Borrows px, so the picture must outlive the surface, and a merge through it writes straight
    // into this picture.
    OrvSurface surface() { return OrvSurface{w, h, w, px.data()}; }
    uint32_t& at(int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

// A fixed seed yields the same pixels on every call, so two pictures made with equal arguments
// start out identical. The top byte stays 0xFF.
Picture Noise(int w, int h, unsigned seed) {
    Picture p(w, h);
    std::mt19937 rng(seed);
    for (auto& v : p.px) v = 0xFF000000u | (rng() & 0xFFFFFFu);
    return p;
}

// Channel 0 is bits 16 to 23, 1 is bits 8 to 15 and 2 the lowest byte: 0xFF123456 gives 0x12,
// 0x34, 0x56.
int Channel(uint32_t px, int c) {
    return int((px >> (16 - 8 * c)) & 0xFFu);
}

// Rows the hook was called with; the hook answers stop at `stopAt`.
std::vector<int32_t> gRows;
// Reported rows count from 0, so -1 matches none and the hook keeps answering 1.
int32_t gStopAt = -1;
int32_t RecordRows(int32_t i) {
    // Recorded before the answer is chosen, so the row that stops the merge is in the list too.
    // The push takes no lock, so calls must not overlap.
    gRows.push_back(i);
    return i == gStopAt ? 0 : 1;
}

class MergeMultiply : public ::testing::Test {
protected:
    void SetUp() override {
        gRows.clear();
        gStopAt = -1;
        callback(&RecordRows);
    }
    // Unhooks RecordRows so that merges outside this fixture do not add to gRows.
    void TearDown() override { callback(nullptr); }
};

// Covers the whole destination; c holds x,y pairs in the order top left, top right, bottom right,
// bottom left.
orv::lib::MergeArgs Args(Picture& dst, Picture& src, const float c[8], int mode = 0, float contrast = 1,
                         float brightness = 1) {
    orv::lib::MergeArgs a;
    // One pair per thread, shared by all calls: a second call repoints the arguments returned by
    // the first, so each result must be used up before the next call.
    static thread_local OrvSurface d, s;  // the surfaces outlive the call below
    d = dst.surface();
    s = src.surface();
    a.dst = &d;
    a.src = &s;
    a.width = dst.w, a.height = dst.h;
    a.tlx = c[0], a.tly = c[1], a.trx = c[2], a.trY = c[3], a.brx = c[4], a.bry = c[5], a.blx = c[6],
    a.bly = c[7];
    a.mode = mode, a.contrast = contrast, a.brightness = brightness;
    return a;
}

}  // namespace

TEST_F(MergeMultiply, IdentityCopiesEveryPixelIncludingTheSingleSampleEdges) {
    // Sizes of 2^k + 1 keep every position exact in single precision.
    Picture src = Noise(33, 17, 1), dst(33, 17);
    // Corners name the last pixel, not one past it: 32 source columns over 33 - 1 steps is exactly
    // one per pixel. Column 32 and row 16 have no further neighbour to blend with.
    const float c[8] = {0, 0, 32, 0, 32, 16, 0, 16};
    OrvSurface d = dst.surface(), s = src.surface();
    mergemultiply(&d, 0, 0, 33, 17, &s, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], 0, 1, 1);
    EXPECT_EQ(dst.px, src.px);
    // Every row was visited and reported once, in order.
    ASSERT_EQ(gRows.size(), 17u);
    for (int i = 0; i < 17; ++i) EXPECT_EQ(gRows[size_t(i)], i);
}

TEST_F(MergeMultiply, ContrastAndBrightnessAdjustEachChannel) {
    Picture src = Noise(17, 17, 2);
    const float c[8] = {0, 0, 16, 0, 16, 16, 0, 16};
    struct Case {
        float contrast, brightness;
    };
    // The first pair drops the source term and leaves 128 everywhere; the last subtracts 128, so
    // darker channels clamp to 0.
    for (const Case k : {Case{0, 1}, Case{2, 1}, Case{0.5f, 1.5f}, Case{1, 0}}) {
        Picture dst(17, 17);
        orv::lib::MergeMultiply(Args(dst, src, c, 0, k.contrast, k.brightness), 1);
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 17; ++x)
                for (int ch = 0; ch < 3; ++ch) {
                    const float b = float(Channel(src.at(x, y), ch));
                    // Contrast pivots on 128: with contrast 2 and brightness 1, a channel of 100
                    // becomes 200 - 128 = 72. The cast below then cuts the fraction, so 178.5
                    // counts as 178.
                    const float v =
                        std::clamp(k.contrast * b + (k.brightness - k.contrast) * 128.0f, 0.0f, 255.0f);
                    ASSERT_EQ(Channel(dst.at(x, y), ch), int(v)) << k.contrast << " " << k.brightness;
                }
    }
}

TEST_F(MergeMultiply, MultiplyAndAndWithWhiteLeaveTheDestinationAndAverageHalves) {
    Picture white(17, 17, 0xFFFFFFFFu);
    const float c[8] = {0, 0, 16, 0, 16, 16, 0, 16};
    // White is neutral for both modes: scaling by 255/255 and masking with 0xFF each return the
    // destination channel.
    for (int mode : {2, 3}) {
        Picture dst = Noise(17, 17, 3);
        const Picture before = dst;
        orv::lib::MergeMultiply(Args(dst, white, c, mode), 1);
        EXPECT_EQ(dst.px, before.px) << "mode " << mode;
    }
    // 7 and -1 must act like mode 1. The halved sum is truncated: 100 with 255 gives 177.
    for (int mode : {1, 7, -1}) {
        Picture dst = Noise(17, 17, 4);
        const Picture before = dst;
        orv::lib::MergeMultiply(Args(dst, white, c, mode), 1);
        for (size_t i = 0; i < dst.px.size(); ++i)
            for (int ch = 0; ch < 3; ++ch)
                ASSERT_EQ(Channel(dst.px[i], ch), (Channel(before.px[i], ch) + 255) / 2) << "mode " << mode;
    }
}

TEST_F(MergeMultiply, ARectangleOneWideOrOneHighDrawsNothing) {
    Picture src = Noise(8, 8, 5);
    const float c[8] = {0, 0, 7, 0, 7, 7, 0, 7};
    // Corners are spread over size - 1 steps, and a size of one leaves no step at all.
    for (auto [w, h] : {std::pair{1, 8}, std::pair{8, 1}, std::pair{0, 0}}) {
        Picture dst(8, 8, 0xFF123456u);
        OrvSurface d = dst.surface(), s = src.surface();
        mergemultiply(&d, 0, 0, w, h, &s, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], 0, 1, 1);
        for (uint32_t p : dst.px) ASSERT_EQ(p, 0xFF123456u);
    }
    EXPECT_TRUE(gRows.empty());
}

TEST_F(MergeMultiply, RowsAboveTheSourceAreVisitedAndTheMergeEndsBelowIt) {
    // The destination spans source rows -10 .. 22 of a 10-row source: destination rows 0..9 lie above
    // it, rows 10..18 draw bilinearly, row 19 takes the last source row from single samples only.
    Picture src = Noise(10, 10, 6), dst(10, 33, 0xFF000000u);
    // 32 source rows over 32 steps: destination row y reads source row y - 10, so row 20 is the
    // first one past the bottom.
    const float c[8] = {0, -10, 9, -10, 9, 22, 0, 22};
    orv::lib::MergeMultiply(Args(dst, src, c), 1);
    std::vector<int32_t> expected;
    // Rows 0 to 9 are reported although they draw nothing; row 20 is not reported.
    for (int i = 0; i <= 19; ++i) expected.push_back(i);
    EXPECT_EQ(gRows, expected);
    for (int y = 0; y < 33; ++y)
        for (int x = 0; x < 10; ++x) {
            if (y >= 10 && y <= 19)
                ASSERT_EQ(dst.at(x, y), src.at(x, y - 10)) << x << "," << y;
            else
                ASSERT_EQ(dst.at(x, y), 0xFF000000u) << x << "," << y;
        }
}

TEST_F(MergeMultiply, ARowStopsOnceItHasDrawnAndLeavesTheSource) {
    // One row across a source 5 wide: columns 0..3 draw, column 4 is single-sampled, column 5 is
    // outside (the row breaks), and columns 6.. are never reached even if they came back inside.
    Picture src = Noise(5, 3, 7), dst(10, 2, 0xFF010203u);
    // Column x reads source column x, which makes 5 the first column outside.
    const float c[8] = {0, 0, 9, 0, 9, 1, 0, 1};
    orv::lib::MergeMultiply(Args(dst, src, c), 1);
    for (int x = 0; x < 5; ++x) EXPECT_EQ(dst.at(x, 0), src.at(x, 0));
    for (int x = 5; x < 10; ++x) EXPECT_EQ(dst.at(x, 0), 0xFF010203u);
}

TEST_F(MergeMultiply, PositionsThatAreNotNumbersOrHugeDrawNothingAndDoNotFault) {
    Picture src = Noise(8, 8, 8);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // 3e38 is finite but far beyond any int, and NaN fails every ordered comparison, so a position
    // has to be proven inside before it is converted to an index.
    for (float bad : {nan, inf, -inf, 3e38f}) {
        Picture dst(8, 8, 0xFF000000u);
        // Each corner has at least one bad coordinate.
        const float c[8] = {bad, bad, bad, 0, bad, bad, 0, bad};
        orv::lib::MergeMultiply(Args(dst, src, c), 1);
        for (uint32_t p : dst.px) ASSERT_EQ(p, 0xFF000000u);
    }
}

TEST_F(MergeMultiply, EveryThreadCountGivesTheSamePixelsAndTheSameProgress) {
    // A rotated, enlarged source that the destination leaves on every side, in every mode.
    Picture src = Noise(180, 140, 9);
    // The corners lie left of, above, right of and below the 180 by 140 source in turn, and do not
    // form a parallelogram, so the step per pixel varies.
    const float c[8] = {-40.5f, 60.25f, 120.0f, -70.0f, 230.75f, 90.5f, 50.0f, 210.0f};
    for (int mode : {0, 1, 2, 3}) {
        const Picture start = Noise(300, 260, 10);
        // Three separate copies, because modes 1 to 3 mix in the destination and a second merge
        // over the same picture would start from changed pixels.
        Picture one = start, many = start, exported = start;
        gRows.clear();
        orv::lib::MergeMultiply(Args(one, src, c, mode, 1.3f, 0.9f), 1);
        const std::vector<int32_t> rowsOne = gRows;
        gRows.clear();
        orv::lib::MergeMultiply(Args(many, src, c, mode, 1.3f, 0.9f), 8);
        // Compares order as well as content: eight threads must still report rows in the
        // one-thread sequence.
        EXPECT_EQ(gRows, rowsOne);
        OrvSurface d = exported.surface(), s = src.surface();
        mergemultiply(&d, 0, 0, 300, 260, &s, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], mode, 1.3f,
                      0.9f);
        // Without this, a merge that drew nothing would pass the equality checks below.
        EXPECT_NE(one.px, start.px);
        EXPECT_EQ(many.px, one.px) << "mode " << mode;
        EXPECT_EQ(exported.px, one.px) << "mode " << mode;
    }
}

TEST_F(MergeMultiply, StopFromTheHookKeepsTheRowsDoneSoFar) {
    Picture src = Noise(65, 65, 11);
    const float c[8] = {0, 0, 64, 0, 64, 64, 0, 64};
    for (int threads : {1, 4}) {
        Picture dst(65, 65, 0xFF000000u);
        gRows.clear();
        gStopAt = 20;
        orv::lib::MergeMultiply(Args(dst, src, c), threads);
        EXPECT_EQ(gRows.back(), 20);
        // Rows 0 to 20 make 21 calls, and none follows the stop.
        EXPECT_EQ(gRows.size(), 21u);
        // Row 20 counts as done: the stop takes effect after the row it answers.
        for (int y = 0; y <= 20; ++y)
            for (int x = 0; x < 65; ++x) ASSERT_EQ(dst.at(x, y), src.at(x, y));
        // Checked for one thread only; with four, rows below 20 may already be drawn when the hook
        // answers.
        if (threads == 1) {
            for (int y = 21; y < 65; ++y)
                for (int x = 0; x < 65; ++x) ASSERT_EQ(dst.at(x, y), 0xFF000000u);
        }
    }
}

TEST_F(MergeMultiply, APictureMergedIntoItselfRunsInRowOrder) {
    // Each row copies the row above it: only the sequential order spreads row 0 downwards.
    Picture p = Noise(257, 257, 12);
    const Picture before = p;
    // Row y reads row y - 1. Row 0 would read row -1, which is outside, so it keeps its pixels and
    // feeds row 1, which feeds row 2.
    const float c[8] = {0, -1, 256, -1, 256, 255, 0, 255};
    OrvSurface s = p.surface();
    mergemultiply(&s, 0, 0, 257, 257, &s, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], 0, 1, 1);
    // Rows run out of order would pick up old noise from the row above instead of the copied row
    // 0.
    for (int y = 1; y < 257; ++y)
        for (int x = 0; x < 257; ++x) ASSERT_EQ(p.at(x, y), before.px[size_t(x)]) << x << "," << y;
}
