// Shaded-relief drawing: the six draw modes, contour lines, rainbow bands, windows and progress, checked
// pixel by pixel against the drawing rules worked out independently below.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "OrvPrimitives.h"
#include "orvesa32.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Ramp step colours (red, green, blue) in ramp order: blue, green, cyan, red, brown, yellow, grey, magenta.
constexpr int kSteps[8][3] = {{0, 0, 2}, {0, 2, 0}, {0, 2, 2}, {2, 0, 0},
                              {2, 1, 0}, {2, 2, 0}, {2, 2, 2}, {2, 0, 2}};
// The values are indexes into kSteps, so the order here has to follow that table; the ramp test
// also relies on it, because colortest paints ramp k in rows 4k to 4k+3.
enum { kBlue, kGreen, kCyan, kRed, kBrown, kYellow, kGrey, kMagenta };

// Red goes in the lowest byte, which is the order GetPixel answers in. Each channel must already
// lie in 0 to 255, since a larger or negative value would spill into its neighbours.
uint32_t Rgb(int r, int g, int b) {
    return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16);
}
// The shade is halved before it is multiplied, so shades 2m and 2m+1 look the same and full
// brightness is 254, not 255. Grey at shade 127 gives m = 63 and 126 in each channel.
uint32_t RampEntry(int ramp, int shade) {
    const int m = shade / 2;
    return Rgb(kSteps[ramp][0] * m, kSteps[ramp][1] * m, kSteps[ramp][2] * m);
}

// Cell (0, 0) is the south-west corner, and `at` does no bounds check.
struct Grid {
    int w, h;
    std::vector<int16_t> cells;  // southern row first
    // The upper bounds are inclusive. The view borrows the cells, so the Grid must outlive it and
    // its vector must not be resized meanwhile.
    OrvGrid view() { return OrvGrid{2, {0, 0}, {w - 1, h - 1}, cells.data()}; }
    int at(int x, int y) const { return cells[y * w + x]; }
};

// Eleven thresholds separate twelve colours: colour i belongs to heights from thresholds[i - 1] up
// to but not including thresholds[i]. Colour 0 has no lower limit and colour 11 no upper one.
struct Bands {
    int16_t thresholds[11] = {-100, 0, 50, 100, 200, 300, 500, 800, 1200, 1600, 2200};
    int16_t red[12], green[12], blue[12];
    Bands() {
        for (int i = 0; i < 12; ++i) {
            red[i] = static_cast<int16_t>(255 - 21 * i);
            green[i] = static_cast<int16_t>((60 + 37 * i) % 256);
            blue[i] = static_cast<int16_t>(13 * i + 7);
        }
    }
};

// Fields not set here stay zero. The tests change single fields afterwards, so these values are
// the common starting point for the hand-worked shades.
OrvMapRecord MakeRecord(int16_t mode, float minx, float maxx, uint8_t contours = 0) {
    OrvMapRecord r{};
    r.heightKm = 2.0f;
    r.Mapmode = mode;
    r.con = 60.0f;
    r.bri = 50.0f;
    r.light = 335.0f;
    r.minx = minx;
    r.maxx = maxx;
    r.c1 = contours;
    return r;
}

// Rounds towards zero, so a scaled height of -0.97 counts as 0 and not as below the scale. The
// value must fit an int.
int Trunc(double v) {
    return static_cast<int>(std::trunc(v));
}
// Contour bands need rounding down: with 10 m lines, -3 falls in band -1 and 3 in band 0, so a
// line separates them. Rounding towards zero would put both in band 0 and lose it.
int64_t FloorOf(double v) {
    return static_cast<int64_t>(std::floor(v));
}

