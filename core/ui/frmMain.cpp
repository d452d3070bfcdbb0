// Main window frame: layout, task display, placement, tool windows, CleanNet and the exit sequence.
#include "frmMain.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QSizeGrip>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "AppSettings.h"
#include "MsgBox.h"
#include "Paths.h"
#include "Placement.h"
#include "ProgramHooks.h"
#include "SettingsStore.h"
#include "StatusStrip.h"
#include "ToolStrip.h"
#include "UnitIcons.h"
#include "Utilities.h"
#include "frmAbout.h"
#include "frmConversion.h"

namespace orv {
namespace {
frmMain* gMainWindow = nullptr;
int gExitWaitMs = 2000;
constexpr int PollIntervalMs = 200;

// "mnuCov(2)" -> ("mnuCov", 2); plain names give index 0.
std::pair<QString, int> SplitIndexed(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^(\\w+)\\((\\d+)\\)$"));
    auto m = re.match(name);
    if (!m.hasMatch()) return {name, 0};
    return {m.captured(1), m.captured(2).toInt()};
}

// A subsystem may register one item of an indexed menu ("mnuCov(0)") or all of them ("mnuCov").
Command FindToolCommand(const ToolIconInfo& info) {
    const QString base = QString::fromLatin1(info.command);
    if (Command c = FindCommand(base + QLatin1Char('(') + QString::number(info.index) + QLatin1Char(')')))
        return c;
    return FindCommand(base);
}

bool IsBuiltIn(const QString& base) {
    static const QStringList names = {"mnuFileExit",
                                      "mnuViewAutoRedraw",
                                      "mnuViewToolbar",
                                      "mnuViewStatusBar",
                                      "mnuMouseCoor",
                                      "mnuWindowCascade",
                                      "mnuWindowTileHorizontal",
                                      "mnuWindowTileVertical",
                                      "mnuWindowArrangeIcons",
                                      "mnuStop",
                                      "mnuMetric",
                                      "mnuHelpContents",
                                      "mnuHelpSearch",
                                      "mnuHelpAbout"};
    return names.contains(base, Qt::CaseInsensitive);
}

// Lays the visible, not minimised sub-windows side by side or one above the other.
void Tile(QMdiArea* mdi, bool horizontal) {
    QList<QMdiSubWindow*> wins;
    for (QMdiSubWindow* w : mdi->subWindowList())
        if (w->isVisible() && !w->isMinimized()) wins << w;
    if (wins.isEmpty()) return;
    const QRect area = mdi->viewport()->rect();
    const int n = static_cast<int>(wins.size());
    for (int i = 0; i < n; ++i) {
        wins[i]->showNormal();
        if (horizontal) {
            const int h = area.height() / n;
            wins[i]->setGeometry(0, i * h, area.width(), h);
        } else {
            const int w = area.width() / n;
            wins[i]->setGeometry(i * w, 0, w, area.height());
        }
    }
}

// Lays the visible, not minimised sub-windows one over the other in the order they were opened,
// each a title bar lower and further right than the one before. Each takes the size that shows all
// it holds (its size hint: a picture window's whole picture) as far as the frame has room below and
// right of its place; once the room left would be less than half the frame each way, the next
// window starts again at the top-left corner, so that every window keeps a usable size.
void Cascade(QMdiArea* mdi) {
    QList<QMdiSubWindow*> wins;
    for (QMdiSubWindow* w : mdi->subWindowList(QMdiArea::CreationOrder))
        if (w->isVisible() && !w->isMinimized()) wins << w;
    if (wins.isEmpty()) return;
    const QSize area = mdi->viewport()->size();
    QStyleOptionTitleBar bar;
    bar.initFrom(wins.front());
    const int step =
        std::max(8, wins.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, wins.front()));
    const int places =
        1 + std::max(0, std::min(area.width() - area.width() / 2, area.height() - area.height() / 2) / step);
    for (qsizetype i = 0; i < wins.size(); ++i) {
        QMdiSubWindow* w = wins[i];
        w->showNormal();
        const int k = static_cast<int>(i % places);
        const QPoint at(k * step, k * step);
        const QSize room(std::max(1, area.width() - at.x()), std::max(1, area.height() - at.y()));
        const QSize hint = w->sizeHint();
        const QSize wanted = hint.isValid() ? hint : w->size();
        w->setGeometry(QRect(at, wanted.boundedTo(room).expandedTo(w->minimumSizeHint())));
    }
}

void ArrangeIcons(QMdiArea* mdi) {
    int x = 0;
    const int bottom = mdi->viewport()->height();
    for (QMdiSubWindow* w : mdi->subWindowList()) {
        if (!w->isMinimized()) continue;
        const QSize s = w->size();
        w->move(x, bottom - s.height());
        x += s.width();
    }
}
}  // namespace

