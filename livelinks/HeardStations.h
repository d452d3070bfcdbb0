// APRS stations heard through the packet node: the list of heard stations, the block of units kept
// for them, and the path (station and digipeaters) of the last report, which the windows draw.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "AprsDecoder.h"

namespace orv {

struct HeardStation {
    QString Call;  // the source call, SSID included; compared exactly
    QString Info;  // position, CR LF, monitor header, CR LF, payload of the last report
    float Lon = 0;
    float Lat = 0;
    uint8_t Icon = 0;  // index into the unit icons
};
// In the order the calls were first heard.
extern std::vector<HeardStation> HeardStations;
// The unit the next new station takes (raised to AprsMinUnit when below it); not saved.
extern int16_t AprsNextUnit;

// One point of a report's path: 0 the station, 1..8 the path's calls in order.
struct AprsPathPoint {
    float lat = 0, lon = 0;  // both 0: unknown, not drawn
    int16_t unit = 0;        // a unit of the table, 0 none
    QString label;           // a heard station's call drawn beside the point; "" none
    bool heard = false;      // the point passed the report on (light green ring)
};
using AprsPath = std::array<AprsPathPoint, 9>;

// The first unit whose name, trimmed and upper-cased, equals the name so treated; -1 when none.
int16_t FindUnitByName(const QString& name);

// Records the station, moves its unit (unless a task runs) and hands its path to the windows.
void PlaceAprsStation(const AprsStationReport& report);

// The calls of the "Via " part of a monitor header resolved into path points 1..8 (point 0 left
// to the caller); false when the header has no "Via ".
bool ReadAprsPath(const QString& monitorHeader, AprsPath& path);

// What a unit's info label shows: the unit name (20 characters), CR LF and the heard station's info,
// or "Not received yet".
QString AprsUnitInfo(const QString& unitName);

// The options window's Clear: no heard station, the APRS units blanked, the next unit the first.
void ClearAprsStations();

}  // namespace orv
