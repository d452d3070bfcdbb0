// SRTM height tiles (".hgt"): names, sizes and the bilinear reading into the map grid.
#pragma once

#include <QString>
#include <cstdint>

#include "MapData.h"
#include "Progress.h"

namespace orv {

// The two tile sizes that exist: 1201 x 1201 (3") and 3601 x 3601 (1") samples of 2 bytes.
constexpr qint64 HgtBytes3 = 1201LL * 1201 * 2;  // 2,884,802
constexpr qint64 HgtBytes1 = 3601LL * 3601 * 2;  // 25,934,402
inline bool IsHgtSize(qint64 bytes) {
    return bytes == HgtBytes3 || bytes == HgtBytes1;
}

// "N45W074.hgt" for the tile whose south-west corner is 45 N, 74 W. lon is taken as given (the
// caller wraps it into -180..179).
QString HgtTileName(int lat, int lon);

// A big-endian sample: 0x8000 is -32768, 0xFFFF is -1.
inline int DecodeHgtSample(uint8_t high, uint8_t low) {
    int v = high * 256 + low;
    return high >= 128 ? v - 65536 : v;
}

enum class HgtReadResult { Read, Missing, Damaged, Stopped };

// Reads the tile `file` into `grid` by bilinear interpolation. x0: grid column of the tile's west
// edge; y0: grid row of its north edge counted from the grid's northern row; stepX, stepY: tile
// samples per grid cell in 3" samples (1200 a degree). A cell is written only where all four
// surrounding samples are above -1000. `progress` hears of every grid row (the next row index);
// false stops the reading. A file of any other size than the two tile sizes is Damaged and nothing
// is written; a read that fails part-way keeps the rows already written and gives Damaged.
HgtReadResult ReadHgtTile(const QString& file, float x0, float y0, float stepX, float stepY,
                          ElevationGrid& grid, const ProgressSink& progress);

}  // namespace orv
