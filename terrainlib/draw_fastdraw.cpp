// fastdraw: draws a window of the elevation grid as a shaded relief, one pixel per cell.
//
// Inputs: the map record copy (heightKm, Mapmode, con, bri, minx, maxx, light, c1); the grid; the
// surface; the window x0..x1 (grid columns) and y0..y1 (picture rows from the north edge); for the
// "Rainbow" mode eleven band thresholds and twelve band colours, blended when `interpolate` is
// non-zero; contourStep: the user's contour interval in metres (bit 3 of c1).
// Result: the palette mode of the last `translate` (always 0 here).
// The window's north-west cell goes to pixel (0, 0). Neighbours west and south are read from the grid
// also outside the window, so adjacent windows join without a seam.
//
// Speed: each row is drawn eight cells at a time with AVX2 where the processor has it, and cell by
// cell otherwise (and for the first column and the last few of every row). Both give the same
// pixels: the shade is computed in double precision with the same operations in the same order,
// and truncated after being held to +-1024, which changes nothing because every later step clamps
// far inside that (a shade only moves by at most 32 + 4 x 48 before it is held to 0..255, or to a
// brightness of 0..1). The vector path is taken only when every constant of the call is finite, so
// that no shade can be infinite or not a number; otherwise the whole call goes cell by cell.
// The call keeps nothing between calls: the ramps are read once from what `translate` built.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "OrvPrimitives.h"
#include "draw_ramps.h"
#include "readers_common.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ORV_FASTDRAW_AVX2 1
#endif

namespace orv::lib {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kSeaLevelDarkening = 32;
constexpr int kContourDarkening = 48;
// Shades are held to this before truncation on the vector path (see above).
constexpr double kShadeHold = 1024.0;

// Truncation toward zero that saturates instead of overflowing (a scale from an inverted or huge
// elevation range can push products far beyond int).
inline int TruncToInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 1.0e9) return 1000000000;
    if (v <= -1.0e9) return -1000000000;
    return static_cast<int>(v);
}