// The drawing rule for one cell, written from the description of the map picture.
uint32_t ExpectedPixel(const Grid& g, int x, int y, const OrvMapRecord& r, const Bands& b, bool blend,
                       float contourStep) {
    // Here y counts from the south, so y - 1 is the southern neighbour. At the western and
    // southern edges the cell stands in for its missing neighbour, which gives no slope and no
    // contour there.
    const int e = g.at(x, y);
    const int ew = x > 0 ? g.at(x - 1, y) : e;
    const int es = y > 0 ? g.at(x, y - 1) : e;
    // The single-precision 2.55f lies slightly below 2.55, so brightness 100 gives 254.99... and
    // truncates to 254.
    const double base = r.bri * static_cast<double>(2.55f);
    const double d = static_cast<double>(r.maxx) - r.minx;
    // A range of 1 or less is used as the scale itself instead of being divided into 255. With
    // minx equal to maxx the scale is 0, so every scaled height is 0 and nothing is divided by
    // zero.
    const double scale = d > 1 ? 255.0 / d : d;
    const double f = r.heightKm * static_cast<double>(0.009f);
    double sinT = 0, cosT = 0;
    // With a size factor of zero both slope terms stay 0, which avoids the division and leaves
    // only the base brightness.
    if (f > 0) {
        const double a = r.light * kPi / 180.0;
        sinT = std::sin(a) * r.con * static_cast<double>(0.05f) / f;
        cosT = std::cos(a) * r.con * static_cast<double>(0.05f) / f;
    }
    // The sum is truncated once, after the slopes are added. With the MakeRecord values cosT is
    // about 151 and sinT about -70, so a southern neighbour 1 m higher gives 278 and a western one
    // 1 m higher gives 57. Clamping waits until the contours are applied.
    int n = Trunc((es - e) * cosT + (ew - e) * sinT + base);
    const int v = Trunc((e - r.minx) * scale);
    int ramp = kGrey;
    switch (r.Mapmode) {
        case 0:
            n -= e == 0 ? 32 : 0;
            break;
        case 2:
            // These limits apply to the scaled height. For a range of -40 to 3100 the scale is
            // about 0.081, so height 100 gives 11 and cyan, and 700 gives 60 and yellow. Height
            // -52 still truncates to 0, while -53 gives -1 and magenta.
            ramp = v < 0      ? kMagenta
                   : v <= 16  ? kCyan
                   : v <= 50  ? kGreen
                   : v <= 118 ? kYellow
                   : v <= 255 ? kBrown
                              : kGrey;
            break;
        case 3:
            // Replaces the slope shading altogether: the lowest ground is brightest. Mode 4 is the
            // reverse, and contour lines still act on either result.
            n = Trunc((r.maxx - e) * scale);
            break;
        case 4:
            n = Trunc((e - r.minx) * scale);
            break;
        case 5:
            break;
        default:
            // Unlike mode 2, these limits are absolute heights and ignore minx and maxx. Modes
            // without a case of their own, such as 7 and -1, also end here.
            ramp = e < 0      ? kMagenta
                   : e < 100  ? kCyan
                   : e < 300  ? kGreen
                   : e < 700  ? kYellow
                   : e < 1500 ? kBrown
                              : kGrey;
            n -= e == 0 ? 32 : 0;
    }
    // The fourth entry only decides whether the user interval is usable. The band itself is found
    // by multiplying with the single-precision reciprocal, so that rounding at a line matches.
    const double lineSteps[4] = {10.0, 100.0, 500.0,
                                 contourStep > 0 ? 1.0 / static_cast<double>(1.0f / contourStep) : 0.0};
    for (int bit = 0; bit < 4; ++bit) {
        if (!(r.c1 & (1 << bit)) || lineSteps[bit] <= 0) continue;
        const auto band = [&](int h) {
            return bit < 3 ? FloorOf(h / lineSteps[bit])
                           : FloorOf(h * static_cast<double>(1.0f / contourStep));
        };
        // A cell is on a line when its western or southern neighbour lies in another band. For 19
        // and 20 the 10 m bands are 1 and 2, so the line falls on the cell with 20.
        const bool on = band(ew) != band(e) || band(es) != band(e);
        // The intervals act in turn, so their order matters. From shade 0, a 10 m line gives -48,
        // and a following 100 m check that finds no line raises it to 48; the other way round the
        // result would be 0.
        n = on ? n - 48 : std::max(n, 48);
    }
    if (r.Mapmode == 5) {
        // The shade becomes a brightness factor of at most 1, so shades above 255 cannot push a
        // band colour beyond its own value.
        const double c = std::clamp(n * static_cast<double>(0.003921569f), 0.0, 1.0);
        int i = 0;
        while (i < 11 && e >= b.thresholds[i]) ++i;
        double R = b.red[i], G = b.green[i], B = b.blue[i];
        // The outer bands are never blended: band 0 has no lower threshold to measure from, and
        // band 11 has no next colour.
        if (blend && i >= 1 && i <= 10) {
            const double span = std::max(b.thresholds[i] - b.thresholds[i - 1], 1);
            // At the start of a band t is 0 and gives its own colour; near the end it approaches
            // the next band's colour, so the bands join smoothly. Height 75 between 50 and 100
            // gives 0.5.
            const double t = std::clamp((e - b.thresholds[i - 1]) / span, 0.0, 1.0);
            // The blend is truncated before the brightness is applied, and the product is
            // truncated again. Blue 46 and 59 at t = 0.5 give 52, which at shade 127 becomes 25;
            // without the first truncation it would be 26.
            R = std::trunc(b.red[i + 1] * t + b.red[i] * (1 - t));
            G = std::trunc(b.green[i + 1] * t + b.green[i] * (1 - t));
            B = std::trunc(b.blue[i + 1] * t + b.blue[i] * (1 - t));
        }
        return Rgb(Trunc(R * c), Trunc(G * c), Trunc(B * c));
    }
    return RampEntry(ramp, std::clamp(n, 0, 255));
}

