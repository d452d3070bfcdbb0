// The S-meter scale and the coverage thresholds expressed as margins over the receiver threshold.
#pragma once

#include <array>
#include <cstdint>

namespace orv {

// S-meter code of a received level: 0..9 S-units, 10..60 dB over S9 in steps of 10. levelDbm is
// the level in dBm, marginDb the same level above the receiver threshold. A step of 0 is replaced
// by its band default in the stored value. An S9 level of 0 or below means the relative scale.
int16_t SMeterValue(float levelDbm, float marginDb, float MHz);

// Signal unit codes of the coverage thresholds.
enum SignalUnit : int16_t { SignalSUnit = 0, SignalDbm = 1, SignalMicrovolt = 2, SignalDbuVm = 3 };

// The fixed link-budget terms of a transmitter-receiver pair and the From/To thresholds as margins
// over the receiver threshold: [0] EIRP dBm, [1] receiver antenna gain dBi, [2] receiver line loss
// dB, [3] receiver threshold dBm, [4] From margin dB, [5] To margin dB. unitA transmits unless
// `reverse`. Unit code 3 reads LinkParams.Frequency. The indexes must be valid.
void LinkBudgetTerms(std::array<float, 6>& terms, int16_t unitA, int16_t unitB, int16_t net,
                     int16_t thresholdUnit, bool useTo, bool reverse, float from, float to, float MHz);
// The same for an engine on its own link state: unit code 3 uses `linkMHz` (its Frequency).
void LinkBudgetTerms(std::array<float, 6>& terms, int16_t unitA, int16_t unitB, int16_t net,
                     int16_t thresholdUnit, bool useTo, bool reverse, float from, float to, float MHz,
                     double linkMHz);

}  // namespace orv
