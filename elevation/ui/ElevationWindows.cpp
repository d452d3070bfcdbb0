// Factories of the elevation windows, each filled as its command opens it on the current map.
#include "ElevationWindows.h"

#include <QRadioButton>

#include "MapData.h"
#include "WindowRegistry.h"
#include "frmCity.h"
#include "frmDMS.h"
#include "frmData.h"
#include "frmGrid.h"
#include "frmMain.h"
#include "frmMapPro.h"
#include "frmPreferences.h"

namespace orv {

void RegisterElevationWindows() {
    RegisterWindow(QStringLiteral("frmMapPro"), [] { return new frmMapPro(MainWindow()); });
    RegisterWindow(QStringLiteral("frmDMS"), [] { return new frmDMS(MainWindow()); });
    RegisterWindow(QStringLiteral("frmData"), [] {
        auto* window = new frmData(MainWindow());
        // With the direct method chosen, the window shows all it has.
        window->methodOptions[1]->setChecked(true);
        return window;
    });
    // One entry a page, the pages being shown one at a time.
    RegisterWindow(QStringLiteral("frmPreferences"), [] {
        auto* window = new frmPreferences(MainWindow());
        window->showPage(0);
        return window;
    });
    // The grid with its zoom view shown, on the cells around the map's centre.
    RegisterWindow(QStringLiteral("frmGrid"), [] {
        const bool zoom = GridZoom;
        GridZoom = true;
        auto* window = new frmGrid(MainWindow());
        GridZoom = zoom;
        window->showCells(MapGrid.width() / 2, MapGrid.height() / 2);
        window->showPosition(MapInfo.lon, MapInfo.lat);
        return window;
    });
    // The city list with its first city chosen, so that the details line shows.
    RegisterWindow(QStringLiteral("frmCity"), [] {
        auto* window = new frmCity(MainWindow());
        window->chooseRow(0);
        return window;
    });
    for (int page = 1; page < 4; ++page)
        RegisterWindow(QStringLiteral("frmPreferences(%1)").arg(page), [page] {
            auto* window = new frmPreferences(MainWindow());
            window->showPage(page);
            return window;
        });
}

}  // namespace orv
