// Reading the three route formats into the positions of a best-site search.
#include "RouteFile.h"

#include <QFile>
#include <QIODevice>
#include <cmath>

#include "ObjectFiles.h"
#include "Settings.h"
#include "TextLineReader.h"
#include "UnitList.h"
#include "Utilities.h"

namespace orv {

namespace {

// The last three letters of a path choose the format and the size cap; lines are then read one by
// one, and each usable position goes through Keep, where points are added. ReadRouteFile checks
// the name, the opening and the size before it hands the open file to ReadRoute, which itself
// makes no size check. A failure comes back as a non-empty message with the points cleared. A
// route with nothing on the picture gives no points and no message, so ok() alone does not mean
// there are points.
constexpr double kFeet = 0.3048;
// The range of a unit's elevation: values beyond it are not taken as the mobile's ground.
constexpr double kLowestElevation = -999.0, kHighestElevation = 9999.0;

// Longitude may run to 360 either way, so both 190 and -170 pass; the value is not wrapped here
// and reaches onPicture as it stands.
bool OnGlobe(double lat, double lon) {
    return std::isfinite(lat) && std::isfinite(lon) && std::fabs(lat) <= 90.0 && std::fabs(lon) <= 360.0;
}

// A value out of range is dropped, not clamped, and the point itself stays. A track altitude of
// 40000 ft is 40000 * 0.3048 = 12192 m, above 9999, so that point is kept without an altitude.
std::optional<float> Elevation(double metres) {
    if (!std::isfinite(metres) || metres < kLowestElevation || metres > kHighestElevation)
        return std::nullopt;
    return static_cast<float>(metres);
}

// Keeps a point when it lies on the picture; false (with the message) when there is no room left.
bool Keep(RouteReadResult& r, double lat, double lon, std::optional<float> altitude,
          const RouteOnPicture& onPicture) {
    // A skipped point also returns true: the result tells the caller whether to read on, not
    // whether the point was added.
    if (!OnGlobe(lat, lon)) return true;
    const float la = static_cast<float>(lat), lo = static_cast<float>(lon);
    if (!onPicture(lo, la)) return true;
    // Tested after the picture, so points outside it use up no room. The 1025th point on the
    // picture empties the list, so no shortened route is returned.
    if (static_cast<int>(r.points.size()) >= MaxWaypoints) {
        r.points.clear();
        r.message = TooManyWaypointsText();
        return false;
    }
    r.points.push_back({la, lo, altitude});
    return true;
}

}  // namespace

// The limit is written out in the text and has to follow MaxWaypoints when that changes.
QString TooManyWaypointsText() {
    return QStringLiteral("Too many waypoints (max=1024)");
}

QString RouteOpenText(const QString& path) {
    return QStringLiteral("Cannot open the route file ") + path;
}

QString RouteKindText() {
    return QStringLiteral("A route file must be a PLT track, a DAT label file or a TXT unit list.");
}

// The dot is not looked at: "a.PLT " is trimmed and lowered to "plt", and a file named just "plt"
// is a track as well.
RouteKind RouteKindOf(const QString& path) {
    const QString tail = path.trimmed().right(3).toLower();
    if (tail == QLatin1String("plt")) return RouteKind::Plt;
    if (tail == QLatin1String("dat")) return RouteKind::Dat;
    if (tail == QLatin1String("txt")) return RouteKind::Txt;
    return RouteKind::Other;
}

RouteReadResult ReadRoute(QIODevice& in, RouteKind kind, const RouteOnPicture& onPicture) {
    RouteReadResult r;
    if (kind == RouteKind::Other) {
        r.message = RouteKindText();
        return r;
    }
    // Clears what was read so far, so that a message never comes with part of a route.
    const auto refuse = [&r](const QString& why) {
        r.points.clear();
        r.message = why;
        return r;
    };
    // Lines are read in bounded steps: a line longer than its kind's is never held whole.
    TextLineReader reader(in, RouteLineLimit(kind));
    QByteArray raw;
    if (kind == RouteKind::Plt || kind == RouteKind::Dat) {
        std::vector<QString> fields(10);
        const int first = kind == RouteKind::Plt ? 7 : 2;
        for (;;) {
            const TextLineReader::Result got = reader.next(raw);
            if (got == TextLineReader::Result::End) break;
            if (got == TextLineReader::Result::Failed)
                return refuse(QStringLiteral("The route file cannot be read: ") + reader.errorString());
            // A line this long gives no fields, as one of 160 characters or more does.
            if (got == TextLineReader::Result::TooLong) continue;
            const int count = SplitCsvFields(QString::fromLatin1(raw), fields, CsvComma);
            if (reader.lineNumber() < first) continue;
            if (kind == RouteKind::Plt) {
                if (count < 3 || count > 10) continue;
                const double feet = PointNumber(fields[3]);
                // The mark is compared in feet, before the conversion: -777 ft would become about
                // -236.8 m, which lies inside the elevation range and would pass as real ground.
                const std::optional<float> altitude =
                    feet == TrackAltitudeMissingFt ? std::nullopt : Elevation(feet * kFeet);
                // When Keep returns false, r already holds its message and no points, so it is
                // returned as it is.
                if (!Keep(r, PointNumber(fields[0]), PointNumber(fields[1]), altitude, onPicture)) return r;
            } else {
                if (count < 3) continue;
                if (!Keep(r, PointNumber(fields[1]), PointNumber(fields[2]), std::nullopt, onPicture))
                    return r;
            }
        }
        return r;
    }
    for (;;) {
        const TextLineReader::Result got = reader.next(raw);
        if (got == TextLineReader::Result::End) break;
        if (got == TextLineReader::Result::Failed)
            return refuse(QStringLiteral("The route file cannot be read: ") + reader.errorString());
        const int line = reader.lineNumber();
        // Comes before the first line is passed over, so an overlong heading line refuses the file
        // too.
        if (got == TextLineReader::Result::TooLong)
            return refuse(QStringLiteral("Line %1 of the route file is longer than the %2 characters of a unit list "
                                         "line: this is not a unit list.")
                              .arg(line)
                              .arg(MaxUnitListLineBytes));
        if (line < 2) continue;
        const QStringList fields = QString::fromLatin1(raw).split(QChar('\t'));
        // A line with too few fields is skipped silently; only one with enough fields can end the
        // reading over its numbers.
        if (fields.size() < 8) continue;
        const auto bad = [&] {
            return refuse(
                QStringLiteral("Line %1 of the route file: the position of the unit is not a number.").arg(line));
        };
        const std::optional<double> lat = LocaleNumber(fields[2]);
        const std::optional<double> lon = LocaleNumber(fields[3]);
        if (!lat || !lon) return bad();
        // Tested before the elevation is read, so an unreadable elevation ends the reading only
        // for a unit on the picture. Keep repeats both tests, which changes nothing here.
        if (!OnGlobe(*lat, *lon) || !onPicture(static_cast<float>(*lon), static_cast<float>(*lat))) continue;
        const std::optional<double> metres = LocaleNumber(fields[4]);
        if (!metres) return bad();
        if (!Keep(r, *lat, *lon, Elevation(*metres), onPicture)) return r;
    }
    return r;
}

qint64 RouteFileLimit(RouteKind kind) {
    switch (kind) {
        case RouteKind::Txt:
            return MaxUnitListBytes;
        case RouteKind::Plt:
        case RouteKind::Dat:
            return MaxObjectDocumentBytes;
        case RouteKind::Other:
            break;
    }
    // With a limit of 0 a file of any content would be too large; ReadRouteFile turns this kind
    // away before it asks.
    return 0;
}

qsizetype RouteLineLimit(RouteKind kind) {
    return kind == RouteKind::Txt ? MaxUnitListLineBytes : MaxObjectLineBytes;
}

QString RouteTooLargeText(const QString& path, RouteKind kind, qint64 size) {
    const QString what = kind == RouteKind::Txt   ? QStringLiteral("a unit list")
                         : kind == RouteKind::Plt ? QStringLiteral("a track (line file)")
                                                  : QStringLiteral("a label file");
    return QStringLiteral("The route file %1 is %2 bytes long; %3 holds at most %4 bytes, so it is not one.")
        .arg(path)
        .arg(size)
        .arg(what)
        .arg(RouteFileLimit(kind));
}

// The name is judged first, so a path of another kind gets the kind message even when no such file
// exists. A file of exactly the limit is still read. The file closes on return, and the points are
// held by value.
RouteReadResult ReadRouteFile(const QString& path, const RouteOnPicture& onPicture) {
    const RouteKind kind = RouteKindOf(path);
    if (kind == RouteKind::Other) {
        RouteReadResult r;
        r.message = RouteKindText();
        return r;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        RouteReadResult r;
        r.message = RouteOpenText(path);
        return r;
    }
    // Refused from its size, unread, when it is larger than any file of its kind.
    if (file.size() > RouteFileLimit(kind)) {
        RouteReadResult r;
        r.message = RouteTooLargeText(path, kind, file.size());
        return r;
    }
    return ReadRoute(file, kind, onPicture);
}

}  // namespace orv