// A rough terrain: sea, a shore, slopes both ways, negative pockets and high peaks.
Grid Terrain() {
    Grid g{9, 7, {}};
    // The first row is the southernmost and appears at the bottom of the picture. Pairs such as 99
    // and 100, 499 and 500, or 1499 and 1500 put neighbours on both sides of colour limits and
    // contour lines.
    const int rows[7][9] = {{0, 0, 0, 5, 12, 40, 95, 101, 99},
                            {0, -3, 0, 9, 30, 99, 100, 180, 260},
                            {-12, -40, 2, 10, 48, 150, 310, 499, 500},
                            {0, 1, 11, 60, 220, 300, 700, 699, 1000},
                            {3, 20, 90, 210, 480, 800, 1499, 1500, 1600},
                            {8, 50, 300, 650, 1200, 1800, 2200, 2600, 3100},
                            {10, 70, 400, 900, 1500, 2100, 3000, 3500, -5}};
    for (auto& row : rows) g.cells.insert(g.cells.end(), row, row + 9);
    return g;
}

// `px` must be declared before `s`, whose initialiser takes its address. A copied Canvas would
// still point at the first one's pixels. The fill value marks pixels that were not drawn.
struct Canvas {
    std::vector<uint32_t> px;
    OrvSurface s;
    Canvas(int w, int h) : px(static_cast<size_t>(w) * h, 0xDEADBEEFu), s{w, h, w, px.data()} {}
    uint32_t at(int x, int y) const { return orv::lib::GetPixel(&s, x, y); }
};

class FastDraw : public ::testing::Test {
protected:
    // The hook is global and outlasts a test, so it is cleared here; one left behind could stop a
    // later drawing early.
    void SetUp() override {
        callback(nullptr);
        ASSERT_EQ(translate(0), 0);
    }
};

TEST_F(FastDraw, RampsHoldTheStepColourTimesHalfTheShade) {
    Canvas c(256, 32);
    EXPECT_EQ(colortest(&c.s), 256);
    for (int k = 0; k < 8; ++k)
        for (int row = 4 * k; row < 4 * k + 4; ++row)
            for (int j = 0; j < 256; ++j) ASSERT_EQ(c.at(j, row), RampEntry(k, j)) << k << " " << j;
    // The ends of the table: blue on top, magenta at the bottom, brown's green half as bright.
    EXPECT_EQ(c.at(255, 0), Rgb(0, 0, 254));
    EXPECT_EQ(c.at(255, 16), Rgb(254, 127, 0));
    EXPECT_EQ(c.at(255, 31), Rgb(254, 0, 254));
    // Row 24 is the first grey row. Shade 1 halves to 0, so even this ramp starts with two black
    // entries.
    EXPECT_EQ(c.at(1, 24), 0u);
}

