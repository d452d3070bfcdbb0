// The current map's program-wide state and the record's crossing to the library.
#include "MapData.h"

namespace orv {

ElevationGrid MapGrid;
MapRecord MapInfo;
MapRecord MapInfoEdit;
MapCorners MapBounds;
MapCorners MapBoundsEdit;
std::array<int16_t, LayerSlotCount> SourceKind{};
std::array<QString, LayerSlotCount> SourcePath{"C", "C", "C", "C", "C"};
int16_t mapNoData = 0;
bool IGNMIS = false;
QString CurrentMapFile;
bool MapChanged = false;

OrvMapRecord MapRecord::toLibrary() const {
    OrvMapRecord r{};
    r.lon = lon;
    r.lat = lat;
    r.heightKm = heightKm;
    r.Mapmode = Mapmode;
    r.con = con;
    r.bri = bri;
    r.minx = minx;
    r.maxx = maxx;
    r.light = light;
    r.c1 = c1;
    r.adjust = adjust;
    r.hmin = hmin;
    r.hmax = hmax;
    r.hmoy = hmoy;
    r.reserved = reserved;
    r.legacyTag = legacyTag;
    return r;
}

void MapRecord::fromLibrary(const OrvMapRecord& r) {
    lon = r.lon;
    lat = r.lat;
    heightKm = r.heightKm;
    Mapmode = r.Mapmode;
    con = r.con;
    bri = r.bri;
    minx = r.minx;
    maxx = r.maxx;
    light = r.light;
    c1 = r.c1;
    adjust = r.adjust;
    hmin = r.hmin;
    hmax = r.hmax;
    hmoy = r.hmoy;
    reserved = r.reserved;
    legacyTag = r.legacyTag;
}

void ResetMapData() {
    MapGrid = ElevationGrid();
    MapInfo = MapRecord();
    MapInfoEdit = MapRecord();
    MapBounds = MapCorners();
    MapBoundsEdit = MapCorners();
    SourceKind.fill(0);
    SourcePath.fill(QStringLiteral("C"));
    mapNoData = 0;
    IGNMIS = false;
    CurrentMapFile.clear();
    MapChanged = false;
}

}  // namespace orv
