// Pictures made from pictures by their corners: the corner merge and, through it, rotation and
// stretch, projection and orthorectification into new picture windows.
#pragma once

#include <QPointer>
#include <QString>
#include <functional>

namespace orv {

class frmPic;
class PictureSurface;

// The target's surface during a merge (the keep question works on it).
extern QPointer<PictureSurface> MergeTargetBox;

// The keep-in-picture question asked at the end of a drawing while a task runs: the overlays plug in
// theirs. Without one the drawing is kept in its picture. True when it was kept there.
using KeepDrawingQuestion = std::function<bool(PictureSurface* box, const QString& what)>;
void SetKeepDrawingQuestion(KeepDrawingQuestion question);
bool AskKeepDrawingOn(PictureSurface* box, const QString& what);

// Redraws `target` from `source` placed by the target's corner positions, as task 10, combining by
// `mode` (0 copy, 1 average, 2 multiply, 3 bitwise AND) with MergeContrast and MergeBrightness.
void MergePicture(frmPic* source, frmPic* target, int16_t mode);

// New pictures from the active picture window. Each returns the new window, or null when nothing was
// opened. Turning a picture without georeference places it on the unit square (corners (0, 1),
// (1, 1), (1, 0), (0, 0), kind 2) and gives the new picture corners in those units.
frmPic* RotatePicture(float angleDeg, float stretch);
frmPic* ProjectPicture();
frmPic* OrthorectifyPicture();

// "Fit to a window": the stretch that fits the active picture into its window, and the new picture.
frmPic* FitPictureToWindow();

}  // namespace orv
