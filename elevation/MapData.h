// The current map: elevation grid, map record, corners and the elevation layer slots.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "Progress.h"
#include "orvesa32.h"

namespace orv {

// Signed 16-bit elevations in metres, x = column (0 west), y = row (0 SOUTH), x varying fastest.
class ElevationGrid {
public:
    ElevationGrid() = default;
    ElevationGrid(int width, int height) { allocate(width, height); }

    // New bounds 0..width-1, 0..height-1; old contents discarded, every cell 0.
    void allocate(int width, int height) {
        width_ = width > 0 ? width : 0;
        height_ = height > 0 ? height : 0;
        cells_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
    }
    bool empty() const { return cells_.empty(); }
    int width() const { return width_; }
    int height() const { return height_; }
    int upperX() const { return width_ - 1; }   // W - 1
    int upperY() const { return height_ - 1; }  // H - 1
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    int16_t& at(int x, int y) { return cells_[static_cast<size_t>(y) * width_ + x]; }
    int16_t at(int x, int y) const { return cells_[static_cast<size_t>(y) * width_ + x]; }
    int16_t* data() { return cells_.data(); }
    const int16_t* data() const { return cells_.data(); }
    std::vector<int16_t>& cells() { return cells_; }
    const std::vector<int16_t>& cells() const { return cells_; }

    // The descriptor under which the grid crosses to the library (written in place).
    OrvGrid descriptor() {
        OrvGrid g{};
        g.dims = 2;
        g.lower[0] = g.lower[1] = 0;
        g.upper[0] = width_ - 1;
        g.upper[1] = height_ - 1;
        g.elements = cells_.data();
        return g;
    }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<int16_t> cells_;
};

// One map's parameters; crosses to the library as OrvMapRecord (same fields, same order).
struct MapRecord {
    float lon = 0;
    float lat = 0;
    float heightKm = 0;
    int16_t Mapmode = 0;
    float con = 0;
    float bri = 0;
    float minx = 0;
    float maxx = 0;
    float light = 0;
    uint8_t c1 = 0;
    uint8_t adjust = 0;
    float hmin = 0;
    float hmax = 0;
    float hmoy = 0;
    uint8_t reserved = 0;
    char legacyTag = 0;

    OrvMapRecord toLibrary() const;
    void fromLibrary(const OrvMapRecord& r);
};

// Corners: 1 north-west, 2 north-east, 3 south-east, 4 south-west.
struct MapCorners {
    float lon1 = 0, lon2 = 0, lon3 = 0, lon4 = 0;
    float lat1 = 0, lat2 = 0, lat3 = 0, lat4 = 0;
    int16_t city = 0;
};

enum class ElevationSource : int16_t { None = 0, SRTM = 1, DTED = 2, GTOPO30 = 3, GLOBE = 4, BIL = 5 };
constexpr int LayerSlotCount = 5;

// The program-wide map state.
extern ElevationGrid MapGrid;
extern MapRecord MapInfo;
extern MapRecord MapInfoEdit;
extern MapCorners MapBounds;
extern MapCorners MapBoundsEdit;
extern std::array<int16_t, LayerSlotCount> SourceKind;
extern std::array<QString, LayerSlotCount> SourcePath;
extern int16_t mapNoData;
extern bool IGNMIS;
extern QString CurrentMapFile;
extern bool MapChanged;

// Default folder of a layer slot: slots hold a folder path (the user's home folder until set).
QString DefaultSourcePath();

// Back to the start values (tests).
void ResetMapData();

// Layer slots and the elevation-source settings: "DATASOURCE"n and "DRV"n for slot n (0 to 4),
// "mapNoData" and "IGNMIS". A stored kind outside the known kinds reads as None.
void LoadLayerSlots();
void SaveLayerSlots();

// Mean earth radius on which the map's rows are spaced.
constexpr double MapEarthRadiusKm = 6367.0;
// Smallest north-south extent a map is given.
constexpr float MinMapHeightKm = 0.5f;
// Largest north-south extent: the map window's largest height.
constexpr float MaxMapHeightKm = 19900.0f;

// Whether a map record read from a file lies within the map window's ranges: centre latitude -89 to
// 89, longitude within a turn either side (a map centred on units placed beyond 180), height 0 to
// MaxMapHeightKm (a height below the minimum is raised when the corners are computed). Not-a-number
// fails.
bool MapRecordInRange(const MapRecord& record);

// How far a corner read from a file may lie. A map of at most MaxMapHeightKm centred within 89
// degrees of the equator, at most 16384 cells wide and 2 high, reaches less than 180 degrees north
// or south and, its width growing as the inverse cosine of its latitude, less than 1e8 degrees east
// or west. The limits also keep every corner's tenths of a second within exact integers.
constexpr double MaxCornerLatitude = 180;
constexpr double MaxCornerLongitude = 1e8;
bool CornerInRange(double lon, double lat);
bool MapCornersInRange(const MapCorners& corners);

// Corners of a width x height grid centred on `record` (whose heightKm is raised to the minimum);
// `corners.city` is left as it is. A grid with fewer than two rows or columns, or a centre not
// strictly between the poles, has no east-west extent: the result is false and `corners` is
// left unchanged.
bool ComputeCorners(MapRecord& record, int width, int height, MapCorners& corners);
// The same for `MapGrid` (which must have its final size), writing `MapBounds`.
bool ComputeMapCorners(MapRecord& record);

// Cell of `MapGrid` under (lon, lat), using `MapBounds`. col and row always receive whole numbers
// (-1 on an axis whose span is empty); elev only when the result is true (position on the grid).
bool GetElevationAt(float lon, float lat, float& col, float& row, float& elev);

// Fills `MapGrid` with `value` column by column, reporting every 8th column (0, 8, 16, ...) to
// `progress`; returns false when it answered stop (whole columns up to that one are filled).
bool InitMapGrid(int16_t value, const ProgressSink& progress);
// The same as a long task ("Performing map statistics..."), stopped by the Stop command.
bool InitMapGrid(int16_t value);

}  // namespace orv
