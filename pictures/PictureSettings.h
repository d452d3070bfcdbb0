// The settings keys of the pictures: the two colour files and the contour interval.
#pragma once

namespace orv {

// "ColorFile" and "ColorFile2" (default: the colour file beside the user's data) and "Contour"
// (metres, default 50; values that are not positive numbers keep the default).
void ReadPictureSettings();
void WritePictureSettings();

}  // namespace orv
