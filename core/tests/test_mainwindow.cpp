// The main window frame: menus and commands, the task display, the toolbar, CleanNet and the exit.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QIcon>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include "AppSettings.h"
#include "MsgBox.h"
#include "Paths.h"
#include "Placement.h"
#include "ProgramHooks.h"
#include "ScriptedAnswers.h"
#include "Settings.h"
#include "SettingsStore.h"
#include "StatusStrip.h"
#include "ToolStrip.h"
#include "frmMain.h"

using namespace orv;

namespace {
// Drives real frmMain windows through their menu actions, toolbar clicks and close(), and checks
// the outcome in widgets, settings and recorded calls. Commands, exit hooks, settings and
// TaskState are shared by the whole process, so the fixture resets them around each test. A
// command registered before the window is built is available at once; a later one needs
// refreshCommands() or the opening of a menu. A confirmed exit stops the poll timer, writes
// settings, runs CleanNet and then closes files and links, and a cancel in CleanNet ends that
// path.
const QString kExitQuestion = QStringLiteral("Are you sure you want to terminate Orvessa program?");

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A test must start without the commands, settings or task state that other code in the
        // process has set.
        ResetProgramHooks();
        ResetAppSettings();
        ResetTaskState();
        frmMain::SetExitWaitMs(0);
    }
    void TearDown() override {
        // Registered commands and hooks often capture local variables of the test body by
        // reference. These are gone once the body ends, so the registrations must go too.
        ResetProgramHooks();
        ResetAppSettings();
        ResetTaskState();
    }
    // A click on toolbar icon i, pressed and released at its centre plus (dx, dy).
    static void ClickIcon(ToolStrip* strip, int i, int dx = 0, int dy = 0) {
        const auto& l = strip->layoutInfo();
        // Both points start 8 pixels in from the icon's left and top edges; dx and dy move only
        // the release, which imitates a drag off the icon.
        const QPoint centre(l.left[i] + 8, l.top[i] + 8);
        QTest::mousePress(strip, Qt::LeftButton, {}, centre);
        QTest::mouseRelease(strip, Qt::LeftButton, {}, centre + QPoint(dx, dy));
    }
    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
};
}  // namespace

TEST_F(MainWindowTest, MenuTreeCaptionsAndShortcuts) {
    frmMain w;
    const char* tops[] = {"&File", "&Edit", "&View", "&Tools", "&Options", "&Window", "&Help"};
    // topMenu() counts from 1 while the array counts from 0, hence i - 1.
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(w.topMenu(i)->title(), QString::fromLatin1(tops[i - 1]));
    struct Case {
        const char* name;
        const char* caption;
        const char* shortcut;
    };
    // A number in parentheses picks one item of an indexed menu. An empty shortcut string makes an
    // empty key sequence, so those rows check that the item has no shortcut.
    const Case cases[] = {
        {"mnuFileOpenNet", "&Open networks", "Ctrl+O"},
        {"mnuFileExit", "&Exit", ""},
        {"mnuEditPasteNew", "Paste as &new picture", "Ctrl+V"},
        {"mnuObjects(4)", "&Cities labels", ""},
        {"mnuDisScale(3)", "Top left", ""},
        {"mnuPeak", "&Find peak elevation", "Ctrl+F"},
        {"mnuCov(4)", "&Find best sites", ""},
        {"mnuMetric", "Metric conversion", "Ctrl+M"},
        {"mnuHelpCheck", "Check for web &update", ""},
        {"mnuStop", "&Stop", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QAction* a = w.action(c.name);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), QString::fromLatin1(c.caption));
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(c.shortcut)));
    }
    for (const char* checked :
         {"mnuViewGrid", "mnuViewAutoRedraw", "mnuViewToolbar", "mnuViewStatusBar", "mnuMouseCoor"})
        EXPECT_TRUE(w.action(checked)->isChecked()) << checked;
    EXPECT_FALSE(w.stopAction()->isVisible());
    EXPECT_EQ(w.statusStrip()->progressLabel()->text(), "Ready");
    EXPECT_EQ(w.statusStrip()->statusLabel()->text(), "-");
    EXPECT_EQ(w.windowTitle(), "Orvessa");
}

