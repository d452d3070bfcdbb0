// Opening and saving the current map as a ".map" file, with the program's messages.
#pragma once

#include <QString>
#include <functional>

#include "MapData.h"

namespace orv {

// What opening a map needs from other subsystems; each is skipped while not installed.
struct MapFileServices {
    // Path of the networks file in use: a map name not found as given is looked for in its folder.
    std::function<QString()> currentNetFile;
    // Records a map opened in the current layout in the map history.
    std::function<void(const QString& path)> recordInHistory;
    // Brings the elevation colour scale up to date for the current map.
    std::function<void()> updateElevationColors;
    // Opens the picture that comes with an old-layout map as a map picture and gives it the corners.
    std::function<void(const QString& picturePath, const MapCorners& corners)> openMapPicture;
};
void SetMapFileServices(MapFileServices services);

// Makes the map file at `path` the current map (grid, record, corners). True when it was read as a
// map (an old-layout file also when its conversion was stopped). A file that cannot be read leaves
// the current map as it was.
bool OpenMap(const QString& path);

// Writes the current map into `path` (through a temporary file, so a failed save keeps the old
// file); failures are shown to the user. True when saved.
bool SaveMap(const QString& path);

}  // namespace orv
