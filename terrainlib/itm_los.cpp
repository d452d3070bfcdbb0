// Line-of-sight attenuation of the terrain model (ITM 1.2.2 alos): the two-ray sum with a rough-
// ground reflection, weighted against the extended diffraction line.
//
// Input: d, the distance in metres (> 0); 0 initialises the weight of the current path and
// returns 0. Requires the diffraction line of ReferenceAttenuation.
// Output: attenuation in dB relative to free space.
#include <cmath>

#include "itm_model.h"

namespace orv::itm {

double LineOfSightLoss(ModelState& s, double d) {
    if (d == 0.0) {
        s.los.wls = 0.021 / (0.021 + s.wn * s.dh / MaxOf(10e3, s.dlsa));
        return 0.0;
    }
    double q = (1.0 - 0.8 * std::exp(-d / 50e3)) * s.dh;
    const double sd = 0.78 * q * std::exp(-std::pow(q / 16.0, 0.25));
    q = s.he[0] + s.he[1];
    const double sps = q / std::sqrt(d * d + q * q);
    const Complex spsc{sps, 0.0};
    Complex r = ComplexDiv(ComplexSub(spsc, s.zgnd), ComplexAdd(spsc, s.zgnd));
    const double damp = std::exp(-MinOf(10.0, s.wn * sd * sps));
    r = {r.re * damp, r.im * damp};
    q = AbsSquare(r);
    if (q < 0.25 || q < sps) {
        const double f = std::sqrt(sps / q);
        r = {r.re * f, r.im * f};
    }
    const double alosv = s.emd * d + s.aed;
    q = s.wn * s.he[0] * s.he[1] * 2.0 / d;
    if (q > 1.57) q = 3.14 - 2.4649 / q;
    const Complex direct{std::cos(q), -std::sin(q)};
    return (-4.343 * std::log(AbsSquare(ComplexAdd(direct, r))) - alosv) * s.los.wls + alosv;
}

}  // namespace orv::itm
