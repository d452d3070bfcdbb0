// The unit list file: a TAB-separated text of units (name, state, position, elevation, icon,
// colours, label style) exchanged between networks and with other programs.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

#include "NetModel.h"

namespace orv {

// The title line, without its line end.
QByteArray UnitListTitle();
// One data line of a unit, without its line end.
QByteArray UnitListLine(const UnitRecord& unit, uint8_t icon);

enum class UnitListExport { Done, InvalidFile, Failed };
// Appends every placed unit of the tables to the list (creating it with its title line). The file
// is rewritten through a temporary file, so a failed export leaves the old list whole.
UnitListExport ExportUnitList(const QString& path);

struct ImportedUnit {
    UnitRecord unit;
    uint8_t icon = 0;
};
struct UnitListContents {
    bool found = false;  // the file exists and could be opened
    int count = 0;       // entries read (0 for a wrong title line)
    int refused = 0;     // lines skipped for an impossible position or elevation
    std::vector<ImportedUnit> units;
};
// Elevations a unit list may give, metres: the range of the unit window's box.
constexpr double MinUnitListElevation = -999;
constexpr double MaxUnitListElevation = 9999;

// Reads a unit list. Lines at 0, 0 or with fewer than nine fields are skipped; a position outside
// -90..90 / -180..180 or an elevation outside the range above is refused and counted; a colour or
// style that is not a number ends the reading at that line, whose unit keeps the fields read so far.
UnitListContents ReadUnitList(const QString& path);

}  // namespace orv
