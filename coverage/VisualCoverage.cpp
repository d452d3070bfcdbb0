// The visual coverage engine: set-up from the program-wide inputs, the radials on worker threads and
// their painting in radial order.
#include "VisualCoverage.h"

#include <immintrin.h>

#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <atomic>
#include <climits>
#include <limits>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>

#include "CellFill.h"
#include "ColorScale.h"
#include "MapData.h"
#include "NearestWhole.h"
#include "NetModel.h"
#include "PolarCoverage.h"
#include "Utilities.h"
#include "WorkerThreads.h"

namespace orv {

bool VisualNapOfEarth = true;
float VisualAngleMin = -90;
float VisualAngleMax = 90;
bool VisualUsesAvx2 = true;

void ResetVisualSettings() {
    VisualNapOfEarth = true;
    VisualAngleMin = -90;
    VisualAngleMax = 90;
}

namespace {

constexpr double kDegree = 0.017453292519943278;
// More radials than this are no sweep a user asked for (0.01 degree steps give 36 001).
constexpr double kMostRadials = 1e6;
// An observer farther from the picture than this (in pixels) lies on no map; its radials' pixels
// would pass what an int holds.
constexpr float kFarthestObserver = 1 << 24;

int Nearest(double v) {
    return static_cast<int>(NearestWhole(v));
}

QColor ColorOf(uint32_t c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

// What every radial of a sweep shares, step by step: the ground distance, the earth's drop and
// their reciprocals, and for a target at a fixed altitude its slope (it does not depend on the
// terrain).
struct StepTables {
    std::vector<float> d, drop;
    std::vector<uint8_t> targetSeen;  // fixed altitude: the target's slope lies in the window
    std::vector<float> target;        // fixed altitude: the target's slope
    bool windowOpen = false;          // on the ground: no target's slope can reach the window's ends

    explicit StepTables(const VisualSetup& s) {
        const size_t n = static_cast<size_t>(std::max(s.steps, 0)) + 1;
        d.resize(n);
        drop.resize(n);
        if (!s.napOfEarth) {
            target.resize(n);
            targetSeen.resize(n);
        }
        for (size_t k = 1; k < n; ++k) {
            d[k] = static_cast<float>(k) * s.stepMetres;
            drop[k] = d[k] * d[k] * VisualCurvature;
            if (!s.napOfEarth) {
                target[k] = (s.targetHeight - drop[k] - s.observerAltitude) / d[k];
                targetSeen[k] = static_cast<int>(k) >= s.firstVisible && target[k] >= s.tanMin &&
                                target[k] <= s.tanMax;
            }
        }
        // A target on the ground rides at most this far from the eye's height, at least d[1] away.
        if (n > 1) {
            const double reach = (32768.0 + drop[n - 1] + std::fabs(s.observerAltitude) + std::fabs(s.targetHeight)) /
                                 d[1] * 2.0;
            windowOpen = s.tanMin < -reach && s.tanMax > reach;
        }
    }
};

// The walk of a radial, one cell a step: at ground distance d (a float) the terrain's ground g (a
// float: the cell's height less the earth's drop and the eye's height) has the slope g / d, and the
// steepest slope S is the largest of them so far, as a double. A target of height h over the
// ground is seen when (float)S is not above h / d in single precision (in a window of elevation
// angles, when h / d lies in the window too; a target at a fixed altitude when its slope, a float,
// is not below (float)S). Rounding is monotonic, so (float)S is the largest of the slopes each
// rounded to a float, and a slope of two floats divided in double precision and rounded to a
// float is their quotient in single precision (double rounding of a quotient is innocuous from
// 53 bits to 24): the walk keeps the steepest slope as a float, from single precision divisions.

// A radial's direction and the steps that surely lie on the grid (the rounded position within it
// by a pixel's margin), which need no test of the position.
struct Direction {
    double dx = 0, dy = 0;
    int sure = 0;
};

Direction DirectionOf(const VisualSetup& s, int r) {
    const double a = (s.azimuths[static_cast<size_t>(r)] - 90.0) * kDegree;
    Direction d{std::cos(a), std::sin(a), 0};
    const double x0 = s.x0, y0 = s.y0;
    const int W = s.W, H = s.H;
    if (x0 >= 1 && x0 <= W - 1 && y0 >= 1 && y0 <= H - 1) {
        double most = s.steps;
        if (d.dx > 0) most = std::min(most, std::floor((W - 1 - x0) / d.dx));
        if (d.dx < 0) most = std::min(most, std::floor((1 - x0) / d.dx));
        if (d.dy > 0) most = std::min(most, std::floor((H - 1 - y0) / d.dy));
        if (d.dy < 0) most = std::min(most, std::floor((1 - y0) / d.dy));
        d.sure = static_cast<int>(std::max(most, 0.0));
    }
    return d;
}

// Before the first step the steepest slope lies below every slope.
constexpr float kNoSlope = -std::numeric_limits<float>::infinity();

// One radial walked from `step` on, with the steepest slope seen before it; flags[k - 1] for steps
// k up to the returned count (where the radial leaves the grid or at setup.steps).
template <bool kNapOfEarth, bool kWindow>
int WalkRadialFrom(const VisualSetup& s, const StepTables& t, const Direction& dir, int step, float steepest,
                   uint8_t* flags) {
    const double dx = dir.dx, dy = dir.dy;
    const double x0 = s.x0, y0 = s.y0;
    const int W = s.W, H = s.H, steps = s.steps, sure = dir.sure;
    const size_t stride = static_cast<size_t>(W) + 1;
    const int16_t* const cells = MapGrid.cells().data();
    const float observer = s.observerAltitude, targetHeight = s.targetHeight;
    const float tanMin = s.tanMin, tanMax = s.tanMax;
    const int firstVisible = s.firstVisible;
    const float* const drop = t.drop.data();
    const float* const d = t.d.data();
    const float* const fixedTarget = t.target.data();
    const uint8_t* const fixedSeen = t.targetSeen.data();
    for (; step <= steps; ++step) {
        const int px = Nearest(step * dx + x0), py = Nearest(step * dy + y0);
        const int gy = H - py;
        if (step > sure && (px < 0 || px > W || gy < 0 || gy > H)) break;
        const size_t k = static_cast<size_t>(step);
        const float ground =
            static_cast<float>(cells[static_cast<size_t>(gy) * stride + static_cast<size_t>(px)]) - drop[k] - observer;
        const float slope = ground / d[k];
        if (slope > steepest) steepest = slope;
        bool visible;
        if constexpr (!kNapOfEarth) {
            visible = fixedSeen[k] != 0 && !(steepest > fixedTarget[k]);
        } else {
            const float target = (ground + targetHeight) / d[k];
            visible = !(steepest > target) && step >= firstVisible;
            if constexpr (kWindow) visible = visible && target >= tanMin && target <= tanMax;
        }
        flags[step - 1] = visible ? 1 : 0;
    }
    return step - 1;
}

int WalkRadial(const VisualSetup& s, const StepTables& t, int r, uint8_t* flags) {
    const Direction dir = DirectionOf(s, r);
    if (!s.napOfEarth) return WalkRadialFrom<false, false>(s, t, dir, 1, kNoSlope, flags);
    return t.windowOpen ? WalkRadialFrom<true, false>(s, t, dir, 1, kNoSlope, flags)
                        : WalkRadialFrom<true, true>(s, t, dir, 1, kNoSlope, flags);
}

#define ORV_AVX2 __attribute__((target("avx2")))

// The grid cells of eight lanes at `step`: column Nearest(step * dx + x0), row H - Nearest(step * dy + y0).
ORV_AVX2 inline __m256i CellIndexAvx2(int step, __m256d dxLow, __m256d dxHigh, __m256d dyLow, __m256d dyHigh,
                                      __m256d x0, __m256d y0, __m256i H, __m256i stride) {
    const __m256d stepWide = _mm256_set1_pd(step);
    const __m128i pxLow = _mm256_cvtpd_epi32(_mm256_add_pd(_mm256_mul_pd(stepWide, dxLow), x0));
    const __m128i pxHigh = _mm256_cvtpd_epi32(_mm256_add_pd(_mm256_mul_pd(stepWide, dxHigh), x0));
    const __m128i pyLow = _mm256_cvtpd_epi32(_mm256_add_pd(_mm256_mul_pd(stepWide, dyLow), y0));
    const __m128i pyHigh = _mm256_cvtpd_epi32(_mm256_add_pd(_mm256_mul_pd(stepWide, dyHigh), y0));
    const __m256i px = _mm256_inserti128_si256(_mm256_castsi128_si256(pxLow), pxHigh, 1);
    const __m256i py = _mm256_inserti128_si256(_mm256_castsi128_si256(pyLow), pyHigh, 1);
    return _mm256_add_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(H, py), stride), px);
}

// Eight radials walked side by side, one in each lane of the vector registers, as far as all eight
// surely lie on the grid, and then each on its own (WalkRadialFrom): the same operations in the
// same order in every lane, the positions in double precision (no fused multiply-add, which the
// target does not enable), so the flags are the same bit for bit. The grid's cells are gathered
// eight at a time as 32-bit words (a cell and the one after it, which exists: the steps stay a
// pixel inside the grid) and fetched 16 steps ahead.
template <bool kNapOfEarth, bool kWindow>
ORV_AVX2 void WalkEightAvx2(const VisualSetup& s, const StepTables& t, int r, uint8_t* group, int count[8],
                            uint8_t* scratch) {
    Direction dir[8];
    int common = s.steps;
    for (int i = 0; i < 8; ++i) {
        dir[i] = DirectionOf(s, r + i);
        common = std::min(common, dir[i].sure);
    }
    const int16_t* const cells = MapGrid.cells().data();
    const float* const drop = t.drop.data();
    const float* const d = t.d.data();
    const float* const fixedTarget = t.target.data();
    const uint8_t* const fixedSeen = t.targetSeen.data();
    const int firstVisible = s.firstVisible;
    const __m256d dxLow = _mm256_setr_pd(dir[0].dx, dir[1].dx, dir[2].dx, dir[3].dx);
    const __m256d dxHigh = _mm256_setr_pd(dir[4].dx, dir[5].dx, dir[6].dx, dir[7].dx);
    const __m256d dyLow = _mm256_setr_pd(dir[0].dy, dir[1].dy, dir[2].dy, dir[3].dy);
    const __m256d dyHigh = _mm256_setr_pd(dir[4].dy, dir[5].dy, dir[6].dy, dir[7].dy);
    const __m256d x0 = _mm256_set1_pd(s.x0), y0 = _mm256_set1_pd(s.y0);
    const __m256i H = _mm256_set1_epi32(s.H), stride = _mm256_set1_epi32(s.W + 1);
    const __m256 observer = _mm256_set1_ps(s.observerAltitude), targetHeight = _mm256_set1_ps(s.targetHeight);
    const __m256 tanMin = _mm256_set1_ps(s.tanMin), tanMax = _mm256_set1_ps(s.tanMax);
    __m256 steepest = _mm256_set1_ps(kNoSlope);
    constexpr int kAhead = 16;
    __m256i ring[kAhead];
    for (int j = 1; j <= std::min(kAhead, common); ++j)
        ring[j % kAhead] = CellIndexAvx2(j, dxLow, dxHigh, dyLow, dyHigh, x0, y0, H, stride);
    for (int step = 1; step <= common; ++step) {
        const size_t k = static_cast<size_t>(step);
        const __m256i index = ring[step % kAhead];
        if (step + kAhead <= common) {
            const __m256i later = CellIndexAvx2(step + kAhead, dxLow, dxHigh, dyLow, dyHigh, x0, y0, H, stride);
            ring[step % kAhead] = later;
            _mm_prefetch(reinterpret_cast<const char*>(cells + _mm256_extract_epi32(later, 0)), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(cells + _mm256_extract_epi32(later, 4)), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(cells + _mm256_extract_epi32(later, 7)), _MM_HINT_T0);
        }
        __m256i cell = _mm256_i32gather_epi32(reinterpret_cast<const int*>(cells), index, 2);
        cell = _mm256_srai_epi32(_mm256_slli_epi32(cell, 16), 16);
        const __m256 ground = _mm256_sub_ps(_mm256_sub_ps(_mm256_cvtepi32_ps(cell), _mm256_set1_ps(drop[k])), observer);
        const __m256 dk = _mm256_set1_ps(d[k]);
        // The largest slope so far (max keeps its first operand where they tie, as the single walk).
        steepest = _mm256_max_ps(_mm256_div_ps(ground, dk), steepest);
        int visible;
        if constexpr (!kNapOfEarth) {
            visible = fixedSeen[k] == 0 ? 0
                                        : _mm256_movemask_ps(
                                              _mm256_cmp_ps(steepest, _mm256_set1_ps(fixedTarget[k]), _CMP_NGT_UQ));
        } else {
            const __m256 target = _mm256_div_ps(_mm256_add_ps(ground, targetHeight), dk);
            __m256 seen = _mm256_cmp_ps(steepest, target, _CMP_NGT_UQ);
            if constexpr (kWindow)
                seen = _mm256_and_ps(seen, _mm256_and_ps(_mm256_cmp_ps(target, tanMin, _CMP_GE_OQ),
                                                         _mm256_cmp_ps(target, tanMax, _CMP_LE_OQ)));
            visible = step >= firstVisible ? _mm256_movemask_ps(seen) : 0;
        }
        group[k - 1] = static_cast<uint8_t>(visible);
    }
    // Each radial on alone where they may leave the grid.
    if (common < s.steps) std::memset(group + common, 0, static_cast<size_t>(s.steps - common));
    alignas(32) float steepestOf[8];
    _mm256_store_ps(steepestOf, steepest);
    for (int i = 0; i < 8; ++i) {
        count[i] = WalkRadialFrom<kNapOfEarth, kWindow>(s, t, dir[i], common + 1, steepestOf[i], scratch);
        for (int k = common; k < count[i]; ++k) group[k] = static_cast<uint8_t>(group[k] | scratch[k] << i);
    }
}

// Whether eight radials can be walked side by side here: a processor with AVX2 (VisualUsesAvx2) and a grid whose
// cells a 32-bit index reaches.
bool WalksEight(const VisualSetup& s) {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 && VisualUsesAvx2 && (static_cast<int64_t>(s.W) + 1) * (static_cast<int64_t>(s.H) + 1) < (int64_t{1} << 31);
}

// Radials r..r+7 walked side by side: count[i] for radial r + i, its flag at step k in bit i of
// group[k - 1] (setup.steps bytes); `scratch` holds setup.steps bytes.
void WalkEight(const VisualSetup& s, const StepTables& t, int r, uint8_t* group, int count[8], uint8_t* scratch) {
    if (!s.napOfEarth)
        WalkEightAvx2<false, false>(s, t, r, group, count, scratch);
    else if (t.windowOpen)
        WalkEightAvx2<true, false>(s, t, r, group, count, scratch);
    else
        WalkEightAvx2<true, true>(s, t, r, group, count, scratch);
}

// The flags of eight steps as bits 0..7, from bit `lane` of p[0..7].
inline uint32_t LaneBits(const uint8_t* p, int lane) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    v = (v >> lane) & 0x0101010101010101ull;
    return static_cast<uint32_t>((v * 0x0102040810204080ull) >> 56);
}
inline uint32_t LaneFlag(const uint8_t* p, int lane) {
    return static_cast<uint32_t>(*p >> lane & 1);
}

