// Terrain effects computed from the elevation grid, apart from any picture: the cells of a
// stratification band, the flooded region, contour edges and their colour blends, the shadow mask
// of a sun at an azimuth and elevation, the grey rule and the peak search.
//
// Picture pixel (x, y) stands for grid cell (x, Hmax - y): grid rows count from the south, picture
// rows from the north. Hmax and Wmax are the grid's upper row and column bounds.
#pragma once

#include <QRect>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "MapData.h"

namespace orv {

// Picture rows and columns an effect covers: the grid's, cut to the selection when one is given.
// Empty (x0 > x1 or y0 > y1) when the selection lies off the grid.
struct EffectRange {
    int x0 = 0, x1 = -1, y0 = 0, y1 = -1;
    bool empty() const { return x0 > x1 || y0 > y1; }
};
EffectRange EffectRangeOf(const ElevationGrid& grid, const std::optional<QRect>& selection);

// Flooded cells (index x + y * width, grid rows from the south), 8-connected from (sx, sy): cells at
// or below the start's elevation plus `height`, or, for a negative height, of exactly the start's
// elevation. The start is always flooded; it is clamped into the grid first. Empty for an empty grid.
std::vector<uint8_t> FloodMask(const ElevationGrid& grid, int sx, int sy, float height);

// Whether the cell's class floor(elevation / interval) differs from its west or south neighbour's
// (the cell itself at the grid's west column and south row). `interval` must be above 0.
bool ContourEdge(const ElevationGrid& grid, int x, int g, double interval);
// The contour colour over a pixel: Add averages, Multiply scales; rounding half to even. 0x00BBGGRR.
uint32_t ContourBlend(uint32_t colour, uint32_t pixel, bool add);

// The shadow mask (1 = in shadow), indexed x + y * (Wmax + 1) in picture pixels, of a sun from
// `azimuthDeg` (clockwise from north) at `elevationDeg`, with the earth's curvature, on cells of
// `cellM` metres. The rays are marched on `threads` worker threads (0: every core for a large grid)
// and the mask is the same whatever their number. `ray` is told each finished ray (0..rays-1) in
// order, on the calling thread, and may stop the march by returning false (the mask is then empty).
// Empty for a grid of one row or column.
std::vector<uint8_t> ShadowMask(const ElevationGrid& grid, double azimuthDeg, double elevationDeg, double cellM,
                                const std::function<bool(int ray, int rays)>& ray = {}, int threads = 0);
// Channel kept in shadow: round(v * f), f = clamp(100 - reduction, 0, 100) / 100.
uint32_t Darken(uint32_t pixel, double reductionPercent);

// Grey level of a pixel by the rule that favours green and blue terrain colours.
int GreyLevel(int r, int g, int b);

// The highest cell in columns minCol..maxCol (outer) and rows minRow..maxRow (inner), the first one
// found winning a tie (westmost, then southernmost). Nothing for an empty range.
struct GridCell {
    int col = 0, row = 0;
};
std::optional<GridCell> FindPeakCell(const ElevationGrid& grid, int minCol, int maxCol, int minRow, int maxRow);

}  // namespace orv