constexpr int64_t FloorDiv(int64_t a, int64_t b) {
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

// Everything one call needs, fixed before its first pixel.
struct Drawing {
    int mode = 0;
    bool bandColors = false;
    unsigned flags = 0;
    DrawConstants k;
    double minx = 0, maxx = 0;
    const int16_t* thresholds = nullptr;
    const int16_t* red = nullptr;
    const int16_t* green = nullptr;
    const int16_t* blue = nullptr;
    bool interpolate = false;
    uint32_t ramps[kRampCount][kRampShades];  // the ramps as surface pixels
    // Set when every ramp entry j is its step colour times j / 2 (what `translate` builds): the
    // vector path works the pixel out instead of looking it up, and is only taken then.
    bool stepRamps = false;
    uint32_t rampSteps[kRampCount] = {};  // as surface pixels without the alpha byte
};

// One cell by the drawing rule, as a surface pixel.
uint32_t CellPixel(const Drawing& d, int e, int ew, int es) {
    const DrawConstants& k = d.k;
    int n = TruncToInt((es - e) * k.cosTerm + (ew - e) * k.sinTerm + k.base);
    Ramp ramp = Ramp::Grey;
    switch (d.mode) {
        case 0:
            if (e == 0) n -= kSeaLevelDarkening;
            break;
        case 2:
            ramp = RampByRelativeHeight(TruncToInt((e - d.minx) * k.scale));
            break;
        case 3:
            n = TruncToInt((d.maxx - e) * k.scale);
            break;
        case 4:
            n = TruncToInt((e - d.minx) * k.scale);
            break;
        case 5:
            break;  // band colours (no palette devices here)
        default:    // 1, and any value outside 0..5
            ramp = RampByElevation(e);
            if (e == 0) n -= kSeaLevelDarkening;
            break;
    }

    const auto contour = [&n](bool onLine) {
        n = onLine ? n - kContourDarkening : std::max(n, kContourDarkening);
    };
    if (d.flags & 1u) contour(CrossesLine(int64_t{e}, int64_t{ew}, int64_t{es}, 10));
    if (d.flags & 2u) contour(CrossesLine(int64_t{e}, int64_t{ew}, int64_t{es}, 100));
    if (d.flags & 4u) contour(CrossesLine(int64_t{e}, int64_t{ew}, int64_t{es}, 500));
    if ((d.flags & 8u) && k.userStepUsable)
        contour(CrossesLine(double(e), double(ew), double(es), k.userStep));

    if (d.bandColors) {
        const double c = std::clamp(n * static_cast<double>(0.003921569f), 0.0, 1.0);
        const Rgb band = BandColor(e, d.thresholds, d.red, d.green, d.blue, d.interpolate);
        return ColorrefToPixel(Channel(band.r, c) | (Channel(band.g, c) << 8) | (Channel(band.b, c) << 16));
    }
    return d.ramps[static_cast<int>(ramp)][std::clamp(n, 0, 255)];
}

// Cells [from, to) of one window row. `row` and `south` point at the window's first column in the
// cell's grid row and in the row south of it (the same row on the southern edge); `westInside`
// tells whether the window's first column has a west neighbour in the grid.
void DrawCells(const Drawing& d, const int16_t* row, const int16_t* south, bool westInside, int32_t from,
               int32_t to, uint32_t* out) {
    for (int32_t k = from; k < to; ++k) {
        const int e = row[k];
        const int ew = k > 0 || westInside ? row[k - 1] : e;
        out[k] = CellPixel(d, e, ew, south[k]);
    }
}

#ifdef ORV_FASTDRAW_AVX2

bool Finite(double v) {
    return std::isfinite(v) && std::fabs(v) < 1.0e300;
}

// Floor division of a 16-bit elevation by 10, 100 and 500 in 16-bit arithmetic: the elevation is
// moved up by 33000 (a multiple of all three) so that it is positive and halved, h = (e + 33000) / 2,
// which fits 16 bits; then h / 5, (h / 2) / 25 and (h / 2) / 125 are multiply-high-and-shift
// divisions. Checked here for every 16-bit value.
constexpr int32_t kLineOffset = 33000;
constexpr uint32_t Halved(int e) {
    return static_cast<uint32_t>(e + kLineOffset) >> 1;
}
constexpr uint32_t Band10(int e) {
    return ((Halved(e) * 52429u) >> 16) >> 2;
}
constexpr uint32_t Band100(int e) {
    return (((Halved(e) >> 1) * 41944u) >> 16) >> 4;
}
constexpr uint32_t Band500(int e) {
    return (((Halved(e) >> 1) * 33555u) >> 16) >> 6;
}
// Checked in slices of 4096 values: each stays within every compiler's constant-evaluation limit
// (clang stops after about a million steps).
constexpr bool LineBandsExact(int32_t from) {
    for (int32_t v = from; v < from + 4096; ++v) {
        if (Halved(v) > 0xFFFFu) return false;
        if (static_cast<int64_t>(Band10(v)) - kLineOffset / 10 != FloorDiv(v, 10)) return false;
        if (static_cast<int64_t>(Band100(v)) - kLineOffset / 100 != FloorDiv(v, 100)) return false;
        if (static_cast<int64_t>(Band500(v)) - kLineOffset / 500 != FloorDiv(v, 500)) return false;
    }
    return true;
}
// One static_assert (one constant evaluation) for each slice.
template <int Slice>
constexpr bool LineBandsExactBelow() {
    static_assert(LineBandsExact(-32768 + Slice * 4096), "contour bands by multiplication");
    if constexpr (Slice > 0) return LineBandsExactBelow<Slice - 1>();
    return true;
}
static_assert(LineBandsExactBelow<15>());

enum class Kind { Grey, ByElevation, ByRelativeHeight, XRay, XRayInverted, Bands };

#define ORV_AVX2 __attribute__((target("avx2")))

ORV_AVX2 inline __m256i Widen(const int16_t* p) {
    return _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}
ORV_AVX2 inline __m256d Low(__m256i v) {
    return _mm256_cvtepi32_pd(_mm256_castsi256_si128(v));
}
ORV_AVX2 inline __m256d High(__m256i v) {
    return _mm256_cvtepi32_pd(_mm256_extracti128_si256(v, 1));
}
// A channel value v (0..255) darkened by a shade n held to 0..256 is trunc(v x c), with c the shade
// times the single-precision 1/255 and at most 1 (see Channel()): that is v x min(n, 255) / 255
// rounded down, which the vector path takes in 16-bit lanes as the high half of the product with
// 0x8081, shifted right by 7. Checked here for every channel value and shade.
constexpr uint32_t DarkenedChannel(uint32_t v, int32_t n) {
    const uint32_t product = v * static_cast<uint32_t>(std::min(n, 255));
    return ((product * 0x8081u) >> 16) >> 7;
}
constexpr bool DarkeningExact(int32_t fromShade) {
    for (int32_t n = fromShade; n < fromShade + 16 && n <= 256; ++n) {
        const double c = std::min(n * static_cast<double>(0.003921569f), 1.0);
        for (uint32_t v = 0; v < 256; ++v)
            if (static_cast<uint32_t>(v * c) != DarkenedChannel(v, n)) return false;
    }
    return true;
}
// One static_assert (one constant evaluation) for each 16 shades.
template <int Slice>
constexpr bool DarkeningExactBelow() {
    static_assert(DarkeningExact(Slice * 16), "channels darkened in 16-bit lanes");
    if constexpr (Slice > 0) return DarkeningExactBelow<Slice - 1>();
    return true;
}
static_assert(DarkeningExactBelow<16>());

// Truncation toward zero of eight doubles held to +-kShadeHold.
ORV_AVX2 inline __m256i TruncHeld(__m256d lo, __m256d hi) {
    const __m256d top = _mm256_set1_pd(kShadeHold), bottom = _mm256_set1_pd(-kShadeHold);
    lo = _mm256_max_pd(_mm256_min_pd(lo, top), bottom);
    hi = _mm256_max_pd(_mm256_min_pd(hi, top), bottom);
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm256_cvttpd_epi32(lo)), _mm256_cvttpd_epi32(hi),
                                   1);
}
// A contour set: off-line cells are raised to at least 48, on-line cells lose 48.
ORV_AVX2 inline __m256i Contour(__m256i n, __m256i offLine) {
    const __m256i c48 = _mm256_set1_epi32(kContourDarkening);
    return _mm256_blendv_epi8(_mm256_sub_epi32(n, c48), _mm256_max_epi32(n, c48), offLine);
}

