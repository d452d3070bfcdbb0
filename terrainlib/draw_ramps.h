// The colour ramps of the shaded-relief drawing: eight ramps of 256 shades, rebuilt by `translate`.
#pragma once

#include <cstdint>

namespace orv::lib {

enum class Ramp : int { Blue = 0, Green, Cyan, Red, Brown, Yellow, Grey, Magenta };
constexpr int kRampCount = 8;
constexpr int kRampShades = 256;

// Entry `shade` (0..255) of a ramp, as COLORREF. All entries are black until the first `translate`.
uint32_t RampColor(Ramp ramp, int shade);
// Every entry of every ramp at once, as COLORREF.
void CopyRamps(uint32_t (&out)[kRampCount][kRampShades]);

// What `translate` last answered: 0 for a true-colour device (the only kind there is here).
int32_t PaletteMode();

}  // namespace orv::lib
