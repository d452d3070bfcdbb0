// The program cursor: its position, the map cell under it, and its cross-hairs on every picture.
#pragma once

#include <cstdint>

namespace orv {

extern float CursorLon;  // always within -180 .. 180
extern float CursorLat;
extern int32_t CursorCol;  // MapGrid cell under the cursor, kept while the cursor is off the map
extern int32_t CursorRow;
extern float CursorElevation;

// Back to the start values (tests).
void ResetCursor();

// Moves the cursor: read-out in the status line and cross-hairs on every picture window. Does
// nothing while a task runs.
void MoveCursor(float lon, float lat);

}  // namespace orv
