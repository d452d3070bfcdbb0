// The APRS parts of the picture windows: a report's path drawn on every map picture, and the info
// labels hidden or brought to the front.
#pragma once

#include "HeardStations.h"

namespace orv {

// The station and its digipeaters as rings joined by dotted lines, on every map picture window.
void DrawAprsPath(const AprsPath& path);
void HideInfoLabels();
void RaiseInfoLabels();

}  // namespace orv
