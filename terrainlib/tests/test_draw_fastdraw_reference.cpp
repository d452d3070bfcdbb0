// The shaded-relief drawing against a plain per-pixel version of it: whole pictures, pixel for pixel,
// over every draw mode and contour set, records with impossible values, grids holding every 16-bit
// value and no-data markers, odd sizes, windows at and beyond the edges, and surfaces smaller than
// the window. The plain version below is the drawing as it was written before the fast one: one
// checked conversion, one ramp call and one checked pixel write per cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "OrvPrimitives.h"
#include "draw_ramps.h"
#include "orvesa32.h"
#include "readers_common.h"

namespace plain {

using namespace orv::lib;

constexpr double kPi = 3.14159265358979323846;
constexpr int kSeaLevelDarkening = 32;
constexpr int kContourDarkening = 48;

// Converting a double outside the int range is undefined, so NaN becomes 0 and large values stop
// at one billion either way. That limit leaves room for the darkening subtracted from the result
// later, 224 at most, without int overflow.
inline int TruncToInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 1.0e9) return 1000000000;
    if (v <= -1.0e9) return -1000000000;
    return static_cast<int>(v);
}

// Rounds towards minus infinity, where plain division rounds towards zero. It needs b > 0. With b
// = 10, -1 gives -((1 + 9) / 10) = -1, -10 also gives -1, and -11 gives -2.
inline int64_t FloorDiv(int64_t a, int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

struct DrawConstants {
    double base = 0.0;
    double scale = 0.0;
    double sinTerm = 0.0;
    double cosTerm = 0.0;
    double userStep = 0.0;
    bool userStepUsable = false;
};

DrawConstants ComputeConstants(const OrvMapRecord& rec, float contourStep) {
    DrawConstants c;
    // The factor is a float widened to double. Writing 2.55 as a double would change the product
    // slightly and could move a truncated shade by one.
    c.base = static_cast<double>(rec.bri) * static_cast<double>(2.55f);
    const double d = static_cast<double>(rec.maxx) - static_cast<double>(rec.minx);
    // A span of 1 or less is used as the scale itself: equal bounds give 0 and inverted bounds a
    // negative scale. A NaN span fails the comparison and also passes through, to become 0 in
    // TruncToInt. With bounds -50 and 2400 the scale is 255 / 2450, about 0.104.
    c.scale = d > 1.0 ? 255.0 / d : d;
    const double f = static_cast<double>(rec.heightKm) * static_cast<double>(0.009f);
    // Zero, negative and NaN heights fail this test, which avoids the division and leaves both
    // slope terms at 0, so the shade is the base alone.
    if (f > 0.0) {
        const double a = static_cast<double>(rec.light) * kPi / 180.0;
        const double gain = static_cast<double>(rec.con) * static_cast<double>(0.05f) / f;
        c.sinTerm = std::sin(a) * gain;
        c.cosTerm = std::cos(a) * gain;
    }
    if (contourStep > 0.0f && std::isfinite(contourStep)) {
        // The reciprocal is taken in float and then widened. A subnormal interval passes the check
        // above, yet its reciprocal can overflow to infinity, hence the second finiteness test.
        const float step = 1.0f / contourStep;
        c.userStep = step;
        c.userStepUsable = std::isfinite(step);
    }
    return c;
}

// Lower limits are inclusive: 0 is Cyan, 99 still Cyan, 100 Green, and 1500 already Grey.
Ramp RampByElevation(int e) {
    if (e < 0) return Ramp::Magenta;
    if (e < 100) return Ramp::Cyan;
    if (e < 300) return Ramp::Green;
    if (e < 700) return Ramp::Yellow;
    if (e < 1500) return Ramp::Brown;
    return Ramp::Grey;
}

// Here the upper limits are inclusive and v is already truncated towards zero. With minx -50 and a
// scale of about 0.104, elevation -59 gives -0.94, hence 0 and Cyan, while -60 gives -1 and
// Magenta.
Ramp RampByRelativeHeight(int v) {
    if (v < 0) return Ramp::Magenta;
    if (v <= 16) return Ramp::Cyan;
    if (v <= 50) return Ramp::Green;
    if (v <= 118) return Ramp::Yellow;
    if (v <= 255) return Ramp::Brown;
    return Ramp::Grey;
}

struct Rgb {
    double r, g, b;
};

// Eleven thresholds separate twelve colours. The scan stops at the first threshold above e, so the
// order of the table decides the result when the thresholds are not sorted.
Rgb BandColor(int e, const int16_t* thresholds, const int16_t* red, const int16_t* green, const int16_t* blue,
              bool interpolate) {
    int i = 0;
    while (i < 11 && e >= thresholds[i]) ++i;
    // The first and last bands are open at one end and have no second threshold to blend towards,
    // so they keep their plain colour.
    if (interpolate && i >= 1 && i <= 10) {
        // The scan guarantees thresholds[i - 1] <= e < thresholds[i], even for an unsorted table.
        // With thresholds 100 and 200, e = 150 gives t = 0.5, and reds 171 and 150 blend to 160.5,
        // cut to 160.
        const double span = std::max(static_cast<int>(thresholds[i]) - thresholds[i - 1], 1);
        const double t = std::clamp((e - thresholds[i - 1]) / span, 0.0, 1.0);
        return {std::trunc(red[i + 1] * t + red[i] * (1.0 - t)),
                std::trunc(green[i + 1] * t + green[i] * (1.0 - t)),
                std::trunc(blue[i + 1] * t + blue[i] * (1.0 - t))};
    }
    return {static_cast<double>(red[i]), static_cast<double>(green[i]), static_cast<double>(blue[i])};
}

// Clamping comes before the unsigned conversion, so a negative colour becomes 0 and 400 becomes
// 255, and neither spills into the neighbouring byte of the pixel.
inline uint32_t Channel(double value, double c) {
    return static_cast<uint32_t>(std::clamp(std::trunc(value * c), 0.0, 255.0));
}

// A cell lies on a line when its west or south neighbour falls in another band. At interval 100,
// 100 beside 99 compares bands 1 and 0. Floor division matters around zero: truncation would put
// -5 and 5 in the same band and lose the line at 0.
inline bool CrossesLine(int64_t e, int64_t ew, int64_t es, int64_t every) {
    const int64_t band = FloorDiv(e, every);
    return FloorDiv(ew, every) != band || FloorDiv(es, every) != band;
}

// Takes the reciprocal of the interval and multiplies, because a user interval need not be whole.
// Dividing by the interval instead could round differently right at a line.
inline bool CrossesLine(double e, double ew, double es, double step) {
    const double band = std::floor(e * step);
    return std::floor(ew * step) != band || std::floor(es * step) != band;
}

int32_t fastdraw(OrvMapRecord* record, const OrvGrid* grid, OrvSurface* hdc, int16_t x0, int16_t y0,
                 int16_t x1, int16_t y1, const int16_t* thresholds, const int16_t* red, const int16_t* green,
                 const int16_t* blue, int16_t interpolate, float contourStep) {
    // Read before the argument checks because every exit returns it, including those that draw
    // nothing.
    const int32_t paletteMode = PaletteMode();
    if (record == nullptr || !IsUsableGrid(grid)) return paletteMode;
    const int32_t lbx = grid->lower[0], ubx = grid->upper[0];
    const int32_t lby = grid->lower[1], uby = grid->upper[1];
    if (ubx < lbx || uby < lby) return paletteMode;

    const OrvMapRecord& rec = *record;
    const int mode = rec.Mapmode;
    // With another palette mode, mode 5 is drawn through the grey ramp instead, and the four
    // tables are then not read and may be null.
    const bool bandColors = mode == 5 && paletteMode == 0;
    if (bandColors && (thresholds == nullptr || red == nullptr || green == nullptr || blue == nullptr))
        return paletteMode;
    const DrawConstants k = ComputeConstants(rec, contourStep);
    const double minx = rec.minx, maxx = rec.maxx;

    // x is in the grid's own coordinates, while y counts rows down from the northern edge. Both
    // ends are clamped, so a window wholly outside collapses onto the border: rows 256 to 511 of a
    // 211-row grid become row 210 alone.
    const int32_t cx0 = std::clamp<int32_t>(x0, lbx, ubx), cx1 = std::clamp<int32_t>(x1, lbx, ubx);
    const int32_t cy0 = std::clamp<int32_t>(y0, 0, uby - lby), cy1 = std::clamp<int32_t>(y1, 0, uby - lby);
    // A window reversed in x gives w <= 0, so its rows paint nothing but still report progress.
    // One reversed in y leaves at the next line without reporting. Columns 100 to 99 with rows 5
    // to 40 make 36 reports and no pixels.
    const int32_t w = cx1 - cx0 + 1, h = cy1 - cy0 + 1;
    if (h <= 0) return paletteMode;

    for (int32_t i = 0; i < h; ++i) {
        const int32_t gy = uby - cy0 - i;
        for (int32_t col = 0; col < w; ++col) {
            const int32_t gx = cx0 + col;
            const int e = GridAt(*grid, gx, gy);
            // Neighbours are limited by the grid and not by the window, so adjoining windows shade
            // their shared edge alike. On the grid's west or south border the cell stands in for
            // its neighbour, giving no slope and no line there.
            const int ew = gx > lbx ? GridAt(*grid, gx - 1, gy) : e;
            const int es = gy > lby ? GridAt(*grid, gx, gy - 1) : e;

            // The order of the additions is part of the reference, since rounding depends on it.
            // With height 6, con 45, bri 60 and light 335, the base is about 153 and cosTerm about
            // 37.8, so a south neighbour one unit higher gives 190.
            int n = TruncToInt((es - e) * k.cosTerm + (ew - e) * k.sinTerm + k.base);
            const int v = TruncToInt((e - minx) * k.scale);
            Ramp ramp = Ramp::Grey;
            switch (mode) {
                case 0:
                    if (e == 0) n -= kSeaLevelDarkening;
                    break;
                case 2:
                    ramp = RampByRelativeHeight(v);
                    break;
                case 3:
                    // Replaces the slope shade with height measured down from maxx, so higher
                    // ground is darker when the scale is positive. Mode 4 measures up from minx
                    // instead.
                    n = TruncToInt((maxx - e) * k.scale);
                    break;
                case 4:
                    n = TruncToInt((e - minx) * k.scale);
                    break;
                case 5:
                    break;
                // Takes mode 1 and also values outside the listed modes, such as 6 and -1.
                default:
                    ramp = RampByElevation(e);
                    if (e == 0) n -= kSeaLevelDarkening;
                    break;
            }

            const unsigned flags = rec.c1;
            // The selected contour sets act on n one after another, so their order shows in the
            // picture. A shade of 60 on a 10-line drops to 12, and the next set, if the cell is
            // off its lines, lifts it back to 48. On lines of both sets, 100 falls to 4.
            const auto contour = [&](bool onLine) {
                n = onLine ? n - kContourDarkening : std::max(n, kContourDarkening);
            };
            if (flags & 1u) contour(CrossesLine(int64_t{e}, int64_t{ew}, int64_t{es}, 10));
            if (flags & 2u) contour(CrossesLine(int64_t{e}, int64_t{ew}, int64_t{es}, 100));
            if (flags & 4u) contour(CrossesLine(int64_t{e}, int64_t{ew}, int64_t{es}, 500));
            // An unusable interval skips the step completely, including the lift to 48 that cells
            // off the line would get.
            if ((flags & 8u) && k.userStepUsable)
                contour(CrossesLine(double(e), double(ew), double(es), k.userStep));

            uint32_t pixel;
            if (bandColors) {
                // The factor is about 1/255, so the shade acts as brightness: 153 gives about 0.6
                // and turns a channel of 160 into 96. Shades of 255 or more leave the band colour
                // at full strength.
                const double c = std::clamp(n * static_cast<double>(0.003921569f), 0.0, 1.0);
                const Rgb band = BandColor(e, thresholds, red, green, blue, interpolate != 0);
                pixel = Channel(band.r, c) | (Channel(band.g, c) << 8) | (Channel(band.b, c) << 16);
            } else {
                pixel = RampColor(ramp, std::clamp(n, 0, 255));
            }
            // Surface coordinates are relative to the clamped window, whose top left cell lands at
            // 0,0. The loops do not look at the surface's size or at a null surface.
            SetPixel(hdc, col, i, pixel);
        }
        // Reported after the row is painted, so a stop requested here keeps that row.
        if (!ReportProgress(i)) break;
    }
    return paletteMode;
}

}  // namespace plain

