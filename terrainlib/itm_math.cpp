// Small numerical helpers of the terrain model: comparisons, complex arithmetic, the inverse normal,
// the climate curve, the knife-edge, height-gain and frequency-gain functions, the scatter
// distance term.
//
// Inputs and outputs:
//   MinOf/MaxOf(x, y): smaller (first on a tie) / larger (second on a tie).
//   PositiveDiff(x, y): x - y when x > y, else 0.
//   InverseNormal(q): q a probability in 0..1 (floored at 1e-6 from either tail); returns the
//     standard normal deviate exceeded with probability q (Hastings), |result| <= about 5.3.
//   ClimateCurve(c1, c2, x1, x2, x3 (m), de (m)): the variability curve of one climate constant set.
//   KnifeEdgeLoss(v2): v2 >= 0, the squared Fresnel-Kirchhoff parameter; dB.
//   HeightGain(x, pk): x the normalised distance, pk > 0; dB.
//   FrequencyGain(r, et): r > 0, et the scatter parameter (1..5 interpolated); dB.
//   ScatterDistanceLoss(td): td = angle x distance (m rad) > 0; dB.
// Follows the published ITM 1.2.2 helpers (qerfi, curv, aknfe, fht, h0f, ahd).
#include <cmath>

#include "itm_model.h"

namespace orv::itm {

Complex ComplexSqrt(Complex a) {
    const double m = std::hypot(a.re, a.im);
    const double re = std::sqrt(MaxOf(0.0, 0.5 * (m + a.re)));
    double im = std::sqrt(MaxOf(0.0, 0.5 * (m - a.re)));
    if (std::signbit(a.im)) im = -im;
    return {re, im};
}

double InverseNormal(double q) {
    constexpr double c0 = 2.515516698, c1 = 0.802853, c2 = 0.010328;
    constexpr double d1 = 1.432788, d2 = 0.189269, d3 = 0.001308;
    const double x = 0.5 - q;
    double t = MaxOf(0.5 - std::fabs(x), 0.000001);
    t = std::sqrt(-2.0 * std::log(t));
    double v = t - ((c2 * t + c1) * t + c0) / (((d3 * t + d2) * t + d1) * t + 1.0);
    if (x < 0.0) v = -v;
    return v;
}

double ClimateCurve(double c1, double c2, double x1, double x2, double x3, double de) {
    const double a = (de - x2) / x3;
    const double b = de / x1;
    return (c1 + c2 / (1.0 + a * a)) * (b * b) / (1.0 + b * b);
}

double KnifeEdgeLoss(double v2) {
    if (v2 < 5.76) return 6.02 + 9.11 * std::sqrt(v2) - 1.27 * v2;
    return 12.953 + 4.343 * std::log(v2);
}

double HeightGain(double x, double pk) {
    double fhtv;
    if (x < 200.0) {
        const double w = -std::log(pk);
        if (pk < 1e-5 || x * w * w * w > 5495.0) {
            fhtv = -117.0;
            if (x > 1.0) fhtv = 17.372 * std::log(x) + fhtv;
        } else {
            fhtv = 2.5e-5 * x * x / pk - 8.686 * w - 15.0;
        }
    } else {
        fhtv = 0.05751 * x - 4.343 * std::log(x);
        if (x < 2000.0) {
            const double w = 0.0134 * x * std::exp(-0.005 * x);
            fhtv = (1.0 - w) * fhtv + w * (17.372 * std::log(x) - 117.0);
        }
    }
    return fhtv;
}

double FrequencyGain(double r, double et) {
    static constexpr double a[5] = {25.0, 80.0, 177.0, 395.0, 705.0};
    static constexpr double b[5] = {24.0, 45.0, 68.0, 80.0, 105.0};
    int it = static_cast<int>(et);
    double q;
    if (it <= 0) {
        it = 1;
        q = 0.0;
    } else if (it >= 5) {
        it = 5;
        q = 0.0;
    } else {
        q = et - it;
    }
    const double x = (1.0 / r) * (1.0 / r);
    double h0fv = 4.343 * std::log((a[it - 1] * x + b[it - 1]) * x + 1.0);
    if (q != 0.0) h0fv = (1.0 - q) * h0fv + q * 4.343 * std::log((a[it] * x + b[it]) * x + 1.0);
    return h0fv;
}

double ScatterDistanceLoss(double td) {
    static constexpr double a[3] = {133.4, 104.6, 71.8};
    static constexpr double b[3] = {0.332e-3, 0.212e-3, 0.157e-3};
    static constexpr double c[3] = {-4.343, -1.086, 2.171};
    int i;
    if (td <= 10e3)
        i = 0;
    else if (td <= 70e3)
        i = 1;
    else
        i = 2;
    return a[i] + b[i] * td + c[i] * std::log(td);
}

}  // namespace orv::itm
