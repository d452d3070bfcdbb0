// The LR export over every point of a profile shares the terrain work of consecutive sub-paths.
// Its losses are compared with a point-by-point run that prepares each sub-path on its own with
// the model's PrepareProfile (the way the export worked before the sharing), and with far-end
// calls of the export itself, which must agree to the last bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "PropagationParams.h"
#include "itm_model.h"
#include "orvesa32.h"

using orv::Unpacked;
namespace itm = orv::itm;

namespace {

struct Terrain {
    const char* name;
    int intervals;
    double km;
    bool rough;
    bool wholeMetres;  // elevations as a grid holds them
    bool ridge = false;  // level ground with one flat-topped ridge two thirds of the way
};

std::vector<double> MakeProfile(const Terrain& t) {
    std::vector<double> p(1006, 0.0);
    const int n = t.intervals;
    p[1] = n;
    p[2] = t.km * 1000.0 / n;
    for (int i = 0; i <= n; ++i) {
        const double x = static_cast<double>(i) / n;
        double z = t.rough ? 300.0 + 250.0 * std::sin(23.0 * x) + 120.0 * std::sin(71.0 * x + 1.0) +
                                 40.0 * std::sin(331.0 * x)
                           : 150.0 + 0.5 * std::sin(5.0 * x);
        // Plateau points stand level, so several of them see the far end under almost one angle.
        if (t.ridge) z = 20.0 + std::min(180.0, std::max(0.0, 600.0 - 4000.0 * std::fabs(x - 0.66)));
        if (t.wholeMetres) z = std::nearbyint(z);
        p[static_cast<std::size_t>(i) + 3] = z;
    }
    return p;
}

PropagationParams Params(double heightA, double heightB) {
    PropagationParams p{};
    p.Frequency = 450.0;
    p.Refractivity = 301.0;
    p.Permittivity = 15.0;
    p.Conductivity = 0.005;
    p.Climate = 5;
    p.Variability = 1;
    p.HeightA = heightA;
    p.HeightB = heightB;
    p.TimePercent = 50.0;
    p.LocationPercent = 50.0;
    p.SituationPercent = 50.0;
    p.StartPoint = 0;
    return p;
}

struct PointResult {
    double loss = 0;
    int errorCode = 0;
    int lineOfSight = 0;
};

// Every point prepared from scratch over its own sub-path, as the export did it point by point.
std::vector<PointResult> PointByPoint(std::vector<double> profile, const PropagationParams& params) {
    const orv::PropagationValues in = Unpacked(params);
    const int n = static_cast<int>(profile[1]);
    std::vector<double> scratch(static_cast<std::size_t>(std::max(n + 5, 55)), 0.0);
    itm::ModelState s;
    s.hg[0] = s.hg[1] = 2.0;
    profile[3] += std::clamp(in.HeightA, 0.5, 99999.0) - 2.0;
    const double raiseB = std::clamp(in.HeightB, 0.5, 99999.0) - 2.0;
    itm::PrepareModel(s, in.Frequency, 0.0, in.Refractivity, in.Polarization, in.Permittivity, in.Conductivity);
    const double zT = itm::InverseNormal(in.TimePercent / 100.0);
    const double zL = itm::InverseNormal(in.LocationPercent / 100.0);
    const double zS = itm::InverseNormal(in.SituationPercent / 100.0);
    std::vector<PointResult> out(static_cast<std::size_t>(n) + 1);
    for (int i = 2; i <= n; ++i) {
        const double elevation = profile[static_cast<std::size_t>(i) + 3];
        profile[static_cast<std::size_t>(i) + 3] += raiseB;
        s.kwx = 0;
        s.lvar = 5;
        profile[1] = i;
        itm::PrepareProfile(s, profile.data(), in.Climate, in.Variability % 100, scratch.data(), scratch.size());
        if (s.lineOfSight == 1 && s.aref < 0.05) {
            double roughness = 0.0;
            for (int j = 2; j <= i - 1; ++j)
                roughness += std::fabs(profile[static_cast<std::size_t>(j) + 3] - profile[static_cast<std::size_t>(j) + 2]);
            s.aref = orv::lr::LosCorrection(profile.data(), i, in.Frequency, in.Refractivity, false, roughness)
                         .attenuation;
        }
        out[static_cast<std::size_t>(i)] = {itm::VariabilityLoss(s, zT, zL, zS), s.kwx, s.lineOfSight};
        profile[static_cast<std::size_t>(i) + 3] = elevation;
    }
    return out;
}

const Terrain kTerrains[] = {
    {"rough 157", 157, 60.0, true, false},    {"rough 500", 500, 100.0, true, false},
    {"rough 1000", 1000, 100.0, true, false}, {"flat 157", 157, 60.0, false, false},
    {"flat 500", 500, 100.0, false, false},   {"flat 1000", 1000, 100.0, false, false},
    {"grid 1000", 1000, 100.0, true, true},     {"ridge 324", 324, 30.0, false, true, true},
    {"ridge 1000", 1000, 100.0, false, true, true},
};

TEST(LrSweep, EveryPointAgreesWithItsOwnPreparation) {
    for (const Terrain& t : kTerrains) {
        for (const auto& [heightA, heightB] : {std::pair{30.0, 10.0}, std::pair{2.5, 1.5}}) {
            SCOPED_TRACE(testing::Message() << t.name << ", antennas " << heightA << " / " << heightB << " m");
            const std::vector<double> profile = MakeProfile(t);
            std::vector<double> swept = profile, loss(1006, 0.0);
            PropagationParams params = Params(heightA, heightB);
            ASSERT_EQ(LR(swept.data(), loss.data(), &params), 1);
            const std::vector<PointResult> reference = PointByPoint(profile, params);
            double worst = 0.0;
            int lineOfSight = 0;
            for (int i = 2; i <= t.intervals; ++i) {
                const double d = std::fabs(loss[static_cast<std::size_t>(i) + 3] - reference[static_cast<std::size_t>(i)].loss);
                worst = std::max(worst, d);
                lineOfSight += reference[static_cast<std::size_t>(i)].lineOfSight;
            }
            EXPECT_LE(worst, 1e-6);
            const PointResult& last = reference[static_cast<std::size_t>(t.intervals)];
            EXPECT_EQ(Unpacked(params).ErrorCode, last.errorCode);
            EXPECT_EQ(Unpacked(params).LineOfSight, last.lineOfSight);
            // The cases cover both kinds of path.
            if (t.rough || t.ridge) {
                EXPECT_LT(lineOfSight, t.intervals - 1);
            } else {
                EXPECT_GT(lineOfSight, 0);
            }
            char figure[32];
            std::snprintf(figure, sizeof figure, "%.3g", worst);
            RecordProperty(std::string(t.name) + (heightA > 10 ? " high" : " low") + " worst dB", figure);
        }
    }
}

TEST(LrSweep, EveryPointEqualsItsOwnFarEndCall) {
    // A whole-profile call finds each sub-path's horizons from what the sub-paths share; a far-end
    // call walks its points. Both answer alike at every point, whatever the terrain.
    for (const Terrain& t : kTerrains) {
        for (const auto& [heightA, heightB] : {std::pair{30.0, 10.0}, std::pair{2.0, 2.0}}) {
            SCOPED_TRACE(testing::Message() << t.name << ", antennas " << heightA << " / " << heightB << " m");
            const std::vector<double> profile = MakeProfile(t);
            std::vector<double> swept = profile, loss(1006, 0.0);
            PropagationParams whole = Params(heightA, heightB);
            ASSERT_EQ(LR(swept.data(), loss.data(), &whole), 1);
            int differing = 0;
            for (int i = 2; i <= t.intervals; ++i) {
                std::vector<double> part = profile, partLoss(1006, 0.0);
                part[1] = i;
                PropagationParams single = Params(heightA, heightB);
                single.StartPoint = i;
                ASSERT_EQ(LR(part.data(), partLoss.data(), &single), 1);
                if (partLoss[static_cast<std::size_t>(i) + 3] != loss[static_cast<std::size_t>(i) + 3] && ++differing < 4)
                    ADD_FAILURE() << "point " << i << ": " << loss[static_cast<std::size_t>(i) + 3] << " against "
                                  << partLoss[static_cast<std::size_t>(i) + 3];
            }
            EXPECT_EQ(differing, 0);
        }
    }
}

TEST(LrSweep, FarEndCallsGiveTheSweptPointsExactly) {
    for (const Terrain& t : kTerrains) {
        SCOPED_TRACE(t.name);
        const std::vector<double> profile = MakeProfile(t);
        std::vector<double> swept = profile, loss(1006, 0.0);
        PropagationParams whole = Params(30.0, 10.0);
        ASSERT_EQ(LR(swept.data(), loss.data(), &whole), 1);
        const int n = t.intervals;
        for (int i : {2, 3, n / 7, n / 3, n / 2, n - 1, n}) {
            std::vector<double> part = profile, partLoss(1006, 0.0);
            part[1] = i;
            PropagationParams single = Params(30.0, 10.0);
            single.StartPoint = i;
            ASSERT_EQ(LR(part.data(), partLoss.data(), &single), 1);
            EXPECT_EQ(partLoss[static_cast<std::size_t>(i) + 3], loss[static_cast<std::size_t>(i) + 3]) << "point " << i;
        }
        // The last point's outputs (the roughness ratio is that of the last correction that ran,
        // which may belong to an earlier point of the sweep).
        std::vector<double> part = profile, partLoss(1006, 0.0);
        PropagationParams single = Params(30.0, 10.0);
        single.StartPoint = n;
        ASSERT_EQ(LR(part.data(), partLoss.data(), &single), 1);
        const orv::PropagationValues a = Unpacked(single), b = Unpacked(whole);
        EXPECT_EQ(a.TotalLoss, b.TotalLoss);
        EXPECT_EQ(a.EffHeightA, b.EffHeightA);
        EXPECT_EQ(a.EffHeightB, b.EffHeightB);
        EXPECT_EQ(a.HorizonDistA, b.HorizonDistA);
        EXPECT_EQ(a.HorizonDistB, b.HorizonDistB);
        EXPECT_EQ(a.HorizonAngleA, b.HorizonAngleA);
        EXPECT_EQ(a.HorizonAngleB, b.HorizonAngleB);
        EXPECT_EQ(a.FreeSpaceLoss, b.FreeSpaceLoss);
        EXPECT_EQ(a.ObstructionLoss, b.ObstructionLoss);
        EXPECT_EQ(a.ErrorCode, b.ErrorCode);
        EXPECT_EQ(a.LineOfSight, b.LineOfSight);
        EXPECT_EQ(a.ScatterMode, b.ScatterMode);
    }
}

// On whole-metre elevations the shared sums add exactly, so the shared fit is FitLine itself.
TEST(LrSweep, SharedFitEqualsTheDirectFitOnWholeMetres) {
    const Terrain t{"grid", 300, 30.0, true, true};
    std::vector<double> profile = MakeProfile(t);
    profile[3] += 28.0;  // an antenna of 30 m at point 0, the structural height left out
    itm::ModelState s;
    s.hg[0] = s.hg[1] = 2.0;
    itm::PrepareModel(s, 450.0, 0.0, 301.0, 0, 15.0, 0.005);
    for (const bool everyPoint : {true, false}) {
        itm::SubPathTerrain shared;
        shared.Prepare(s, profile.data(), t.intervals, everyPoint);
        for (int i : {2, 3, 10, 150, 299, 300}) {
            profile[1] = i;
            const double len = i * profile[2];
            for (const auto& [x1, x2] : {std::pair{0.0, len}, std::pair{30.0, len - 30.0}, std::pair{0.3 * len, len},
                                        std::pair{0.0, 0.45 * len}, std::pair{len, len}}) {
                SCOPED_TRACE(testing::Message() << "every point " << everyPoint << ", sub-path " << i << ", "
                                                << x1 << ".." << x2 << " m");
                double a0 = 0, an = 0, b0 = 0, bn = 0;
                itm::FitLine(profile.data(), x1, x2, a0, an);
                shared.FitLine(profile.data(), x1, x2, b0, bn);
                EXPECT_EQ(b0, a0);
                EXPECT_EQ(bn, an);
            }
        }
        profile[1] = t.intervals;
    }
}

}  // namespace