TEST_F(MainWindowTest, CommandsNotBuiltAreDisabledAndRegisteredOnesRun) {
    int runs = -1;
    // Registered without a number, the command serves the whole indexed menu and is told which
    // item was chosen. Starting runs at -1 keeps "never called" apart from index 0.
    RegisterCommand("mnuCov", [&](int index) { runs = index; });
    frmMain w;
    EXPECT_FALSE(w.action("mnuFileOpenMap")->isEnabled());
    // Icon 5 belongs to mnuFileOpenMap, so it has to be disabled together with that menu item.
    EXPECT_FALSE(w.toolStrip()->iconEnabled(5));
    EXPECT_TRUE(w.action("mnuCov(2)")->isEnabled());
    EXPECT_TRUE(w.action("mnuFileExit")->isEnabled());
    EXPECT_FALSE(w.action("mnuFileMapPrev")->isEnabled());
    EXPECT_FALSE(w.action("mnuViewGrid")->isEnabled());  // needs the cursor of the picture windows
    w.action("mnuCov(2)")->trigger();
    EXPECT_EQ(runs, 2);
    w.runMenuCommand("mnuFileOpenMap");  // disabled: nothing happens
    // A command registered later is offered the next time a menu opens.
    bool opened = false;
    RegisterCommand("mnuFileOpenMap", [&](int) { opened = true; });
    // Registration alone does not change the window already built; this call enables the item and
    // its icon.
    w.refreshCommands();
    EXPECT_TRUE(w.toolStrip()->iconEnabled(5));
    w.show();
    ClickIcon(w.toolStrip(), 5);
    EXPECT_TRUE(opened);
    // Icon 24 stands for item 1 of the same menu, so runs changes from 2 to 1.
    ClickIcon(w.toolStrip(), 24);
    EXPECT_EQ(runs, 1);
}

// A subsystem that builds one item of an indexed menu enables that item and its icon only.
TEST_F(MainWindowTest, OneItemOfAnIndexedMenuCanBeRegisteredAlone) {
    std::vector<int> runs;
    // The number is part of the registered name here, which limits the registration to this single
    // item.
    RegisterCommand("mnuCov(0)", [&](int index) { runs.push_back(index); });
    frmMain w;
    EXPECT_TRUE(w.action("mnuCov(0)")->isEnabled());
    for (const char* other : {"mnuCov(1)", "mnuCov(2)", "mnuCov(4)"})
        EXPECT_FALSE(w.action(other)->isEnabled()) << other;
    // The icons are looked up by command and index instead of by position. If one is not found its
    // variable stays -1 and the assertions below end the test before it is used as an index.
    int polar = -1, cartesian = -1;
    for (int i = 0; i < ToolIconCount; ++i) {
        const ToolIconInfo& info = ToolIcons()[static_cast<size_t>(i)];
        if (QString::fromLatin1(info.command) != "mnuCov") continue;
        if (info.index == 0) polar = i;
        if (info.index == 1) cartesian = i;
    }
    ASSERT_GE(polar, 0);
    ASSERT_GE(cartesian, 0);
    EXPECT_TRUE(w.toolStrip()->iconEnabled(polar));
    EXPECT_FALSE(w.toolStrip()->iconEnabled(cartesian));
    w.action("mnuCov(0)")->trigger();
    w.runMenuCommand("mnuCov(1)");  // disabled: nothing happens
    w.show();
    ClickIcon(w.toolStrip(), polar);
    // One entry comes from the menu item and one from the icon; the call for the disabled item 1
    // must add none.
    EXPECT_EQ(runs, (std::vector<int>{0, 0}));
}

TEST_F(MainWindowTest, ToolbarReleaseOutsideTheIconRunsNothing) {
    int runs = 0;
    std::vector<int> closedTools;
    RegisterCommand("mnuEditCopy", [&](int) { ++runs; });
    // The closer records whether the toolbar got as far as closing tool windows, which a release
    // outside the icon must not do.
    SetToolWindowCloser(ToolWindow::Grid, [&] { closedTools.push_back(0); });
    frmMain w;
    w.show();
    ClickIcon(w.toolStrip(), 15, 10, 0);  // 3 pixels beyond the icon's right edge
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(closedTools.empty());
    ClickIcon(w.toolStrip(), 15, 9, 0);  // 1 pixel beyond: still on the icon
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(closedTools.size(), 1u);  // tool windows close before the command
    // A release on the strip's gap at a separator runs nothing.
    QTest::mouseClick(w.toolStrip(), Qt::LeftButton, {}, QPoint(119, 10));
    EXPECT_EQ(runs, 1);
}

