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

// Before a coverage is painted on `window`: when a coverage is kept in it already, asks whether to
// draw the map afresh first (when the window shows the map in memory) or whether to paint over it.
// False when the user declined: nothing is to run.
bool OfferFreshMapUnderCoverage(frmPic* window);

}  // namespace orv
