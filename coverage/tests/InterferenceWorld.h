// The interference tests' world: the coverage world made symmetric about its middle column, with two
// like transmitters (units 1 and 3) mirrored about it and unit 2 as the mobile.
#pragma once

#include <cstdlib>

#include "CoverageWorld.h"
#include "Geodesy.h"
#include "InterferenceCoverage.h"

namespace orv::covtest {

inline float ColumnLon(float column) {
    return WestEdge() + column / (kCells - 1) * (EastEdge() - WestEdge());
}
inline float RowLat(float rowFromTop) {
    return kNorth - rowFromTop / (kCells - 1) * (kNorth - kSouth);
}

inline void StartInterferenceWorld() {
    StartCoverageWorld();
    ResetInterferenceSettings();
    EllipsoidA = 6378137.0;
    EllipsoidB = 6356752.314245;
    for (int r = 0; r < kCells; ++r)
        for (int c = 0; c < kCells; ++c) MapGrid.at(c, r) = HillAt(120 + std::abs(c - 120), r);
    Membership(1, 3) = MemberBit;
    MemberSystem(1, 3) = 1;
    // Tx #1 west of the middle on the centre of cell (3, 7), Tx #2 its mirror image.
    Units(1).Longitude = ColumnLon(56);
    Units(3).Longitude = ColumnLon(184);
    for (int u : {1, 3}) {
        Units(u).Latitude = RowLat(120);
        Units(u).Elevation = HillAt(180, 120);
        Units(u).Enabled = -1;
    }
    Units(2).Enabled = -1;
    LinkUnitA = 1;
    IntfUnit = 3;
    LinkUnitB = 2;
    LinkNet = 1;
    CoverageRecord.ThresholdUnit = 1;
    CoverageRecord.AntennaFile = QString();
    CoverageLow = -107;
    CoverageDrawSize = 16;  // 15 columns; column 7 has its centre on the middle column
}

inline PicData GridPicture() {
    PicData p;
    p.Pictype = PicMap;
    p.lon1 = p.lon4 = MapBounds.lon1;
    p.lon2 = p.lon3 = MapBounds.lon2;
    p.lat1 = p.lat2 = MapBounds.lat1;
    p.lat3 = p.lat4 = MapBounds.lat3;
    return p;
}

}  // namespace orv::covtest
