// What the elevation layers share: their report to the map build, the missing-file question and
// the way a layer folder is written.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "MapData.h"

namespace orv {

// Files a layer found but could not use (a damaged tile, a broken download). The build shows them;
// a layer with problems may still have filled the rest of the grid.
struct LayerReport {
    QStringList problems;
    void add(const QString& line) { problems << line; }
    bool clean() const { return problems.isEmpty(); }
};

enum class MissingChoice { Abort, Retry, Ignore };

// The question about a file the layer needs and cannot find: `notFound` ("SRTM file not found.")
// and the path looked for, with Abort, Retry and Ignore. With "Ignore missing files" (IGNMIS) the
// answer is Ignore without asking. Abort also sets TaskState to 0 (the stop request).
MissingChoice AskMissingFile(const QString& notFound, const QString& path);

// A layer folder with '/' separators and exactly one trailing '/'; stored '\' separators are
// accepted. An empty folder stays empty (the current folder).
QString LayerFolder(const QString& path);

// Path of `name` inside `folder`, found without regard to case; when there is no such entry, the
// plain path folder + name (so the caller can name what it looked for).
QString LookUp(const QString& folder, const QString& name, bool* found = nullptr);

}  // namespace orv

namespace orv {

// The direct elevation readers keep their last tile file open; a layer of the same kind closes it
// before it starts. Their owner installs the closing function (null: nothing to close).
using TileFileCloser = std::function<void(ElevationSource kind)>;
void SetTileFileCloser(TileFileCloser closer);
void CloseTileFileOf(ElevationSource kind);

// The status line of the running task (nothing when no task view is installed).
void ShowLayerStatus(const QString& text);

// The east edge up to which a layer walks its tiles: the map's own, or one turn of the globe from
// its west edge for a map wider than the Earth (close to a pole a map of the largest height spans
// millions of degrees), so that no walk visits more tiles than the globe has.
double TileWalkEastEdge(double west, double east);

// The tile columns of `width` degrees a walk visits from the column whose west edge is `firstWest` up
// to `east` (from TileWalkEastEdge): at most one turn of the globe and one more. Counted, not walked
// by adding widths, since far out a double does not change when a tile's width is added.
int TileWalkColumns(double firstWest, double east, double width);

// The whole-degree tiles (SRTM tiles, DTED cells) under a map's corners: columns from the one that
// holds the west edge up to TileWalkEastEdge, rows from the south edge to the north edge within
// -90..89. Counted in doubles first, since the corners of a map close to a pole lie beyond any int.
struct DegreeTiles {
    double firstLon = 0;  // west edge of the first column; it goes on eastwards a degree a column
    int columns = 0;
    int firstLat = 0, lastLat = -1;
    int count() const { return lastLat >= firstLat ? (lastLat - firstLat + 1) * columns : 0; }
};
// Nothing for a map without extent (`usable` false).
DegreeTiles DegreeTilesOf(const MapCorners& corners, bool usable);

// Where the current map lies for the layers with 30-arc-second samples (GTOPO30, GLOBE): its
// corners, the grid cells per degree and the samples per grid cell. Computes the map's corners
// first; `usable` is false for a map without extent.
struct ArcSecondPlacement {
    bool usable = false;
    double lon1 = 0, lon3 = 0, lat1 = 0, lat3 = 0;
    double colsPerDegree = 0, rowsPerDegree = 0;
    double stepX = 0, stepY = 0;
};
ArcSecondPlacement PlaceArcSecondLayer();

}  // namespace orv