// The contour bits are 1 for 10 m, 2 for 100 m, 4 for 500 m and 8 for the user interval;
// contourStep counts only with bit 8.
struct ModeCase {
    int16_t mode;
    uint8_t contours;
    float contourStep;
    bool blend;
};

TEST_F(FastDraw, EveryModeAndContourSetMatchesTheDrawingRule) {
    const ModeCase cases[] = {{0, 0, 0, false},     {1, 0, 0, false},      {2, 0, 0, false},
                              {3, 0, 0, false},     {4, 0, 0, false},      {5, 0, 0, false},
                              {5, 0, 0, true},      {7, 0, 0, false},      {-1, 0, 0, false},
                              {0, 1, 0, false},     {1, 2, 0, false},      {2, 4, 0, false},
                              {3, 8, 64.0f, false}, {0, 15, 64.0f, false}, {5, 15, 50.0f, true},
                              {4, 8, 20.0f, false}, {1, 15, 250.0f, false}};
    Grid g = Terrain();
    OrvGrid grid = g.view();
    const Bands b;
    for (const auto& tc : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << tc.mode << " contours " << int(tc.contours));
        // The terrain reaches 3500, above this maxx, so values past the scale are covered too: in
        // mode 3 that peak gives -32, which is clamped to black.
        OrvMapRecord rec = MakeRecord(tc.mode, -40.0f, 3100.0f, tc.contours);
        Canvas c(g.w, g.h);
        EXPECT_EQ(
            fastdraw(&rec, &grid, &c.s, 0, 0, static_cast<int16_t>(g.w - 1), static_cast<int16_t>(g.h - 1),
                     b.thresholds, b.red, b.green, b.blue, tc.blend ? 1 : 0, tc.contourStep),
            0);
        // Picture rows run from the north and grid rows from the south, hence the flipped row
        // passed to ExpectedPixel.
        for (int py = 0; py < g.h; ++py)
            for (int x = 0; x < g.w; ++x)
                EXPECT_EQ(c.at(x, py), ExpectedPixel(g, x, g.h - 1 - py, rec, b, tc.blend, tc.contourStep))
                    << "pixel " << x << "," << py;
    }
}