namespace {

// Level ground at 20 m with the far end raised 8 m, as the export raises it for its antenna.
std::vector<double> LevelWithRaisedEnd(int n, double step, int end) {
    std::vector<double> p(1006, 0.0);
    p[1] = end;
    p[2] = step;
    for (int i = 0; i <= n; ++i) p[static_cast<std::size_t>(i) + 3] = 20.0;
    p[static_cast<std::size_t>(end) + 3] += 8.0;
    return p;
}

}  // namespace

// The terrain irregularity of the sub-paths, as an LR call computes it (every sample interpolated
// at its own position, the slope from one sum, the range among the samples less the slope's part),
// against the published walk, fit and quantiles of TerrainIrregularity.
TEST(LrSweep, SubPathIrregularityFollowsThePublishedOne) {
    itm::ModelState s;
    s.hg[0] = s.hg[1] = 2.0;
    itm::PrepareModel(s, 450.0, 0.0, 301.0, 0, 15.0, 0.005);
    std::vector<double> scratch(1006, 0.0), published(1006, 0.0);
    int compared = 0;
    for (const Terrain& t : kTerrains) {
        for (const bool everyPoint : {true, false}) {
            SCOPED_TRACE(testing::Message() << t.name << (everyPoint ? ", every point" : ", far ends"));
            std::vector<double> profile = MakeProfile(t);
            itm::SubPathTerrain terrain;
            terrain.Prepare(s, profile.data(), t.intervals, everyPoint);
            const double step = profile[2];
            for (int i = 2; i <= t.intervals; ++i) {
                profile[1] = i;
                const double len = i * step;
                // The ends PrepareProfile gives (15 x 2 m or a tenth of the horizon distance), and
                // ends on profile points.
                for (const auto& [x1, x2] : {std::pair{std::min(30.0, 0.1 * len), len - std::min(30.0, 0.05 * len)},
                                            std::pair{step, len - step}}) {
                    const double ours = terrain.Irregularity(profile.data(), x1, x2, scratch.data(), scratch.size());
                    std::fill(published.begin(), published.end(), 0.0);
                    const double theirs =
                        itm::TerrainIrregularity(profile.data(), x1, x2, published.data(), published.size());
                    ASSERT_NEAR(ours, theirs, 1e-9 * std::max(1.0, theirs)) << "sub-path " << i << ", " << x1 << ".." << x2;
                    ++compared;
                }
            }
        }
    }
    EXPECT_GT(compared, 10000);
}

