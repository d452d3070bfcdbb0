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

// What a unit list holds at most. The import window lists its entries in rows counted in 16 bits;
// a line carries nine short fields (a name, a flag, three numbers, an icon number, two colours and
// a style), far below 1024 characters even with fields added by another program.
constexpr int MaxUnitListEntries = 32767;
constexpr qsizetype MaxUnitListLineBytes = 1024;
// The largest unit list: its title line and the most entries, each at the longest line, CR LF.
constexpr qint64 MaxUnitListBytes = (1LL + MaxUnitListEntries) * (MaxUnitListLineBytes + 2);

enum class UnitListExport { Done, InvalidFile, TooLarge, Failed };
// Appends every placed unit of the tables to the list (creating it with its title line, also in an
// existing empty file). The file is rewritten through a temporary file, so a failed export leaves
// the old list whole. A list that would grow beyond what a unit list holds is left as it is
// (TooLarge); a list that cannot be read or written is Failed. `why` says why in both cases.
UnitListExport ExportUnitList(const QString& path, QString* why = nullptr);

struct ImportedUnit {
    UnitRecord unit;
    uint8_t icon = 0;
};
struct UnitListContents {
    bool found = false;  // the file exists and could be opened
    int count = 0;       // entries read (0 for a wrong title line)
    int refused = 0;     // lines skipped for an impossible position or elevation
    std::vector<ImportedUnit> units;
    // Not empty when the file was refused whole (then nothing is read): larger than any unit list,
    // a line longer than a unit list's, more entries than a list holds, or a read that failed.
    QString error;
};
// Elevations a unit list may give, metres: the range of the unit window's box.
constexpr double MinUnitListElevation = -999;
constexpr double MaxUnitListElevation = 9999;

// Reads a unit list, line by line. Lines at 0, 0 or with fewer than nine fields are skipped; a
// position outside -90..90 / -180..180 or an elevation outside the range above is refused and
// counted; a colour or style that is not a number ends the reading at that line, whose unit keeps the
// fields read so far. A file larger than MaxUnitListBytes is refused from its size, unread.
UnitListContents ReadUnitList(const QString& path);

}  // namespace orv
