// The LR export: profile checks, start point, restored profile, outputs, clamps and extra losses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "PropagationParams.h"
#include "orvesa32.h"

using orv::Unpacked;

namespace {

// Marks entries that LR must leave alone. The losses checked here are finite and mostly positive,
// so a slot that still holds this value was not written.
constexpr double kSentinel = -12345.0;

// The two arrays LR works on, with the same layout: slot 1 of the profile holds the interval
// count, slot 2 the step in metres, and point i sits at i + 3 in both. The longest profile, 1001
// intervals, ends at slot 1004, which leaves slot 1005 free for a check just past the end.
struct Path {
    std::vector<double> profile = std::vector<double>(1006, 0.0);
    std::vector<double> loss = std::vector<double>(1006, kSentinel);
};

// A rolling 40 km profile of n intervals (hills of a few hundred metres).
Path Rolling(int n, double km = 40.0) {
    Path p;
    p.profile[1] = n;
    p.profile[2] = km * 1000.0 / n;
    for (int i = 0; i <= n; ++i) {
        const double x = static_cast<double>(i) / n;
        // The shape depends on the fraction x alone, so another n samples the same hills more
        // finely or coarsely and another km stretches them. Elevations stay within 200 ± 240 m,
        // inside the accepted range.
        p.profile[i + 3] = 200.0 + 180.0 * std::sin(9.0 * x) + 60.0 * std::sin(37.0 * x + 0.5);
    }
    return p;
}

// Level ground, for tests whose expected figures can be worked out by hand or that place their own
// obstacle on it.
Path Flat(int n, double km, double elevation = 100.0) {
    Path p;
    p.profile[1] = n;
    p.profile[2] = km * 1000.0 / n;
    for (int i = 0; i <= n; ++i) p.profile[i + 3] = elevation;
    return p;
}

PropagationParams Params() {
    // Value initialisation zeroes the fields not set below, among them UrbanLoss, ForestLoss and
    // InterferenceMode. The tests compare whole blocks with memcmp, so no byte may be left
    // indeterminate.
    PropagationParams p{};
    p.Frequency = 450.0;
    p.Refractivity = 301.0;
    p.Permittivity = 15.0;
    p.Conductivity = 0.005;
    p.Polarization = 0;
    p.Climate = 5;
    p.Variability = 1;
    p.HeightA = 20.0;
    p.HeightB = 5.0;
    p.TimePercent = 50.0;
    p.LocationPercent = 50.0;
    p.SituationPercent = 50.0;
    // Zero asks for every point from 2 to the last; tests that want only the far end set this to
    // the interval count.
    p.StartPoint = 0;
    return p;
}

TEST(LrExport, RejectsBadProfilesWithoutWritingAnything) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The intervals are judged after truncation, so 0.99 counts as 0, and 1002 is one more than
    // the longest accepted profile. Each case breaks one of the two values and keeps the other
    // valid.
    struct Case {
        double intervals;
        double step;
    };
    // Then paths of 1e13 m, 1e10 m and 20,037.6 km, longer than any path on the Earth, and steps
    // below 1 cm, which give "losses" of thousands of dB below zero.
    for (const Case c : {Case{0, 100}, Case{0.99, 100}, Case{1002, 100}, Case{-3, 100}, Case{nan, 100},
                         Case{10, 0}, Case{10, -50}, Case{10, nan}, Case{10, inf}, Case{10, 1e12},
                         Case{10, 1e9}, Case{10, 2003760.0}, Case{10, 1e-300}, Case{10, 0.0099}}) {
        SCOPED_TRACE(testing::Message() << "intervals " << c.intervals << ", step " << c.step);
        Path p = Rolling(10);
        p.profile[0] = kSentinel;
        p.profile[1] = c.intervals;
        p.profile[2] = c.step;
        const std::vector<double> before = p.profile;
        PropagationParams params = Params();
        // UrbanLoss is overwritten with a result by a call that succeeds, so a nonzero input shows
        // whether a refused call touched the block.
        params.UrbanLoss = 30.0;
        const PropagationParams paramsBefore = params;
        EXPECT_EQ(LR(p.profile.data(), p.loss.data(), &params), 0);
        EXPECT_EQ(std::memcmp(&params, &paramsBefore, sizeof params), 0);
        for (std::size_t i = 0; i < before.size(); ++i) {
            // A NaN is unequal even to itself, so EXPECT_EQ would fail on an untouched slot; the
            // NaN cases can only be checked for still being NaN.
            if (std::isnan(before[i]))
                EXPECT_TRUE(std::isnan(p.profile[i]));
            else
                EXPECT_EQ(p.profile[i], before[i]) << i;
        }
        // ASSERT rather than EXPECT, so that a filled loss array gives one failure instead of
        // about a thousand.
        for (double v : p.loss) ASSERT_EQ(v, kSentinel);
    }
}

