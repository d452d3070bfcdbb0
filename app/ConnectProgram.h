// Plugs every subsystem of the program into the core: the start-up and exit steps, the menu
// commands and the registry of windows. The program and its whole-program tests run the same plugs;
// a second call does nothing.
#pragma once

namespace orv {

void ConnectProgram();

}  // namespace orv
