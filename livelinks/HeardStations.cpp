// Heard stations, the APRS unit block and the path of each report.
#include "HeardStations.h"

#include "AppSettings.h"
#include "CoordText.h"
#include "LinkClock.h"
#include "LiveLinks.h"
#include "MapData.h"
#include "NetModel.h"
#include "Task.h"

namespace orv {

// Keeps the stations heard lately and turns position reports into map units and drawn paths.
// PlaceAprsStation drives this: it records the station, finds or assigns a unit, resolves the
// calls in the monitor header to points and hands these to the drawing callbacks. The records sit
// in a linked list, beside a second list of calls ordered by last report and a hash of iterators
// into both, so the three must change together. Times given to the list must not go backwards,
// since expiry relies on that order.
HeardStationList HeardStations;
int16_t AprsNextUnit = 0;

// Expiry comes first, so a call silent for too long is entered again as new, at the end and with
// blank fields. The reference holds until the station is dropped, which a later record may do.
HeardStation& HeardStationList::record(const QString& call, double now) {
    expire(now);
    auto found = byCall_.find(call);
    if (found != byCall_.end()) {
        // Splicing moves the node without invalidating its iterator, so the hash entry needs no
        // update.
        recency_.splice(recency_.end(), recency_, found->recency);
        found->station->LastHeard = now;
        return *found->station;
    }
    while (stations_.size() >= MaxHeardStations && !recency_.empty()) drop(recency_.front());
    stations_.emplace_back();
    HeardStation& s = stations_.back();
    s.Call = call;
    s.LastHeard = now;
    recency_.push_back(call);
    byCall_.insert(call, Entry{std::prev(stations_.end()), std::prev(recency_.end())});
    return s;
}

const HeardStation* HeardStationList::find(const QString& call) const {
    const auto found = byCall_.constFind(call);
    return found == byCall_.constEnd() ? nullptr : &*found->station;
}

void HeardStationList::expire(double now) {
    while (!recency_.empty()) {
        const auto found = byCall_.constFind(recency_.front());
        // The front is the oldest, so the first station young enough ends the search; an age of
        // exactly 21600 seconds still stays.
        if (found != byCall_.constEnd() && now - found->station->LastHeard <= HeardStationMaxAgeSeconds) break;
        drop(recency_.front());
    }
}

void HeardStationList::clear() {
    byCall_.clear();
    recency_.clear();
    stations_.clear();
}

const HeardStation& HeardStationList::operator[](std::size_t i) const {
    return *std::next(stations_.begin(), static_cast<std::ptrdiff_t>(i));
}

void HeardStationList::drop(const QString& call) {
    const auto found = byCall_.find(call);
    if (found == byCall_.end()) {
        recency_.remove(call);
        return;
    }
    // Copied because erasing the hash entry ends `found`. `call` may refer to the very string in
    // recency_ that is erased below, so it must not be used after that.
    const Entry e = *found;
    byCall_.erase(found);
    recency_.erase(e.recency);
    stations_.erase(e.station);
}

namespace {

void DrawUnit(int unit) {
    // Only units of the table are drawn.
    if (Units.contains(unit) && LinkServices().drawUnits)
        LinkServices().drawUnits(static_cast<int16_t>(unit), 0);
}

void Resolve(const QString& name, AprsPathPoint& point) {
    // An empty name (a path that ends with ",") names no station and no unit.
    if (name.isEmpty()) return;
    // A unit wins over a heard station of the same name. When neither is known, the point is left
    // as it was.
    const int16_t u = FindUnitByName(name);
    if (u > 0) {
        point.lat = Units(u).Latitude;
        point.lon = Units(u).Longitude;
        point.unit = u;
        return;
    }
    if (const HeardStation* s = HeardStations.find(name)) {
        point.lat = s->Lat;
        point.lon = s->Lon;
        point.unit = 0;
        point.label = name;
    }
}

}  // namespace

int16_t FindUnitByName(const QString& name) {
    const QString wanted = name.trimmed().toUpper();
    for (int i = 1; i <= Units.upper(); ++i)
        if (Units(i).Name.trimmed().toUpper() == wanted) return static_cast<int16_t>(i);
    return -1;
}

// With "Via A,B*<", the comma resolves A into point 1, the star marks point 2 as heard and unmarks
// point 0, and "<" ends the scan, leaving B to be resolved after the loop.
bool ReadAprsPath(const QString& monitorHeader, AprsPath& path) {
    const qsizetype p = monitorHeader.indexOf(QStringLiteral("Via "));
    if (p < 0) return false;
    size_t k = 1;
    QString name;
    for (qsizetype i = p + 3; i < monitorHeader.size(); ++i) {
        const QChar c = monitorHeader.at(i);
        if (c == QLatin1Char(',')) {
            if (k < 7) Resolve(name, path[k]);
            name.clear();
            ++k;
        } else if (c == QLatin1Char('<')) {
            break;
        } else if (c == QLatin1Char(' ')) {
        } else if (c == QLatin1Char('*')) {
            if (k < path.size()) path[k].heard = true;
            path[0].heard = false;
        } else {
            name.append(c);
        }
    }
    if (k <= 8) Resolve(name, path[k]);
    return true;
}

void PlaceAprsStation(const AprsStationReport& r) {
    HeardStation& entry = HeardStations.record(r.source, LinkNow());
    entry.Lat = r.latitude;
    entry.Lon = r.longitude;
    entry.Info = FormatLatDms(r.latitude) + QLatin1Char('/') + FormatLonDms(r.longitude) +
                 QStringLiteral("\r\n") + r.monitorHeader + QStringLiteral("\r\n") + r.payload;
    if (r.icon >= 0) entry.Icon = static_cast<uint8_t>(r.icon);
    if (TaskState != 0) return;

    AprsPath path;
    path[0].heard = true;
    int16_t u = FindUnitByName(r.source);
    float col = 0, row = 0, elevation = 0;
    const bool inside = GetElevationAt(r.longitude, r.latitude, col, row, elevation);
    // With AprsFilter at 1, a report for which no elevation is found moves no unit and leaves
    // point 0 at zero, though its path is still handed on.
    if (inside || AprsFilter != 1) {
        if (u == -1) {
            // New calls take units in rotation: with AprsMinUnit 10 and an upper bound of 12 they
            // get 10, 11, 12, then 10 again, overwriting its earlier station.
            AprsNextUnit = std::max(AprsNextUnit, AprsMinUnit);
            u = AprsNextUnit;
            AprsNextUnit = static_cast<int16_t>(u + 1);
            if (AprsNextUnit > Units.upper()) AprsNextUnit = AprsMinUnit;
        }
        if (Units.contains(u)) {
            UnitRecord& unit = Units(u);
            unit.Elevation = inside ? elevation : 0;
            unit.Name = FixedName(r.source, UnitRecord::NameLength);
            if (r.icon >= 0) UnitIcon(u) = static_cast<uint8_t>(r.icon);
            unit.Longitude = r.longitude;
            unit.Latitude = r.latitude;
            PositionsChanged = true;
            path[0].unit = u;
        }
        path[0].lat = r.latitude;
        path[0].lon = r.longitude;
    }

    if (!ReadAprsPath(r.monitorHeader, path)) {
        // Heard directly: no path to draw, but the unit is shown at its new place.
        DrawUnit(path[0].unit);
        return;
    }
    if (LinkServices().drawAprsPath) LinkServices().drawAprsPath(path);
    for (const AprsPathPoint& p : path)
        if (p.unit >= 1) DrawUnit(p.unit);
    if (LinkServices().raiseInfoLabels) LinkServices().raiseInfoLabels();
}

QString AprsUnitInfo(const QString& unitName) {
    const QString wanted = unitName.trimmed().toLower();
    for (const HeardStation& s : HeardStations)
        if (s.Call.trimmed().toLower() == wanted) return unitName.trimmed() + QStringLiteral("\r\n") + s.Info;
    return unitName + QStringLiteral("\r\n") + QStringLiteral("Not received yet");
}

void ClearAprsStations() {
    HeardStations.clear();
    AprsNextUnit = AprsMinUnit;
    // Units below AprsMinUnit keep their data. The start is at least 1 because unit 0 stands for
    // none.
    for (int i = std::max<int>(1, AprsMinUnit); i <= Units.upper(); ++i) {
        UnitRecord& u = Units(i);
        u.Name = FixedName(QString(), UnitRecord::NameLength);
        u.Latitude = 0;
        u.Longitude = 0;
        UnitIcon(i) = 0;
    }
}

}  // namespace orv
