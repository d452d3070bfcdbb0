// Registers the radio link commands with the main window, and the radio link, S-unit and profile
// export windows by name in the window registry.
#pragma once

namespace orv {

void ConnectRadioLink();

}  // namespace orv
