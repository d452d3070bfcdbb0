// Plugs the visual coverage, the visual horizon and the HAAT report into the main window: their
// commands, their windows in the window registry and the visual settings of a new networks set.
#pragma once

namespace orv {

void ConnectVisual();

// Tools, Visual coverage: the 2D map picture, then the options window, then the run.
void OpenVisualCoverage();
// Tools, Visual Horizon and HAAT: their windows, modally.
void OpenVisualHorizon();
void OpenHaat();

}  // namespace orv
