// The stereo cursor's state and the places of its marks.
#include "StereoCursor.h"

#include <algorithm>
#include <cmath>

namespace orv {

// Keeps one shared cursor and turns its position and parallax into the corners of its four marks,
// shifting one pair right and the other left.
StereoCursorState StereoCursor;

void StepStereoCursor(StereoCursorState& s, float x, float y, float dz, bool relative) {
    if (relative) {
        s.x += x;
        s.y += y;
        s.parallax = std::min(30.0f, std::max(-10.0f, s.parallax + dz));
    } else {
        s.x = x;
        s.y = y;
    }
}

StereoMarkPlaces StereoMarks(const StereoCursorState& s) {
    const auto Int = [](double v) { return static_cast<int>(std::floor(v)); };
    StereoMarkPlaces m{};
    const double X = s.x, Y = s.y, P = s.parallax;
    // The two halves add up to P for whole values, odd ones included: X = 100 and P = 5 give 100 +
    // 3 - 4 = 99 and 100 - 2 - 4 = 94.
    m.left[0] = Int(X + Int((P + 1) / 2) - 4);
    m.left[1] = Int(X - Int(P / 2) - 4);
    m.left[2] = m.left[0] - 1;
    m.left[3] = m.left[1] - 1;
    m.top[0] = m.top[1] = Int(Y - 4);
    m.top[2] = m.top[3] = Int(Y - 5);
    return m;
}

void ResetStereoCursor() {
    StereoCursor = StereoCursorState{};
}

}  // namespace orv
