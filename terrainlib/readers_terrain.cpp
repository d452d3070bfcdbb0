// getterrain: resamples one elevation grid into another by bilinear interpolation, rounded to metres.
//
// Inputs: destination grid (written in place); source grid (read only); x0, y0: destination column
// and row that correspond to source element (0, 0); stepX, stepY: source elements per destination
// cell (> 0). Result: always 1. No source value is treated as invalid.
#include <algorithm>
#include <cmath>

#include "OrvPrimitives.h"
#include "readers_common.h"

extern "C" ORV_EXPORT int32_t getterrain(OrvGrid* dst, const OrvGrid* src, int32_t x0, int32_t y0,
                                         float stepX, float stepY) {
    using namespace orv::lib;
    // A step of 0 or less would walk the source backwards past its first element.
    if (!IsUsableGrid(dst) || !IsUsableGrid(src) || IsEmptyGrid(*dst) || IsEmptyGrid(*src)) return 1;
    if (!(stepX > 0.0f) || !(stepY > 0.0f) || !std::isfinite(stepX) || !std::isfinite(stepY)) return 1;

    const float srcFirstX = static_cast<float>(src->lower[0]), srcLastX = static_cast<float>(src->upper[0]);
    const float srcFirstY = static_cast<float>(src->lower[1]), srcLastY = static_cast<float>(src->upper[1]);
    int64_t x = std::max<int64_t>(x0, dst->lower[0]);
    float sx = std::max(std::floor(static_cast<float>(x - x0) * stepX), srcFirstX);
    const int64_t yStart = std::max<int64_t>(y0, dst->lower[1]);
    const float syStart = std::max(static_cast<float>(yStart - y0) * stepY, srcFirstY);

    while (x <= dst->upper[0] && sx < srcLastX) {
        const auto ix = static_cast<int32_t>(sx);
        const double fx = static_cast<double>(sx) - ix;
        float sy = syStart;
        for (int64_t y = yStart; y <= dst->upper[1] && sy < srcLastY; ++y, sy += stepY) {
            const auto iy = static_cast<int32_t>(sy);
            const double fy = static_cast<double>(sy) - iy;
            const double v00 = GridAt(*src, ix, iy), v10 = GridAt(*src, ix + 1, iy);
            const double v01 = GridAt(*src, ix, iy + 1), v11 = GridAt(*src, ix + 1, iy + 1);
            const double v = (v00 * (1.0 - fx) + v10 * fx) * (1.0 - fy) + (v01 * (1.0 - fx) + v11 * fx) * fy;
            GridAt(*dst, static_cast<int32_t>(x), static_cast<int32_t>(y)) =
                static_cast<int16_t>(std::floor(v + 0.5));
        }
        sx += stepX;
        ++x;
        if (!ReportProgress(static_cast<int32_t>(x))) break;
    }
    return 1;
}