// Single cells with the outcome worked out by hand from the rules.
TEST_F(FastDraw, HandWorkedCells) {
    const Bands b;
    struct Case {
        const char* what;
        std::vector<int16_t> cells;  // 2 x 1 grid: west, east
        OrvMapRecord rec;
        float contourStep;
        uint32_t eastPixel;
    };
    // bri 50 gives base 127.49..., so a flat cell has shade 127.
    OrvMapRecord flat0 = MakeRecord(0, 0, 100);
    OrvMapRecord lines = MakeRecord(0, 0, 1000, 15);
    lines.con = 0;  // no slope shading: the shade is the base, 254
    lines.bri = 100;
    // With base 0 and only 10 m lines, heights 13 and 14 share band 1, so the shade is raised to
    // 48, while 19 and 20 differ and give -48, clamped to 0.
    OrvMapRecord dark = MakeRecord(0, 0, 1000, 1);
    dark.con = 0;
    dark.bri = 0;
    OrvMapRecord bright = MakeRecord(0, 0, 100);
    bright.bri = 300;
    OrvMapRecord noSize = MakeRecord(0, 0, 100);
    noSize.heightKm = 0;
    // With equal limits the scale is 0, so the scaled height is 0: the lowest colour, cyan, in
    // mode 2 and shade 0 in modes 3 and 4.
    OrvMapRecord flatMap2 = MakeRecord(2, 300, 300), flatMap3 = MakeRecord(3, 300, 300),
                 flatMap4 = MakeRecord(4, 300, 300);
    const Case cases[] = {
        {"sea level is 32 shades darker", {0, 0}, flat0, 0, RampEntry(kGrey, 95)},
        {"flat land is not darkened", {5, 5}, flat0, 0, RampEntry(kGrey, 127)},
        {"on the 500 m and user lines: four times 48 darker",
         {499, 500},
         lines,
         250.0f,
         RampEntry(kGrey, 254 - 4 * 48)},
        {"on no line: raised to 48", {13, 14}, dark, 0, RampEntry(kGrey, 48)},
        {"on a 10 m line with a dark base: clamped to 0", {19, 20}, dark, 0, RampEntry(kGrey, 0)},
        {"shade above 255 is clamped", {5, 5}, bright, 0, RampEntry(kGrey, 255)},
        {"no size factor: no slope shading", {0, 3000}, noSize, 0, RampEntry(kGrey, 127)},
        {"flat map, relative colours: cyan", {300, 300}, flatMap2, 0, RampEntry(kCyan, 127)},
        {"flat map, X-ray: black", {300, 300}, flatMap3, 0, 0u},
        {"flat map, inverted X-ray: black", {300, 300}, flatMap4, 0, 0u},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        Grid g{2, 1, tc.cells};
        OrvGrid grid = g.view();
        OrvMapRecord rec = tc.rec;
        Canvas c(2, 1);
        fastdraw(&rec, &grid, &c.s, 0, 0, 1, 0, b.thresholds, b.red, b.green, b.blue, 0, tc.contourStep);
        EXPECT_EQ(c.at(1, 0), tc.eastPixel);
    }
}

TEST_F(FastDraw, UserContoursWithoutAUsableIntervalAreSkipped) {
    Grid g = Terrain();
    OrvGrid grid = g.view();
    const Bands b;
    // An unusable interval must be skipped entirely, not treated as "no line here", which would
    // raise dark cells to 48. The picture therefore has to equal one drawn with bit 8 clear, where
    // the step passed does not matter.
    for (float step : {0.0f, -25.0f}) {
        SCOPED_TRACE(step);
        OrvMapRecord with = MakeRecord(1, -40, 3100, 8 | 2), without = MakeRecord(1, -40, 3100, 2);
        Canvas a(g.w, g.h), c(g.w, g.h);
        fastdraw(&with, &grid, &a.s, 0, 0, 8, 6, b.thresholds, b.red, b.green, b.blue, 0, step);
        fastdraw(&without, &grid, &c.s, 0, 0, 8, 6, b.thresholds, b.red, b.green, b.blue, 0, 100.0f);
        EXPECT_EQ(a.px, c.px);
    }
}

TEST_F(FastDraw, RainbowBandsBlendTowardsTheNextColour) {
    Bands b;
    // Band 3 runs from 50 up to 100: colour 3 at 50, tending to colour 4.
    struct Case {
        int16_t e;
        bool blend;
        int band;
        // The share of the next colour, as in (2199 - 1600) / 600 for the last blended height.
        double t;  // < 0: no blending
    } cases[] = {{49, false, 2, -1},  {50, false, 3, -1},   {75, false, 3, -1},
                 {50, true, 3, 0.0},  {75, true, 3, 0.5},   {99, true, 3, 0.98},
                 {-101, true, 0, -1}, {2200, true, 11, -1}, {2199, true, 10, 599.0 / 600.0}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.e);
        Grid g{1, 1, {tc.e}};
        OrvGrid grid = g.view();
        OrvMapRecord rec = MakeRecord(5, 0, 1000);
        rec.bri = 200;  // shade above 255: brightness factor held at 1
        Canvas c(1, 1);
        fastdraw(&rec, &grid, &c.s, 0, 0, 0, 0, b.thresholds, b.red, b.green, b.blue, tc.blend ? 1 : 0, 0);
        const int i = tc.band;
        uint32_t want = Rgb(b.red[i], b.green[i], b.blue[i]);
        if (tc.t >= 0)
            want = Rgb(static_cast<int>(b.red[i + 1] * tc.t + b.red[i] * (1 - tc.t)),
                       static_cast<int>(b.green[i + 1] * tc.t + b.green[i] * (1 - tc.t)),
                       static_cast<int>(b.blue[i + 1] * tc.t + b.blue[i] * (1 - tc.t)));
        EXPECT_EQ(c.at(0, 0), want);
    }
}