// Eight cells of a radial at once, steps k..k+7: their corners, at radii k - 0.5 + j for j = 0..8
// along the radial's left (xl, yl) and right (xr, yr) edges, each Nearest(radius * cos + x0) and
// Nearest(radius * sin + y0); cell j has the corners p0 = (xl, yl)[j], p1 = (xl, yl)[j + 1],
// p2 = (xr, yr)[j + 1], p3 = (xr, yr)[j]. For each small cell (see CellFill::SmallKey) whose
// pixels lie inside the picture and in the band's pending rows: its mask (CellFill::SmallMasks,
// never 0) and where its 5 x 5 pixels begin among the pending bits (byte `at`, bit `shift`); mask
// 0 for the other cells.
struct CellBlock {
    alignas(32) int32_t xl[12], yl[12], xr[12], yr[12];
    alignas(32) uint32_t mask[8];
    alignas(32) int32_t at[8], shift[8];
    uint32_t none = 0;  // bits j: cell j is small and covers no pixel
    // The corners at radii k + 7.5 .. k + 10.5 of the last block of steps k.., the first of the
    // block of steps k + 8 (AVX2 only).
    int nextK = INT_MIN;
    alignas(16) int32_t next[4][4];
};

struct BlockGeometry {
    double cl, sl, cr, sr;  // the edges' directions
    double x0, y0;          // the observer's pixel
    int xLeast, xMost, yMost;  // small cells' p0 within xLeast..xMost, 3..yMost (xMost -1: none taken)
    int pendingTop, pendingRows, pendingLeft, rowBytes;  // pendingLeft a multiple of 8
    const uint32_t* masks;  // CellFill::SmallMasks()
};

