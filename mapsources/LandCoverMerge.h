// The land-cover source of the merge window: the classes under a picture window, block by block,
// with an optional legend.
#pragma once

#include <QImage>
#include <cstdint>

namespace orv {

class frmPic;

// Merges the land cover under `window` into its picture with `mergeMode`; `legendCorner` 0 or
// below draws no legend, 1 top-left, 2 top-right, 3 bottom-right, 4 and above bottom-left.
void GetLandCoverMap(int16_t mergeMode, frmPic* window, int16_t legendCorner);

// Draws the legend of the fourteen classes into `picture` in the corner given.
void DrawLandCoverLegend(QImage& picture, int16_t legendCorner);

}  // namespace orv
