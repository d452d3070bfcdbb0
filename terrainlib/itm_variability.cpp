// Variability of the terrain model (ITM 1.2.2 avar): the attenuation not exceeded for the given
// time, location and situation deviates, with the seven climate tables, plus the free-space loss.
//
// Inputs: zzt, zzl, zzc, standard normal deviates of time, location and situation (|z| <= 3.1 in
// range). Requires PrepareProfile (path, climate, mode, recompute level) and ReferenceAttenuation.
// Output: total path loss in dB (the attenuation quantile plus the free-space loss of the path).
// Leaves the recompute level at 0.
#include <cmath>

#include "itm_model.h"

namespace orv::itm {

namespace {

// Climates: 1 equatorial, 2 continental subtropical, 3 maritime subtropical, 4 desert,
// 5 continental temperate, 6 maritime temperate over land, 7 maritime temperate over sea.
constexpr double bv1[7] = {-9.67, -0.62, 1.26, -9.21, -0.62, -0.39, 3.15};
constexpr double bv2[7] = {12.7, 9.19, 15.5, 9.05, 9.19, 2.86, 857.9};
// The three x tables of each group are distances in metres; Recompute hands them to ClimateCurve
// together with the effective distance de.
constexpr double xv1[7] = {144.9e3, 228.9e3, 262.6e3, 84.1e3, 228.9e3, 141.7e3, 2222.e3};
constexpr double xv2[7] = {190.3e3, 205.2e3, 185.2e3, 101.1e3, 205.2e3, 315.9e3, 164.8e3};
constexpr double xv3[7] = {133.8e3, 143.6e3, 99.8e3, 98.6e3, 143.6e3, 167.4e3, 116.3e3};
constexpr double bsm1[7] = {2.13, 2.66, 6.11, 1.98, 2.68, 6.86, 8.51};
constexpr double bsm2[7] = {159.5, 7.67, 6.65, 13.11, 7.16, 10.38, 169.8};
constexpr double xsm1[7] = {762.2e3, 100.4e3, 138.2e3, 139.1e3, 93.7e3, 187.8e3, 609.8e3};
constexpr double xsm2[7] = {123.6e3, 172.5e3, 242.2e3, 132.7e3, 186.8e3, 169.6e3, 119.9e3};
constexpr double xsm3[7] = {94.5e3, 136.4e3, 178.6e3, 193.5e3, 133.5e3, 108.9e3, 106.6e3};
constexpr double bsp1[7] = {2.11, 6.87, 10.08, 3.68, 4.75, 8.58, 8.43};
constexpr double bsp2[7] = {102.3, 15.53, 9.60, 159.3, 8.12, 13.97, 8.19};
constexpr double xsp1[7] = {636.9e3, 138.7e3, 165.3e3, 464.4e3, 93.2e3, 216.0e3, 136.2e3};
constexpr double xsp2[7] = {134.8e3, 143.7e3, 225.7e3, 93.1e3, 135.9e3, 152.0e3, 188.5e3};
constexpr double xsp3[7] = {95.6e3, 98.6e3, 129.7e3, 94.2e3, 113.4e3, 122.7e3, 122.9e3};
constexpr double bsd1[7] = {1.224, 0.801, 1.380, 1.000, 1.224, 1.518, 1.518};
// In VariabilityLoss, a time deviate above this value switches to the tail form of the time
// spread. The 20 of the desert climate lies far beyond the 3.1 range limit, so in-range deviates
// don't reach the tail there.
constexpr double bzd1[7] = {1.282, 2.161, 1.282, 20., 1.282, 1.282, 1.282};
// Just climate 5 has a nonzero second term, so gm stays exactly 1 for the others at every
// frequency.
constexpr double bfm1[7] = {1.0, 1.0, 1.0, 1.0, 0.92, 1.0, 1.0};
constexpr double bfm2[7] = {0.0, 0.0, 0.0, 0.0, 0.25, 0.0, 0.0};
constexpr double bfm3[7] = {0.0, 0.0, 0.0, 0.0, 1.77, 0.0, 0.0};
constexpr double bfp1[7] = {1.0, 0.93, 1.0, 0.93, 0.93, 1.0, 1.0};
constexpr double bfp2[7] = {0.0, 0.31, 0.0, 0.19, 0.31, 0.0, 0.0};
constexpr double bfp3[7] = {0.0, 2.00, 0.0, 1.79, 2.00, 0.0, 0.0};

// Runs before the other steps of Recompute, which read the constants copied here. An unknown
// climate becomes 5 and raises the warning to at least 2, leaving a higher code in place.
void SelectClimate(ModelState& s) {
    if (s.klim <= 0 || s.klim > 7) {
        s.klim = 5;
        s.kwx = (s.kwx > 2) ? s.kwx : 2;
    }
    const int c = s.klim - 1;
    s.cv1 = bv1[c];
    s.cv2 = bv2[c];
    s.yv1 = xv1[c];
    s.yv2 = xv2[c];
    s.yv3 = xv3[c];
    s.csm1 = bsm1[c];
    s.csm2 = bsm2[c];
    s.ysm1 = xsm1[c];
    s.ysm2 = xsm2[c];
    s.ysm3 = xsm3[c];
    s.csp1 = bsp1[c];
    s.csp2 = bsp2[c];
    s.ysp1 = xsp1[c];
    s.ysp2 = xsp2[c];
    s.ysp3 = xsp3[c];
    s.csd1 = bsd1[c];
    s.zd = bzd1[c];
    s.cfm1 = bfm1[c];
    s.cfm2 = bfm2[c];
    s.cfm3 = bfm3[c];
    s.cfp1 = bfp1[c];
    s.cfp2 = bfp2[c];
    s.cfp3 = bfp3[c];
}

// Peels two flags off the mode number: 20 sets ws (no situation variance), 10 sets w1 (no location
// spread), and the rest is kdv. For example, 12 gives w1 and kdv 2. A rest outside 0..3 becomes 0
// with warning 2, but the flags stay set.
void SplitMode(ModelState& s) {
    s.kdv = s.mdvar;
    s.ws = s.kdv >= 20;
    if (s.ws) s.kdv -= 20;
    s.w1 = s.kdv >= 10;
    if (s.w1) s.kdv -= 10;
    if (s.kdv < 0 || s.kdv > 3) {
        s.kdv = 0;
        s.kwx = (s.kwx > 2) ? s.kwx : 2;
    }
}

void Recompute(ModelState& s) {
    // Each level falls through to the lower ones, as in the published model.
    if (s.lvar >= 5) SelectClimate(s);
    if (s.lvar >= 4) SplitMode(s);
    if (s.lvar >= 3) {
        const double q = s.logWave;
        s.gm = s.cfm1 + s.cfm2 / ((s.cfm3 * q) * (s.cfm3 * q) + 1.0);
        s.gp = s.cfp1 + s.cfp2 / ((s.cfp3 * q) * (s.cfp3 * q) + 1.0);
    }
    // The effective heights enter here: a height of 2 m contributes sqrt(36e6) = 6000 m.
    if (s.lvar >= 2)
        s.dexa = std::sqrt(18e6 * s.he[0]) + std::sqrt(18e6 * s.he[1]) + s.dexaWave;
    // Both branches give 130 km at dist = dexa, so the effective distance has no jump. With dexa =
    // 100 km, a 50 km path gives 65 km and a 150 km path 180 km.
    if (s.dist < s.dexa)
        s.de = 130e3 * s.dist / s.dexa;
    else
        s.de = 130e3 + s.dist - s.dexa;
    s.vmd = ClimateCurve(s.cv1, s.cv2, s.yv1, s.yv2, s.yv3, s.de);
    s.sgtm = ClimateCurve(s.csm1, s.csm2, s.ysm1, s.ysm2, s.ysm3, s.de) * s.gm;
    s.sgtp = ClimateCurve(s.csp1, s.csp2, s.ysp1, s.ysp2, s.ysp3, s.de) * s.gp;
    s.sgtd = s.sgtp * s.csd1;
    // Chosen so that sgtd + tgtd / zt equals sgtp at zt = zd, which joins the tail to the middle
    // range without a step.
    s.tgtd = (s.sgtp - s.sgtd) * s.zd;
    if (s.w1) {
        s.sgl = 0.0;
    } else {
        // The location spread stays below 10 dB: q = 13 gives 5 dB. The factor in front rises from
        // 0.2 on very short paths towards 1.
        const double q = (1.0 - 0.8 * std::exp(-MinOf(20.0, s.dist / 50e3))) * s.dh * s.wn;
        s.sgl = 10.0 * q / (q + 13.0);
    }
    if (s.ws) {
        s.vs0 = 0.0;
    } else {
        // A deviation of 8 dB at zero effective distance, falling towards 5 dB; vs0 keeps its
        // square.
        const double t = 5.0 + 3.0 * std::exp(-MinOf(20.0, s.de / 100e3));
        s.vs0 = t * t;
    }
    // Further calls for the same path with other deviates reuse these values until a caller raises
    // the level again.
    s.lvar = 0;
}

}  // namespace

double VariabilityLoss(ModelState& s, double zzt, double zzl, double zzc) {
    constexpr double rt = 7.8, rl = 24.0;
    if (s.lvar > 0) Recompute(s);
    double zt = zzt, zl = zzl;
    const double zc = zzc;
    // Lower modes tie deviates together: 0 moves all three with zc, 1 ties location to situation,
    // 2 ties location to time, 3 keeps them apart. The range check below sees the substituted
    // values.
    switch (s.kdv) {
        case 0:
            zt = zc;
            zl = zc;
            break;
        case 1:
            zl = zc;
            break;
        case 2:
            zl = zt;
            break;
        default:
            break;
    }
    if (std::fabs(zt) > 3.1 || std::fabs(zl) > 3.1 || std::fabs(zc) > 3.1) s.kwx = (s.kwx > 1) ? s.kwx : 1;
    double sgt;
    // The spread differs on either side of the median. The division is reached just for zt above
    // zd, which is at least 1.282 in the tables, so zt can't be zero there.
    if (zt < 0.0)
        sgt = s.sgtm;
    else if (zt <= s.zd)
        sgt = s.sgtp;
    else
        sgt = s.sgtd + s.tgtd / zt;
    const double vs =
        s.vs0 + (sgt * zt) * (sgt * zt) / (rt + zc * zc) + (s.sgl * zl) * (s.sgl * zl) / (rl + zc * zc);
    double yr;
    // Spreads tied to zc are summed as squares into sgc; the others shift the result through yr.
    // Each spread must enter just one of the two here, or it would count twice.
    if (s.kdv == 0) {
        yr = 0.0;
        s.sgc = std::sqrt(sgt * sgt + s.sgl * s.sgl + vs);
    } else if (s.kdv == 1) {
        yr = sgt * zt;
        s.sgc = std::sqrt(s.sgl * s.sgl + vs);
    } else if (s.kdv == 2) {
        yr = std::sqrt(sgt * sgt + s.sgl * s.sgl) * zt;
        s.sgc = std::sqrt(vs);
    } else {
        yr = sgt * zt + s.sgl * zl;
        s.sgc = std::sqrt(vs);
    }
    // Positive deviates lower the attenuation, negative ones raise it.
    double a = s.aref - s.vmd - yr - s.sgc * zc;
    // Compresses gains over free space: -10 dB becomes -10 * 39 / 129, about -3 dB, and large
    // gains shrink towards a tenth. The curve meets a = 0 with slope 1, so the change is smooth.
    if (a < 0.0) a = a * (29.0 - a) / (29.0 - 10.0 * a);
    return a + s.freeSpace;
}

}  // namespace orv::itm
