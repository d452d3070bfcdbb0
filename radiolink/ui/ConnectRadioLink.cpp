#include "ConnectRadioLink.h"

#include "LinkOnMaps.h"
#include "LinkProfile.h"
#include "ProgramHooks.h"
#include "frmLink.h"
#include "frmMain.h"
#include "frmSunit.h"

namespace orv {

void ConnectRadioLink() {
    RegisterCommand(QStringLiteral("mnuRadioLink"), [](int) { ShowRadioLink(); });
    RegisterCommand(QStringLiteral("mnuSunit"), [](int) {
        frmSunit dialog(MainWindow());
        dialog.exec();
    });
    SetLinkOnMapsDrawer(DrawLinkOnMaps);
}

}  // namespace orv
