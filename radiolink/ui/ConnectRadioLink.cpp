#include "ConnectRadioLink.h"

#include <QRadioButton>
#include <QTimer>

#include "ConnectNetReport.h"
#include "ConnectNetworkWindows.h"
#include "LinkMatrixEngine.h"
#include "LinkModel.h"
#include "LinkOnMaps.h"
#include "LinkProfile.h"
#include "NetworksFile.h"
#include "ProgramHooks.h"
#include "UnitOverlays.h"
#include "WindowRegistry.h"
#include "frmExport.h"
#include "frmLink.h"
#include "frmMain.h"
#include "frmSunit.h"

namespace orv {

namespace {

// The main window's poll timer drives the link refresh; hooked once per main window.
void HookPollTimer() {
    frmMain* main = MainWindow();
    if (!main || !main->pollTimer()) return;
    QTimer* timer = main->pollTimer();
    static const char* const hooked = "orvRadioLinkPoll";
    if (timer->property(hooked).toBool()) return;
    timer->setProperty(hooked, true);
    QObject::connect(timer, &QTimer::timeout, timer, [] { PollRadioLink(); });
}

}  // namespace

void ConnectRadioLink() {
    // The network drawing and the report need the link table; the report command needs it installed.
    ConnectLinkMatrix();
    ConnectNetReport();
    RegisterCommand(QStringLiteral("mnuRadioLink"), [](int) { ShowRadioLink(); });
    // The link window opens on LinkUnitA and LinkUnitB; the export dialog on the profile last drawn.
    RegisterWindow(QStringLiteral("frmLink"), [] { return new frmLink(MainWindow()); });
    RegisterWindow(QStringLiteral("frmSunit"), [] { return new frmSunit(MainWindow()); });
    // The microvolt preview shows only on an absolute scale.
    RegisterWindow(QStringLiteral("frmSunit/IARU"), [] {
        auto* w = new frmSunit(MainWindow());
        w->preset(1)->click();
        return w;
    });
    RegisterWindow(QStringLiteral("frmExport"), [] { return new frmExport(MainWindow()); });
    RegisterCommand(QStringLiteral("mnuSunit"), [](int) {
        frmSunit dialog(MainWindow());
        dialog.exec();
    });
    SetLinkOnMapsDrawer(DrawLinkOnMaps);
    SetLinkUnitPressHandler([](int side, int unit, bool open) {
        (side == 0 ? LinkUnitA : LinkUnitB) = static_cast<int16_t>(unit);
        if (open && LinkUnitA > 0 && LinkUnitB > 0 && LinkUnitA != LinkUnitB)
            OpenRadioLink(LinkUnitA, LinkUnitB);
    });
    SetToolWindowCloser(ToolWindow::Link, [] { CloseRadioLink(); });
    AddBusyHook([](bool busy) { SetLinkTaskBusy(busy); });
    // Sorting or moving units in the manager renumbers the pair with them.
    AddUnitNumberVariable(&LinkUnitA);
    AddUnitNumberVariable(&LinkUnitB);
    // A new project starts the link window on its first two units in its first net.
    AddNewProjectStep([] {
        LinkUnitA = 1;
        LinkUnitB = 2;
        LinkNet = 1;
    });
    // The main window exists from the start-up steps on; tests may connect after it exists.
    HookPollTimer();
    AddStartupHook(StartupStep::StartLinks, [] { HookPollTimer(); });
}

}  // namespace orv
