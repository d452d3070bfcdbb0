// Picture warping by four corners, with the number of worker threads chosen by the caller (the export
// chooses all cores; tests compare one thread with several).
#pragma once

#include <cstdint>

#include "orvesa32.h"

namespace orv::lib {

struct MergeArgs {
    OrvSurface* dst = nullptr;
    int32_t x0 = 0, y0 = 0, width = 0, height = 0;
    const OrvSurface* src = nullptr;
    // Source positions of the destination rectangle's corners: top-left, top-right, bottom-right,
    // bottom-left, each x then y.
    float tlx = 0, tly = 0, trx = 0, trY = 0, brx = 0, bry = 0, blx = 0, bly = 0;
    int32_t mode = 0;
    float contrast = 1, brightness = 1;
};

// threads <= 0: one per core. Any count gives the same pixels; progress is reported once per row, in
// row order, from the calling thread.
int32_t MergeMultiply(const MergeArgs& a, int threads);

}  // namespace orv::lib
