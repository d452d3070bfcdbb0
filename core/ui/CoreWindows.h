// The core's windows in the program's window registry.
#pragma once

namespace orv {

// The conversion tool, the splash, the About window and the common dialogs.
void RegisterCoreWindows();

}  // namespace orv
