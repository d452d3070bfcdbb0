// The end of every drawing added on a picture: the user keeps it in the picture, carries the picture
// with it into a new picture window, leaves it volatile, or removes it.
#pragma once

#include <QString>

#include "CommonDialogs.h"

namespace orv {

class frmPic;
class PictureSurface;

// KeepChoice values.
enum KeepAnswer : int16_t { KeepInActualPicture = 0, KeepInNewPicture = 1, KeepVolatile = 2, DoNotKeep = 3 };

// Asks "Keep <what> in picture ?" while a task runs (TaskState > 0) and applies the answer to the
// drawing on `box`: commit it (the picture then counts as unsaved), copy the picture with it into a
// new picture window and clear it here, leave it, or clear it (any other stored answer). True only
// when it was committed into this picture. With no task running nothing is asked and the result is
// false.
bool AskKeepDrawing(PictureSurface* box, const QString& what);

// A new picture window holding the window's current image (only the selected part while the
// selection frame is shown) with the same georeference, marked unsaved and made active.
frmPic* CopyToNewPicture(frmPic* window);

// How the question is run (tests answer it): by default modally.
void SetKeepDialogRunner(DialogRunner runner);

}  // namespace orv