// Ground elevations beyond what any elevation grid holds make the model's terrain fits overflow;
// one such point anywhere on the path refuses the whole profile.
TEST(LrExport, RejectsElevationsOutsideTheGridRange) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The cases take both ends and interior points, with values just outside the range (-32769 and
    // 32767.5) as well as huge and non-finite ones. The check therefore has to cover point 0 and
    // point n, not only the points between them.
    struct Case {
        int point;
        double elevation;
    };
    for (const Case c : {Case{0, 1e9}, Case{5, -32769.0}, Case{10, 32767.5}, Case{7, -2.9e38}, Case{3, nan},
                         Case{10, inf}, Case{0, -inf}}) {
        SCOPED_TRACE(testing::Message() << "point " << c.point << ", elevation " << c.elevation);
        Path p = Flat(10, 5.0);
        p.profile[0] = kSentinel;
        p.profile[c.point + 3] = c.elevation;
        const std::vector<double> before = p.profile;
        PropagationParams params = Params();
        const PropagationParams paramsBefore = params;
        EXPECT_EQ(LR(p.profile.data(), p.loss.data(), &params), 0);
        EXPECT_EQ(std::memcmp(&params, &paramsBefore, sizeof params), 0);
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (std::isnan(before[i]))
                EXPECT_TRUE(std::isnan(p.profile[i]));
            else
                EXPECT_EQ(p.profile[i], before[i]) << i;
        }
        for (double v : p.loss) ASSERT_EQ(v, kSentinel);
    }
    // Points beyond the counted intervals are not part of the path.
    Path p = Flat(10, 5.0);
    // Slot 14 is point 11, one past the 10 counted intervals. The same elevation of 1e9 m at point
    // 0 refuses the profile above.
    p.profile[14] = 1e9;
    PropagationParams params = Params();
    EXPECT_EQ(LR(p.profile.data(), p.loss.data(), &params), 1);
}

// The limits themselves are inside: a 2000 km path, a 1 cm step, and ground at both ends of the
// 16-bit range.
TEST(LrExport, AcceptsTheLimitsOfLengthAndElevation) {
    Path shortest = Flat(10, 1.0);
    // Replaces the 100 m step that Flat derived, so the whole path is 10 × 0.01 m = 0.1 m long.
    // The far end, point 10, is read from slot 13.
    shortest.profile[2] = 0.01;
    PropagationParams s = Params();
    ASSERT_EQ(LR(shortest.profile.data(), shortest.loss.data(), &s), 1);
    EXPECT_TRUE(std::isfinite(shortest.loss[13]));

    Path longest = Flat(1000, 2000.0);
    PropagationParams params = Params();
    params.StartPoint = 1000;
    ASSERT_EQ(LR(longest.profile.data(), longest.loss.data(), &params), 1);
    EXPECT_TRUE(std::isfinite(longest.loss[1003]));
    // Unpacked hands out the fields as an aligned copy. GoogleTest takes its arguments by
    // reference, and a reference into the packed block would be misaligned; expressions such as a
    // sum or a difference are values already and need no copy.
    EXPECT_GE(Unpacked(params).ErrorCode, 1);  // the model warns beyond 1000 km

    for (double z : {-32768.0, 32767.0}) {
        SCOPED_TRACE(z);
        Path p = Rolling(40);
        // Slot 3 is the near end and slot 23 is point 20, the middle of the path. Next to hills of
        // a few hundred metres each limit makes a step of over 32 km, and the fits must still give
        // finite losses.
        p.profile[3] = z;
        p.profile[23] = z;
        PropagationParams q = Params();
        ASSERT_EQ(LR(p.profile.data(), p.loss.data(), &q), 1);
        for (int i = 2; i <= 40; ++i) EXPECT_TRUE(std::isfinite(p.loss[i + 3])) << i;
    }
}

