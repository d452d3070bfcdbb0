#include "ConnectRadioLink.h"

#include "LinkModel.h"
#include "LinkOnMaps.h"
#include "LinkProfile.h"
#include "ProgramHooks.h"
#include "UnitOverlays.h"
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
    SetLinkUnitPressHandler([](int side, int unit, bool open) {
        (side == 0 ? LinkUnitA : LinkUnitB) = static_cast<int16_t>(unit);
        if (open && LinkUnitA > 0 && LinkUnitB > 0 && LinkUnitA != LinkUnitB)
            OpenRadioLink(LinkUnitA, LinkUnitB);
    });
}

}  // namespace orv
