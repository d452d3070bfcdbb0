// Map files (".map", current and old layout) as the program opens them. A file that reads as a map
// must save and read back to the same bytes; a file that does not must leave the map in memory as it
// was. The map read is then used as the program uses a new map: its statistics, a look-up of
// elevations at its centre and corners, the link table of a net whose units stand on it (centre,
// corners and half-way points) and the radio link window's link from the centre to a corner with the
// path loss along the whole profile.
#include <QFile>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "AppSettings.h"
#include "FuzzSupport.h"
#include "LinkMatrix.h"
#include "LinkMatrixEngine.h"
#include "LinkModel.h"
#include "MapData.h"
#include "MapFile.h"
#include "MapFileCodec.h"
#include "NetModel.h"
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

// The longitude of `to` seen from `from`: within 180° of it, across the date line where that is nearer.
float Toward(float from, float to) {
    const float d = std::remainder(to - from, 360.0f);
    return std::isfinite(d) ? from + d : to;
}

// One voice net of units on the map: the centre, a corner, and half-way to the other corners.
void PlaceUnitsOnMap() {
    ResetNetworks();
    ResetLinkState();
    AllocNetworks(1, 5, 1);
    const float lons[] = {MapBounds.lon1, MapBounds.lon2, MapBounds.lon3, MapBounds.lon4};
    const float lats[] = {MapBounds.lat1, MapBounds.lat2, MapBounds.lat3, MapBounds.lat4};
    for (int u = 1; u <= 5; ++u) {
        UnitRecord& unit = Units(u);
        if (u == 1) {
            unit.Longitude = MapInfo.lon;
            unit.Latitude = MapInfo.lat;
        } else {
            const float share = u == 2 ? 1.0f : 0.5f;
            const float lon = Toward(MapInfo.lon, lons[u - 2]);
            unit.Longitude = MapInfo.lon + (lon - MapInfo.lon) * share;
            unit.Latitude = MapInfo.lat + (lats[u - 2] - MapInfo.lat) * share;
        }
        float col = 0, row = 0, elev = 0;
        if (GetElevationAt(unit.Longitude, unit.Latitude, col, row, elev)) unit.Elevation = elev;
        Membership(1, u) = static_cast<uint8_t>(MemberBit | 1);
    }
}

void ComputeLinksOnMap() {
    PlaceUnitsOnMap();
    ResetTaskState();
    ComputeLinkMatrix(true);
    EndTask();
    LinkMatrix.shrink();

    // The radio link window's link from the centre to the corner: every point of the profile.
    if (ProfileFromMap(1, 2) > 0 && LoadLinkParams(1, 2, 1)) {
        const LinkMargin m = RunLinkModel(1, 2, 1, 0);
        fuzz::Check(!m.ok || !std::isnan(m.value), "a link on the map has no margin");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Init(argc, argv);
    lib32::SetLibraryPath(QStringLiteral(ORV_BIN_DIR "/liborvesa32.so"));
    SetTaskMeasure(TaskMeasure::UnitsUpper, [] { return std::optional<double>(Units.upper()); });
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

    // The profiles stay short, so that a link table of ten pairs takes no time.
    MaxPflPts = 157;
    SRTMuse = 0;
    ComputeLinksOnMap();
    return 0;
}
