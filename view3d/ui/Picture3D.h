// The 3D perspective picture of the map, painted from its 2D source picture, and the projection of
// a geographic position onto a 3D picture window.
#pragma once

#include <cstdint>

#include "View3D.h"

namespace orv {

class frmPic;

// The view a 3D picture window was drawn with, from its members.
View3DRecord WindowView3D(const frmPic& window);
// That view's terms over the window's own grid size (w3, h3) and height scale (q3).
ViewTerms3DRecord WindowViewTerms3D(const frmPic& window);

// The pixel of (lon, lat) at `elevation` metres on a 3D picture window, with that window's own view;
// View3D and ViewTerms3D are left as they are. False for other kinds, outside the picture's corner
// box, or at or behind the viewer.
bool MapTo3DPicture(const frmPic* window, float lon, float lat, float elevation, float& x, float& y);

// Renders the map as a perspective landscape into a new picture window (NewPicture3D) or into the
// active 3D picture, coloured from CurrentPicture (the 2D source). Task 7.
void Draw3DPicture();
// The window Draw3DPicture re-renders when NewPicture3D is false; taken by the 3D dialog when it
// opens, so that a source drawn meanwhile is never painted over.
void SetPicture3DTarget(frmPic* window);

// Worker threads of the projection (0: one per core; tests set 1).
extern int Picture3DThreads;

// Back to the start values: the window counter (tests).
void ResetPicture3D();

}  // namespace orv
