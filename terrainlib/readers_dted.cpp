// getdted: fills an elevation grid from one DTED cell by bilinear resampling of its posts.
//
// Inputs: grid (written in place, only where the four surrounding posts are valid); the cell file;
// altLayout (non-zero: one more 80-byte record ahead of the header, always 1201 posts per profile);
// x0, y0: grid column of the westernmost profile and grid row of the southernmost post (may be
// negative); stepX, stepY: source posts per grid cell, counted in 3-arc-second posts (> 0).
// Result: 1, or 0 when the file does not open or the arguments cannot describe a fill.
// Posts are 16-bit big-endian sign-magnitude; a post is valid when above -1000, so the void value
// (all bits set) is never written.
//
// Every grid column takes the same rows of a profile with the same weights, so the rows' post
// indices and weights are worked out once. Each profile read is interpolated along those rows
// once, and every grid column between two profiles only blends their two interpolations:
//   value = B(y) * fx + A(y) * (1 - fx),  A(y) = a[ky + 1] * fy + a[ky] * (1 - fy)  (B likewise),
// the same operations in the same order as blending the four posts of each cell.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "OrvPrimitives.h"
#include "readers_common.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ORV_DTED_AVX2 1
#endif

namespace orv::lib {
namespace {

constexpr int64_t kDataStart = 3436;      // 3428 bytes of header records + 8-byte record header
constexpr int64_t kAltDataStart = 3516;   // one more 80-byte record ahead of the header
constexpr int64_t kLevelByteOffset = 26;  // third character of the latitude interval ("0030", "0010", "0300")

inline bool IsValidPost(int v) {
    return v > -1000;
}

// Big-endian sign-magnitude posts to 16-bit integers (a magnitude of at most 32767 fits; minus
// zero is 0).
void DecodePosts(const uint8_t* raw, size_t count, int16_t* out) {
    for (size_t i = 0; i < count; ++i) {
        const int magnitude = ((raw[2 * i] & 0x7F) << 8) | raw[2 * i + 1];
        out[i] = static_cast<int16_t>((raw[2 * i] & 0x80) != 0 ? -magnitude : magnitude);
    }
}

#ifdef ORV_DTED_AVX2
__attribute__((target("avx2"))) void DecodePostsAvx2(const uint8_t* raw, size_t count, int16_t* out) {
    const __m256i swap = _mm256_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14, 1, 0, 3, 2, 5,
                                          4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i w =
            _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(raw + 2 * i)), swap);
        const __m256i sign = _mm256_srai_epi16(w, 15);  // -1 for negative posts
        const __m256i magnitude = _mm256_and_si256(w, _mm256_set1_epi16(0x7FFF));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_sub_epi16(_mm256_xor_si256(magnitude, sign), sign));
    }
    DecodePosts(raw + 2 * i, count - i, out + i);
}
#endif

class ProfileReader {
public:
    ProfileReader(InputFile& file, int64_t dataStart, int posts)
        : file_(file), dataStart_(dataStart), posts_(posts), raw_(2 * static_cast<size_t>(posts)) {}

    // Decodes profile k into `out`; false when the file does not hold all of its posts.
    bool Read(int64_t k, std::vector<int16_t>& out) {
        const int64_t recordLength = 2 * static_cast<int64_t>(posts_) + 12;
        if (k < 0 || k > (file_.Length() / recordLength) + 1) return false;
        if (!file_.ReadAt(dataStart_ + k * recordLength, raw_.data(), raw_.size())) return false;
        out.resize(static_cast<size_t>(posts_));
#ifdef ORV_DTED_AVX2
        if (__builtin_cpu_supports("avx2")) {
            DecodePostsAvx2(raw_.data(), out.size(), out.data());
            return true;
        }
#endif
        DecodePosts(raw_.data(), out.size(), out.data());
        return true;
    }

private:
    InputFile& file_;
    int64_t dataStart_;
    int posts_;
    std::vector<uint8_t> raw_;
};

// The grid rows a profile reaches: the lower post of each and its weight.
struct RowWeights {
    std::vector<int32_t> ky;
    std::vector<double> fy, gy;  // gy = 1 - fy
    size_t consecutive = 0;      // ky[i] = ky[0] + i for the rows before this (a step of one post)
    size_t size() const { return ky.size(); }
};

