// The polar coverage's own settings: the From and To thresholds, the link direction, the antenna
// choices and the automatic threshold range. Read when the coverage window opens, written when it
// closes; the engine reads the variables.
#pragma once

#include <cstdint>

namespace orv {

extern float CoverageLow;   // "CovLow": From, S-unit code, dBm (also for uV) or dBuV/m
extern float CoverageHigh;  // "CovHigh": To, same unit
extern uint8_t CovDir;      // "CovDir": 0 centre transmits, else the mobile transmits
extern uint8_t CovAnt;      // "CovAnt": front beam toward the mobile unit
extern uint8_t CovAntDraw;  // "CovAntDraw": mark the centre unit with its pattern afterwards
extern int16_t CovIndex;    // "CovIndex": list position of the last pattern applied
extern int16_t CovAutoset;  // "CovAutoset": thresholds anchored at the receiver threshold

void ReadCoverageSettings();
// In the order CovLow, CovHigh, CovDir, CovAnt, CovAntDraw, CovIndex, CovAutoset.
void WriteCoverageSettings();
// Back to the start values (tests).
void ResetCoverageSettings();

}  // namespace orv
