// The ranges within which the network model's values lie, as the program's own boxes and placings
// make them. A networks file or a unit list with a value outside is damaged: these values reach the
// map centre, the locator, float-to-integer conversions and the propagation model unchecked.
#pragma once

#include <cmath>

namespace orv {

// A closed range of a stored value; not-a-number lies in none.
struct ValueRange {
    double low = 0, high = 0;
    constexpr bool contains(double v) const { return v >= low && v <= high; }
};

// Positions as the program stores them: latitudes up to the poles, longitudes up to a turn either
// side (a unit placed on a map across the 180th meridian lies beyond 180).
constexpr ValueRange UnitLatitudeRange{-90, 90};
constexpr ValueRange UnitLongitudeRange{-360, 360};
// Ground elevations as placing a unit copies them from the elevation grid, whose cells take any
// 16-bit value (the map window's initial elevation box: -32768 to 32767); the unit window's own box
// (-999 to 9999) lies within.
constexpr ValueRange UnitElevationRange{-32768, 32767};

// The boxes of the networks properties window, each widened down to 0, the value of a field that
// was never filled in (a member height of 0 stands for the system's antenna height).
constexpr ValueRange MemberHeightRange{0, 99999};  // m
constexpr ValueRange FrequencyRange{0, 100000};    // MHz
constexpr ValueRange PermittivityRange{0, 10000};  // relative
constexpr ValueRange ConductivityRange{0, 10000};  // S/m
constexpr ValueRange RefractivityRange{0, 400};    // N-units
constexpr ValueRange PercentRange{0, 100};         // time, locations, situations
constexpr ValueRange ExtraLossRange{0, 100};       // % of city or forest

inline bool UnitPositionInRange(double lon, double lat) {
    return UnitLongitudeRange.contains(lon) && UnitLatitudeRange.contains(lat);
}

}  // namespace orv