// Level samples have no irregularity at all, also when the sub-path ends on a profile point
// next to the raised far end: a sample placed a rounding beyond that point must not take in a
// trace of the raised end (the export's loss is steep in a tiny irregularity).
TEST(LrSweep, LevelSamplesHaveNoIrregularity) {
    itm::ModelState s;
    s.hg[0] = s.hg[1] = 2.0;
    itm::PrepareModel(s, 30.0, 0.0, 301.0, 0, 15.0, 0.005);
    std::vector<double> scratch(1006, 0.0);
    int cases = 0;
    for (const double step : {30.0, 15.0, 10.0, 7.5, 3.0, 30.0 / 7.0, 92.6}) {
        for (int end = 3; end <= 1000; end += (end < 60 ? 1 : 37)) {
            SCOPED_TRACE(testing::Message() << "step " << step << " m, sub-path " << end);
            std::vector<double> profile = LevelWithRaisedEnd(1000, step, end);
            const double len = end * step;
            for (const bool everyPoint : {true, false}) {
                itm::SubPathTerrain terrain;
                terrain.Prepare(s, profile.data(), end, everyPoint);
                // From the first point to the one before the raised end, and from 30 m in to 30 m
                // short of the end, wherever those ends fall on profile points exactly.
                for (const double in : {step, 30.0}) {
                    const double x1 = in, x2 = len - in;
                    if (x1 / step != std::nearbyint(x1 / step) || x2 / step != end - 1 || x1 >= x2) continue;
                    EXPECT_EQ(terrain.Irregularity(profile.data(), x1, x2, scratch.data(), scratch.size()), 0.0) << x1;
                    ++cases;
                }
            }
        }
    }
    EXPECT_GT(cases, 500);
}

