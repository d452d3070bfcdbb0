// The program cursor: its position, the map cell under it, and its cross-hairs on every picture.
#pragma once

#include <cstdint>
#include <functional>

namespace orv {
class frmPic;
}

namespace orv {

extern float CursorLon;  // always within -180 .. 180
extern float CursorLat;
extern int32_t CursorCol;  // MapGrid cell under the cursor, kept while the cursor is off the map
extern int32_t CursorRow;
extern float CursorElevation;

// The 3D views' projection of a position onto their picture (they install it); without it the
// cross-hairs of a 3D view stay hidden.
using MapTo3DFn =
    std::function<bool(frmPic* window, float lon, float lat, float elevation, float& x, float& y)>;
void SetMapTo3DPicture(MapTo3DFn fn);

// The stereo cursor of the 3D views (they install it): (window, x, y, dz, relative). Without it
// nothing happens.
using StereoCursorFn = std::function<void(frmPic* window, float x, float y, float dz, bool relative)>;
void SetStereoCursorMover(StereoCursorFn fn);
void MoveStereoCursorHook(frmPic* window, float x, float y, float dz, bool relative);
// The projection installed with SetMapTo3DPicture (null when none), for the drawings on 3D views.
const MapTo3DFn& MapTo3DPictureHook();

// Back to the start values (tests).
void ResetCursor();

// Moves the cursor: read-out in the status line and cross-hairs on every picture window. Does
// nothing while a task runs.
void MoveCursor(float lon, float lat);

}  // namespace orv
