// The live links in the program.
#include "ConnectLiveLinks.h"

#include <QLabel>
#include <QTimer>

#include "AprsDrawing.h"
#include "ConnectNetworkWindows.h"
#include "LinkClock.h"
#include "LiveLinks.h"
#include "NetworkLines.h"
#include "ProgramHooks.h"
#include "PacketNode.h"
#include "StatusStrip.h"
#include "UnitOverlays.h"
#include "WindowRegistry.h"
#include "frmAPRS.h"
#include "frmDebug.h"
#include "frmGPS.h"
#include "frmLink.h"
#include "frmMain.h"

namespace orv {

namespace {

DialogRunner& Runner() {
    static DialogRunner runner;
    return runner;
}

// The tick runs on the main window's timer; hooked once per main window.
void HookPollTimer() {
    frmMain* main = MainWindow();
    if (!main || !main->pollTimer()) return;
    QTimer* timer = main->pollTimer();
    static const char* const hooked = "orvLiveLinksPoll";
    if (timer->property(hooked).toBool()) return;
    timer->setProperty(hooked, true);
    QObject::connect(timer, &QTimer::timeout, timer, [] { PollTick(); });
}

void ShowLampOnMainWindow(int lamp) {
    frmMain* main = MainWindow();
    if (!main || !main->statusStrip()) return;
    StatusLamp* l = main->statusStrip()->lamp(lamp);
    const StatusLampState& s = StatusLamps[static_cast<size_t>(lamp)];
    l->setColour(QColor::fromRgb(s.colour));
    l->setVisible(s.visible);
}

void ShowStatusText(const QString& text) {
    frmMain* main = MainWindow();
    QLabel* label = main && main->statusStrip() ? main->statusStrip()->findChild<QLabel*>("Label2") : nullptr;
    if (!label) return;
    label->setText(text);
    // Shown before a blocking look-up or connect that may follow.
    label->repaint();
}

LiveLinkServices WindowServices() {
    LiveLinkServices s;
    s.drawUnits = [](int16_t unit, int16_t mode) { DrawUnits(unit, mode); };
    s.drawNetworks = [] { DrawNetworks(0); };
    s.refreshLinkWindow = [] { RefreshRadioLink(); };
    s.statusText = ShowStatusText;
    s.lampChanged = ShowLampOnMainWindow;
    s.monitorChange = [](int row, const QString& text) {
        if (frmDebug* w = MulticastMonitor()) w->change(row, text);
    };
    s.hideInfoLabels = HideInfoLabels;
    s.drawAprsPath = DrawAprsPath;
    s.raiseInfoLabels = RaiseInfoLabels;
    s.pollTimer = [](bool armed) {
        frmMain* main = MainWindow();
        if (!main || !main->pollTimer()) return;
        HookPollTimer();
        if (armed)
            main->pollTimer()->start(200);
        else
            main->pollTimer()->stop();
    };
    return s;
}

void RunGpsOptions() {
    frmGPS dialog(MainWindow());
    if (Runner())
        Runner()(dialog);
    else
        dialog.exec();
}

void RunAprsOptions() {
    frmAPRS dialog(MainWindow());
    if (Runner())
        Runner()(dialog);
    else
        dialog.exec();
}

}  // namespace

void SetLiveLinkDialogRunner(DialogRunner runner) {
    Runner() = std::move(runner);
}

void ConnectLiveLinks() {
    SetLiveLinkServices(WindowServices());
    RegisterCommand(QStringLiteral("mnuGPS"), [](int) { RunGpsOptions(); });
    RegisterCommand(QStringLiteral("mnuMonitor"), [](int) { ShowMulticastMonitor(); });
    RegisterCommand(QStringLiteral("mnuAPRS"), [](int) { RunAprsOptions(); });
    RegisterWindow(QStringLiteral("frmAPRS"), [] { return new frmAPRS(MainWindow()); });
    // A press on a unit's label shows what was heard of it; the poll tick hides it 20 s later.
    UnitInfoServices info;
    info.info = [](const QString& name) { return AprsUnitInfo(name); };
    info.shown = [] { InfoLabelTime = LinkNow(); };
    SetUnitInfoServices(std::move(info));
    SetToolWindowCloser(ToolWindow::Debug, [] { CloseMulticastMonitor(); });
    RegisterWindow(QStringLiteral("frmGPS"), [] { return new frmGPS(MainWindow()); });
    RegisterWindow(QStringLiteral("frmDebug"), [] { return new frmDebug(MainWindow()); });
    // Sorting or moving units in the manager renumbers my unit with them.
    AddUnitNumberVariable(&GPSunit);

    // Start-up: the GPS settings were just read; then the socket layer, which arms the tick, and
    // the GPS links.
    AddStartupHook(StartupStep::StartLinks, [] {
        ClampGpsSettings();
        for (int lamp = 0; lamp < 3; ++lamp) ShowLampOnMainWindow(lamp);
        StartNetwork();
        StartGps();
    });
    // Then the APRS settings were read: the packet-node link.
    AddStartupHook(StartupStep::PacketNode, [] { ConnectPacketNode(); });
    AddExitHook(ExitStep::CloseFiles, [] { CloseGpsLog(); });
    AddExitHook(ExitStep::CloseLinks, [] {
        CloseGpsPort();
        CloseMulticast();
        ClosePacketNode();
        StopNetwork();
    });
    // The main window may exist already (tests connect after creating it).
    HookPollTimer();
}

}  // namespace orv
