#include "ConnectOverlays.h"

#include "MapAnnotations.h"
#include "MapPicture.h"
#include "OverlayDialogs.h"
#include "frmPic.h"
#include "ObjectDrawing.h"
#include "ProgramHooks.h"
#include "WindowRegistry.h"
#include "frmKeep.h"
#include "frmMain.h"

namespace orv {

void ConnectOverlays() {
    RegisterWindow(QStringLiteral("frmKeep"), [] {
        auto* w = new frmKeep(MainWindow());
        w->setWindowTitle(QStringLiteral("Keep coverage in picture ?"));
        return w;
    });
    RegisterCommand(QStringLiteral("mnuObjects"), [](int index) { DrawObjectsCommand(index); });
    RegisterCommand(QStringLiteral("mnuGRll"), [](int) { GridCommand(); });
    RegisterCommand(QStringLiteral("mnuCircle"), [](int) { RingsCommand(); });
    RegisterCommand(QStringLiteral("mnuCorners"), [](int) { DrawCornerCoordinates(ActivePicture()); });
    RegisterCommand(QStringLiteral("mnuDisScale"), [](int index) { DrawDistanceScale(ActivePicture(), index); });
    RegisterWindow(QStringLiteral("frmDrawGrid"), [] { return new frmDrawGrid(MainWindow()); });
    RegisterWindow(QStringLiteral("frmCircle"), [] { return new frmCircle(MainWindow()); });
    SetMapObjectDrawer([](frmPic* window, bool commit) { DrawMapObjects(window, commit); });
}

}  // namespace orv