QString HelpFile() {
    for (const char* name : {"orvesa.html", "orvesa.htm", "orvesa.pdf"}) {
        const QString p = FindCaseInsensitive(ProgramFolder(), QString::fromLatin1(name));
        if (!p.isEmpty()) return p;
    }
    return QString();
}

void ShowHelp(const QString& section) {
    const QString help = HelpFile();
    if (help.isEmpty()) {
        MsgBox(QStringLiteral("No help file was found."), MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    QUrl url = QUrl::fromLocalFile(help);
    if (!section.isEmpty()) url.setFragment(section);
    if (!QDesktopServices::openUrl(url))
        MsgBox(QStringLiteral("The help file ") + help +
                   QStringLiteral(" could not be shown: no program to view it (a web browser) was found.\r\nInstall "
                                  "a web browser, or open the file with one."),
               MsgButtons::Ok, MsgIcon::Warning);
}

void RestoreMainWindow() {
    frmMain* w = gMainWindow;
    if (!w || !w->isMinimized()) return;
    w->setWindowState(w->ChildState == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
    if (w->isMinimized()) w->setWindowState(Qt::WindowMaximized);
}

frmMain* MainWindow() {
    return gMainWindow;
}
QMdiArea* MainMdiArea() {
    return gMainWindow ? gMainWindow->mdiArea() : nullptr;
}
void frmMain::armPollTimer() {
    timer1_->start(PollIntervalMs);
}

void frmMain::SetExitWaitMs(int ms) {
    gExitWaitMs = ms;
}

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName("frmMain");
    gMainWindow = this;
    setWindowTitle(AppTitle());

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    toolbar_ = new ToolStrip(central);
    mdi_ = new QMdiArea(central);
    mdi_->setObjectName("MDIClient");
    statusbar_ = new StatusStrip(central);
    column->addWidget(toolbar_);
    column->addWidget(mdi_, 1);
    column->addWidget(statusbar_);
    setCentralWidget(central);

    timer1_ = new QTimer(this);
    timer1_->setObjectName("Timer1");

    buildMenus();
    // Icons of the items that start disabled start with their greyed picture.
    for (int i = 0; i < ToolIconCount; ++i)
        if (const QAction* item = iconMenuItem(i))
            toolbar_->setIconGreyed(i, item->property("startDisabled").toBool());
    toolbar_->onIconClicked = [this](int icon) { runToolIcon(icon); };
    statusbar_->lamp(0)->onDoubleClick = [this] { runMenuCommand("mnuGPS"); };
    statusbar_->lamp(1)->onDoubleClick = [this] { runMenuCommand("mnuMonitor"); };
    statusbar_->lamp(2)->onDoubleClick = [this] { runMenuCommand("mnuMonitor"); };

    applyPlacement();
    LoadImgIcons();
    refreshRecentFiles();
    refreshCommands();
    SetMruChangedHandler([this] { refreshRecentFiles(); });
    SetTaskView(this);
}

frmMain::~frmMain() {
    if (CurrentTaskView() == this) SetTaskView(nullptr);
    SetMruChangedHandler(nullptr);
    if (gMainWindow == this) gMainWindow = nullptr;
}

QAction* frmMain::action(const QString& name) const {
    return actions_.value(name.toLower());
}

namespace {
// The whole desktop, against which a saved placement is checked, and the primary screen's free
// area, in which a start without a usable placement opens.
QSize DesktopSize() {
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->virtualGeometry().size();
    return QSize(1024, 768);
}
QRect FreeArea() {
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->availableGeometry();
    return QRect(0, 0, 1024, 768);
}
}  // namespace

void frmMain::applyPlacement() {
    const QSize screen = DesktopSize();
    // A first start opens normal over three quarters of the screen. A saved placement that is
    // refused (unreadable, or the zeros an older exit wrote while maximised) opens maximised over
    // that same restore placement; picture windows then open maximised too. A saved one that is
    // accepted opens in the state the exit left, maximised or normal.
    Placement p = DefaultPlacement(FreeArea());
    ChildState = 0;
    if (PlacementSaved()) {
        const auto saved = ReadPlacement();
        if (saved && PlacementAccepted(*saved, screen.width() * double(TwipsPerPixel),
                                       screen.height() * double(TwipsPerPixel))) {
            p = *saved;
            if (PlacementMaximised()) ChildState = 2;
        } else {
            ChildState = 2;
        }
    }
    setWindowState(Qt::WindowNoState);
    move(static_cast<int>(p.left / TwipsPerPixel), static_cast<int>(p.top / TwipsPerPixel));
    resize(static_cast<int>(p.width / TwipsPerPixel), static_cast<int>(p.height / TwipsPerPixel));
    if (ChildState == 2) setWindowState(Qt::WindowMaximized);
}

void frmMain::refreshRecentFiles() {
    for (int i = 0; i < MruCount; ++i) {
        QAction* a = action(QStringLiteral("mnuFileMRU(%1)").arg(i));
        if (!a) continue;
        const QString& entry = MruList[static_cast<size_t>(i)];
        a->setVisible(!entry.isEmpty());
        if (!entry.isEmpty()) a->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(FileNamePart(entry)));
    }
    bool any = false;
    for (const auto& e : MruList) any = any || !e.isEmpty();
    if (any) setWindowTitle(CaptionedFileName(FileNamePart(CurrentNetFile)) + " - " + AppTitle());
}

void frmMain::refreshCommands() {
    const bool canOpenNetworks = static_cast<bool>(GetStartFileOpener(StartFileKind::Networks));
    const bool canMoveCursor = static_cast<bool>(FindCommand("MoveCursor"));
    for (auto it = actions_.begin(); it != actions_.end(); ++it) {
        QAction* a = it.value();
        if (a->isSeparator() || a->menu()) continue;
        const auto [base, index] = SplitIndexed(a->objectName());
        bool available;
        if (IsBuiltIn(base))
            available = true;
        else if (base.compare("mnuFileMRU", Qt::CaseInsensitive) == 0)
            available = canOpenNetworks;
        else if (base.compare("mnuViewGrid", Qt::CaseInsensitive) == 0)
            available = canMoveCursor;
        else
            available = FindCommand(a->objectName()) || FindCommand(base);
        if (a->property("editionDisabled").toBool()) available = false;
        if (a->property("startDisabled").toBool()) {
            // The map history enables these once it holds a map.
            if (!available) a->setEnabled(false);
            continue;
        }
        a->setEnabled(available);
    }
    // A submenu none of whose items can run is greyed as a whole.
    for (QAction* a : actions_) {
        QMenu* sub = a->menu();
        if (!sub) continue;
        bool any = false;
        for (const QAction* item : sub->actions()) any = any || (!item->isSeparator() && item->isEnabled());
        a->setEnabled(any);
    }
    for (int i = 0; i < ToolIconCount; ++i) {
        const ToolIconInfo& info = ToolIcons()[static_cast<size_t>(i)];
        bool available;
        if (i == StopIcon)
            available = true;
        else if (i == 19)
            available = canMoveCursor;
        else
            available = static_cast<bool>(FindToolCommand(info));
        toolbar_->setIconEnabled(i, available);
    }
}

void frmMain::runMenuCommand(const QString& name) {
    const auto [base, index] = SplitIndexed(name);
    QAction* a = action(name);
    if (a && !a->isEnabled()) return;
    if (base == "mnuFileExit") {
        close();
    } else if (base == "mnuStop") {
        TaskState = 0;
    } else if (base == "mnuViewToolbar") {
        toolbar_->setVisible(!toolbar_->isVisible());
        if (a) a->setChecked(toolbar_->isVisible());
    } else if (base == "mnuViewStatusBar") {
        statusbar_->setVisible(!statusbar_->isVisible());
        if (a) a->setChecked(statusbar_->isVisible());
    } else if (base == "mnuViewAutoRedraw" || base == "mnuMouseCoor") {
        // The check mark is the whole state; the action toggles it itself.
    } else if (base == "mnuViewGrid") {
        if (Command c = FindCommand("MoveCursor")) c(0);
    } else if (base == "mnuWindowCascade") {
        Cascade(mdi_);
    } else if (base == "mnuWindowTileHorizontal") {
        Tile(mdi_, true);
    } else if (base == "mnuWindowTileVertical") {
        Tile(mdi_, false);
    } else if (base == "mnuWindowArrangeIcons") {
        ArrangeIcons(mdi_);
    } else if (base == "mnuMetric") {
        ShowConversionTool();
    } else if (base == "mnuHelpContents") {
        ShowHelp();
    } else if (base == "mnuHelpSearch") {
        // The document's keyword index stands in for the help viewer's search.
        ShowHelp(QStringLiteral("index"));
    } else if (base == "mnuHelpAbout") {
        ShowAbout();
    } else if (base == "mnuFileMRU") {
        loadprevious(static_cast<int16_t>(index));
    } else if (Command c = FindCommand(name)) {
        c(index);
    } else if (Command c = FindCommand(base)) {
        c(index);
    }
}

void frmMain::runToolIcon(int icon) {
    if (icon < 0 || icon >= ToolIconCount || !toolbar_->iconVisible(icon) || !toolbar_->iconEnabled(icon))
        return;
    CloseToolWindows();
    if (icon == StopIcon) {
        TaskState = 0;
        return;
    }
    if (icon == 19) {
        // The icon only sets the mark, then brings the elevation grid to the cursor.
        if (QAction* g = action("mnuViewGrid")) g->setChecked(true);
        if (Command c = FindCommand("MoveCursor")) c(0);
        return;
    }
    const ToolIconInfo& info = ToolIcons()[static_cast<size_t>(icon)];
    // An icon runs nothing while its menu item is disabled (Previous map and Next map before the
    // history holds a map).
    if (const QAction* item = iconMenuItem(icon); item && !item->isEnabled()) return;
    if (Command c = FindToolCommand(info)) c(info.index);
}

QAction* frmMain::iconMenuItem(int icon) const {
    const ToolIconInfo& info = ToolIcons()[static_cast<size_t>(icon)];
    const QString name = QString::fromLatin1(info.command);
    if (QAction* indexed = action(name + QStringLiteral("(%1)").arg(info.index))) return indexed;
    return action(name);
}

void frmMain::fillWindowMenu() {
    QMenu* m = menus_[6];
    for (QAction* a : windowListActions_) {
        m->removeAction(a);
        a->deleteLater();
    }
    windowListActions_.clear();
    const auto wins = mdi_->subWindowList(QMdiArea::CreationOrder);
    if (wins.isEmpty()) return;
    windowListActions_ << m->addSeparator();
    int n = 1;
    for (QMdiSubWindow* w : wins) {
        QAction* a = m->addAction(QStringLiteral("&%1 %2").arg(n++).arg(w->windowTitle()));
        a->setCheckable(true);
        a->setChecked(w == mdi_->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, w] { mdi_->setActiveSubWindow(w); });
        windowListActions_ << a;
    }
}

