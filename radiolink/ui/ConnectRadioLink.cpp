#include "ConnectRadioLink.h"

#include "LinkOnMaps.h"
#include "LinkProfile.h"
#include "ProgramHooks.h"
#include "frmLink.h"

namespace orv {

void ConnectRadioLink() {
    RegisterCommand(QStringLiteral("mnuRadioLink"), [](int) { ShowRadioLink(); });
    SetLinkOnMapsDrawer(DrawLinkOnMaps);
}

}  // namespace orv
