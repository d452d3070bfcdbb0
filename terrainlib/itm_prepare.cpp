// Preparation of the terrain model: the ground and frequency constants of a call, and per path the
// horizons, terrain irregularity, effective heights and variability settings (ITM 1.2.2 qlrps,
// qlrpfl, hzns, d1thx, z1sq1, qtile).
//
// Inputs:
//   PrepareModel: frequency 0.1..100000 MHz; system elevation m (0 leaves the refractivity as
//     given); refractivity N-units (250..400 in range); polarization 0 horizontal, else vertical;
//     relative permittivity; conductivity S/m.
//   PrepareProfile: profile in the LR layout with at least 1 interval and a positive step (m);
//     climate 1..7; mode of variability (negative: keep the current one); a zeroed scratch block
//     of scratchCount elements (null: terrain irregularity 0).
//   TerrainIrregularity: x1 < x2 in metres along the profile.
//   FitLine: x1, x2 in the array's distance unit.
//   Quantile: a[1..count]; k clamped to 1..count; reorders a.
//   InterdecileRange: a[0..count-1], count >= 1; k clamped to 1..count; a is left as it is.
//   SubPathTerrain, PrepareSubPath: as PrepareProfile, for every sub-path of one profile.
//   SubPathTerrain::Irregularity: as TerrainIrregularity.
// Outputs: the path parameters of ModelState; PrepareProfile ends with ReferenceAttenuation(0).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ORV_ITM_AVX2 1
#define ORV_AVX2 __attribute__((target("avx2")))
#define ORV_AVX512 __attribute__((target("avx512f")))
#endif

#include "itm_model.h"