// One profile along the rows: A(y) for every row, not a number where a post of the row is not
// valid (so that a blend with it is not a number either).
using Interpolated = std::vector<double>;
const double kNoValue = std::nan("");

void Interpolate(const std::vector<int16_t>& posts, const RowWeights& rows, size_t from, Interpolated& out) {
    const int16_t* p = posts.data();
    const int32_t* ky = rows.ky.data();
    const double *fy = rows.fy.data(), *gy = rows.gy.data();
    double* value = out.data();
    for (size_t i = from; i < rows.size(); ++i) {
        const int a0 = p[ky[i]], a1 = p[ky[i] + 1];
        value[i] = IsValidPost(a0) && IsValidPost(a1) ? a1 * fy[i] + a0 * gy[i] : kNoValue;
    }
}

// Grid column between interpolated profiles a and b at weight fx, from `cell` (its first row) on,
// rows `pitch` cells apart. The blend lies between two 16-bit posts, so truncating it through int
// is exact.
void BlendColumn(const Interpolated& a, const Interpolated& b, size_t from, double fx, int16_t* cell,
                 int64_t pitch) {
    const double gx = 1.0 - fx;
    for (size_t i = from; i < a.size(); ++i) {
        const double v = b[i] * fx + a[i] * gx;
        if (v == v) cell[static_cast<int64_t>(i) * pitch] = static_cast<int16_t>(static_cast<int>(v));
    }
}

#ifdef ORV_DTED_AVX2
#define ORV_AVX2 __attribute__((target("avx2")))

// Four rows at a time for a step of one post; returns where the row-by-row work takes over.
ORV_AVX2 size_t InterpolateAvx2(const std::vector<int16_t>& posts, const RowWeights& rows,
                                Interpolated& out) {
    if (rows.consecutive == 0) return 0;
    const int16_t* p = posts.data() + rows.ky[0];
    const __m128i limit = _mm_set1_epi32(-1000);
    const __m256d none = _mm256_set1_pd(kNoValue);
    size_t i = 0;
    for (; i + 4 <= rows.consecutive; i += 4) {
        const __m128i a0 = _mm_cvtepi16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i)));
        const __m128i a1 = _mm_cvtepi16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i + 1)));
        const __m256d v =
            _mm256_add_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(a1), _mm256_loadu_pd(rows.fy.data() + i)),
                          _mm256_mul_pd(_mm256_cvtepi32_pd(a0), _mm256_loadu_pd(rows.gy.data() + i)));
        const __m128i ok = _mm_and_si128(_mm_cmpgt_epi32(a0, limit), _mm_cmpgt_epi32(a1, limit));
        _mm256_storeu_pd(out.data() + i,
                         _mm256_blendv_pd(none, v, _mm256_castsi256_pd(_mm256_cvtepi32_epi64(ok))));
    }
    return i;
}

ORV_AVX2 size_t BlendColumnAvx2(const Interpolated& a, const Interpolated& b, double fx, int16_t* cell,
                                int64_t pitch) {
    const __m256d wb = _mm256_set1_pd(fx), wa = _mm256_set1_pd(1.0 - fx);
    size_t i = 0;
    for (; i + 4 <= a.size(); i += 4) {
        const __m256d v = _mm256_add_pd(_mm256_mul_pd(_mm256_loadu_pd(b.data() + i), wb),
                                        _mm256_mul_pd(_mm256_loadu_pd(a.data() + i), wa));
        const int present = _mm256_movemask_pd(_mm256_cmp_pd(v, v, _CMP_ORD_Q));
        if (present == 0) continue;
        alignas(16) int32_t value[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(value), _mm256_cvttpd_epi32(v));
        for (int j = 0; j < 4; ++j)
            if (present & (1 << j))
                cell[static_cast<int64_t>(i + j) * pitch] = static_cast<int16_t>(value[j]);
    }
    return i;
}
#endif

// A profile along the rows, and a grid column from two of them.
void InterpolateProfile(const std::vector<int16_t>& posts, const RowWeights& rows, Interpolated& out) {
    out.resize(rows.size());
    size_t from = 0;
#ifdef ORV_DTED_AVX2
    if (__builtin_cpu_supports("avx2")) from = InterpolateAvx2(posts, rows, out);
#endif
    Interpolate(posts, rows, from, out);
}

