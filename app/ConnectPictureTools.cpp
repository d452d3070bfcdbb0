// The picture tools plugged into the main window's commands: new map pictures and their properties,
// the user georeference, printing, the clipboard, rotation, projection and orthorectification, the
// world map, map fitting, the last legend and the full-screen view.
#include <QMdiArea>

#include "ColorScale.h"
#include "MapData.h"
#include "MapPicture.h"
#include "PictureClipboard.h"
#include "PictureOpen.h"
#include "PictureWarp.h"
#include "ProgramHooks.h"
#include "Task.h"
#include "WorldMap.h"
#include "frm3Dpic.h"
#include "frmCustom.h"
#include "frmFull.h"
#include "frmMain.h"
#include "frmPic.h"
#include "frm3Dpic.h"
#include "frmPicPro.h"
#include "frmPrint.h"
#include "frmRotate.h"

namespace orv {
namespace {

// Shows the map picture properties; true when they were applied. The dialog reports Apply through
// TaskState, which goes back to idle here so that the drawing starts its own task.
bool PictureProperties() {
    TaskState = 0;
    {
        frmPicPro dialog(MainWindow());
        dialog.exec();
    }
    if (frmMain* main = MainWindow()) main->activateWindow();
    const bool applied = TaskState > 0;
    TaskState = 0;
    return applied;
}

void NewPictureCommand() {
    DrawToNewPicture = true;
    const bool applied = PictureProperties();
    DrawToNewPicture = false;
    if (!applied) return;
    if (frmPic* window = OpenPicture(QString(), -1)) DrawMapPicture(window, true);
}

void PicturePropertiesCommand() {
    frmPic* active = ActivePicture();
    const int16_t kind = active ? active->Pictype : int16_t(PicMap);
    DrawToNewPicture = !active || active->caption() == QLatin1String("World Map");
    if (kind == PicMap) {
        if (PictureProperties()) DrawMapPicture(ActivePicture(), true);
        // Left set, the next drawing of the map (a map build) would open a new window as well.
        DrawToNewPicture = false;
    } else if (kind == Pic3D) {
        DrawToNewPicture = false;
        Show3DDialog(false);
    } else if (kind == PicObservation) {
        // An observation view has no properties to edit.
    } else {
        ShowCustomGeoref();
    }
}

void PrintCommand() {
    CurrentPicture = ActivePicture();
    frmPrint dialog(CurrentPicture, MainWindow());
    dialog.exec();
}

void RotateCommand() {
    if (!ActivePicture()) return;
    frmRotate dialog(MainWindow());
    dialog.exec();
}

void RedrawLastLegendCommand() {
    frmPic* active = ActivePicture();
    // Any map picture: a drawn map or a picture placed by its corners.
    if (!active || (active->Pictype != PicMap && active->Pictype != PicCalibrated) || LastLegendKind <= 0)
        return;
    LegendKind = int16_t(LastLegendKind - 1);
    DrawLegend(active);
    TaskState = 1;
    AskKeepDrawingOn(active->Picture1, QStringLiteral("legend"));
    TaskState = 0;
}

}  // namespace

void ConnectPictureTools() {
    RegisterCommand(QStringLiteral("mnuFileNewPic"), [](int) { NewPictureCommand(); });
    RegisterCommand(QStringLiteral("mnuFilePic"), [](int) { PicturePropertiesCommand(); });
    RegisterCommand(QStringLiteral("mnuFilePrint"), [](int) { PrintCommand(); });
    RegisterCommand(QStringLiteral("mnuEditCopy"), [](int) { CopyPicture(); });
    RegisterCommand(QStringLiteral("mnuEditPaste"), [](int) { PastePicture(); });
    RegisterCommand(QStringLiteral("mnuEditPasteNew"), [](int) { PastePictureAsNew(); });
    RegisterCommand(QStringLiteral("mnuFitpic"), [](int) { FitPictureToWindow(); });
    RegisterCommand(QStringLiteral("mnuRot"), [](int) { RotateCommand(); });
    RegisterCommand(QStringLiteral("mnuLegend"), [](int) { RedrawLastLegendCommand(); });
    RegisterCommand(QStringLiteral("mnuFixmap"), [](int) { FitMapToPicture(ActivePicture()); });
    RegisterCommand(QStringLiteral("mnuOrtho"), [](int) { OrthorectifyPicture(); });
    RegisterCommand(QStringLiteral("mnuProject"), [](int) { ProjectPicture(); });
    RegisterCommand(QStringLiteral("mnuViewWorld"), [](int) { ShowWorldMap(); });
    RegisterCommand(QStringLiteral("mnuViewFull"), [](int) { ShowFullScreen(); });
    SetToolWindowCloser(ToolWindow::Custom, [] { CloseCustomGeoref(); });
}

}  // namespace orv
