// Plugs the map build and its windows into the pictures and the networks, which link the
// elevation library and so cannot be reached from it directly.
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <algorithm>

#include "ColorScale.h"
#include "DirectElevation.h"
#include "ElevationWindows.h"
#include "LiveLinks.h"
#include "MapBuild.h"
#include "TerrainEffectsRun.h"
#include "MapFit.h"
#include "MapPicture.h"
#include "NetModel.h"
#include "NetworksFile.h"
#include "PicCursor.h"
#include "PictureOpen.h"
#include "ProgramHooks.h"
#include "UnitOverlays.h"
#include "WorldMap.h"
#include "Utilities.h"
#include "frmData.h"
#include "frmGrid.h"
#include "frmMain.h"
#include "frmMapPro.h"
#include "frmPic.h"
#include "frmPreferences.h"

namespace orv {

namespace {
// The window the last map build drew into, and the picture name it was drawn for: a rebuild of
// the same map draws into it again although it took a new name.
QPointer<frmPic> gMapWindow;
QString gMapWindowFor;

// The picture window of the map: the first open one (in opening order) whose caption names the
// same file, compared without regard to case, else the one the last build of that name drew into;
// otherwise a new blank one for that name. The picture takes the map's own picture name unless a
// file of that name is there or another window shows one: then an untitled name of its own, so
// that the new map never replaces a picture file it was not drawn from.
bool DrawIntoMapPicture(const QString& pictureName) {
    const QString wanted = FileNamePart(pictureName);
    const std::vector<frmPic*> windows = PictureWindows();
    frmPic* target = nullptr;
    for (frmPic* window : windows)
        if (FileNamePart(window->caption()).compare(wanted, Qt::CaseInsensitive) == 0) {
            target = window;
            break;
        }
    if (!target && gMapWindow && gMapWindowFor.compare(wanted, Qt::CaseInsensitive) == 0 &&
        std::find(windows.begin(), windows.end(), gMapWindow.data()) != windows.end())
        target = gMapWindow;
    if (target) {
        if (QWidget* frame = target->frame()) frame->setFocus();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(target->frame()); sub && sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
        target->setFocus();
        if (PictureNameTaken(pictureName, target)) NameAsNewMapPicture(target);
    } else if (PictureNameTaken(pictureName, nullptr)) {
        target = OpenPicture(QString(), -1);
        NameAsNewMapPicture(target);
    } else {
        target = OpenPicture(pictureName, -1);
    }
    if (target) {
        // A new map: whatever file the window was read from holds another picture now.
        target->writableFile.clear();
        gMapWindow = target;
        gMapWindowFor = wanted;
    }
    return DrawMapPicture(target, true);
}

// The elevation grid window's view of the cursor and the picture windows; the cursor moves fill it.
void ConnectElevationGrid() {
    ElevationGridServices grid;
    grid.cursor = [] { return ElevationGridServices::Cursor{CursorLon, CursorLat, CursorCol, CursorRow}; };
    grid.moveCursor = [](float lon, float lat) { MoveCursor(lon, lat); };
    grid.pictureCount = [] { return static_cast<int>(PictureWindows().size()); };
    grid.activePictureNumber = [] {
        const std::vector<frmPic*> windows = PictureWindows();
        const auto at = std::find(windows.begin(), windows.end(), ActivePicture());
        return at == windows.end() ? 0 : static_cast<int>(at - windows.begin()) + 1;
    };
    grid.bringPictureToFront = [](int number) {
        const std::vector<frmPic*> windows = PictureWindows();
        if (number >= 1 && number <= static_cast<int>(windows.size()))
            ActivatePictureWindow(windows[static_cast<size_t>(number - 1)]);
    };
    SetElevationGridServices(std::move(grid));
    RegisterElevationGridWindow();
    // View > Elevation grid and its toolbar icon bring the grid to the cursor where it stands.
    RegisterCommand(QStringLiteral("MoveCursor"), [](int) { MoveCursor(CursorLon, CursorLat); });
}

// "Fit map to units": the map properties window, modal, on the box around the placed units.
void FitMapToUnitsCommand() {
    std::vector<UnitPlacement> units;
    for (int i = 1; i <= Units.upper(); ++i)
        units.push_back({Units(i).Longitude, Units(i).Latitude, Units(i).Enabled != 0});
    const std::optional<MapFit> fit = FitMapToUnits(units, MapGrid.upperX(), MapGrid.upperY());
    if (!fit) return;
    frmMapPro window(MainWindow());
    // The boxes' own change handlers take the values over.
    window.longitudeEdit->setText(MapFitCoordinateText(fit->lon));
    window.latitudeEdit->setText(MapFitCoordinateText(fit->lat));
    window.heightKmEdit->setText(MapFitHeightText(fit->heightKm));
    window.exec();
}
}  // namespace

void ConnectMapBuild() {
    MapBuildServices build;
    build.adjustUnitElevations = [] { AdjustUnitElevations(); };
    build.updateElevationColors = [] { UpdateElevationColors(); };
    build.drawMapPicture = DrawIntoMapPicture;
    build.forceGrayScale = [] {
        if (frmPic* w = ActivePicture()) {
            CurrentPicture = w;
            ForceGrayScale();
        }
    };
    SetMapBuildServices(std::move(build));

    MapPropertiesServices window;
    window.units = [] {
        std::vector<MapPropertiesServices::UnitPlace> places;
        for (int i = 1; i <= Units.upper(); ++i)
            places.push_back({Units(i).Name, Units(i).Longitude, Units(i).Latitude});
        return places;
    };
    window.showWorldMap = [] { ShowWorldMap(); };
    window.cursor = [](float& lon, float& lat) {
        lon = CursorLon;
        lat = CursorLat;
        return true;
    };
    SetMapPropertiesServices(std::move(window));

    // Point elevations from the tile files while SRTMuse is set: their kept-open files close when
    // idle, before a layer of their kind and at exit; a placed unit takes its elevation from them.
    ConnectDirectElevation();
    UnitPlacementServices placement;
    placement.fileHeight = [](float lat, float lon, float& elevation) {
        return FileHeight(lat, lon, elevation) >= 0;
    };
    // A placed unit is redrawn with the networks and, when positions are shared, goes on the channel.
    placement.unitMoved = [](int unit) { UnitPlaced(unit); };
    SetUnitPlacementServices(std::move(placement));

    RegisterMapPropertiesCommands();
    RegisterInternetOptionsCommand();
    RegisterDataOptionsCommand();
    RegisterCommand(QStringLiteral("mnuFitMapUnits"), [](int) { FitMapToUnitsCommand(); });
    RegisterElevationWindows();
    ConnectElevationGrid();
}

}  // namespace orv
