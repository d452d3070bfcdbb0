// Ground elevation of one point read straight from the elevation tile files of the layer slots,
// without building a map: the reader of each kind keeps its last tile open for the next point.
// Readers and open files belong to the calling thread; the functions below that close or inspect
// files act on the calling thread's.
#pragma once

#include <cstdint>

#include "MapData.h"

class QFile;
class QString;

namespace orv {

// The point readers that keep a tile file open, each with its own entry in OpenTileFiles.
enum class TileReader { Srtm = 0, Dted = 1, Gtopo30 = 2, LandCover = 3 };
constexpr int TileReaderCount = 4;

// Index 0..4 of the slot that answered (4 the top layer), or -1 when none did. Slots of the kinds
// SRTM, DTED and GTOPO30 are asked from the top down; others are passed over. On an answer the
// elevation is rounded to 2 decimals, otherwise it is mapNoData.
int16_t FileHeight(double lat, double lon, float& elevation);

// One point from one slot folder by bilinear interpolation of the four samples around it. False
// (elevation -5000) when there is no usable tile or one of the four samples is void.
bool SrtmHeight(double lat, double lon, float& elevation, const QString& folder);
bool DtedHeight(double lat, double lon, float& elevation, const QString& folder);
bool Gtopo30Height(double lat, double lon, float& elevation, const QString& folder);

// Seconds of the clock that stamps the last use of an open tile file (monotonic).
double TileClockNow();
// Closes every tile file whose last use lies more than 5 seconds before `now`.
void CloseIdleTileFiles(double now);
// Closes the file of one reader, or of the reader of a layer kind (nothing for other kinds).
void CloseTileFile(TileReader reader);
void CloseTileFileOfKind(ElevationSource kind);
// Closes every tile file (the program's exit; tests).
void CloseAllTileFiles();
// Whether the reader has a tile file open now.
bool TileFileOpen(TileReader reader);
// The clock time (TileClockNow) of the open file's last read; 0 when the reader has none open.
double TileFileLastUse(TileReader reader);

// The reader's open file, opening `path` for it when none is open (null when it cannot be opened);
// the last use is stamped now. For readers kept outside this file (the land cover).
QFile* KeptTileFile(TileReader reader, const QString& path);

// Closes the files and forgets the readers' keys (tests).
void ResetDirectElevation();

// Hands the closing to the map build's layers, the program's exit and the main window's poll
// timer (idle files). Safe to call more than once.
void ConnectDirectElevation();

}  // namespace orv