// Beyond the model's 2000 km the loss is still computed, at every point, and the last point's
// error code says that the path lies outside the model's range.
TEST(LrExport, PathsBeyondTheModelsRangeAreComputedAndFlagged) {
    struct Case {
        int intervals;
        double km;
        int start;
    };
    // 2000.001 km is one metre beyond the model's range, and 20037.5 km lies just under the
    // 20037.6 km that is refused outright. Starting at 0 sweeps all points, starting at the last
    // computes only that one, and both must report code 4.
    for (const Case c : {Case{1000, 2000.001, 1000}, Case{1000, 2000.001, 0}, Case{400, 5000.0, 0},
                         Case{10, 20037.5, 10}, Case{1001, 20037.5, 0}}) {
        SCOPED_TRACE(testing::Message() << c.intervals << " intervals, " << c.km << " km, start " << c.start);
        Path p = Rolling(c.intervals, c.km);
        PropagationParams params = Params();
        params.StartPoint = c.start;
        ASSERT_EQ(LR(p.profile.data(), p.loss.data(), &params), 1);
        EXPECT_EQ(Unpacked(params).ErrorCode, 4);
        EXPECT_EQ(Unpacked(params).TotalLoss, p.loss[static_cast<std::size_t>(c.intervals) + 3]);
        EXPECT_TRUE(std::isfinite(Unpacked(params).TotalLoss));
        // Farther is not cheaper.
        EXPECT_GT(Unpacked(params).TotalLoss, Unpacked(params).FreeSpaceLoss);
        // LR begins no earlier than point 2 on these paths, so a start of 0 still leaves point 1
        // without a loss.
        const int first = std::max(2, c.start);
        for (int i = first; i <= c.intervals; ++i) EXPECT_TRUE(std::isfinite(p.loss[i + 3])) << i;
    }
}

