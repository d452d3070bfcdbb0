// The four text lines that describe the last computed link.
#pragma once

#include <QString>

namespace orv {

// `value` with `decimals` decimals in the user's locale, without digit grouping.
QString FormatFixed(double value, int decimals);

// Lines 0 and 1 from the profile outputs (distance, true azimuth, terrain variation).
void ReportProfileLines(const QString& nameA, const QString& nameB);

// Elevation angle at the top of antenna A towards the top of antenna B, degrees, from Profile and
// the antenna heights in LinkParams. `centralAngle` (radians) when the profile came with one (the
// great-circle profile), else negative: then the grid path length over a 6367 km sphere is used.
double ComputePathElevationAngle(double centralAngle = -1.0);

// The rest of the report after a model run: the elevation angle on line 0, the propagation mode
// and clearance (line 2), losses, gains and the worst margin (line 3).
void ReportModelLines(const QString& nameA, const QString& nameB, double margin, double worstFresnelRatio,
                      double worstFresnelKm, double centralAngle = -1.0);

// The report when no net links the pair.
void ReportNoNet();

}  // namespace orv
