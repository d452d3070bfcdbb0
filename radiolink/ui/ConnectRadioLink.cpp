#include "ConnectRadioLink.h"

#include "ProgramHooks.h"
#include "frmLink.h"

namespace orv {

void ConnectRadioLink() {
    RegisterCommand(QStringLiteral("mnuRadioLink"), [](int) { ShowRadioLink(); });
}

}  // namespace orv
