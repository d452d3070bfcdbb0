// The map picture's tiles: windows of 256 x 256 cells of the grid drawn by the library's fastdraw on
// a pool of workers straight into the picture, and handed over one by one on the calling thread in
// the picture's order.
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

// A tile now in the picture: the grid column and picture row of its north-west cell and the record
// as the call left it.
using MapTileDone = std::function<void(int x, int y, const OrvMapRecord& record)>;

// Draws every tile of the job's grid into `picture`, the tile at grid column x and picture row y
// with its north-west pixel at (x, y) (the parts beyond the picture cut off), on `threads` threads,
// the calling one among them (0: one per processor core, fewer for a small map). Each tile's pixels
// are the drawing function's where it paints the grid and black beyond the grid. The tiles are
// handed over on the calling thread to `done`, rows of tiles from the north, each row from the west,
// each once it is whole in the picture. `keepGoing` runs on the calling thread after each tile
// handed over and while it waits for one (at least every 20 ms); when it answers false no further
// tile is handed over, and every tile drawn beyond the last one handed over is set back to `blank`
// (the picture's pixels before the drawing, as a 32-bit pixel), so that the picture holds exactly
// the tiles handed over. The workers are done when the call returns. True when every tile was
// handed over.
//
// In a picture of 32 bits a pixel (RGB32, ARGB32 or its premultiplied form, one device pixel to a
// pixel) the workers draw the tiles where they belong; the tiles are disjoint, so nothing a worker
// writes is touched by another. Until a tile is handed over, only the worker drawing it touches its
// pixels: a caller that shows the picture while it is drawn shows only the tiles handed over. A
// picture of another kind is drawn on the calling thread alone, tile by tile, each put in with
// `PutMapTile`.
// The drawing function is called from the workers at the same time: it must not call back into
// the program (the library's progress hook must be unset), and it must paint every pixel of the
// part of the tile on the grid (the library's fastdraw does).
bool DrawMapTiles(const MapTileJob& job, FastdrawFunction draw, int threads, QImage& picture, uint32_t blank,
                  const MapTileDone& done, const std::function<bool()>& keepGoing);

// Puts a tile into the picture with its north-west pixel at (x, y), replacing the pixels it covers
// (the part inside the picture): the same pixels as the painter's drawImage in source mode, copied
// row by row when both are 32-bit pictures.
void PutMapTile(QImage& picture, int x, int y, const QImage& tile);

// The threads (the calling one among them) that draw `tiles` tiles when `threads` are asked for.
int MapTileThreads(int threads, int tiles);

// Number of tiles of a grid of the given size.
int MapTileCount(int width, int height);

}  // namespace orv
