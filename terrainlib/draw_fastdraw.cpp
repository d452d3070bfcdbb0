// fastdraw: draws a window of the elevation grid as a shaded relief, one pixel per cell.
//
// Inputs: the map record copy (heightKm, Mapmode, con, bri, minx, maxx, light, c1); the grid; the
// surface; the window x0..x1 (grid columns) and y0..y1 (picture rows from the north edge); for the
// "Rainbow" mode eleven band thresholds and twelve band colours, blended when `interpolate` is
// non-zero; contourStep: the user's contour interval in metres (bit 3 of c1).
// Result: the palette mode of the last `translate` (always 0 here).
// The window's north-west cell goes to pixel (0, 0). Neighbours west and south are read from the grid
// also outside the window, so adjacent windows join without a seam.
#include <algorithm>
#include <cmath>
#include <limits>

#include "OrvPrimitives.h"
#include "draw_ramps.h"
#include "readers_common.h"

namespace orv::lib {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kSeaLevelDarkening = 32;
constexpr int kContourDarkening = 48;

// Truncation toward zero that saturates instead of overflowing (a scale from an inverted or huge
// elevation range can push products far beyond int).
inline int TruncToInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 1.0e9) return 1000000000;
    if (v <= -1.0e9) return -1000000000;
    return static_cast<int>(v);
}

inline int64_t FloorDiv(int64_t a, int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

struct DrawConstants {
    double base = 0.0;
    double scale = 0.0;
    double sinTerm = 0.0;  // zero slope terms when the size factor is not above 0
    double cosTerm = 0.0;
    double userStep = 0.0;
    bool userStepUsable = false;  // a contour interval of 0 or less draws no user contours
};

DrawConstants ComputeConstants(const OrvMapRecord& rec, float contourStep) {
    DrawConstants c;
    c.base = static_cast<double>(rec.bri) * static_cast<double>(2.55f);
    const double d = static_cast<double>(rec.maxx) - static_cast<double>(rec.minx);
    c.scale = d > 1.0 ? 255.0 / d : d;
    const double f = static_cast<double>(rec.heightKm) * static_cast<double>(0.009f);
    if (f > 0.0) {
        const double a = static_cast<double>(rec.light) * kPi / 180.0;
        const double gain = static_cast<double>(rec.con) * static_cast<double>(0.05f) / f;
        c.sinTerm = std::sin(a) * gain;
        c.cosTerm = std::cos(a) * gain;
    }
    if (contourStep > 0.0f && std::isfinite(contourStep)) {
        const float step = 1.0f / contourStep;  // single precision, as the interval was always taken
        c.userStep = step;
        c.userStepUsable = std::isfinite(step);
    }
    return c;
}

Ramp RampByElevation(int e) {
    if (e < 0) return Ramp::Magenta;
    if (e < 100) return Ramp::Cyan;
    if (e < 300) return Ramp::Green;
    if (e < 700) return Ramp::Yellow;
    if (e < 1500) return Ramp::Brown;
    return Ramp::Grey;
}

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

// Colour of the "Rainbow" band of elevation e: band i starts with colour i at its lower threshold
// and, when blending, tends to colour i + 1 at its upper threshold.
Rgb BandColor(int e, const int16_t* thresholds, const int16_t* red, const int16_t* green, const int16_t* blue,
              bool interpolate) {
    int i = 0;
    while (i < 11 && e >= thresholds[i]) ++i;
    if (interpolate && i >= 1 && i <= 10) {
        const double span = std::max(static_cast<int>(thresholds[i]) - thresholds[i - 1], 1);
        const double t = std::clamp((e - thresholds[i - 1]) / span, 0.0, 1.0);
        return {std::trunc(red[i + 1] * t + red[i] * (1.0 - t)),
                std::trunc(green[i + 1] * t + green[i] * (1.0 - t)),
                std::trunc(blue[i + 1] * t + blue[i] * (1.0 - t))};
    }
    return {static_cast<double>(red[i]), static_cast<double>(green[i]), static_cast<double>(blue[i])};
}

// A channel of a band colour darkened by c (0..1); colours outside 0..255 are held to it so that a
// bad colour cannot spill into the neighbouring channel.
inline uint32_t Channel(double value, double c) {
    return static_cast<uint32_t>(std::clamp(std::trunc(value * c), 0.0, 255.0));
}

inline bool CrossesLine(int64_t e, int64_t ew, int64_t es, int64_t every) {
    const int64_t band = FloorDiv(e, every);
    return FloorDiv(ew, every) != band || FloorDiv(es, every) != band;
}

inline bool CrossesLine(double e, double ew, double es, double step) {
    const double band = std::floor(e * step);
    return std::floor(ew * step) != band || std::floor(es * step) != band;
}

}  // namespace
}  // namespace orv::lib