TEST(LrExport, RejectsFrequenciesThatAreNotPositiveNumbers) {
    for (double mhz :
         {0.0, -450.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(mhz);
        Path p = Flat(50, 5.0);
        const std::vector<double> before = p.profile;
        PropagationParams params = Params();
        params.Frequency = mhz;
        params.HeightA = params.HeightB = 40.0;
        std::vector<unsigned char> bytesBefore(sizeof params);
        std::memcpy(bytesBefore.data(), &params, sizeof params);
        EXPECT_EQ(LR(p.profile.data(), p.loss.data(), &params), 0);
        // A comparison of bytes also works for the case where Frequency is NaN, which a comparison
        // of fields would report as changed.
        EXPECT_EQ(std::memcmp(&params, bytesBefore.data(), sizeof params), 0);
        EXPECT_EQ(p.profile, before);
        for (double v : p.loss) ASSERT_EQ(v, kSentinel);
    }
    // A very low but positive frequency is only clamped for the model.
    Path p = Flat(50, 5.0);
    PropagationParams params = Params();
    params.Frequency = 0.01;
    EXPECT_EQ(LR(p.profile.data(), p.loss.data(), &params), 1);
    EXPECT_TRUE(std::isfinite(params.TotalLoss));
}

TEST(LrExport, AcceptsTheLongestProfile) {
    // 1001 intervals are 1002 points, the last in slot 1004; one interval more is refused, as the
    // bad-profile cases show.
    Path p = Rolling(1001, 100.0);
    PropagationParams params = Params();
    params.StartPoint = 1001;
    EXPECT_EQ(LR(p.profile.data(), p.loss.data(), &params), 1);
    EXPECT_TRUE(std::isfinite(p.loss[1004]));
    EXPECT_EQ(Unpacked(params).TotalLoss, p.loss[1004]);
}

TEST(LrExport, StartPointChoosesTheComputedPoints) {
    // StartPoint is clamped to 2..n: with n = 30, -7 gives 2 and 45 gives 30, so the last point is
    // computed whatever the start.
    struct Case {
        int start;
        int first;  // first computed point
    };
    const int n = 30;
    for (const Case c :
         {Case{0, 2}, Case{1, 2}, Case{2, 2}, Case{17, 17}, Case{30, 30}, Case{45, 30}, Case{-7, 2}}) {
        SCOPED_TRACE(testing::Message() << "StartPoint " << c.start);
        Path p = Rolling(n);
        PropagationParams params = Params();
        params.StartPoint = c.start;
        ASSERT_EQ(LR(p.profile.data(), p.loss.data(), &params), 1);
        // LR reports the first computed point in slot 0 of the losses and sets point 0 (slot 3) to
        // zero. Slots 1 and 2 and the points skipped before the start stay as the caller left
        // them.
        EXPECT_EQ(p.loss[0], c.first);
        EXPECT_EQ(p.loss[1], kSentinel);
        EXPECT_EQ(p.loss[2], kSentinel);
        EXPECT_EQ(p.loss[3], 0.0);
        for (int i = 1; i <= n; ++i) {
            if (i < c.first)
                EXPECT_EQ(p.loss[i + 3], kSentinel) << "point " << i;
            else
                EXPECT_TRUE(std::isfinite(p.loss[i + 3]) && p.loss[i + 3] > 0.0) << "point " << i;
        }
        // The slot just past the last point, which catches a loop that runs one point too far.
        EXPECT_EQ(p.loss[n + 4], kSentinel);
        EXPECT_EQ(Unpacked(params).TotalLoss, p.loss[n + 3]);
    }
}

TEST(LrExport, EveryPointMatchesItsOwnFarEndCall) {
    // Each point's loss must depend on its own sub-path only, not on the points computed before it.
    const int n = 60;
    Path whole = Rolling(n);
    PropagationParams params = Params();
    ASSERT_EQ(LR(whole.profile.data(), whole.loss.data(), &params), 1);
    for (int i : {2, 3, 7, 20, 33, 59, 60}) {
        Path part = Rolling(n);
        // Only the count is cut; the elevations beyond point i stay in the array. The far-end call
        // must ignore them, and the sweep over all 60 points must give the same loss to the last
        // bit.
        part.profile[1] = i;
        PropagationParams single = Params();
        single.StartPoint = i;
        ASSERT_EQ(LR(part.profile.data(), part.loss.data(), &single), 1);
        EXPECT_EQ(part.loss[i + 3], whole.loss[i + 3]) << "point " << i;
    }
}

TEST(LrExport, ResultsDoNotDependOnEarlierCalls) {
    Path a = Rolling(80);
    PropagationParams first = Params();
    ASSERT_EQ(LR(a.profile.data(), a.loss.data(), &first), 1);
    // Something quite different in between: another climate, mode, frequency and terrain.
    Path other = Flat(200, 150.0);
    // Variability 203 also switches on the forest loss, so state kept from this call in any of
    // these settings would show in the third one.
    PropagationParams between = Params();
    between.Climate = 7;
    between.Variability = 203;
    between.Frequency = 4000.0;
    between.TimePercent = 99.0;
    ASSERT_EQ(LR(other.profile.data(), other.loss.data(), &between), 1);
    Path b = Rolling(80);
    PropagationParams second = Params();
    ASSERT_EQ(LR(b.profile.data(), b.loss.data(), &second), 1);
    // Covers inputs and outputs of the block at once, bit for bit.
    EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0);
    EXPECT_EQ(a.loss, b.loss);
}