TEST_F(FastDraw, RainbowColoursOutsideTheByteRangeStayInTheirChannel) {
    Bands b;
    // One value above the range, one below and one inside: the first two must be held at 255 and
    // 0, and the third must come through unchanged.
    b.red[2] = 400;
    b.green[2] = -30;
    b.blue[2] = 128;
    // One cell goes cell by cell; a row of sixteen would go eight at a time, where such colours
    // must be found out before they are converted.
    for (int width : {1, 16}) {
        SCOPED_TRACE(width);
        Grid g{width, 1, std::vector<int16_t>(static_cast<size_t>(width), 10)};  // band 2
        OrvGrid grid = g.view();
        OrvMapRecord rec = MakeRecord(5, 0, 1000);
        rec.bri = 200;
        Canvas c(width, 1);
        fastdraw(&rec, &grid, &c.s, 0, 0, static_cast<int16_t>(width - 1), 0, b.thresholds, b.red, b.green,
                 b.blue, 0, 0);
        for (int x = 0; x < width; ++x) EXPECT_EQ(c.at(x, 0), Rgb(255, 0, 128)) << x;
    }
}

TEST_F(FastDraw, WindowsArePlacedClampedAndJoinWithoutASeam) {
    Grid g = Terrain();
    OrvGrid grid = g.view();
    const Bands b;
    OrvMapRecord rec = MakeRecord(1, -40, 3100, 3);
    // This full picture is the reference. Its contour lines depend on neighbouring cells, so a
    // window that ignored cells beyond its edge would differ along its border.
    Canvas full(g.w, g.h);
    fastdraw(&rec, &grid, &full.s, 0, 0, 8, 6, b.thresholds, b.red, b.green, b.blue, 0, 0);

    struct Case {
        int16_t x0, y0, x1, y1;
        int fromX, fromRow, w, h;  // expected source in the full picture
    } cases[] = {
        {3, 2, 6, 4, 3, 2, 4, 3},    // inner window: neighbours come from outside it
        {-5, -9, 2, 1, 0, 0, 3, 2},  // clamped at the north-west
        {7, 5, 40, 30, 7, 5, 2, 2},  // clamped at the south-east
        {0, 50, 8, 60, 0, 6, 9, 1},  // wholly south: the southernmost row
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(::testing::Message() << tc.x0 << "," << tc.y0);
        // Larger than the grid, so pixels right of and below each window can be checked as
        // untouched. The window's own corner lands at (0, 0).
        Canvas part(10, 8);
        fastdraw(&rec, &grid, &part.s, tc.x0, tc.y0, tc.x1, tc.y1, b.thresholds, b.red, b.green, b.blue, 0,
                 0);
        for (int py = 0; py < part.s.height; ++py)
            for (int px = 0; px < part.s.width; ++px) {
                const bool inside = px < tc.w && py < tc.h;
                EXPECT_EQ(part.px[py * 10 + px],
                          inside ? full.px[(tc.fromRow + py) * g.w + tc.fromX + px] : 0xDEADBEEFu)
                    << px << "," << py;
            }
    }
}

std::vector<int32_t> gCalls;
int32_t gStopAfter = 0;
// The hook receives only an index, so its record and limit are globals. It answers 1 until call
// number gStopAfter, which answers 0 and stops the drawing.
int32_t Recorder(int32_t index) {
    gCalls.push_back(index);
    return static_cast<int32_t>(gCalls.size()) < gStopAfter ? 1 : 0;
}

