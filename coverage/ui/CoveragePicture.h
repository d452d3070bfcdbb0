// The picture a coverage runs on: it must be placed on the earth and show part of the elevation map
// in memory, and a coverage already kept in it is not painted over without a question.
#pragma once

#include <QString>

namespace orv {

class frmPic;

// Why `window` cannot hold a cartesian coverage (`command` names it in the text), empty when it
// can: no picture window, a picture without georeference, no elevation map in memory, or a picture
// whose area lies wholly outside that map.
QString CoveragePictureFault(const frmPic* window, const QString& command);

// The active picture window when it can hold the coverage `command`; otherwise the reason is shown
// and the result is null.
frmPic* CoveragePictureOrSay(const QString& command);

// The picture a coverage paints on is drawn anew in gray ("Gray scaled slope", with the picture's
// own light, contrast and range): the coverages paint their cells through the picture (a mask), and
// only over gray do the cells keep their colours. Draws the map in memory into `window` as its kept
// picture, the map record left as it was, and records the picture as gray and holding the drawn map
// alone. It runs as the map drawing's task: with `endTask` that task is ended (and the units come
// back when "Networks autoRedraw" asks for them); without it the task is left running for the
// caller, which begins its own. True when the map was drawn completely (not stopped).
bool DrawGrayMap(frmPic* window, bool endTask);

// What the user chose for a picture that holds a kept coverage already.
enum class FreshMapAnswer {
    NotAsked,   // no coverage is kept in the picture
    Redraw,     // draw the map afresh (in gray) first
    PaintOver,  // paint over the kept coverage
    Cancel,     // nothing is to run
};
// Asks, when a coverage is kept in `window`: "Redraw the map in gray mode first?" when the window
// shows the map in memory (Yes, No, Cancel), or whether to paint over it when it does not (Yes, No:
// the latter is Cancel). Draws nothing.
FreshMapAnswer AskFreshMapUnderCoverage(frmPic* window);

// Before a coverage is painted on `window`: asks as AskFreshMapUnderCoverage and, on Redraw, draws
// the map afresh in gray (DrawGrayMap, its task ended). False when the user declined or stopped the
// redraw: nothing is to run.
bool OfferFreshMapUnderCoverage(frmPic* window);

// True when "Redraw picture in gray mode" is to be asked for `window`: a coloured picture that
// shows the map in memory and holds no coverage kept in it (which a redraw would wipe).
bool GrayRedrawOffered(const frmPic* window);

// When the keep question has been answered for a coverage on `window`: the units and net lines
// that the coverage cleared come back when "Networks autoRedraw" is ticked, unless the drawing was
// left volatile on the picture (which drawing them would wipe).
void AfterCoverageKeepQuestion(frmPic* window);

}  // namespace orv
