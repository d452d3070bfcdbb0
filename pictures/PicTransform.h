// Position <-> pixel conversions of georeferenced pictures (kinds 1 and 2).
#pragma once

#include "PicData.h"

namespace orv {

// The pixel (x, y), whole numbers, of a position on a picture of scaleWidth x scaleHeight pixels.
// True when the position lies inside the picture (margin 0.0001 of its extent). The pixel is
// computed also for positions outside; for kinds other than 1 and 2 it is (1 - W, 1 - H).
// A degenerate picture (equal corners, one pixel wide or high) answers false and leaves x, y as
// they were.
bool LonLatToPixel(const PicData& pic, int scaleWidth, int scaleHeight, float lon, float lat, float& x,
                   float& y);

// The position of pixel (x, y). True when the pixel lies within the picture; positions outside are
// extrapolated. Kinds other than 1 and 2, and pictures one pixel wide or high, answer false and
// leave lon, lat as they were.
bool PixelToLonLat(const PicData& pic, int scaleWidth, int scaleHeight, float x, float y, float& lon,
                   float& lat);

}  // namespace orv
