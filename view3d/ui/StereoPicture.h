// The red/blue stereo picture of the map and the stereo cursor on it.
#pragma once

namespace orv {

class frmPic;

// The anaglyph of the 2D source picture in a new picture window (task 12).
void MakeStereoPicture();

// Shows the stereo cursor on a stereo picture (hides its marks on any other window): relative moves
// it by (x, y) and changes its parallax by dz, else puts it at (x, y).
void MoveStereoCursor(frmPic* window, float x, float y, float dz, bool relative);

}  // namespace orv
