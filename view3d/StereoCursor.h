// The stereo cursor: a position and a parallax kept for the whole run, and the places of its four
// marks (a bright square and a dark ring for each eye).
#pragma once

namespace orv {

struct StereoCursorState {
    float x = 0, y = 0;
    float parallax = 0;  // pixels, -10 .. 30
};
extern StereoCursorState StereoCursor;

// relative: moves by (x, y) and changes the parallax by dz within -10 .. 30; else sets the position
// and keeps the parallax.
void StepStereoCursor(StereoCursorState& state, float x, float y, float dz, bool relative);

// Top-left corners of Shape1(0) .. Shape1(3) (9-pixel squares 0 and 1, 11-pixel rings 2 and 3): the
// red mark Int((P + 1) / 2) right of X, the cyan mark Int(P / 2) left of it.
struct StereoMarkPlaces {
    int left[4];
    int top[4];
};
StereoMarkPlaces StereoMarks(const StereoCursorState& state);

void ResetStereoCursor();

}  // namespace orv
