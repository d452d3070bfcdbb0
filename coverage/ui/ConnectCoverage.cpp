#include "ConnectCoverage.h"

#include <QDialog>

#include "ConnectInterference.h"
#include "ConnectVisual.h"
#include "MapPicture.h"
#include "NetModel.h"
#include "PolarCoverageRun.h"
#include "ProgramHooks.h"
#include "WindowRegistry.h"
#include "frmAntenna.h"
#include "frmCoverage.h"
#include "frmMain.h"

namespace orv {

namespace {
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
    bool start = false;
    {
        frmCoverage options(MainWindow());
        RunCoverageDialog(options);
        start = options.started();
    }
    if (start) ComputePolarCoverage();
}

void OpenAntennaViewer() {
    auto* viewer = new frmAntenna(MainWindow());
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setWindowState(Qt::WindowNoState);
    viewer->show();
}

void ConnectCoverage() {
    RegisterCommand(QStringLiteral("mnuCov(0)"), [](int) { OpenPolarCoverage(); });
    RegisterCommand(QStringLiteral("mnuAntenna"), [](int) { OpenAntennaViewer(); });
    SetLegendUnitSource([] { return CoverageRecord.ThresholdUnit; });
    RegisterWindow(QStringLiteral("frmCoverage"), [] { return new frmCoverage(MainWindow()); });
    RegisterWindow(QStringLiteral("frmAntenna"), [] { return new frmAntenna(MainWindow()); });
    ConnectVisual();
    ConnectInterference();
}

}  // namespace orv
