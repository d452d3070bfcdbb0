// The world map window, fitting the elevation map to a picture or its selection, and picture areas.
#pragma once

namespace orv {

class frmPic;

// Shows the world map picture window, or brings the one already open forward.
frmPic* ShowWorldMap();
// Opens the map properties window on the extent of the picture's selection, or of the whole picture.
void FitMapToPicture(frmPic* picture);
// The ground area in km2 a georeferenced picture covers; 0 when it cannot be measured.
double PictureAreaKm2(frmPic* picture);

}  // namespace orv
