// A walk through every menu of the main window on the sample project, as a new user would make it:
// no item is greyed but those the program greys on purpose in that state, every toolbar icon of an
// enabled command is enabled too, and every command run from its menu item comes to its end (the
// task frame idle again, or once its window closes for a window that holds the program busy, no
// failure on the status line, its windows closable). Dialogs that a
// command opens are cancelled, so each command is run up to the point where it needs input.
// The picture windows have no menus of their own: their commands are these.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include "CommonDialogs.h"
#include "ConnectCoverage.h"
#include "ConnectLiveLinks.h"
#include "ConnectNetworkWindows.h"
#include "KeepDrawing.h"
#include "MapHistory.h"
#include "OverlayDialogs.h"
#include "PicCursor.h"
#include "ProgramHooks.h"
#include "ProgramWalk.h"
#include "SampleProgram.h"
#include "ScriptedAnswers.h"
#include "Startup.h"
#include "StatusStrip.h"
#include "Task.h"
#include "ToolStrip.h"
#include "frmMain.h"
#include "frmMerge.h"
#include "frmPic.h"

using namespace orv;

namespace {

using testkit::kSampleNet;

// Takes the documents the program hands to the desktop (help, reports) instead of a viewer.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

// Items the program greys on the sample project right after start, each for its reason. None is:
// the project's map is read at start, so the map history holds a map and "Previous map" and "Next
// map" are enabled; the commands that need a selection, a running task, a configured server or an
// outside program stay enabled and say what is missing when run.
const QSet<QString> kExpectedDisabled = {};

// Items not run by the walk, each for its reason.
const QSet<QString> kNotRun = {
    // Ends the program; the exit sequence has its own tests.
    QStringLiteral("mnuFileExit"),
    // Asks the web sites of the internet options: the version check is tested against a loopback server.
    QStringLiteral("mnuHelpCheck"),
};

// Items whose window holds the program busy for as long as it is open, each for its reason; closing
// the window ends that.
const QSet<QString> kBusyWhileOpen = {
    // The flight player keeps its play and pause states in the task state.
    QStringLiteral("mnuViewFlight"),
};

// Items that run and rightly change nothing a user sees on the sample project in the walk's order,
// each for its reason.
const QSet<QString> kQuietHere = {
    // Reopens the project that is open: the same units, map and windows again.
    QStringLiteral("mnuFileMRU(0)"),
    // Pastes the map picture that "Copy" has just put on the clipboard back into the same picture.
    QStringLiteral("mnuEditPaste"),
    // No legend has been drawn yet in this run, so there is no last legend to redraw.
    QStringLiteral("mnuLegend"),
    // Only a calibrated picture is orthorectified; the sample project's picture is a map.
    QStringLiteral("mnuOrtho"),
    // The one picture window already stands where cascading puts the first window, at the size
    // that shows its whole picture.
    QStringLiteral("mnuWindowCascade"),
    // With the one picture window, tiling it beside itself leaves it where "Tile horizontal" put it.
    QStringLiteral("mnuWindowTileVertical"),
    // No window is minimised, so there is no icon to arrange.
    QStringLiteral("mnuWindowArrangeIcons"),
};

// Collects every command item of `menu` and its submenus, in menu order (separators and hidden
// items, such as empty recent-file entries, left out).
void CollectItems(QMenu* menu, QList<QAction*>& out) {
    emit menu->aboutToShow();
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        if (QMenu* sub = a->menu()) {
            CollectItems(sub, out);
            continue;
        }
        if (!a->objectName().isEmpty()) out << a;
    }
}

template <typename T>
QList<QPointer<QWidget>> Guarded(const QList<T*>& widgets) {
    QList<QPointer<QWidget>> out;
    for (T* w : widgets) out << QPointer<QWidget>(w);
    return out;
}

