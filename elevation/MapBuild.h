// The map build: sizes the grid, fills it from the layer slots bottom to top, computes the
// statistics, draws the map picture and records the map in the history.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "LayerCommon.h"
#include "MapData.h"

namespace orv {

// What the build needs from subsystems that link the elevation library, not the other way round;
// each is skipped while not installed (tests and the benchmark build without windows).
struct MapBuildServices {
    // Units not locked take the elevation of their map cell.
    std::function<void()> adjustUnitElevations;
    // The elevation colour scale follows the new map.
    std::function<void()> updateElevationColors;
    // Draws MapGrid into the picture window named `pictureName` (an open one whose file name
    // matches, otherwise a new blank one), committing the drawing. False when stopped.
    std::function<bool(const QString& pictureName)> drawMapPicture;
    // The merge-pictures window, shown modally over the main window.
    std::function<void()> mergePictures;
    // The active window becomes the current picture and is turned to grey scale.
    std::function<void()> forceGrayScale;
};
void SetMapBuildServices(MapBuildServices services);
const MapBuildServices& GetMapBuildServices();

// What the map properties window hands to the build.
struct MapBuildRequest {
    MapRecord info;  // centre and extent (MapInfoEdit), adjust bits included
    int width = 0;   // cells
    int height = 0;
    bool ignoreMissing = false;
    int16_t noData = 0;
    std::array<int16_t, LayerSlotCount> kinds{};
    std::array<QString, LayerSlotCount> paths{};
};

// True when at least one slot names a layer; a request without one builds nothing.
bool HasLayers(const std::array<int16_t, LayerSlotCount>& kinds);

// Takes the request over: MapInfo, the new (zeroed) grid, TaskState 1, MapChanged, and the layer
// settings written to the store. False (and nothing changed) when no slot names a layer.
bool BeginMapBuild(const MapBuildRequest& request);

enum class MapBuildOutcome { Completed, Stopped };
struct MapBuildResult {
    MapBuildOutcome outcome = MapBuildOutcome::Stopped;
    LayerReport report;  // files the layers found and could not use
};

// The rest of the build after BeginMapBuild: grid initialised, layers read, units adjusted,
// statistics, colours, picture (when `draw`), merge/grey options and the history entry.
// TaskState is 0 afterwards.
MapBuildResult RunMapBuild(bool draw = true);

// The file name of the map picture: CurrentMapFile with its extension's three letters turned
// into "bmp".
QString MapPictureName(const QString& mapFile);

// The text shown when layers lost files ("" when nothing was lost).
QString MapBuildProblemText(const MapBuildResult& result);
// Tells the user what a build lost: a message box with the files and a status line that does not
// read "Completed.". Nothing for a clean build.
void ReportMapBuild(const MapBuildResult& result);

}  // namespace orv

namespace orv {
// Installs the build's and its windows' services and registers their menu commands. Defined by
// the program itself, which links the subsystems the elevation library cannot.
void ConnectMapBuild();
}  // namespace orv
