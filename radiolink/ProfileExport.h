// The path profile export file: the link's two sites and link data, then one record per profile
// point (the link window's own profile) or per point of a fresh great-circle sampling.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "Utilities.h"

namespace orv {

// 0: the link window's profile as it is (Original). 3..2000: that many great-circle intervals
// (Custom). Kept while the program runs.
extern int16_t ProfileRecords;
constexpr int16_t MinProfileRecords = 3;
constexpr int16_t MaxProfileRecords = 2000;

// Back to the start value (tests).
void ResetProfileExport();

// The number of intervals typed for Custom: the number at the start of `text` (a dot as decimal
// mark, blanks ignored, 0 when there is none), clamped to 3..2000 and rounded half to even.
int16_t ProfileRecordsFromText(const QString& text);

// A bare number in general form (15 significant digits, a dot as decimal mark) with a blank before
// it when it is not negative and one after it.
QString NumberLineText(double value);
// Effective earth-radius factor for a surface refractivity in N-units.
double EarthRadiusFactor(double refractivity);

// The whole file for the pair in `net` (below 1: no net) from the last link computation, as the
// 8-bit CR LF bytes it is saved with. Empty with `error` set when a unit lies outside the table.
// In Original mode the profile's two end elevations are set to the units' own elevations.
QByteArray ProfileExportBytes(int16_t unitA, int16_t unitB, int16_t net, QString* error = nullptr);

// Writes the file in one piece: a failed write leaves any old file at `path` whole and returns
// false with the reason in `error`.
bool ExportPathProfile(const QString& path, int16_t unitA, int16_t unitB, int16_t net,
                       QString* error = nullptr);

}  // namespace orv