namespace orv::itm {

void PrepareModel(ModelState& s, double fmhz, double zsys, double en0, int ipol, double eps, double sgm) {
    constexpr double gma = 157e-9;
    s.fmhz = fmhz;
    s.wn = fmhz / 47.7;
    s.ens = en0;
    if (zsys != 0.0) s.ens *= std::exp(-zsys / 9460.0);
    s.gme = gma * (1.0 - 0.04665 * std::exp(s.ens / 179.3));
    const Complex zq{eps, 376.62 * sgm / s.wn};
    Complex z = ComplexSqrt(ComplexSub(zq, Complex{1.0, 0.0}));
    if (ipol != 0) z = ComplexDiv(z, zq);
    s.zgnd = z;
    constexpr double kThird = 0.3333333;
    s.xaeModel = std::pow(s.wn * s.gme * s.gme, -kThird);
    s.groundQk = 1.0 / std::sqrt(AbsSquare(s.zgnd));
    s.logWave = std::log(0.133 * s.wn);
    s.dexaWave = std::pow(575.7e12 / s.wn, kThird);
    s.logScatterWave = std::log(47.7 * s.wn);
    s.freeSpaceF = 20.0 * std::log10(s.fmhz);
}

void FindHorizons(ModelState& s, const double* profile) {
    const double* pfl = profile + 1;  // the published model's 0-based profile
    const int np = static_cast<int>(pfl[0]);
    const double xi = pfl[1];
    const double za = pfl[2] + s.hg[0];
    const double zb = pfl[np + 2] + s.hg[1];
    const double qc = 0.5 * s.gme;
    double q = qc * s.dist;
    s.the[1] = (zb - za) / s.dist;
    s.the[0] = s.the[1] - q;
    s.the[1] = -s.the[1] - q;
    s.dl[0] = s.dist;
    s.dl[1] = s.dist;
    if (np < 2) return;
    double sa = 0.0;
    double sb = s.dist;
    bool wq = true;
    for (int i = 1; i < np; ++i) {
        sa += xi;
        sb -= xi;
        q = pfl[i + 2] - (qc * sa + s.the[0]) * sa - za;
        if (q > 0.0) {
            s.the[0] += q / sa;
            s.dl[0] = sa;
            wq = false;
        }
        if (!wq) {
            q = pfl[i + 2] - (qc * sb + s.the[1]) * sb - zb;
            if (q > 0.0) {
                s.the[1] += q / sb;
                s.dl[1] = sb;
            }
        }
    }
}

namespace {

// The sample indexes of a fit from x1 to x2 over `z` (point count, step, then the samples): to the
// nearest sample rather than truncated, at least one interval apart.
inline void FitEnds(const double* z, double x1, double x2, double& xa, double& xb) {
    const double xn = z[0];
    xa = MinOf(std::floor(MaxOf(x1 / z[1], 0.0) + 0.4999999), xn);
    xb = MinOf(xn - std::floor(MaxOf(xn - x2 / z[1], 0.0) + 0.4999999), xn);
    if (xb <= xa) {
        xa = MaxOf(xa - 1.0, 0.0);
        xb = xn - MaxOf(xn - (xb + 1.0), 0.0);
    }
}

}  // namespace

void FitLine(const double* array, double x1, double x2, double& z0, double& zn) {
    const double* z = array + 1;
    const double xn = z[0];
    double xa, xb;
    FitEnds(z, x1, x2, xa, xb);
    int ja = static_cast<int>(xa);
    const int jb = static_cast<int>(xb);
    const int n = jb - ja;
    xa = xb - xa;
    double x = -0.5 * xa;
    xb += x;
    double a = 0.5 * (z[ja + 2] + z[jb + 2]);
    double b = 0.5 * (z[ja + 2] - z[jb + 2]) * x;
    for (int i = 2; i <= n; ++i) {
        ++ja;
        x += 1.0;
        a += z[ja + 2];
        b += z[ja + 2] * x;
    }
    a /= xa;
    b = b * 12.0 / ((xa * xa + 2.0) * xa);
    z0 = a - b * xb;
    zn = a + b * (xn - xb);
}

double Quantile(int count, double* a1, int k1) {
    // Partial partition (Hoare's FIND) over a[0..nn], largest first.
    double* a = a1 + 1;
    const int nn = count - 1;
    double q = 0.0;
    int m = 0;
    int n = nn;
    const int k = static_cast<int>(MinOf(MaxOf(0, k1 - 1), n));
    int i0 = 0, j1 = 0;
    bool restart = true;
    for (;;) {
        if (restart) {
            q = a[k];
            i0 = m;
            j1 = n;
        }
        int i = i0;
        while (i <= n && a[i] >= q) ++i;
        if (i > n) i = n;
        int j = j1;
        while (j >= m && a[j] <= q) --j;
        if (j < m) j = m;
        if (i < j) {
            const double r = a[i];
            a[i] = a[j];
            a[j] = r;
            i0 = i + 1;
            j1 = j - 1;
            restart = false;
        } else if (i < k) {
            a[k] = a[i];
            a[i] = q;
            m = i + 1;
            restart = true;
        } else if (j > k) {
            a[k] = a[j];
            a[j] = q;
            n = j - 1;
            restart = true;
        } else {
            return q;
        }
    }
}

namespace {

// The M-th smallest of a[0..count-1] (M <= count), or with kLargest the M-th largest: the M
// most extreme so far kept in order, each value passed down through them by minimum and maximum,
// without a branch on the values.
template <int M, bool kLargest>
double ExtremeOf(const double* a, int count) {
    const auto before = [](double x, double v) { return kLargest ? x > v : x < v; };
    double kept[M];
    for (double& v : kept) v = kLargest ? -HUGE_VAL : HUGE_VAL;
    for (int j = 0; j < count; ++j) {
        double x = a[j];
        if (!before(x, kept[M - 1])) continue;
        for (double& v : kept) {
            const double first = before(x, v) ? x : v;
            x = before(x, v) ? v : x;
            v = first;
        }
    }
    return kept[M - 1];
}

constexpr int kScanned = 8;  // the most values the scans above keep

// The m-th most extreme of a[0..count-1] for m of 1 to kScanned (any other m as kScanned).
template <bool kLargest>
double ScanExtreme(const double* a, int count, int m) {
    using Scan = double (*)(const double*, int);
    static constexpr Scan kScans[kScanned] = {
        ExtremeOf<1, kLargest>, ExtremeOf<2, kLargest>, ExtremeOf<3, kLargest>, ExtremeOf<4, kLargest>,
        ExtremeOf<5, kLargest>, ExtremeOf<6, kLargest>, ExtremeOf<7, kLargest>, ExtremeOf<8, kLargest>};
    return kScans[(m >= 1 && m <= kScanned ? m : kScanned) - 1](a, count);
}

double ScanSmallest(const double* a, int count, int m) {
    return ScanExtreme<false>(a, count, m);
}

double ScanLargest(const double* a, int count, int m) {
    return ScanExtreme<true>(a, count, m);
}

// The k-th largest of a[0..count-1] (1 <= k <= count); may reorder a.
double KthLargest(double* a, int count, int k) {
    const int m = count - k + 1;  // as the m-th smallest
    if (m <= kScanned) return ScanSmallest(a, count, m);
    if (k <= kScanned) return ScanLargest(a, count, k);
    std::nth_element(a, a + (k - 1), a + count, std::greater<double>());
    return a[k - 1];
}

// The k-th smallest of a[0..count-1] (1 <= k <= count); may reorder a.
double KthSmallest(double* a, int count, int k) {
    const int m = count - k + 1;  // as the m-th largest
    if (m <= kScanned) return ScanLargest(a, count, m);
    if (k <= kScanned) return ScanSmallest(a, count, k);
    std::nth_element(a, a + (k - 1), a + count);
    return a[k - 1];
}

#if defined(ORV_ITM_AVX2)
// For each mask of four lanes the 32-bit lanes that move its doubles to the front, in order, and
// how many there are.
struct Compress {
    alignas(32) int32_t lanes[16][8] = {};
    int count[16] = {};
    constexpr Compress() {
        for (int m = 0; m < 16; ++m) {
            int k = 0;
            for (int l = 0; l < 4; ++l)
                if ((m >> l) & 1) {
                    lanes[m][2 * k] = 2 * l;
                    lanes[m][2 * k + 1] = 2 * l + 1;
                    ++k;
                }
            count[m] = k;
        }
    }
};
constexpr Compress kCompress;

ORV_AVX2 inline __m256d Front(__m256d v, int mask) {
    const __m256i order = _mm256_load_si256(reinterpret_cast<const __m256i*>(kCompress.lanes[mask]));
    return _mm256_castps_pd(_mm256_permutevar8x32_ps(_mm256_castpd_ps(v), order));
}

// The four values of x above `high` appended in order to above[h..], those below `low` to
// below[l..] (each buffer written up to three elements beyond its values).
ORV_AVX2 inline void AppendBeyond(__m256d x, __m256d high, __m256d low, double* above, int& h, double* below,
                                  int& l) {
    const int up = _mm256_movemask_pd(_mm256_cmp_pd(x, high, _CMP_GT_OQ));
    const int down = _mm256_movemask_pd(_mm256_cmp_pd(x, low, _CMP_LT_OQ));
    _mm256_storeu_pd(above + h, Front(x, up));
    h += kCompress.count[up];
    _mm256_storeu_pd(below + l, Front(x, down));
    l += kCompress.count[down];
}

// The values of a[0..count-1] above `pivot` appended in order to above[na..], those below to
// below[nb..], four at a time while i + 3 < count (as AppendBeyond). Returns the next i.
ORV_AVX2 int SplitFour(const double* a, int count, double pivot, double* above, double* below, int& na, int& nb) {
    const __m256d split = _mm256_set1_pd(pivot);
    int h = na, l = nb, i = 0;
    for (; i + 3 < count; i += 4) AppendBeyond(_mm256_loadu_pd(a + i), split, split, above, h, below, l);
    na = h;
    nb = l;
    return i;
}
#endif

// The k-th largest (kLargest) or smallest of a[0..count-1] (1 <= k <= count), the values split
// first at `pivot`, a value near the one sought (the last sub-path's): then it is found among few.
// May reorder a.
template <bool kLargest>
double KthNear(double* a, int count, int k, double pivot) {
    constexpr int kHeld = 256;
    const auto kth = [](double* v, int n, int j) { return kLargest ? KthLargest(v, n, j) : KthSmallest(v, n, j); };
    if (!std::isfinite(pivot) || count > kHeld) return kth(a, count, k);
    // `beyond`: the values on the side of the pivot that is sought first; `within`: the others.
    double beyond[kHeld], within[kHeld];
    int nb = 0, nw = 0;
    int i = 0;
#if defined(ORV_ITM_AVX2)
    if (__builtin_cpu_supports("avx2"))
        i = kLargest ? SplitFour(a, count, pivot, beyond, within, nb, nw)
                     : SplitFour(a, count, pivot, within, beyond, nw, nb);
#endif
    for (; i < count; ++i) {
        const double x = a[i];
        beyond[nb] = x;
        nb += (kLargest ? x > pivot : x < pivot) ? 1 : 0;
        within[nw] = x;
        nw += (kLargest ? x < pivot : x > pivot) ? 1 : 0;
    }
    if (nb >= k) return kth(beyond, nb, k);
    const int equal = count - nb - nw;
    if (nb + equal >= k) return pivot;
    return kth(within, nw, k - nb - equal);
}

double KthLargestNear(double* a, int count, int k, double pivot) {
    return KthNear<true>(a, count, k, pivot);
}

double KthSmallestNear(double* a, int count, int k, double pivot) {
    return KthNear<false>(a, count, k, pivot);
}

// Bounds for the k-th largest and smallest of a[0..count-1] from every fourth value: the r-th
// largest and smallest of those, r a little above k / 4, usually have a few more than k values of
// all at or beyond them. {-inf, inf} (every value) when that does not apply.
InterdecileHint SampledBounds(const double* a, int count, int k) {
    InterdecileHint b;
    const int r = (k + 3) / 4 + 1;
    const int sampled = (count + 3) / 4;
    if (count < 32 || r > kScanned || r > sampled) return b;
    double every[(256 + 3) / 4];
    if (sampled > static_cast<int>(std::size(every))) return b;
    for (int i = 0; i < sampled; ++i) every[i] = a[4 * i];
    b.high = ScanLargest(every, sampled, r);
    b.low = ScanSmallest(every, sampled, r);
    return b;
}

// The interdecile search over a[0..count-1] (k already clamped to 1..count), in hi[] and lo[] of
// count elements each. The values beyond a bound are gathered without branching: when at least k
// lie beyond it, the k-th largest is among them; when fewer do but at least k lie beyond or on it,
// the k-th largest is the bound itself. Bounds from the last sub-path's range (a hint), else or
// where they miss from every fourth value, else every value. `gathered` says that hi[0..nh) and
// lo[0..nl) already hold the values beyond the hint's bounds; then a[] itself is read only after
// `ready()`, which may still have to write it.
template <class Ready>
double RangeSearch(const double* a, int count, int k, InterdecileHint* hint, double* hi, double* lo, bool gathered,
                   int nh, int nl, Ready ready) {
    if (!gathered) ready();
    const bool hinted = hint != nullptr && std::isfinite(hint->high) && std::isfinite(hint->low);
    InterdecileHint bounds = hinted ? *hint : SampledBounds(a, count, k);
    double high = 0.0, low = 0.0;
    bool highFound = false, lowFound = false;
    for (int attempt = hinted ? 0 : 1; !(highFound && lowFound); ++attempt) {
        if (attempt == 1) ready();
        if (attempt == 1 && hinted) {
            const InterdecileHint sampled = SampledBounds(a, count, k);
            if (!highFound) bounds.high = sampled.high;
            if (!lowFound) bounds.low = sampled.low;
        } else if (attempt == 2) {
            bounds = InterdecileHint{};
        }
        const double hb = bounds.high, lb = bounds.low;
        if (attempt > 0 || !gathered) {
            nh = 0;
            nl = 0;
            for (int i = 0; i < count; ++i) {
                const double x = a[i];
                hi[nh] = x;
                nh += x > hb ? 1 : 0;
                lo[nl] = x;
                nl += x < lb ? 1 : 0;
            }
        }
        if (!highFound && nh >= k) {
            high = KthLargestNear(hi, nh, k, hint != nullptr ? hint->lastHigh : HUGE_VAL);
            highFound = true;
        }
        if (!lowFound && nl >= k) {
            low = KthSmallestNear(lo, nl, k, hint != nullptr ? hint->lastLow : HUGE_VAL);
            lowFound = true;
        }
        if (!highFound || !lowFound) {
            ready();
            int eh = 0, el = 0;
            for (int i = 0; i < count; ++i) {
                eh += a[i] == hb ? 1 : 0;
                el += a[i] == lb ? 1 : 0;
            }
            if (!highFound && nh + eh >= k) {
                high = hb;
                highFound = true;
            }
            if (!lowFound && nl + el >= k) {
                low = lb;
                lowFound = true;
            }
        }
    }
    if (hint != nullptr) {
        // The next sub-path differs little from this one: next time gather down to a little
        // beyond these two (6 % of the range between them).
        const double spread = high - low;
        hint->high = high - 0.06 * spread;
        hint->low = low + 0.06 * spread;
        hint->lastHigh = high;
        hint->lastLow = low;
    }
    return high - low;
}

}  // namespace

double InterdecileRange(const double* a, int count, int k, InterdecileHint* hint) {
    k = std::clamp(k, 1, count);
    constexpr int kHeld = 256;
    double topStore[kHeld], bottomStore[kHeld];
    double* hi = topStore;
    double* lo = bottomStore;
    std::vector<double> wide;
    if (count > kHeld) {
        wide.resize(2 * static_cast<std::size_t>(count));
        hi = wide.data();
        lo = hi + count;
    }
    return RangeSearch(a, count, k, hint, hi, lo, false, 0, 0, [] {});
}

double TerrainIrregularity(const double* profile, double x1, double x2, double* scratch,
                           std::size_t scratchCount, InterdecileHint* hint) {
    const double* pfl = profile + 1;
    const int np = static_cast<int>(pfl[0]);
    double xa = x1 / pfl[1];
    double xb = x2 / pfl[1];
    if (scratch == nullptr || !(xb - xa >= 2.0)) return 0.0;
    int ka = static_cast<int>(0.1 * (xb - xa + 8.0));
    ka = static_cast<int>(MinOf(MaxOf(4, ka), 25));
    const int n = 10 * ka - 5;
    const double sn = n - 1;
    // The samples occupy elements 3..n+2 of the block.
    if (static_cast<std::size_t>(n) + 3 > scratchCount) return 0.0;
    double* s = scratch + 1;
    s[0] = sn;
    s[1] = 1.0;
    xb = (xb - xa) / sn;
    int k = static_cast<int>(xa + 1.0);
    xa -= static_cast<double>(k);
    for (int j = 0; j < n; ++j) {
        while (xa > 0.0 && k < np) {
            xa -= 1.0;
            ++k;
        }
        s[j + 2] = pfl[k + 2] + (pfl[k + 2] - pfl[k + 1]) * xa;
        xa = xa + xb;
    }
    FitLine(scratch, 0.0, sn, xa, xb);
    xb = (xb - xa) / sn;
    for (int j = 0; j < n; ++j) {
        s[j + 2] -= xa;
        xa = xa + xb;
    }
    // Quantile's (n - ka + 1)-th largest of the n samples is their ka-th smallest.
    double dh = InterdecileRange(scratch + 3, n, ka, hint);
    dh /= 1.0 - 0.8 * std::exp(-MinOf(20.0, (x2 - x1) / 50.0e3));
    return dh;
}

#if defined(ORV_ITM_AVX2)
namespace {

// Samples j = 1.. of SubPathTerrain::Irregularity four at a time while j + 3 < n - 1, in the same
// operations as one at a time (no fused multiply-add): the terms of odd j added in order into the
// low lane of `sums`, those of even j into the high lane. Returns the next j.
ORV_AVX2 int SampleFour(const double* z, double xa, double h, double last, double first, double mid, int n,
                        double* s, __m128d& sums) {
    const __m256d step = _mm256_set1_pd(h), start = _mm256_set1_pd(xa), limit = _mm256_set1_pd(last),
                  base = _mm256_set1_pd(first), centre = _mm256_set1_pd(mid), four = _mm256_set1_pd(4.0);
    __m256d jj = _mm256_set_pd(4.0, 3.0, 2.0, 1.0);
    __m128d acc = sums;
    int j = 1;
    for (; j + 4 < n; j += 4) {
        const __m256d p = _mm256_add_pd(start, _mm256_mul_pd(jj, step));
        const __m128i i = _mm256_cvttpd_epi32(_mm256_min_pd(p, limit));
        const __m256d t = _mm256_sub_pd(p, _mm256_cvtepi32_pd(i));
        // Points i and i + 1 of each sample in one load, the four pairs sorted into the two rows.
        // Through memory (the empty asm keeps the compiler from taking each lane out of the
        // register instead): four loads cost less.
        alignas(16) int32_t at[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(at), i);
        asm("" : "+m"(at));
        const int i0 = at[0], i1 = at[1], i2 = at[2], i3 = at[3];
        const __m256d a = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(z + i0)), _mm_loadu_pd(z + i2), 1);
        const __m256d b = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(z + i1)), _mm_loadu_pd(z + i3), 1);
        const __m256d z0 = _mm256_unpacklo_pd(a, b), z1 = _mm256_unpackhi_pd(a, b);
        const __m256d v = _mm256_add_pd(z0, _mm256_mul_pd(_mm256_sub_pd(z1, z0), t));
        _mm256_storeu_pd(s + j, v);
        // j - mid is exact (whole and half numbers far below 2^52).
        const __m256d term = _mm256_mul_pd(_mm256_sub_pd(v, base), _mm256_sub_pd(jj, centre));
        acc = _mm_add_pd(acc, _mm256_castpd256_pd128(term));
        acc = _mm_add_pd(acc, _mm256_extractf128_pd(term, 1));
        jj = _mm256_add_pd(jj, four);
    }
    sums = acc;
    return j;
}

