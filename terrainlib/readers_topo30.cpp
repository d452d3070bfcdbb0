// gettopo30: fills an elevation grid from one GTOPO30 tile by bilinear resampling of its samples.
//
// Inputs: grid (written in place, only where the four surrounding samples are valid); the tile file
// (".dem": no header, 16-bit big-endian two's-complement samples, northernmost row first, each row
// west to east; 4800 x 6000, or 7200 x 3600 for an antarctic tile); x0: grid column of the tile's
// first sample column; y0: grid row, counted from the north edge of the grid, of its first sample row;
// stepX, stepY: source samples per grid cell (> 0); antarctic: only the low byte counts.
// Result: 1, or 0 when a step is 0 or less, a position is not a number, or the file does not open.
// A sample of -32768 reads as 0; a sample is valid when above -1000, so the ocean value -9999 is
// never written.
//
// Every grid row takes the same samples of a tile row with the same weights, so the columns'
// sample indices and weights are worked out once. Each tile row read is interpolated along those
// columns once, and every grid row between two tile rows only blends their two interpolations:
//   value = B(c) * fy + A(c) * (1 - fy),  A(c) = a[kx1] * fx + a[kx] * (1 - fx)  (B likewise),
// the same operations in the same order as blending the four samples of each cell.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "OrvPrimitives.h"
#include "readers_common.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ORV_TOPO30_AVX2 1
#endif

namespace orv::lib {
namespace {

inline int DecodeSample(uint8_t hi, uint8_t lo) {
    const auto v = static_cast<int16_t>(static_cast<uint16_t>((hi << 8) | lo));
    return v == -32768 ? 0 : v;
}

inline bool IsValidSample(int v) {
    return v > -1000;
}

void DecodeSamples(const uint8_t* raw, size_t count, int16_t* out) {
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<int16_t>(DecodeSample(raw[2 * i], raw[2 * i + 1]));
}

// First grid index (counted from 0) and first source position of one axis.
struct AxisStart {
    int64_t index;
    double position;
};
inline AxisStart StartOf(double origin, double step) {
    const double first = std::max(std::trunc(origin), 0.0);
    const double pos = std::floor(-origin * step);
    return {first > 4.0e9 ? static_cast<int64_t>(4.0e9) : static_cast<int64_t>(first),
            pos >= 0.0 ? pos : 0.0};
}

// The grid columns a tile row reaches: the two samples of each and the weight of the second.
struct ColumnWeights {
    std::vector<int32_t> kx, kx1;
    std::vector<double> fx, gx;  // gx = 1 - fx
    size_t consecutive = 0;      // kx[i] = kx[0] + i and kx1 = kx + 1 for the columns before this
    size_t size() const { return kx.size(); }
};

// One tile row along the columns: A(c) for every column, not a number where a sample of the column
// is not valid (so that a blend with it is not a number either).
using Interpolated = std::vector<double>;
const double kNoValue = std::nan("");

void Interpolate(const int16_t* s, const ColumnWeights& cols, size_t from, Interpolated& out) {
    const int32_t *kx = cols.kx.data(), *kx1 = cols.kx1.data();
    const double *fx = cols.fx.data(), *gx = cols.gx.data();
    double* value = out.data();
    for (size_t i = from; i < cols.size(); ++i) {
        const int a0 = s[kx[i]], a1 = s[kx1[i]];
        value[i] = IsValidSample(a0) && IsValidSample(a1) ? a1 * fx[i] + a0 * gx[i] : kNoValue;
    }
}

// Grid row between interpolated tile rows a and b at weight fy, into `cells` (its first column).
// The blend lies between two 16-bit samples, so truncating it through int is exact.
void BlendRow(const Interpolated& a, const Interpolated& b, size_t from, double fy, int16_t* cells) {
    const double gy = 1.0 - fy;
    for (size_t i = from; i < a.size(); ++i) {
        const double v = b[i] * fy + a[i] * gy;
        if (v == v) cells[i] = static_cast<int16_t>(static_cast<int>(v));
    }
}

#ifdef ORV_TOPO30_AVX2
#define ORV_AVX2 __attribute__((target("avx2")))

ORV_AVX2 void DecodeSamplesAvx2(const uint8_t* raw, size_t count, int16_t* out) {
    const __m256i swap = _mm256_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14, 1, 0, 3, 2, 5,
                                          4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
    const __m256i marker = _mm256_set1_epi16(INT16_MIN);
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i v =
            _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(raw + 2 * i)), swap);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_andnot_si256(_mm256_cmpeq_epi16(v, marker), v));
    }
    DecodeSamples(raw + 2 * i, count - i, out + i);
}