// The 10 m, 100 m and 500 m bands of an elevation packed into one key (13, 10 and 8 bits), so that
// one comparison of keys tells for all three sets whether two cells lie between the same lines.
constexpr uint32_t kKey10 = 0x1FFFu, kKey100 = 0x3FFu << 13, kKey500 = 0xFFu << 23;
constexpr uint32_t LineKey(int e) {
    return Band10(e) | (Band100(e) << 13) | (Band500(e) << 23);
}
static_assert(Band10(32767) <= 0x1FFF && Band100(32767) <= 0x3FF && Band500(32767) <= 0xFF,
              "line keys fit their fields");

// The line bands of one grid row, from the column west of the window on: each cell's bands are
// worked out once and compared three times (as the cell, as its east neighbour's west neighbour
// and as its north neighbour's south neighbour).
struct LineRow {
    std::vector<int32_t> keys;
    std::vector<int32_t> user;  // floor(elevation x the user's step), which fits (see kUserStepLimit)
    const int32_t* key(int32_t x) const { return keys.data() + 1 + x; }
    const int32_t* userBand(int32_t x) const { return user.data() + 1 + x; }
};
// Below this step (an interval of 1/65535 m) floor(elevation x step) fits 32 bits for every elevation.
constexpr double kUserStepLimit = 65535.0;

ORV_AVX2 void FillLineRow(const Drawing& d, const int16_t* row, int32_t from, int32_t to, LineRow& out) {
    const size_t size = static_cast<size_t>(to) + 1;
    out.keys.resize(size);
    out.user.resize(size);
    const bool user = (d.flags & 8u) && d.k.userStepUsable;
    int32_t* keys = out.keys.data() + 1;
    int32_t* bands = out.user.data() + 1;
    const __m256d step = _mm256_set1_pd(d.k.userStep);
    constexpr int kFloor = _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC;
    int32_t x = from;
    for (; x + 8 <= to; x += 8) {
        const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        // (e + 33000) / 2 as the rounded-up mean of (e + 32768) and 231.
        const __m128i half = _mm_avg_epu16(_mm_xor_si128(e, _mm_set1_epi16(INT16_MIN)), _mm_set1_epi16(231));
        const __m128i quarter = _mm_srli_epi16(half, 1);
        const __m128i b10 =
            _mm_srli_epi16(_mm_mulhi_epu16(half, _mm_set1_epi16(static_cast<int16_t>(52429))), 2);
        const __m128i b100 =
            _mm_srli_epi16(_mm_mulhi_epu16(quarter, _mm_set1_epi16(static_cast<int16_t>(41944))), 4);
        const __m128i b500 =
            _mm_srli_epi16(_mm_mulhi_epu16(quarter, _mm_set1_epi16(static_cast<int16_t>(33555))), 6);
        const __m128i low = _mm_or_si128(b10, _mm_slli_epi16(b100, 13));
        const __m128i high = _mm_or_si128(_mm_srli_epi16(b100, 3), _mm_slli_epi16(b500, 7));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(keys + x), _mm_unpacklo_epi16(low, high));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(keys + x + 4), _mm_unpackhi_epi16(low, high));
        if (user) {
            const __m256i e32 = _mm256_cvtepi16_epi32(e);
            const __m128i lo = _mm256_cvttpd_epi32(_mm256_round_pd(_mm256_mul_pd(Low(e32), step), kFloor));
            const __m128i hi = _mm256_cvttpd_epi32(_mm256_round_pd(_mm256_mul_pd(High(e32), step), kFloor));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(bands + x), lo);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(bands + x + 4), hi);
        }
    }
    for (; x < to; ++x) {
        keys[x] = static_cast<int32_t>(LineKey(row[x]));
        if (user) bands[x] = static_cast<int32_t>(std::floor(static_cast<double>(row[x]) * d.k.userStep));
    }
}