// The number of set bits of each 8-bit mask.
struct BitCounts {
    uint8_t of[256] = {};
    constexpr BitCounts() {
        for (int m = 0; m < 256; ++m)
            for (int b = 0; b < 8; ++b) of[m] = static_cast<uint8_t>(of[m] + ((m >> b) & 1));
    }
};
constexpr BitCounts kBitCounts;

// ResidualsFour eight at a time with AVX-512 (each buffer written up to seven elements beyond its
// values). Its target allows fused multiply-adds: the empty asm keeps the product a value of its
// own, so that it is rounded before the difference as everywhere else.
ORV_AVX512 int ResidualsEight(const double* s, int n, double b, double mid, double hb, double lb, double* hi,
                              double* lo, int& nh, int& nl) {
    const __m512d slope = _mm512_set1_pd(b), centre = _mm512_set1_pd(mid), top = _mm512_set1_pd(hb),
                  bottom = _mm512_set1_pd(lb), eight = _mm512_set1_pd(8.0);
    __m512d jj = _mm512_set_pd(7.0, 6.0, 5.0, 4.0, 3.0, 2.0, 1.0, 0.0);
    int h = nh, l = nl, j = 0;
    for (; j + 7 < n; j += 8) {
        __m512d part = _mm512_mul_pd(slope, _mm512_sub_pd(jj, centre));
        asm("" : "+v"(part));
        const __m512d d = _mm512_sub_pd(_mm512_loadu_pd(s + j), part);
        const __mmask8 above = _mm512_cmp_pd_mask(d, top, _CMP_GT_OQ);
        const __mmask8 below = _mm512_cmp_pd_mask(d, bottom, _CMP_LT_OQ);
        _mm512_storeu_pd(hi + h, _mm512_maskz_compress_pd(above, d));
        h += kBitCounts.of[above];
        _mm512_storeu_pd(lo + l, _mm512_maskz_compress_pd(below, d));
        l += kBitCounts.of[below];
        jj = _mm512_add_pd(jj, eight);
    }
    nh = h;
    nl = l;
    return j;
}

