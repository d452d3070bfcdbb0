// The plans of the overlay drawings that need no picture: the lines and labels of a coordinate
// grid, the points of a range ring and the rung of a distance scale.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace orv {

// Grid kinds (GRDindex): 1 10 degrees, 2 1 degree, 3 15 minutes, 4 1 minute, 6 the locator
// subsquares; any other kind draws as 4.
struct GridLine {
    double value = 0;  // latitude of a parallel, longitude of a meridian
    bool wide = false;
    QString label;     // degrees and minutes (seconds too on the locator grid), rounded to the second
};
struct GridPlan {
    int kind = 4;
    double latStep = 0, lonStep = 0;
    int wideEvery = 0;
    std::vector<GridLine> parallels, meridians;
    double lonMin = 0, lonMax = 0, latMin = 0, latMax = 0;
};
// Lines from the step multiple at or below the smallest corner value to the largest, counted by
// whole indices. Nothing for corners that are not finite.
std::optional<GridPlan> PlanGrid(int kind, const float lon[4], const float lat[4]);

// Distance units of the range rings: 1 metre, 2 kilometre, 3 nautical mile, 4 foot, 5 mile.
double MetresPerUnit(int unit);
QString UnitSuffix(int unit);
// Most rings one centre gets.
constexpr int kMaxRings = 1000;

struct RingPoint {
    double lon = 0, lat = 0;
};
// The 361 points of a ring of `radiusM` metres around (lon0, lat0) in the rings' local plane, with
// `cosMidLat` the cosine of the picture's middle latitude. Points that are not finite are left out.
std::vector<RingPoint> RingPoints(double lon0, double lat0, double radiusM, double cosMidLat);
// Ring radii in metres from one step out to `maxDistM` (a ring exactly there included), at most
// kMaxRings. Empty for a step that is not a number above 0.
std::vector<double> RingRadii(double stepM, double maxDistM);

// The scale rung: the first ladder distance above 1.5 x `kmPer50Pixels` (5000 km at the top).
struct ScaleRung {
    double km = 0;
    QString label;
};
std::optional<ScaleRung> ChooseScale(double kmPer50Pixels);

}  // namespace orv
