// Plugs the overlay subsystem into the program: its windows in the window registry.
#pragma once

namespace orv {

void ConnectOverlays();

}  // namespace orv
