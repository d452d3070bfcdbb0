// Profiles between positions on the map grid: nearest cell along the straight grid line.
#include "CellProfile.h"

#include <algorithm>
#include <cmath>

#include "AppSettings.h"
#include "MapData.h"

namespace orv {

// Samples n + 1 points evenly along the line in grid coordinates. Slot 1 holds n, slot 2 the
// interval in metres, and the elevations from A to B start at slot 3.
int16_t ProfileBetweenPositions(LinkContext& ctx, float lonA, float latA, float lonB, float latB) {
    std::array<double, ProfileSize>& profile = ctx.Profile;
    profile[0] = profile[1] = profile[2] = 0;
    ctx.PathAzimuth = -1;
    const auto none = [&] {
        profile[1] = 0;
        ctx.ProfileMin = ctx.ProfileMax = 0;
        ctx.PathDistance = 0;
        return int16_t{0};
    };
    const int W = MapGrid.width(), H = MapGrid.height();
    if (!(MapInfo.heightKm > 0) || W < 2 || H < 2) return none();
    const float spanX = MapBounds.lon2 - MapBounds.lon1;
    const float spanY = MapBounds.lat2 - MapBounds.lat3;
    if (!(spanX != 0) || !(spanY != 0) || !std::isfinite(spanX) || !std::isfinite(spanY)) return none();
    const float sx = static_cast<float>(W - 1) / spanX;
    const float sy = static_cast<float>(H - 1) / spanY;
    const auto gridX = [&](float lon) {
        // Takes the short way over the 180 degree meridian: from 179 to -179 the difference is
        // -358, which becomes 2.
        float d = lon - MapBounds.lon1;
        if (d > 180.0f) d -= 360.0f;
        if (d < -180.0f) d += 360.0f;
        return d * sx;
    };
    const float x0 = gridX(lonA), y0 = (latA - MapBounds.lat3) * sy;
    const float x1 = gridX(lonB), y1 = (latB - MapBounds.lat3) * sy;
    // Comparisons with NaN are false, so a position that is not a number is refused here too.
    const auto onGrid = [&](float x, float y) { return x >= 0 && x <= W - 1 && y >= 0 && y <= H - 1; };
    if (!onGrid(x0, y0) || !onGrid(x1, y1)) return none();

    ctx.PathAzimuth = Azimuth(y1 - y0, x1 - x0) / 0.017453292519943278;
    float lowest = 9999, highest = -1000;
    const double L =
        std::sqrt(static_cast<double>(x1 - x0) * (x1 - x0) + static_cast<double>(y1 - y0) * (y1 - y0));
    // Limits the last slot written, n + 3. A path of 1000 grid steps capped at 500 is sampled at
    // every second step.
    const int maxPts = std::clamp<int32_t>(MaxPflPts, 1, MaxProfileIntervals - 1);
    const int n = static_cast<int>(std::nearbyint(std::min(L, static_cast<double>(maxPts))));
    // Ends at most half a grid step apart round to no interval. PathAzimuth has already been set
    // on this exit.
    if (n <= 0) return none();
    const float ux = (x1 - x0) / static_cast<float>(n);
    const float uy = (y1 - y0) / static_cast<float>(n);
    for (int k = 0; k <= n; ++k) {
        // The clamp catches float rounding that would carry the last point past the grid's edge.
        const int col = std::clamp(static_cast<int>(std::nearbyint(k * ux + x0)), 0, W - 1);
        const int row = std::clamp(static_cast<int>(std::nearbyint(k * uy + y0)), 0, H - 1);
        const float e = MapGrid.at(col, row);
        profile[static_cast<size_t>(k) + 3] = e;
        highest = std::max(highest, e);
        lowest = std::min(lowest, e);
    }
    // Points beyond this path keep nothing of an earlier, longer one.
    std::fill(profile.begin() + n + 4, profile.end(), 0.0);
    ctx.ProfileMin = lowest;
    ctx.ProfileMax = highest;
    profile[1] = n;
    // The H - 1 row steps span heightKm, and the same scale serves both axes. With L = 50, H = 101
    // and 20 km the path is 10 km, so 50 intervals are 200 m each.
    ctx.PathDistance = L / (H - 1) * MapInfo.heightKm;
    profile[2] = ctx.PathDistance * 1000.0 / n;
    return static_cast<int16_t>(n);
}

}  // namespace orv
