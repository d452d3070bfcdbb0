// Copy, Paste and Paste as new picture: a picture's image on the clipboard with its georeference
// text beside it, so that it keeps its place within the program and between two running copies.
#pragma once

#include <QImage>
#include <QString>

#include "PictureReader.h"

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
// The same with the clipboard's image already read (ReadClipboardPicture).
bool coor(frmPic* window, const QImage& image);
// The clipboard's picture, read once: a picture this program put there is taken as it is; another
// program's picture bytes go through the picture reader, which sizes them before anything is
// decoded (a large one decodes beside the window thread), and a picture larger than a picture window
// holds is refused from its header. Null image with an empty error: no picture on the clipboard, or
// its reading was stopped.
PictureRead ReadClipboardPicture();

}  // namespace orv
