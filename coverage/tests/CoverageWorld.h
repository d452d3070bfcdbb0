// The starting point of the coverage tests: the real library, every table and state back to its
// start, and a world of two units in one VHF net over a map of rolling hills, 241 x 241 cells of
// 100 m, with the polar coverage set to a full circle around unit 1.
#pragma once

#include <QLocale>
#include <QString>
#include <cmath>

#include "AppSettings.h"
#include "ColorScale.h"
#include "CoverageSettings.h"
#include "LinkModel.h"
#include "MapData.h"
#include "NetModel.h"
#include "OrvLibrary.h"
#include "PicCursor.h"
#include "PolarCoverage.h"
#include "Task.h"

namespace orv::covtest {

constexpr int kCells = 241;         // columns and rows
constexpr float kHeightKm = 24.0f;  // 0.1 km a cell
constexpr float kNorth = 46.6f, kSouth = 46.4f;

inline float WestEdge() {
    return 8.0f;
}
inline float EastEdge() {
    // Square cells: the longitude span is the latitude span over cos(latitude).
    return 8.0f + static_cast<float>(0.2 / std::cos(46.5 * 3.14159265358979 / 180.0));
}

// Rolling hills with a ridge north of the centre.
inline int16_t HillAt(int column, int row) {
    const double x = column / 240.0, y = row / 240.0;
    const double ridge = 220.0 * std::exp(-std::pow((y - 0.68) / 0.05, 2));
    return static_cast<int16_t>(std::nearbyint(300.0 + 60.0 * std::sin(17.0 * x) * std::cos(11.0 * y) +
                                               40.0 * std::sin(41.0 * x + 23.0 * y) + ridge));
}

inline void StartCoverageWorld() {
    QLocale::setDefault(QLocale::c());
    lib32::SetLibraryPath(QString(ORV_BIN_DIR) + "/liborvesa32.so");
    ResetNetworks();
    ResetMapData();
    ResetLinkState();
    ResetTaskState();
    ResetCursor();
    ResetColorScales();
    ApplySignalDefaults();
    ResetCoverageSettings();
    CoverageThreads = 0;
    MaxPflPts = 999;
    S9LevelLow = S9LevelHigh = 0;
    SStepLow = 6;
    SStepHigh = 3;
    LegendKind = 0;

    MapGrid.allocate(kCells, kCells);
    for (int r = 0; r < kCells; ++r)
        for (int c = 0; c < kCells; ++c) MapGrid.at(c, r) = HillAt(c, r);
    MapBounds.lon1 = MapBounds.lon4 = WestEdge();
    MapBounds.lon2 = MapBounds.lon3 = EastEdge();
    MapBounds.lat1 = MapBounds.lat2 = kNorth;
    MapBounds.lat3 = MapBounds.lat4 = kSouth;
    MapInfo.heightKm = kHeightKm;
    MapInfo.lat = 46.5f;
    MapInfo.lon = (WestEdge() + EastEdge()) / 2;

    AllocNetworks(1, 10, 10);
    for (int u = 1; u <= 2; ++u) {
        Membership(1, u) = MemberBit;
        MemberSystem(1, u) = static_cast<uint8_t>(u);
    }
    Systems(1).AntennaHeight = 20;  // the base
    Systems(1).TxPower = 25;
    Units(1).Longitude = MapInfo.lon;
    Units(1).Latitude = 46.5f;
    Units(1).Elevation = HillAt(120, 120);
    Units(2).Longitude = MapInfo.lon + 0.05f;
    Units(2).Latitude = 46.45f;
    Units(2).Elevation = HillAt(150, 60);
    Nets(1).Name = FixedName("Coverage net", NetRecord::NameLength);
    LinkUnitA = 1;
    LinkUnitB = 2;
    LinkNet = 1;

    CoverageSettings& c = CoverageRecord;
    SetCoverageDefaults(c);
    c.MaxRange = 100;
    c.MinRange = 0.01f;
    c.AzimuthMin = 0;
    c.AzimuthMax = 360;
    c.AzimuthStep = 1;
    c.ThresholdUnit = 1;
    c.FillArea = -1;
    c.FillColor = Rgb(255, 255, 0);
    c.ContourLine = 0;
    c.ContourColor = Rgb(255, 0, 0);
    CoverageLow = -107;
    CoverageHigh = -67;
}

// The centre unit's pixel on a picture of the grid's size.
inline QPointF CentrePixel() {
    const float x = (Units(1).Longitude - WestEdge()) / (EastEdge() - WestEdge()) * (kCells - 1);
    const float y = (kNorth - Units(1).Latitude) / (kNorth - kSouth) * (kCells - 1);
    return {x, y};
}

// The picture a run paints on: mid grey, opaque.
inline QImage GreyCanvas() {
    QImage img(kCells, kCells, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(200, 200, 200));
    return img;
}

}  // namespace orv::covtest
