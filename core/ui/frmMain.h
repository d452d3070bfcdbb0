// The program's main window: the frame for picture and tool windows, with the menus, the toolbar
// strip, the status bar, the poll timer and the exit sequence.
#pragma once

#include <QHash>
#include <QMainWindow>
#include <array>

#include "Task.h"

class QAction;
class QMdiArea;
class QMenu;
class QTimer;

namespace orv {

class StatusStrip;
class ToolStrip;

class frmMain : public QMainWindow, public TaskView {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The window state given to picture windows: 0 normal, 2 maximised.
    int16_t ChildState = 0;

    QMdiArea* mdiArea() const { return mdi_; }
    QTimer* pollTimer() const { return timer1_; }
    // Starts the poll timer at its 200 ms tick (idle tile files, the link window's refresh).
    void armPollTimer();
    ToolStrip* toolStrip() const { return toolbar_; }
    StatusStrip* statusStrip() const { return statusbar_; }
    QMenu* topMenu(int i) const { return menus_[static_cast<size_t>(i)]; }  // 1..7
    QAction* action(const QString& name) const;
    QAction* stopAction() const { return mnuStop_; }

    // Closes every window but this one after the registered steps offered to save: 0 done, -1 cancelled.
    int16_t CleanNet();
    // Reopens recent file i.
    void loadprevious(int16_t i);
    // Menu items, caption and enabled commands after a change of the recent list or of the registry.
    void refreshRecentFiles();
    void refreshCommands();
    // Runs a menu item's command as its click would.
    void runMenuCommand(const QString& name);

    // Tests shorten the exit's final wait.
    static void SetExitWaitMs(int ms);

signals:
    // The exit sequence has run to its end: the program ends now, whatever other windows (the
    // conversion tool, which has no owner) are still open.
    void exited();

public:
    // TaskView
    void setBusy(bool busy) override;
    void setStatusText(const QString& text) override;
    void setProgressText(const QString& text) override;
    void setProgressPercent(int percent) override;
    bool statusBarVisible() const override;
    void clearOverlays() override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void buildMenus();
    void applyPlacement();
    void runToolIcon(int icon);
    // The menu item that runs the same command as toolbar icon `icon`, if any.
    QAction* iconMenuItem(int icon) const;
    void fillWindowMenu();
    bool exitSequence();

    QMdiArea* mdi_;
    ToolStrip* toolbar_;
    StatusStrip* statusbar_;
    QTimer* timer1_;
    std::array<QMenu*, 8> menus_{};
    QAction* mnuStop_ = nullptr;
    QHash<QString, QAction*> actions_;
    QList<QAction*> windowListActions_;
    bool busy_ = false;
};

// A minimised main window takes the state of picture windows, or is maximised.
void RestoreMainWindow();
// The help document beside the program (empty when there is none), and its display, at its
// beginning or at one of its sections (its anchor name, e.g. "index").
QString HelpFile();
void ShowHelp(const QString& section = QString());

// The one main window, while it exists.
frmMain* MainWindow();
// The frame that picture and tool windows open in.
QMdiArea* MainMdiArea();

}  // namespace orv
