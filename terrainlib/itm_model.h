// Longley-Rice Irregular Terrain Model (ITM 1.2.2, point-to-point) behind the LR export.
//
// The routines share one working state, ModelState, as the published model's subroutines share
// their common blocks; each caller owns its own (the LR export one per call), so the model runs on
// any number of threads at once. Profiles use the LR layout: element 1 = intervals,
// element 2 = step (m), elements 3.. = elevations (m) from point 0.
#pragma once

#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

namespace orv::itm {

struct Complex {
    double re = 0.0;
    double im = 0.0;
};

// The diffraction, line-of-sight and scatter routines keep these between their initialising
// call (distance 0) and their later calls.
struct DiffractionKept {
    double wd1 = 0, xd1 = 0, afo = 0, qk = 0, aht = 0, xht = 0;
};
struct LineOfSightKept {
    double wls = 0;
};
struct ScatterKept {
    double ad = 0, rr = 0, etq = 0, h0s = 0;
};

struct ModelState {
    // Path parameters.
    double aref = 0;         // reference attenuation, dB
    double dist = 0;         // path length, m
    double hg[2] = {2, 2};   // structural heights, m
    double wn = 0;           // wave number, 1/m (f MHz / 47.7)
    double dh = 0;           // terrain irregularity, m
    double ens = 0;          // surface refractivity, N-units
    double gme = 0;          // effective earth curvature, 1/m
    Complex zgnd;            // ground transfer impedance
    double he[2] = {0, 0};   // effective heights, m
    double dl[2] = {0, 0};   // horizon distances, m
    double the[2] = {0, 0};  // horizon elevation angles, rad
    int kwx = 0;             // warning code 0..4
    int mdp = 0;             // mode flag (-1 point-to-point)

    // Derived coefficients of ReferenceAttenuation.
    double dls[2] = {0, 0};            // smooth-earth horizon distances, m
    double dlsa = 0;                   // their sum
    double dla = 0;                    // sum of horizon distances
    double tha = 0;                    // total horizon angle
    double ael = 0, ak1 = 0, ak2 = 0;  // line-of-sight line
    double aed = 0, emd = 0;           // diffraction line
    double aes = 0, ems = 0;           // scatter line
    double dx = 0;                     // distance beyond which the scatter line applies
    double dmin = 0;                   // minimum distance of the effective heights (warning 3)
    double xae = 0;                    // length scale of the diffraction fit

    // Variability parameters.
    int klim = 0;   // climate 1..7
    int mdvar = 0;  // mode of variability
    int lvar = 0;   // recompute level 0..5
    int kdv = 0;
    bool ws = false, w1 = false;
    double dexa = 0, de = 0, vmd = 0, vs0 = 0, sgl = 0, sgtm = 0, sgtp = 0, sgtd = 0, tgtd = 0;
    double gm = 0, gp = 0, cv1 = 0, cv2 = 0, yv1 = 0, yv2 = 0, yv3 = 0;
    double csm1 = 0, csm2 = 0, ysm1 = 0, ysm2 = 0, ysm3 = 0;
    double csp1 = 0, csp2 = 0, ysp1 = 0, ysp2 = 0, ysp3 = 0;
    double csd1 = 0, zd = 0, cfm1 = 0, cfm2 = 0, cfm3 = 0, cfp1 = 0, cfp2 = 0, cfp3 = 0;
    double sgc = 0;

    DiffractionKept diff;
    LineOfSightKept los;
    ScatterKept scat;
    bool wlos = false;   // line-of-sight coefficients ready
    bool wscat = false;  // scatter coefficients ready