// The horizons as the walks define them: from A the highest elevation angle (z - zA) / sa - qc sa
// over points 1..np-1 at the distances sa = step + step + ..., the first of equals, and the point
// where the highest so far first rises above the line towards B; from B, from that point on, the
// highest (z - zB) / sb - qc sb at sb = length - step - step - ..., if above the line, else the
// line itself. A far end finds them without dividing at every point, a whole profile from its
// running values: both must give these values exactly.
TEST(LrSweep, HorizonsEqualTheWalks) {
    itm::ModelState model;
    model.hg[0] = model.hg[1] = 2.0;
    itm::PrepareModel(model, 450.0, 0.0, 301.0, 0, 15.0, 0.005);
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int compared = 0;
    for (int trial = 0; trial < 320; ++trial) {
        const int n = trial < 8 ? 2 + trial : 10 + static_cast<int>(rng() % 992);
        std::vector<double> profile(1006, 0.0);
        profile[1] = n;
        profile[2] = trial % 4 == 0 ? 30.0 : trial % 4 == 1 ? 100000.0 / n : 5.0 + 200.0 * unit(rng);
        double walk = 200.0;
        const double xi = profile[2], qc = 0.5 * model.gme;
        for (int i = 0; i <= n; ++i) {
            const double x = static_cast<double>(i) / n;
            double z = 0.0;
            switch (trial % 8) {
                // Every point on one elevation angle seen from A (B), within a rounding: which
                // one is highest is decided in the last bits.
                // (The ends are raised 30 m and 10 m below.)
                case 6: z = i == 0 ? 180.0 : 210.0 + (0.001 + qc * (i * xi)) * (i * xi); break;
                case 7: z = i == n ? 160.0 : 170.0 + (-0.002 + qc * ((n - i) * xi)) * ((n - i) * xi); break;
                case 0: z = 150.0; break;                                              // level
                case 1: z = std::nearbyint(300.0 + 250.0 * std::sin(23.0 * x) + 40.0 * std::sin(331.0 * x)); break;
                case 2: walk += 20.0 * (unit(rng) - 0.5); z = walk; break;             // random walk
                case 3: z = (i % 7 == 3) ? 400.0 : 0.0; break;                         // equal spikes
                case 4: z = 20.0 + std::min(180.0, std::max(0.0, 600.0 - 4000.0 * std::fabs(x - 0.66))); break;
                case 5: z = std::nearbyint(5.0 * std::sin(3.0 * x)); break;            // nearly level
                default: break;
            }
            profile[static_cast<std::size_t>(i) + 3] = z;
        }
        profile[3] += 28.0;  // an antenna of 30 m at A, the structural height left out
        for (const bool everyPoint : {false, true}) {
            itm::SubPathTerrain terrain;
            terrain.Prepare(model, profile.data(), n, everyPoint);
            for (int end : {n, std::max(2, n / 2), std::max(2, n - 1), 2}) {
                SCOPED_TRACE(testing::Message() << "trial " << trial << ", " << n << " intervals, sub-path " << end
                                                << (everyPoint ? ", every point" : ", far end"));
                std::vector<double> p = profile;
                p[1] = end;
                p[static_cast<std::size_t>(end) + 3] += 8.0;  // the far end's antenna
                itm::ModelState s = model;
                s.dist = p[1] * p[2];
                terrain.FindHorizons(s, p.data());
                // The walks.
                const double za = p[3] + 2.0, zb = p[static_cast<std::size_t>(end) + 3] + 2.0;
                const double dist = s.dist;
                double theA = (zb - za) / dist - qc * dist, theB = -((zb - za) / dist) - qc * dist;
                double dlA = dist, dlB = dist;
                const double towardB = theA;
                double sa = 0.0, best = -HUGE_VAL, bestDist = 0.0;
                int first = 0;
                for (int i = 1; i < end; ++i) {
                    sa += xi;
                    const double angle = (p[static_cast<std::size_t>(i) + 3] - za) / sa - qc * sa;
                    if (angle > best) {
                        best = angle;
                        bestDist = sa;
                        if (first == 0 && best > towardB) first = i;
                    }
                }
                if (first != 0) {
                    theA = best;
                    dlA = bestDist;
                    double sb = dist;
                    best = theB;
                    bestDist = dist;
                    for (int i = 1; i < end; ++i) {
                        sb -= xi;
                        if (i < first) continue;
                        const double angle = (p[static_cast<std::size_t>(i) + 3] - zb) / sb - qc * sb;
                        if (angle > best) {
                            best = angle;
                            bestDist = sb;
                        }
                    }
                    theB = best;
                    dlB = bestDist;
                }
                if (end < 2) continue;
                EXPECT_EQ(s.the[0], theA);
                EXPECT_EQ(s.dl[0], dlA);
                EXPECT_EQ(s.the[1], theB);
                EXPECT_EQ(s.dl[1], dlB);
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 1500);
}