namespace {

// Both surfaces start with this value, so a pixel written by one version and skipped by the other
// shows up as a difference.
constexpr uint32_t kUntouched = 0x5A5A5A5Au;

struct Grid {
    int w, h;
    int lowerX = 0, lowerY = 0;
    std::vector<int16_t> cells;  // southern row first
    Grid(int width, int height) : w(width), h(height), cells(static_cast<size_t>(width) * height) {}
    int16_t& at(int x, int y) { return cells[static_cast<size_t>(y) * w + x]; }
    // The upper bounds are inclusive. The view points into `cells`, so the Grid must outlive it
    // and must not be resized meanwhile.
    OrvGrid view() { return OrvGrid{2, {lowerX, lowerY}, {lowerX + w - 1, lowerY + h - 1}, cells.data()}; }
};

// Hills and valleys with a sea and a few pits below it.
Grid Hills(int w, int h) {
    Grid g(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double v = 700 * std::sin(x * 0.09) * std::cos(y * 0.13) +
                             400 * std::sin((x + 2 * y) * 0.031) + (x * 7 + y * 3) % 23 - 60;
            // Values between -200 and 0 become sea level, which gives the modes that darken
            // elevation 0 a real area to work on. Deeper values stay negative.
            g.at(x, y) = static_cast<int16_t>(v < 0 && v > -200 ? 0 : v);
        }
    return g;
}

// Every 16-bit value once. Across rows (`acrossRows`) each cell's west neighbour is one less; down
// the columns its south neighbour is one less. Every line of every interval is crossed somewhere.
Grid EveryValue(bool acrossRows) {
    Grid g(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            g.at(x, y) = static_cast<int16_t>(-32768 + (acrossRows ? y * 256 + x : x * 256 + y));
    return g;
}

Grid Noise(int w, int h, unsigned seed) {
    Grid g(w, h);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> any(-32768, 32767), small(-120, 2600), pick(0, 9);
    // About one cell in ten takes any 16-bit value and the rest stay in a plausible range, so
    // extreme steps sit beside ordinary slopes.
    for (auto& c : g.cells) c = static_cast<int16_t>(pick(rng) == 0 ? any(rng) : small(rng));
    return g;
}

// Hills with no-data holes: the markers of empty cells (-32768, -32767, -9999) in patches and rows.
Grid WithHoles(int w, int h) {
    Grid g = Hills(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if ((x / 5 + y / 3) % 7 == 0) g.at(x, y) = -32768;
            if (y == h / 2 && x % 3 != 0) g.at(x, y) = -32767;
            // The markers overwrite one another in this order, so column 1 is -9999 throughout,
            // even where a patch or the middle row crosses it.
            if (x == 1) g.at(x, y) = -9999;
        }
    return g;
}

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

// Colours outside the byte range, thresholds out of order and equal: the blending must still agree.
Bands OddBands() {
    Bands b;
    // Elevations below 300 stop at the first entry. From 300 to 1999 the scan stops at 2000 and
    // blends from 0 to 2000, and 32767 alone passes every threshold to reach the last colour.
    const int16_t t[11] = {300, -50, 0, 0, 2000, 1000, 32767, -32768, 5, 6, 7};
    std::copy(t, t + 11, b.thresholds);
    b.red[3] = 400;
    b.green[4] = -30;
    b.blue[0] = 32767;
    b.red[11] = -32768;
    return b;
}

OrvMapRecord Record(int16_t mode, uint8_t contours) {
    OrvMapRecord r{};
    r.heightKm = 6.0f;
    r.Mapmode = mode;
    r.con = 45.0f;
    r.bri = 60.0f;
    r.light = 335.0f;
    r.minx = -50.0f;
    r.maxx = 2400.0f;
    r.c1 = contours;
    return r;
}

// Record variants: ordinary, strong relief, flat scale, inverted and huge scales, values that are not
// numbers or infinite, no size, light from every side.
std::vector<OrvMapRecord> RecordVariants(int16_t mode, uint8_t contours) {
    std::vector<OrvMapRecord> out;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    OrvMapRecord r = Record(mode, contours);
    out.push_back(r);
    // The gain becomes 20 / 0.0045, about 4444, so a one-unit slope already drives the shade far
    // outside 0 to 255.
    r.con = 400, r.heightKm = 0.5f, r.light = 90;
    out.push_back(r);
    r = Record(mode, contours), r.minx = r.maxx = 300;
    out.push_back(r);
    r = Record(mode, contours), r.minx = 1.0e30f, r.maxx = -1.0e30f, r.bri = -20;
    out.push_back(r);
    r = Record(mode, contours), r.minx = 10, r.maxx = 10.5f, r.bri = 250, r.light = -1.0e6f;
    out.push_back(r);
    r = Record(mode, contours), r.con = nan;
    out.push_back(r);
    r = Record(mode, contours), r.bri = inf;
    out.push_back(r);
    r = Record(mode, contours), r.maxx = nan;
    out.push_back(r);
    // The span is infinite and the scale 0, so the relative height is infinity times 0, a NaN that
    // must come out as 0.
    r = Record(mode, contours), r.minx = -inf;
    out.push_back(r);
    r = Record(mode, contours), r.heightKm = 0, r.light = 180;
    out.push_back(r);
    // The gain is around 1e69, still finite in double, and slopes run into the billion limit of
    // TruncToInt.
    r = Record(mode, contours), r.heightKm = 1.0e-30f, r.con = 3.0e38f;
    out.push_back(r);
    return out;
}

struct Window {
    int16_t x0, y0, x1, y1;
};

// Global because the progress callback is a plain function pointer and cannot carry state.
std::vector<int32_t> gCalls;
int32_t RecordCall(int32_t index) {
    gCalls.push_back(index);
    return 1;
}

// Draws with both versions onto marked surfaces of the given size and compares every pixel, the
// result and the progress calls.
::testing::AssertionResult SamePicture(Grid& g, OrvMapRecord rec, const Window& win, const Bands& b,
                                       int16_t blend, float contourStep, int surfaceW, int surfaceH) {
    OrvGrid grid = g.view();
    std::vector<uint32_t> want(static_cast<size_t>(surfaceW) * surfaceH, kUntouched), got = want;
    OrvSurface ws{surfaceW, surfaceH, surfaceW, want.data()}, gs{surfaceW, surfaceH, surfaceW, got.data()};
    OrvMapRecord wantRec = rec, gotRec = rec;
    gCalls.clear();
    callback(&RecordCall);
    const int32_t wantResult = plain::fastdraw(&wantRec, &grid, &ws, win.x0, win.y0, win.x1, win.y1,
                                               b.thresholds, b.red, b.green, b.blue, blend, contourStep);
    const std::vector<int32_t> wantCalls = gCalls;
    gCalls.clear();
    const int32_t gotResult = fastdraw(&gotRec, &grid, &gs, win.x0, win.y0, win.x1, win.y1, b.thresholds,
                                       b.red, b.green, b.blue, blend, contourStep);
    // Unregistered before the comparisons, since each of them can return early and would leave the
    // callback in place for later tests.
    callback(nullptr);
    if (gotResult != wantResult) return ::testing::AssertionFailure() << "result " << gotResult;
    if (gCalls != wantCalls)
        return ::testing::AssertionFailure() << gCalls.size() << " progress calls, want " << wantCalls.size();
    // Compared as bytes, because a field-by-field comparison would call two identical NaN values
    // different.
    if (std::memcmp(&gotRec, &wantRec, sizeof rec) != 0)
        return ::testing::AssertionFailure() << "record written";
    for (size_t i = 0; i < want.size(); ++i)
        if (got[i] != want[i])
            return ::testing::AssertionFailure()
                   << "pixel " << i % surfaceW << "," << i / surfaceW << ": " << std::hex << got[i]
                   << " want " << want[i] << std::dec << " (mode " << rec.Mapmode << ", contours "
                   << int(rec.c1) << ", con " << rec.con << ", bri " << rec.bri << ", minx " << rec.minx
                   << ", maxx " << rec.maxx << ")";
    return ::testing::AssertionSuccess();
}

// Starts at 0 whatever the grid's lower bounds. For a 45-wide grid from x = -7 to 37, columns 0 to
// 44 are therefore clamped to 0 to 37, while y covers all rows.
Window Whole(const Grid& g) {
    return {0, 0, static_cast<int16_t>(g.w - 1), static_cast<int16_t>(g.h - 1)};
}

class FastDrawAgainstPlain : public ::testing::Test {
protected:
    // The ramps are black until the first `translate`, and black ramps would hide wrong shades and
    // wrong ramp choices.
    void SetUp() override { translate(0); }
};

const int16_t kModes[] = {0, 1, 2, 3, 4, 5, 6, -1};

TEST_F(FastDrawAgainstPlain, EveryModeContourSetAndRecordOnRoughGrids) {
    std::vector<Grid> grids = {Hills(61, 37), Noise(45, 29, 7), WithHoles(53, 41)};
    grids[1].lowerX = -7, grids[1].lowerY = 3;  // bounds that do not start at 0
    const Bands bands[] = {Bands(), OddBands()};
    // Modes other than 0 and 5 step through contour sets 0, 5, 10 and 15, which still have each
    // flag both on and off.
    for (Grid& g : grids)
        for (int16_t mode : kModes)
            for (unsigned contours = 0; contours < 16; contours += (mode == 0 || mode == 5 ? 1 : 5))
                for (const OrvMapRecord& rec : RecordVariants(mode, static_cast<uint8_t>(contours)))
                    for (int16_t blend : {0, 1}) {
                        if (blend && mode != 5) continue;
                        const Bands& b = bands[(contours / 2) % 2];
                        for (float step : {25.0f, 0.3f}) {
                            // The interval is read only under flag 8, so a second one would repeat
                            // the same picture.
                            if (!(contours & 8u) && step != 25.0f) continue;
                            ASSERT_TRUE(SamePicture(g, rec, Whole(g), b, blend, step, g.w, g.h));
                        }
                    }
}

TEST_F(FastDrawAgainstPlain, EveryElevationAndEveryLineCrossing) {
    const Bands b;
    for (bool acrossRows : {true, false}) {
        Grid g = EveryValue(acrossRows);
        for (int16_t mode : kModes)
            for (unsigned contours : {0u, 1u, 2u, 4u, 8u, 15u}) {
                OrvMapRecord rec = Record(mode, static_cast<uint8_t>(contours));
                // Spreads the scale over the full 16-bit range, so relative heights run from 0 to
                // 255 instead of saturating over most of the grid.
                rec.minx = -32768, rec.maxx = 32767;
                for (float step : {25.0f, 7.0f, 1000.0f}) {
                    if (!(contours & 8u) && step != 25.0f) continue;
                    ASSERT_TRUE(SamePicture(g, rec, Whole(g), b, 1, step, g.w, g.h))
                        << "across rows " << acrossRows << " step " << step;
                }
            }
    }
}

TEST_F(FastDrawAgainstPlain, UserIntervalsThatAreOddOrUnusable) {
    Grid g = Hills(67, 23);
    const Bands b;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // The first five are rejected and add no lines. 1.0e30 is accepted, but its bands are just -1
    // and 0, so a line appears only between negative and non-negative ground.
    for (float step : {0.0f, -25.0f, nan, inf, -inf, 1.0e-30f, 1.0e30f, 0.001f, 3.7f, 333.3f})
        for (int16_t mode : {0, 1, 5})
            for (uint8_t contours : {8, 9, 15}) {
                OrvMapRecord rec = Record(mode, contours);
                ASSERT_TRUE(SamePicture(g, rec, Whole(g), b, 1, step, g.w, g.h)) << "step " << step;
            }
}

TEST_F(FastDrawAgainstPlain, WindowsEdgesTilesAndSmallSurfaces) {
    Grid g = WithHoles(300, 211);
    const Bands b;
    const Window windows[] = {
        {0, 0, 299, 210}, {0, 0, 255, 255}, {256, 0, 511, 255},   {0, 256, 255, 511}, {256, 256, 511, 511},
        {1, 1, 298, 209}, {-40, -9, 17, 3}, {290, 200, 400, 300}, {0, 300, 299, 400}, {100, 5, 99, 40},
        {7, 7, 7, 7},     {0, 210, 0, 210}, {299, 0, 299, 210},   {37, 11, 44, 190},
    };
    for (int16_t mode : {0, 1, 2, 3, 4, 5})
        for (uint8_t contours : {0, 15}) {
            const OrvMapRecord rec = Record(mode, contours);
            for (const Window& win : windows) {
                SCOPED_TRACE(::testing::Message()
                             << "window " << win.x0 << "," << win.y0 << " " << win.x1 << "," << win.y1);
                ASSERT_TRUE(SamePicture(g, rec, win, b, 1, 50.0f, 256, 256));
                // Surfaces narrower and lower than the window, and larger than it.
                ASSERT_TRUE(SamePicture(g, rec, win, b, 1, 50.0f, 13, 300));
                ASSERT_TRUE(SamePicture(g, rec, win, b, 1, 50.0f, 301, 5));
                ASSERT_TRUE(SamePicture(g, rec, win, b, 1, 50.0f, 320, 240));
            }
        }
}

TEST_F(FastDrawAgainstPlain, TinyGrids) {
    const Bands b;
    for (auto [w, h] : {std::pair{1, 1}, std::pair{1, 9}, std::pair{9, 1}, std::pair{2, 2}, std::pair{17, 3},
                        std::pair{3, 17}})
        for (int16_t mode : kModes)
            for (uint8_t contours : {0, 15}) {
                Grid g = Noise(w, h, static_cast<unsigned>(w * 31 + h));
                // The surface is two pixels larger each way, so writing past a tiny grid's last
                // column or row would disturb the marked margin.
                ASSERT_TRUE(SamePicture(g, Record(mode, contours), Whole(g), b, 1, 25.0f, w + 2, h + 2))
                    << w << "x" << h;
            }
}

TEST_F(FastDrawAgainstPlain, WithoutPixelsEveryRowStillReports) {
    Grid g = Hills(40, 30);
    const Bands b;
    for (int16_t mode : {0, 2, 5}) {
        OrvMapRecord rec = Record(mode, 15);
        // Without a surface nothing is painted, but every row still reports progress.
        OrvGrid grid = g.view();
        gCalls.clear();
        callback(&RecordCall);
        fastdraw(&rec, &grid, nullptr, 0, 0, 39, 29, b.thresholds, b.red, b.green, b.blue, 1, 25.0f);
        OrvSurface noPixels{40, 30, 40, nullptr};
        fastdraw(&rec, &grid, &noPixels, 0, 0, 39, 29, b.thresholds, b.red, b.green, b.blue, 1, 25.0f);
        callback(nullptr);
        // Two drawings of 30 rows each, one with a null surface and one with a null pixel pointer.
        EXPECT_EQ(gCalls.size(), 60u);
        ASSERT_TRUE(SamePicture(g, rec, Whole(g), b, 1, 25.0f, 40, 30));
    }
}

}  // namespace
