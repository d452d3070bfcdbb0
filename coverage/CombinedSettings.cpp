// The combined coverage's set-up values.
#include "CombinedSettings.h"

#include "ColorScale.h"

namespace orv {

// Holds the combined coverage's inputs as plain globals, with one function that restores the
// ranges and colour and another that resets everything through it.
int16_t CombinedNet = 0;
int16_t CombinedMobile = 0;
int16_t CombinedSignalUnit = 0;
// SetCombinedDefaults repeats these numbers, so a change here has to be made there too.
std::array<std::array<float, 2>, 4> CombinedRange{{{1.0f, 40.0f}, {-107.0f, -67.0f}, {1.0f, 100.0f}, {50.0f, 200.0f}}};
uint32_t CombinedColor = 0x00FF00u;  // RGB(0, 255, 0)
int16_t CombinedDirection = 0;
int16_t CombinedOutputs = 0;
bool CombinedRainbow = false;

void SetCombinedDefaults() {
    CombinedRange = {{{1.0f, 40.0f}, {-107.0f, -67.0f}, {1.0f, 100.0f}, {50.0f, 200.0f}}};
    CombinedColor = Rgb(0, 255, 0);
}

void ResetCombinedSettings() {
    CombinedNet = CombinedMobile = CombinedSignalUnit = 0;
    CombinedDirection = CombinedOutputs = 0;
    CombinedRainbow = false;
    SetCombinedDefaults();
}

}  // namespace orv
