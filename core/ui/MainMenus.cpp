// The main window's menu tree: names, captions, shortcuts and check marks.
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "AppSettings.h"
#include "ProgramHooks.h"
#include "frmMain.h"

namespace orv {
namespace {

// Builds the main window's menu bar from tables written as nested lists. Seven functions each
// return one menu as Item records, and AddItems walks a list recursively, making separators,
// submenus and commands. Each item's action goes into actions_ under its name in lower case, the
// key for lookups, while a click passes the name as written to runMenuCommand. buildMenus does
// this for the seven menus, ties their opening to a refresh of the commands, adds the Stop entry
// and only then disables the actions marked for it.
enum Flags { None = 0, Checked = 1, StartDisabled = 2 };

// One row of a menu. Its kind follows from the fields: the caption "-" makes a separator,
// otherwise a non-empty list of children makes a submenu, and the rest are commands. The texts are
// bare pointers, so they must outlive the table, as string literals do.
struct Item {
    const char* name;  // "-" for a separator
    const char* caption;
    // Null for none, otherwise text that QKeySequence can parse.
    const char* shortcut;
    // Bits of Flags, each tested on its own, so they can be combined.
    int flags;
    // A vector of the type still being defined, which the standard library allows since C++17.
    std::vector<Item> children;
};

Item I(const char* name, const char* caption, const char* shortcut = nullptr, int flags = None) {
    return Item{name, caption, shortcut, flags, {}};
}
// The name still matters: the separator is recorded in actions_ like a command.
Item Sep(const char* name) {
    return Item{name, "-", nullptr, None, {}};
}
// The list must not be empty, or AddItems turns the row into a plain command.
Item Sub(const char* name, const char* caption, std::vector<Item> children) {
    return Item{name, caption, nullptr, None, std::move(children)};
}

std::vector<Item> FileMenu() {
    std::vector<Item> m = {
        I("mnuFileNewNet", "&New networks"),
        I("mnuFileOpenNet", "&Open networks", "Ctrl+O"),
        I("mnuFileSaveAll", "&Save networks", "Ctrl+S"),
        I("mnuFileSaveNet", "Save networks as..."),
        I("mnuFileNet", "&Networks properties", "Ctrl+N"),
        I("mnuFileUnit", "&Unit properties", "Ctrl+U"),
        Sep("mnuFileBar1"),
        I("mnuFileOpenMap", "Open map"),
        I("mnuFileSaveMap", "Save map as..."),
        I("mnuFileMap", "Map properties"),
        I("mnuFileMapPrev", "Previous map", nullptr, StartDisabled),
        I("mnuFileMapNext", "Next map", nullptr, StartDisabled),
        Sep("mnuFileBar2"),
        I("mnuFileNewPic", "New picture"),
        I("mnuFileOpenPic", "Open picture"),
        I("mnuFileSavePic", "Save picture as..."),
        I("mnuFilePic", "Picture properties", "Ctrl+I"),
        Sep("mnuFileBar3"),
        I("mnuFilePrint", "&Print", "Ctrl+P"),
        Sep("mnuFileBar5"),
    };
    // These eight entries start with empty captions, so their actions are in actions_ from the
    // beginning. The number in brackets is simply part of the name.
    static const char* mru[] = {"mnuFileMRU(0)", "mnuFileMRU(1)", "mnuFileMRU(2)", "mnuFileMRU(3)",
                                "mnuFileMRU(4)", "mnuFileMRU(5)", "mnuFileMRU(6)", "mnuFileMRU(7)"};
    for (const char* n : mru) m.push_back(I(n, ""));
    m.push_back(Sep("mnuFileBar6"));
    m.push_back(I("mnuFileExit", "&Exit"));
    return m;
}

// Numbered names differ in their first number: mnuObjects starts at 1, mnuDisScale at 0. A row may
// move, but its number must stay, since runMenuCommand receives it within the name.
std::vector<Item> EditMenu() {
    return {
        I("mnuEditCopy", "&Copy", "Ctrl+C"),
        I("mnuEditPaste", "&Paste"),
        I("mnuEditPasteNew", "Paste as &new picture", "Ctrl+V"),
        Sep("mnuEditBar1"),
        I("mnuEditMerge", "&Merge pictures..."),
        Sep("mnuEditBar3"),
        I("mnuGRll", "Draw &grid..."),
        I("mnuCircle", "Draw rings..."),
        Sub("mnuObj", "Draw &objects",
            {I("mnuObjects(1)", "&Filled areas"), I("mnuObjects(2)", "&Lines"),
             I("mnuObjects(3)", "&Text labels"), I("mnuObjects(4)", "&Cities labels"),
             I("mnuObjects(5)", "&All"), Sep("mnuEditbar40"), I("mnuImpTxt", "&Import from text file")}),
        Sep("mnuEditbar5"),
        I("mnuFitpic", "Fit to a window"),
        I("mnuRot", "Rotate/Stretch"),
        I("mnuFlood", "Flood"),
        I("mnuStrat", "Stratification"),
        I("mnuContour", "Elevation contour"),
        I("mnuGrey", "Force gray scale"),
        I("mnuShadow", "Shadow"),
        Sep("mnuEditbar6"),
        I("mnuLegend", "Redraw last legend"),
        Sub("mnuPicScale", "Distance scale",
            {I("mnuDisScale(0)", "Bottom Right"), I("mnuDisScale(1)", "Bottom Left"),
             I("mnuDisScale(2)", "Top Right"), I("mnuDisScale(3)", "Top left")}),
        I("mnuCorners", "Corners coordinates"),
        Sep("mnuEditbar7"),
        I("mnuFixmap", "Fit map to picture/selection"),
        I("mnuFitMapUnits", "Fit map to units"),
        I("mnuOrtho", "Orthorectify"),
        I("mnuProject", "Projection"),
    };
}

// The ticks given here are starting values; Qt toggles a checkable action at each click.
std::vector<Item> ViewMenu() {
    return {
        I("mnuViewGrid", "Elevation &grid", nullptr, Checked),
        I("mnuPeak", "&Find peak elevation", "Ctrl+F"),
        I("mnuViewWorld", "&World map"),
        Sep("mnuViewBar1"),
        Sub("mnuViewShowNet", "&Show networks",
            {I("mnuShowNet(0)", "All"), I("mnuShowNet(1)", "Units"), I("mnuShowNet(2)", "Needlines")}),
        I("mnuViewHideNet", "&Hide networks"),
        I("mnuViewAutoRedraw", "&Networks autoRedraw", nullptr, Checked),
        Sep("mnuViewBar2"),
        I("mnuViewFlight", "Flight"),
        Sep("mnuViewBar3"),
        I("mnuViewToolbar", "Toolbar", nullptr, Checked),
        I("mnuViewStatusBar", "Status Bar", nullptr, Checked),
        I("mnuMouseCoor", "Mouse coordinates", nullptr, Checked),
        Sep("mnuViewBar4"),
        I("mnuViewFull", "Full Screen"),
    };
}

// The separator takes number 3 of mnuCov, so the command after it is mnuCov(4).
std::vector<Item> ToolsMenu() {
    return {
        I("mnuRadioLink", "Radio &link"),
        Sub("mnuRadioCoverage", "&Radio coverage",
            {I("mnuCov(0)", "&Single polar"), I("mnuCov(1)", "&Combined cartesian"),
             I("mnuCov(2)", "&Interference"), Sep("mnuCov(3)"), I("mnuCov(4)", "&Find best sites")}),
        I("mnuVisualCoverage", "&Visual coverage"),
        I("mnuHorizon", "Visual &Horizon"),
        I("mnuHaat", "HAAT"),
        Sep("mnuToolBar0"),
        I("mnuManager", "Network manager"),
        I("mnuObject", "Object editor"),
        I("mnuAntenna", "Antenna pattern viewer"),
        I("mnuReport", "Network report"),
        I("mnuMonitor", "Multicast monitor"),
        Sep("mnuToolBar1"),
        I("mnuMetric", "Metric conversion", "Ctrl+M"),
    };
}

std::vector<Item> OptionsMenu() {
    return {I("mnuGPS", "&GPS"), I("mnuAPRS", "&APRS"), I("mnuPreferences", "&Internet"),
            I("mnuData", "&Elevation data"), I("mnuSunit", "&S-Unit")};
}

// Holds the fixed commands; fillWindowMenu runs each time the menu is about to open.
std::vector<Item> WindowMenu() {
    return {I("mnuWindowCascade", "&Cascade"), I("mnuWindowTileHorizontal", "Tile &horizontal"),
            I("mnuWindowTileVertical", "Tile &vertical"), I("mnuWindowArrangeIcons", "&Arrange icons")};
}

std::vector<Item> HelpMenu() {
    return {I("mnuHelpContents", "&Contents"),
            I("mnuHelpSearch", "&Search"),
            Sep("mnuHelpBar1"),
            I("mnuHelpCheck", "Check for web &update"),
            Sep("mnuHelpBar2"),
            I("mnuHelpAbout", "&About")};
}

}  // namespace

// Adds `items` to `menu`, recording every action by name.
static void AddItems(QMenu* menu, const std::vector<Item>& items, QHash<QString, QAction*>& actions,
                     frmMain* w) {
    for (const Item& it : items) {
        // Compares the text, because equal literals need not share one address.
        if (QString::fromLatin1(it.caption) == "-") {
            QAction* sep = menu->addSeparator();
            sep->setObjectName(QString::fromLatin1(it.name));
            // Lower-case keys spare a lookup from matching mixed spellings such as mnuEditBar3 and
            // mnuEditbar5. Names that differ only in case would replace one another.
            actions.insert(QString::fromLatin1(it.name).toLower(), sep);
            continue;
        }
        // A submenu gets no click handler, and its own shortcut and flags are not read.
        if (!it.children.empty()) {
            QMenu* sub = menu->addMenu(QString::fromLatin1(it.caption));
            sub->setObjectName(QString::fromLatin1(it.name));
            // The action is what the parent menu shows, so it carries the name too and is the one
            // recorded.
            sub->menuAction()->setObjectName(QString::fromLatin1(it.name));
            actions.insert(QString::fromLatin1(it.name).toLower(), sub->menuAction());
            // The children share the same hash, so a name must be unique in the whole tree.
            AddItems(sub, it.children, actions, w);
            continue;
        }
        QAction* a = menu->addAction(QString::fromLatin1(it.caption));
        const QString name = QString::fromLatin1(it.name);
        a->setObjectName(name);
        if (it.shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(it.shortcut)));
        // Setting the mark in code does not run the command, since setChecked does not emit
        // triggered. On a click Qt flips the mark first, so the command finds the new state.
        if (it.flags & Checked) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        // Only a mark; buildMenus does the disabling after all menus are filled.
        if (it.flags & StartDisabled) a->setProperty("startDisabled", true);
        // The name is captured by value because the tables are gone once buildMenus returns. With
        // w as context, the connection ends when the window is destroyed.
        QObject::connect(a, &QAction::triggered, w, [w, name] { w->runMenuCommand(name); });
        actions.insert(name.toLower(), a);
    }
}

