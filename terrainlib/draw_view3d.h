// The observer's perspective view and the red/cyan anaglyph, with the number of worker threads
// chosen by the caller (the exports choose all cores; tests compare one thread with several).
#pragma once

#include <cstdint>

#include "orvesa32.h"

namespace orv::lib {

struct ObserverViewArgs {
    const OrvGrid* grid = nullptr;
    const OrvSurface* src = nullptr;  // texture: one pixel per grid cell, row 0 the northern edge
    OrvSurface* dst = nullptr;
    int32_t width = 0, height = 0;
    float sizeKm = 0;  // north-south extent of the map
    float fov = 0;     // radians, (0, 3.1415)
    float step = 0.5f;
    float obsX = 0, obsY = 0, obsZ = 0;  // column, row from the north, metres above sea level
    float tgtX = 0, tgtY = 0, tgtZ = 0;
    uint32_t sky = 0, far = 0, mask = 0;  // COLORREF
};

// threads <= 0: one per core. Columns are independent: any count paints the same pixels and gives
// the same result; progress is reported once per column, in column order, from the calling thread.
int32_t DrawPic3D(const ObserverViewArgs& a, int threads);

// threads <= 0: one per core; rows are independent, progress once per row in row order.
int32_t Top3D(const OrvGrid* grid, const OrvSurface* src, OrvSurface* dst, float scale, float base, int threads);

}  // namespace orv::lib