void SmallCellOf(CellBlock& b, int j, const BlockGeometry& g) {
    b.mask[j] = 0;
    const int x0 = b.xl[j], y0 = b.yl[j];
    constexpr int reach = CellFill::kSmallReach;
    const int row = y0 - reach - g.pendingTop;
    if (x0 < g.xLeast || x0 > g.xMost || y0 < 3 || y0 > g.yMost || row < 0 ||
        row + CellFill::kSmallSide > g.pendingRows)
        return;
    const int d[6] = {b.xl[j + 1] - x0 + reach, b.yl[j + 1] - y0 + reach, b.xr[j + 1] - x0 + reach,
                      b.yr[j + 1] - y0 + reach, b.xr[j] - x0 + reach,     b.yr[j] - y0 + reach};
    for (int v : d)
        if (v < 0 || v > 2 * reach) return;
    b.mask[j] = CellFill::SmallMasks()[CellFill::SmallKey(d[0], d[1], d[2], d[3], d[4], d[5])];
    b.at[j] = row * g.rowBytes + ((x0 - reach - g.pendingLeft) >> 3);
    b.shift[j] = (x0 - reach) & 7;
}

// The block one step at a time, as a processor without AVX2 takes it.
void CellBlockPlain(const BlockGeometry& g, int k, CellBlock& b) {
    for (int j = 0; j <= 8; ++j) {
        const double radius = (k + j) - 0.5;
        b.xl[j] = Nearest(radius * g.cl + g.x0);
        b.yl[j] = Nearest(radius * g.sl + g.y0);
        b.xr[j] = Nearest(radius * g.cr + g.x0);
        b.yr[j] = Nearest(radius * g.sr + g.y0);
    }
    b.none = 0;
    for (int j = 0; j < 8; ++j) {
        SmallCellOf(b, j, g);
        if (b.mask[j] == CellFill::kSmallFound) b.none |= 1u << j;
    }
}

// The same with AVX2: the same products and sums (no fused multiply-add), rounded to the
// nearest whole number, halves to even, as Nearest rounds them.
ORV_AVX2 inline __m128i RoundedAvx2(__m256d radius, __m256d c, __m256d origin) {
    return _mm256_cvtpd_epi32(_mm256_add_pd(_mm256_mul_pd(radius, c), origin));
}
// A corner coordinate at radii 0..7 and 1..8 from three quarters of its values.
ORV_AVX2 inline __m256i FirstEight(__m128i q0, __m128i q1) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(q0), q1, 1);
}
ORV_AVX2 inline __m256i NextEight(__m128i q0, __m128i q1, __m128i q2) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_alignr_epi8(q1, q0, 4)), _mm_alignr_epi8(q2, q1, 4), 1);
}
ORV_AVX2 inline __m256i Times5(__m256i v) {
    return _mm256_add_epi32(_mm256_slli_epi32(v, 2), v);
}

ORV_AVX2 void CellBlockAvx2(const BlockGeometry& g, int k, CellBlock& b) {
    const __m256d r0 = _mm256_add_pd(_mm256_set1_pd(k - 0.5), _mm256_setr_pd(0, 1, 2, 3));
    const __m256d r1 = _mm256_add_pd(r0, _mm256_set1_pd(4)), r2 = _mm256_add_pd(r0, _mm256_set1_pd(8));
    const __m256d x0 = _mm256_set1_pd(g.x0), y0 = _mm256_set1_pd(g.y0);
    const __m256d cl = _mm256_set1_pd(g.cl), sl = _mm256_set1_pd(g.sl), cr = _mm256_set1_pd(g.cr),
                  sr = _mm256_set1_pd(g.sr);
    __m128i xl0, yl0, xr0, yr0;
    if (b.nextK == k) {  // the same radii, the same products
        xl0 = _mm_load_si128(reinterpret_cast<const __m128i*>(b.next[0]));
        yl0 = _mm_load_si128(reinterpret_cast<const __m128i*>(b.next[1]));
        xr0 = _mm_load_si128(reinterpret_cast<const __m128i*>(b.next[2]));
        yr0 = _mm_load_si128(reinterpret_cast<const __m128i*>(b.next[3]));
    } else {
        xl0 = RoundedAvx2(r0, cl, x0);
        yl0 = RoundedAvx2(r0, sl, y0);
        xr0 = RoundedAvx2(r0, cr, x0);
        yr0 = RoundedAvx2(r0, sr, y0);
    }
    const __m128i xl1 = RoundedAvx2(r1, cl, x0), xl2 = RoundedAvx2(r2, cl, x0);
    const __m128i yl1 = RoundedAvx2(r1, sl, y0), yl2 = RoundedAvx2(r2, sl, y0);
    const __m128i xr1 = RoundedAvx2(r1, cr, x0), xr2 = RoundedAvx2(r2, cr, x0);
    const __m128i yr1 = RoundedAvx2(r1, sr, y0), yr2 = RoundedAvx2(r2, sr, y0);
    b.nextK = k + 8;
    _mm_store_si128(reinterpret_cast<__m128i*>(b.next[0]), xl2);
    _mm_store_si128(reinterpret_cast<__m128i*>(b.next[1]), yl2);
    _mm_store_si128(reinterpret_cast<__m128i*>(b.next[2]), xr2);
    _mm_store_si128(reinterpret_cast<__m128i*>(b.next[3]), yr2);
    const __m256i xlA = FirstEight(xl0, xl1), ylA = FirstEight(yl0, yl1);
    const __m256i xrA = FirstEight(xr0, xr1), yrA = FirstEight(yr0, yr1);
    _mm256_store_si256(reinterpret_cast<__m256i*>(b.xl), xlA);
    _mm256_store_si256(reinterpret_cast<__m256i*>(b.yl), ylA);
    _mm256_store_si256(reinterpret_cast<__m256i*>(b.xr), xrA);
    _mm256_store_si256(reinterpret_cast<__m256i*>(b.yr), yrA);
    b.xl[8] = _mm_cvtsi128_si32(xl2);
    b.yl[8] = _mm_cvtsi128_si32(yl2);
    b.xr[8] = _mm_cvtsi128_si32(xr2);
    b.yr[8] = _mm_cvtsi128_si32(yr2);
    const __m256i xlB = NextEight(xl0, xl1, xl2), ylB = NextEight(yl0, yl1, yl2);
    const __m256i xrB = NextEight(xr0, xr1, xr2), yrB = NextEight(yr0, yr1, yr2);
    const __m256i reach = _mm256_set1_epi32(CellFill::kSmallReach), most = _mm256_set1_epi32(2 * CellFill::kSmallReach);
    const __m256i left = _mm256_sub_epi32(xlA, reach), row = _mm256_sub_epi32(ylA, _mm256_set1_epi32(CellFill::kSmallReach + g.pendingTop));
    const __m256i top = _mm256_sub_epi32(ylA, reach);
    const __m256i d0 = _mm256_sub_epi32(xlB, left), d1 = _mm256_sub_epi32(ylB, top);
    const __m256i d2 = _mm256_sub_epi32(xrB, left), d3 = _mm256_sub_epi32(yrB, top);
    const __m256i d4 = _mm256_sub_epi32(xrA, left), d5 = _mm256_sub_epi32(yrA, top);
    // Every offset within 0..4 (as unsigned numbers), p0 inside, the rows in the band.
    const __m256i largest = _mm256_max_epu32(_mm256_max_epu32(_mm256_max_epu32(d0, d1), _mm256_max_epu32(d2, d3)),
                                             _mm256_max_epu32(d4, d5));
    __m256i small = _mm256_cmpeq_epi32(_mm256_min_epu32(largest, most), largest);
    small = _mm256_and_si256(small, _mm256_cmpgt_epi32(xlA, _mm256_set1_epi32(g.xLeast - 1)));
    small = _mm256_and_si256(small, _mm256_cmpgt_epi32(ylA, _mm256_set1_epi32(2)));
    small = _mm256_andnot_si256(_mm256_cmpgt_epi32(xlA, _mm256_set1_epi32(g.xMost)), small);
    small = _mm256_andnot_si256(_mm256_cmpgt_epi32(ylA, _mm256_set1_epi32(g.yMost)), small);
    small = _mm256_andnot_si256(_mm256_cmpgt_epi32(_mm256_setzero_si256(), row), small);
    small = _mm256_andnot_si256(
        _mm256_cmpgt_epi32(_mm256_add_epi32(row, _mm256_set1_epi32(CellFill::kSmallSide)), _mm256_set1_epi32(g.pendingRows)),
        small);
    __m256i key = _mm256_add_epi32(Times5(d0), d1);
    key = _mm256_add_epi32(Times5(key), d2);
    key = _mm256_add_epi32(Times5(key), d3);
    key = _mm256_add_epi32(Times5(key), d4);
    key = _mm256_add_epi32(Times5(key), d5);
    const __m256i mask = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(g.masks),
                                                     _mm256_and_si256(key, small), small, 4);
    _mm256_store_si256(reinterpret_cast<__m256i*>(b.mask), mask);
    b.none = static_cast<uint32_t>(
        _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(mask, _mm256_set1_epi32(CellFill::kSmallFound)))));
    _mm256_store_si256(reinterpret_cast<__m256i*>(b.at),
                       _mm256_add_epi32(_mm256_mullo_epi32(row, _mm256_set1_epi32(g.rowBytes)), _mm256_srai_epi32(_mm256_sub_epi32(left, _mm256_set1_epi32(g.pendingLeft)), 3)));
    _mm256_store_si256(reinterpret_cast<__m256i*>(b.shift), _mm256_and_si256(left, _mm256_set1_epi32(7)));
}

