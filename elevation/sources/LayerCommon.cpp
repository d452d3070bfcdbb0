// The missing-file question and folder spelling shared by the elevation layers.
#include "LayerCommon.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "MapData.h"
#include "MsgBox.h"
#include "Paths.h"
#include "Task.h"

namespace orv {

MissingChoice AskMissingFile(const QString& notFound, const QString& path) {
    if (IGNMIS) return MissingChoice::Ignore;
    // Paths keep their case here: on this system another case names another file.
    switch (MsgBox(notFound + "\n" + path, MsgButtons::AbortRetryIgnore, MsgIcon::Warning)) {
        case MsgResult::Abort:
            // Callers compare the answer only with Retry, so this zero, not the Abort result, is
            // what ends their tile loops and makes them return false.
            TaskState = 0;
            return MissingChoice::Abort;
        case MsgResult::Retry:
            QCoreApplication::processEvents();
            return MissingChoice::Retry;
        default:
            QCoreApplication::processEvents();
            return MissingChoice::Ignore;
    }
}

QString LayerFolder(const QString& path) {
    QString p = NormalizeStoredPath(path.trimmed());
    // Returned before the slash is added; otherwise the current folder would turn into the root
    // "/".
    if (p.isEmpty()) return p;
    while (p.size() > 1 && p.endsWith("//")) p.chop(1);
    if (!p.endsWith('/')) p += '/';
    return p;
}

QString LookUp(const QString& folder, const QString& name, bool* found) {
    const QString hit = FindCaseInsensitive(folder.isEmpty() ? QStringLiteral(".") : folder, name);
    const bool ok = !hit.isEmpty() && QFileInfo(hit).isFile();
    if (found) *found = ok;
    // The "./" comes from the "." searched in place of an empty folder; without it a hit has the
    // same form as folder + name.
    if (ok) return folder.isEmpty() && hit.startsWith("./") ? hit.mid(2) : hit;
    return folder + name;
}

}  // namespace orv

namespace orv {
namespace {
TileFileCloser& Closer() {
    static TileFileCloser closer;
    return closer;
}
}  // namespace

void SetTileFileCloser(TileFileCloser closer) {
    Closer() = std::move(closer);
}

void CloseTileFileOf(ElevationSource kind) {
    // Calling an empty std::function throws, hence the test.
    if (Closer()) Closer()(kind);
}

void ShowLayerStatus(const QString& text) {
    if (TaskView* view = CurrentTaskView()) view->setStatusText(text);
}

double TileWalkEastEdge(double west, double east) {
    return east - west > 360.0 ? west + 360.0 : east;
}

int TileWalkColumns(double firstWest, double east, double width) {
    const double columns = std::ceil((east - firstWest) / width);
    // Written negated so that a NaN count also gives 0.
    if (!(columns >= 1)) return 0;
    // With 40 degree tiles the cap is 9 + 1: a walk that starts inside a tile meets that tile
    // again after a full turn. From -180 to -70 it is ceil(2.75) = 3 columns.
    return static_cast<int>(std::min(columns, std::ceil(360.0 / width) + 1));
}

DegreeTiles DegreeTilesOf(const MapCorners& c, bool usable) {
    DegreeTiles t;
    if (!usable) return t;
    t.firstLon = std::floor(c.lon1);
    // Both ends count: -74.5 to -72.2 gives floors -75 and -73, so 3 columns.
    t.columns = static_cast<int>(std::floor(TileWalkEastEdge(c.lon1, c.lon3)) - t.firstLon) + 1;
    t.firstLat = static_cast<int>(std::clamp(std::floor(double(c.lat3)), -90.0, 90.0));
    // The limits lie one below those of firstLat, so a map wholly beyond a pole gets lastLat <
    // firstLat and count() is 0.
    t.lastLat = static_cast<int>(std::clamp(std::floor(double(c.lat1)), -91.0, 89.0));
    return t;
}

ArcSecondPlacement PlaceArcSecondLayer() {
    ArcSecondPlacement p;
    const bool cornersOk = ComputeMapCorners(MapInfo);
    p.lon1 = MapBounds.lon1;
    p.lon3 = MapBounds.lon3;
    p.lat1 = MapBounds.lat1;
    p.lat3 = MapBounds.lat3;
    const double lonSpan = p.lon3 - p.lon1;
    const double latSpan = p.lat1 - p.lat3;
    // The highest column index, which is also the number of intervals between the west and east
    // edges.
    const int w1 = MapGrid.upperX();
    const int h1 = MapGrid.upperY();
    p.usable = cornersOk && w1 > 0 && h1 > 0 && lonSpan > 0 && latSpan > 0;
    if (p.usable) {
        p.colsPerDegree = w1 / lonSpan;
        p.rowsPerDegree = h1 / latSpan;
        // 120 samples of 30" make a degree: 2 degrees over 480 intervals give 240 columns a degree
        // and a step of 0.5.
        p.stepX = lonSpan / w1 * 120;
        p.stepY = latSpan / h1 * 120;
    }
    return p;
}

}  // namespace orv
