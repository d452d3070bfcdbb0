/*
 * Converts between signal levels and S-meter steps, and expresses coverage thresholds as margins
 * over the receiver threshold. SMeterValue goes from a level to a code; LinkBudgetTerms goes the
 * other way, from threshold values to margins, next to the fixed terms of the link. Both choose
 * the S9 level and step by whether the frequency reaches 30 MHz.
 */
#include "SignalScale.h"

#include <algorithm>
#include <cmath>

#include "AppSettings.h"
#include "LinkModel.h"
#include "NetModel.h"

namespace orv {

int16_t SMeterValue(float levelDbm, float marginDb, float MHz) {
    const bool high = MHz >= 30.0f;
    float& step = high ? SStepHigh : SStepLow;
    // The reference makes this default stay in the setting for later callers.
    if (step == 0) step = high ? 3.0f : 6.0f;
    const float s9 = high ? S9LevelHigh : S9LevelLow;
    // A level of 0 or below has no logarithm: such a stored value reads as the relative scale.
    float d;
    if (s9 > 0)
        d = static_cast<float>(levelDbm - (20.0 * std::log10(static_cast<double>(s9)) - 107.0));
    else
        d = marginDb - 8.0f * step;
    if (!std::isfinite(d)) return 0;
    if (d >= 5.0f) {
        // The clamp lifts 5 dB, which rounds to 0, to code 10; 15 dB gives 20.
        const float code = std::nearbyint(d / 10.0f) * 10.0f;
        return static_cast<int16_t>(std::clamp(code, 10.0f, 60.0f));
    }
    const float code = std::nearbyint(d / step + 9.0f);
    return static_cast<int16_t>(std::clamp(code, 0.0f, 9.0f));
}

void LinkBudgetTerms(std::array<float, 6>& terms, int16_t unitA, int16_t unitB, int16_t net,
                     int16_t thresholdUnit, bool useTo, bool reverse, float from, float to, float MHz) {
    LinkBudgetTerms(terms, unitA, unitB, net, thresholdUnit, useTo, reverse, from, to, MHz, LinkParams.Frequency);
}

void LinkBudgetTerms(std::array<float, 6>& terms, int16_t unitA, int16_t unitB, int16_t net,
                     int16_t thresholdUnit, bool useTo, bool reverse, float from, float to, float MHz,
                     double linkMHz) {
    const int tx = reverse ? unitB : unitA;
    const int rx = reverse ? unitA : unitB;
    const SystemRecord& t = Systems(MemberSystem(net, tx));
    const SystemRecord& r = Systems(MemberSystem(net, rx));
    // The floor keeps zero power finite, at -50 dBm before loss and gain.
    terms[0] = static_cast<float>(10.0 * std::log10(std::max(static_cast<double>(t.TxPower), 1e-8)) + 30.0 -
                                  MemberLineLoss(net, tx) + t.AntennaGain);
    terms[1] = r.AntennaGain;
    terms[2] = MemberLineLoss(net, rx);
    terms[3] = r.RxThreshold;

    const bool high = MHz >= 30.0f;
    const float level = high ? S9LevelHigh : S9LevelLow;
    float s = high ? SStepHigh : SStepLow;

    if (thresholdUnit == SignalDbuVm) {
        // Field strength at the receiver threshold, so subtracting it leaves a margin.
        const double R = 20.0 * std::log10(linkMHz) + 77.21 + terms[3] - terms[1] + terms[2];
        terms[4] = static_cast<float>(from - R);
        terms[5] = static_cast<float>(to - R);
        return;
    }
    if (thresholdUnit != SignalSUnit) {
        terms[4] = from - terms[3];
        terms[5] = to - terms[3];
        return;
    }
    if (s == 0) s = 6.0f;
    // Level of S1 above the receiver threshold; the relative scale puts S1 at the threshold.
    const float o =
        level > 0
            ? static_cast<float>(20.0 * std::log10(static_cast<double>(level)) - 107.0 - 8.0 * s - terms[3])
            : 0.0f;
    // From takes the lower edge of its step and To the upper: on the relative scale with s = 6, S3
    // to S5 gives 9 to 27. Above S9 the half step is 5 dB.
    terms[4] = from > 9 ? from + 8 * s + o - 5 : o - s / 2 + s * (from - 1);
    if (useTo)
        terms[5] = to > 9 ? to + 8 * s + o + 5 : o + s / 2 + s * (to - 1);
    else
        terms[5] = terms[4] + s / 2;
}

}  // namespace orv
