// The numerical routines of the terrain model: helpers, complex arithmetic, inverse normal,
// quantile, line fit, terrain irregularity, scatter and variability edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <random>
#include <vector>

#include "itm_model.h"

namespace itm = orv::itm;

namespace {

TEST(ItmHelpers, MinMaxTieRulesAndPositiveDifference) {
    // Equal values can only be told apart by the sign of zero.
    EXPECT_FALSE(std::signbit(itm::MinOf(+0.0, -0.0)));  // the first on a tie
    EXPECT_TRUE(std::signbit(itm::MaxOf(+0.0, -0.0)));   // the second on a tie
    EXPECT_EQ(itm::MinOf(3.0, -2.0), -2.0);
    EXPECT_EQ(itm::MaxOf(3.0, -2.0), 3.0);
    struct Case {
        double x, y, expected;
    };
    for (const Case c : {Case{5, 3, 2}, Case{3, 5, 0}, Case{4, 4, 0}, Case{-1, -3, 2}, Case{-3, -1, 0}})
        EXPECT_EQ(itm::PositiveDiff(c.x, c.y), c.expected) << c.x << " " << c.y;
}

TEST(ItmHelpers, ComplexArithmeticMatchesTheStandardLibrary) {
    const std::vector<std::complex<double>> values = {{3, 4},  {-3, 4},    {-3, -4},    {0.5, -0.25},
                                                      {-9, 0}, {-9, -0.0}, {14, 0.001}, {1e-3, -2e3}};
    for (const auto& a : values) {
        const itm::Complex ca{a.real(), a.imag()};
        const auto root = std::sqrt(a);
        const itm::Complex r = itm::ComplexSqrt(ca);
        EXPECT_NEAR(r.re, root.real(), 1e-12 * (1 + std::abs(root))) << a;
        EXPECT_NEAR(r.im, root.imag(), 1e-12 * (1 + std::abs(root))) << a;
        EXPECT_GE(r.re, 0.0);
        EXPECT_NEAR(itm::AbsSquare(ca), std::norm(a), 1e-12 * std::norm(a));
        for (const auto& b : values) {
            const itm::Complex cb{b.real(), b.imag()};
            const auto q = a / b;
            const itm::Complex d = itm::ComplexDiv(ca, cb);
            EXPECT_NEAR(d.re, q.real(), 1e-12 * (1 + std::abs(q)));
            EXPECT_NEAR(d.im, q.imag(), 1e-12 * (1 + std::abs(q)));
            EXPECT_EQ(itm::ComplexAdd(ca, cb).re, (a + b).real());
            EXPECT_EQ(itm::ComplexSub(ca, cb).im, (a - b).imag());
        }
    }
}

TEST(ItmHelpers, InverseNormal) {
    struct Case {
        double q, deviate, tolerance;
    };
    for (const Case c : {Case{0.5, 0.0, 1e-8}, Case{0.1, 1.28173, 2e-5}, Case{0.9, -1.28173, 2e-5},
                         Case{0.001, 3.0905, 1e-3}, Case{0.999, -3.0905, 1e-3}, Case{0.8413, -1.0, 1e-3}})
        EXPECT_NEAR(itm::InverseNormal(c.q), c.deviate, c.tolerance) << c.q;
    // The argument is floored at 1e-6 from either tail.
    EXPECT_EQ(itm::InverseNormal(0.0), itm::InverseNormal(1e-6));
    EXPECT_EQ(itm::InverseNormal(-2.0), itm::InverseNormal(1e-6));
    EXPECT_NEAR(itm::InverseNormal(1.0), itm::InverseNormal(1.0 - 1e-6), 1e-6);
    EXPECT_NEAR(itm::InverseNormal(1.0), -4.753, 1e-3);
    // Odd symmetry around 0.5.
    for (double q : {0.02, 0.2, 0.37})
        EXPECT_NEAR(itm::InverseNormal(q), -itm::InverseNormal(1.0 - q), 1e-12);
}

TEST(ItmHelpers, KnifeEdgeBranches) {
    EXPECT_DOUBLE_EQ(itm::KnifeEdgeLoss(5.76), 12.953 + 4.343 * std::log(5.76));  // the logarithmic branch
    EXPECT_DOUBLE_EQ(itm::KnifeEdgeLoss(5.7599), 6.02 + 9.11 * std::sqrt(5.7599) - 1.27 * 5.7599);
    EXPECT_DOUBLE_EQ(itm::KnifeEdgeLoss(0.0), 6.02);
    // Nearly continuous across the branch point and rising.
    EXPECT_NEAR(itm::KnifeEdgeLoss(5.7599), itm::KnifeEdgeLoss(5.76), 0.02);
    double last = -1;
    for (double v2 = 0.0; v2 < 50.0; v2 += 0.25) {
        EXPECT_GT(itm::KnifeEdgeLoss(v2), last) << v2;
        last = itm::KnifeEdgeLoss(v2);
    }
}

TEST(ItmHelpers, FrequencyGainInterpolatesBetweenTableRows) {
    for (double r : {0.3, 1.0, 4.0, 20.0}) {
        EXPECT_DOUBLE_EQ(itm::FrequencyGain(r, 0.2), itm::FrequencyGain(r, 1.0)) << r;
        EXPECT_DOUBLE_EQ(itm::FrequencyGain(r, 7.5), itm::FrequencyGain(r, 5.0)) << r;
        for (int row = 1; row < 5; ++row) {
            const double lo = itm::FrequencyGain(r, row), hi = itm::FrequencyGain(r, row + 1);
            EXPECT_NEAR(itm::FrequencyGain(r, row + 0.25), 0.75 * lo + 0.25 * hi, 1e-12) << r << " " << row;
            EXPECT_GT(hi, lo);  // the gain rises with et
        }
    }
}

TEST(ItmHelpers, ClimateCurveShape) {
    // Zero at no distance, the plateau c1 far out when the bump has died away.
    EXPECT_EQ(itm::ClimateCurve(2.0, 7.0, 100e3, 200e3, 100e3, 0.0), 0.0);
    EXPECT_NEAR(itm::ClimateCurve(2.0, 7.0, 100e3, 200e3, 100e3, 1e9), 2.0, 1e-6);
    // At de = x1 the distance factor is one half; at de = x2 the bump is at its full c2.
    EXPECT_DOUBLE_EQ(itm::ClimateCurve(2.0, 7.0, 200e3, 200e3, 100e3, 200e3), 0.5 * 9.0);
}

// k-th largest by sorting, as an independent reference for the partial partition.
double KthLargest(std::vector<double> v, int k) {
    std::sort(v.begin(), v.end(), std::greater<>());
    k = std::clamp(k, 1, static_cast<int>(v.size()));
    return v[k - 1];
}

TEST(ItmQuantile, MatchesASortedReference) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> dist(-100.0, 100.0);
    std::uniform_int_distribution<int> small(0, 4);
    for (int count : {1, 2, 3, 10, 35, 245}) {
        for (int trial = 0; trial < 20; ++trial) {
            std::vector<double> v(count);
            // Some trials with many ties.
            for (double& x : v) x = (trial % 3 == 0) ? small(rng) : dist(rng);
            for (int k : {0, 1, 2, count / 2, count - 1, count, count + 5}) {
                std::vector<double> a(count + 1);
                std::copy(v.begin(), v.end(), a.begin() + 1);  // 1-based
                EXPECT_EQ(itm::Quantile(count, a.data(), k), KthLargest(v, k)) << count << " k " << k;
            }
        }
    }
}