void frmMain::setBusy(bool busy) {
    busy_ = busy;
    RunBusyHooks(busy);
    for (int i = 1; i <= 7; ++i)
        if (menus_[static_cast<size_t>(i)]) menus_[static_cast<size_t>(i)]->menuAction()->setEnabled(!busy);
    mnuStop_->setVisible(busy);
    toolbar_->setBusy(busy);
    if (!busy) statusbar_->progress()->setPercent(0);
}

void frmMain::setStatusText(const QString& text) {
    if (statusbar_->statusLabel()->text() != text) statusbar_->statusLabel()->setText(text);
}

void frmMain::setProgressText(const QString& text) {
    if (statusbar_->progressLabel()->text() != text) statusbar_->progressLabel()->setText(text);
}

void frmMain::setProgressPercent(int percent) {
    statusbar_->progress()->setPercent(percent);
}

bool frmMain::statusBarVisible() const {
    return statusbar_->isVisibleTo(const_cast<frmMain*>(this));
}

void frmMain::clearOverlays() {
    RunClearOverlaysHooks();
}

void frmMain::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    toolbar_->relayout(width());
}

void frmMain::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) {
        if (isMinimized()) CloseToolWindows();
        statusbar_->sizeGrip()->setVisible(windowState() == Qt::WindowNoState);
    }
}

