// Forward-scatter attenuation of the terrain model (ITM 1.2.2 ascat).
//
// Input: d, the distance in metres; 0 initialises the kept values of the current path and returns 0.
// Requires the path parameters and horizon sums of ReferenceAttenuation.
// Output: attenuation in dB relative to free space; 1001 when the geometry gives no scatter
// (both frequency-gain parameters below 0.2).
#include <cmath>

#include "itm_model.h"

namespace orv::itm {

double ScatterLoss(ModelState& s, double d) {
    ScatterKept& k = s.scat;
    if (d == 0.0) {
        k.ad = s.dl[0] - s.dl[1];
        k.rr = s.he[1] / s.he[0];
        if (k.ad < 0.0) {
            k.ad = -k.ad;
            k.rr = 1.0 / k.rr;
        }
        k.etq = (5.67e-6 * s.ens - 2.32e-3) * s.ens + 0.031;
        k.h0s = -15.0;
        return 0.0;
    }
    double h0;
    if (k.h0s > 15.0) {
        h0 = k.h0s;
    } else {
        const double th = s.the[0] + s.the[1] + d * s.gme;
        double r2 = 2.0 * s.wn * th;
        const double r1 = r2 * s.he[0];
        r2 *= s.he[1];
        if (r1 < 0.2 && r2 < 0.2) return 1001.0;
        double ss = (d - k.ad) / (d + k.ad);
        double q = k.rr / ss;
        ss = MaxOf(0.1, ss);
        q = MinOf(MaxOf(0.1, q), 10.0);
        const double z0 = (d - k.ad) * (d + k.ad) * th * 0.25 / d;
        double t = MinOf(1.7, z0 / 8.0e3);
        t = t * t * t * t * t * t;
        const double et = (k.etq * std::exp(-t) + 1.0) * z0 / 1.7556e3;
        const double ett = MaxOf(et, 1.0);
        h0 = (FrequencyGain(r1, ett) + FrequencyGain(r2, ett)) * 0.5;
        h0 += MinOf(h0, (1.38 - std::log(ett)) * std::log(ss) * std::log(q) * 0.49);
        h0 = PositiveDiff(h0, 0.0);
        if (et < 1.0) {
            const double g = (1.0 + 1.4142 / r1) * (1.0 + 1.4142 / r2);
            h0 = et * h0 + (1.0 - et) * 4.343 * std::log(g * g * (r1 + r2) / (r1 + r2 + 2.8284));
        }
        if (h0 > 15.0 && k.h0s >= 0.0) h0 = k.h0s;
    }
    k.h0s = h0;
    const double th = s.tha + d * s.gme;
    return ScatterDistanceLoss(th * d) + 4.343 * std::log(47.7 * s.wn * th * th * th * th) -
           0.1 * (s.ens - 301.0) * std::exp(-th * d / 40e3) + h0;
}

}  // namespace orv::itm
