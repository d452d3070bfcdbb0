// The terrain profile between two positions from the map grid, taken exactly as the link profile
// between two units is, so that a cartesian engine can place a unit at a cell without moving the
// unit's record (workers share the unit table and only read it).
#pragma once

#include <cstdint>

#include "LinkModel.h"

namespace orv {

// Fills ctx.Profile (intervals, interval length, elevations from A), PathAzimuth, PathDistance,
// ProfileMin and ProfileMax for a path from (lonA, latA) to (lonB, latB). Returns the number of
// intervals; 0 when there is no profile (no map, an end off the grid, both ends in one cell).
int16_t ProfileBetweenPositions(LinkContext& ctx, float lonA, float latA, float lonB, float latB);

}  // namespace orv
