// What the radio link window's source files share: the one window, the task flag as the task frame
// last gave it, and the filler of the Observe menu.
#pragma once

#include <QPointer>

#include "frmLink.h"

namespace orv::linkwindow {

// The window, once created.
QPointer<frmLink>& Instance();
// Whether a long task runs, as the task frame last told the radio link code.
bool& TaskBusy();
// What fills the Observe menu of each new window (empty: the menu stays disabled).
ObserveMenuFiller& ObserveFiller();

}  // namespace orv::linkwindow
