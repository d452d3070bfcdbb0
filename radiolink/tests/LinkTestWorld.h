// The starting point of the link window tests: the real library, every table and state back to its
// start, the S-meter scale of the defaults, and a flat 81 x 81 map of 1 km cells over 10..20 E and
// 50..60 N.
#pragma once

#include <QLocale>
#include <QString>

#include "AppSettings.h"
#include "LinkModel.h"
#include "MapData.h"
#include "NetModel.h"
#include "OrvLibrary.h"
#include "PicCursor.h"
#include "Task.h"

namespace orv::linktest {

inline void StartLinkTestWorld(int16_t ground = 100) {
    QLocale::setDefault(QLocale::c());
    lib32::SetLibraryPath(QString(ORV_BIN_DIR) + "/liborvesa32.so");
    ResetNetworks();
    ResetMapData();
    ResetLinkState();
    ResetTaskState();
    ResetCursor();
    MaxPflPts = 999;
    S9LevelLow = S9LevelHigh = 0;
    SStepLow = 6;
    SStepHigh = 3;
    MapGrid.allocate(81, 81);
    for (int16_t& e : MapGrid.cells()) e = ground;
    MapBounds.lon1 = MapBounds.lon4 = 10.0f;
    MapBounds.lon2 = MapBounds.lon3 = 20.0f;
    MapBounds.lat3 = MapBounds.lat4 = 50.0f;
    MapBounds.lat1 = MapBounds.lat2 = 60.0f;
    MapInfo.heightKm = 80;
}

}  // namespace orv::linktest
