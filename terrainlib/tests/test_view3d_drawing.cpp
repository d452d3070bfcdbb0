// drawpic3D and top3d: refusals, the horizon, sky and far rows over flat ground, a target hidden by a
// ridge, the anaglyph's shifts, reads outside a small source picture, and the same pixels from one
// thread and from several.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "OrvPrimitives.h"
#include "draw_view3d.h"
#include "orvesa32.h"

namespace {

// Draws small in-memory maps with DrawPic3D and Top3D and checks the returned row counts and the
// pixels. The fixtures own height grids and pictures as vectors and hand out descriptors that
// point straight into them, so a fixture must outlive the call and its vectors must keep their
// size. Expected colours are COLORREF values turned into surface pixels, or greys worked out in
// the test. Output pictures start in a colour that no test expects, so an untouched pixel shows
// up.
struct Picture {
    int w, h;
    std::vector<uint32_t> px;
    Picture(int width, int height, uint32_t fill = 0xFF000000u)
        : w(width), h(height), px(size_t(width) * size_t(height), fill) {}
    // Rows are packed without padding, so the width is passed a second time after the height. The
    // pointer goes stale if px is reallocated.
    OrvSurface surface() { return OrvSurface{w, h, w, px.data()}; }
    // Drops the top byte, so comparisons made through at() concern the colour alone.
    uint32_t at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFFu; }
};

struct Grid {
    int w, h;
    std::vector<int16_t> e;
    Grid(int width, int height, int16_t v = 0) : w(width), h(height), e(size_t(width) * size_t(height), v) {}
    int16_t& at(int x, int y) { return e[size_t(y) * size_t(w) + size_t(x)]; }
    // The second corner is inclusive: a grid 201 wide spans columns 0 to 200.
    OrvGrid grid() { return OrvGrid{2, {0, 0}, {w - 1, h - 1}, e.data()}; }
};

constexpr uint32_t kSky = 0xF0CAA6;   // RGB(166, 202, 240) as COLORREF
constexpr uint32_t kFar = 0x146414;   // RGB(20, 100, 20)
constexpr uint32_t kGreen = 0x00FF00;  // texture colour
// Surface pixel (0xRRGGBB) of a COLORREF.
uint32_t Px(uint32_t c) {
    // The mask matches Picture::at, which drops the top byte as well.
    return orv::lib::ColorrefToPixel(c) & 0xFFFFFFu;
}

// A flat 201 x 201 map under a green texture, with an observer at row 190 looking along column 100
// at a target on row 40. Tests take args() and change only the fields they are about.
struct View {
    Grid grid{201, 201};
    Picture texture{201, 201, 0xFF00FF00u};
    Picture out{160, 100, 0xFF123456u};
    orv::lib::ObserverViewArgs args() {
        orv::lib::ObserverViewArgs a;
        // The descriptors are static, so the returned pointers outlive this call but are shared by
        // every View. A later args(), even on another View, redirects arguments handed out
        // earlier; draw with one set before asking for the next.
        static OrvGrid g;
        static OrvSurface s, d;
        g = grid.grid(), s = texture.surface(), d = out.surface();
        a.grid = &g, a.src = &s, a.dst = &d;
        a.width = out.w, a.height = out.h;
        a.sizeKm = 20;  // 100 m per cell
        a.fov = 40 * 0.017453292f;
        a.step = 0.5f;
        a.obsX = 100, a.obsY = 190, a.obsZ = 50;
        a.tgtX = 100, a.tgtY = 40, a.tgtZ = 50;
        a.sky = kSky, a.far = kFar, a.mask = 0;
        return a;
    }
};

TEST(DrawPic3D, RefusesAndDrawsNothing) {
    View v;
    auto a = v.args();
    a.tgtX = a.obsX, a.tgtY = a.obsY, a.tgtZ = a.obsZ + 100;  // same place, other height
    EXPECT_EQ(orv::lib::DrawPic3D(a, 1), 0);
    a = v.args();
    a.fov = 3.1415f;
    EXPECT_EQ(orv::lib::DrawPic3D(a, 1), 0);
    // The other arguments still hold the valid values from args(), so the zero angle alone must
    // cause the refusal.
    a.fov = 0;
    EXPECT_EQ(orv::lib::DrawPic3D(a, 1), 0);
    a = v.args();
    a.width = 0;
    EXPECT_EQ(orv::lib::DrawPic3D(a, 1), 0);
    a = v.args();
    a.sizeKm = 0;
    EXPECT_EQ(orv::lib::DrawPic3D(a, 1), 0);
    // Each args() above pointed at this same output, so one pass covers all the refused calls.
    for (uint32_t p : v.out.px) ASSERT_EQ(p, 0xFF123456u);
}

