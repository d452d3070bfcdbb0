// The elevation subsystem's windows in the program's window registry.
#pragma once

namespace orv {

// Map properties, the coordinate entry, the data options, the internet options (each page), the
// elevation grid and the city list.
void RegisterElevationWindows();

}  // namespace orv
