// The elevation subsystem's windows in the program's window registry.
#pragma once

namespace orv {

// Map properties, the coordinate entry, the data options and the internet options (each page).
void RegisterElevationWindows();

}  // namespace orv