TEST(LrExport, ProfileIsRestoredAndCountKept) {
    Path p = Rolling(50);
    const std::vector<double> before = p.profile;
    PropagationParams params = Params();
    // LR raises the ground at both ends by the antenna height above 2 m while it computes. At 2 m
    // nothing is added, so heights well away from it are needed for an end left raised to show.
    params.HeightA = 45.0;
    params.HeightB = 12.5;
    ASSERT_EQ(LR(p.profile.data(), p.loss.data(), &params), 1);
    // Slot 0 was 0 before the call: LR stores the caller's count there.
    EXPECT_EQ(p.profile[0], 50.0);
    EXPECT_EQ(p.profile[1], 50.0);
    for (int i = 2; i <= 53; ++i) EXPECT_EQ(p.profile[i], before[i]) << i;
}

TEST(LrExport, FractionalIntervalCountIsTruncated) {
    // Eleven intervals give point 11 a real elevation in slot 14, so counting 10.5 as 11 would
    // compute a plausible loss there instead of leaving the sentinel.
    Path p = Rolling(11);
    p.profile[1] = 10.5;
    PropagationParams params = Params();
    ASSERT_EQ(LR(p.profile.data(), p.loss.data(), &params), 1);
    // Slot 0 keeps the count as it was passed, while slot 1 comes back truncated.
    EXPECT_EQ(p.profile[0], 10.5);
    EXPECT_EQ(p.profile[1], 10.0);
    EXPECT_TRUE(std::isfinite(p.loss[13]));
    EXPECT_EQ(p.loss[14], kSentinel);
    EXPECT_EQ(Unpacked(params).TotalLoss, p.loss[13]);
}

TEST(LrExport, OutputsDescribeTheLastPoint) {
    // A plain far beyond the radio horizon: no line of sight, scatter coefficients prepared. With
    // 2 m antennas the terrain is not raised, so the effective heights are the antenna heights.
    Path p = Flat(400, 120.0);
    PropagationParams params = Params();
    params.HeightA = params.HeightB = 2.0;
    // Only the far end is computed, so no earlier point within sight can leave its roughness ratio
    // behind.
    params.StartPoint = 400;
    ASSERT_EQ(LR(p.profile.data(), p.loss.data(), &params), 1);
    EXPECT_EQ(Unpacked(params).LineOfSight, 0);
    EXPECT_EQ(Unpacked(params).ScatterMode, 1);
    EXPECT_EQ(Unpacked(params).VariabilityLevel, 0);
    EXPECT_EQ(Unpacked(params).RoughnessRatio, 0.0);  // no line-of-sight correction ran
    // The refractivity bends the rays and so flattens the earth: for 301 the bracket is about
    // 0.75, giving 1.1775e-7 per metre, a radius of some 8490 km.
    const double expectedCurvature = 157e-9 * (1.0 - 0.04665 * std::exp(301.0 / 179.3));
    EXPECT_DOUBLE_EQ(Unpacked(params).EarthCurvature, expectedCurvature);
    // With the frequency in MHz and the distance in metres this is 53.06 + 101.58 - 27.6, about
    // 127.05 dB.
    EXPECT_NEAR(Unpacked(params).FreeSpaceLoss, 20.0 * std::log10(450.0) + 20.0 * std::log10(120000.0) - 27.6, 1e-9);
    EXPECT_GT(Unpacked(params).ObstructionLoss, 0.0);
    EXPECT_GT(Unpacked(params).TotalLoss, params.FreeSpaceLoss + 50.0);
    EXPECT_EQ(Unpacked(params).EffHeightA, 2.0);
    EXPECT_EQ(Unpacked(params).EffHeightB, 2.0);
    // About 5.83 km for a 2 m antenna, so the two horizons together reach under 12 km of the 120.
    // Horizons are found at profile points, hence the tolerance of one 300 m step.
    const double smoothHorizon = std::sqrt(2.0 * 2.0 / expectedCurvature);
    EXPECT_NEAR(Unpacked(params).HorizonDistA, smoothHorizon, 300.0);
    EXPECT_NEAR(Unpacked(params).HorizonDistB, smoothHorizon, 300.0);
    EXPECT_LT(Unpacked(params).HorizonAngleA, 0.0);
    EXPECT_LT(Unpacked(params).HorizonAngleB, 0.0);
    EXPECT_EQ(Unpacked(params).ErrorCode, 0);
}

