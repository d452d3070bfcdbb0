// Drawing the elevation map into a picture window through the library's fastdraw.
#pragma once

#include <QRect>
#include <cstdint>
#include <functional>

namespace orv {

class frmPic;
struct MapTileJob;

// Contour interval in metres of contour flag bit 3 (settings key "Contour").
extern float Contour;
// When set, map drawings open a new picture instead of drawing into the one given.
extern bool DrawToNewPicture;
// Workers drawing the map picture's tiles; 0: one per processor core.
extern int MapDrawingThreads;

// Signal unit of the coverage windows for legend titles (they install it; S-units without).
void SetLegendUnitSource(std::function<int16_t()> source);

// The map objects and city names laid over a map picture once its tiles are drawn (the overlay
// code installs it; without it none are drawn).
void SetMapObjectDrawer(std::function<void(frmPic* window, bool commit)> drawer);

// Draws the legend of LegendKind on the window's drawing layer; returns the part of the layer it
// may have painted.
QRect DrawLegend(frmPic* window);

// What the fastdraw of every tile of MapGrid takes: the grid, the map record, the elevation
// thresholds and colours, stratified or interpolated colours and the contour interval.
MapTileJob MapTileJobOfTheMap();

// Draws MapGrid into `window` (a new blank picture when it is null or DrawToNewPicture is set) as
// long task 1, tile by tile: the tiles are drawn on MapDrawingThreads workers and put into the
// picture in order on this thread, which shows the progress and sees Stop meanwhile. With commit
// the drawing becomes the kept picture and the task ends; without it the drawing stays on the layer
// and the task is left running for the caller.
// True when the task was still running at the end, false when it was stopped or failed.
bool DrawMapPicture(frmPic* window, bool commit);

// What runs after a picture window was drawn anew (map, grey redraw, merge, fit), which wiped the
// units and net lines over it: the networks code installs the redraw that "Networks autoRedraw"
// asks for.
void SetPictureRedrawnHook(std::function<void(frmPic* window)> hook);
void PictureRedrawn(frmPic* window);

// Back to the start values (tests).
void ResetMapPicture();

}  // namespace orv
