/*
 * Binds menu commands and window-registry names to the functions that open the coverage windows. A
 * run command first settles CurrentPicture, then runs its options window modally through
 * RunCoverageDialog, and calls the compute function only if the window asked for it.
 * ConnectCoverage also calls ConnectVisual and ConnectInterference, so one call plugs in all three
 * groups.
 */
#include "ConnectCoverage.h"

#include <QDialog>

#include "CombinedCoverageRun.h"
#include "ConnectInterference.h"
#include "ConnectVisual.h"
#include "CoveragePicture.h"
#include "MapPicture.h"
#include "CombinedSettings.h"
#include "NetModel.h"
#include "NetworksFile.h"
#include "frmPic.h"
#include "PolarCoverageRun.h"
#include "ProgramHooks.h"
#include "WindowRegistry.h"
#include "frmAntenna.h"
#include "frmCombine.h"
#include "frmCoverage.h"
#include "frmMain.h"

namespace orv {

namespace {
// Holds the one replaceable runner, built on first use and empty until SetCoverageDialogRunner
// fills it.
DialogRunner& Runner() {
    static DialogRunner runner;
    return runner;
}
}  // namespace

int RunCoverageDialog(QDialog& dialog) {
    return Runner() ? Runner()(dialog) : dialog.exec();
}

void SetCoverageDialogRunner(DialogRunner runner) {
    Runner() = std::move(runner);
}

void OpenPolarCoverage() {
    if (!FindSourcePicture()) return;
    // The answer is copied out because the inner scope destroys the options window before the run
    // starts.
    bool start = false;
    {
        frmCoverage options(MainWindow());
        RunCoverageDialog(options);
        start = options.started();
    }
    if (start) ComputePolarCoverage();
}

void OpenCombinedCoverage() {
    frmPic* active = CoveragePictureOrSay(QStringLiteral("the combined cartesian coverage"));
    if (!active) return;
    // Set before the options window is built, and left set even when the user then asks for
    // nothing.
    CurrentPicture = active;
    frmCombine::Next next = frmCombine::Next::Nothing;
    QString plot;
    {
        frmCombine options(MainWindow());
        RunCoverageDialog(options);
        next = options.next();
        plot = options.plotPath();
    }
    if (next == frmCombine::Next::Compute)
        ComputeCombinedCoverage();
    else if (next == frmCombine::Next::LoadPlot)
        LoadSignalPlot(plot);
}

void OpenAntennaViewer() {
    // On the heap because show() returns at once; WA_DeleteOnClose frees the viewer when it
    // closes.
    auto* viewer = new frmAntenna(MainWindow());
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setWindowState(Qt::WindowNoState);
    viewer->show();
}

void ConnectCoverage() {
    RegisterCommand(QStringLiteral("mnuCov(0)"), [](int) { OpenPolarCoverage(); });
    RegisterCommand(QStringLiteral("mnuCov(1)"), [](int) { OpenCombinedCoverage(); });
    RegisterCommand(QStringLiteral("mnuAntenna"), [](int) { OpenAntennaViewer(); });
    // The lambda reads ThresholdUnit each time it is called, so later changes to the record are
    // seen.
    SetLegendUnitSource([] { return CoverageRecord.ThresholdUnit; });
    RegisterWindow(QStringLiteral("frmCoverage"), [] { return new frmCoverage(MainWindow()); });
    RegisterWindow(QStringLiteral("frmAntenna"), [] { return new frmAntenna(MainWindow()); });
    RegisterWindow(QStringLiteral("frmCombine"), [] { return new frmCombine(MainWindow()); });
    AddNewProjectStep(SetCombinedDefaults);
    ConnectVisual();
    ConnectInterference();
}

}  // namespace orv