// The interdecile range equals the difference of the two order statistics, with or without a
// hint, whatever the hint says: a hint only narrows the search.
TEST(ItmInterdecileRange, MatchesTheSortedOrderStatistics) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> dist(-100.0, 100.0);
    std::uniform_int_distribution<int> small(0, 4);
    for (int count : {1, 2, 35, 245, 300}) {
        for (int trial = 0; trial < 12; ++trial) {
            std::vector<double> v(static_cast<std::size_t>(count));
            for (std::size_t i = 0; i < v.size(); ++i) {
                switch (trial % 4) {
                    case 0: v[i] = small(rng); break;                    // many ties
                    case 1: v[i] = static_cast<double>(i); break;        // rising
                    case 2: v[i] = -0.5 * static_cast<double>(i); break;  // falling
                    default: v[i] = dist(rng); break;
                }
            }
            const std::vector<double> before = v;
            for (int k : {0, 1, 4, 25, count / 2, count, count + 3}) {
                const int kk = std::clamp(k, 1, count);
                const double expected = KthLargest(v, kk) - KthLargest(v, count - kk + 1);
                SCOPED_TRACE(testing::Message() << count << " values, trial " << trial << ", k " << k);
                EXPECT_EQ(itm::InterdecileRange(v.data(), count, k), expected);
                // Hints from the values themselves, from far outside them and from inside them,
                // each carried over to a second call.
                for (const itm::InterdecileHint start :
                     {itm::InterdecileHint{}, itm::InterdecileHint{1e9, -1e9}, itm::InterdecileHint{-1e9, 1e9},
                      itm::InterdecileHint{0.0, 0.0}, itm::InterdecileHint{v[0], v[0]}}) {
                    itm::InterdecileHint hint = start;
                    EXPECT_EQ(itm::InterdecileRange(v.data(), count, k, &hint), expected);
                    EXPECT_EQ(itm::InterdecileRange(v.data(), count, k, &hint), expected);
                }
            }
            EXPECT_EQ(v, before);  // the values are left as they are
        }
    }
}

