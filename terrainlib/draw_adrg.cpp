// getadrg: paints one 128 x 128 tile of an ADRG image file, scaled by two steps, into a surface.
//
// Inputs: fileName, the image file (tiles of three 128 x 128 byte planes, red, green, blue, after a
// 2048-byte header); hdc, the surface; tile, 0-based (0..32767); x, y, the destination pixel of the
// tile's north-west corner (may lie outside the surface); rowStep, colStep, source rows and columns
// per destination row and column (finite, above 0).
// Result: the tile's byte offset in the file (2048 + 49152 x tile), or 0 when nothing could be read:
// the file does not open, the tile lies (wholly or partly) beyond its end, or the arguments are out
// of range.
// Destination pixel (x + i, y + j) takes the source pixel (trunc(sc_i), trunc(sr_j)), where sc and sr
// are single-precision sums of the steps from 0; pure black source pixels are not painted.
#include <cmath>
#include <cstdint>
#include <vector>

#include "OrvPrimitives.h"
#include "readers_common.h"

namespace {

constexpr int64_t kHeaderBytes = 2048;
constexpr int kSide = 128;
constexpr int64_t kPlaneBytes = kSide * kSide;
constexpr int64_t kTileBytes = 3 * kPlaneBytes;

}  // namespace

extern "C" ORV_EXPORT int32_t getadrg(const char* fileName, OrvSurface* hdc, int16_t tile, int16_t x, int16_t y,
                                      float rowStep, float colStep) {
    using namespace orv::lib;
    if (tile < 0 || !(rowStep > 0.0f) || !(colStep > 0.0f) || !std::isfinite(rowStep) || !std::isfinite(colStep))
        return 0;
    InputFile file(fileName);
    if (!file.IsOpen()) return 0;
    const int64_t offset = kHeaderBytes + kTileBytes * tile;
    std::vector<uint8_t> planes(static_cast<size_t>(kTileBytes));
    if (!file.ReadAt(offset, planes.data(), planes.size())) return 0;
    const uint8_t* red = planes.data();
    const uint8_t* green = red + kPlaneBytes;
    const uint8_t* blue = green + kPlaneBytes;
    if (hdc == nullptr || hdc->pixels == nullptr || hdc->width <= 0 || hdc->height <= 0)
        return static_cast<int32_t>(offset);

    // The source column of every destination column that lies on the surface. The positions are
    // summed in single precision from the tile's first column; the walk ends at the tile's edge or at
    // the surface's, so a tiny step cannot make it run longer than the surface is wide (x and y are
    // 16-bit, so the part left of or above the surface is bounded too).
    std::vector<std::pair<int32_t, int32_t>> columns;  // destination x, source column
    {
        float sc = 0.0f;
        for (int32_t dx = x; sc < static_cast<float>(kSide) && dx < hdc->width; ++dx, sc += colStep) {
            if (dx >= 0) columns.emplace_back(dx, static_cast<int32_t>(sc));
        }
    }
    float sr = 0.0f;
    for (int32_t dy = y; sr < static_cast<float>(kSide) && dy < hdc->height; ++dy, sr += rowStep) {
        if (dy >= 0) {
            const int64_t rowBase = static_cast<int64_t>(static_cast<int32_t>(sr)) * kSide;
            uint32_t* out = hdc->pixels + static_cast<int64_t>(dy) * hdc->stride;
            for (const auto& [dx, c] : columns) {
                const int64_t i = rowBase + c;
                const uint8_t r = red[i], g = green[i], b = blue[i];
                if ((r | g | b) != 0) out[dx] = 0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
            }
        }
    }
    return static_cast<int32_t>(offset);
}
