// Byte layout of ".map" files: the current layout (marker, sizes, record, corners, 16-bit grid) and
// the old fixed 513 x 513 layout of floats, which is converted on reading. No windows here: readers
// return a status and the caller decides what to show.
#pragma once

#include <QByteArray>
#include <cstdint>

#include "MapData.h"
#include "Progress.h"

class QIODevice;

namespace orv {

constexpr float MapFileMarker = 5000.0f;
constexpr int MapRecordPackedSize = 50;
constexpr int MapCornersPackedSize = 34;
constexpr int MapFileHeaderSize = 12 + MapRecordPackedSize + MapCornersPackedSize;  // 96

// Sizes a map file may announce. The upper limits keep a damaged header from asking for more memory
// than any grid the program makes (map builds up to 5000 a side, screen-sized grids).
constexpr int MinMapSide = 2;
constexpr int MaxMapSide = 16384;
constexpr int64_t MaxMapCells = int64_t{1} << 26;

// The old layout: a record whose lon counts west positive, 20 unused bytes, three texts with a
// 16-bit length, then 513 x 513 floats.
constexpr int OldMapSide = 513;
constexpr int OldMapTextsOffset = MapRecordPackedSize + 20;  // 70
constexpr int64_t OldMapGridBytes = int64_t{OldMapSide} * OldMapSide * 4;

// A map as stored: grid, record and corners.
struct MapFileContent {
    ElevationGrid grid;
    MapRecord info;
    MapCorners bounds;
};

enum class MapFileStatus {
    Ok,
    WrongFormat,  // not a map file, or a header no map can have
    Truncated,    // the file is shorter (or, for the current layout, longer) than its header announces
    ReadError,    // the device failed; the message holds the system's text
};

// Packed record and corners, little-endian, without padding.
void PackMapRecord(const MapRecord& record, char* out);
MapRecord UnpackMapRecord(const char* in);
void PackMapCorners(const MapCorners& corners, char* out);
MapCorners UnpackMapCorners(const char* in);

// The whole file in the current layout.
QByteArray EncodeMapFile(const ElevationGrid& grid, const MapRecord& record, const MapCorners& corners);

// True when the first four bytes hold the marker of the current layout.
bool HasMapFileMarker(const QByteArray& head);

// Header of the current layout, checked against the file size before anything is allocated.
struct MapFileHeader {
    int32_t width = 0;
    int32_t height = 0;
    MapRecord info;
    MapCorners bounds;
};
MapFileStatus ParseMapFileHeader(const QByteArray& head, int64_t fileSize, MapFileHeader& out);

// Reads a current-layout file from the start of `device` into `out`. `out` is written only on Ok.
MapFileStatus ReadCurrentMapFile(QIODevice& device, MapFileContent& out, QString* message = nullptr);

// The old layout. The record is converted (east-positive lon, legacyTag from the third text) and the
// offset of the grid found; a record whose lon is not a longitude means the file is no map.
struct OldMapHeader {
    MapRecord info;
    int64_t gridOffset = 0;
};
MapFileStatus ParseOldMapHeader(QIODevice& device, OldMapHeader& out, QString* message = nullptr);

// Nearest 16-bit elevation of an old-layout float (halves to even; saturated; not-a-number gives 0).
int16_t OldMapElevation(float metres);

// Converts the 513 x 513 floats (`floats`, OldMapGridBytes long) into `grid` (already 513 x 513)
// column by column, reporting each column to `progress`. Returns false when it answered stop (the
// columns after that one keep their values) or when the sizes do not match (nothing converted).
bool ConvertOldMapGrid(const QByteArray& floats, ElevationGrid& grid, const ProgressSink& progress);

}  // namespace orv