// Least squares with trapezoid weights (half weight at both ends) over samples first..last,
// evaluated at sample 0 and sample n: an independent reference for FitLine.
std::pair<double, double> TrapezoidFit(const std::vector<double>& z, int first, int last, int n) {
    double sw = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int i = first; i <= last; ++i) {
        const double w = (i == first || i == last) ? 0.5 : 1.0;
        sw += w;
        sx += w * i;
        sy += w * z[i];
        sxx += w * i * i;
        sxy += w * i * z[i];
    }
    const double slope = (sw * sxy - sx * sy) / (sw * sxx - sx * sx);
    const double icpt = (sy - slope * sx) / sw;
    return {icpt, icpt + slope * n};
}

TEST(ItmFitLine, EndSamplesGoToTheNearest) {
    const int n = 10;
    const std::vector<double> z = {7, -3, 12, 5, 9, 1, 4, 15, -2, 6, 11};
    std::vector<double> array(n + 4, 0.0);
    array[1] = n;
    array[2] = 1.0;
    std::copy(z.begin(), z.end(), array.begin() + 3);
    struct Case {
        double x1, x2;
        int first, last;
    };
    for (const Case c : {Case{0, 10, 0, 10}, Case{0.5, 10, 0, 10}, Case{0.6, 10, 1, 10}, Case{0, 9.5, 0, 10},
                         Case{0, 9.4, 0, 9}, Case{2.2, 7.7, 2, 8}, Case{-3, 2.2, 0, 2}, Case{5, 5, 4, 6},
                         Case{10, 10, 9, 10}, Case{0, 0, 0, 1}, Case{3.5, 30, 3, 10}}) {
        SCOPED_TRACE(testing::Message() << "x1 " << c.x1 << ", x2 " << c.x2);
        double z0 = 0, zn = 0;
        itm::FitLine(array.data(), c.x1, c.x2, z0, zn);
        const auto [e0, en] = TrapezoidFit(z, c.first, c.last, n);
        EXPECT_NEAR(z0, e0, 1e-9);
        EXPECT_NEAR(zn, en, 1e-9);
    }
}