// Lanes whose cell lies in the same band as both neighbours.
ORV_AVX2 inline __m256i SameBand(const int32_t* e, const int32_t* w, const int32_t* s) {
    const __m256i be = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(e));
    return _mm256_and_si256(_mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(w)), be),
                            _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)), be));
}
// Lanes whose key bits of one field are all alike.
ORV_AVX2 inline __m256i SameField(__m256i differ, uint32_t field) {
    return _mm256_cmpeq_epi32(_mm256_and_si256(differ, _mm256_set1_epi32(static_cast<int>(field))),
                              _mm256_setzero_si256());
}
ORV_AVX2 inline __m256i RampBase(Ramp r) {
    return _mm256_set1_epi32(static_cast<int>(r));
}

// The band colours of the elevations lo..hi, as red << 16 | green << 8 | blue: the byte order of a
// surface pixel. Only colours within 0..255 go into it (the only kind the program has).
struct BandTable {
    int32_t lo = 0, hi = -1;
    std::vector<uint32_t> rgb;
    uint32_t at(int32_t e) const { return rgb[static_cast<size_t>(std::clamp(e, lo, hi) - lo)]; }
};

// Channel(value, c) for every channel value 0..255 and every brightness c of a shade 0..256 (c is
// n / 255 held to 0..1, so shades below 0 darken like 0 and shades above 256 like 256). Built once,
// never changed.
const uint8_t* BrightnessTable() {
    static const std::vector<uint8_t> table = [] {
        std::vector<uint8_t> t(257 * 256);
        for (int n = 0; n <= 256; ++n) {
            const double c = std::clamp(n * static_cast<double>(0.003921569f), 0.0, 1.0);
            for (int v = 0; v < 256; ++v)
                t[static_cast<size_t>(n) * 256 + v] = static_cast<uint8_t>(Channel(v, c));
        }
        return t;
    }();
    return table.data();
}

// The vector path draws a row in three passes over [from, end), end = from + a multiple of 8, so
// that each pass keeps its constants in registers: the shade of every cell into `shades`, the
// contour sets on those shades, and the pixels. Every cell from `from` on needs a west neighbour.

template <Kind K>
ORV_AVX2 void ShadeCells(const Drawing& d, const int16_t* row, const int16_t* south, int32_t from,
                         int32_t end, int32_t* shades) {
    const DrawConstants& k = d.k;
    const __m256d cosTerm = _mm256_set1_pd(k.cosTerm), sinTerm = _mm256_set1_pd(k.sinTerm),
                  base = _mm256_set1_pd(k.base), scale = _mm256_set1_pd(k.scale),
                  minx = _mm256_set1_pd(d.minx), maxx = _mm256_set1_pd(d.maxx);
    const __m256i zero = _mm256_setzero_si256(), sea = _mm256_set1_epi32(kSeaLevelDarkening);
    for (int32_t x = from; x < end; x += 8) {
        const __m256i e = Widen(row + x);
        __m256i n;
        if constexpr (K == Kind::XRay) {
            n = TruncHeld(_mm256_mul_pd(_mm256_sub_pd(maxx, Low(e)), scale),
                          _mm256_mul_pd(_mm256_sub_pd(maxx, High(e)), scale));
        } else if constexpr (K == Kind::XRayInverted) {
            n = TruncHeld(_mm256_mul_pd(_mm256_sub_pd(Low(e), minx), scale),
                          _mm256_mul_pd(_mm256_sub_pd(High(e), minx), scale));
        } else {
            const __m256i ds = _mm256_sub_epi32(Widen(south + x), e),
                          dw = _mm256_sub_epi32(Widen(row + x - 1), e);
            const __m256d lo = _mm256_add_pd(
                _mm256_add_pd(_mm256_mul_pd(Low(ds), cosTerm), _mm256_mul_pd(Low(dw), sinTerm)), base);
            const __m256d hi = _mm256_add_pd(
                _mm256_add_pd(_mm256_mul_pd(High(ds), cosTerm), _mm256_mul_pd(High(dw), sinTerm)), base);
            n = TruncHeld(lo, hi);
        }
        if constexpr (K == Kind::Grey || K == Kind::ByElevation)
            n = _mm256_sub_epi32(n, _mm256_and_si256(_mm256_cmpeq_epi32(e, zero), sea));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(shades + x), n);
    }
}

