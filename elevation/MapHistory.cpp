// The map history of the run: recorded maps and the previous/next stepping.
#include "MapHistory.h"

#include <QAction>

#include "MapData.h"
#include "ToolStrip.h"
#include "Utilities.h"
#include "frmMain.h"
#include "frmMapPro.h"

namespace orv {

MapHistoryState MapHistoryList;

namespace {
MapHistoryServices gServices;

constexpr int kPreviousIcon = 8;
constexpr int kNextIcon = 9;

void EnableCommands() {
    // An installed service replaces the built-in behaviour entirely; the main window is then not
    // touched.
    if (gServices.enableCommands) return gServices.enableCommands();
    frmMain* main = MainWindow();
    if (!main) return;
    for (const char* name : {"mnuFileMapPrev", "mnuFileMapNext"})
        if (QAction* a = main->action(QString::fromLatin1(name))) a->setEnabled(true);
}

void SetToolbarLooks(bool previousActive, bool nextActive) {
    if (gServices.setToolbarLooks) return gServices.setToolbarLooks(previousActive, nextActive);
    frmMain* main = MainWindow();
    if (!main || !main->toolStrip()) return;
    // Only the picture changes: the icons keep running their commands, as the menu items do.
    main->toolStrip()->setIconGreyed(kPreviousIcon, !previousActive);
    main->toolStrip()->setIconGreyed(kNextIcon, !nextActive);
}
}  // namespace

void SetMapHistoryServices(MapHistoryServices services) {
    gServices = std::move(services);
}

void ResetMapHistory() {
    MapHistoryList = MapHistoryState();
    gServices = MapHistoryServices();
}

void MapHistory(int16_t action) {
    auto& list = MapHistoryList;
    const auto count = static_cast<int>(list.entries.size());
    if (action == 0) {
        if (count >= INT16_MAX) return;  // the index is 16-bit: a full history keeps what it has
        // The index is 0 only until the first map is recorded, since stepping back stops at 1. The
        // commands are therefore enabled once, not on each recording.
        if (list.index == 0) EnableCommands();
        MapHistoryEntry e;
        e.lat = MapInfo.lat;
        e.lon = MapInfo.lon;
        e.heightKm = MapInfo.heightKm;
        e.width = MapGrid.width();
        e.height = MapGrid.height();
        e.name = FileNamePart(CurrentMapFile);
        // A new map goes to the end even after stepping back, and the entries in between stay:
        // recording while at 2 of 5 adds entry 6 and moves the index there.
        list.entries.push_back(e);
        list.index = static_cast<int16_t>(list.entries.size());
    } else if (action == 1) {
        if (list.index > 1) --list.index;
    } else if (action == 2) {
        if (list.index < count) ++list.index;
    } else {
        return;
    }
    const auto n = static_cast<int>(list.entries.size());
    // At entry 1 of 3 the previous icon is greyed and the next one active; with a single entry
    // both are greyed.
    SetToolbarLooks(list.index > 1, list.index < n);
    // Recording opens no window. The second test protects current(), which would index entries[-1]
    // when someone steps through an empty history.
    if (action == 0 || list.index == 0) return;
    if (gServices.showEntry) return gServices.showEntry(list.index, list.current());
    ShowMapPropertiesOn(list.index, list.current());
}

}  // namespace orv
