// The interference coverage and best-site commands of the Radio coverage menu, their windows in the
// window registry and the settings a new network set resets.
#pragma once

namespace orv {

void ConnectInterference();

// Tools, Radio coverage, Interference: the active picture window of kind 1 or 2 becomes
// CurrentPicture, the options window opens modally and the coverage runs after Apply.
void OpenInterference();

}  // namespace orv