// Small cells kept as pixels still to fill, a bit a pixel, for the rows of one band: filling a
// small cell sets its bits, and the pixels are filled when something else is about to be drawn
// over them (a border) and at the end of each batch. Fills of one colour are idempotent and their
// order among themselves does not matter, so every pixel ends as if each cell had been filled in
// its turn.
struct Pending {
    // Row y (from `top`) at bits[(y - top) * rowBytes], pixel x in bit (x - left) % 8 of byte
    // (x - left) / 8; `left` a multiple of 8.
    std::vector<uint8_t> bits;
    int top = 0, rows = 0, left = 0, right = 0, rowBytes = 0;
    // The rows and bytes that may hold bits (none while first > last).
    int firstRow = INT_MAX, lastRow = INT_MIN, firstByte = INT_MAX, lastByte = INT_MIN;

    void start(const CellFill& fill, const QRect& band, bool wholePicture) {
        if (!bits.empty()) return;
        // A band's bits reach a small cell's side past its edges, so that the cells across them
        // are kept as bits too; the fill writes only the band's own pixels.
        constexpr int kPast = CellFill::kSmallSide;
        const int w = fill.width(), h = fill.height();
        top = wholePicture ? 0 : std::clamp(band.top() - kPast, 0, h);
        const int bottom = wholePicture ? h : std::clamp(band.bottom() + 1 + kPast, top, h);
        left = wholePicture ? 0 : std::clamp(band.left() - kPast, 0, w) & ~7;
        right = wholePicture ? w : std::clamp(band.right() + 1 + kPast, left, w);
        rows = bottom - top;
        rowBytes = (right - left) / 8 + 3;  // two bytes written at (x - left) / 8 for any x < right
        bits.assign(static_cast<size_t>(rows) * static_cast<size_t>(rowBytes) + 8, 0);
    }

    // Pixels x0..x1 of rows y0..y1 may get bits.
    void mayHold(int x0, int y0, int x1, int y1) {
        firstRow = std::min(firstRow, std::clamp(y0 - top, 0, rows - 1));
        lastRow = std::max(lastRow, std::clamp(y1 - top, 0, rows - 1));
        firstByte = std::min(firstByte, std::clamp((x0 - left) >> 3, 0, rowBytes - 1));
        lastByte = std::max(lastByte, std::clamp(((x1 - left) >> 3) + 1, 0, rowBytes - 1));
    }

    // Fills the pending pixels within columns x0..x1 and rows y0..y1 (more may be filled).
    void flush(CellFill& fill, int x0, int y0, int x1, int y1) {
        if (bits.empty() || firstRow > lastRow) return;
        const int r0 = std::max({y0 - top, firstRow, 0}), r1 = std::min({y1 - top, lastRow, rows - 1});
        const int b0 = std::max({(x0 - left) >> 3, firstByte, 0}), b1 = std::min(((x1 - left) >> 3) + 1, lastByte);
        for (int r = r0; r <= r1; ++r) {
            uint8_t* const row = bits.data() + static_cast<size_t>(r) * static_cast<size_t>(rowBytes);
            int b = b0;
            for (; b + 8 <= b1 + 1; b += 8) {
                uint64_t word;
                std::memcpy(&word, row + b, 8);
                if (word == 0) continue;
                for (int i = 0; i < 8; ++i)
                    if (row[b + i] != 0) {
                        fill.fillBits(r + top, left + (b + i) * 8, row[b + i]);
                        row[b + i] = 0;
                    }
            }
            for (; b <= b1; ++b)
                if (row[b] != 0) {
                    fill.fillBits(r + top, left + b * 8, row[b]);
                    row[b] = 0;
                }
        }
        if (r0 <= firstRow && r1 >= lastRow && b0 <= firstByte && b1 >= lastByte) {
            firstRow = firstByte = INT_MAX;
            lastRow = lastByte = INT_MIN;
        }
    }
};

// The picture shared out in bands of rows or of columns, each painted by one thread at a time: a
// band paints every radial of a batch in order, but only the cells and borders that can reach its
// pixels, and writes only its pixels. Each pixel thus sees the same writes in the same order as
// when one painter paints the whole picture. A batch of radials heading east or west crosses few
// bands of rows and many of columns, so it is shared out in columns, the others in rows.
//
// Filled cells are written into the picture's pixels directly, with the spans the painter would
// fill; the painter draws the borders and the few cells it fills by another rule (see CellFill),
// clipped to the band (a clip keeps every pixel of a line where it was, a band picture would not).
class BandPainter {
public:
    // `bits`: the canvas's pixels, taken on the calling thread (taking them may copy a shared
    // picture, which no two threads may do at once). `from`..`to`: the band's rows, or its columns.
    BandPainter(const VisualSetup& s, QImage* canvas, uchar* bits, const CellFill& fill, bool columns, int from,
                int to, bool wholePicture)
        : s_(s), canvas_(canvas), fill_(fill), columns_(columns), from_(from), to_(to), whole_(wholePicture),
          area_(columns ? QRect(from, 0, to - from, canvas->height()) : QRect(0, from, canvas->width(), to - from)) {
        if (whole_) return;
        if (columns_)
            fill_.limitColumns(from, to);
        else
            fill_.limitRows(from, to);
        // A picture of its own over the same pixels, so that threads never share one; kept for
        // the whole sweep with the paint engine it makes.
        band_ = QImage(bits, canvas->width(), canvas->height(), canvas->bytesPerLine(), canvas->format());
    }

