// Plugs the live links into the program: the start-up and exit steps, the main window's poll timer,
// status lamps and status line, the GPS options and multicast monitor commands, and the windows.
#pragma once

#include "CommonDialogs.h"

namespace orv {

void ConnectLiveLinks();
// How the GPS options dialog is run (modal by default); tests script it.
void SetLiveLinkDialogRunner(DialogRunner runner);

}  // namespace orv