class MenuWalk : public testkit::ProgramWalk {
protected:
    void SetUp() override {
        ProgramWalk::SetUp();
        // Every window a command opens is cancelled, the keep question too; its class is recorded.
        keepRunner = [this](QDialog& d) {
            dialogs << QString::fromLatin1(d.metaObject()->className());
            return int(QDialog::Rejected);
        };
        startOnSample();
        // A modal window that no runner answers is closed as a user would close it.
        modalCloser.setInterval(50);
        QObject::connect(&modalCloser, &QTimer::timeout, [this] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                dialogs << QString::fromLatin1(w->metaObject()->className());
                if (auto* d = qobject_cast<QDialog*>(w))
                    d->reject();
                else
                    w->close();
            }
        });
        modalCloser.start();
        for (const char* scheme : {"file", "http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &urls, "open");
    }
    void TearDown() override {
        modalCloser.stop();
        for (const char* scheme : {"file", "http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        ProgramWalk::TearDown();
    }

    QList<QAction*> allItems() {
        QList<QAction*> items;
        for (int i = 1; i <= 7; ++i) {
            QMenu* m = main->topMenu(i);
            if (!m) continue;
            CollectItems(m, items);
        }
        return items;
    }

    QTimer modalCloser;
    UrlCatcher urls;
};

TEST_F(MenuWalk, NoItemIsGreyedButThoseTheProgramGreysOnPurpose) {
    const QList<QAction*> items = allItems();
    ASSERT_GT(items.size(), 60);
    QStringList seen;
    for (QAction* a : items) {
        seen << a->objectName();
        if (kExpectedDisabled.contains(a->objectName()))
            EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString() << " is expected greyed";
        else
            EXPECT_TRUE(a->isEnabled())
                << a->objectName().toStdString() << " (" << a->text().toStdString() << ") is greyed";
    }
    // Every greyed item on the list is in the menus.
    for (const QString& name : kExpectedDisabled) EXPECT_TRUE(seen.contains(name)) << name.toStdString();
    // Every top menu can be opened.
    for (int i = 1; i <= 7; ++i) EXPECT_TRUE(main->topMenu(i)->menuAction()->isEnabled()) << i;
}

TEST_F(MenuWalk, EveryToolbarIconOfAnEnabledCommandIsEnabled) {
    main->refreshCommands();
    ToolStrip* strip = main->toolStrip();
    for (int i = 0; i < ToolIconCount; ++i) {
        if (!strip->iconVisible(i) || i == StopIcon) continue;
        const ToolIconInfo& info = ToolIcons()[static_cast<size_t>(i)];
        const QString name = QString::fromLatin1(info.command);
        QAction* item = main->action(name + QStringLiteral("(%1)").arg(info.index));
        if (!item) item = main->action(name);
        if (item && kExpectedDisabled.contains(item->objectName())) continue;
        EXPECT_TRUE(strip->iconEnabled(i)) << "icon " << i << " (" << info.command << ")";
    }
}

TEST_F(MenuWalk, EveryCommandRunsToItsEnd) {
    ASSERT_FALSE(map.isNull());
    for (QAction* a : allItems()) {
        const QString name = a->objectName();
        if (kNotRun.contains(name)) continue;
        SCOPED_TRACE(name.toStdString());
        ASSERT_FALSE(map.isNull()) << "the sample map window is gone";
        ActivatePictureWindow(map);
        // Guarded, so that a window made at the address of one deleted meanwhile counts as new.
        const QList<QPointer<QWidget>> subsBefore = Guarded(main->mdiArea()->subWindowList());
        const QList<QPointer<QWidget>> topsBefore = Guarded(QApplication::topLevelWidgets());
        dialogs.clear();
        answers.clear();
        main->statusStrip()->statusLabel()->clear();
        const qsizetype urlsBefore = urls.opened.size();
        const bool checkedBefore = a->isChecked();
        const QPointF cursorBefore(CursorLon, CursorLat);
        const QImage clipBefore = QGuiApplication::clipboard()->image();
        const QImage shownBefore = map->Picture1->shownImage();
        const QRect placeBefore = map->parentWidget() ? map->parentWidget()->geometry() : QRect();
        QList<QPointer<QWidget>> visibleBefore;
        for (QWidget* w : QApplication::allWidgets())
            if (w->isVisible()) visibleBefore << QPointer<QWidget>(w);

        EXPECT_TRUE(a->isEnabled()) << "greyed";
        a->trigger();
        const bool busyWhileOpen = kBusyWhileOpen.contains(name);
        if (busyWhileOpen) {
            QApplication::processEvents();
            EXPECT_NE(TaskState, 0) << "the program is not busy while the window is open";
        } else {
            EXPECT_TRUE(WaitIdle(120000)) << "the task frame stays busy";
        }
        if (TaskState != 0 && !busyWhileOpen) {
            TaskState = 0;  // Stop
            WaitIdle(10000);
        }
        const QString status = main->statusStrip()->statusLabel()->text();
        EXPECT_TRUE(status.isEmpty() || status == QLatin1String("Completed."))
            << "status: " << status.toStdString()
            << "; messages: " << answers.shown().join(" | ").toStdString()
            << "; dialogs: " << dialogs.join(", ").toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

        // The command did something a user sees: a window or dialog, a message, a status, a document,
        // a check mark, a changed map picture or window placement.
        bool newWindow = false;
        for (QWidget* w : QApplication::allWidgets())
            if (w->isWindow() || qobject_cast<QMdiSubWindow*>(w))
                if (w->isVisible() && !visibleBefore.contains(w)) newWindow = true;
        const bool seen = !dialogs.isEmpty() || !answers.shown().isEmpty() || !status.isEmpty() ||
                          urls.opened.size() != urlsBefore || a->isChecked() != checkedBefore || newWindow ||
                          (map && map->Picture1->shownImage() != shownBefore) ||
                          (map && map->parentWidget() && map->parentWidget()->geometry() != placeBefore) ||
                          main->isFullScreen() || CursorLon != cursorBefore.x() ||
                          CursorLat != cursorBefore.y() ||
                          QGuiApplication::clipboard()->image() != clipBefore;
        EXPECT_TRUE(seen || kQuietHere.contains(name)) << "nothing happens";

        // The windows the command opened close again.
        QList<QPointer<QWidget>> opened;
        for (QMdiSubWindow* sub : main->mdiArea()->subWindowList())
            if (!subsBefore.contains(static_cast<QWidget*>(sub))) opened << QPointer<QWidget>(sub);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!topsBefore.contains(w) && w->isVisible()) opened << QPointer<QWidget>(w);
        for (const QPointer<QWidget>& w : opened) {
            if (!w) continue;
            answers.clear();
            w->close();
            QApplication::processEvents();
            // A window that asks before it closes (the object editor's "Close object editor") is
            // closed with Yes; other questions, such as saving, keep their Cancel.
            if (w && w->isVisible() && answers.last().startsWith(QLatin1String("Close "))) {
                answers.push(MsgResult::Yes);
                w->close();
                QApplication::processEvents();
            }
            if (w && w->isVisible())
                ADD_FAILURE() << "a window stays open: " << w->windowTitle().toStdString();
        }
        if (busyWhileOpen) EXPECT_EQ(TaskState, 0) << "closing the window leaves the program busy";
        if (main->isFullScreen()) main->showNormal();
        WaitIdle(10000);
    }
    EXPECT_FALSE(map.isNull());
}

}  // namespace

#include "test_menu_walk.moc"