// Four columns at a time for a step of one sample; returns where the column-by-column work takes over.
ORV_AVX2 size_t InterpolateAvx2(const int16_t* s, const ColumnWeights& cols, Interpolated& out) {
    if (cols.consecutive == 0) return 0;
    const int16_t* p = s + cols.kx[0];
    const __m128i limit = _mm_set1_epi32(-1000);
    const __m256d none = _mm256_set1_pd(kNoValue);
    size_t i = 0;
    for (; i + 4 <= cols.consecutive; i += 4) {
        const __m128i a0 = _mm_cvtepi16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i)));
        const __m128i a1 = _mm_cvtepi16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i + 1)));
        const __m256d v =
            _mm256_add_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(a1), _mm256_loadu_pd(cols.fx.data() + i)),
                          _mm256_mul_pd(_mm256_cvtepi32_pd(a0), _mm256_loadu_pd(cols.gx.data() + i)));
        const __m128i ok = _mm_and_si128(_mm_cmpgt_epi32(a0, limit), _mm_cmpgt_epi32(a1, limit));
        _mm256_storeu_pd(out.data() + i,
                         _mm256_blendv_pd(none, v, _mm256_castsi256_pd(_mm256_cvtepi32_epi64(ok))));
    }
    return i;
}

// Eight columns at a time: the cells with a value are replaced, the others kept.
ORV_AVX2 size_t BlendRowAvx2(const Interpolated& a, const Interpolated& b, double fy, int16_t* cells) {
    const __m256d wb = _mm256_set1_pd(fy), wa = _mm256_set1_pd(1.0 - fy);
    size_t i = 0;
    for (; i + 8 <= a.size(); i += 8) {
        const __m256d lo = _mm256_add_pd(_mm256_mul_pd(_mm256_loadu_pd(b.data() + i), wb),
                                         _mm256_mul_pd(_mm256_loadu_pd(a.data() + i), wa));
        const __m256d hi = _mm256_add_pd(_mm256_mul_pd(_mm256_loadu_pd(b.data() + i + 4), wb),
                                         _mm256_mul_pd(_mm256_loadu_pd(a.data() + i + 4), wa));
        // A blend that is not a number truncates to INT32_MIN, which no blend of samples gives.
        const __m128i l = _mm256_cvttpd_epi32(lo), h = _mm256_cvttpd_epi32(hi),
                      none = _mm_set1_epi32(INT32_MIN);
        const __m128i value = _mm_packs_epi32(l, h);
        const __m128i absent = _mm_packs_epi32(_mm_cmpeq_epi32(l, none), _mm_cmpeq_epi32(h, none));
        __m128i* at = reinterpret_cast<__m128i*>(cells + i);
        _mm_storeu_si128(at, _mm_blendv_epi8(value, _mm_loadu_si128(at), absent));
    }
    return i;
}
#endif

// A tile row as read: its samples, and (unless the fill goes sample for sample) its interpolation
// along the columns.
struct TileRow {
    std::vector<int16_t> samples;
    Interpolated along;
};

class RowReader {
public:
    RowReader(InputFile& file, int samples)
        : file_(file), samples_(samples), raw_(2 * static_cast<size_t>(samples)) {}

    // Reads tile row `row`; false when the file does not hold the whole row.
    bool Read(int64_t row, const ColumnWeights& cols, bool interpolate, TileRow& out) {
        if (!file_.ReadAt(row * static_cast<int64_t>(raw_.size()), raw_.data(), raw_.size())) return false;
        out.samples.resize(static_cast<size_t>(samples_));
        const bool avx2 = HasAvx2();
#ifdef ORV_TOPO30_AVX2
        if (avx2) DecodeSamplesAvx2(raw_.data(), out.samples.size(), out.samples.data());
#endif
        if (!avx2) DecodeSamples(raw_.data(), out.samples.size(), out.samples.data());
        if (!interpolate) return true;
        out.along.resize(cols.size());
        size_t from = 0;
#ifdef ORV_TOPO30_AVX2
        if (avx2) from = InterpolateAvx2(out.samples.data(), cols, out.along);
#endif
        Interpolate(out.samples.data(), cols, from, out.along);
        return true;
    }

private:
    static bool HasAvx2() {
#ifdef ORV_TOPO30_AVX2
        return __builtin_cpu_supports("avx2");
#else
        return false;
#endif
    }
    InputFile& file_;
    int samples_;
    std::vector<uint8_t> raw_;
};

void FillRow(const Interpolated& a, const Interpolated& b, double fy, int16_t* cells) {
    size_t from = 0;
#ifdef ORV_TOPO30_AVX2
    if (__builtin_cpu_supports("avx2")) from = BlendRowAvx2(a, b, fy, cells);
#endif
    BlendRow(a, b, from, fy, cells);
}

// Steps of exactly one sample both ways: every weight is 0 (positions start on whole samples), and
// the blend of the four samples, (b1 * 0 + b0 * 1) * 0 + (a1 * 0 + a0 * 1) * 1, is a0 itself. A
// cell takes its sample where all four are valid.
void CopyRow(const int16_t* a, const int16_t* b, const ColumnWeights& cols, size_t from, int16_t* cells) {
    for (size_t i = from; i < cols.size(); ++i) {
        const int a0 = a[cols.kx[i]], a1 = a[cols.kx1[i]], b0 = b[cols.kx[i]], b1 = b[cols.kx1[i]];
        if (IsValidSample(a0) && IsValidSample(a1) && IsValidSample(b0) && IsValidSample(b1))
            cells[i] = static_cast<int16_t>(a0);
    }
}