TEST_F(FastDraw, ProgressAfterEachRowAndStop) {
    Grid g = Terrain();
    OrvGrid grid = g.view();
    const Bands b;
    OrvMapRecord rec = MakeRecord(0, -40, 3100);
    // The window covers rows 1 to 4, yet the reported index starts at 0. The hook runs after a row
    // is painted, so stopping at the first call still leaves one row drawn.
    struct Case {
        int16_t x0, x1;
        int32_t stopAfter;
        int rowsDrawn;
        std::vector<int32_t> calls;
    } cases[] = {
        {0, 8, 1, 1, {0}},
        {0, 8, 3, 3, {0, 1, 2}},
        {0, 8, 100, 4, {0, 1, 2, 3}},
        {5, 2, 100, 0, {0, 1, 2, 3}},  // rows without columns still report
    };
    for (const auto& tc : cases) {
        gCalls.clear();
        gStopAfter = tc.stopAfter;
        callback(&Recorder);
        Canvas c(g.w, g.h);
        fastdraw(&rec, &grid, &c.s, tc.x0, 1, tc.x1, 4, b.thresholds, b.red, b.green, b.blue, 0, 0);
        // Removed before the checks, so the hook cannot affect later drawings.
        callback(nullptr);
        EXPECT_EQ(gCalls, tc.calls);
        for (int py = 0; py < g.h; ++py)
            for (int x = 0; x < g.w; ++x) {
                const bool drawn = py < tc.rowsDrawn && x <= tc.x1 - tc.x0;
                EXPECT_EQ(c.px[py * g.w + x] != 0xDEADBEEFu, drawn) << x << "," << py;
            }
    }
}

TEST_F(FastDraw, ImpossibleRecordValuesStayWithinTheRamps) {
    // An inverted colour scale of astronomic width: every scaled value runs far beyond the ramps.
    Grid g{3, 2, {0, 10, 20, 5, 15, 25}};
    OrvGrid grid = g.view();
    const Bands b;
    struct Case {
        const char* what;
        int16_t mode;
        float con;
        uint32_t pixel;  // every pixel of the flat-shaded picture
    } cases[] = {
        {"relative colours above the top: grey", 2, 0.0f, RampEntry(kGrey, 127)},
        {"X-ray far above white", 3, 0.0f, RampEntry(kGrey, 255)},
        {"inverted X-ray far above white", 4, 0.0f, RampEntry(kGrey, 255)},
        {"contrast not a number: shade 0", 0, std::nanf(""), RampEntry(kGrey, 0)},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        // The range is negative, so it serves as the scale itself. Both factors are then negative,
        // and the products come out near 2e60, far above 255, in modes 2, 3 and 4 alike.
        OrvMapRecord rec = MakeRecord(tc.mode, 1.0e30f, -1.0e30f);
        rec.con = tc.con;
        Canvas c(3, 2);
        fastdraw(&rec, &grid, &c.s, 0, 0, 2, 1, b.thresholds, b.red, b.green, b.blue, 0, 0);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ(c.at(x, y), tc.pixel) << x << "," << y;
    }
}

TEST_F(FastDraw, NotATwoDimensionalGridDrawsNothing) {
    std::vector<int16_t> cells(5, 100);
    const Bands b;
    OrvMapRecord rec = MakeRecord(1, 0, 200);
    OrvGrid oneDim{1, {0, 0}, {4, 0}, cells.data()};
    OrvGrid noStorage{2, {0, 0}, {4, 0}, nullptr};
    OrvGrid uncountable{2, {INT32_MIN, 0}, {INT32_MAX, 0}, cells.data()};  // bounds no storage could hold
    // The cast gives the list one element type. The return value is 0 for a finished drawing as
    // well, so only the untouched pixels show that nothing was painted.
    for (OrvGrid* g : {&oneDim, &noStorage, &uncountable, static_cast<OrvGrid*>(nullptr)}) {
        Canvas c(5, 1);
        EXPECT_EQ(fastdraw(&rec, g, &c.s, 0, 0, 4, 0, b.thresholds, b.red, b.green, b.blue, 0, 0), 0);
        EXPECT_EQ(c.px, std::vector<uint32_t>(5, 0xDEADBEEFu));
    }
}

}  // namespace