TEST(ItmFitLine, ScalesWithTheStep) {
    // The same samples at a 90 m step: distances in metres select the same samples.
    const std::vector<double> z = {7, -3, 12, 5, 9, 1, 4, 15, -2, 6, 11};
    std::vector<double> array(14, 0.0);
    array[1] = 10;
    array[2] = 90.0;
    std::copy(z.begin(), z.end(), array.begin() + 3);
    double z0, zn;
    itm::FitLine(array.data(), 2.2 * 90.0, 7.7 * 90.0, z0, zn);
    const auto [e0, en] = TrapezoidFit(z, 2, 8, 10);
    EXPECT_NEAR(z0, e0, 1e-9);
    EXPECT_NEAR(zn, en, 1e-9);
}

std::vector<double> Profile(const std::vector<double>& elev, double step) {
    std::vector<double> p(elev.size() + 3, 0.0);
    p[1] = static_cast<double>(elev.size() - 1);
    p[2] = step;
    std::copy(elev.begin(), elev.end(), p.begin() + 3);
    return p;
}

TEST(ItmTerrainIrregularity, EdgeCasesAndInvariances) {
    const int n = 300;
    std::vector<double> hills(n + 1);
    for (int i = 0; i <= n; ++i) hills[i] = 40.0 * std::sin(i * 0.21) + 15.0 * std::sin(i * 1.7);
    std::vector<double> scratch(n + 60, 0.0);
    const auto dh = [&](const std::vector<double>& elev, double x1, double x2, double* block = nullptr) {
        std::vector<double> p = Profile(elev, 100.0);
        std::fill(scratch.begin(), scratch.end(), 0.0);
        return itm::TerrainIrregularity(p.data(), x1, x2, block ? block : scratch.data(), scratch.size());
    };
    const double base = dh(hills, 1000.0, 29000.0);
    EXPECT_GT(base, 40.0);
    // A span of fewer than 2 intervals, and no scratch block: 0.
    EXPECT_EQ(dh(hills, 1000.0, 1199.0), 0.0);
    {
        std::vector<double> p = Profile(hills, 100.0);
        EXPECT_EQ(itm::TerrainIrregularity(p.data(), 0.0, 30000.0, nullptr, 0), 0.0);
    }
    // Level and evenly sloping ground have no irregularity.
    EXPECT_NEAR(dh(std::vector<double>(n + 1, 250.0), 0.0, 30000.0), 0.0, 1e-9);
    std::vector<double> slope(n + 1), tilted(n + 1), doubled(n + 1);
    for (int i = 0; i <= n; ++i) {
        slope[i] = 3.0 * i;
        tilted[i] = hills[i] + 3.0 * i + 500.0;
        doubled[i] = 2.0 * hills[i];
    }
    EXPECT_NEAR(dh(slope, 0.0, 30000.0), 0.0, 1e-9);
    // The trend is removed, and the measure scales with the relief.
    EXPECT_NEAR(dh(tilted, 1000.0, 29000.0), base, 1e-6);
    EXPECT_NEAR(dh(doubled, 1000.0, 29000.0), 2.0 * base, 1e-6);
}