// The residuals s[j] - b (j - mid) of SubPathTerrain::Irregularity four at a time while j + 3 < n,
// those above hb appended to hi[nh..] and those below lb to lo[nl..] (each buffer written up to
// three elements beyond its values); s itself is left as it is. Returns the next j.
ORV_AVX2 int ResidualsFour(const double* s, int n, double b, double mid, double hb, double lb, double* hi, double* lo,
                           int& nh, int& nl) {
    const __m256d slope = _mm256_set1_pd(b), centre = _mm256_set1_pd(mid), top = _mm256_set1_pd(hb),
                  bottom = _mm256_set1_pd(lb), four = _mm256_set1_pd(4.0);
    __m256d jj = _mm256_set_pd(3.0, 2.0, 1.0, 0.0);
    int h = nh, l = nl, j = 0;
    for (; j + 3 < n; j += 4) {
        const __m256d d = _mm256_sub_pd(_mm256_loadu_pd(s + j), _mm256_mul_pd(slope, _mm256_sub_pd(jj, centre)));
        AppendBeyond(d, top, bottom, hi, h, lo, l);
        jj = _mm256_add_pd(jj, four);
    }
    nh = h;
    nl = l;
    return j;
}

}  // namespace
#endif

// The terrain irregularity as TerrainIrregularity defines it, in the arithmetic every sub-path of
// an LR call shares: each sample is interpolated at its own position x1 / step + j h (the published
// walk adds h to the last position and steps to each sample point by point), the fitted line's
// slope comes from one sum over the samples, and the interdecile range is taken of the samples less
// the slope's part (the line's height moves every sample alike and drops out of the range).
double SubPathTerrain::Irregularity(const double* profile, double x1, double x2, double* scratch,
                                    std::size_t scratchCount) {
    const double* pfl = profile + 1;
    const int np = static_cast<int>(pfl[0]);
    const double xa = x1 / pfl[1];
    const double xb = x2 / pfl[1];
    if (scratch == nullptr || !(xb - xa >= 2.0)) return 0.0;
    int ka = static_cast<int>(0.1 * (xb - xa + 8.0));
    ka = std::clamp(ka, 4, 25);
    const int n = 10 * ka - 5;
    if (static_cast<std::size_t>(n) + 3 > scratchCount) return 0.0;
    const double sn = n - 1;
    const double h = (xb - xa) / sn;
    const double* z = pfl + 2;  // z[k]: point k
    double* s = scratch + 3;
    // Sample j lies at xa + j h, between points i and i + 1 (the last interval of the sub-path for
    // samples a rounding beyond its end); the last one at xb itself. The slope's sum is taken of the
    // samples less the first, so that level ground gives a level line exactly; samples 1, 3, 5, ...
    // and 2, 4, 6, ... add up apart (two at a time below).
    const double mid = 0.5 * sn;
    const double last = static_cast<double>(np - 1);
    const auto at = [&](double p) {
        const int i = static_cast<int>(std::min(p, last));
        return z[i] + (z[i + 1] - z[i]) * (p - i);
    };
    const double first = at(xa);
    s[0] = first;
    s[n - 1] = at(xb);
    double sumOdd = 0.0, sumEven = 0.0;
    int j = 1;
#if defined(ORV_ITM_AVX2)
    const bool avx2 = __builtin_cpu_supports("avx2"), avx512 = __builtin_cpu_supports("avx512f");
#endif
#if defined(__SSE2__)
    {
        const __m128d step = _mm_set1_pd(h), start = _mm_set1_pd(xa), limit = _mm_set1_pd(last),
                      base = _mm_set1_pd(first), two = _mm_set1_pd(2.0);
        __m128d acc = _mm_setzero_pd();
#if defined(ORV_ITM_AVX2)
        if (avx2) j = SampleFour(z, xa, h, last, first, mid, n, s, acc);
#endif
        __m128d jj = _mm_set_pd(j + 1.0, j), xx = _mm_sub_pd(jj, _mm_set1_pd(mid));
        for (; j + 2 < n; j += 2) {
            const __m128d p = _mm_add_pd(start, _mm_mul_pd(jj, step));
            const __m128i i = _mm_cvttpd_epi32(_mm_min_pd(p, limit));
            const __m128d t = _mm_sub_pd(p, _mm_cvtepi32_pd(i));
            const int i0 = _mm_cvtsi128_si32(i), i1 = _mm_cvtsi128_si32(_mm_shuffle_epi32(i, 1));
            const __m128d z0 = _mm_loadh_pd(_mm_load_sd(z + i0), z + i1);
            const __m128d z1 = _mm_loadh_pd(_mm_load_sd(z + i0 + 1), z + i1 + 1);
            const __m128d v = _mm_add_pd(z0, _mm_mul_pd(_mm_sub_pd(z1, z0), t));
            _mm_storeu_pd(s + j, v);
            acc = _mm_add_pd(acc, _mm_mul_pd(_mm_sub_pd(v, base), xx));
            jj = _mm_add_pd(jj, two);
            xx = _mm_add_pd(xx, two);
        }
        sumOdd = _mm_cvtsd_f64(acc);
        sumEven = _mm_cvtsd_f64(_mm_unpackhi_pd(acc, acc));
    }
#else
    for (; j + 2 < n; j += 2) {
        const double u = at(xa + j * h), v = at(xa + (j + 1) * h);
        s[j] = u;
        s[j + 1] = v;
        sumOdd += (u - first) * (j - mid);
        sumEven += (v - first) * (j + 1 - mid);
    }
#endif
    if (j + 1 < n) {
        const double u = at(xa + j * h);
        s[j] = u;
        sumOdd += (u - first) * (j - mid);
    }
    // Least squares with half weight on the two end samples, as FitLine fits them.
    const double sum = sumOdd + sumEven + 0.5 * (s[n - 1] - first) * mid;
    const double b = sum * 12.0 / ((sn * sn + 2.0) * sn);
    // The samples less the slope's part, gathered beyond the last sub-path's bounds on the way.
    double hi[256], lo[256];
    int nh = 0, nl = 0;
    InterdecileHint* hint = Hint();
    const bool hinted = hint != nullptr && std::isfinite(hint->high) && std::isfinite(hint->low);
    j = 0;
    int pending = 0;  // s[0..pending) still the samples themselves
    if (hinted) {
        const double hb = hint->high, lb = hint->low;
#if defined(ORV_ITM_AVX2)
        if (avx512)
            pending = j = ResidualsEight(s, n, b, mid, hb, lb, hi, lo, nh, nl);
        else if (avx2)
            pending = j = ResidualsFour(s, n, b, mid, hb, lb, hi, lo, nh, nl);
#endif
#if defined(__SSE2__)
        const __m128d slope = _mm_set1_pd(b), top = _mm_set1_pd(hb), bottom = _mm_set1_pd(lb), two = _mm_set1_pd(2.0);
        __m128d xx = _mm_set_pd(j + 1.0 - mid, j - mid);
        for (; j + 1 < n; j += 2) {
            const __m128d d = _mm_sub_pd(_mm_loadu_pd(s + j), _mm_mul_pd(slope, xx));
            _mm_storeu_pd(s + j, d);
            const int above = _mm_movemask_pd(_mm_cmpgt_pd(d, top));
            const int below = _mm_movemask_pd(_mm_cmplt_pd(d, bottom));
            const double d0 = _mm_cvtsd_f64(d), d1 = _mm_cvtsd_f64(_mm_unpackhi_pd(d, d));
            hi[nh] = d0;
            nh += above & 1;
            hi[nh] = d1;
            nh += above >> 1;
            lo[nl] = d0;
            nl += below & 1;
            lo[nl] = d1;
            nl += below >> 1;
            xx = _mm_add_pd(xx, two);
        }
#endif
        for (; j < n; ++j) {
            const double d = s[j] - b * (j - mid);
            s[j] = d;
            hi[nh] = d;
            nh += d > hb ? 1 : 0;
            lo[nl] = d;
            nl += d < lb ? 1 : 0;
        }
    } else {
        for (; j < n; ++j) s[j] -= b * (j - mid);
    }
    double dh = RangeSearch(s, n, ka, hint, hi, lo, hinted, nh, nl, [&] {
        for (; pending > 0; --pending) s[pending - 1] -= b * (pending - 1 - mid);
    });
    dh /= 1.0 - 0.8 * std::exp(-MinOf(20.0, (x2 - x1) / 50.0e3));
    return dh;
}

