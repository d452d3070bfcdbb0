// The picture subsystem's windows in the program's window registry.
#pragma once

namespace orv {

// The colour scale dialog (elevation and signal scales) and a picture window.
void RegisterPictureWindows();

}  // namespace orv
