// Plugs the coverage subsystem into the main window: the polar coverage and antenna pattern
// commands, the legend's signal unit and the coverage windows of the window registry.
#pragma once

#include "CommonDialogs.h"

class QDialog;

namespace orv {

void ConnectCoverage();

// Tools, Radio coverage, Single polar: the 2D map picture, then the options window, then the run.
void OpenPolarCoverage();
// Tools, Radio coverage, Combined cartesian: on the active map picture (kind 1 or 2) only; the
// options window, then the run or the signal plot it asks for.
void OpenCombinedCoverage();
// Tools, Antenna pattern viewer: modeless.
void OpenAntennaViewer();

// How the coverage windows run modally (tests answer them): by default exec().
int RunCoverageDialog(QDialog& dialog);
void SetCoverageDialogRunner(DialogRunner runner);

}  // namespace orv