namespace {

// The rest of the profile preparation once the horizons are known; `fit` is FitLine over the profile.
template <class Fit, class Irregularity>
void PrepareFromHorizons(ModelState& s, double* profile, Fit fit, Irregularity irregularity, int climate,
                         int mode) {
    const double* pfl = profile + 1;
    const int np = static_cast<int>(pfl[0]);
    double xl[2];
    for (int j = 0; j < 2; ++j) xl[j] = MinOf(15.0 * s.hg[j], 0.1 * s.dl[j]);
    xl[1] = s.dist - xl[1];
    s.dh = irregularity(xl[0], xl[1]);
    double za, zb, q;
    if (s.dl[0] + s.dl[1] > 1.5 * s.dist) {
        s.lineOfSight = 1;
        fit(xl[0], xl[1], za, zb);
        s.he[0] = s.hg[0] + PositiveDiff(pfl[2], za);
        s.he[1] = s.hg[1] + PositiveDiff(pfl[np + 2], zb);
        for (int j = 0; j < 2; ++j)
            s.dl[j] =
                std::sqrt(2.0 * s.he[j] / s.gme) * std::exp(-0.07 * std::sqrt(s.dh / MaxOf(s.he[j], 5.0)));
        q = s.dl[0] + s.dl[1];
        if (q <= s.dist) {
            const double t = s.dist / q;
            q = t * t;
            for (int j = 0; j < 2; ++j) {
                s.he[j] *= q;
                s.dl[j] = std::sqrt(2.0 * s.he[j] / s.gme) *
                          std::exp(-0.07 * std::sqrt(s.dh / MaxOf(s.he[j], 5.0)));
            }
        }
        for (int j = 0; j < 2; ++j) {
            q = std::sqrt(2.0 * s.he[j] / s.gme);
            s.the[j] = (0.65 * s.dh * (q / s.dl[j] - 1.0) - 2.0 * s.he[j]) / q;
        }
    } else {
        s.lineOfSight = 0;
        fit(xl[0], 0.9 * s.dl[0], za, q);
        fit(s.dist - 0.9 * s.dl[1], xl[1], q, zb);
        s.he[0] = s.hg[0] + PositiveDiff(pfl[2], za);
        s.he[1] = s.hg[1] + PositiveDiff(pfl[np + 2], zb);
    }
    s.mdp = -1;
    s.lvar = (s.lvar > 3) ? s.lvar : 3;
    if (mode >= 0) {
        s.mdvar = mode;
        s.lvar = (s.lvar > 4) ? s.lvar : 4;
    }
    if (climate > 0) {
        s.klim = climate;
        s.lvar = 5;
    }
    ReferenceAttenuation(s, 0.0);
}

}  // namespace

void PrepareProfile(ModelState& s, double* profile, int climate, int mode, double* scratch,
                    std::size_t scratchCount) {
    s.dist = profile[1] * profile[2];
    FindHorizons(s, profile);
    PrepareFromHorizons(
        s, profile, [profile](double x1, double x2, double& z0, double& zn) { FitLine(profile, x1, x2, z0, zn); },
        [&](double x1, double x2) { return TerrainIrregularity(profile, x1, x2, scratch, scratchCount); }, climate,
        mode);
}

void PrepareSubPath(ModelState& s, SubPathTerrain& t, double* profile, int climate, int mode,
                    double* scratch, std::size_t scratchCount) {
    s.dist = profile[1] * profile[2];
    t.FindHorizons(s, profile);
    PrepareFromHorizons(
        s, profile,
        [&t, profile](double x1, double x2, double& z0, double& zn) { t.FitLine(profile, x1, x2, z0, zn); },
        [&](double x1, double x2) { return t.Irregularity(profile, x1, x2, scratch, scratchCount); }, climate,
        mode);
}

void SubPathTerrain::Prepare(const ModelState& s, const double* profile, int n, bool everyPoint) {
    const double* pfl = profile + 1;
    n_ = n;
    hint_ = {};
    shared_ = false;
    store_.reset();
    lifted_.reset();
    hull_.clear();
    hullTo_ = 0;
    if (!everyPoint) return;
    const std::size_t size = static_cast<std::size_t>(n) + 2;
    store_.reset(new (std::nothrow) double[5 * size]);
    lifted_.reset(new (std::nothrow) double[size]);
    if (!store_ || !lifted_) {
        store_.reset();
        lifted_.reset();
        return;
    }
    shared_ = true;
    angleMax_ = store_.get();
    angleDist_ = angleMax_ + size;
    sum0_ = angleDist_ + size;
    sum1_ = sum0_ + size;
    rough_ = sum1_ + size;

    // The same arithmetic as the far-end form's walks in FindHorizons, FitLine and Roughness.
    const double xi = pfl[1];
    const double za = pfl[2] + s.hg[0];
    const double qc = 0.5 * s.gme;
    double sa = 0.0, best = -HUGE_VAL, bestDist = 0.0;
    double s0 = pfl[2], s1 = 0.0, r = 0.0, kd = 0.0;
    step_ = xi;
    lifted_[0] = 0.0;
    hull_.reserve(static_cast<std::size_t>(n) + 1);
    angleMax_[0] = best;
    angleDist_[0] = 0.0;
    sum0_[0] = 0.0;
    sum1_[0] = 0.0;
    sum0_[1] = s0;
    sum1_[1] = s1;
    rough_[0] = rough_[1] = rough_[2] = 0.0;
    for (int k = 1; k <= n; ++k) {
        const double z = pfl[k + 2];
        sa += xi;
        kd += 1.0;
        const double angle = (z - za) / sa - qc * sa;
        if (angle > best) {
            best = angle;
            bestDist = sa;
        }
        angleMax_[k] = best;
        angleDist_[k] = bestDist;
        const double x = k * xi;
        lifted_[k] = z - qc * x * x;
        s0 += z;
        s1 += kd * z;
        sum0_[k + 1] = s0;
        sum1_[k + 1] = s1;
        if (k >= 2) {
            r += std::fabs(z - pfl[k + 1]);
            rough_[k + 1] = r;
        }
    }
}