TEST(ItmSubtractRepeatedly, GivesWhatOneSubtractionAfterTheOtherGives) {
    const auto walk = [](double s, double xi, int count) {
        for (int i = 0; i < count; ++i) s -= xi;
        return s;
    };
    struct Case {
        double s, xi;
        int count;
    };
    // Steps that are no binary fraction, whole steps, steps whose low bits round to even (ties)
    // in every range the walk crosses, and walks across many powers of two.
    std::vector<Case> cases = {{1000 * 92.668, 92.668, 999}, {157 * (100000.0 / 157), 100000.0 / 157, 156},
                               {1000.0 * 100.0, 100.0, 999}, {3.0 * 0x1.0000000000001p+0, 0x1.0000000000001p+0, 2},
                               {1e6, 0x1.0000000000003p-3, 7000000}, {1001 * 0.0100001, 0.0100001, 1000},
                               {20037.5e3, 20037.5e3 / 1001, 1000}, {1e8 + 0.5, 1.5, 60000000},
                               // Whole units near 2^52 and 2^53, where a unit step stops being exact
                               // (below 2^53 + 4 a step of 1 rounds back to even), and steps whose
                               // unit is finer than the start's.
                               {0x1p52 - 1.0, 1.0, 1000}, {0x1p52 + 2.0, 1.0, 1000}, {0x1p53 - 2.0, 1.0, 7},
                               {0x1p53 + 4.0, 1.0, 50}, {0x1p53 + 8.0, 3.0, 9}, {0x1p40 + 1.0, 0x1p-12, 4096},
                               {0x1p39 + 1.0, 0x1p-12, 4096}, {0x1p40, 0x1p-12 * 3.0, 100000},
                               {12345.0, 0.25, 49379}};
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int k = 0; k < 20000; ++k) {
        const int n = 2 + static_cast<int>(rng() % 1000);
        double xi = 0.01 + 300.0 * unit(rng);
        if (k % 3 == 1) xi = std::ldexp(1.0 + std::ldexp(static_cast<double>(rng() % 8), -52), static_cast<int>(rng() % 24) - 8);
        if (k % 3 == 2) xi = std::nearbyint(xi * 8.0) / 8.0;
        cases.push_back({n * xi, xi, static_cast<int>(rng() % static_cast<uint64_t>(n))});
    }
    int wrong = 0;
    for (const Case& c : cases) {
        const double expected = walk(c.s, c.xi, c.count);
        const double got = itm::SubtractRepeatedly(c.s, c.xi, c.count);
        if (got != expected && ++wrong < 5)
            ADD_FAILURE() << std::hexfloat << c.s << " - " << c.count << " x " << c.xi << ": " << got << " instead of "
                          << expected;
    }
    EXPECT_EQ(wrong, 0);
}

TEST(ItmAddRepeatedly, GivesWhatOneAdditionAfterTheOtherGives) {
    const auto walk = [](double s, double xi, int count) {
        for (int i = 0; i < count; ++i) s += xi;
        return s;
    };
    struct Case {
        double s, xi;
        int count;
    };
    // Steps whose low bits fall half a unit of a coarser range (ties) in the ranges the sums
    // cross, whole and binary steps, steps of the export's profiles, sums from 0 and from values
    // that lie in a finer range than the sums they lead to.
    std::vector<Case> cases = {{0.0, 92.668, 1000}, {0.0, 100000.0 / 157, 156}, {0.0, 100.0, 1001},
                               {0.0, 0x1.0000000000001p+0, 5000}, {0.0, 0x1.0000000000003p-3, 7000000},
                               {0.0, 0.0100001, 1000}, {0.0, 20037.5e3 / 1001, 1001}, {1.5, 0x1.8000000000001p+0, 100000},
                               {1e8 + 0.5, 1.5, 60000000}};
    std::mt19937_64 rng(43);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int k = 0; k < 60000; ++k) {
        double xi = 0.01 + 300.0 * unit(rng);
        if (k % 3 == 1) xi = std::ldexp(1.0 + std::ldexp(static_cast<double>(rng() % 8), -52), static_cast<int>(rng() % 24) - 8);
        if (k % 3 == 2) xi = std::nearbyint(xi * 8.0) / 8.0;
        const double start = k % 5 == 0 ? 0.0 : xi * static_cast<double>(rng() % 500) * (1.0 + 1e-9 * unit(rng));
        cases.push_back({start, xi, static_cast<int>(rng() % 1002)});
    }
    int wrong = 0;
    for (const Case& c : cases) {
        const double expected = walk(c.s, c.xi, c.count);
        const double got = itm::AddRepeatedly(c.s, c.xi, c.count);
        if (got != expected && ++wrong < 5)
            ADD_FAILURE() << std::hexfloat << c.s << " + " << c.count << " x " << c.xi << ": " << got << " instead of "
                          << expected;
    }
    EXPECT_EQ(wrong, 0);
}