TEST(LrExport, RoughnessRatioComesFromTheLastCorrection) {
    // Whole profile: the early points are within sight and corrected. On a plain there is no
    // roughness, so the ratio is 1; over rolling ground it is below 1.
    Path plain = Flat(400, 120.0);
    PropagationParams params = Params();
    ASSERT_EQ(LR(plain.profile.data(), plain.loss.data(), &params), 1);
    // The sweep ends far beyond the horizon, where no correction runs, yet the ratio is 1 and not
    // 0: it is kept from the last point that was corrected. A far-end call on the same path would
    // report 0.
    EXPECT_EQ(Unpacked(params).LineOfSight, 0);
    EXPECT_EQ(Unpacked(params).RoughnessRatio, 1.0);

    Path hills = Flat(400, 12.0);
    // Each point differs from its neighbour by 3 m, which gives roughness without blocking the ray
    // between the 60 m antennas.
    for (int i = 0; i <= 400; ++i) hills.profile[i + 3] = 100.0 + ((i % 2) ? 3.0 : 0.0);
    PropagationParams p2 = Params();
    p2.HeightA = p2.HeightB = 60.0;
    ASSERT_EQ(LR(hills.profile.data(), hills.loss.data(), &p2), 1);
    EXPECT_EQ(Unpacked(p2).LineOfSight, 1);
    EXPECT_GT(Unpacked(p2).RoughnessRatio, 0.0);
    EXPECT_LT(Unpacked(p2).RoughnessRatio, 1.0);
}

TEST(LrExport, ShortPathsAndOddFrequenciesRaiseWarnings) {
    struct Case {
        double km;
        double mhz;
        double permittivity;
        double conductivity;
        int code;
    };
    // The model's wave number is the frequency in MHz divided by 47.7, so its limits of 0.838 and
    // 210 lie near 40 MHz and 10 GHz; 20 MHz gives 0.42 and 15000 MHz gives 314. Such frequencies
    // are computed and flagged, not refused.
    for (const Case c : {
             Case{0.8, 450.0, 15.0, 0.005, 4},    // shorter than 1 km
             Case{40.0, 450.0, 1.0, 0.0, 4},      // ground impedance without a real part
             Case{40.0, 20.0, 15.0, 0.005, 1},    // wave number below 0.838
             Case{40.0, 5.0, 15.0, 0.005, 1},     // far below, still only 1
             Case{40.0, 15000.0, 15.0, 0.005, 1}  // above 210
         }) {
        SCOPED_TRACE(testing::Message() << c.km << " km, " << c.mhz << " MHz");
        Path p = Flat(100, c.km);
        PropagationParams params = Params();
        params.HeightA = params.HeightB = 10.0;
        params.Frequency = c.mhz;
        params.Permittivity = c.permittivity;
        params.Conductivity = c.conductivity;
        ASSERT_EQ(LR(p.profile.data(), p.loss.data(), &params), 1);
        EXPECT_EQ(Unpacked(params).ErrorCode, c.code);
    }
}

TEST(LrExport, SteepHorizonRaisesCode3) {
    Path p = Flat(100, 30.0, 0.0);
    // Slot 4 is point 1. Seen from the 20 m antenna the top rises 1980 m in 300 m, a slope of 6.6
    // against the 0.2 tested below.
    p.profile[4] = 2000.0;  // a cliff 300 m from A
    PropagationParams params = Params();
    ASSERT_EQ(LR(p.profile.data(), p.loss.data(), &params), 1);
    EXPECT_EQ(Unpacked(params).ErrorCode, 3);
    EXPECT_GT(std::fabs(Unpacked(params).HorizonAngleA), 0.2);
}

