// The DTED layer of the map build: one cell file per degree, read by the library's getdted.
#pragma once

#include <QString>
#include <optional>

#include "LayerCommon.h"

namespace orv {

// What the layer needs of a cell's own header: its count of longitude lines (profiles) and of
// latitude points, and the posts a profile has for the library (from the level character).
struct DtedCellHeader {
    int longitudeLines = 0;
    int latitudePoints = 0;
    int libraryPosts = 0;
};
// The counts of an 80-byte user header label ("UHL" first); empty when it is not one or a count
// is not a number.
struct DtedUhlCounts {
    int longitudeLines = 0;
    int latitudePoints = 0;
};
std::optional<DtedUhlCounts> ParseDtedUhl(const QByteArray& uhl);

// Reads the user header label of `file` ("UHL" at offset 0, or 80 in the alternative layout).
// Empty when the file cannot be read or the header is not a DTED header with sensible counts.
std::optional<DtedCellHeader> ReadDtedHeader(const QString& file, bool altLayout);

// Profiles a degree in 3" units as the library expects them for `header`: the cell's own count
// of longitude intervals, scaled as the library scales level 0 and level 2 cells.
double DtedLongitudeSpacing(const DtedCellHeader& header);

// The four places a cell is looked for under the root, in order (relative to the root):
// dted/E074/N45.DT2, dted/E074/N45.DT1, dted/E0740000/N450000.DT1, dted/E074/N45.DT0.
QStringList DtedCellNames(int lat, int lon);

// Fills MapGrid from the DTED cells covering the map (task 6). False when the task was stopped.
bool ExtractDted(const QString& path, LayerReport* report = nullptr);

}  // namespace orv
