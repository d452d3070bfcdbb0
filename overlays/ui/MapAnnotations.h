// Coordinate grids, range rings, corner coordinates and the distance scale drawn on a picture
// window, each ending with the keep question.
#pragma once

#include <cstdint>

namespace orv {

class frmPic;
class PictureSurface;

// Grid, ring and contour colour ("ContourCol") and the label choices the grid and ring dialogs share.
constexpr uint32_t kDefaultContourCol = 200u | (180u << 8) | (160u << 16);

// One line of `width` pixels in `colour` from (x1, y1) toward (x2, y2), the end pixel left out.
void DrawLineColor(PictureSurface* box, float x1, float y1, float x2, float y2, uint32_t colour, int width = 1);

// Latitude-longitude or locator grid of `kind` (GRDindex); label style bit 0 labels, bit 1 without
// their boxes. Map and calibrated pictures only.
void DrawGrid(frmPic* window, float kind, uint32_t colour, int labelStyle);
// The UTM grid on a picture window: spacing 0 1 km, 1 10 km.
void DrawUtmGridOnPicture(frmPic* window, int16_t spacing, uint32_t colour);

// Range rings around the cursor, unit CurrentUnit, or every selected unit (CurrentUnit < 0). `unit`
// 1..5, `step` and `maxRange` in that unit (maxRange 0: out to the farthest corner).
void DrawRings(frmPic* window, int unit, float step, int style, uint32_t colour, float maxRange);

// The corners' coordinates in white boxes (refused while a task runs).
void DrawCornerCoordinates(frmPic* window);
// The distance scale in corner `where` (0 bottom right, 1 bottom left, 2 top right, 3 top left).
void DrawDistanceScale(frmPic* window, int where);

}  // namespace orv
