// Registers the network report command with the main window.
#pragma once

namespace orv {

// Computes the links of every net as a long task, shows the report window unless the task was
// stopped, and gives the link table's memory back in every case.
void RunNetworkReport();

// Registers the report window by name, and "mnuReport" once the link table computation is
// installed (call after it is); without it the command stays disabled.
void ConnectNetReport();

}  // namespace orv
