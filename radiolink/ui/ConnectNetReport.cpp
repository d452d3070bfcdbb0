// The "Network report" command: the link table of every net, the report window, and the table
// given back.
#include "ConnectNetReport.h"

#include "LinkMatrix.h"
#include "ProgramHooks.h"
#include "Task.h"
#include "WindowRegistry.h"
#include "frmMain.h"
#include "frmReport.h"

namespace orv {

namespace {

// The table holds every net only while the report window is open.
struct ShrinkLinkMatrix {
    ~ShrinkLinkMatrix() { LinkMatrix.shrink(); }
};

}  // namespace

void RunNetworkReport() {
    ShrinkLinkMatrix shrink;
    {
        // The report draws nothing on the pictures: the units and net lines shown stay.
        KeepOverlays keep;
        RunLinkMatrixComputer(true);
    }
    const bool completed = TaskState > 0;
    EndTask();
    if (!completed) return;
    {
        frmReport window(MainWindow());
        window.exec();
    }
    if (frmMain* main = MainWindow()) main->activateWindow();
}

void ConnectNetReport() {
    // The window over the link table as it stands: computing every net is the command's work.
    RegisterWindow(QStringLiteral("frmReport"), [] { return new frmReport(MainWindow()); });
    if (!HaveLinkMatrixComputer()) return;
    RegisterCommand(QStringLiteral("mnuReport"), [](int) { RunNetworkReport(); });
}

}  // namespace orv