TEST(ItmScatter, NoScatterForATinyGeometry) {
    itm::ModelState s;
    itm::PrepareModel(s, 100.0, 0.0, 301.0, 0, 15.0, 0.005);
    s.he[0] = s.he[1] = 0.01;
    s.dl[0] = s.dl[1] = 1000.0;
    s.the[0] = s.the[1] = 0.0;
    s.tha = 0.0;
    EXPECT_EQ(itm::ScatterLoss(s, 0.0), 0.0);
    EXPECT_EQ(itm::ScatterLoss(s, 5000.0), 1001.0);
}

TEST(ItmVariability, ClimateAndModeOutsideTheirRangesRaiseCode2) {
    const std::vector<double> elev(201, 0.0);
    std::vector<double> p = Profile(elev, 250.0);
    std::vector<double> scratch(260, 0.0);
    struct Case {
        int climate, mode;
        int code, climateAfter;
    };
    for (const Case c :
         {Case{5, 1, 0, 5}, Case{9, 1, 2, 5}, Case{5, 5, 2, 5}, Case{3, 13, 0, 3}, Case{4, 7, 2, 4}}) {
        SCOPED_TRACE(testing::Message() << "climate " << c.climate << ", mode " << c.mode);
        itm::ModelState s;
        itm::PrepareModel(s, 300.0, 0.0, 301.0, 0, 15.0, 0.005);
        itm::PrepareProfile(s, p.data(), c.climate, c.mode, scratch.data(), scratch.size());
        const double loss = itm::VariabilityLoss(s, 0.3, -0.2, 0.1);
        EXPECT_TRUE(std::isfinite(loss));
        EXPECT_EQ(s.kwx, c.code);
        EXPECT_EQ(s.klim, c.climateAfter);
        EXPECT_EQ(s.lvar, 0);
    }
}

TEST(ItmVariability, DeviatesBeyondThreePointOneRaiseCode1) {
    const std::vector<double> elev(201, 0.0);
    std::vector<double> p = Profile(elev, 250.0);
    std::vector<double> scratch(260, 0.0);
    for (double z : {3.2, -3.5}) {
        itm::ModelState s;
        itm::PrepareModel(s, 300.0, 0.0, 301.0, 0, 15.0, 0.005);
        itm::PrepareProfile(s, p.data(), 5, 3, scratch.data(), scratch.size());
        itm::VariabilityLoss(s, z, 0.0, 0.0);
        EXPECT_EQ(s.kwx, 1) << z;
    }
}

TEST(ItmPrepareProfile, BranchesAndFlags) {
    // A clear valley path (horizons sum to twice the length) is line-of-sight; a path with a
    // blocking hill in the middle (horizons sum to the length) is not. Both leave the point-to-point
    // mode flag and a full variability recompute pending.
    struct Case {
        double middle;
        int lineOfSight;
    };
    for (const Case c : {Case{0.0, 1}, Case{900.0, 0}}) {
        std::vector<double> elev(101, 0.0);
        elev.front() = elev.back() = 300.0;
        elev[50] = c.middle;
        std::vector<double> p = Profile(elev, 100.0);
        std::vector<double> scratch(160, 0.0);
        itm::ModelState s;
        itm::PrepareModel(s, 300.0, 0.0, 301.0, 0, 15.0, 0.005);
        itm::PrepareProfile(s, p.data(), 5, 1, scratch.data(), scratch.size());
        EXPECT_EQ(s.lineOfSight, c.lineOfSight) << c.middle;
        if (c.lineOfSight == 0) {
            EXPECT_EQ(s.dl[0], 5000.0);
            EXPECT_EQ(s.dl[1], 5000.0);
        }
        EXPECT_EQ(s.mdp, -1);
        EXPECT_EQ(s.lvar, 5);
        EXPECT_EQ(s.dist, 10000.0);
    }
}

}  // namespace
