// The program's side of orvesa32: the library is loaded by name at the first call of any export,
// and each export is bound by its plain name at its own first call.
#pragma once

#include <QString>

#include "orvesa32.h"

namespace orv::lib32 {

// True when the library is loaded (loading it if needed).
bool Load();
// Loads the library and binds every export now. Engines call it on the user-interface thread before
// their worker threads call the exports, which then only read the bindings. False when the library
// or the LR export cannot be bound.
bool BindForThreads();
// The reason the last load or bind failed, for diagnostics.
QString LastError();
// Tests point the loader at another file (empty: the default search for "orvesa32").
void SetLibraryPath(const QString& path);
// Forgets the loaded library and every bound export (tests).
void Unload();

// The exports. When the library or the export cannot be bound, each returns its failure value
// (0, or -1 for `callback`) and does nothing.
int32_t callback(OrvProgressHook fn);
int32_t fastdraw(OrvMapRecord* record, const OrvGrid* grid, OrvSurface* hdc, int16_t x0, int16_t y0, int16_t x1,
                 int16_t y1, const int16_t* thresholds, const int16_t* red, const int16_t* green,
                 const int16_t* blue, int16_t interpolate, float contourStep);
int32_t translate(intptr_t hpal);
int32_t getdted(OrvGrid* grid, const char* fileName, int32_t altLayout, int32_t x0, int32_t y0, float stepX,
                float stepY);
int32_t gettopo30(OrvGrid* grid, const char* fileName, double x0, double y0, double stepX, double stepY,
                  uint8_t antarctic);
int32_t getmapstat(OrvMapRecord* record, const OrvGrid* grid, int16_t noData);
int32_t getadrg(const char* fileName, OrvSurface* hdc, int16_t tile, int16_t x, int16_t y, float rowStep,
                float colStep);
int32_t LR(double* profile, double* pathLoss, PropagationParams* params);
int32_t mergemultiply(OrvSurface* hdcDst, int32_t x0, int32_t y0, int32_t width, int32_t height,
                      const OrvSurface* hdcSrc, float tlx, float tly, float trx, float trY, float brx, float bry,
                      float blx, float bly, int32_t mode, float contrast, float brightness);
int32_t drawpic3D(const OrvGrid* grid, const OrvSurface* hdcSrc, OrvSurface* hdcDst, int32_t width, int32_t height,
                  float sizeKm, float fov, float step, float obsX, float obsY, float obsZ, float tgtX, float tgtY,
                  float tgtZ, uint32_t sky, uint32_t far, uint32_t mask);
int32_t top3d(const OrvGrid* grid, const OrvSurface* hdcSrc, OrvSurface* hdcDst, float scale, float base);

// The library's fastdraw itself, bound by this call; null when it cannot be bound. For drawing on
// several threads at once: calls through it do not touch the binding.
using FastdrawExport = decltype(&::fastdraw);
FastdrawExport fastdrawExport();

}  // namespace orv::lib32