TEST_F(MainWindowTest, TaskShowsOnlyStopAndTheProgress) {
    frmMain w;
    w.show();
    // BeginTask sets TaskState to the number given, here 3, and updates the window directly, so
    // the labels can be read without running an event loop.
    BeginTask(3);
    for (int i = 1; i <= 7; ++i) EXPECT_FALSE(w.topMenu(i)->menuAction()->isEnabled());
    EXPECT_TRUE(w.stopAction()->isVisible());
    // The Stop icon and the other icons are never visible together: during the task only Stop
    // shows, and afterwards all but Stop.
    for (int i = 0; i < ToolIconCount; ++i) EXPECT_EQ(w.toolStrip()->iconVisible(i), i == StopIcon) << i;
    EXPECT_EQ(w.statusStrip()->statusLabel()->text(), "Opening map file...");
    EXPECT_EQ(w.statusStrip()->progressLabel()->text(), "5%");
    EXPECT_TRUE(w.statusStrip()->progress()->isVisible());
    EXPECT_EQ(w.statusStrip()->progress()->percent(), 5);
    // A click where a hidden icon stands runs nothing; the Stop icon stops the task.
    ClickIcon(w.toolStrip(), 28);
    EXPECT_EQ(TaskState, 3);
    // Stopping sets TaskState to 0 but the task is not over: the progress callback then returns 0,
    // and the window goes back to its idle look only with EndTask.
    ClickIcon(w.toolStrip(), StopIcon);
    EXPECT_EQ(TaskState, 0);
    EXPECT_EQ(ProgressCallback(40), 0);
    EndTask();
    // The text depends on the state EndTask finds: TaskState was already 0, so the task counts as
    // stopped by the user.
    EXPECT_EQ(w.statusStrip()->statusLabel()->text(), "Stopped by user.");
    EXPECT_EQ(w.statusStrip()->progressLabel()->text(), "Ready");
    EXPECT_FALSE(w.statusStrip()->progress()->isVisible());
    EXPECT_FALSE(w.stopAction()->isVisible());
    for (int i = 0; i < ToolIconCount; ++i) EXPECT_EQ(w.toolStrip()->iconVisible(i), i != StopIcon) << i;
    for (int i = 1; i <= 7; ++i) EXPECT_TRUE(w.topMenu(i)->menuAction()->isEnabled());
}

TEST_F(MainWindowTest, HiddenStatusBarTakesNoProgress) {
    frmMain w;
    w.show();
    w.action("mnuViewStatusBar")->trigger();
    EXPECT_FALSE(w.action("mnuViewStatusBar")->isChecked());
    EXPECT_FALSE(w.statusBarVisible());
    BeginTask(19);
    TaskStepTotal = 100;
    SetProgress(50);
    // isVisibleTo() also takes the widgets between the bar and the window into account, so the
    // result is false when the whole strip is hidden.
    EXPECT_FALSE(w.statusStrip()->progress()->isVisibleTo(&w));
    EndTask();
    w.action("mnuViewStatusBar")->trigger();
    EXPECT_TRUE(w.statusBarVisible());
}

TEST_F(MainWindowTest, ClosingDuringATaskOnlyStopsIt) {
    frmMain w;
    w.show();
    BeginTask(1);
    // close() returns false when the window refuses the close event. The running task is stopped
    // by this, and the exit question is not asked.
    EXPECT_FALSE(w.close());
    EXPECT_EQ(TaskState, 0);
    EXPECT_TRUE(answers.shown().isEmpty());
    EXPECT_TRUE(w.isVisible());
    EndTask();
}

TEST_F(MainWindowTest, AnsweringNoLeavesEverythingAsItWas) {
    frmMain w;
    w.show();
    w.pollTimer()->start(200);
    answers.push(MsgResult::No);
    EXPECT_FALSE(w.close());
    EXPECT_EQ(answers.shown(), QStringList{kExitQuestion});
    // The answer No must come before any side effect: polling goes on, and neither the placement
    // nor the other exit settings have been written.
    EXPECT_TRUE(w.pollTimer()->isActive());
    EXPECT_FALSE(HasSetting("MainLeft"));
    EXPECT_FALSE(HasSetting("GPSspeed"));
}