// Each call adds a full set of menus and replaces the entries in menus_ and actions_, so a window
// needs exactly one.
void frmMain::buildMenus() {
    const std::pair<const char*, std::vector<Item>> tops[] = {
        {"&File", FileMenu()},   {"&Edit", EditMenu()},       {"&View", ViewMenu()},
        {"&Tools", ToolsMenu()}, {"&Options", OptionsMenu()}, {"&Window", WindowMenu()},
        {"&Help", HelpMenu()},
    };
    // Counting starts at 1: menus_[1] is File and menus_[7] is Help, so menus_ needs at least
    // eight slots and slot 0 is not set here.
    int i = 1;
    for (const auto& [caption, items] : tops) {
        QMenu* m = menuBar()->addMenu(QString::fromLatin1(caption));
        m->setObjectName(QStringLiteral("menu(%1)").arg(i));
        menus_[static_cast<size_t>(i)] = m;
        AddItems(m, items, actions_, this);
        // A menu opening closes the tool windows and shows the commands available now.
        connect(m, &QMenu::aboutToShow, this, [this] {
            // Closing comes first, so the refresh works on the state it leaves. Submenus are not
            // connected, so opening one does not repeat this.
            CloseToolWindows();
            refreshCommands();
        });
        ++i;
    }
    // 6 is the place of Window in tops and must follow if the rows there are reordered. Qt calls
    // slots in the order of connection, so the menu is filled after the refresh above.
    connect(menus_[6], &QMenu::aboutToShow, this, [this] { fillWindowMenu(); });
    // Sits directly on the bar with no menu under it, so one click triggers it. It starts hidden.
    mnuStop_ = menuBar()->addAction(QStringLiteral("&Stop"));
    mnuStop_->setObjectName("mnuStop");
    mnuStop_->setVisible(false);
    // Writes TaskState directly instead of going through runMenuCommand.
    connect(mnuStop_, &QAction::triggered, this, [] { TaskState = 0; });
    // This action bypasses AddItems, so its key is written in lower case by hand.
    actions_.insert("mnustop", mnuStop_);
    // In the tables above, only mnuFileMapPrev and mnuFileMapNext carry this mark.
    for (QAction* a : actions_)
        if (a->property("startDisabled").toBool()) a->setEnabled(false);
#ifdef ORV_PARTNER_EDITION
    // Leaves a mark on the action; its enabled state is not changed here.
    action("mnuHelpCheck")->setProperty("editionDisabled", true);
#endif
}

}  // namespace orv
