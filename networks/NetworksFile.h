// The project as the program sees it: a new project, opening and saving the networks file, the
// map area the units span, and what the core and the other subsystems call of the networks.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

#include "MapData.h"
#include "NetModel.h"

namespace orv {

// What the networks need of subsystems built on top of them; each is skipped while not installed.
struct NetworkServices {
    // Opens a picture listed in a networks file as a calibrated picture (the file exists).
    std::function<void(const QString& path)> openPicture;
    // File names of the open picture windows in opening order, the world map left out.
    std::function<QStringList()> pictureFiles;
    // Redraws the networks on every picture (0 links and units, 1 units only, 2 needlines).
    std::function<void(int16_t mode)> drawNetworks;
    // Brings the first picture window to the front.
    std::function<void()> raiseFirstPicture;
    // Size of the whole display in pixels; the primary screen's when not installed.
    std::function<QSize()> screenSize;
};
void SetNetworkServices(NetworkServices services);
NetworkServices& NetworkServicesInUse();

// Steps other subsystems add to a new project: their own defaults (3D view off, coverage and view
// values, the link window's units and net). Run in the order added.
void AddNewProjectStep(std::function<void()> step);
void ClearNewProjectSteps();

// The free area of the main window for a map picture, in pixels, from the sizes of the window, its
// toolbar and its status bar in twips.
struct MainFrameMetrics {
    double windowWidth = 0, windowHeight = 0;
    bool toolbarVisible = false;
    double toolbarWidth = 0, toolbarHeight = 0;
    bool statusVisible = false;
    double statusWidth = 0, statusTop = 0, statusHeight = 0;
};
int32_t MapPixelWidth(const MainFrameMetrics& m);
int32_t MapPixelHeight(const MainFrameMetrics& m);
// The same for the program's main window (the defaults of an empty frame when there is none).
int32_t MapPixelWidth();
int32_t MapPixelHeight();

// Centres `info` on the placed units (longitude and latitude both non-zero) and sizes it to span
// them on a display of screenWidth x screenHeight. With no such unit `info` is left as it was and
// the result is false.
bool CentreMapOnUnits(const NetworkModel& model, MapRecord& info, double screenWidth, double screenHeight);

// A new project. false: the start-up default project (25 nets, 50 units, 25 systems); true: after
// the new-networks window re-allocated the tables.
void NewNetworks(bool afterDialog);

// Makes `path` the current networks file and reads it when it exists and is named "*.net". A damaged
// file is reported and the tables stay as they were. True when a file was read.
bool OpenNetworks(const QString& path);

// Writes the project to `path` (through a temporary file). A failure is reported and leaves the old
// file whole. True when saved.
bool SaveNetworks(const QString& path);

// The path of a picture listed in a networks file: stored separators accepted, a relative name taken
// from the networks file's folder.
QString ListedPicturePath(const QString& stored, const QString& netFile);

// Gives every unit that is not locked (Locked 255) the elevation of its map cell; units off the map
// keep theirs. For the map build's "adjust units" option.
void AdjustUnitElevations();

// The services as the picture windows give them: pictures opened as calibrated pictures, the open
// pictures' files, the first picture raised, and the networks redraw (links and units).
NetworkServices PictureWindowServices();

// Plugs the networks into the core: the default project at start-up, the start file and recent
// files, the menu commands that need nothing beyond this folder, and the unit count of task 20.
void ConnectNetworks();

}  // namespace orv