// Inputs that are clamped must give the same outputs as their clamp limit.
TEST(LrExport, ClampedInputsBehaveAsTheirLimits) {
    using Edit = void (*)(PropagationParams&);
    struct Case {
        const char* what;
        Edit outside;
        Edit limit;
    };
    // Together the pairs fix the ranges: climate 1 to 7, percentages 0.1 to 99.9, heights 0.5 to
    // 99999 m, refractivity 250 to 400. The mode comes from the last two digits of Variability, so
    // 1012 acts as 12.
    const Case cases[] = {
        {"climate 0", [](PropagationParams& p) { p.Climate = 0; },
         [](PropagationParams& p) { p.Climate = 1; }},
        {"climate 9", [](PropagationParams& p) { p.Climate = 9; },
         [](PropagationParams& p) { p.Climate = 7; }},
        {"time 0", [](PropagationParams& p) { p.TimePercent = 0; },
         [](PropagationParams& p) { p.TimePercent = 0.1; }},
        {"time 100", [](PropagationParams& p) { p.TimePercent = 100; },
         [](PropagationParams& p) { p.TimePercent = 99.9; }},
        {"locations -5", [](PropagationParams& p) { p.LocationPercent = -5; },
         [](PropagationParams& p) { p.LocationPercent = 0.1; }},
        {"situations 120", [](PropagationParams& p) { p.SituationPercent = 120; },
         [](PropagationParams& p) { p.SituationPercent = 99.9; }},
        {"height A 0", [](PropagationParams& p) { p.HeightA = 0; },
         [](PropagationParams& p) { p.HeightA = 0.5; }},
        {"height B 200000", [](PropagationParams& p) { p.HeightB = 200000; },
         [](PropagationParams& p) { p.HeightB = 99999; }},
        {"mode 7", [](PropagationParams& p) { p.Variability = 7; },
         [](PropagationParams& p) { p.Variability = 3; }},
        {"mode -5", [](PropagationParams& p) { p.Variability = -5; },
         [](PropagationParams& p) { p.Variability = 0; }},
        {"mode 112 without cover", [](PropagationParams& p) { p.Variability = 1012; },
         [](PropagationParams& p) { p.Variability = 12; }},
        // Beyond the horizon the correction (which reads them unclamped) does not run.
        {"refractivity 500", [](PropagationParams& p) { p.Refractivity = 500; },
         [](PropagationParams& p) { p.Refractivity = 400; }},
        {"refractivity 100", [](PropagationParams& p) { p.Refractivity = 100; },
         [](PropagationParams& p) { p.Refractivity = 250; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Path a = Rolling(60, 80.0), b = Rolling(60, 80.0);
        PropagationParams pa = Params(), pb = Params();
        // At 50 % the normal deviate is 0 for time, locations and situations alike, and a wrongly
        // chosen mode could not be seen. Three different percentages make it matter.
        pa.TimePercent = pb.TimePercent = 10.0;
        pa.LocationPercent = pb.LocationPercent = 70.0;
        pa.SituationPercent = pb.SituationPercent = 90.0;
        // The edits must follow the percentages set above, because some of them replace a
        // percentage.
        c.outside(pa);
        c.limit(pb);
        ASSERT_EQ(LR(a.profile.data(), a.loss.data(), &pa), 1);
        ASSERT_EQ(LR(b.profile.data(), b.loss.data(), &pb), 1);
        EXPECT_EQ(a.loss, b.loss);
        EXPECT_EQ(Unpacked(pa).TotalLoss, Unpacked(pb).TotalLoss);
        EXPECT_EQ(Unpacked(pa).ErrorCode, Unpacked(pb).ErrorCode);
    }
}

TEST(LrExport, PercentagesMoveTheLossTheRightWay) {
    // More time, locations or situations covered means a higher loss not exceeded.
    double last = -1e9;
    for (double pct : {1.0, 10.0, 50.0, 90.0, 99.0}) {
        Path p = Rolling(60, 80.0);
        PropagationParams params = Params();
        // The model's modes 0 to 2 fold at least one percentage into another; mode 3 keeps all
        // three apart, so each one has its own effect on the loss.
        params.Variability = 3;
        params.TimePercent = params.LocationPercent = params.SituationPercent = pct;
        ASSERT_EQ(LR(p.profile.data(), p.loss.data(), &params), 1);
        EXPECT_GT(Unpacked(params).TotalLoss, last) << pct << " %";
        last = params.TotalLoss;
    }
}

TEST(LrExport, UrbanAndForestLosses) {
    // The hundreds digit of Variability selects the cover: 1 urban, 2 forest, anything else none.
    // The rest is the model's own mode.
    struct Case {
        int variability;
        double urbanIn, forestIn;
        double mhz;
        double expectUrban, expectForest;  // from the published formulas; < 0: compute below
    };
    const double km = 30.0;
    // Takes the share as a fraction and the 30 km of the path from km. For 0.6 at 900 MHz: 0.6 ×
    // (14.31 + 16.5 - 3.6) = 16.33 dB. The result never falls below 1 dB, which is why a share of
    // 0 still costs that much.
    const auto urban = [&](double share, double f) {
        return std::max(1.0, share * (15.0 * std::log10(f / 100.0) + 16.5 - 0.00012 * km * 1000.0));
    };
    // Distance plays no part here. A share of 0.8 at 2400 MHz gives 65 × 0.8 × (0.8248 - 0.422) =
    // 20.9 dB, with the same floor of 1 dB.
    const auto forest = [](double share, double f) {
        return std::max(1.0, 65.0 * share * (0.244 * std::log10(f) - 0.422));
    };
    const Case cases[] = {
        {112, 60.0, 0.0, 900.0, urban(0.6, 900.0), 0.0},
        {101, 0.0, 0.0, 900.0, 1.0, 0.0},  // no built-up share: 1 dB
        {201, 0.0, 80.0, 2400.0, 0.0, forest(0.8, 2400.0)},
        {201, 0.0, 0.0, 2400.0, 0.0, 1.0},
        {202, 30.0, 70.0, 150.0, 0.0, forest(0.7, 150.0)},  // the larger share counts
        {101, 250.0, 0.0, 900.0, urban(1.0, 900.0), 0.0},   // share clamped to 1
        {-5, 60.0, 60.0, 900.0, 0.0, 0.0},                  // no additional loss
        {301, 60.0, 60.0, 900.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Variability " << c.variability);
        Path withCover = Flat(60, km), bare = Flat(60, km);
        PropagationParams p = Params(), q = Params();
        p.Frequency = q.Frequency = c.mhz;
        p.Variability = c.variability;
        // The same mode without the cover digit. In C++ the remainder keeps the sign, so -5 stays
        // -5 and both calls clamp it alike.
        q.Variability = c.variability % 100;
        // The two fields work both ways: they carry the shares in percent into LR and the added
        // losses in dB out of it, so a block must be refilled before it is used again.
        p.UrbanLoss = c.urbanIn;
        p.ForestLoss = c.forestIn;
        ASSERT_EQ(LR(withCover.profile.data(), withCover.loss.data(), &p), 1);
        ASSERT_EQ(LR(bare.profile.data(), bare.loss.data(), &q), 1);
        EXPECT_NEAR(Unpacked(p).UrbanLoss, c.expectUrban, 1e-9);
        EXPECT_NEAR(Unpacked(p).ForestLoss, c.expectForest, 1e-9);
        // Both paths and all other inputs are equal, so the difference is the cover loss alone,
        // added on top of the model's result.
        EXPECT_NEAR(p.TotalLoss - q.TotalLoss, c.expectUrban + c.expectForest, 1e-9);
        EXPECT_EQ(Unpacked(q).UrbanLoss, 0.0);
        EXPECT_EQ(Unpacked(q).ForestLoss, 0.0);
    }
}

TEST(LrExport, UrbanLossFallsWithDistance) {
    Path p = Flat(100, 50.0);
    PropagationParams params = Params();
    params.Variability = 101;
    // A share of 100 % makes the factor 1, so the formula can be read off directly. The distance
    // term is 0.00012 × 50000 = 6 dB; at 30 km it would be 3.6 dB and the loss 27.9 instead of
    // 25.5 dB.
    params.UrbanLoss = 100.0;
    params.Frequency = 1000.0;
    ASSERT_EQ(LR(p.profile.data(), p.loss.data(), &params), 1);
    // The far end: 15 log10(10) + 16.5 - 6 dB.
    EXPECT_NEAR(Unpacked(params).UrbanLoss, 15.0 + 16.5 - 6.0, 1e-9);
}

}  // namespace
