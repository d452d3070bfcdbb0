// The line-of-sight correction of LR: clearance of the first Fresnel zone, the two-ray term, the
// interference mode, and paths without interior points.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PropagationParams.h"
#include "orvesa32.h"

namespace {

// The propagation block is packed and GoogleTest compares by reference, so its floating-point
// fields are compared as copies (double{...}): a reference to a misaligned field is undefined.

struct Outcome {
    int result;
    PropagationParams params;
    std::vector<double> loss;
};

// A plain of n intervals with antennas hA, hB; one optional obstacle at the middle point.
Outcome Compute(int n, double km, double hA, double hB, double obstacle, int interference,
                double mhz = 900.0) {
    std::vector<double> profile(1006, 0.0);
    std::vector<double> loss(1006, -1.0);
    profile[1] = n;
    profile[2] = km * 1000.0 / n;
    for (int i = 0; i <= n; ++i) profile[i + 3] = 50.0;
    if (n >= 2) profile[n / 2 + 3] += obstacle;
    PropagationParams p{};
    p.Frequency = mhz;
    p.Refractivity = 301.0;
    p.Permittivity = 15.0;
    p.Conductivity = 0.005;
    p.Climate = 5;
    p.Variability = 1;
    p.HeightA = hA;
    p.HeightB = hB;
    p.TimePercent = p.LocationPercent = p.SituationPercent = 50.0;
    p.InterferenceMode = interference;
    p.StartPoint = n;
    const int r = LR(profile.data(), loss.data(), &p);
    return {r, p, loss};
}

TEST(LrLineOfSight, ObstructedFresnelZoneLeavesNoReferenceAttenuation) {
    // An obstacle reaching close to the direct ray (clearance below 0.6 of the first Fresnel zone)
    // but not the ray itself: the model's small attenuation gives way to 0.
    const Outcome r = Compute(100, 5.0, 30.0, 30.0, 28.0, 0);
    ASSERT_EQ(r.result, 1);
    ASSERT_EQ(r.params.LineOfSight, 1);
    EXPECT_EQ(double{r.params.ObstructionLoss}, 0.0);
}

TEST(LrLineOfSight, ClearPathGetsTheTwoRayTermWithinItsBounds) {
    // Over a plain with ample clearance the correction gives the two-ray term: between the
    // strongest reinforcement (about -6 dB) and the deepest cancellation it allows (30 dB).
    int gains = 0, losses = 0;
    for (double h = 10.0; h <= 80.0; h += 2.5) {
        const Outcome r = Compute(200, 4.0, h, h, 0.0, 0);
        ASSERT_EQ(r.result, 1);
        ASSERT_EQ(r.params.LineOfSight, 1) << h;
        EXPECT_EQ(r.params.ScatterMode, 0) << h;       // well inside the smooth-earth horizons
        if (r.params.RoughnessRatio == 0.0) continue;  // the model's attenuation was 0.05 dB or more
        EXPECT_GE(double{r.params.ObstructionLoss}, -6.03) << h;
        EXPECT_LE(double{r.params.ObstructionLoss}, 30.01) << h;
        EXPECT_EQ(double{r.params.RoughnessRatio}, 1.0);  // a plain: no roughness
        EXPECT_TRUE(std::isfinite(r.params.TotalLoss));
        (r.params.ObstructionLoss < 0.0 ? gains : losses)++;
    }
    EXPECT_GT(gains, 0);
    EXPECT_GT(losses, 0);
}

TEST(LrLineOfSight, InterferenceModeKeepsOnlyGains) {
    int checkedLoss = 0, checkedGain = 0;
    for (double h = 10.0; h <= 80.0; h += 2.5) {
        const Outcome plain = Compute(200, 4.0, h, h, 0.0, 0);
        const Outcome interference = Compute(200, 4.0, h, h, 0.0, 1);
        ASSERT_EQ(plain.params.LineOfSight, 1);
        if (plain.params.RoughnessRatio == 0.0) {
            // No correction ran: the interference mode changes nothing.
            EXPECT_EQ(double{interference.params.TotalLoss}, double{plain.params.TotalLoss}) << h;
            continue;
        }
        if (plain.params.ObstructionLoss >= 0.0) {
            EXPECT_EQ(double{interference.params.ObstructionLoss}, 0.0) << h;
            EXPECT_LE(double{interference.params.TotalLoss}, double{plain.params.TotalLoss}) << h;
            ++checkedLoss;
        } else {
            EXPECT_EQ(double{interference.params.ObstructionLoss}, double{plain.params.ObstructionLoss}) << h;
            EXPECT_EQ(double{interference.params.TotalLoss}, double{plain.params.TotalLoss}) << h;
            ++checkedGain;
        }
    }
    EXPECT_GT(checkedLoss, 0);
    EXPECT_GT(checkedGain, 0);
}

TEST(LrLineOfSight, PathWithoutInteriorPointsKeepsTheModelValue) {
    // One interval: nothing lies between the ends, so there is nothing to clear; the loss must be
    // finite and no correction is reported.
    for (double km : {0.3, 2.0, 20.0}) {
        for (int interference : {0, 1}) {
            SCOPED_TRACE(testing::Message() << km << " km, interference " << interference);
            const Outcome r = Compute(1, km, 10.0, 10.0, 0.0, interference);
            ASSERT_EQ(r.result, 1);
            EXPECT_EQ(r.loss[0], 1.0);
            EXPECT_EQ(r.loss[3], 0.0);
            EXPECT_TRUE(std::isfinite(r.loss[4]));
            EXPECT_EQ(double{r.params.TotalLoss}, r.loss[4]);
            EXPECT_TRUE(std::isfinite(r.params.ObstructionLoss));
            EXPECT_GE(double{r.params.ObstructionLoss}, 0.0);
            EXPECT_EQ(double{r.params.RoughnessRatio}, 0.0);
        }
    }
}

TEST(LrLineOfSight, CorrectionUsesTheFourPointThreeFourThreeNineFourFiveConstant) {
    // With one interior point raised just enough, the two-ray term follows the stored-figure
    // constant 4.343945 (not 10 / ln 10); find a clear-path case and check the ratio of the
    // correction to the natural log of the two-ray power.
    const Outcome r = Compute(2, 3.0, 40.0, 40.0, 0.0, 0);
    ASSERT_EQ(r.params.LineOfSight, 1);
    const double f = 900.0, d = 3.0, n = 301.0;
    const double hT = 2.0 + 50.0 + 38.0, hR = hT;
    const double c = (1.0 - 0.04665 * std::exp(n / 179.3)) / 12.75;
    const double d1 = d / 2.0, d2 = d / 2.0;
    const double y = 50.0 + d1 * d2 * c - (d2 * hT + d1 * hR) / d;
    const double v = y * std::sqrt((1.0 / d1 + 1.0 / d2) * f * 6.6667e-6);
    ASSERT_LT(v, -0.85);
    const double a = 1.5708 * v * v;
    const double f1 = std::sqrt(74822.51 * d / f);
    const double ratio = f1 / (f1 + 0.0);
    const double power = std::pow(std::cos(a) - 0.1 - 0.9 * ratio, 2) + std::pow(std::sin(a), 2);
    EXPECT_NEAR(r.params.ObstructionLoss, -4.343945 * std::log(std::max(0.001, power)), 1e-9);
}

}  // namespace
