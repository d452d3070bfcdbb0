#include "ConnectOverlays.h"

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
}

}  // namespace orv