TEST_F(MainWindowTest, CancelledSavePromptKeepsTheTimerAndTheFiles) {
    int filesClosed = 0, linksClosed = 0;
    AddExitHook(ExitStep::CloseFiles, [&] { ++filesClosed; });
    AddExitHook(ExitStep::CloseLinks, [&] { ++linksClosed; });
    // The step below is registered before the window exists, so it reaches the window through this
    // pointer, which is set before close() can run the step.
    frmMain* main = nullptr;
    // Starts as true, so finding false afterwards proves both that the step ran and that the timer
    // was stopped at that moment.
    bool pollingDuringPrompt = true;
    AddCleanNetStep([&] {
        pollingDuringPrompt = main->pollTimer()->isActive();
        // A result other than 0 cancels the exit; the steps that let it continue return 0.
        return int16_t(-1);
    });
    ReadSettingsGroupA();
    frmMain w;
    main = &w;
    w.show();
    // The child window shows that a cancelled CleanNet leaves the open windows alone.
    auto* sub = w.mdiArea()->addSubWindow(new QWidget);
    sub->show();
    w.armPollTimer();
    // Without an entry in the list, the missing Previous0 key below would prove nothing.
    MruList[0] = ws.file("kept.net");
    answers.push(MsgResult::Yes);
    EXPECT_FALSE(w.close());
    // Stopped while the settings are written and the prompt is up, armed again after the cancel.
    EXPECT_FALSE(pollingDuringPrompt);
    EXPECT_TRUE(w.pollTimer()->isActive());
    EXPECT_EQ(w.pollTimer()->interval(), 200);
    EXPECT_EQ(filesClosed, 0);
    EXPECT_EQ(linksClosed, 0);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 1);
    // The exit keys are written before the prompt, the recent list only after it.
    EXPECT_TRUE(HasSetting("DrawFontName"));
    EXPECT_FALSE(HasSetting("Previous0"));
}

TEST_F(MainWindowTest, ConfirmedExitWritesSettingsThatTheNextStartReads) {
    std::vector<std::string> order;
    // CleanNet's step is registered before the colour hook but is expected to run after it, so the
    // order is set by the exit sequence and not by registration.
    AddCleanNetStep([&] {
        order.push_back("cleannet");
        return int16_t(0);
    });
    AddExitHook(ExitStep::ColourFiles, [&] { order.push_back("colours"); });
    AddExitHook(ExitStep::CloseFiles, [&] { order.push_back("files"); });
    AddExitHook(ExitStep::CloseLinks, [&] { order.push_back("links"); });
    ReadSettingsGroupA();
    ReadSettingsGroupB();
    ReadSettingsGroupC();
    ReadSettingsGroupD();
    GPSspeed = 9600;
    // 0.5 has an exact binary form, so it can be compared for equality after being written and
    // read as text.
    DefaultHeightA = 0.5f;
    const QString net = ws.file("last.net");
    QFile(net).open(QIODevice::WriteOnly);
    // AddToMru gets a copy that is not const, so net keeps the original path for the later
    // comparison.
    QString p = net;
    AddToMru(p);
    {
        frmMain w;
        w.show();
        w.pollTimer()->start(200);
        auto* sub = w.mdiArea()->addSubWindow(new QWidget);
        sub->show();
        // Any maximised state is cleared first, so that the geometry set next is the one the exit
        // saves.
        w.setWindowState(Qt::WindowNoState);
        w.setGeometry(100, 120, 700, 500);
        answers.push(MsgResult::Yes);
        // The inner block ends the life of the first window before a second one is built further
        // down.
        EXPECT_TRUE(w.close());
        EXPECT_FALSE(w.pollTimer()->isActive());
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(w.mdiArea()->subWindowList().isEmpty());
        EXPECT_EQ(answers.shown(), QStringList{kExitQuestion});
    }
    // The colour files are handled first, then CleanNet, and files and links are closed last, once
    // nothing can cancel the exit any more.
    EXPECT_EQ(order, (std::vector<std::string>{"colours", "cleannet", "files", "links"}));
    SyncSettings();
    // A second start reads them back.
    ResetAppSettings();
    ReadSettingsGroupA();
    ReadSettingsGroupB();
    LoadRecentFiles();
    EXPECT_EQ(GPSspeed, 9600);
    EXPECT_EQ(DefaultHeightA, 0.5f);
    EXPECT_EQ(MruList[0], net);
    frmMain again;
    EXPECT_EQ(again.ChildState, 0);
    EXPECT_EQ(again.action("mnuFileMRU(0)")->text(), "&1 last.net");
    auto placed = ReadPlacement();
    ASSERT_TRUE(placed);
    // The placement is stored in twips, 15 to a pixel, so a width of 700 pixels is saved as 10500.
    EXPECT_EQ(placed->width, 700.0 * TwipsPerPixel);
    EXPECT_EQ(placed->height, 500.0 * TwipsPerPixel);
}