ORV_AVX2 void ContourCells(const Drawing& d, const LineRow& lines, const LineRow& southLines, int32_t from,
                           int32_t end, int32_t* shades) {
    const bool lines10 = d.flags & 1u, lines100 = d.flags & 2u, lines500 = d.flags & 4u,
               linesUser = (d.flags & 8u) && d.k.userStepUsable;
    const int32_t* keys = lines.key(0);
    const int32_t* southKeys = southLines.key(0);
    const int32_t* userBands = lines.userBand(0);
    const int32_t* southUserBands = southLines.userBand(0);
    for (int32_t x = from; x < end; x += 8) {
        __m256i n = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(shades + x));
        const __m256i ke = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keys + x));
        const __m256i kw = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keys + x - 1));
        const __m256i ks = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(southKeys + x));
        const __m256i differ = _mm256_or_si256(_mm256_xor_si256(ke, kw), _mm256_xor_si256(ke, ks));
        if (lines10) n = Contour(n, SameField(differ, kKey10));
        if (lines100) n = Contour(n, SameField(differ, kKey100));
        if (lines500) n = Contour(n, SameField(differ, kKey500));
        if (linesUser) n = Contour(n, SameBand(userBands + x, userBands + x - 1, southUserBands + x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(shades + x), n);
    }
}