    // Radial r of a batch: its geometry and its flags, the one of step k in bit `lane` of
    // flags[k - 1] (eight radials walked together share their bytes).
    struct Radial {
        int r = 0;
        int count = 0;
        const uint8_t* flags = nullptr;
        int lane = 0;
        double cl = 0, sl = 0, cr = 0, sr = 0;  // cos and sin of its left and right edges
    };

    // `beside(step)` gives the flag of the last radial before this one that reached `step`;
    // `before` holds them (bit `beforeLane` of before[step - 1]) for steps up to `beforeCount`.
    // Flags are read eight at a time: `rad.flags` and `before` may be read up to seven bytes past
    // their ends.
    template <typename Beside>
    void paint(const Radial& rad, const uint8_t* before, int beforeLane, int beforeCount, Beside&& beside,
               const Radial* ahead) {
        if (rad.count <= 0) return;
        int first = 1, last = rad.count;
        if (!whole_ && !stepsInBand(rad, first, last)) return;
        // The flags of a radial a few on over the same steps are fetched while this one is painted:
        // they come from the threads that walked them, and waiting for each line costs more than
        // painting it.
        if (ahead != nullptr) {
            const int end = std::min(last, ahead->count);
            for (int k = first; k <= end; k += 64) __builtin_prefetch(ahead->flags + k - 1);
        }
        const bool contour = s_.contourLine, fillArea = s_.fillArea, sides = contour && rad.r > 0;
        const int firstVisible = s_.firstVisible;
        const uint8_t* flags = rad.flags;
        const int lane = rad.lane;
        // Small cells become pending pixels (see Pending).
        const bool small = fillArea && fill_.writesPixels();
        if (small) {
            pending_.start(fill_, area_, whole_);
            markPending(rad, first, last);
        }
        uint8_t* const pending = pending_.bits.data();
        const size_t rowBytes = static_cast<size_t>(pending_.rowBytes);
        constexpr int reach = CellFill::kSmallReach;
        const BlockGeometry geometry{rad.cl,
                                     rad.sl,
                                     rad.cr,
                                     rad.sr,
                                     s_.x0,
                                     s_.y0,
                                     std::max(3, pending_.left + reach),
                                     small ? std::min(fill_.width() - 4, pending_.right - 1 - reach) : -1,
                                     small ? fill_.height() - 4 : -1,
                                     pending_.top,
                                     pending_.rows,
                                     pending_.left,
                                     pending_.rowBytes,
                                     CellFill::SmallMasks()};
        const auto blockOf = vector_ ? CellBlockAvx2 : CellBlockPlain;
        CellBlock block;
        // Eight steps at a time: the steps with a cell or a border as bits.
        for (int k = first; k <= last; k += 8) {
            const int n = std::min(8, last - k + 1);
            const uint32_t steps = (1u << n) - 1;
            const uint32_t here = LaneBits(flags + k - 1, lane) & steps;
            uint32_t borders = 0;
            if (contour) {
                // Along the radial: the flag before each step (none before step 1).
                const uint32_t along = ((here << 1) | (k > 1 ? LaneFlag(flags + k - 2, lane) : 0u)) & steps;
                const int hidden = firstVisible - k + 1;  // steps k..firstVisible draw no border along
                const uint32_t beyond = hidden <= 0 ? steps : hidden >= 8 ? 0 : steps & ~((1u << hidden) - 1);
                borders = (here ^ along) & beyond;
                if (sides) {
                    uint32_t beside8 = 0;
                    if (k + n - 1 <= beforeCount) {
                        beside8 = LaneBits(before + k - 1, beforeLane) & steps;
                    } else {
                        for (int j = 0; j < n; ++j)
                            beside8 |= (k + j <= beforeCount ? LaneFlag(before + k + j - 1, beforeLane)
                                                             : static_cast<uint32_t>(beside(k + j)))
                                       << j;
                    }
                    borders |= (here ^ beside8) << 8;
                }
            }
            const uint32_t fills = fillArea ? here : 0;
            if ((fills | borders) == 0) continue;
            blockOf(geometry, k, block);
            // A small filled cell as bits, five a row; false for the others.
            const auto smallFill = [&](int j) {
                uint32_t mask = block.mask[j];
                if (mask == 0) return false;
                mask &= ~CellFill::kSmallFound;
                if (mask == 0) return true;
                // From the first row with a pixel: the rows above it would only be read and written back.
                const int skip = __builtin_ctz(mask) / CellFill::kSmallSide;
                mask >>= skip * CellFill::kSmallSide;
                uint8_t* at = pending + block.at[j] + static_cast<size_t>(skip) * rowBytes;
                const int shift = block.shift[j];
                for (; mask != 0; mask >>= CellFill::kSmallSide, at += rowBytes) {
                    uint16_t v;
                    std::memcpy(&v, at, 2);
                    v = static_cast<uint16_t>(v | (mask & ((1u << CellFill::kSmallSide) - 1)) << shift);
                    std::memcpy(at, &v, 2);
                }
                return true;
            };
            if (borders == 0) {
                for (uint32_t work = fills & ~block.none; work != 0; work &= work - 1) {
                    const int j = __builtin_ctz(work);
                    if (!smallFill(j)) fillCell(block, j, k + j);
                }
                continue;
            }
            // With borders, every step in its turn: a border may be drawn over a cell filled
            // before it, and a cell filled after it over the border.
            for (uint32_t work = ((fills & ~block.none) | borders | borders >> 8) & 0xFFu; work != 0; work &= work - 1) {
                const int j = __builtin_ctz(work);
                if ((fills >> j & 1) != 0 && !smallFill(j)) fillCell(block, j, k + j);
                // Both borders in copy mode, whatever the fill left on the surface.
                const QPoint p0(block.xl[j], block.yl[j]);
                if ((borders >> j & 1) != 0) line(p0, QPoint(block.xr[j], block.yr[j]));
                if ((borders >> (8 + j) & 1) != 0) line(p0, QPoint(block.xl[j + 1], block.yl[j + 1]));
            }
        }
    }

    void finish() {
        pending_.flush(fill_, INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2);
        if (painter_) painter_->end();
        painter_.reset();
        state_ = State::None;
    }

    // The steps of the radial this band would paint (0 for none): a measure of its work.
    int stepsOf(const Radial& rad) const {
        int first = 1, last = rad.count;
        if (rad.count <= 0 || (!whole_ && !stepsInBand(rad, first, last))) return 0;
        return last - first + 1;
    }

    // Forgets the cells last filled: the band's pixels were painted by other bands since.
    void forget() {
        kept_.clear();
        borderAfter_.clear();
    }

private:
    enum class State { None, Fill, Line };

    // The steps of a radial whose cells and borders can reach the band's rows (columns): a cell's
    // corners lie within half a pixel of its edges at radii k - 0.5 and k + 0.5, its pixels and its
    // borders' within one more of them.
    bool stepsInBand(const Radial& rad, int& first, int& last) const {
        constexpr double kMargin = 2.5;
        const double a = columns_ ? rad.cl : rad.sl, b = columns_ ? rad.cr : rad.sr;
        const double origin = columns_ ? s_.x0 : s_.y0;
        const double lo = std::min(a, b), hi = std::max(a, b);
        // Rows reached by cell k: y0 + [min over radii k +- 0.5 of lo * radius, max of hi * radius].
        double from = 1, to = rad.count;
        const double reachUp = from_ - kMargin - origin;   // need hi * radius >= reachUp
        const double reachDown = to_ + kMargin - origin;   // need lo * radius < reachDown
        // Largest radius k + 0.5 and smallest k - 0.5 bound every product.
        if (hi > 0)
            from = std::max(from, reachUp / hi - 0.5);
        else if (hi < 0)
            to = std::min(to, reachUp / hi + 0.5);
        else if (reachUp > 0)
            return false;
        if (lo < 0)
            from = std::max(from, reachDown / lo - 0.5);
        else if (lo > 0)
            to = std::min(to, reachDown / lo + 0.5);
        else if (reachDown < 0)
            return false;
        if (!(from <= to)) return false;
        first = static_cast<int>(std::max(1.0, std::floor(from) - 1));
        last = static_cast<int>(std::min<double>(rad.count, std::ceil(to) + 1));
        return first <= last;
    }

