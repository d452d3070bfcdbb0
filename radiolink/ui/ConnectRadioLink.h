// Registers the radio link commands with the main window.
#pragma once

namespace orv {

void ConnectRadioLink();

}  // namespace orv
