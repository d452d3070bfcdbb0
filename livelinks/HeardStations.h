// APRS stations heard through the packet node: the list of heard stations, the block of units kept
// for them, and the path (station and digipeaters) of the last report, which the windows draw.
#pragma once

#include <QHash>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <list>

#include "AprsDecoder.h"

namespace orv {

struct HeardStation {
    QString Call;  // the source call, SSID included; compared exactly
    QString Info;  // position, CR LF, monitor header, CR LF, payload of the last report
    float Lon = 0;
    float Lat = 0;
    uint8_t Icon = 0;  // index into the unit icons
    double LastHeard = 0;  // LinkNow() of its last report
};

// The most stations kept, and how long a station is kept after its last report. A busy APRS server
// hears tens of thousands of calls an hour; the list keeps the ones heard lately.
constexpr std::size_t MaxHeardStations = 2000;
constexpr double HeardStationMaxAgeSeconds = 6 * 3600;

// The heard stations, found by call (compared exactly), listed in the order the calls were first
// heard. When the list is full, the station whose last report is the oldest makes room for a new
// call; a station not heard for HeardStationMaxAgeSeconds is dropped.
class HeardStationList {
public:
    using const_iterator = std::list<HeardStation>::const_iterator;
    // The entry of `call` (a new one at the end when there is none), marked heard at `now`; stations
    // too old at `now` are dropped first.
    HeardStation& record(const QString& call, double now);
    const HeardStation* find(const QString& call) const;
    // Drops the stations whose last report is older than the age limit at `now`.
    void expire(double now);
    void clear();
    std::size_t size() const { return stations_.size(); }
    bool empty() const { return stations_.empty(); }
    const_iterator begin() const { return stations_.begin(); }
    const_iterator end() const { return stations_.end(); }
    const HeardStation& front() const { return stations_.front(); }
    const HeardStation& back() const { return stations_.back(); }
    // The i-th station in listing order (walks the list).
    const HeardStation& operator[](std::size_t i) const;

private:
    struct Entry {
        std::list<HeardStation>::iterator station;
        std::list<QString>::iterator recency;
    };
    void drop(const QString& call);
    std::list<HeardStation> stations_;
    std::list<QString> recency_;  // calls, the least recently heard first
    QHash<QString, Entry> byCall_;
};

extern HeardStationList HeardStations;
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