void FillColumn(const Interpolated& a, const Interpolated& b, double fx, int16_t* cell, int64_t pitch) {
    size_t from = 0;
#ifdef ORV_DTED_AVX2
    if (__builtin_cpu_supports("avx2")) from = BlendColumnAvx2(a, b, fx, cell, pitch);
#endif
    BlendColumn(a, b, from, fx, cell, pitch);
}

}  // namespace
}  // namespace orv::lib

extern "C" ORV_EXPORT int32_t getdted(OrvGrid* grid, const char* fileName, int32_t altLayout, int32_t x0,
                                      int32_t y0, float stepX, float stepY) {
    using namespace orv::lib;
    // A step of 0 or less (or not a number) would walk backwards or in place through the file and
    // pair posts that do not belong together: nothing sensible can be filled.
    if (!IsUsableGrid(grid) || !(stepX > 0.0f) || !(stepY > 0.0f) || !std::isfinite(stepX) ||
        !std::isfinite(stepY))
        return 0;
    InputFile file(fileName);
    if (!file.IsOpen()) return 0;

    int posts = 1201;
    int64_t dataStart = kAltDataStart;
    if (altLayout == 0) {
        dataStart = kDataStart;
        char level = '\0';
        if (file.ReadAt(kLevelByteOffset, &level, 1)) {
            if (level == '1') {
                posts = 3601;
                stepX = static_cast<float>(stepX * 3.0);
                stepY = static_cast<float>(stepY * 3.0);
            } else if (level == '0') {
                posts = 121;
                stepX = static_cast<float>(stepX * 0.1);
                stepY = static_cast<float>(stepY * 0.1);
            }
        }
    }
    if (IsEmptyGrid(*grid)) return 1;

    const int32_t lbx = grid->lower[0], ubx = grid->upper[0];
    const int32_t lby = grid->lower[1], uby = grid->upper[1];
    const int64_t pitch = static_cast<int64_t>(ubx) - lbx + 1;

    // The rows every column fills: from yStart while within the grid and below the last post.
    // Positions are 32-bit floats advanced by the step, as the fill always took them.
    const int64_t yStart = std::max<int64_t>(y0, lby);
    RowWeights rows;
    {
        float sy = std::max(0.0f, static_cast<float>(yStart - y0) * stepY);
        const float lastLower = static_cast<float>(posts - 1);
        for (int64_t y = yStart; y <= uby && sy < lastLower; ++y, sy += stepY) {
            const auto ky = static_cast<int32_t>(std::floor(sy));
            if (rows.consecutive == rows.ky.size() && (rows.ky.empty() || ky == rows.ky.back() + 1))
                ++rows.consecutive;
            rows.ky.push_back(ky);
            rows.fy.push_back(static_cast<double>(sy) - ky);
            rows.gy.push_back(1.0 - rows.fy.back());
        }
    }

    ProfileReader reader(file, dataStart, posts);
    std::vector<int16_t> a, b;
    Interpolated ia, ib;
    int64_t loaded = -1;  // profile held in `a`, -1 before the first read

    int64_t x = std::max<int64_t>(x0, lbx);
    float sx = std::max(0.0f, static_cast<float>(x - x0) * stepX);
    while (x <= ubx) {
        const double kd = std::floor(static_cast<double>(sx));
        if (kd > static_cast<double>(file.Length())) break;  // far beyond the last profile
        const auto k = static_cast<int64_t>(kd);
        if (loaded >= 0 && k == loaded + 1) {
            std::swap(a, b);
            std::swap(ia, ib);
            if (!reader.Read(k + 1, b)) break;
            InterpolateProfile(b, rows, ib);
        } else if (loaded < 0 || k != loaded) {
            if (!reader.Read(k, a) || !reader.Read(k + 1, b)) break;
            InterpolateProfile(a, rows, ia);
            InterpolateProfile(b, rows, ib);
        }
        loaded = k;

        if (rows.size() > 0)
            FillColumn(ia, ib, static_cast<double>(sx) - kd,
                       grid->elements + (yStart - lby) * pitch + (x - lbx), pitch);

        sx += stepX;
        ++x;
        if (!ReportProgress(static_cast<int32_t>(x))) break;
    }
    return 1;
}
