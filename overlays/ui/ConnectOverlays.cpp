/*
 * Ties the overlay features to the rest of the program by name: lambdas for menu commands and
 * window factories are registered under string keys, and their bodies run only when called. A
 * command either draws straight on the active picture or goes to a command function, such as those
 * that open the effect dialogs. The last two calls set up the object editor and hand over the
 * routine that draws map objects.
 */
#include "ConnectOverlays.h"

#include "EffectDialogs.h"
#include "MapAnnotations.h"
#include "TerrainEffectsRun.h"
#include "TextObjects.h"
#include "frmObject.h"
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
    // The factory sets the title on each frmKeep it builds, so a caller that wants another
    // question has to set its own afterwards.
    RegisterWindow(QStringLiteral("frmKeep"), [] {
        auto* w = new frmKeep(MainWindow());
        w->setWindowTitle(QStringLiteral("Keep coverage in picture ?"));
        return w;
    });
    RegisterCommand(QStringLiteral("mnuObjects"), [](int index) { DrawObjectsCommand(index); });
    RegisterCommand(QStringLiteral("mnuGRll"), [](int) { GridCommand(); });
    RegisterCommand(QStringLiteral("mnuCircle"), [](int) { RingsCommand(); });
    // The active picture is looked up when the command runs, not when it is registered, so the
    // drawing goes to whichever picture is active then.
    RegisterCommand(QStringLiteral("mnuCorners"), [](int) { DrawCornerCoordinates(ActivePicture()); });
    RegisterCommand(QStringLiteral("mnuDisScale"), [](int index) { DrawDistanceScale(ActivePicture(), index); });
    RegisterWindow(QStringLiteral("frmDrawGrid"), [] { return new frmDrawGrid(MainWindow()); });
    RegisterWindow(QStringLiteral("frmCircle"), [] { return new frmCircle(MainWindow()); });
    RegisterCommand(QStringLiteral("mnuStrat"), [](int) { StratCommand(); });
    RegisterCommand(QStringLiteral("mnuFlood"), [](int) { FloodCommand(); });
    RegisterCommand(QStringLiteral("mnuContour"), [](int) { ContourCommand(); });
    RegisterCommand(QStringLiteral("mnuShadow"), [](int) { ShadowCommand(); });
    RegisterCommand(QStringLiteral("mnuGrey"), [](int) { GreyCommand(); });
    RegisterCommand(QStringLiteral("mnuPeak"), [](int) { FindPeak(ActivePicture()); });
    RegisterWindow(QStringLiteral("frmStrat"), [] { return new frmStrat(MainWindow()); });
    RegisterWindow(QStringLiteral("frmFlood"), [] { return new frmFlood(MainWindow()); });
    RegisterWindow(QStringLiteral("frmContour"), [] { return new frmContour(MainWindow()); });
    RegisterWindow(QStringLiteral("frmShadow"), [] { return new frmShadow(MainWindow()); });
    RegisterCommand(QStringLiteral("mnuImpTxt"), [](int) { ImportTextObjectsCommand(); });
    RegisterCommand(QStringLiteral("mnuObject"), [](int) { OpenObjectEditor(); });
    RegisterWindow(QStringLiteral("frmObject"), [] { return new frmObject(MainWindow()); });
    ConnectObjectEditor();
    // The drawer gets its window as an argument and passes the commit flag through unchanged.
    SetMapObjectDrawer([](frmPic* window, bool commit) { DrawMapObjects(window, commit); });
}

}  // namespace orv
