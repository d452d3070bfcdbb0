// The maps built or opened during this run, and stepping back and forth through them.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace orv {

struct MapHistoryEntry {
    float lat = 0;
    float lon = 0;
    float heightKm = 0;
    int32_t width = 0;  // cells
    int32_t height = 0;
    QString name;  // file-name part of the map file
};

struct MapHistoryState {
    std::vector<MapHistoryEntry> entries;  // entry k (from 1) is entries[k - 1]
    int16_t index = 0;                     // 0 while empty
    const MapHistoryEntry& current() const { return entries[static_cast<size_t>(index - 1)]; }
};
extern MapHistoryState MapHistoryList;

// 0 records the current map (MapInfo, MapGrid, CurrentMapFile) as the new last entry; 1 steps back
// and 2 forward (staying at either end) and open the map properties window on the entry.
void MapHistory(int16_t action);

// What stepping shows outside this folder: the menu items and toolbar looks, and the window.
struct MapHistoryServices {
    std::function<void()> enableCommands;
    std::function<void(bool previousActive, bool nextActive)> setToolbarLooks;
    std::function<void(int16_t index, const MapHistoryEntry& entry)> showEntry;
};
// Null members keep the built-in behaviour (main window items, map properties window).
void SetMapHistoryServices(MapHistoryServices services);

// Empty again (tests).
void ResetMapHistory();

}  // namespace orv