    // Additions of this library.
    double fmhz = 0;       // clamped frequency kept by PrepareModel, MHz
    // Terms of PrepareModel's values alone, which every path of an LR call uses: computed there once.
    double xaeModel = 0;       // (wn gme^2)^-1/3, the length scale of the diffraction fit (xae)
    double groundQk = 0;       // 1 / |zgnd|, the ground term of the diffraction's height gain
    double logWave = 0;        // ln(0.133 wn), of the frequency gains of VariabilityLoss
    double dexaWave = 0;       // (575.7e12 / wn)^(1/3), the wave's part of its distance scale
    double logScatterWave = 0; // ln(47.7 wn), of the scatter line's start
    double freeSpaceF = 0;     // 20 log10(fmhz), the frequency's part of the free-space loss
    double freeSpace = 0;  // free-space loss of the last ReferenceAttenuation, dB
    int lineOfSight = 0;   // set by PrepareProfile
};

// Small arithmetic (inline: the model calls these many times a path).
inline double MinOf(double x, double y) {
    return (y < x) ? y : x;
}
inline double MaxOf(double x, double y) {
    return (x > y) ? x : y;
}
inline double PositiveDiff(double x, double y) {
    return (x > y) ? x - y : 0.0;
}
inline Complex ComplexAdd(Complex a, Complex b) {
    return {a.re + b.re, a.im + b.im};
}
inline Complex ComplexSub(Complex a, Complex b) {
    return {a.re - b.re, a.im - b.im};
}
inline Complex ComplexDiv(Complex a, Complex b) {
    const double d = b.re * b.re + b.im * b.im;
    return {(a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d};
}
Complex ComplexSqrt(Complex a);
inline double AbsSquare(Complex a) {
    return a.re * a.re + a.im * a.im;
}

double InverseNormal(double q);
double ClimateCurve(double c1, double c2, double x1, double x2, double x3, double de);
double KnifeEdgeLoss(double v2);
double HeightGain(double x, double pk);
double FrequencyGain(double r, double et);
double ScatterDistanceLoss(double td);

// Profile preparation.
void PrepareModel(ModelState& s, double fmhz, double zsys, double en0, int ipol, double eps, double sgm);
void PrepareProfile(ModelState& s, double* profile, int climate, int mode, double* scratch,
                    std::size_t scratchCount);
void FindHorizons(ModelState& s, const double* profile);
// Where the interdecile range of the last sub-path lay, to narrow the search of the next one.
struct InterdecileHint {
    double high = -HUGE_VAL;  // values at or above are candidates for the k-th largest
    double low = HUGE_VAL;    // values at or below are candidates for the k-th smallest
    // The last k-th largest and smallest, where the candidates are split first (infinite: none).
    double lastHigh = HUGE_VAL;
    double lastLow = HUGE_VAL;
};
double TerrainIrregularity(const double* profile, double x1, double x2, double* scratch,
                           std::size_t scratchCount, InterdecileHint* hint = nullptr);
void FitLine(const double* array, double x1, double x2, double& z0, double& zn);
double Quantile(int count, double* a, int k);
// The k-th largest minus the k-th smallest of a[0..count-1] (k clamped to 1..count, count >= 1):
// the same two values as Quantile gives for k and count - k + 1, without reordering a. A hint
// (updated on return) only narrows the search; the result does not depend on it.
double InterdecileRange(const double* a, int count, int k, InterdecileHint* hint = nullptr);

// The terrain work of the sub-paths from point 0 to point i of one profile, done in one pass over
// the profile when every point is computed: the running sums of the terrain fits, the elevation
// angles seen from the A end as a running maximum, the roughness sums of the line-of-sight
// correction, and where the last interdecile range lay. For a single far end the same arithmetic
// runs over the profile itself, so that a point's results do not depend on how many were computed.
// The far end of a sub-path (raised by its antenna while computed) is read from the profile.
// s with xi subtracted from it `count` times, one subtraction after the other (the same double),
// in a few steps; for 0 < xi and count xi < s.
double SubtractRepeatedly(double s, double xi, int count);
// s with xi added to it `count` times, one addition after the other; for 0 < xi, 0 <= s.
double AddRepeatedly(double s, double xi, int count);

class SubPathTerrain {
public:
    // profile in the LR layout with point 0 as it stays for the whole run; n the largest sub-path;
    // s after PrepareModel, with its structural heights set; everyPoint: more than one sub-path
    // follows. Without memory for the shared sums it falls back to the far-end form.
    void Prepare(const ModelState& s, const double* profile, int n, bool everyPoint);
    // FindHorizons for the sub-path of profile[1] intervals (at most n).
    void FindHorizons(ModelState& s, const double* profile) const;
    // FitLine over the sub-path of profile[1] intervals.
    void FitLine(const double* profile, double x1, double x2, double& z0, double& zn) const;
    // TerrainIrregularity over the sub-path of profile[1] intervals: the same samples, fit and
    // interdecile range, each sample interpolated at its own position rather than walked to, so
    // within rounding of TerrainIrregularity (and exactly 0 where the samples are level).
    double Irregularity(const double* profile, double x1, double x2, double* scratch, std::size_t scratchCount);
    // Sum of |z(j) - z(j - 1)| over j = 2..i-1, the roughness of the sub-path to point i.
    double Roughness(const double* profile, int i) const;
    // The hint for the terrain irregularity of the next sub-path; null for a single far end.
    InterdecileHint* Hint() { return shared_ ? &hint_ : nullptr; }

private:
    // The upper convex hull of the lifted points (x, z - qc x^2), x = k * step, of points
    // 1..hullTo_: the point a sub-path's B end sees highest is where the hull's upper tangent from
    // the B end touches it (see FindHorizons).
    void ExtendHull(int upTo) const;

    int n_ = 0;
    bool shared_ = false;
    std::unique_ptr<double[]> store_;
    double step_ = 0;
    std::unique_ptr<double[]> lifted_;  // [k]: z(k) - qc (k step)^2
    mutable std::vector<int> hull_;
    mutable int hullTo_ = 0;
    double* angleMax_ = nullptr;   // [k]: largest elevation angle of points 1..k seen from A
    double* angleDist_ = nullptr;  // [k]: distance of the first point with that angle
    double* sum0_ = nullptr;       // [j]: sum of z over points 0..j-1
    double* sum1_ = nullptr;       // [j]: sum of k z(k) over points 0..j-1
    double* rough_ = nullptr;      // [i]: Roughness(i)
    InterdecileHint hint_;
};

// PrepareProfile for the sub-path of profile[1] intervals, its horizons and terrain fits from t.
void PrepareSubPath(ModelState& s, SubPathTerrain& t, double* profile, int climate, int mode,
                    double* scratch, std::size_t scratchCount);

// Attenuation.
void ReferenceAttenuation(ModelState& s, double d);
double DiffractionLoss(ModelState& s, double d);
double LineOfSightLoss(ModelState& s, double d);
double ScatterLoss(ModelState& s, double d);
double VariabilityLoss(ModelState& s, double zzt, double zzl, double zzc);

}  // namespace orv::itm

namespace orv::lr {

struct LosResult {
    double attenuation;
    double roughness;
};

// The LR export's correction of a line-of-sight path to point i (i >= 2) against the first Fresnel
// zone: profile in the LR layout with point 0 and point i raised by their antennas, f (MHz) and n
// (N-units) as given, roughnessSum the sum of |z(j) - z(j - 1)| over j = 2..i-1.
LosResult LosCorrection(const double* profile, int i, double f, double n, bool interference, double roughnessSum);

}  // namespace orv::lr
