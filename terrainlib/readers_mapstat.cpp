// getmapstat: lowest, highest and mean elevation of a grid, into the map record.
//
// Inputs: the record copy (hmin and hmax start from the caller's presets and are only moved outward;
// hmoy is written); the grid; noData: the value of cells for which no layer had data.
// Result: always 1. Cells equal to noData take no part in hmin and hmax. The mean is taken over the
// cells that hold data: a source's no-data value (-32768, -9999 ...) marks a cell without data and
// is left out, but 0 is sea level, and with noData 0 every cell counts (hmoy 0 when no cell has
// data).
//
// The grid is read once in storage order (row after row), into one running minimum, maximum, sum
// and count per column; the columns are then taken west to east, each followed by its progress
// call, so a stop after a column gives the figures of the columns up to it, as a column-by-column
// walk would. Sums are exact integers, so the order of the additions changes nothing.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "OrvPrimitives.h"
#include "readers_common.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ORV_MAPSTAT_AVX2 1
#endif

namespace orv::lib {
namespace {

// Running figures of every column: the sum of all its cells (the missing ones too), how many are
// missing, and the lowest and highest present cell. The vector pass keeps 32-bit sums and 16-bit
// counts for at most kFlushRows rows (|sum| <= 2^30, count <= 2^15) before adding them in.
constexpr int64_t kFlushRows = 32768;

struct ColumnStats {
    std::vector<int64_t> sum, missing;
    std::vector<int16_t> lo, hi;
    std::vector<int32_t> partSum;  // vector columns, in the lane order of VectorColumn
    std::vector<uint16_t> partMissing;
    explicit ColumnStats(size_t width, size_t vectorWidth)
        : sum(width),
          missing(width),
          lo(width, INT16_MAX),
          hi(width, INT16_MIN),
          partSum(vectorWidth),
          partMissing(vectorWidth) {}
};

// Columns [from, to) of `rows` rows starting at `first`, `pitch` cells apart.
void AddCells(const int16_t* first, int64_t pitch, int64_t rows, int64_t from, int64_t to, int16_t noData,
              ColumnStats& s) {
    for (int64_t r = 0; r < rows; ++r) {
        const int16_t* row = first + r * pitch;
        for (int64_t x = from; x < to; ++x) {
            const int16_t v = row[x];
            s.sum[x] += v;
            if (v == noData) {
                s.missing[x] += 1;
            } else {
                s.lo[x] = std::min(s.lo[x], v);
                s.hi[x] = std::max(s.hi[x], v);
            }
        }
    }
}

#ifdef ORV_MAPSTAT_AVX2
#define ORV_AVX2 __attribute__((target("avx2")))

// Within a block of sixteen columns the 32-bit sums sit in the order the pairwise additions leave
// them: columns 0-3 and 8-11 in the first vector, 4-7 and 12-15 in the second.
constexpr int VectorColumn(int lane) {
    return (lane < 4 ? lane : lane < 8 ? lane + 4 : lane < 12 ? lane - 4 : lane);
}

ORV_AVX2 inline void AddRow(__m256i v, __m256i noData, __m256i& lo, __m256i& hi, __m256i& missing) {
    const __m256i gone = _mm256_cmpeq_epi16(v, noData);
    missing = _mm256_sub_epi16(missing, gone);
    lo = _mm256_min_epi16(lo, _mm256_blendv_epi8(v, _mm256_set1_epi16(INT16_MAX), gone));
    hi = _mm256_max_epi16(hi, _mm256_blendv_epi8(v, _mm256_set1_epi16(INT16_MIN), gone));
}

// Columns [0, end) of `rows` (<= kFlushRows) rows, end a multiple of 16, eight rows at a time.
ORV_AVX2 void AddCellsAvx2(const int16_t* first, int64_t pitch, int64_t rows, int64_t end, int16_t noData,
                           ColumnStats& s) {
    const __m256i nd = _mm256_set1_epi16(noData), ones = _mm256_set1_epi16(1);
    const auto at = [](const void* p) { return reinterpret_cast<const __m256i*>(p); };
    for (int64_t r = 0; r < rows; r += 8) {
        const int64_t n = std::min<int64_t>(8, rows - r);
        const int16_t* row = first + r * pitch;
        for (int64_t x = 0; x < end; x += 16) {
            __m256i lo = _mm256_loadu_si256(at(s.lo.data() + x)),
                    hi = _mm256_loadu_si256(at(s.hi.data() + x));
            __m256i missing = _mm256_loadu_si256(at(s.partMissing.data() + x));
            __m256i sumA = _mm256_loadu_si256(at(s.partSum.data() + x));
            __m256i sumB = _mm256_loadu_si256(at(s.partSum.data() + x + 8));
            for (int64_t k = 0; k < n; k += 2) {
                const __m256i a = _mm256_loadu_si256(at(row + k * pitch + x));
                AddRow(a, nd, lo, hi, missing);
                __m256i b = _mm256_setzero_si256();
                if (k + 1 < n) {
                    b = _mm256_loadu_si256(at(row + (k + 1) * pitch + x));
                    AddRow(b, nd, lo, hi, missing);
                }
                // Two rows summed column by column into 32 bits.
                sumA = _mm256_add_epi32(sumA, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), ones));
                sumB = _mm256_add_epi32(sumB, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), ones));
            }
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(s.lo.data() + x), lo);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(s.hi.data() + x), hi);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(s.partMissing.data() + x), missing);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(s.partSum.data() + x), sumA);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(s.partSum.data() + x + 8), sumB);
        }
    }
    for (int64_t x = 0; x < end; x += 16)
        for (int lane = 0; lane < 16; ++lane) {
            const size_t column = static_cast<size_t>(x + VectorColumn(lane));
            s.sum[column] += s.partSum[static_cast<size_t>(x + lane)];
            s.partSum[static_cast<size_t>(x + lane)] = 0;
            s.missing[static_cast<size_t>(x + lane)] += s.partMissing[static_cast<size_t>(x + lane)];
            s.partMissing[static_cast<size_t>(x + lane)] = 0;
        }
}
#endif

}  // namespace
}  // namespace orv::lib