int16_t frmMain::CleanNet() {
    CloseToolWindowsExceptObject();
    if (RunCleanNetSteps() != 0) return -1;
    TaskState = 0;
    const auto wins = mdi_->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow* w : wins) {
        w->close();
        QCoreApplication::processEvents();
    }
    return 0;
}

void frmMain::loadprevious(int16_t i) {
    if (i < 0 || i >= MruCount) return;
    const QString entry = MruList[static_cast<size_t>(i)];
    if (entry.isEmpty() || entry == CurrentNetFile) return;
    StartFileOpener open = GetStartFileOpener(StartFileKind::Networks);
    if (!open) return;
    if (CleanNet() != 0) return;
    open(entry);
}

bool frmMain::exitSequence() {
    if (TaskState != 0) {
        TaskState = 0;
        return false;
    }
    if (MsgBox(
            QStringLiteral("Are you sure you want to terminate ") + AppTitle() + QStringLiteral(" program?"),
            MsgButtons::YesNo, MsgIcon::Question) == MsgResult::No)
        return false;
    // No poll work runs while the settings are written and the windows close; a cancelled save
    // prompt starts it again, or idle tile files would stay open and the link window stale.
    const bool polling = timer1_->isActive();
    timer1_->stop();
    // The placement written is always the normal one, so that a later start in the normal state
    // finds the last one the user gave; a maximised or minimised window also marks that the next
    // start opens maximised.
    const bool normal = !isMaximized() && !isMinimized() && !isFullScreen();
    QRect restore(pos(), size());
    if (!normal) {
        // The restore geometry leaves the frame out; the placement, like pos(), includes it.
        const QRect g = normalGeometry();
        const QPoint frameOffset = geometry().topLeft() - frameGeometry().topLeft();
        restore = g.isValid() && !g.isEmpty() ? QRect(g.topLeft() - frameOffset, g.size())
                                              : QRect();
    }
    Placement p = DefaultPlacement(FreeArea());
    if (restore.isValid() && !restore.isEmpty()) {
        p.left = double(restore.x()) * TwipsPerPixel;
        p.top = double(restore.y()) * TwipsPerPixel;
        p.width = double(restore.width()) * TwipsPerPixel;
        p.height = double(restore.height()) * TwipsPerPixel;
    }
    WritePlacement(p, !normal);
    WriteExitSettings([] { RunExitHooks(ExitStep::ColourFiles); });
    SyncSettings();
    // The save prompt may still cancel the exit: no file or link is closed before it.
    if (CleanNet() != 0) {
        if (polling) timer1_->start();
        return false;
    }
    WriteRecentFiles();
    SyncSettings();
    RunExitHooks(ExitStep::CloseFiles);
    RunExitHooks(ExitStep::CloseLinks);
    hide();
    if (gExitWaitMs > 0) {
        QEventLoop wait;
        QTimer::singleShot(gExitWaitMs, &wait, &QEventLoop::quit);
        wait.exec();
    }
    return true;
}

void frmMain::closeEvent(QCloseEvent* e) {
    if (exitSequence()) {
        e->accept();
        emit exited();
    } else {
        e->ignore();
    }
}

}  // namespace orv
