// orvesa32: the terrain, raster and propagation library. Plain C interface, no Qt.
//
// Grids cross as OrvGrid (bounds + int16 elements written in place), pictures as OrvSurface
// (32-bit pixels plus a few primitives), records as caller-owned copies. The library never
// allocates, resizes or frees what the caller passes, and calls the program back only through
// the progress hook registered with `callback`.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "PropagationParams.h"

#if defined(_WIN32)
#define ORV_EXPORT __declspec(dllexport)
#else
#define ORV_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Answer of `callback`: the interface version the program requires.
enum { OrvInterfaceVersion = 15 };

// Progress function of the program: called with a row or column index; 0 means stop.
typedef int32_t (*OrvProgressHook)(int32_t index);

// A grid of signed 16-bit elevations. Dimension 0 is x (columns, west to east), dimension 1 is y
// (rows, south to north). Element (x, y) lives at elements[(y - lower[1]) * (upper[0] - lower[0] + 1)
// + (x - lower[0])]: x varies fastest, the southern row first. `dims` is the number of dimensions;
// a one-dimensional array has dims 1 and uses only lower[0] / upper[0].
typedef struct OrvGrid {
    int32_t dims;
    int32_t lower[2];
    int32_t upper[2];
    int16_t* elements;
} OrvGrid;

// A picture surface: 32-bit pixels, 0xAARRGGBB in memory order of a native uint32_t (the layout of
// an RGB32 / ARGB32 image), `stride` pixels per row, row 0 at the top. Colours cross the interface
// as COLORREF (red in the low byte); the primitives below convert.
typedef struct OrvSurface {
    int32_t width;
    int32_t height;
    int32_t stride;
    uint32_t* pixels;
} OrvSurface;

// Colour value returned by OrvGetPixel for a pixel outside the surface (top bit set).
#define ORV_CLR_INVALID 0xFFFFFFFFu

// The map record as it crosses to the library: 56 bytes with padding (see MapRecord in elevation/).
typedef struct OrvMapRecord {
    float lon;
    float lat;
    float heightKm;
    int16_t Mapmode;
    int16_t pad0;
    float con;
    float bri;
    float minx;
    float maxx;
    float light;
    uint8_t c1;
    uint8_t adjust;
    int16_t pad1;
    float hmin;
    float hmax;
    float hmoy;
    uint8_t reserved;
    char legacyTag;
    int16_t pad2;
} OrvMapRecord;

struct PropagationParams;

// The exports. Each is bound by its plain name.
ORV_EXPORT int32_t callback(OrvProgressHook fn);
ORV_EXPORT int32_t fastdraw(OrvMapRecord* record, const OrvGrid* grid, OrvSurface* hdc, int16_t x0, int16_t y0,
                            int16_t x1, int16_t y1, const int16_t* thresholds, const int16_t* red,
                            const int16_t* green, const int16_t* blue, int16_t interpolate, float contourStep);
ORV_EXPORT int32_t colortest(OrvSurface* hdc);
ORV_EXPORT int32_t translate(intptr_t hpal);
ORV_EXPORT int32_t getdted(OrvGrid* grid, const char* fileName, int32_t altLayout, int32_t x0, int32_t y0,
                           float stepX, float stepY);
ORV_EXPORT int32_t getterrain(OrvGrid* dst, const OrvGrid* src, int32_t x0, int32_t y0, float stepX,
                              float stepY);
ORV_EXPORT int32_t gettopo30(OrvGrid* grid, const char* fileName, double x0, double y0, double stepX,
                             double stepY, uint8_t antarctic);
ORV_EXPORT int32_t getmapstat(OrvMapRecord* record, const OrvGrid* grid, int16_t noData);
// Paints ADRG image tile `tile` (0-based) with its north-west pixel at (x, y), `rowStep` and
// `colStep` source rows and columns per destination row and column (above 0); black pixels are left
// out. Returns the tile's byte offset, or 0 when the file does not open or does not hold the tile.
ORV_EXPORT int32_t getadrg(const char* fileName, OrvSurface* hdc, int16_t tile, int16_t x, int16_t y,
                           float rowStep, float colStep);
// Path loss along a profile (see lr.cpp for the inputs and their limits): 0 refuses a profile of
// fewer than 1 or more than 1001 intervals, a step below 0.01 m, a path longer than 2000 km,
// a ground elevation outside -32768..32767 m or a frequency that is not a positive number.
ORV_EXPORT int32_t LR(double* profile, double* pathLoss, struct PropagationParams* params);
// Draws `hdcSrc` into the rectangle (x0, y0, width, height) of `hdcDst` so that the rectangle's corners
// land on the source positions tl, tr, br, bl; mode 0 replace, 2 multiply, 3 AND, other average.
ORV_EXPORT int32_t mergemultiply(OrvSurface* hdcDst, int32_t x0, int32_t y0, int32_t width, int32_t height,
                                 const OrvSurface* hdcSrc, float tlx, float tly, float trx, float trY, float brx,
                                 float bry, float blx, float bly, int32_t mode, float contrast, float brightness);
// The view from an observer (column, row from the north, metres above sea level) toward a target
// over the grid, textured with hdcSrc (one pixel per cell); fov in radians; sky, far and mask are
// COLORREFs (mask 0: coloured, else the grey kept in the mask's channels). Returns the screen row of
// the terrain in the centre column at the target's distance, or 0 (refused or never reached).
ORV_EXPORT int32_t drawpic3D(const OrvGrid* grid, const OrvSurface* hdcSrc, OrvSurface* hdcDst, int32_t width,
                             int32_t height, float sizeKm, float fov, float step, float obsX, float obsY, float obsZ,
                             float tgtX, float tgtY, float tgtZ, uint32_t sky, uint32_t far, uint32_t mask);
// The red/cyan anaglyph of hdcSrc (a picture of the grid's size) into hdcDst: parallax
// trunc((elevation - base) * 2 * scale) pixels, red shifted right and green-blue left by half each.
// Returns the number of rows drawn.
ORV_EXPORT int32_t top3d(const OrvGrid* grid, const OrvSurface* hdcSrc, OrvSurface* hdcDst, float scale, float base);

#ifdef __cplusplus
}  // extern "C"

static_assert(sizeof(OrvMapRecord) == 56, "map record crosses as 56 bytes");
static_assert(offsetof(OrvMapRecord, con) == 16 && offsetof(OrvMapRecord, c1) == 36 &&
                  offsetof(OrvMapRecord, hmin) == 40 && offsetof(OrvMapRecord, reserved) == 52,
              "map record layout");
#endif
