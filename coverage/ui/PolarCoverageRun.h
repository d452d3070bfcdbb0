// The coverage commands' work on the picture windows: the 2D picture of the current map, the gray
// redraw offered before colour is painted, and the polar coverage run on that picture.
#pragma once

namespace orv {

// Makes the two-dimensional picture of the current map CurrentPicture (the active window first,
// then every open window): a map picture whose corners are the map's within 0.0001 degree, that is
// neither a stereo picture nor the world map, and whose size is the grid's within 2 pixels. When
// there is none it asks "Draw one?" and, on Yes, draws the map into a new picture window. True
// when CurrentPicture is then such a picture.
bool FindSourcePicture();

// "Redraw picture in gray mode" for a coloured CurrentPicture: on Yes the map is drawn again gray
// into it with the picture's own drawing values, which then become its kept picture.
void OfferGrayRedraw();

// The polar coverage of LinkUnitA over CurrentPicture as task 11: painting while the radials are
// computed, with progress and Stop, then the legend, the pattern mark and the keep question, the
// covered area in the status bar and the coverage log.
void ComputePolarCoverage();

}  // namespace orv
