// Plugs the 3D and observation views into the program: the picture windows' projection and stereo
// cursor, the picture properties' "3D picture" and "Stereo", the radio link window's Observe menu,
// the View menu's "Flight", and the defaults of a new project.
#pragma once

namespace orv {

void ConnectView3D();

}  // namespace orv
