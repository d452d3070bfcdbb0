// The GTOPO30 layer of the map build: 40 x 50 degree tiles (60 x 30 south of 60 S), read by the
// library's gettopo30.
#pragma once

#include <QString>

#include "LayerCommon.h"

namespace orv {

// "W100N40" for the tile whose west edge is 100 W and north edge 40 N; "W000S60" for 0 E in the
// south-polar row. `west` is wrapped into -180..179 first.
QString Gtopo30TileName(int west, int north);

// Fills MapGrid from the GTOPO30 tiles covering the map (task 2). False when the task was stopped.
bool ExtractGtopo30(const QString& path, LayerReport* report = nullptr);

}  // namespace orv
