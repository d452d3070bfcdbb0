// The visual horizon of an observer over the elevation grid: for every whole degree of azimuth the
// elevation angle of the highest terrain and the farthest point where a target standing on the
// ground is still seen, the horizon of a smooth earth, the scale of the plot, the read-out line
// and the export file.
//
// Line of sight as in the visual coverage: at ground distance d metres the terrain lies
// d^2 / 12 750 000 m below the observer's horizontal. The smooth-earth horizon is that of a sphere
// of 6367 km without refraction.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace orv {

constexpr int HorizonAzimuths = 361;  // 0..360 degrees, the last one repeating the first

// What the horizon window computed last; kept while the program runs, so that the window shows its
// last plot's values again (closing it clears nothing).
struct HorizonTables {
    float ObserverLon = 0, ObserverLat = 0;  // degrees, the observer of the last Apply
    float ObserverElevation = 0;             // its ground elevation (the unit's or the cursor's), m
    int16_t PlotLeft = 0, PlotTop = 0;       // 84 and 20 once a plot is drawn; PlotLeft 0: no plot
    std::array<float, HorizonAzimuths> HorizonAngle{};  // degrees
    std::array<float, HorizonAzimuths> HorizonLon{};    // degrees, the farthest sample seen
    std::array<float, HorizonAzimuths> HorizonLat{};
    std::array<float, HorizonAzimuths> HorizonDistance{};  // m
    // Whether the azimuth had a sample on the grid, and so an angle and a horizon point.
    std::array<bool, HorizonAzimuths> HorizonFound{};
    double SmoothEarthHorizon = 0;    // degrees, 0 or negative
    float largest = 0, smallest = 0;  // extremes of HorizonAngle over all azimuths
};
extern HorizonTables Horizon;
void ResetHorizon();

// The horizon from grid cell (col, row) of MapGrid for an eye at `altitude` m above sea level and a
// target `targetHeight` m above the ground, written into `tables` (angles, points, extremes). Every
// azimuth starts empty: a point is kept only where this run found one. `threads` 0 uses every core;
// any number gives the same tables. False without a grid or a map height.
bool ComputeHorizon(int col, int row, float altitude, float targetHeight, int threads, HorizonTables& tables);

// Elevation angle in degrees of the horizon of a smooth earth of 6367 km seen from `altitude` m;
// 0 for an eye at or below sea level.
double SmoothEarthHorizonAngle(double altitude);

// The elevation-angle axis of the plot.
struct HorizonScale {
    double bottom = 0, top = 0, span = 0;
};
// Automatic: a span of whole tens of degrees (at most 90) around the angles and the smooth-earth
// horizon, its bottom a whole degree.
HorizonScale AutomaticHorizonScale(double largest, double smallest, double smoothEarth);
// Manual, from the two boxes: bottom within -90..89, top at least 0.001 above it and at most 90.
// A box that is not a number stands for the smallest (bottom) or largest (top) angle.
HorizonScale ManualHorizonScale(std::optional<double> minimum, std::optional<double> maximum, double smallest,
                                double largest);

// Plot geometry in picture pixels.
constexpr int HorizonPlotLeft = 84, HorizonPlotTop = 20, HorizonPlotWidth = 360, HorizonPlotHeight = 200;

// The read-out of azimuth `az` (0..360) of the tables: " Azimuth = 045°  Elevation angle at
// horizon = 1.3°  Distance = 12.35 km", the angle never below the smooth-earth horizon. An
// azimuth without a horizon point says so instead of giving an angle and a distance.
QString HorizonReadout(const HorizonTables& tables, int az);

// The export file of the tables (8-bit text, CR LF, TAB separated): the observer line names
// `observerName` with the observer of the last Apply and the two heights; then one line per azimuth
// 0..359. Fields of an azimuth without a horizon point, and elevations off the grid, read "NODATA".
QByteArray HorizonExportBytes(const HorizonTables& tables, const QString& observerName, float sensorHeight,
                              float targetHeight);

}  // namespace orv