TEST(DrawPic3D, FlatGroundHorizonSkyAndFarRows) {
    View v;
    auto a = v.args();
    orv::lib::DrawPic3D(a, 1);
    // Sea-level horizon row of the view.
    const float k = 200.0f / 20 * 0.001f;
    // The distance from observer to target in cells: 190 - 40. With k = 0.01 cells per metre that
    // is 15 km.
    const float D = 150;
    // The drop in metres at that distance: 15 squared is 225, and 225 / 12.75 gives about 17.6.
    const float C = std::pow(D / k * 0.001f, 2.0f) / 12.75f;
    const float slope0 = (a.tgtZ - a.obsZ - C) * k / D;
    const float dip = -0.002f * a.obsZ / std::sqrt(12.75f * a.obsZ);
    // Here slope0 is about -0.00118 and dip about -0.00396. Their difference times 160 / 0.698 is
    // about -0.64, so the horizon lies at 50.64 and hr becomes 50.
    const int hr = int(std::max(0.0f, 50 - (dip - slope0) * (160 / a.fov)));
    ASSERT_GT(hr, 0);
    ASSERT_LT(hr, 100);
    for (int x = 0; x < v.out.w; ++x) {
        for (int y = 0; y < hr; ++y) ASSERT_EQ(v.out.at(x, y), Px(kSky)) << x << "," << y;
        // No terrain above the horizon; the bottom rows are the green ground.
        EXPECT_EQ(v.out.at(x, v.out.h - 1), Px(kGreen)) << x;
        // Walks down the far band from the horizon. The band must hold at least one row, and once
        // it ends only ground may follow.
        int y = hr;
        while (y < v.out.h && v.out.at(x, y) == Px(kFar)) ++y;
        EXPECT_GT(y, hr) << "far band below the horizon, column " << x;
        for (; y < v.out.h; ++y) ASSERT_EQ(v.out.at(x, y), Px(kGreen)) << x << "," << y;
    }
}

TEST(DrawPic3D, ObserverAtOrBelowSeaLevelPaintsNoSky) {
    View v;
    auto a = v.args();
    a.obsZ = 0;
    orv::lib::DrawPic3D(a, 1);
    for (uint32_t p : v.out.px) EXPECT_NE(p & 0xFFFFFFu, Px(kSky));
    // With no sky, the far colour reaches the top row.
    EXPECT_EQ(v.out.at(80, 0), Px(kFar));
}

TEST(DrawPic3D, RidgeHidesTheTarget) {
    View open;
    auto a = open.args();
    a.obsZ = 10, a.tgtZ = 10;
    const int32_t visibleRow = orv::lib::DrawPic3D(a, 1);
    View ridge;
    // The ridge crosses all columns, so no line of sight can pass beside it.
    for (int x = 0; x < 201; ++x) ridge.grid.at(x, 100) = ridge.grid.at(x, 101) = 300;  // between A and B
    auto b = ridge.args();
    b.obsZ = 10, b.tgtZ = 10;
    const int32_t hiddenRow = orv::lib::DrawPic3D(b, 1);
    EXPECT_GT(visibleRow, 0);
    // Only the order of the two rows is fixed here, not the exact row returned for a hidden
    // target.
    EXPECT_LT(hiddenRow, visibleRow);
    // The target seen over flat ground at its own height sits on the centre row, give or take the
    // earth's drop below it.
    EXPECT_NEAR(visibleRow, 50, 3);
}

TEST(DrawPic3D, MaskKeepsTheGreyInItsChannels) {
    View v;
    std::fill(v.texture.px.begin(), v.texture.px.end(), 0xFFFFFFFFu);  // white: grey 254
    auto a = v.args();
    a.mask = 0x0000FF;  // red
    orv::lib::DrawPic3D(a, 1);
    // Red is the low byte of the COLORREF mask but the high byte of a surface pixel, hence 254 at
    // the top and zero in the masked channels.
    EXPECT_EQ(v.out.at(80, 99), 0xFE0000u);
}

TEST(DrawPic3D, SameViewFromOneThreadAndSeveral) {
    std::mt19937 rng(7);
    View one, many;
    for (auto* v : {&one, &many}) {
        // Both views restart the same seed, so they get equal heights and textures.
        std::mt19937 r(11);
        for (auto& e : v->grid.e) e = int16_t(r() % 400);
        for (auto& p : v->texture.px) p = 0xFF000000u | (r() & 0xFFFFFFu);
    }
    auto a = one.args();
    // Heights run from 0 to 399, so the observer stands above all the terrain.
    a.obsZ = 500;
    // Must run before many.args(), which redirects the shared descriptors behind a.
    const int32_t r1 = orv::lib::DrawPic3D(a, 1);
    auto b = many.args();
    b.obsZ = 500;
    const int32_t r4 = orv::lib::DrawPic3D(b, 4);
    EXPECT_EQ(r1, r4);
    EXPECT_EQ(one.out.px, many.out.px);
}

