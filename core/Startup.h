// The program's start-up sequence and its run.
#pragma once

class QApplication;

namespace orv {
// Runs the start-up, then the event loop; returns the process exit code.
int Startup(QApplication& app);
}  // namespace orv