    QPainter& painter() {
        if (!painter_) {
            if (whole_) {
                painter_.emplace(canvas_);
            } else {
                painter_.emplace(&band_);
                painter_->setClipRect(area_);
            }
            painter_->setRenderHint(QPainter::Antialiasing, false);
        }
        return *painter_;
    }

    void fillState() {
        QPainter& p = painter();
        if (state_ == State::Fill) return;
        state_ = State::Fill;
        p.setCompositionMode(s_.copyMode ? QPainter::CompositionMode_Source : QPainter::RasterOp_SourceAndDestination);
        p.setPen(Qt::NoPen);
        p.setBrush(ColorOf(s_.fillColor));
    }

    // A filled cell by its spans or the painter (small ones become pending pixels in paint).
    __attribute__((noinline)) void fillCell(const CellBlock& b, int j, int k) {
        const QPoint p0(b.xl[j], b.yl[j]), p1(b.xl[j + 1], b.yl[j + 1]), p2(b.xr[j + 1], b.yr[j + 1]),
            p3(b.xr[j], b.yr[j]);
        if (p0 == p3 && p1 == p2 && fill_.takesNothing(p0, p1)) return;
        if (sameAsLast(k, p0, p1, p2, p3)) return;
        // Corners name pixels; a filled shape covers the pixels whose centres lie inside it, so the
        // outline runs through the corner pixels' centres.
        if (!fill_.fillCentred(p0, p1, p2, p3)) {
            fillState();
            const QPointF c(0.5, 0.5);
            painter_->drawPolygon(QPolygonF({p0 + c, p1 + c, p2 + c, p3 + c}));
        }
    }

    // The pixels cells first..last of a radial may reach: within the bounds of their corners, which
    // lie on the radial's edges from radius first - 0.5 to last + 0.5 (a pixel more for rounding).
    void markPending(const Radial& rad, int first, int last) {
        const double r0 = first - 0.5, r1 = last + 0.5;
        const double xs[4] = {r0 * rad.cl, r1 * rad.cl, r0 * rad.cr, r1 * rad.cr};
        const double ys[4] = {r0 * rad.sl, r1 * rad.sl, r0 * rad.sr, r1 * rad.sr};
        const double x0 = s_.x0 + *std::min_element(xs, xs + 4) - 2, x1 = s_.x0 + *std::max_element(xs, xs + 4) + 2;
        const double y0 = s_.y0 + *std::min_element(ys, ys + 4) - 2, y1 = s_.y0 + *std::max_element(ys, ys + 4) + 2;
        const auto held = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
        pending_.mayHold(held(std::floor(x0)), held(std::floor(y0)), held(std::ceil(x1)), held(std::ceil(y1)));
    }

    // Near the observer many fine wedges give a step the same small cell, one after another:
    // filling it again changes no pixel unless a border was drawn over it since (cells have one
    // colour and filling is idempotent). The cell last filled at step k is kept with the count of
    // borders drawn then; a border marks the steps whose cells its pixels may reach (its distance
    // from the observer, with a few pixels to spare). Only cells at most two pixels wide are kept:
    // they lie within a pixel or two of their step's distance.
    static constexpr int kFirstKeptStep = 8;
    static bool Near(QPoint a, QPoint b) { return std::abs(a.x() - b.x()) <= 2 && std::abs(a.y() - b.y()) <= 2; }

    void keepSteps() {
        if (!kept_.empty()) return;
        const size_t n = static_cast<size_t>(s_.steps) + 2;
        kept_.assign(n, Kept{});
        borderAfter_.assign(n, 0);
    }

    bool sameAsLast(int k, QPoint p0, QPoint p1, QPoint p2, QPoint p3) {
        if (k < kFirstKeptStep || !Near(p0, p3) || !Near(p1, p2)) return false;
        keepSteps();
        Kept& kept = kept_[static_cast<size_t>(k)];
        if (kept.valid && kept.p[0] == p0 && kept.p[1] == p1 && kept.p[2] == p2 && kept.p[3] == p3 &&
            borderAfter_[static_cast<size_t>(k)] <= kept.borders)
            return true;
        kept = Kept{{p0, p1, p2, p3}, borders_, true};
        return false;
    }

    void markBorder(QPoint from, QPoint to) {
        ++borders_;
        if (kept_.empty()) return;
        // Distances from the observer of the segment's ends and of its nearest point.
        const double ax = from.x() - s_.x0, ay = from.y() - s_.y0, bx = to.x() - s_.x0, by = to.y() - s_.y0;
        const double ux = bx - ax, uy = by - ay, length2 = ux * ux + uy * uy;
        const double t = length2 > 0 ? std::clamp(-(ax * ux + ay * uy) / length2, 0.0, 1.0) : 0.0;
        const double nx = ax + t * ux, ny = ay + t * uy;
        const double nearest = std::sqrt(nx * nx + ny * ny);
        const double farthest = std::sqrt(std::max(ax * ax + ay * ay, bx * bx + by * by));
        const double steps = static_cast<double>(kept_.size()) - 1;
        const int first = static_cast<int>(std::clamp(std::floor(nearest) - 5, 0.0, steps));
        const int last = static_cast<int>(std::clamp(std::ceil(farthest) + 5, 0.0, steps));
        for (int j = first; j <= last; ++j) borderAfter_[static_cast<size_t>(j)] = borders_;
    }

    void line(QPoint from, QPoint to) {
        markBorder(from, to);
        // The line may reach pixels of cells still pending: they are filled first.
        constexpr int kLineReach = 2;
        pending_.flush(fill_, std::min(from.x(), to.x()) - kLineReach, std::min(from.y(), to.y()) - kLineReach,
                       std::max(from.x(), to.x()) + kLineReach, std::max(from.y(), to.y()) + kLineReach);
        QPainter& p = painter();
        if (state_ != State::Line) {
            state_ = State::Line;
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.setPen(QPen(ColorOf(s_.contourColor), 1, Qt::SolidLine));
            p.setBrush(Qt::NoBrush);
        }
        p.drawLine(from, to);
    }

    const VisualSetup& s_;
    bool vector_ = VisualUsesAvx2 && __builtin_cpu_supports("avx2");
    QImage* canvas_;
    CellFill fill_;
    bool columns_;
    int from_, to_;
    bool whole_;
    QRect area_;
    QImage band_;
    std::optional<QPainter> painter_;
    State state_ = State::None;
    struct Kept {
        QPoint p[4];           // the corners of the cell last filled at the step
        uint32_t borders = 0;  // borders drawn before it
        bool valid = false;
    };
    std::vector<Kept> kept_;
    Pending pending_;
    std::vector<uint32_t> borderAfter_;  // the count of the last border that may reach the step
    uint32_t borders_ = 0;
};

// Workers that run one batch of jobs at a time with the calling thread: the jobs of a batch are
// taken from one counter. Batches follow each other within a fraction of a millisecond, so a
// worker that runs out of jobs, and the caller waiting for the last one, first watch for a while
// before they sleep: a wake-up through the system costs more than the gap.
class BatchPool {
public:
    explicit BatchPool(int threads) {
        for (int i = 1; i < threads; ++i)
            workers_.push_back(std::make_unique<WorkerThread>([this, i] { serve(i); }));
    }
    ~BatchPool() {
        {
            std::lock_guard lock(mutex_);
            closing_.store(true);
        }
        start_.notify_all();
        workers_.clear();
    }
    BatchPool(const BatchPool&) = delete;
    BatchPool& operator=(const BatchPool&) = delete;

    int threads() const { return static_cast<int>(workers_.size()) + 1; }

    using Job = std::function<void(int job, int thread)>;

