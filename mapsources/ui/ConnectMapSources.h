// The merge window and its sources plugged into the program: the Edit menu's "Merge pictures...",
// its toolbar button, the map build's "Merge pictures" option and the window registry.
#pragma once

namespace orv {

void ConnectMapSources();

}  // namespace orv