#ifdef ORV_TOPO30_AVX2
ORV_AVX2 inline __m256i Load16(const int16_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

ORV_AVX2 size_t CopyRowAvx2(const int16_t* a, const int16_t* b, const ColumnWeights& cols, int16_t* cells) {
    if (cols.consecutive == 0) return 0;
    const int16_t *pa = a + cols.kx[0], *pb = b + cols.kx[0];
    const __m256i limit = _mm256_set1_epi16(-1000);
    size_t i = 0;
    for (; i + 16 <= cols.consecutive; i += 16) {
        const __m256i a0 = Load16(pa + i), a1 = Load16(pa + i + 1), b0 = Load16(pb + i),
                      b1 = Load16(pb + i + 1);
        const __m256i ok =
            _mm256_and_si256(_mm256_and_si256(_mm256_cmpgt_epi16(a0, limit), _mm256_cmpgt_epi16(a1, limit)),
                             _mm256_and_si256(_mm256_cmpgt_epi16(b0, limit), _mm256_cmpgt_epi16(b1, limit)));
        __m256i* at = reinterpret_cast<__m256i*>(cells + i);
        _mm256_storeu_si256(at, _mm256_blendv_epi8(_mm256_loadu_si256(at), a0, ok));
    }
    return i;
}
#endif

void FillRowSampleForSample(const TileRow& a, const TileRow& b, const ColumnWeights& cols, int16_t* cells) {
    size_t from = 0;
#ifdef ORV_TOPO30_AVX2
    if (__builtin_cpu_supports("avx2")) from = CopyRowAvx2(a.samples.data(), b.samples.data(), cols, cells);
#endif
    CopyRow(a.samples.data(), b.samples.data(), cols, from, cells);
}

}  // namespace
}  // namespace orv::lib

extern "C" ORV_EXPORT int32_t gettopo30(OrvGrid* grid, const char* fileName, double x0, double y0,
                                        double stepX, double stepY, uint8_t antarctic) {
    using namespace orv::lib;
    if (!(stepX > 0.0) || !(stepY > 0.0) || !std::isfinite(stepX) || !std::isfinite(stepY)) return 0;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !IsUsableGrid(grid)) return 0;
    InputFile file(fileName);
    if (!file.IsOpen()) return 0;
    if (IsEmptyGrid(*grid)) return 1;

    const int samples = antarctic != 0 ? 7200 : 4800;
    const int rows = antarctic != 0 ? 3600 : 6000;
    const int64_t width = GridWidth(*grid), height = GridHeight(*grid);
    const AxisStart col0 = StartOf(x0, stepX);
    const AxisStart row0 = StartOf(y0, stepY);

    // The columns every row fills: from col0 while within the grid and the tile row. Positions are
    // 64-bit floats advanced by the step, as the fill always took them.
    ColumnWeights cols;
    {
        double sx = col0.position;
        for (int64_t c = col0.index; c < width && sx < samples; ++c, sx += stepX) {
            const auto kx = static_cast<int32_t>(std::floor(sx));
            const int32_t kx1 = std::min(kx + 1, samples - 1);
            if (cols.consecutive == cols.kx.size() && kx1 == kx + 1 &&
                (cols.kx.empty() || kx == cols.kx.back() + 1))
                ++cols.consecutive;
            cols.kx.push_back(kx);
            cols.kx1.push_back(kx1);
            cols.fx.push_back(sx - kx);
            cols.gx.push_back(1.0 - cols.fx.back());
        }
    }

    // Whole-sample positions (the starts are floored) advanced by exactly one sample.
    const bool sampleForSample = stepX == 1.0 && stepY == 1.0;
    RowReader reader(file, samples);
    TileRow a, b;         // tile rows k and k + 1
    int64_t loaded = -1;  // tile row held in `a`

    int64_t r = row0.index;
    double sy = row0.position;
    while (r < height && sy < rows) {
        const double kd = std::floor(sy);
        const auto k = static_cast<int64_t>(kd);
        const bool hasNext = sy < rows - 1;  // on the last row, B repeats A
        if (loaded >= 0 && k == loaded + 1) {
            std::swap(a, b);
            if (hasNext) {
                if (!reader.Read(k + 1, cols, !sampleForSample, b)) break;
            } else {
                b = a;
            }
        } else if (loaded < 0 || k != loaded) {
            if (!reader.Read(k, cols, !sampleForSample, a)) break;
            if (hasNext) {
                if (!reader.Read(k + 1, cols, !sampleForSample, b)) break;
            } else {
                b = a;
            }
        }
        loaded = k;

        const int32_t gy = grid->upper[1] - static_cast<int32_t>(r);
        int16_t* cells = &GridAt(*grid, grid->lower[0] + static_cast<int32_t>(col0.index), gy);
        if (cols.size() > 0 && sampleForSample)
            FillRowSampleForSample(a, b, cols, cells);
        else if (cols.size() > 0)
            FillRow(a.along, b.along, sy - kd, cells);

        sy += stepY;
        ++r;
        if (!ReportProgress(static_cast<int32_t>(r))) break;
    }
    return 1;
}
