// The LR export: path loss at every profile point from the start point on, with the terrain model,
// the line-of-sight correction and an optional urban or forest loss.
//
// Inputs: profile[1] = intervals n (1..1001, truncated), profile[2] = step (m, at least 0.01), with a path
//   n x step of at most 20,037.5 km (half the Earth's circumference; beyond 2000 km, the model's
//   range, the loss is still computed and flagged with error code 4), profile[3..n+3] = ground elevations (m) from point 0 (A), each within -32768..32767 m
//   (every value an elevation grid or tile can hold; Earth's relief spans about -11 km..+9 km);
//   pathLoss, 1006 elements; the input fields of PropagationParams (frequency MHz > 0, clamped to
//   0.1..100000 for the model; refractivity N-units, 250..400 for the model; antenna heights m,
//   0.5..99999; percentages 0.1..99.9; climate 1..7; mode 0..3 plus 100 x additional loss).
// Outputs: pathLoss[0] = start point, pathLoss[3] = 0, pathLoss[i+3] = total loss of point i (dB);
//   the output fields of the block for the last point. Result 1, or 0 (nothing written) for a
//   rejected profile or frequency. The profile's elevations are restored before return.
// The points of one call share what their sub-paths have in common (SubPathTerrain), so that each
// point adds little more than its own far-end horizon search and the model's own arithmetic.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "OrvPrimitives.h"
#include "PropagationParams.h"
#include "itm_model.h"
#include "orvesa32.h"

namespace orv::lr {

namespace {

constexpr int kMaxIntervals = 1001;
constexpr double kMinStepMetres = 0.01;
// No two places on the Earth lie farther apart than half its circumference.
constexpr double kMaxPathMetres = 20037.5e3;
constexpr double kMinElevation = -32768.0, kMaxElevation = 32767.0;

double Clamp(double x, double lo, double hi) {
    return std::min(hi, std::max(lo, x));
}

}  // namespace

// Clearance of a line-of-sight path against the first Fresnel zone; a path with too little
// clearance is given the two-ray term with a reflection weakened by the terrain's roughness.
LosResult LosCorrection(const double* profile, int i, double f, double n, bool interference, double roughness) {
    const double step = profile[2];
    const double d = i * step / 1000.0;
    const double f1 = std::sqrt(74822.51 * d / f);
    const double c = (1.0 - 0.04665 * std::exp(n / 179.3)) / 12.75;
    const double hT = 2.0 + profile[3];
    const double hR = 2.0 + profile[i + 3];
    double vMax = -1e20;
    for (int j = 1; j <= i - 1; ++j) {
        const double d1 = j * d / i;
        const double d2 = d - d1;
        const double y = profile[j + 3] + d1 * d2 * c - (d2 * hT + d1 * hR) / d;
        const double v = y * std::sqrt((1.0 / d1 + 1.0 / d2) * f * 6.6667e-6);
        vMax = std::max(vMax, v);
    }
    const double r = f1 / (f1 + 4.0 * roughness / i);
    if (vMax >= -0.85) return {0.0, r};
    const double a = 1.5708 * vMax * vMax;
    const double re = std::cos(a) - 0.1 - 0.9 * r;
    const double im = std::sin(a);
    // 4.343945 (not 10/ln 10) keeps results equal to the figures stored by earlier versions.
    double att = -4.343945 * std::log(std::max(0.001, re * re + im * im));
    if (interference && att >= 0.0) att = 0.0;
    return {att, r};
}

}  // namespace orv::lr