    // Runs job(0..jobs-1, thread) on every thread (the caller is thread 0) and returns when all are done.
    void run(int jobs, const Job& job) {
        if (jobs <= 0) return;
        if (workers_.empty()) {
            for (int j = 0; j < jobs; ++j) job(j, 0);
            return;
        }
        // A worker that came late to the last batch may still be leaving it.
        waitUntil([&] { return active_.load() == 0; });
        {
            std::lock_guard lock(mutex_);
            jobs_.store(jobs);
            next_.store(0);
            left_.store(jobs);
            job_.store(&job);
            batch_.fetch_add(1);
        }
        start_.notify_all();
        work(job, 0);
        waitUntil([&] { return left_.load() == 0 && active_.load() == 0; });
        job_.store(nullptr);
    }

private:
    static constexpr int kWatch = 20000;  // turns of watching before sleeping, some 100 microseconds

    template <typename Ready>
    void waitUntil(Ready&& ready) {
        for (int i = 0; i < kWatch; ++i) {
            if (ready()) return;
            _mm_pause();
        }
        std::unique_lock lock(mutex_);
        done_.wait(lock, ready);
    }

    void work(const Job& job, int thread) {
        for (;;) {
            const int j = next_.fetch_add(1);
            if (j >= jobs_.load(std::memory_order_relaxed)) return;
            job(j, thread);
            if (left_.fetch_sub(1) == 1) {
                std::lock_guard lock(mutex_);
                done_.notify_all();
            }
        }
    }

    void serve(int thread) {
        long seen = 0;
        for (;;) {
            // Watch for the next batch, then sleep until it comes.
            bool came = false;
            for (int i = 0; i < kWatch && !came; ++i) {
                came = batch_.load() != seen || closing_.load();
                if (!came) _mm_pause();
            }
            if (!came) {
                std::unique_lock lock(mutex_);
                start_.wait(lock, [&] { return closing_.load() || batch_.load() != seen; });
            }
            if (closing_.load()) return;
            // Counted in before the batch is looked at, so that the caller cannot end it unseen.
            active_.fetch_add(1);
            seen = batch_.load();
            const Job* job = job_.load();
            if (job != nullptr) work(*job, thread);
            if (active_.fetch_sub(1) == 1) {
                std::lock_guard lock(mutex_);
                done_.notify_all();
            }
        }
    }

    std::vector<std::unique_ptr<WorkerThread>> workers_;
    std::mutex mutex_;
    std::condition_variable start_, done_;
    std::atomic<const Job*> job_{nullptr};  // the batch running, null between batches
    std::atomic<int> jobs_{0};
    std::atomic<long> batch_{0};
    std::atomic<int> active_{0};  // workers inside a batch
    std::atomic<bool> closing_{false};
    std::atomic<int> next_{0}, left_{0};
};

}  // namespace

std::optional<VisualSetup> MakeVisualSetup(float x0, float y0, float groundElevation, bool copyMode) {
    if (MapGrid.empty() || MapGrid.upperX() < 1 || MapGrid.upperY() < 1 || !(MapInfo.heightKm > 0) ||
        !std::isfinite(MapInfo.heightKm) || !(std::fabs(x0) <= kFarthestObserver) ||
        !(std::fabs(y0) <= kFarthestObserver))
        return std::nullopt;
    const CoverageSettings& c = CoverageRecord;
    if (!(c.AzimuthStep > 0) || !std::isfinite(c.AzimuthStep) || !std::isfinite(c.AzimuthMin) ||
        !std::isfinite(c.AzimuthMax))
        return std::nullopt;

    VisualSetup s;
    s.W = MapGrid.upperX();
    s.H = MapGrid.upperY();
    s.heightKm = MapInfo.heightKm;
    s.x0 = x0;
    s.y0 = y0;
    s.observerAltitude = groundElevation + c.SensorHeight;
    if (!std::isfinite(s.observerAltitude)) return std::nullopt;

    // The sweep passes through north when it ends below its start.
    const double turn =
        c.AzimuthMax >= c.AzimuthMin ? c.AzimuthMax - c.AzimuthMin : c.AzimuthMax + 360.0 - c.AzimuthMin;
    const double n = std::nearbyint(turn / c.AzimuthStep);
    if (!(n >= 0) || n > kMostRadials) return std::nullopt;
    s.N = static_cast<int>(n);
    s.azimuths.resize(static_cast<size_t>(s.N) + 1);
    float a = c.AzimuthMin;
    for (float& az : s.azimuths) {
        az = a;
        a += c.AzimuthStep;
    }
    s.halfStep = c.AzimuthStep / 2;

    const int W = s.W, H = s.H;
    const int corner = Nearest(std::sqrt(std::pow(std::fabs(x0 - W / 2.0) + W / 2.0, 2) +
                                         std::pow(std::fabs(y0 - H / 2.0) + H / 2.0, 2)));
    const float cornerKm = static_cast<float>(corner) * s.heightKm / static_cast<float>(H);
    const float outer = Max(0.1f, Min(c.MaxRange, cornerKm));
    const float inner = Max(0.1f, Min(outer, c.MinRange));
    if (!std::isfinite(outer) || !std::isfinite(inner)) return std::nullopt;
    s.steps = Nearest(Max(2.0, static_cast<double>(outer) * H / s.heightKm));
    s.firstVisible = Nearest(Max(1.0, static_cast<double>(inner) * H / s.heightKm));
    s.stepMetres = outer / static_cast<float>(s.steps) * 1000.0f;

    s.napOfEarth = VisualNapOfEarth;
    s.targetHeight = c.TargetHeight;
    s.tanMin = static_cast<float>(std::tan(VisualAngleMin * kDegree));
    s.tanMax = static_cast<float>(std::tan(VisualAngleMax * kDegree));
    s.fillArea = c.FillArea != 0;
    s.fillColor = c.VisualFillColor;
    s.contourLine = c.ContourLine != 0;
    s.contourColor = c.ContourColor;
    s.copyMode = copyMode;
    return s;
}

std::vector<uint8_t> ComputeVisualRadial(const VisualSetup& s, int r) {
    const StepTables tables(s);
    std::vector<uint8_t> flags(static_cast<size_t>(std::max(s.steps, 0)));
    flags.resize(static_cast<size_t>(WalkRadial(s, tables, r, flags.data())));
    return flags;
}

int VisualSweepWorkers(const VisualSetup& setup, int threads) {
    // A thread pays for itself from a few hundred thousand steps on (its start and a wake-up per
    // batch against a few nanoseconds a step). On every core (0) one thread is started per
    // kStepsPerWorker steps; a count asked for is used as it is.
    constexpr int64_t kStepsPerWorker = 1 << 18;
    if (threads > 0) return threads;
    const int64_t steps = static_cast<int64_t>(setup.N + 1) * std::max(setup.steps, 1);
    return static_cast<int>(std::clamp<int64_t>(steps / kStepsPerWorker, 1, CoverageThreadCount()));
}