template <Kind K>
ORV_AVX2 void PaintCells(const Drawing& d, const BandTable* bands, const uint8_t* brightness,
                         const int16_t* row, int32_t from, int32_t end, const int32_t* shades,
                         uint32_t* out) {
    const DrawConstants& k = d.k;
    const __m256d scale = _mm256_set1_pd(k.scale), minx = _mm256_set1_pd(d.minx);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i steps = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d.rampSteps));
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    for (int32_t x = from; x < end; x += 8) {
        const __m256i n = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(shades + x));
        if constexpr (K == Kind::Bands) {
            // The band colour darkened by the shade, channel by channel (see DarkenedChannel()):
            // red and blue in the two 16-bit halves of a lane, green in the low half of another.
            (void)brightness;
            const __m256i shade = _mm256_max_epi32(_mm256_min_epi32(n, _mm256_set1_epi32(255)), zero);
            const __m256i shades2 = _mm256_or_si256(shade, _mm256_slli_epi32(shade, 16));
            const __m256i e = _mm256_min_epi32(_mm256_max_epi32(Widen(row + x), _mm256_set1_epi32(bands->lo)),
                                               _mm256_set1_epi32(bands->hi));
            const __m256i rgb = _mm256_i32gather_epi32(reinterpret_cast<const int*>(bands->rgb.data()),
                                                       _mm256_sub_epi32(e, _mm256_set1_epi32(bands->lo)), 4);
            const __m256i bytes = _mm256_set1_epi32(0x00FF00FF);
            const __m256i by255 = _mm256_set1_epi16(static_cast<int16_t>(0x8081));
            const __m256i rb = _mm256_mullo_epi16(_mm256_and_si256(rgb, bytes), shades2);
            const __m256i g = _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(rgb, 8), bytes), shades2);
            const __m256i rbDark = _mm256_srli_epi16(_mm256_mulhi_epu16(rb, by255), 7);
            const __m256i gDark = _mm256_srli_epi16(_mm256_mulhi_epu16(g, by255), 7);
            const __m256i pixel = _mm256_or_si256(_mm256_or_si256(alpha, rbDark), _mm256_slli_epi32(gDark, 8));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), pixel);
        } else {
            // Ramp entry `shade` as its step colour times shade / 2 (see Drawing::stepRamps).
            __m256i step = _mm256_set1_epi32(static_cast<int>(d.rampSteps[int(Ramp::Grey)]));
            if constexpr (K == Kind::ByElevation || K == Kind::ByRelativeHeight) {
                __m256i ramp = RampBase(Ramp::Grey), v = Widen(row + x);
                if constexpr (K == Kind::ByElevation) {
                    ramp = _mm256_blendv_epi8(ramp, RampBase(Ramp::Brown),
                                              _mm256_cmpgt_epi32(_mm256_set1_epi32(1500), v));
                    ramp = _mm256_blendv_epi8(ramp, RampBase(Ramp::Yellow),
                                              _mm256_cmpgt_epi32(_mm256_set1_epi32(700), v));
                    ramp = _mm256_blendv_epi8(ramp, RampBase(Ramp::Green),
                                              _mm256_cmpgt_epi32(_mm256_set1_epi32(300), v));
                    ramp = _mm256_blendv_epi8(ramp, RampBase(Ramp::Cyan),
                                              _mm256_cmpgt_epi32(_mm256_set1_epi32(100), v));
                } else {
                    v = TruncHeld(_mm256_mul_pd(_mm256_sub_pd(Low(v), minx), scale),
                                  _mm256_mul_pd(_mm256_sub_pd(High(v), minx), scale));
                    ramp = _mm256_blendv_epi8(ramp, RampBase(Ramp::Brown),
                                              _mm256_cmpgt_epi32(_mm256_set1_epi32(256), v));
                    ramp = _mm256_blendv_epi8(ramp, RampBase(Ramp::Yellow),
                                              _mm256_cmpgt_epi32(_mm256_set1_epi32(119), v));
                    ramp = _mm256_blendv_epi8(ramp, RampBase(Ramp::Green),
                                              _mm256_cmpgt_epi32(_mm256_set1_epi32(51), v));
                    ramp = _mm256_blendv_epi8(ramp, RampBase(Ramp::Cyan),
                                              _mm256_cmpgt_epi32(_mm256_set1_epi32(17), v));
                }
                ramp = _mm256_blendv_epi8(ramp, RampBase(Ramp::Magenta), _mm256_cmpgt_epi32(zero, v));
                step = _mm256_permutevar8x32_epi32(steps, ramp);
            }
            const __m256i shade = _mm256_max_epi32(_mm256_min_epi32(n, _mm256_set1_epi32(255)), zero);
            _mm256_storeu_si256(
                reinterpret_cast<__m256i*>(out + x),
                _mm256_or_si256(_mm256_mullo_epi32(_mm256_srli_epi32(shade, 1), step), alpha));
        }
    }
}

template <Kind K>
ORV_AVX2 int32_t DrawRowOf(const Drawing& d, const BandTable* bands, const uint8_t* brightness,
                           const LineRow* lines, const LineRow* southLines, const int16_t* row,
                           const int16_t* south, int32_t from, int32_t to, int32_t* shades, uint32_t* out) {
    const int32_t end = from + (to - from) / 8 * 8;
    ShadeCells<K>(d, row, south, from, end, shades);
    if (lines != nullptr) ContourCells(d, *lines, *southLines, from, end, shades);
    PaintCells<K>(d, bands, brightness, row, from, end, shades, out);
    return end;
}

// Cells [from, to) of one window row; returns where the cell-by-cell drawing takes over.
// `lines` is null when no contours are drawn.
ORV_AVX2 int32_t DrawRow(Kind kind, const Drawing& d, const BandTable* bands, const uint8_t* brightness,
                         const LineRow* lines, const LineRow* southLines, const int16_t* row,
                         const int16_t* south, int32_t from, int32_t to, int32_t* shades, uint32_t* out) {
    switch (kind) {
        case Kind::Grey:
            return DrawRowOf<Kind::Grey>(d, bands, brightness, lines, southLines, row, south, from, to,
                                         shades, out);
        case Kind::ByElevation:
            return DrawRowOf<Kind::ByElevation>(d, bands, brightness, lines, southLines, row, south, from, to,
                                                shades, out);
        case Kind::ByRelativeHeight:
            return DrawRowOf<Kind::ByRelativeHeight>(d, bands, brightness, lines, southLines, row, south,
                                                     from, to, shades, out);
        case Kind::XRay:
            return DrawRowOf<Kind::XRay>(d, bands, brightness, lines, southLines, row, south, from, to,
                                         shades, out);
        case Kind::XRayInverted:
            return DrawRowOf<Kind::XRayInverted>(d, bands, brightness, lines, southLines, row, south, from,
                                                 to, shades, out);
        case Kind::Bands:
            return DrawRowOf<Kind::Bands>(d, bands, brightness, lines, southLines, row, south, from, to,
                                          shades, out);
    }
    return from;
}

