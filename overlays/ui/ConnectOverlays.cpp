#include "ConnectOverlays.h"

#include "MapPicture.h"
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
    SetMapObjectDrawer([](frmPic* window, bool commit) { DrawMapObjects(window, commit); });
}

}  // namespace orv
