// Map files (".map", current and old layout) as the program opens them. A file that reads as a map
// must save and read back to the same bytes; a file that does not must leave the map in memory as it
// was. The map read is then used as the program uses a new map: its statistics and a look-up of
// elevations at its centre and corners.
#include <QFile>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "MapData.h"
#include "MapFile.h"
#include "MapFileCodec.h"
#include "OrvLibrary.h"
#include "Task.h"

using namespace orv;

namespace {

QByteArray CurrentMapBytes() {
    return EncodeMapFile(MapGrid, MapInfo, MapBounds);
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A small map that stands in memory before every input.
void InstallKnownMap() {
    ResetMapData();
    MapGrid.allocate(5, 4);
    for (int i = 0; i < 20; ++i) MapGrid.cells()[static_cast<size_t>(i)] = static_cast<int16_t>(i * 7 - 20);
    MapInfo.lon = 11.5f;
    MapInfo.lat = 57.5f;
    MapInfo.heightKm = 10;
    ComputeMapCorners(MapInfo);
    CurrentMapFile = QStringLiteral("known.map");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Init(argc, argv);
    lib32::SetLibraryPath(QStringLiteral(ORV_BIN_DIR "/liborvesa32.so"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InstallKnownMap();
    const QByteArray before = CurrentMapBytes();
    const QString in = fuzz::WriteFile(QStringLiteral("in.map"), data, size);
    ResetTaskState();
    if (!OpenMap(in)) {
        fuzz::CheckSame(before, CurrentMapBytes(), "a file that is no map changed the map in memory");
        return 0;
    }

    // Saved and read back: the same map, byte for byte.
    const QString once = fuzz::Workspace() + QStringLiteral("once.map");
    const QString twice = fuzz::Workspace() + QStringLiteral("twice.map");
    fuzz::Check(SaveMap(once), "the map read could not be saved");
    const QByteArray first = ReadAll(once);
    fuzz::Check(OpenMap(once), "a saved map did not open");
    fuzz::Check(SaveMap(twice), "the map read back could not be saved");
    fuzz::CheckSame(first, ReadAll(twice), "a saved map read back differently");

    // What the program does with a new map.
    OrvMapRecord record = MapInfo.toLibrary();
    OrvGrid grid = MapGrid.descriptor();
    lib32::getmapstat(&record, &grid, mapNoData);
    float col = 0, row = 0, elev = 0;
    const float lons[] = {MapInfo.lon, MapBounds.lon1, MapBounds.lon2, MapBounds.lon3, MapBounds.lon4};
    const float lats[] = {MapInfo.lat, MapBounds.lat1, MapBounds.lat2, MapBounds.lat3, MapBounds.lat4};
    for (int k = 0; k < 5; ++k) GetElevationAt(lons[k], lats[k], col, row, elev);
    return 0;
}