// Lowest and highest cell of `count` rows of `width` cells, `pitch` cells apart.
ORV_AVX2 void CellRange(const int16_t* first, int64_t pitch, int32_t width, int32_t count, int32_t& lo,
                        int32_t& hi) {
    __m256i vlo = _mm256_set1_epi16(INT16_MAX), vhi = _mm256_set1_epi16(INT16_MIN);
    int32_t slo = INT16_MAX, shi = INT16_MIN;
    for (int32_t r = 0; r < count; ++r) {
        const int16_t* p = first + r * pitch;
        int32_t x = 0;
        for (; x + 16 <= width; x += 16) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + x));
            vlo = _mm256_min_epi16(vlo, v);
            vhi = _mm256_max_epi16(vhi, v);
        }
        for (; x < width; ++x) {
            slo = std::min<int32_t>(slo, p[x]);
            shi = std::max<int32_t>(shi, p[x]);
        }
    }
    alignas(32) int16_t l[16], h[16];
    _mm256_store_si256(reinterpret_cast<__m256i*>(l), vlo);
    _mm256_store_si256(reinterpret_cast<__m256i*>(h), vhi);
    for (int j = 0; j < 16; ++j) {
        slo = std::min<int32_t>(slo, l[j]);
        shi = std::max<int32_t>(shi, h[j]);
    }
    lo = slo;
    hi = shi;
}

#endif  // ORV_FASTDRAW_AVX2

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
    Drawing d;
    d.mode = rec.Mapmode;
    d.bandColors = d.mode == 5 && paletteMode == 0;
    if (d.bandColors && (thresholds == nullptr || red == nullptr || green == nullptr || blue == nullptr))
        return paletteMode;
    d.flags = rec.c1;
    d.k = ComputeConstants(rec, contourStep);
    d.minx = rec.minx;
    d.maxx = rec.maxx;
    d.thresholds = thresholds;
    d.red = red;
    d.green = green;
    d.blue = blue;
    d.interpolate = interpolate != 0;
    // Read at once and checked without a branch: a call over a band of a few rows costs little more
    // than its cells.
    uint32_t colorrefs[kRampCount][kRampShades];
    CopyRamps(colorrefs);
    d.stepRamps = true;
    for (int r = 0; r < kRampCount; ++r) {
        const uint32_t step = ColorrefToPixel(colorrefs[r][2]) & 0x00FFFFFFu;
        d.rampSteps[r] = step;
        uint32_t differ = 0;
        for (int j = 0; j < kRampShades; ++j) {
            const uint32_t pixel = ColorrefToPixel(colorrefs[r][j]);
            d.ramps[r][j] = pixel;
            differ |= pixel ^ (0xFF000000u | step * static_cast<uint32_t>(j / 2));
        }
        d.stepRamps = d.stepRamps && differ == 0;
    }

    // Picture row p is grid row uby - p, so picture rows run over 0..uby - lby.
    const int32_t cx0 = std::clamp<int32_t>(x0, lbx, ubx), cx1 = std::clamp<int32_t>(x1, lbx, ubx);
    const int32_t cy0 = std::clamp<int32_t>(y0, 0, uby - lby), cy1 = std::clamp<int32_t>(y1, 0, uby - lby);
    const int32_t w = cx1 - cx0 + 1, h = cy1 - cy0 + 1;
    if (h <= 0) return paletteMode;

    // Only the part of the window that lands on the surface is computed; every row still reports.
    const bool canPaint = hdc != nullptr && hdc->pixels != nullptr;
    const int32_t paintW = canPaint ? std::clamp(std::min(w, hdc->width), 0, w) : 0;
    const int32_t paintH = canPaint ? std::clamp(std::min(h, hdc->height), 0, h) : 0;
    const int64_t pitch = static_cast<int64_t>(ubx) - lbx + 1;
    const bool westInside = cx0 > lbx;
    const auto rowOf = [&](int32_t gy) { return grid->elements + (gy - lby) * pitch + (cx0 - lbx); };

