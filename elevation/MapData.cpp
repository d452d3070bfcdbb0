// The current map's program-wide state and the record's crossing to the library.
#include "MapData.h"

#include <QDir>
#include <cmath>
#include <numbers>

#include "Settings.h"
#include "Task.h"

namespace orv {

// Holds the program-wide map state and converts between its forms: record to corners, position to
// cell, record to library structure, slots to stored settings. ComputeMapCorners derives MapBounds
// from a record and the size of MapGrid, and GetElevationAt reads cells through both. The corners
// must therefore be computed again whenever the grid size or the centre changes, or positions land
// on the wrong cells. At start-up the code also installs the measures by which the task frame
// learns the grid's size.
QString DefaultSourcePath() {
    return QDir::homePath();
}

ElevationGrid MapGrid;
MapRecord MapInfo;
MapRecord MapInfoEdit;
MapCorners MapBounds;
MapCorners MapBoundsEdit;
std::array<int16_t, LayerSlotCount> SourceKind{};
// One initialiser for each slot: if LayerSlotCount grows, a slot without one starts with an empty
// path instead of the home folder.
std::array<QString, LayerSlotCount> SourcePath{DefaultSourcePath(), DefaultSourcePath(), DefaultSourcePath(),
                                               DefaultSourcePath(), DefaultSourcePath()};
int16_t mapNoData = 0;
bool IGNMIS = false;
QString CurrentMapFile;
bool MapChanged = false;

// Copies field by field, so the two structures need not agree in memory layout. A new field must
// be added here and in fromLibrary: if only this side lacks it, a round trip such as the one for
// the statistics resets it to 0.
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

// Resets memory only; the stored settings stay, so LoadLayerSlots brings the saved slots back.
void ResetMapData() {
    MapGrid = ElevationGrid();
    MapInfo = MapRecord();
    MapInfoEdit = MapRecord();
    MapBounds = MapCorners();
    MapBoundsEdit = MapCorners();
    SourceKind.fill(0);
    SourcePath.fill(DefaultSourcePath());
    mapNoData = 0;
    IGNMIS = false;
    CurrentMapFile.clear();
    MapChanged = false;
}

namespace {

const QString kSourceKindKey = QStringLiteral("DATASOURCE");
const QString kSourcePathKey = QStringLiteral("DRV");
const QString kNoDataKey = QStringLiteral("mapNoData");
const QString kIgnoreMissingKey = QStringLiteral("IGNMIS");

constexpr int16_t kInitPollColumns = 8;
constexpr int16_t kTaskMapStatistics = 4;

// The task frame sizes its totals from the current grid (codes 1, 4, 7 and the layer extractors).
const bool kGridMeasuresInstalled = [] {
    // Installed during static initialisation, but each function reads MapGrid when it is called
    // and so follows later allocations. An empty grid answers with no value, since its upper index
    // would be -1.
    SetTaskMeasure(TaskMeasure::GridUpperX, []() -> std::optional<double> {
        if (MapGrid.empty()) return std::nullopt;
        return MapGrid.upperX();
    });
    SetTaskMeasure(TaskMeasure::GridUpperY, []() -> std::optional<double> {
        if (MapGrid.empty()) return std::nullopt;
        return MapGrid.upperY();
    });
    return true;
}();

// Relies on the source numbers running without gaps from None to BIL; a source added after BIL
// needs the upper bound moved.
bool KnownSourceKind(int16_t kind) {
    return kind >= static_cast<int16_t>(ElevationSource::None) &&
           kind <= static_cast<int16_t>(ElevationSource::BIL);
}

// Whole cell index of a position along one axis of the grid, -1 where the axis has no span.
float CellIndex(double position, double first, double last, int upper) {
    const double span = last - first;
    // Dividing by an empty span would give infinity or not-a-number; -1 makes GetElevationAt treat
    // the position as off the grid.
    if (span == 0 || !std::isfinite(span)) return -1;
    // first and last are the centres of the outer cells, so positions up to half a cell outside
    // still count. On an axis from 0 to 8 with upper 8, -0.4 falls in cell 0. Halves go to the
    // even cell in the default rounding mode: 2.5 gives 2, 3.5 gives 4.
    const double index = std::nearbyint((position - first) / span * upper);
    if (!std::isfinite(index)) return -1;
    return static_cast<float>(index);
}

}  // namespace

void LoadLayerSlots() {
    for (int n = 0; n < LayerSlotCount; ++n) {
        const QString digit = QString::number(n);
        const int16_t kind = ReadSettingPoint16(kSourceKindKey + digit, 0);
        // Only the kind is dropped: a stored 9 reads as 0, while the slot keeps its stored folder.
        SourceKind[n] = KnownSourceKind(kind) ? kind : static_cast<int16_t>(ElevationSource::None);
        SourcePath[n] = ReadSetting(kSourcePathKey + digit, DefaultSourcePath());
    }
    mapNoData = ReadSettingPoint16(kNoDataKey, 0);
    IGNMIS = ReadSettingBool(kIgnoreMissingKey, false);
}

// Empty slots are written too, so a layer removed from a slot does not come back at the next load.
void SaveLayerSlots() {
    for (int n = 0; n < LayerSlotCount; ++n) {
        const QString digit = QString::number(n);
        WriteSettingInt(kSourceKindKey + digit, SourceKind[n]);
        WriteSetting(kSourcePathKey + digit, SourcePath[n]);
    }
    WriteSettingInt(kNoDataKey, mapNoData);
    WriteSettingBool(kIgnoreMissingKey, IGNMIS);
}

// The height is raised in the caller's record even when the result is then false.
bool ComputeCorners(MapRecord& record, int width, int height, MapCorners& corners) {
    // Also catches a height that is not a number.
    if (!(record.heightKm >= MinMapHeightKm)) record.heightKm = MinMapHeightKm;
    const int upperX = width - 1;
    const int upperY = height - 1;
    const double cosLat = std::cos(static_cast<double>(record.lat) * std::numbers::pi / 180.0);
    // The negated comparisons also turn away a latitude that is not a number. upperY is a divisor
    // below, so a single row must not get through.
    if (upperX < 1 || upperY < 1 || !(std::fabs(record.lat) < 90.0f) || !(cosLat > 0)) return false;

    const double dLat = record.heightKm / MapEarthRadiusKm * 180.0 / std::numbers::pi;
    // Columns are spaced on the ground like rows, and a degree of longitude shrinks with the
    // cosine of the latitude. For 111.1 km, 201 x 101 cells and latitude 60, dLat is about 1
    // degree and dLon is 1 / 100 * 200 / 0.5 = 4, so the corners lie 0.5 degrees north and south
    // and 2 degrees east and west of the centre.
    const double dLon = dLat / upperY * upperX / cosLat;
    // An infinite height passes the minimum test above and is caught here, before any corner is
    // written.
    if (!std::isfinite(dLon)) return false;
    corners.lat3 = corners.lat4 = static_cast<float>(record.lat - dLat / 2);
    corners.lat1 = corners.lat2 = static_cast<float>(record.lat + dLat / 2);
    corners.lon1 = corners.lon4 = static_cast<float>(record.lon - dLon / 2);
    corners.lon2 = corners.lon3 = static_cast<float>(record.lon + dLon / 2);
    return true;
}

bool MapRecordInRange(const MapRecord& r) {
    return std::fabs(r.lat) <= 89.0f && std::fabs(r.lon) <= 360.0f && r.heightKm >= 0.0f &&
           r.heightKm <= MaxMapHeightKm;
}

bool CornerInRange(double lon, double lat) {
    return std::fabs(lon) <= MaxCornerLongitude && std::fabs(lat) <= MaxCornerLatitude;
}

bool MapCornersInRange(const MapCorners& c) {
    return CornerInRange(c.lon1, c.lat1) && CornerInRange(c.lon2, c.lat2) && CornerInRange(c.lon3, c.lat3) &&
           CornerInRange(c.lon4, c.lat4);
}

bool ComputeMapCorners(MapRecord& record) {
    return ComputeCorners(record, MapGrid.width(), MapGrid.height(), MapBounds);
}

bool GetElevationAt(float lon, float lat, float& col, float& row, float& elev) {
    // A map across the 180th meridian has corners beyond +-180; bring the position to its side.
    double x = lon;
    // With a west edge at -185, longitude 178 becomes -182, 3 degrees inside the map.
    if (MapBounds.lon1 < -180.0f && x > 0) x -= 360.0;
    if (MapBounds.lon3 > 180.0f && x < 0) x += 360.0;

    col = CellIndex(x, MapBounds.lon1, MapBounds.lon3, MapGrid.upperX());
    // Row 0 is the southern row, so the axis runs from lat3 up to lat1.
    row = CellIndex(lat, MapBounds.lat3, MapBounds.lat1, MapGrid.upperY());
    // at() does not check its indexes, so this test has to come before the read.
    if (MapGrid.empty() || col < 0 || row < 0 || col > MapGrid.upperX() || row > MapGrid.upperY())
        return false;
    elev = MapGrid.at(static_cast<int>(col), static_cast<int>(row));
    return true;
}

bool InitMapGrid(int16_t value, const ProgressSink& progress) {
    const int width = MapGrid.width();
    const int height = MapGrid.height();
    for (int x = 0; x < width; ++x) {
        // Cells are stored row by row, but the fill goes by column because progress is counted in
        // columns.
        for (int y = 0; y < height; ++y) MapGrid.at(x, y) = value;
        // Asked after the column is filled: a stop at column 16 leaves columns 0 to 16 set and the
        // rest untouched.
        if (x % kInitPollColumns == 0 && !Report(progress, x)) return false;
    }
    return true;
}

bool InitMapGrid(int16_t value) {
    BeginTask(kTaskMapStatistics);
    // The progress function answers stop once the Stop command has cleared TaskState.
    const bool filled = InitMapGrid(value, TaskProgressSink()) && TaskState != 0;
    // The result is settled before this call, so nothing EndTask does to TaskState can alter it.
    EndTask();
    return filled;
}

}  // namespace orv
