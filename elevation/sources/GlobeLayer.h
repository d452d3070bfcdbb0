// The GLOBE layer of the map build: sixteen 30" tiles "A" to "P", read here by bilinear resampling.
#pragma once

#include <QString>

#include "LayerCommon.h"
#include "MapData.h"
#include "Progress.h"

namespace orv {

// Bytes of a tile of the polar bands (4800 rows) and of the middle bands (6000 rows).
constexpr qint64 GlobePolarTileBytes = 4800LL * 21600;
constexpr qint64 GlobeTileBytes = 6000LL * 21600;

// The tile file for `letter` in `folder`: the standard name ("a10g", any case) when present, else
// the first file of the listing whose name begins with the letter and has no extension. Empty when
// there is none.
QString FindGlobeTile(const QString& folder, QChar letter);

enum class GlobeReadResult { Read, Damaged, Stopped };

// Reads one tile into `grid`. x0, y0: grid column of the tile's west edge and grid row of its north
// edge counted down from the grid's northern row (fractions allowed); stepX, stepY: tile samples per
// grid column and row. `rows` is the tile's row count (4800 or 6000); a file of another size is
// Damaged and nothing is written. Samples are cell centres, half a sample inside the edges.
GlobeReadResult ReadGlobeTile(const QString& file, int rows, double x0, double y0, double stepX, double stepY,
                              ElevationGrid& grid, const ProgressSink& progress);

// Fills MapGrid from the GLOBE tiles covering the map (task 16). False when the task was stopped.
bool ExtractGlobe(const QString& folder, LayerReport* report = nullptr);

}  // namespace orv
