/*
 * Connects the network windows to the program through callbacks that are stored now and run later.
 * ConnectNetworkWindows hands over the commands, the window factories, the picture hook and the
 * save step. The commands build their window on the stack and pass it to RunNetworkDialog, so one
 * installed runner stands in for the modal loop in all of them. That runner and the list of unit
 * number variables are shared state, kept for the life of the process.
 */
#include "ConnectNetworkWindows.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "AppSettings.h"
#include "MapPicture.h"
#include "MsgBox.h"
#include "NetworksFile.h"
#include "ProgramHooks.h"
#include "Task.h"
#include "UnitOverlays.h"
#include "WindowRegistry.h"
#include "frmMain.h"
#include "frmManager.h"
#include "frmNet.h"
#include "frmNewNet.h"
#include "frmSaveNet.h"
#include "frmUnit.h"
#include "frmUnitEx.h"

namespace orv {

namespace {
// Built on first use, so a call during static initialisation finds it ready. An empty runner means
// that dialogs are executed.
DialogRunner& Runner() {
    static DialogRunner runner;
    return runner;
}
// Holds borrowed pointers: a variable must be removed from the list before its lifetime ends.
std::vector<int16_t*>& NumberVariables() {
    static std::vector<int16_t*> variables;
    return variables;
}
}  // namespace

// A missing main window, menu action or drawing service counts as automatic redraw being off, and
// the overlays are cleared.
void RedrawAfterNetworkProperties() {
    frmMain* main = MainWindow();
    QAction* autoRedraw = main ? main->action(QStringLiteral("mnuViewAutoRedraw")) : nullptr;
    const auto& draw = NetworkServicesInUse().drawNetworks;
    if (autoRedraw && autoRedraw->isChecked() && draw) {
        QElapsedTimer clock;
        clock.start();
        draw(0);
        // A slow redraw is not worth repeating after every edit.
        if (clock.elapsed() > 5000) autoRedraw->setChecked(false);
    } else {
        ClearOverlays();
    }
}

namespace {
// After a picture was drawn anew: the networks again when the main window redraws them
// automatically (not while a task runs, which would lose them again).
void RedrawNetworksIfAuto() {
    // Unlike RedrawAfterNetworkProperties, this clears nothing when it does not draw, and it never
    // switches the automatic redraw off.
    frmMain* main = MainWindow();
    QAction* autoRedraw = main ? main->action(QStringLiteral("mnuViewAutoRedraw")) : nullptr;
    const auto& draw = NetworkServicesInUse().drawNetworks;
    if (autoRedraw && autoRedraw->isChecked() && draw && TaskState == 0) draw(0);
}
}  // namespace

int RunNetworkDialog(QDialog& dialog) {
    return Runner() ? Runner()(dialog) : dialog.exec();
}

void SetNetworkDialogRunner(DialogRunner runner) {
    // Passing an empty runner brings back plain execution.
    Runner() = std::move(runner);
}

void AddUnitNumberVariable(int16_t* variable) {
    auto& v = NumberVariables();
    // Null and repeated pointers are ignored, so each variable is listed once.
    if (variable && std::find(v.begin(), v.end(), variable) == v.end()) v.push_back(variable);
}

void RemoveUnitNumberVariable(int16_t* variable) {
    auto& v = NumberVariables();
    v.erase(std::remove(v.begin(), v.end(), variable), v.end());
}

// This is the live list, not a copy: adding or removing a variable while walking it invalidates
// the iterators.
const std::vector<int16_t*>& UnitNumberVariables() {
    return NumberVariables();
}

namespace {

// Each window as its command opens it on the project in memory. The networks properties window
// and the network manager are registered once per tab or view, so that every page is looked at.
void RegisterNetworkWindows() {
    RegisterWindow(QStringLiteral("frmUnit"), [] { return new frmUnit(MainWindow()); });
    RegisterWindow(QStringLiteral("frmUnitEx"), [] { return new frmUnitEx(MainWindow()); });
    const char* const tabs[] = {"Parameters", "Topology", "Membership", "Systems", "Style"};
    // The first tab goes under the plain window name, the others under a path: t = 2 gives
    // "frmNet/Membership".
    for (int t = 0; t < 5; ++t)
        RegisterWindow(t == 0 ? QStringLiteral("frmNet") : QStringLiteral("frmNet/") + QLatin1String(tabs[t]),
                       [t] {
                           auto* w = new frmNet(MainWindow());
                           w->tabButtons[size_t(t)]->click();
                           // Only the membership page needs a chosen unit, and an empty list has
                           // no row 0 to choose.
                           if (t == 2 && w->unitList->count() > 0) w->unitList->setCurrentRow(0);
                           return w;
                       });
    RegisterWindow(QStringLiteral("frmNewNet"), [] { return new frmNewNet(MainWindow()); });
    RegisterWindow(QStringLiteral("frmSaveNet"), [] { return new frmSaveNet(MainWindow()); });
    RegisterWindow(QStringLiteral("frmManager"), [] { return new frmManager(MainWindow()); });
    const char* const views[] = {"Network", "Unit", "System"};
    // All three views get a path of their own, beside the plain "frmManager" registered above.
    for (int v = 0; v < 3; ++v)
        RegisterWindow(QStringLiteral("frmManager/") + QLatin1String(views[v]), [v] {
            auto* w = new frmManager(MainWindow());
            w->viewOptions[size_t(v)]->click();
            if (w->leftList->count() > 0) w->leftList->setCurrentRow(0);
            return w;
        });
}

}  // namespace

void ConnectNetworkWindows() {
    RegisterNetworkWindows();
    // A picture drawn anew has lost its units and net lines: they come back when asked for.
    SetPictureRedrawnHook([](frmPic*) { RedrawNetworksIfAuto(); });
    RegisterCommand(QStringLiteral("mnuFileUnit"), [](int) {
        frmUnit window(QApplication::activeWindow());
        RunNetworkDialog(window);
    });
    // The inner block destroys the window before the redraw, which follows whatever result the
    // window closed with.
    RegisterCommand(QStringLiteral("mnuFileNet"), [](int) {
        {
            frmNet window(QApplication::activeWindow());
            RunNetworkDialog(window);
        }
        RedrawAfterNetworkProperties();
    });
    RegisterCommand(QStringLiteral("mnuFileNewNet"), [](int) {
        if (MsgBox(QStringLiteral("Erase all data in memory for network \r\n") + CurrentNetFile +
                       QLatin1Char('?'),
                   MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
            return;
        // A nonzero answer from CleanNet abandons the command with the networks still in memory.
        // Without a main window this step is passed over.
        if (frmMain* w = MainWindow(); w && w->CleanNet() != 0) return;
        {
            frmNewNet window(MainWindow());
            RunNetworkDialog(window);
        }
        NewNetworks(true);
    });
    RegisterCommand(QStringLiteral("mnuFileSaveAll"), [](int) {
        frmSaveNet window(MainWindow());
        RunNetworkDialog(window);
    });
    AddCleanNetStep([] { return SaveNetworksPrompt(); });
    RegisterCommand(QStringLiteral("mnuManager"), [](int) {
        frmManager window(QApplication::activeWindow());
        RunNetworkDialog(window);
    });
}

}  // namespace orv