double SubPathTerrain::Roughness(const double* profile, int i) const {
    i = std::clamp(i, 0, n_);
    if (shared_) return rough_[i];
    double r = 0.0;
    for (int j = 2; j <= i - 1; ++j) r += std::fabs(profile[j + 3] - profile[j + 2]);
    return r;
}

namespace {

// The upper convex hull of lifted points (k step, w[k]) added in the order of k (Andrew's
// monotone chain, upper half: a point that does not turn the chain right ends the points it hides).
void AddToHull(std::vector<int>& hull, const double* w, double step, int k) {
    const double x = k * step;
    while (hull.size() >= 2) {
        const int a = hull[hull.size() - 2], b = hull.back();
        const double ax = a * step, bx = b * step;
        if ((bx - ax) * (w[k] - w[a]) - (w[b] - w[a]) * (x - ax) < 0.0) break;
        hull.pop_back();
    }
    hull.push_back(k);
}

// The hull vertex that the line from (x, wx), right of every point, with the least slope touches:
// the first one whose successor does not lie above the line from it to (x, wx).
int Tangent(const std::vector<int>& hull, const double* w, double step, double x, double wx) {
    int lo = 0, hi = static_cast<int>(hull.size()) - 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const int a = hull[static_cast<std::size_t>(mid)], b = hull[static_cast<std::size_t>(mid) + 1];
        const double ax = a * step, bx = b * step;
        if ((x - ax) * (w[b] - w[a]) - (wx - w[a]) * (bx - ax) > 0.0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

}  // namespace

// s with xi subtracted from it `count` times, one subtraction after the other, as a walk that
// steps away from the far end takes its distances. Between two powers of two every result is a
// multiple of the same unit, and each subtraction whose result lies there takes away the same
// whole number of units: the part of xi below one unit is rounded off alike each time (a tie goes
// to the even multiple, and from an even multiple always the same way). So once a subtraction has
// landed there, the walk goes on in strides of that size, exactly, until it nears the lower power
// of two; elsewhere it takes one step at a time. For 0 < xi and count xi < s.
namespace {

// The power of two at or below a positive double, from its exponent bits.
double LowPower(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits &= 0x7FF0000000000000ull;
    double p;
    std::memcpy(&p, &bits, sizeof p);
    return p;
}

// The exponents of a positive normal double: of its highest bit, and of its lowest set bit (the
// value is a whole multiple of 2^grain); false for zero, subnormals, infinities and NaN.
bool Exponents(double v, int& top, int& grain) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    if (biased == 0 || biased == 0x7FF) return false;
    const uint64_t mantissa = (bits & 0xFFFFFFFFFFFFFull) | (1ull << 52);
    top = biased - 1023;
    grain = biased - 1075 + __builtin_ctzll(mantissa);
    return true;
}

}  // namespace

double SubtractRepeatedly(double s, double xi, int count) {
    // Where s and xi are whole multiples of one unit 2^g and s lies below 2^(52 + g), the product
    // count xi is such a multiple too; when it rounds below s it lies below 2^(53 + g) and is
    // exact. Then every value from s down to s - count xi is a multiple of 2^g in (0, s], a double:
    // each subtraction is exact, and so is the difference taken at once.
    int topS, grainS, topXi, grainXi;
    if (count > 0 && s > 0.0 && xi > 0.0 && Exponents(s, topS, grainS) && Exponents(xi, topXi, grainXi) &&
        topS - std::min(grainS, grainXi) <= 51) {
        const double taken = count * xi;
        if (taken < s) return s - taken;
    }
    while (count > 0) {
        if (count < 8) {
            for (; count > 0; --count) s -= xi;
            break;
        }
        const double s1 = s - xi;
        const double s2 = s1 - xi;
        const double s3 = s2 - xi;
        count -= 3;
        s = s3;
        const double low = LowPower(s3);
        if (!(s3 > 0.0) || LowPower(s2) != low || !(low >= 0x1p-1000)) continue;
        const double stride = s2 - s3;  // a step from a value that was rounded in this range
        // Strides that keep every result, and every difference before its rounding, in the range,
        // with two to spare.
        const double fit = std::floor((s3 - low) / stride) - 2.0;
        if (!(fit >= 1.0)) continue;
        const int m = static_cast<int>(std::min(fit, static_cast<double>(count)));
        s -= m * stride;
        count -= m;
    }
    return s;
}

// The same for additions: between two powers of two every sum that lands there from a value
// that lies there too adds the same whole number of units (the value before is a whole number of
// them, so the part of xi below one unit is rounded off alike each time). The first sum landing
// there comes from a value of the finer range below and may add one unit more or less: the
// stride is taken from the next one.
double AddRepeatedly(double s, double xi, int count) {
    while (count > 0) {
        if (count < 8) {
            for (; count > 0; --count) s += xi;
            break;
        }
        const double s1 = s + xi;
        const double s2 = s1 + xi;
        const double s3 = s2 + xi;
        const double s4 = s3 + xi;
        count -= 4;
        s = s4;
        const double low = LowPower(s4);
        if (!(s2 > 0.0) || LowPower(s2) != low || !(low >= 0x1p-1000) || !(low < 0x1p1000)) continue;
        const double stride = s4 - s3;  // a step from a value that was itself a step in this range
        // Strides that keep every result, and every sum before its rounding, below the upper power
        // of two, with two to spare.
        const double fit = std::floor((2.0 * low - s4) / stride) - 2.0;
        if (!(fit >= 1.0)) continue;
        const int m = static_cast<int>(std::min(fit, static_cast<double>(count)));
        s += m * stride;
        count -= m;
    }
    return s;
}

namespace {

// Whether a point `rise` metres above an end and `dist` metres from it (dist > 0) may be seen
// higher than `best` there, its elevation angle being rise / dist - curve: false only where the
// product form shows with room to spare (`slack`, see WalkSlack) that it is not, so that the walks
// divide only for the few points that may be.
inline bool MayRise(double rise, double dist, double curve, double best, double slack) {
    return !(rise < (best + curve) * dist - slack);
}

// 1 / i for i = 1..kReciprocals - 1, correctly rounded.
constexpr int kReciprocals = 1024;
struct Reciprocals {
    double of[kReciprocals] = {};
    constexpr Reciprocals() {
        for (int i = 1; i < kReciprocals; ++i) of[i] = 1.0 / i;
    }
};
constexpr Reciprocals kReciprocal;

// Elevation angles (z[i] - end) / d - qc d of points i = from..to-1 seen from an end, at distance
// d = i step (fromA) or (np - i) step: the walk's own distance within a few units in the last
// place for every i (see FindHorizons), the quotient as a product with 1 / i. Written to
// angle[i]; returns the largest.
double RoughAngles(const double* z, int from, int to, int np, double end, double step, double qc, bool fromA,
                   double* angle) {
    const double inverse = 1.0 / step;
    double top = -HUGE_VAL;
    int i = from;
#if defined(__SSE2__)
    const __m128d base = _mm_set1_pd(end), per = _mm_set1_pd(inverse), curve = _mm_set1_pd(qc * step),
                  two = _mm_set1_pd(2.0), sign = _mm_set1_pd(fromA ? 1.0 : -1.0), offset = _mm_set1_pd(fromA ? 0.0 : np);
    __m128d ii = _mm_set_pd(from + 1.0, from), high = _mm_set1_pd(-HUGE_VAL);
    for (; i + 1 < to; i += 2, ii = _mm_add_pd(ii, two)) {
        const int r = fromA ? i : np - i - 1;  // 1 / k for the lanes' k: from A i, i + 1; from B np - i, np - i - 1
        __m128d inv = _mm_loadu_pd(kReciprocal.of + r);
        if (!fromA) inv = _mm_shuffle_pd(inv, inv, 1);
        const __m128d k = _mm_add_pd(offset, _mm_mul_pd(sign, ii));
        const __m128d a = _mm_sub_pd(_mm_mul_pd(_mm_sub_pd(_mm_loadu_pd(z + i), base), _mm_mul_pd(per, inv)),
                                     _mm_mul_pd(curve, k));
        _mm_storeu_pd(angle + i, a);
        high = _mm_max_pd(high, a);
    }
    top = std::max(_mm_cvtsd_f64(high), _mm_cvtsd_f64(_mm_unpackhi_pd(high, high)));
#endif
    for (; i < to; ++i) {
        const int k = fromA ? i : np - i;
        const double a = (z[i] - end) * (inverse * kReciprocal.of[k]) - (qc * step) * k;
        angle[i] = a;
        top = std::max(top, a);
    }
    return top;
}

// A slack for MayRise over a walk of points 1..np-1 of a path `length` metres long, `step` metres
// apart, whose rises above its end are at most `rise` in size and whose curvature term is qc times
// the distance: far more than every rounding of the quotient form and of the product form can
// amount to, for every angle the walk can meet (at most rise / step + qc length in size).
double WalkSlack(double rise, double step, double length, double qc) {
    return 0x1p-36 * (2.0 * rise * (1.0 + length / step) + 3.0 * qc * length * length);
}

}  // namespace

// Each horizon is the point that rises highest above the line towards the other end, the first of
// equals; none does: the line itself, at the path's length. The B end looks at the points from the
// first one above the line on, as the A end sees them (when none is, at none; the points before it
// lie below the line from either end).
//
// A whole-profile call finds B's horizon without walking the points. Seen from B at distance sb a
// point's elevation angle is (z - zb) / sb - qc sb; with x its distance from A and X = x + sb the
// path's length that is (w - W) / (X - x) - 2 qc X, where w = z - qc x^2 and W = zb - qc X^2. So
// the highest point is the one whose lifted point (x, w) the line from (X, W) with the least slope
// touches: a vertex of the upper hull of the lifted points before B (grown point by point over the
// sub-paths), found by halving. Its angle and its neighbours' on the hull are taken as the walk
// takes them, at the walk's own distances; should rounding put the highest before the first point
// above the line, the points are walked one by one.
void SubPathTerrain::FindHorizons(ModelState& s, const double* profile) const {
    const double* pfl = profile + 1;
    const int np = std::min(static_cast<int>(pfl[0]), n_);
    const double xi = pfl[1];
    const double za = pfl[2] + s.hg[0];
    const double zb = pfl[np + 2] + s.hg[1];
    const double qc = 0.5 * s.gme;
    const double q = qc * s.dist;
    s.the[1] = (zb - za) / s.dist;
    s.the[0] = s.the[1] - q;
    s.the[1] = -s.the[1] - q;
    s.dl[0] = s.dist;
    s.dl[1] = s.dist;
    if (np < 2) return;
    const double towardB = s.the[0];
    // The walks below skip by MayRise the points that cannot rise above the highest so far.
    const auto highest = [&] {
        double h[4] = {0.0, 0.0, 0.0, 0.0};  // four at a time
        int i = 1;
        for (; i + 3 < np; i += 4)
            for (int l = 0; l < 4; ++l) h[l] = std::max(h[l], std::fabs(pfl[i + l + 2]));
        for (; i < np; ++i) h[0] = std::max(h[0], std::fabs(pfl[i + 2]));
        return std::max(std::max(h[0], h[1]), std::max(h[2], h[3]));
    };
    // Both walks test each point by MayRise at the distance i step (from A) or length - i step
    // (from B), two points at a time, which differs from the walk's own distance by far less than
    // the slack allows for; only the points that pass are taken at the walk's own distance
    // (AddRepeatedly, SubtractRepeatedly) and their angles compared as the walk compares them.
    // `best` is the highest angle so far, which `visit` raises.
    const auto walk = [&](int from, double end, double slack, bool fromA, const double& best, const auto& visit) {
        const double delta = fromA ? xi : -xi, origin = fromA ? 0.0 : s.dist;
        const double* z = pfl + 2;
        int i = from;
#if defined(__SSE2__)
        const __m128d step = _mm_set1_pd(delta), start = _mm_set1_pd(origin), base = _mm_set1_pd(end),
                      curve = _mm_set1_pd(qc), spare = _mm_set1_pd(slack), two = _mm_set1_pd(2.0);
        __m128d ii = _mm_set_pd(from + 1.0, from);
        for (; i + 1 < np; i += 2, ii = _mm_add_pd(ii, two)) {
            const __m128d d = _mm_add_pd(start, _mm_mul_pd(ii, step));
            const __m128d rise = _mm_sub_pd(_mm_loadu_pd(z + i), base);
            const __m128d need = _mm_mul_pd(_mm_add_pd(_mm_set1_pd(best), _mm_mul_pd(curve, d)), d);
            const int pass = _mm_movemask_pd(_mm_cmpge_pd(rise, _mm_sub_pd(need, spare)));
            if (pass == 0) continue;
            if (pass & 1) visit(i);
            if (pass & 2) visit(i + 1);
        }
#endif
        for (; i < np; ++i) {
            const double d = origin + i * delta;
            if (MayRise(z[i] - end, d, qc * d, best, slack)) visit(i);
        }
    };
    // The highest point seen from B, from point `from` on.
    const auto lookFromB = [&](int from, double interior) {
        double best = s.the[1], bestDist = s.dist, sb = s.dist;
        int at = 0;
        walk(from, zb, WalkSlack(interior + std::fabs(zb), xi, s.dist, qc), false, best, [&](int i) {
            sb = SubtractRepeatedly(sb, xi, i - at);
            at = i;
            const double angle = (pfl[i + 2] - zb) / sb - qc * sb;
            if (angle > best) {
                best = angle;
                bestDist = sb;
            }
        });
        s.the[1] = best;
        s.dl[1] = bestDist;
    };
    if (shared_) {
        if (!(angleMax_[np - 1] > towardB)) return;
        s.the[0] = angleMax_[np - 1];
        s.dl[0] = angleDist_[np - 1];
        const int from = static_cast<int>(std::upper_bound(angleMax_ + 1, angleMax_ + np, towardB) - angleMax_);
        ExtendHull(np - 1);
        const double* w = lifted_.get();
        const int t = Tangent(hull_, w, xi, s.dist, zb - qc * s.dist * s.dist);
        const int last = static_cast<int>(hull_.size()) - 1;
        // The tangent's vertex and its neighbours, the walk's distances taken for the one that
        // stands out (for all when two lie within rounding of each other).
        int candidates[3], count = 0;
        double rough[3];
        for (int h = std::max(t - 1, 0); h <= std::min(t + 1, last); ++h) {
            const int i = hull_[static_cast<std::size_t>(h)];
            if (i < from) continue;
            const double sb = s.dist - i * xi;
            candidates[count] = i;
            rough[count++] = (pfl[i + 2] - zb) / sb - qc * sb;
        }
        int lead = 0;
        for (int c = 1; c < count; ++c)
            if (rough[c] > rough[lead]) lead = c;
        double best = s.the[1], bestDist = s.dist;
        bool found = false;
        for (int c = 0; c < count; ++c) {
            if (c != lead && rough[lead] - rough[c] > 1e-9 * (std::fabs(rough[lead]) + std::fabs(rough[c]))) continue;
            const int i = candidates[c];
            const double sb = SubtractRepeatedly(s.dist, xi, i);
            const double angle = (pfl[i + 2] - zb) / sb - qc * sb;
            if (angle > best) {
                best = angle;
                bestDist = sb;
                found = true;
            }
        }
        if (!found) {
            lookFromB(from, highest());
            return;
        }
        s.the[1] = best;
        s.dl[1] = bestDist;
        return;
    }
    const double interior = highest();
    if (np < kReciprocals) {
        // The walks' results without walking: from A the first point whose angle exceeds the
        // line towards B (where the highest so far first does) and the highest point (the first
        // of equals), from B its highest point from there on, if above the line. Found among the
        // rough angles, within a margin far above their errors (for the distances from B, which
        // the walk steps down from the path's length, up to np^2 units in the last place of the
        // smallest), and taken at the walk's own distances.
        const double* z = pfl + 2;
        double rough[kReciprocals];
        const auto margin = [&](double end) {
            const double rise = interior + std::fabs(end);
            return 0x1p-36 * (rise * (1.0 + s.dist / xi) / xi + 3.0 * qc * s.dist);
        };
        const double marginA = margin(za);
        const double topA = RoughAngles(z, 1, np, np, za, xi, qc, true, rough);
        const auto angleA = [&](int i, double& sa) {
            sa = AddRepeatedly(0.0, xi, i);
            return (pfl[i + 2] - za) / sa - qc * sa;
        };
        int first = 0;
        double sa = 0.0;
        for (int i = 1; i < np && first == 0; ++i)
            if (rough[i] > towardB - marginA && angleA(i, sa) > towardB) first = i;
        if (first == 0) return;
        double best = -HUGE_VAL, bestDist = 0.0;
        for (int i = 1; i < np; ++i) {
            if (!(rough[i] >= topA - 2.0 * marginA)) continue;
            const double angle = angleA(i, sa);
            if (angle > best) {
                best = angle;
                bestDist = sa;
            }
        }
        s.the[0] = best;
        s.dl[0] = bestDist;
        const double marginB = margin(zb);
        const double topB = RoughAngles(z, first, np, np, zb, xi, qc, false, rough);
        best = s.the[1];
        bestDist = s.dist;
        for (int i = first; i < np; ++i) {
            if (!(rough[i] >= topB - 2.0 * marginB)) continue;
            const double sb = SubtractRepeatedly(s.dist, xi, i);
            const double angle = (pfl[i + 2] - zb) / sb - qc * sb;
            if (angle > best) {
                best = angle;
                bestDist = sb;
            }
        }
        s.the[1] = best;
        s.dl[1] = bestDist;
        return;
    }
    double sa = 0.0, best = -HUGE_VAL, bestDist = 0.0;
    int first = 0, at = 0;
    walk(1, za, WalkSlack(interior + std::fabs(za), xi, s.dist, qc), true, best, [&](int i) {
        sa = AddRepeatedly(sa, xi, i - at);
        at = i;
        const double angle = (pfl[i + 2] - za) / sa - qc * sa;
        if (angle > best) {
            best = angle;
            bestDist = sa;
            if (first == 0 && best > towardB) first = i;
        }
    });
    if (first == 0) return;
    s.the[0] = best;
    s.dl[0] = bestDist;
    lookFromB(first, interior);
}

void SubPathTerrain::ExtendHull(int upTo) const {
    upTo = std::min(upTo, n_);
    if (upTo < hullTo_) {
        hull_.clear();
        hullTo_ = 0;
    }
    for (int k = hullTo_ + 1; k <= upTo; ++k) AddToHull(hull_, lifted_.get(), step_, k);
    hullTo_ = upTo;
}

void SubPathTerrain::FitLine(const double* profile, double x1, double x2, double& z0, double& zn) const {
    const double* z = profile + 1;
    const double xn = z[0];
    double xa, xb;
    FitEnds(z, x1, x2, xa, xb);
    const int ja = static_cast<int>(xa);
    const int jb = std::min(static_cast<int>(xb), n_);
    xa = xb - xa;
    const double x = -0.5 * xa;
    xb += x;
    double a = 0.5 * (z[ja + 2] + z[jb + 2]);
    double b = 0.5 * (z[ja + 2] - z[jb + 2]) * x;
    // The points between the ends, each weighted by its distance from the middle: a short run far
    // from point 0 added up directly (in two sums of every other point); any other from the sums
    // over the points before its ends (which a single far end adds up from point 0).
    if (jb - ja >= 2 && 4 * (jb - ja) < jb) {
        // Points ja + 1, ja + 3, ... and ja + 2, ja + 4, ... apart, so that neither sum waits on
        // the other's additions.
        double a0 = 0.0, a1 = 0.0, b0 = 0.0, b1 = 0.0;
        double xj = x + 1.0;
        int k = ja + 1;
        for (; k + 1 < jb; k += 2, xj += 2.0) {
            a0 += z[k + 2];
            b0 += z[k + 2] * xj;
            a1 += z[k + 3];
            b1 += z[k + 3] * (xj + 1.0);
        }
        if (k < jb) {
            a0 += z[k + 2];
            b0 += z[k + 2] * xj;
        }
        a += a0 + a1;
        b += b0 + b1;
    } else if (jb - ja >= 2) {
        double p0a, p1a, p0b, p1b;
        if (shared_) {
            p0a = sum0_[ja + 1];
            p1a = sum1_[ja + 1];
            p0b = sum0_[jb];
            p1b = sum1_[jb];
        } else {
            double s0 = z[2], s1 = 0.0, kd = 0.0;
            int k = 1;
            for (; k <= ja; ++k) {
                kd += 1.0;
                s0 += z[k + 2];
                s1 += kd * z[k + 2];
            }
            p0a = s0;
            p1a = s1;
            for (; k < jb; ++k) {
                kd += 1.0;
                s0 += z[k + 2];
                s1 += kd * z[k + 2];
            }
            p0b = s0;
            p1b = s1;
        }
        const double s0 = p0b - p0a;
        const double s1 = p1b - p1a;
        a += s0;
        b += s1 + (x - ja) * s0;
    }
    a /= xa;
    b = b * 12.0 / ((xa * xa + 2.0) * xa);
    z0 = a - b * xb;
    zn = a + b * (xn - xb);
}

}  // namespace orv::itm
