// The combined coverage's set-up: kept while the program runs, outside the settings store; the
// From/To ranges and the single colour get their defaults with every new network set.
#pragma once

#include <array>
#include <cstdint>

namespace orv {

extern int16_t CombinedNet;         // net whose parameters serve every link (0 = none)
extern int16_t CombinedMobile;      // the mobile unit (0 = none)
extern int16_t CombinedSignalUnit;  // 0 S-unit, 1 dBm, 2 uV, 3 dBuV/m
// (unit, 0) From and (unit, 1) To per signal unit; uV values are kept in uV.
extern std::array<std::array<float, 2>, 4> CombinedRange;
extern uint32_t CombinedColor;       // the single colour
extern int16_t CombinedDirection;    // 0 "Mobile Rx" (the fixed units transmit), 1 "Mobile Tx"
extern int16_t CombinedOutputs;      // bit 0 export the cells, bit 1 save frame pictures
extern bool CombinedRainbow;         // the window's Rainbow box, remembered between openings

constexpr int16_t CombinedExportBit = 1;
constexpr int16_t CombinedFramesBit = 2;

// The defaults of a new network set: ranges S 1..40, dBm -107..-67, uV 1..100, dBuV/m 50..200,
// colour green.
void SetCombinedDefaults();
// Everything back to its start values (tests).
void ResetCombinedSettings();

}  // namespace orv
