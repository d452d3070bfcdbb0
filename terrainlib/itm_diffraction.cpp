// Diffraction attenuation of the terrain model (ITM 1.2.2 adiff): a blend of double knife-edge and
// smooth-earth diffraction with a terrain-clutter term.
//
// Input: d, the distance in metres; 0 initialises the kept values of the current path and returns 0.
// Requires the path parameters and the horizon sums of ReferenceAttenuation.
// Output: attenuation in dB relative to free space.
#include <cmath>

#include "itm_model.h"

namespace orv::itm {

namespace {
constexpr double kThird = 0.3333333;
}

double DiffractionLoss(ModelState& s, double d) {
    DiffractionKept& k = s.diff;
    if (d == 0.0) {
        double q = s.hg[0] * s.hg[1];
        k.qk = s.he[0] * s.he[1] - q;
        if (s.mdp < 0) q += 10.0;
        k.wd1 = std::sqrt(1.0 + k.qk / q);
        k.xd1 = s.dla + s.tha / s.gme;
        q = (1.0 - 0.8 * std::exp(-s.dlsa / 50e3)) * s.dh;
        q *= 0.78 * std::exp(-std::pow(q / 16.0, 0.25));
        k.afo = MinOf(15.0, 2.171 * std::log(1.0 + 4.77e-4 * s.hg[0] * s.hg[1] * s.wn * q));
        k.qk = s.groundQk;
        k.aht = 20.0;
        k.xht = 0.0;
        for (int j = 0; j < 2; ++j) {
            const double a = 0.5 * s.dl[j] * s.dl[j] / s.he[j];
            const double wa = std::pow(a * s.wn, kThird);
            const double pk = k.qk / wa;
            q = (1.607 - pk) * 151.0 * wa * s.dl[j] / a;
            k.xht += q;
            k.aht += HeightGain(q, pk);
        }
        return 0.0;
    }
    const double th = s.tha + d * s.gme;
    const double ds = d - s.dla;
    double q = 0.0795775 * s.wn * ds * th * th;
    double adiffv = KnifeEdgeLoss(q * s.dl[0] / (ds + s.dl[0])) + KnifeEdgeLoss(q * s.dl[1] / (ds + s.dl[1]));
    const double a = ds / th;
    const double wa = std::pow(a * s.wn, kThird);
    const double pk = k.qk / wa;
    q = (1.607 - pk) * 151.0 * wa * th + k.xht;
    const double ar = 0.05751 * q - 4.343 * std::log(q) - k.aht;
    q = (k.wd1 + k.xd1 / d) * MinOf((1.0 - 0.8 * std::exp(-d / 50e3)) * s.dh * s.wn, 6283.2);
    const double wd = 25.1 / (25.1 + std::sqrt(q));
    return ar * wd + (1.0 - wd) * adiffv + k.afo;
}

}  // namespace orv::itm