// An exit while maximised keeps the last normal placement: the next start opens maximised, and
// restored it takes that placement again; a start after a normal exit opens there normal.
TEST_F(MainWindowTest, ExitWhileMaximisedKeepsTheNormalPlacementForTheNextStart) {
    QPoint normalPos;  // the frame's place, as a normal exit writes it
    {
        frmMain w;
        w.setGeometry(100, 120, 700, 500);
        w.show();
        // pos() includes the window frame while setGeometry() sets the area inside it, so the
        // position is read back instead of being assumed to be (100, 120).
        normalPos = w.pos();
        w.showMaximized();
        // The rest of the test means nothing if the platform does not maximise the window, so this
        // is an assertion.
        ASSERT_TRUE(w.isMaximized());
        answers.push(MsgResult::Yes);
        EXPECT_TRUE(w.close());
    }
    auto placed = ReadPlacement();
    ASSERT_TRUE(placed);
    // Size and state are kept apart: the saved size is the normal one, and a separate flag says
    // that the window was maximised.
    EXPECT_EQ(placed->width, 700.0 * TwipsPerPixel);
    EXPECT_EQ(placed->height, 500.0 * TwipsPerPixel);
    EXPECT_TRUE(PlacementMaximised());
    {
        frmMain again;
        again.show();
        // ChildState 2 means maximised and 0 normal, the same values that the other tests expect
        // after a start.
        EXPECT_EQ(again.ChildState, 2);
        EXPECT_TRUE(again.windowState() & Qt::WindowMaximized);
        // Restored, it takes the last normal placement.
        again.showNormal();
        EXPECT_EQ(again.size(), QSize(700, 500));
        EXPECT_EQ(again.pos(), normalPos);
        answers.push(MsgResult::Yes);
        EXPECT_TRUE(again.close());
    }
    // The second window was closed in its normal state, so the flag from the first exit must be
    // cleared by it.
    EXPECT_FALSE(PlacementMaximised());
    frmMain third;
    EXPECT_EQ(third.ChildState, 0);
    EXPECT_FALSE(third.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(QRect(third.pos(), third.size()), QRect(normalPos, QSize(700, 500)));
}

TEST_F(MainWindowTest, SavedPlacementsAcceptedOrRefused) {
    const QSize screen = QGuiApplication::primaryScreen()->virtualGeometry().size();
    const QString screenWidth = QString::number(screen.width() * TwipsPerPixel);
    const QString screenHeight = QString::number(screen.height() * TwipsPerPixel);
    const QString farBelow = QString::number(screen.height() * TwipsPerPixel * 3);
    // Without a saved placement: three quarters of the free area each way, centred in it.
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    // The division drops fractions at each step, so the expected rectangle is worked out with
    // whole numbers: a free width of 1000 gives 750 and a left margin of 125.
    const QSize threeQuarters(free.width() * 3 / 4, free.height() * 3 / 4);
    const QRect firstStart(free.topLeft() + QPoint((free.width() - threeQuarters.width()) / 2,
                                                   (free.height() - threeQuarters.height()) / 2),
                           threeQuarters);
    struct Case {
        const char* what;
        std::vector<std::pair<QString, QString>> saved;
        bool maximised;
        QRect placed;  // pixels, when normal
    };
    // The second row is accepted although its top lies three screen heights down: 150, 6000 and
    // 3000 twips become 10, 400 and 200 pixels. The refused rows open maximised; a left edge equal
    // to the screen width or a height equal to the screen height is already too much.
    const Case cases[] = {
        {"first start", {}, false, firstStart},
        {"top below the screen, small height",
         {{"MainLeft", "150"}, {"MainTop", farBelow}, {"MainWidth", "6000"}, {"MainHeight", "3000"}},
         false,
         {10, screen.height() * 3, 400, 200}},
        {"zero size", {{"MainLeft", "0"}, {"MainTop", "0"}, {"MainWidth", "0"}, {"MainHeight", "0"}}, true, {}},
        {"negative width",
         {{"MainLeft", "150"}, {"MainTop", "150"}, {"MainWidth", "-6500"}, {"MainHeight", "6500"}},
         true,
         {}},
        {"left at the screen width",
         {{"MainLeft", screenWidth}, {"MainTop", "150"}, {"MainWidth", "6500"}, {"MainHeight", "6500"}},
         true,
         {}},
        {"height of the screen",
         {{"MainLeft", "150"}, {"MainTop", "150"}, {"MainWidth", "6500"}, {"MainHeight", screenHeight}},
         true,
         {}},
        {"unreadable", {{"MainLeft", "left"}}, true, {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // With a file for each case, keys saved by one row cannot complete or alter the next.
        SetSettingsFile(ws.file(QStringLiteral("case%1.ini").arg(++n)));  // a settings file of its own
        // The settings must be there before the window is built, because the placement is checked
        // straight after construction.
        for (const auto& [k, v] : c.saved) WriteSetting(k, v);
        frmMain w;
        EXPECT_EQ(w.ChildState, c.maximised ? 2 : 0);
        EXPECT_EQ(bool(w.windowState() & Qt::WindowMaximized), c.maximised);
        if (c.maximised) {
            // A refused placement leaves nothing of its size behind: restoring the maximised
            // window gives the size of a first start.
            EXPECT_EQ(w.normalGeometry().size(), threeQuarters);
        } else {
            EXPECT_EQ(QRect(w.pos(), w.size()), c.placed);
        }
    }
    SetSettingsFile(ws.file("settings.ini"));
}

TEST_F(MainWindowTest, RecentMenuItemsAndCaption) {
    frmMain w;
    for (int i = 0; i < MruCount; ++i)
        EXPECT_FALSE(w.action(QStringLiteral("mnuFileMRU(%1)").arg(i))->isVisible());
    const QString a = ws.file("Alps.net");
    QFile(a).open(QIODevice::WriteOnly);
    QString p = a;
    // Set before AddToMru, which is the only call that follows and has to bring both the menu and
    // the caption up to date.
    CurrentNetFile = a;
    AddToMru(p);
    EXPECT_TRUE(w.action("mnuFileMRU(0)")->isVisible());
    EXPECT_EQ(w.action("mnuFileMRU(0)")->text(), "&1 Alps.net");
    // The caption gives the file name with its folder shortened to two dots.
    EXPECT_EQ(w.windowTitle(), "../Alps.net - Orvessa");
    // Without a networks reader the recent files cannot be opened.
    EXPECT_FALSE(w.action("mnuFileMRU(0)")->isEnabled());
}

TEST_F(MainWindowTest, LoadPreviousRunsCleanNetThenOpens) {
    QStringList opened;
    int cleanNets = 0;
    SetStartFileOpener(StartFileKind::Networks, [&](const QString& path) {
        opened << path;
        return true;
    });
    AddCleanNetStep([&] {
        ++cleanNets;
        return int16_t(0);
    });
    frmMain w;
    MruList[0] = ws.file("a.net");
    MruList[1] = ws.file("b.net");
    CurrentNetFile = MruList[0];
    // Each of these three calls must return before CleanNet, since that could close the user's
    // networks without opening anything in their place.
    w.loadprevious(0);  // the file in use: no save prompt
    w.loadprevious(8);
    w.loadprevious(3);  // empty
    EXPECT_EQ(cleanNets, 0);
    // Entry 1 is neither empty nor in use, so CleanNet runs once, returns 0, and the opener
    // receives the path.
    w.loadprevious(1);
    EXPECT_EQ(cleanNets, 1);
    EXPECT_EQ(opened, QStringList{ws.file("b.net")});
}

TEST_F(MainWindowTest, OpeningAMenuClosesTheToolWindowsInOrder) {
    std::vector<int> closed;
    // The closers are registered out of order on purpose: the sequence 0, 1, 4, 5 found below must
    // then come from the window. The init capture tag = tag is needed because C++17 lambdas cannot
    // capture a structured binding directly.
    for (auto [which, tag] : {std::pair{ToolWindow::Debug, 5},
                              {ToolWindow::Grid, 0},
                              {ToolWindow::Object, 4},
                              {ToolWindow::Link, 1}})
        SetToolWindowCloser(which, [&closed, tag = tag] { closed.push_back(tag); });
    frmMain w;
    w.show();
    // Sending the signal by hand runs what opening the menu would run, without a popup that waits
    // for input.
    emit w.topMenu(3)->aboutToShow();
    EXPECT_EQ(closed, (std::vector<int>{0, 1, 4, 5}));
    closed.clear();
    EXPECT_EQ(w.CleanNet(), 0);  // the object editor is CleanNet's own step
    EXPECT_EQ(closed, (std::vector<int>{0, 1, 5}));
    closed.clear();
    w.showMinimized();
    // The change of window state may arrive as an event, so pending events are handled before the
    // result is read. Where the platform does not minimise the window, the check is left out.
    QCoreApplication::processEvents();
    if (w.isMinimized()) {
        EXPECT_EQ(closed, (std::vector<int>{0, 1, 4, 5}));
    }
}

TEST_F(MainWindowTest, CleanNetWithNothingRegisteredClosesEveryWindow) {
    frmMain w;
    w.show();
    for (int i = 0; i < 3; ++i) w.mdiArea()->addSubWindow(new QWidget)->show();
    // CleanNet must not take this leftover value for a running task or a cancel: it still closes
    // the windows, returns 0 and sets the state back to 0.
    TaskState = 1;  // a dialog's result flag left over
    EXPECT_EQ(w.CleanNet(), 0);
    EXPECT_TRUE(w.mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(TaskState, 0);
}

TEST_F(MainWindowTest, HelpWithoutADocumentSaysSo) {
    SetProgramFolder(ws.path());
    frmMain w;
    // The help command stays enabled without a document, because it is the command itself that
    // tells the user.
    ASSERT_TRUE(w.action("mnuHelpContents")->isEnabled());
    ASSERT_TRUE(w.action("mnuMetric")->isEnabled());
    EXPECT_TRUE(HelpFile().isEmpty());
    w.action("mnuHelpSearch")->trigger();
    EXPECT_EQ(answers.shown(), QStringList{"No help file was found."});
    // The name is in capitals here, and HelpFile() has to find it and return it as spelled. The
    // lookup is also made afresh on each call, since the same folder gave an empty result a moment
    // ago.
    QFile doc(ws.file("ORVESA.html"));
    doc.open(QIODevice::WriteOnly);
    doc.close();
    EXPECT_EQ(HelpFile(), ws.file("ORVESA.html"));
    SetProgramFolder(QString());
}

TEST_F(MainWindowTest, RestoreMainWindowTakesThePictureState) {
    // A new window is built for each state, so the second round does not inherit the first one's
    // window state.
    for (int16_t state : {int16_t(0), int16_t(2)}) {
        frmMain w;
        w.ChildState = state;
        w.setWindowState(Qt::WindowMinimized);
        // The call takes no window: it has to find the current main window by itself and read
        // ChildState from it, where 2 restores to maximised and 0 to normal.
        RestoreMainWindow();
        EXPECT_FALSE(w.windowState() & Qt::WindowMinimized);
        EXPECT_EQ(bool(w.windowState() & Qt::WindowMaximized), state == 2);
    }
}

TEST_F(MainWindowTest, ASubmenuWithNoItemThatCanRunIsDisabled) {
    frmMain w;
    // Nothing of the Draw objects submenu, the coverage submenu or Show networks is built.
    for (const char* sub : {"mnuObj", "mnuRadioCoverage", "mnuViewShowNet", "mnuPicScale"})
        EXPECT_FALSE(w.action(sub)->isEnabled()) << sub;
    // One item that can run is enough for its submenu.
    RegisterCommand("mnuImpTxt", [](int) {});
    // The submenu's state follows from its items, so it changes only when the commands are checked
    // again.
    w.refreshCommands();
    EXPECT_TRUE(w.action("mnuObj")->isEnabled());
    EXPECT_FALSE(w.action("mnuRadioCoverage")->isEnabled());
    // The menus recheck whenever one opens.
    RegisterCommand("mnuCov", [](int) {});
    w.show();
    // Here no refreshCommands() is made: the menu about to open has to do the check on its own.
    emit w.topMenu(4)->aboutToShow();
    EXPECT_TRUE(w.action("mnuRadioCoverage")->isEnabled());
}

TEST_F(MainWindowTest, PreviousAndNextMapIconsKeepTheirGreyedLookWhenAMenuOpens) {
    int previous = 0;
    // Both commands are registered, so what keeps the items disabled at first is the empty history
    // and not a lack of code to run.
    RegisterCommand("mnuFileMapPrev", [&](int) { ++previous; });
    RegisterCommand("mnuFileMapNext", [](int) {});
    frmMain w;
    w.show();
    // Before the history holds a map the items are disabled, the icons greyed and idle.
    EXPECT_TRUE(w.toolStrip()->iconGreyed(8));
    EXPECT_TRUE(w.toolStrip()->iconGreyed(9));
    ClickIcon(w.toolStrip(), 8);
    EXPECT_EQ(previous, 0);
    // Opening a menu checks all commands again, which must not clear the greyed look of these two
    // icons.
    for (int menu = 1; menu <= 7; ++menu) emit w.topMenu(menu)->aboutToShow();
    EXPECT_TRUE(w.toolStrip()->iconGreyed(8));
    EXPECT_TRUE(w.toolStrip()->iconGreyed(9));
    // The history's first map enables the items; at its first entry "Previous map" keeps the greyed
    // picture, through any menu opening, and still runs (it opens that first entry again).
    w.action("mnuFileMapPrev")->setEnabled(true);
    w.action("mnuFileMapNext")->setEnabled(true);
    // The greyed look and the enabled state are separate: icon 8 is greyed here while its command
    // can run, so the click below must still reach it.
    w.toolStrip()->setIconGreyed(8, true);
    w.toolStrip()->setIconGreyed(9, false);
    emit w.topMenu(1)->aboutToShow();
    EXPECT_TRUE(w.toolStrip()->iconGreyed(8));
    EXPECT_FALSE(w.toolStrip()->iconGreyed(9));
    EXPECT_TRUE(w.action("mnuFileMapPrev")->isEnabled());
    ClickIcon(w.toolStrip(), 8);
    EXPECT_EQ(previous, 1);
}

TEST_F(MainWindowTest, ThirtyDistinctIconsWithTheirNamesAsTooltips) {
    // The program's own pictures: no icon theme of the machine takes part.
    QTemporaryDir noThemes;
    const QStringList themePaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    // Theme settings belong to the whole application, so the old values are kept above and put
    // back at the end.
    QIcon::setThemeSearchPaths({noThemes.path()});
    QIcon::setThemeName(QStringLiteral("none"));
    frmMain w;
    w.show();
    // Both sizes are tested because a picture that is distinct at 24 pixels may lose its details
    // at 16.
    for (int side : {16, 24}) {
        std::vector<QImage> pictures;
        for (int i = 0; i < ToolIconCount; ++i) {
            const QImage img = w.toolStrip()->icon(i).pixmap(QSize(side, side)).toImage();
            ASSERT_EQ(img.size(), QSize(side, side)) << i;
            // A real drawing: a good share of the square is covered, in more than two colours.
            int covered = 0;
            QSet<QRgb> colours;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    const QRgb c = img.pixel(x, y);
                    // Only pixels more than half opaque count as covered. The limit is a quarter
                    // of the square: more than 64 pixels at size 16 and more than 144 at size 24.
                    if (qAlpha(c) > 128) ++covered;
                    colours.insert(c);
                }
            EXPECT_GT(covered, side * side / 4) << "icon " << i << " at " << side;
            EXPECT_GT(colours.size(), 3) << "icon " << i << " at " << side;
            // Each icon is compared with those before it at the same size, so every pair is
            // compared once.
            for (size_t j = 0; j < pictures.size(); ++j) EXPECT_NE(img, pictures[j]) << i << " and " << j;
            pictures.push_back(img);
        }
    }
    // Qt greys a disabled command's picture.
    const QImage normal = w.toolStrip()->icon(22).pixmap(QSize(16, 16)).toImage();
    const QImage greyed = w.toolStrip()->icon(22).pixmap(QSize(16, 16), QIcon::Disabled).toImage();
    EXPECT_NE(normal, greyed);
    // Saturation runs from 0 to 255, so below 40 is nearly grey. Fully transparent pixels are left
    // out because their colour is not seen.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (qAlpha(greyed.pixel(x, y)) > 0) EXPECT_LT(QColor(greyed.pixel(x, y)).hsvSaturation(), 40);
    // The command's name is the tooltip of its icon.
    const auto& l = w.toolStrip()->layoutInfo();
    for (int i = 0; i < ToolIconCount - 1; ++i) {
        // The event carries the same point twice, in the strip's own coordinates and in screen
        // coordinates. sendEvent() delivers it before returning, so the tooltip text can be read
        // on the next line.
        QHelpEvent help(QEvent::ToolTip, QPoint(l.left[i] + 8, l.top[i] + 8),
                        w.toolStrip()->mapToGlobal(QPoint(l.left[i] + 8, l.top[i] + 8)));
        QApplication::sendEvent(w.toolStrip(), &help);
        EXPECT_EQ(QToolTip::text(), QString::fromLatin1(ToolIcons()[size_t(i)].tooltip)) << i;
    }
    QIcon::setThemeSearchPaths(themePaths);
    QIcon::setThemeName(themeName);
}
