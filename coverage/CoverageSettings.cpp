// Reading and writing the polar coverage settings, with their defaults beside the keys.
#include "CoverageSettings.h"

#include "Settings.h"

namespace orv {

// Keeps the polar coverage settings in globals and moves them to and from the stored settings.
// Reading overwrites all seven globals, and writing stores their current values under the same
// keys. Each default stands here, in the read fallbacks and in the reset, so a change must be made
// in all three places.
float CoverageLow = -107;
float CoverageHigh = -67;
uint8_t CovDir = 0;
uint8_t CovAnt = 0;
uint8_t CovAntDraw = 0;
int16_t CovIndex = 0;
int16_t CovAutoset = 1;

void ReadCoverageSettings() {
    CoverageLow = ReadSettingLocaleFloat(QStringLiteral("CovLow"), -107);
    CoverageHigh = ReadSettingLocaleFloat(QStringLiteral("CovHigh"), -67);
    // The last two arguments span uint8_t, which the narrowing cast needs: 256 would become 0.
    CovDir = static_cast<uint8_t>(ReadSettingPoint16(QStringLiteral("CovDir"), 0, 0, 255));
    CovAnt = static_cast<uint8_t>(ReadSettingPoint16(QStringLiteral("CovAnt"), 0, 0, 255));
    CovAntDraw = static_cast<uint8_t>(ReadSettingPoint16(QStringLiteral("CovAntDraw"), 0, 0, 255));
    CovIndex = ReadSettingPoint16(QStringLiteral("CovIndex"), 0);
    CovAutoset = ReadSettingPoint16(QStringLiteral("CovAutoset"), 1);
}

void WriteCoverageSettings() {
    WriteSettingFloat(QStringLiteral("CovLow"), CoverageLow);
    WriteSettingFloat(QStringLiteral("CovHigh"), CoverageHigh);
    WriteSettingInt(QStringLiteral("CovDir"), CovDir);
    WriteSettingInt(QStringLiteral("CovAnt"), CovAnt);
    WriteSettingInt(QStringLiteral("CovAntDraw"), CovAntDraw);
    WriteSettingInt(QStringLiteral("CovIndex"), CovIndex);
    WriteSettingInt(QStringLiteral("CovAutoset"), CovAutoset);
}

// Only the globals change; stored values remain until WriteCoverageSettings runs.
void ResetCoverageSettings() {
    CoverageLow = -107;
    CoverageHigh = -67;
    CovDir = CovAnt = CovAntDraw = 0;
    CovIndex = 0;
    CovAutoset = 1;
}

}  // namespace orv
