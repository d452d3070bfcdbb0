// The terrain effects painted on the current map picture as long tasks, each ending with the keep
// question: stratification, flood, contours, shadow, grey scale; and the peak search.
#pragma once

#include <cstdint>
#include <functional>

namespace orv {

class frmPic;

// The 2D picture of the current map made CurrentPicture (the coverage code installs its search;
// without it the active picture window is taken when it is a map picture).
void SetSourcePictureFinder(std::function<bool()> finder);
bool FindEffectPicture();

// Cells low <= elevation <= high painted in `colour` on CurrentPicture (its selection only, when shown).
void Stratify(float low, float high, uint32_t colour);
// Flood from the cursor cell: height >= 0 up to the cursor's elevation plus height, below 0 over
// ground of exactly the cursor's elevation.
void Flood(uint32_t colour, float height);
// Contour edges every `interval` metres blended in `colour` (Add or Multiply). An interval that is
// not above 0 is refused: nothing drawn, the task ends saying so.
void DrawContour(float interval, uint32_t colour, bool add);
// The terrain's shadows for a sun at the picture's light azimuth and `elevationDeg`, darkening the
// shadowed pixels by `reductionPercent`.
void DrawShadow(double elevationDeg, double reductionPercent);
// CurrentPicture turned into grey levels; a map picture then counts as grey-scaled.
void ForceGrayScale();
// The cursor to the highest cell inside the window's picture (or its selection).
void FindPeak(frmPic* window);

}  // namespace orv