VisualOutcome RunVisualSweep(const VisualSetup& setup, QImage& canvas, const ProgressSink& sink, int threads,
                             const std::function<void()>& refresh) {
    VisualOutcome out;
    const int radials = setup.N + 1;
    const int steps = std::max(setup.steps, 1);
    const StepTables tables(setup);
    const bool walksEight = WalksEight(setup);
    BatchPool pool(VisualSweepWorkers(setup, threads));
    const int workers = pool.threads();
    // Each thread's flags of one radial, a byte a step.
    std::vector<std::vector<uint8_t>> scratch(static_cast<size_t>(workers), std::vector<uint8_t>(static_cast<size_t>(steps) + 32));

    // Bands of rows and of columns: one band for one thread, else a few per thread so that the
    // bands near the observer, where the radials crowd, even out.
    const CellFill fill(canvas, setup.copyMode, setup.fillColor);  // takes the pixels before any painter
    uchar* const bits = canvas.bits();
    const int bandCount = workers == 1 ? 1 : std::clamp(4 * workers, 1, std::max(std::min(canvas.width(), canvas.height()), 1));
    std::vector<std::unique_ptr<BandPainter>> bands[2];  // [0] rows, [1] columns
    for (int columns = 0; columns < (bandCount == 1 ? 1 : 2); ++columns) {
        const int64_t side = columns ? canvas.width() : canvas.height();
        for (int b = 0; b < bandCount; ++b)
            bands[columns].push_back(std::make_unique<BandPainter>(setup, &canvas, bits, fill, columns != 0,
                                                                   static_cast<int>(side * b / bandCount),
                                                                   static_cast<int>(side * (b + 1) / bandCount),
                                                                   bandCount == 1));
    }
    int lastSet = 0;  // the set of bands that painted the last batch
    std::vector<std::pair<int64_t, int>> bandOrder(static_cast<size_t>(bandCount));

    // The flags of the last radial before a batch that reached each step, for the borders between
    // radials.
    // The painters read flags eight at a time, up to seven bytes past a radial's last step.
    constexpr size_t kFlagsPast = 8;
    std::vector<uint8_t> carried(static_cast<size_t>(steps) + 1 + kFlagsPast, 0);

    // A batch of radials: walked, then painted. While one batch is painted the next is walked, by
    // the same threads in the same round, so that no thread waits for the walks to end.
    struct Batch {
        int from = 0, to = 0;  // radials from..to-1
        std::unique_ptr<uint8_t[]> flags;  // for the longest batch, left as it comes: the walks write it
        std::vector<BandPainter::Radial> radials;
    };
    Batch batches[2];

    // Batches end on every tenth radial, where the sweep reports; the first ones are short so that
    // a Stop is heard early, the later ones hold about kBatchSteps steps.
    constexpr int64_t kBatchSteps = int64_t{1} << 22;
    const int longest = static_cast<int>(std::clamp<int64_t>(kBatchSteps / steps / 10 * 10, 10, 100000));
    int batchNumber = 0;
    // Radial 0 alone, twice ten, then four times as many each time.
    const size_t flagBytes = static_cast<size_t>((longest + 7) / 8) * static_cast<size_t>(steps) + kFlagsPast;
    const auto plan = [&](Batch& b, int from) {
        const int size =
            batchNumber == 0 ? 1 : std::min(longest, 10 << std::min(2 * std::max(batchNumber - 2, 0), 16));
        ++batchNumber;
        b.from = from;
        b.to = std::min(radials, from + size);
        const int n = b.to - b.from;
        if (!b.flags) {
            b.flags.reset(new uint8_t[flagBytes]);
            std::memset(b.flags.get() + flagBytes - kFlagsPast, 0, kFlagsPast);
        }
        b.radials.assign(static_cast<size_t>(n), {});
    };
    // Radials in eights, side by side where the processor can; the eight share a byte a step, a
    // bit each, so that painting them reads an eighth of the memory.
    const auto groupsOf = [](const Batch& b) { return (b.to - b.from + 7) / 8; };
    const auto walkGroup = [&](Batch& b, int g, int thread) {
        const int n = b.to - b.from, i0 = 8 * g, lanes = std::min(8, n - i0);
        uint8_t* const group = b.flags.get() + static_cast<size_t>(g) * static_cast<size_t>(steps);
        uint8_t* const one = scratch[static_cast<size_t>(thread)].data();
        int counts[8] = {};
        if (lanes == 8 && walksEight) {
            WalkEight(setup, tables, b.from + i0, group, counts, one);
        } else {
            std::memset(group, 0, static_cast<size_t>(steps));
            for (int j = 0; j < lanes; ++j) {
                counts[j] = WalkRadial(setup, tables, b.from + i0 + j, one);
                for (int k = 0; k < counts[j]; ++k) group[k] = static_cast<uint8_t>(group[k] | one[k] << j);
            }
        }
        for (int j = 0; j < lanes; ++j) {
            BandPainter::Radial& rad = b.radials[static_cast<size_t>(i0 + j)];
            rad.r = b.from + i0 + j;
            rad.flags = group;
            rad.lane = j;
            rad.count = counts[j];
            const double a = setup.azimuths[static_cast<size_t>(rad.r)];
            const double left = (a - setup.halfStep - 90.0) * kDegree, right = (a + setup.halfStep - 90.0) * kDegree;
            rad.cl = std::cos(left);
            rad.sl = std::sin(left);
            rad.cr = std::cos(right);
            rad.sr = std::sin(right);
        }
    };
    const bool paints = setup.fillArea || setup.contourLine;

    plan(batches[0], 0);
    pool.run(groupsOf(batches[0]), [&](int g, int thread) { walkGroup(batches[0], g, thread); });
    for (int current = 0;; current ^= 1) {
        Batch& batch = batches[current];
        Batch& next = batches[current ^ 1];
        const int n = batch.to - batch.from;
        const bool more = batch.to < radials;
        if (more) plan(next, batch.to);
        const int walks = more ? groupsOf(next) : 0;

        int set = 0;
        if (paints && bandCount > 1) {
            // Columns for a batch heading more east or west than north or south.
            const double a = (setup.azimuths[static_cast<size_t>(batch.from + n / 2)] - 90.0) * kDegree;
            set = std::fabs(std::cos(a)) > std::fabs(std::sin(a)) ? 1 : 0;
            if (set != lastSet)
                for (auto& band : bands[set]) band->forget();
            lastSet = set;
            // The bands with the most steps first, from every few radials: a thread that took
            // a long one last would keep the others waiting.
            const int stride = std::max(1, n / 64);
            for (int b = 0; b < bandCount; ++b) {
                int64_t work = 0;
                for (int i = 0; i < n; i += stride)
                    work += bands[set][static_cast<size_t>(b)]->stepsOf(batch.radials[static_cast<size_t>(i)]);
                bandOrder[static_cast<size_t>(b)] = {-work, b};
            }
            std::sort(bandOrder.begin(), bandOrder.end());
        }
        // The bands first, the longest first; the next batch's walks fill in around them.
        const int paintJobs = paints ? bandCount : 0;
        pool.run(paintJobs + walks, [&](int job, int thread) {
            if (job >= paintJobs) {
                walkGroup(next, job - paintJobs, thread);
                return;
            }
            constexpr int kAhead = 4;
            BandPainter& band =
                *bands[set][static_cast<size_t>(bandCount > 1 ? bandOrder[static_cast<size_t>(job)].second : 0)];
            for (int i = 0; i < n; ++i) {
                const BandPainter::Radial* rads = batch.radials.data();
                const uint8_t* before = i > 0 ? rads[i - 1].flags : carried.data() + 1;
                const int beforeLane = i > 0 ? rads[i - 1].lane : 0;
                const int beforeCount = i > 0 ? rads[i - 1].count : steps;
                band.paint(
                    rads[i], before, beforeLane, beforeCount,
                    [&](int k) -> uint8_t {
                        for (int j = i - 1; j >= 0; --j)
                            if (rads[j].count >= k) return static_cast<uint8_t>(LaneFlag(rads[j].flags + k - 1, rads[j].lane));
                        return carried[static_cast<size_t>(k)];
                    },
                    i + kAhead < n ? &rads[i + kAhead] : nullptr);
            }
            // A painter is not kept between batches: the next batch may paint this band on
            // another thread.
            band.finish();
        });
        if (setup.contourLine) {
            int reached = 0;
            for (int i = n - 1; i >= 0 && reached < steps; --i) {
                const BandPainter::Radial& rad = batch.radials[static_cast<size_t>(i)];
                for (int k = reached + 1; k <= rad.count; ++k)
                    carried[static_cast<size_t>(k)] = static_cast<uint8_t>(LaneFlag(rad.flags + k - 1, rad.lane));
                reached = std::max(reached, rad.count);
            }
        }
        out.radialsPainted = batch.to;
        for (int r = batch.from; r < batch.to; ++r) {
            if (r % 10 != 0) continue;
            if (refresh) refresh();
            if (!Report(sink, r)) {
                out.stopped = true;
                return out;
            }
        }
        if (!more) break;
    }
    return out;
}

}  // namespace orv
