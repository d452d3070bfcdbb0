// translate and colortest: building and showing the colour ramps of the shaded-relief drawing.
//
// Ramp k is a step colour (2 or 1 per lit channel) times trunc(j / 2), so a lit channel of step 2
// rises from 0 to 254. Pictures here are always true colour: there is no palette to match the
// shades against, so `translate` builds plain colours and answers 0.
#include "draw_ramps.h"

#include <cstring>

#include "OrvPrimitives.h"

namespace orv::lib {
namespace {

// Step colours as COLORREF (red in the low byte).
constexpr uint32_t kRampSteps[kRampCount] = {
    0x020000u,  // blue
    0x000200u,  // green
    0x020200u,  // cyan
    0x000002u,  // red
    0x000102u,  // brown
    0x000202u,  // yellow
    0x020202u,  // grey
    0x020002u,  // magenta
};

// Zeroed at load: black until the first `translate`.
uint32_t gColorRamps[kRampCount][kRampShades] = {};
int32_t gPaletteMode = 0;

}  // namespace

uint32_t RampColor(Ramp ramp, int shade) {
    const int k = static_cast<int>(ramp);
    if (k < 0 || k >= kRampCount || shade < 0 || shade >= kRampShades) return 0;
    return gColorRamps[k][shade];
}

void CopyRamps(uint32_t (&out)[kRampCount][kRampShades]) {
    std::memcpy(out, gColorRamps, sizeof gColorRamps);
}

int32_t PaletteMode() {
    return gPaletteMode;
}

}  // namespace orv::lib

extern "C" ORV_EXPORT int32_t translate(intptr_t /*hpal: no palette devices here*/) {
    using namespace orv::lib;
    gPaletteMode = 0;
    for (int k = 0; k < kRampCount; ++k)
        for (int j = 0; j < kRampShades; ++j)
            gColorRamps[k][j] = kRampSteps[k] * static_cast<uint32_t>(j / 2);
    return gPaletteMode;
}

extern "C" ORV_EXPORT int32_t colortest(OrvSurface* hdc) {
    using namespace orv::lib;
    for (int k = 0; k < kRampCount; ++k)
        for (int row = 4 * k; row < 4 * k + 4; ++row)
            for (int j = 0; j < kRampShades; ++j) SetPixel(hdc, j, row, gColorRamps[k][j]);
    return 256;
}