extern "C" ORV_EXPORT int32_t LR(double* profile, double* pathLoss, PropagationParams* params) {
    using namespace orv::itm;
    using orv::lr::Clamp;
    if (profile == nullptr || pathLoss == nullptr || params == nullptr) return 0;
    const double n = profile[1];
    if (!(n >= 1.0) || n > orv::lr::kMaxIntervals) return 0;
    const int nInt = static_cast<int>(n);
    // A path needs a real length: a zero, negative or non-finite step gives no finite loss, steps
    // far below a wavelength give no meaningful one (a 1e-300 m step "gains" thousands of dB), and
    // no path on the Earth is longer than half its circumference. Paths beyond the model's range
    // of 2000 km are computed; the model flags them with warning code 4.
    const double step = profile[2];
    if (!(step >= orv::lr::kMinStepMetres) || !(nInt * step <= orv::lr::kMaxPathMetres)) return 0;
    for (int i = 0; i <= nInt; ++i) {
        const double z = profile[i + 3];
        if (!(z >= orv::lr::kMinElevation && z <= orv::lr::kMaxElevation)) return 0;
    }
    // Read through an aligned copy: the block's doubles are not aligned for references.
    const orv::PropagationValues in = orv::Unpacked(*params);
    // The line-of-sight correction and the cover losses read the frequency as given: a frequency
    // that is not a positive number gives them no meaningful value.
    if (!(in.Frequency > 0.0) || !std::isfinite(in.Frequency)) return 0;

    const std::size_t scratchCount = static_cast<std::size_t>(std::max(n + 5.0, 55.0));
    std::vector<double> scratchStore;
    try {
        scratchStore.assign(scratchCount, 0.0);
    } catch (const std::bad_alloc&) {
        scratchStore.clear();
    }
    double* scratch = scratchStore.empty() ? nullptr : scratchStore.data();
    const std::size_t scratchSize = scratchStore.size();

    const double share = Clamp(std::max(in.UrbanLoss, in.ForestLoss) / 100.0, 0.0, 1.0);
    double urbanLoss = 0.0, forestLoss = 0.0;

    // The model's working state belongs to this call alone: LR runs on several threads at once.
    ModelState s;
    s.hg[0] = 2.0;
    s.hg[1] = 2.0;
    const double elevA = profile[3];
    profile[3] += Clamp(in.HeightA, 0.5, 99999.0) - 2.0;
    const double raiseB = Clamp(in.HeightB, 0.5, 99999.0) - 2.0;

    const double f = in.Frequency;
    PrepareModel(s, Clamp(f, 0.1, 100000.0), 0.0, Clamp(in.Refractivity, 250.0, 400.0), in.Polarization,
                 in.Permittivity, in.Conductivity);
    pathLoss[3] = 0.0;
    const double zT = InverseNormal(Clamp(in.TimePercent, 0.1, 99.9) / 100.0);
    const double zL = InverseNormal(Clamp(in.LocationPercent, 0.1, 99.9) / 100.0);
    const double zS = InverseNormal(Clamp(in.SituationPercent, 0.1, 99.9) / 100.0);
    const int climate = std::clamp(in.Climate, 1, 7);
    const int mode = std::clamp(in.Variability % 100, 0, 3);
    const int extra = in.Variability / 100;

    profile[0] = n;
    const double start = std::min(std::max(2.0, static_cast<double>(in.StartPoint)), n);
    pathLoss[0] = start;
    const int i0 = static_cast<int>(start);

    SubPathTerrain terrain;
    terrain.Prepare(s, profile, nInt, i0 < nInt);

    bool roughnessSet = false;
    double roughness = 0.0;
    double totalLoss = in.TotalLoss;
    for (int i = i0; i <= nInt; ++i) {
        const double elevI = profile[i + 3];
        profile[i + 3] += raiseB;
        s.kwx = 0;
        s.lvar = 5;
        profile[1] = i;
        PrepareSubPath(s, terrain, profile, climate, mode, scratch, scratchSize);
        // A path without interior points has nothing to clear: the model's value stands.
        if (s.lineOfSight == 1 && s.aref < 0.05 && i >= 2) {
            const auto c = orv::lr::LosCorrection(profile, i, f, in.Refractivity, in.InterferenceMode != 0,
                                                  terrain.Roughness(profile, i));
            s.aref = c.attenuation;
            roughness = c.roughness;
            roughnessSet = true;
        }
        const double length = i * step;
        if (extra == 1)
            urbanLoss = std::max(1.0, share * (15.0 * std::log10(f / 100.0) + 16.5 - 0.00012 * length));
        else if (extra == 2)
            forestLoss = std::max(1.0, 65.0 * share * (0.244 * std::log10(f) - 0.422));
        totalLoss = VariabilityLoss(s, zT, zL, zS) + forestLoss + urbanLoss;
        pathLoss[i + 3] = totalLoss;
        profile[i + 3] = elevI;
    }

    profile[3] = elevA;
    params->UrbanLoss = urbanLoss;
    params->ForestLoss = forestLoss;
    params->TotalLoss = totalLoss;
    params->EffHeightA = s.he[0];
    params->EffHeightB = s.he[1];
    params->HorizonDistA = s.dl[0];
    params->HorizonDistB = s.dl[1];
    params->HorizonAngleA = s.the[0];
    params->HorizonAngleB = s.the[1];
    params->EarthCurvature = s.gme;
    params->FreeSpaceLoss = s.freeSpace;
    params->ObstructionLoss = s.aref;
    params->ErrorCode = s.kwx;
    params->VariabilityLevel = s.lvar;
    params->LineOfSight = s.lineOfSight;
    params->ScatterMode = s.wscat ? 1 : 0;
    params->RoughnessRatio = roughnessSet ? roughness : 0.0;
    return 1;
}
