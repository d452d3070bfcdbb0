// Reference attenuation of the terrain model (ITM 1.2.2 lrprop, point-to-point): the warning
// checks, the diffraction line, the line-of-sight and scatter coefficients, and the attenuation of
// the current path from the line of its region, never below 0 dB.
//
// Input: d, the distance in metres (0 in point-to-point use: the path length PrepareProfile set is
// kept). Requires PrepareModel and the path parameters of PrepareProfile.
// Outputs in ModelState: aref (dB), the coefficients, the ready flags, the warning code and the
// free-space loss 20 log10(f MHz) + 20 log10(d m) - 27.6 dB of the path.
#include <cmath>

#include "itm_model.h"

namespace orv::itm {

namespace {

void SetupLineOfSight(ModelState& s) {
    LineOfSightLoss(s, 0.0);
    const double d2 = s.dlsa;
    const double a2 = s.aed + d2 * s.emd;
    double d0 = 1.908 * s.wn * s.he[0] * s.he[1];
    double d1;
    // A diffraction intercept of exactly 0 counts as negative here and in the weighting flag.
    if (s.aed > 0.0) {
        d0 = MinOf(d0, 0.5 * s.dla);
        d1 = d0 + 0.25 * (s.dla - d0);
    } else {
        d1 = MaxOf(-s.aed / s.emd, 0.25 * s.dla);
    }
    const double a1 = LineOfSightLoss(s, d1);
    bool weighted = false;
    if (d0 < d1) {
        const double a0 = LineOfSightLoss(s, d0);
        const double q = std::log(d2 / d0);
        s.ak2 = MaxOf(0.0, ((d2 - d0) * (a1 - a0) - (d1 - d0) * (a2 - a0)) /
                               ((d2 - d0) * std::log(d1 / d0) - (d1 - d0) * q));
        weighted = s.aed > 0.0 || s.ak2 > 0.0;
        if (weighted) {
            s.ak1 = (a2 - a0 - s.ak2 * q) / (d2 - d0);
            if (s.ak1 < 0.0) {
                s.ak1 = 0.0;
                s.ak2 = PositiveDiff(a2, a0) / q;
                if (s.ak2 == 0.0) s.ak1 = s.emd;
            }
        }
    }
    if (!weighted) {
        s.ak2 = 0.0;
        s.ak1 = (a2 - a1) / (d2 - d1);
        if (s.ak1 <= 0.0) s.ak1 = s.emd;
    }
    s.ael = a2 - s.ak1 * d2 - s.ak2 * std::log(d2);
    s.wlos = true;
}

void SetupScatter(ModelState& s) {
    ScatterLoss(s, 0.0);
    const double d5 = s.dla + 200e3;
    const double d6 = d5 + 200e3;
    const double a6 = ScatterLoss(s, d6);
    const double a5 = ScatterLoss(s, d5);
    if (a5 < 1000.0) {
        s.ems = (a6 - a5) / 200e3;
        s.dx = MaxOf(s.dlsa, MaxOf(s.dla + 0.3 * s.xae * s.logScatterWave,
                                   (a5 - s.aed - s.ems * d5) / (s.emd - s.ems)));
        s.aes = (s.emd - s.ems) * s.dx + s.aed;
    } else {
        s.ems = s.emd;
        s.aes = s.aed;
        s.dx = 10.e6;
    }
    s.wscat = true;
}

}  // namespace

void ReferenceAttenuation(ModelState& s, double d) {
    if (s.mdp != 0) {
        for (int j = 0; j < 2; ++j) s.dls[j] = std::sqrt(2.0 * s.he[j] / s.gme);
        s.dlsa = s.dls[0] + s.dls[1];
        s.dla = s.dl[0] + s.dl[1];
        s.tha = MaxOf(s.the[0] + s.the[1], -s.dla * s.gme);
        s.wlos = false;
        s.wscat = false;
        if (s.wn < 0.838 || s.wn > 210.0) s.kwx = (s.kwx > 1) ? s.kwx : 1;
        for (int j = 0; j < 2; ++j)
            if (s.hg[j] < 1.0 || s.hg[j] > 1000.0) s.kwx = (s.kwx > 1) ? s.kwx : 1;
        for (int j = 0; j < 2; ++j)
            if (std::fabs(s.the[j]) > 200e-3 || s.dl[j] < 0.1 * s.dls[j] || s.dl[j] > 3.0 * s.dls[j])
                s.kwx = (s.kwx > 3) ? s.kwx : 3;
        // No wave-number test here: code 1 above already covers frequencies out of range.
        if (s.ens < 250.0 || s.ens > 400.0 || s.gme < 75e-9 || s.gme > 250e-9 ||
            s.zgnd.re <= std::fabs(s.zgnd.im))
            s.kwx = 4;
        for (int j = 0; j < 2; ++j)
            if (s.hg[j] < 0.5 || s.hg[j] > 3000.0) s.kwx = 4;
        s.dmin = std::fabs(s.he[0] - s.he[1]) / 200e-3;
        DiffractionLoss(s, 0.0);
        s.xae = s.xaeModel;
        const double d3 = MaxOf(s.dlsa, 1.3787 * s.xae + s.dla);
        const double d4 = d3 + 2.7574 * s.xae;
        const double a3 = DiffractionLoss(s, d3);
        const double a4 = DiffractionLoss(s, d4);
        s.emd = (a4 - a3) / (d4 - d3);
        s.aed = a3 - s.emd * d3;
    }
    if (s.mdp >= 0) {
        s.mdp = 0;
        s.dist = d;
    }
    if (s.dist > 0.0) {
        if (s.dist > 1000e3) s.kwx = (s.kwx > 1) ? s.kwx : 1;
        if (s.dist < s.dmin) s.kwx = (s.kwx > 3) ? s.kwx : 3;
        if (s.dist < 1e3 || s.dist > 2000e3) s.kwx = 4;
    }
    if (s.dist < s.dlsa) {
        if (!s.wlos) SetupLineOfSight(s);
        if (s.dist > 0.0) s.aref = s.ael + s.ak1 * s.dist + s.ak2 * std::log(s.dist);
    }
    if (s.dist <= 0.0 || s.dist >= s.dlsa) {
        if (!s.wscat) SetupScatter(s);
        if (s.dist > s.dx)
            s.aref = s.aes + s.ems * s.dist;
        else
            s.aref = s.aed + s.emd * s.dist;
    }
    s.aref = MaxOf(s.aref, 0.0);
    s.freeSpace = s.freeSpaceF + 20.0 * std::log10(s.dist) - 27.6;
}

}  // namespace orv::itm
