// Copy, Paste and Paste as new picture: a picture's image on the clipboard with its georeference
// text beside it, so that it keeps its place within the program and between two running copies.
#pragma once

#include <QString>

namespace orv {

class frmPic;

// The active picture, or its selection, with its georeference; the clipboard is left empty when no
// picture window is active. TaskState becomes 0.
void CopyPicture();
// The clipboard's image replaces the active picture window's picture (the overlays are cleared).
// Over a picture with unsaved changes it asks first (PasteOverUnsavedQuestion); the pasted picture
// counts as unsaved.
void PastePicture();
QString PasteOverUnsavedQuestion(const QString& caption);
// The clipboard's image in a new picture window, unsaved; the new window, or null when there was
// no image.
frmPic* PastePictureAsNew();
// Puts the clipboard's image into `window` and reads its georeference text. False without an image.
bool coor(frmPic* window);

}  // namespace orv
