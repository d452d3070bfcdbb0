// The map picture's tiles: windows of 256 x 256 cells of the grid drawn by the library's fastdraw on
// a pool of workers, handed back one by one on the calling thread in the picture's order.
#pragma once

#include <QImage>
#include <array>
#include <cstdint>
#include <functional>

#include "orvesa32.h"

namespace orv {

constexpr int kMapTile = 256;

// The drawing function: the library's fastdraw or the program's binding of it.
using FastdrawFunction = int32_t (*)(OrvMapRecord*, const OrvGrid*, OrvSurface*, int16_t, int16_t, int16_t,
                                     int16_t, const int16_t*, const int16_t*, const int16_t*, const int16_t*,
                                     int16_t, float);

// Everything the tiles are drawn from; each tile gets its own copy of the record.
struct MapTileJob {
    OrvGrid grid{};
    OrvMapRecord record{};
    std::array<int16_t, 11> thresholds{};
    std::array<int16_t, 12> red{}, green{}, blue{};
    int16_t interpolate = 0;
    float contour = 0;
};

// A tile ready to be put into the picture: the grid column and picture row of its north-west cell,
// its pixels (256 x 256, black beyond the grid) and the record as the call left it.
using MapTileCommit = std::function<void(int x, int y, const QImage& tile, const OrvMapRecord& record)>;

// Draws every tile of the job's grid, rows of tiles from the north, each row from the west, on
// `threads` threads, the calling one among them (0: one per processor core, fewer for a small map),
// and commits them on the calling thread in that order. `keepGoing` runs on the calling thread after each commit and while it waits for a tile
// (at least every 20 ms); when it answers false no further tile is committed. The workers are done
// when the call returns. True when every tile was committed.
// The drawing function is called from the workers at the same time: it must not call back into
// the program (the library's progress hook must be unset).
bool DrawMapTiles(const MapTileJob& job, FastdrawFunction draw, int threads, const MapTileCommit& commit,
                  const std::function<bool()>& keepGoing);

// Puts a tile into the picture with its north-west pixel at (x, y), replacing the pixels it covers
// (the part inside the picture): the same pixels as the painter's drawImage in source mode, copied
// row by row when both are 32-bit pictures.
void PutMapTile(QImage& picture, int x, int y, const QImage& tile);

// The threads (the calling one among them) that draw `tiles` tiles when `threads` are asked for.
int MapTileThreads(int threads, int tiles);

// Number of tiles of a grid of the given size.
int MapTileCount(int width, int height);

}  // namespace orv
