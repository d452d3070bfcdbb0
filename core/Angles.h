// Angles brought back into their turn of the circle. Every wrap in the program goes through here:
// one exact remainder, never steps of 360, which cannot end for a large float (adding 360 to
// -3.3e19 leaves it unchanged).
#pragma once

#include <cmath>

namespace orv {

// Degrees into [0, 360). Not-a-number and the infinities give not-a-number.
inline double WrapDegrees360(double degrees) {
    double r = std::remainder(degrees, 360.0);  // exact, within -180..180
    if (r < 0) r += 360.0;
    // A tiny negative remainder plus 360 rounds to 360 itself.
    return r >= 360.0 ? 0.0 : r;
}

// Degrees into [-180, 180). Not-a-number and the infinities give not-a-number.
inline double WrapDegrees180(double degrees) {
    const double r = std::remainder(degrees, 360.0);  // exact, within -180..180
    return r >= 180.0 ? r - 360.0 : r;
}

// A longitude into -180..180 as steps of 360 towards it would leave it: a value above 180 ends in
// (-180, 180], one below -180 in [-180, 180), and one already within stays as it is.
inline double WrapLongitude(double lon) {
    if (!(lon > 180.0 || lon < -180.0)) return lon;
    const double r = WrapDegrees180(lon);
    return r == -180.0 && lon > 0 ? 180.0 : r;
}

}  // namespace orv
