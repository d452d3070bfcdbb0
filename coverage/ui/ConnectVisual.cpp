/*
 * Connects the visual coverage, horizon and HAAT windows to their commands and the window
 * registry. Only the visual coverage needs a source picture and a run after its window closes; the
 * other two just open modally. All three go through RunCoverageDialog, so a replaced runner
 * answers them too.
 */
#include "ConnectVisual.h"

#include "ConnectCoverage.h"
#include "NetworksFile.h"
#include "PolarCoverageRun.h"
#include "ProgramHooks.h"
#include "VisualCoverage.h"
#include "VisualCoverageRun.h"
#include "WindowRegistry.h"
#include "frmHaat.h"
#include "frmHorizon.h"
#include "frmMain.h"
#include "frmVisual.h"

namespace orv {

void OpenVisualCoverage() {
    // FindSourcePicture makes the picture it finds CurrentPicture, and false ends the command
    // before any window opens.
    if (!FindSourcePicture()) return;
    bool start = false;
    {
        frmVisual options(MainWindow());
        RunCoverageDialog(options);
        start = options.started();
    }
    if (start) ComputeVisualCoverage();
}

void OpenVisualHorizon() {
    frmHorizon window(MainWindow());
    RunCoverageDialog(window);
}

void OpenHaat() {
    frmHaat window(MainWindow());
    RunCoverageDialog(window);
}

void ConnectVisual() {
    RegisterCommand(QStringLiteral("mnuVisualCoverage"), [](int) { OpenVisualCoverage(); });
    RegisterCommand(QStringLiteral("mnuHorizon"), [](int) { OpenVisualHorizon(); });
    RegisterCommand(QStringLiteral("mnuHaat"), [](int) { OpenHaat(); });
    AddNewProjectStep(ResetVisualSettings);
    RegisterWindow(QStringLiteral("frmVisual"), [] { return new frmVisual(MainWindow()); });
    RegisterWindow(QStringLiteral("frmHorizon"), [] { return new frmHorizon(MainWindow()); });
    RegisterWindow(QStringLiteral("frmHaat"), [] { return new frmHaat(MainWindow()); });
}

}  // namespace orv