extern "C" ORV_EXPORT int32_t fastdraw(OrvMapRecord* record, const OrvGrid* grid, OrvSurface* hdc, int16_t x0,
                                       int16_t y0, int16_t x1, int16_t y1, const int16_t* thresholds,
                                       const int16_t* red, const int16_t* green, const int16_t* blue,
                                       int16_t interpolate, float contourStep) {
    using namespace orv::lib;
    const int32_t paletteMode = PaletteMode();
    if (record == nullptr || !IsUsableGrid(grid)) return paletteMode;
    const int32_t lbx = grid->lower[0], ubx = grid->upper[0];
    const int32_t lby = grid->lower[1], uby = grid->upper[1];
    if (ubx < lbx || uby < lby) return paletteMode;

    const OrvMapRecord& rec = *record;
    const int mode = rec.Mapmode;
    const bool bandColors = mode == 5 && paletteMode == 0;
    if (bandColors && (thresholds == nullptr || red == nullptr || green == nullptr || blue == nullptr))
        return paletteMode;
    const DrawConstants k = ComputeConstants(rec, contourStep);
    const double minx = rec.minx, maxx = rec.maxx;

    // Picture row p is grid row uby - p, so picture rows run over 0..uby - lby.
    const int32_t cx0 = std::clamp<int32_t>(x0, lbx, ubx), cx1 = std::clamp<int32_t>(x1, lbx, ubx);
    const int32_t cy0 = std::clamp<int32_t>(y0, 0, uby - lby), cy1 = std::clamp<int32_t>(y1, 0, uby - lby);
    const int32_t w = cx1 - cx0 + 1, h = cy1 - cy0 + 1;
    if (h <= 0) return paletteMode;

    for (int32_t i = 0; i < h; ++i) {
        const int32_t gy = uby - cy0 - i;
        for (int32_t col = 0; col < w; ++col) {
            const int32_t gx = cx0 + col;
            const int e = GridAt(*grid, gx, gy);
            const int ew = gx > lbx ? GridAt(*grid, gx - 1, gy) : e;
            const int es = gy > lby ? GridAt(*grid, gx, gy - 1) : e;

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
                    n = TruncToInt((maxx - e) * k.scale);
                    break;
                case 4:
                    n = TruncToInt((e - minx) * k.scale);
                    break;
                case 5:
                    break;  // band colours (no palette devices here)
                default:    // 1, and any value outside 0..5
                    ramp = RampByElevation(e);
                    if (e == 0) n -= kSeaLevelDarkening;
                    break;
            }

            const unsigned flags = rec.c1;
            const auto contour = [&](bool onLine) {
                n = onLine ? n - kContourDarkening : std::max(n, kContourDarkening);
            };
            if (flags & 1u) contour(CrossesLine(int64_t{e}, int64_t{ew}, int64_t{es}, 10));
            if (flags & 2u) contour(CrossesLine(int64_t{e}, int64_t{ew}, int64_t{es}, 100));
            if (flags & 4u) contour(CrossesLine(int64_t{e}, int64_t{ew}, int64_t{es}, 500));
            if ((flags & 8u) && k.userStepUsable)
                contour(CrossesLine(double(e), double(ew), double(es), k.userStep));

            uint32_t pixel;
            if (bandColors) {
                const double c = std::clamp(n * static_cast<double>(0.003921569f), 0.0, 1.0);
                const Rgb band = BandColor(e, thresholds, red, green, blue, interpolate != 0);
                pixel = Channel(band.r, c) | (Channel(band.g, c) << 8) | (Channel(band.b, c) << 16);
            } else {
                pixel = RampColor(ramp, std::clamp(n, 0, 255));
            }
            SetPixel(hdc, col, i, pixel);
        }
        if (!ReportProgress(i)) break;
    }
    return paletteMode;
}