extern "C" ORV_EXPORT int32_t getmapstat(OrvMapRecord* record, const OrvGrid* grid, int16_t noData) {
    using namespace orv::lib;
    if (record == nullptr || !IsUsableGrid(grid) || IsEmptyGrid(*grid)) return 1;

    const int64_t width = static_cast<int64_t>(grid->upper[0]) - grid->lower[0] + 1;
    const int64_t height = static_cast<int64_t>(grid->upper[1]) - grid->lower[1] + 1;
    int64_t vectorEnd = 0;
#ifdef ORV_MAPSTAT_AVX2
    if (__builtin_cpu_supports("avx2")) vectorEnd = width / 16 * 16;
#endif
    ColumnStats stats(static_cast<size_t>(width), static_cast<size_t>(vectorEnd));
    for (int64_t y = 0; y < height; y += kFlushRows) {
        const int64_t rows = std::min(kFlushRows, height - y);
        const int16_t* first = grid->elements + y * width;
#ifdef ORV_MAPSTAT_AVX2
        if (vectorEnd > 0) AddCellsAvx2(first, width, rows, vectorEnd, noData, stats);
#endif
        AddCells(first, width, rows, vectorEnd, width, noData, stats);
    }

    const bool seaLevel = noData == 0;
    int64_t sum = 0, count = 0;
    float hmin = record->hmin, hmax = record->hmax;
    for (int64_t x = 0; x < width; ++x) {
        const int64_t present = height - stats.missing[x];
        if (seaLevel) {
            sum += stats.sum[x];
            count += height;
        } else {
            sum += stats.sum[x] - static_cast<int64_t>(noData) * stats.missing[x];
            count += present;
        }
        if (present > 0) {
            if (stats.hi[x] > hmax) hmax = stats.hi[x];
            if (stats.lo[x] < hmin) hmin = stats.lo[x];
        }
        if (!ReportProgress(static_cast<int32_t>(grid->lower[0] + x))) break;
    }
    record->hmin = hmin;
    record->hmax = hmax;
    record->hmoy =
        count > 0 ? static_cast<float>(static_cast<double>(sum) / static_cast<double>(count)) : 0.0f;
    return 1;
}