#ifdef ORV_FASTDRAW_AVX2
    const DrawConstants& k = d.k;
    bool vector = paintW >= 9 && d.stepRamps && __builtin_cpu_supports("avx2") && Finite(k.base) &&
                  Finite(k.sinTerm) && Finite(k.cosTerm) && Finite(k.scale) && Finite(d.minx) &&
                  Finite(d.maxx) && (!k.userStepUsable || k.userStep < kUserStepLimit);
    Kind kind = Kind::Grey;
    switch (d.mode) {
        case 0:
            kind = Kind::Grey;
            break;
        case 2:
            kind = Kind::ByRelativeHeight;
            break;
        case 3:
            kind = Kind::XRay;
            break;
        case 4:
            kind = Kind::XRayInverted;
            break;
        case 5:
            kind = Kind::Bands;
            vector = vector && d.bandColors;  // the palette form of the mode does not occur here
            break;
        default:
            kind = Kind::ByElevation;
            break;
    }
    BandTable bands;
    if (vector && kind == Kind::Bands && paintH > 0) {
        // Colours of the elevations in the painted part; outside the thresholds' span every
        // elevation has the colour of the span's end.
        int32_t lo = 0, hi = 0;
        CellRange(rowOf(uby - cy0 - (paintH - 1)), pitch, paintW, paintH, lo, hi);
        int32_t tlo = INT16_MAX, thi = INT16_MIN;
        for (int i = 0; i < 11; ++i) {
            tlo = std::min<int32_t>(tlo, thresholds[i]);
            thi = std::max<int32_t>(thi, thresholds[i]);
        }
        bands.lo = std::clamp(lo, tlo - 1, thi);
        bands.hi = std::clamp(hi, tlo - 1, thi);
        bands.rgb.resize(static_cast<size_t>(bands.hi - bands.lo + 1));
        for (int32_t e = bands.lo; e <= bands.hi && vector; ++e) {
            const Rgb c = BandColor(e, thresholds, red, green, blue, d.interpolate);
            const auto byte = [](double v) { return v >= 0.0 && v <= 255.0; };
            // Other colours go cell by cell; one is never converted, as it may not fit the type.
            vector = byte(c.r) && byte(c.g) && byte(c.b);
            if (!vector) break;
            bands.rgb[static_cast<size_t>(e - bands.lo)] = static_cast<uint32_t>(c.r) << 16 |
                                                           static_cast<uint32_t>(c.g) << 8 |
                                                           static_cast<uint32_t>(c.b);
        }
    }
    const uint8_t* brightness = kind == Kind::Bands && vector ? BrightnessTable() : nullptr;

    // Line bands of the row being drawn and of the row south of it, when contours are drawn.
    LineRow lineRows[2];
    LineRow* lines = &lineRows[0];
    LineRow* southLines = &lineRows[1];
    const bool anyLines = (d.flags & 7u) != 0 || ((d.flags & 8u) && k.userStepUsable);
    std::vector<int32_t> shades(vector ? static_cast<size_t>(paintW) : 0);
#endif

    for (int32_t i = 0; i < h; ++i) {
        if (i < paintH) {
            const int32_t gy = uby - cy0 - i;
            const int16_t* row = rowOf(gy);
            const int16_t* south = gy > lby ? row - pitch : row;
            uint32_t* out = hdc->pixels + static_cast<int64_t>(i) * hdc->stride;
            int32_t x = 0;
#ifdef ORV_FASTDRAW_AVX2
            if (vector) {
                const int32_t first = westInside ? -1 : 0;
                if (anyLines) {
                    if (i == 0) FillLineRow(d, row, first, paintW, *lines);
                    if (gy > lby)
                        FillLineRow(d, south, first, paintW, *southLines);
                    else
                        *southLines = *lines;
                }
                if (!westInside) {
                    DrawCells(d, row, south, westInside, 0, 1, out);
                    x = 1;
                }
                x = DrawRow(kind, d, &bands, brightness, anyLines ? lines : nullptr, southLines, row, south,
                            x, paintW, shades.data(), out);
                std::swap(lines, southLines);  // the south row is the next row drawn
            }
#endif
            DrawCells(d, row, south, westInside, x, paintW, out);
        }
        if (!ReportProgress(i)) break;
    }
    return paletteMode;
}