// Keeps grid, source and output the same size. Its descriptors are locals of run(), so two
// instances do not disturb each other.
struct Anaglyph {
    Grid grid;
    Picture src, dst;
    Anaglyph(int w, int h) : grid(w, h), src(w, h), dst(w, h, 0xFF777777u) {}
    int32_t run(float scale, float base, int threads = 1) {
        OrvGrid g = grid.grid();
        OrvSurface s = src.surface(), d = dst.surface();
        return orv::lib::Top3D(&g, &s, &d, scale, base, threads);
    }
};

TEST(Top3D, FlatMapTakesRedFromTheEastAndGreenBlueFromTheWest) {
    Anaglyph t(6, 2);
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 2; ++y) t.src.px[size_t(y * 6 + x)] = 0xFF000000u | uint32_t(30 * (x + 1)) * 0x010101u;
    EXPECT_EQ(t.run(1, 0), 2);
    // The three equal channels add up to 90 * (x + 1), and the product is truncated: column 2
    // gives 270 * 0.333333 = 89.99991, so 89 and not 90.
    const auto grey = [](int x) { return uint32_t(float(90 * (x + 1)) * 0.333333f); };
    for (int y = 0; y < 2; ++y) {
        // Only columns with a neighbour on both sides. At k = 1 red is grey(2) = 89 and green-blue
        // is grey(0) = 29.
        for (int k = 1; k < 5; ++k) {
            const uint32_t p = t.dst.at(k, y);
            EXPECT_EQ(p >> 16, grey(k + 1)) << k;
            EXPECT_EQ(p & 0xFFu, grey(k - 1)) << k;
            EXPECT_EQ((p >> 8) & 0xFFu, grey(k - 1)) << k;
        }
        EXPECT_EQ(t.dst.at(5, y) >> 16, grey(5));         // the last column keeps its own red
        EXPECT_EQ(t.dst.at(0, y) & 0xFFu, grey(0));       // column 0 its own green-blue
    }
}

TEST(Top3D, WhiteGivesGrey254) {
    Anaglyph t(8, 3);
    std::fill(t.src.px.begin(), t.src.px.end(), 0xFFFFFFFFu);
    t.run(1, 0);
    EXPECT_EQ(t.dst.at(3, 1), 0xFEFEFEu);
}

TEST(Top3D, HighGroundShiftsRedRightAndGreenBlueLeft) {
    // A bright column 10 over black ground: its red and green-blue edges at 0 m and at 3 m (scale 1
    // gives a parallax of 6, half of it each way).
    const auto edges = [](int16_t elevation) {
        Anaglyph t(20, 1);
        t.src.px[10] = 0xFFFFFFFFu;
        t.grid.at(10, 0) = elevation;
        t.run(1, 0);
        int redRight = -1, cyanLeft = -1;
        for (int x = 0; x < 20; ++x) {
            // Red keeps the last match and green-blue the first. By the flat-map rule column 10
            // shows its red at 9 and its green-blue at 11; raised by 3 m they should stand at 12
            // and 8.
            if ((t.dst.at(x, 0) >> 16) == 254) redRight = x;
            if ((t.dst.at(x, 0) & 0xFFu) == 254 && cyanLeft < 0) cyanLeft = x;
        }
        return std::pair{redRight, cyanLeft};
    };
    const auto [red0, cyan0] = edges(0);
    const auto [red3, cyan3] = edges(3);
    EXPECT_EQ(red3 - red0, 3);
    EXPECT_EQ(cyan0 - cyan3, 3);
}

TEST(Top3D, SourceSmallerThanTheGridIsReadOnlyWithinItsBounds) {
    Anaglyph t(30, 30);
    Picture small(10, 10, 0xFFFFFFFFu);
    OrvGrid g = t.grid.grid();
    OrvSurface s = small.surface(), d = t.dst.surface();
    // The result follows the grid's 30 rows, not the 10 of the source.
    EXPECT_EQ(orv::lib::Top3D(&g, &s, &d, 1, 0, 1), 30);
    // The output started as 0x777777, so zero proves that the pixel was written.
    EXPECT_EQ(t.dst.at(25, 25), 0u);  // outside the source: black
    EXPECT_EQ(t.dst.at(4, 4), 0xFEFEFEu);
}

TEST(Top3D, SameAnaglyphFromOneThreadAndSeveral) {
    Anaglyph one(300, 240), many(300, 240);
    for (auto* t : {&one, &many}) {
        std::mt19937 r(5);
        // Heights run from -200 to 1799, so ground below zero is covered too.
        for (auto& e : t->grid.e) e = int16_t(r() % 2000) - 200;
        for (auto& p : t->src.px) p = 0xFF000000u | (r() & 0xFFFFFFu);
    }
    EXPECT_EQ(one.run(0.01f, 0, 1), many.run(0.01f, 0, 4));
    EXPECT_EQ(one.dst.px, many.dst.px);
}

}  // namespace
