// Route files of the best-site search: the mobile positions of a track (".plt", OziExplorer track
// points), a label file (".dat") or a unit list (".txt"), kept when they lie on the picture.
#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

class QIODevice;

namespace orv {

enum class RouteKind { Other, Plt, Dat, Txt };

// The kind named by the last three letters of the path, in any case.
RouteKind RouteKindOf(const QString& path);

// Most route points a search takes.
constexpr int MaxWaypoints = 1024;

// The track format's mark for a point without altitude, in feet.
constexpr double TrackAltitudeMissingFt = -777.0;

struct RoutePoint {
    float latitude = 0;   // degrees, north positive
    float longitude = 0;  // degrees, east positive
    // Metres; empty when the file gives none (label files, the track's -777 ft mark, a value
    // outside what a unit's elevation may be): the grid's elevation is used instead.
    std::optional<float> altitude;
};

// What reading a route gives: the points on the picture in file order, or the message that ends the
// search (no points then).
struct RouteReadResult {
    std::vector<RoutePoint> points;
    QString message;
    bool ok() const { return message.isEmpty(); }
};

// Whether a position (longitude, latitude) lies on the picture the search works on.
using RouteOnPicture = std::function<bool(float lon, float lat)>;

// Reads a route of `kind` from `in`. Track lines from the seventh on with 3 to 10 fields give
// latitude, longitude and the altitude in feet (field 4); label lines from the second on with at
// least 3 fields give latitude and longitude (fields 2, 3); unit list lines from the second on with
// at least 8 TAB-separated fields give latitude, longitude and elevation in metres (fields 3 to 5).
// Positions off the picture or off the globe are skipped. More than MaxWaypoints points on the
// picture, a unit list line whose numbers cannot be read or that is longer than a unit list line,
// and a failed read end the reading with a message. Lines are read in bounded steps.
RouteReadResult ReadRoute(QIODevice& in, RouteKind kind, const RouteOnPicture& onPicture);

// Opens and reads the file at `path`, its kind by its name. A file larger than any of its kind
// (RouteFileLimit) is refused from its size, unread.
RouteReadResult ReadRouteFile(const QString& path, const RouteOnPicture& onPicture);

// The largest file of each kind: a unit list, or an object file as the object editor holds it.
qint64 RouteFileLimit(RouteKind kind);
// The longest line each kind reads. A longer track or label line is skipped, as a line of 160
// characters or more always was; a longer unit list line ends the reading with a message.
qsizetype RouteLineLimit(RouteKind kind);
QString RouteTooLargeText(const QString& path, RouteKind kind, qint64 size);

// The messages of a route that cannot be used.
QString TooManyWaypointsText();
QString RouteKindText();
QString RouteOpenText(const QString& path);

}  // namespace orv
