// The keep question and what each answer does with the drawing.
#include "KeepDrawing.h"

#include <QImage>

#include "AppSettings.h"
#include "PictureOpen.h"
#include "PictureSurface.h"
#include "Task.h"
#include "frmKeep.h"
#include "frmMain.h"
#include "frmPic.h"

namespace orv {

namespace {

// A function-local static is built on first use, so the order in which source files initialise
// their globals does not matter. While it is empty, AskKeepDrawing runs the dialog with exec().
DialogRunner& Runner() {
    static DialogRunner runner;
    return runner;
}

// Starts at the box itself and climbs its parents. Null means no picture window holds it; a commit
// then still happens but marks no window.
frmPic* WindowOf(QWidget* box) {
    for (QWidget* w = box; w; w = w->parentWidget())
        if (auto* pic = qobject_cast<frmPic*>(w)) return pic;
    return nullptr;
}

}  // namespace

void SetKeepDialogRunner(DialogRunner runner) {
    Runner() = std::move(runner);
}

frmPic* CopyToNewPicture(frmPic* window) {
    if (!window) return nullptr;
    PictureSurface* box = window->Picture1;
    QImage image = box->currentImage();
    // Copies only the PicData base, so the corners can be changed below without touching the
    // source window.
    PicData data = *window;
    const QRect all = image.rect();
    // A frame wholly outside the image leaves an empty part, and no window is opened.
    const QRect part = box->Shape2.visible ? box->Shape2.rect.normalized().intersected(all) : all;
    if (part.isEmpty()) return nullptr;
    if (part != all) {
        image = image.copy(part);
        // The part's corners are the positions of its corner pixels in the whole picture.
        const float l = part.left(), t = part.top(), r = part.right(), b = part.bottom();
        // QRect::right() and bottom() name the last pixel inside: left 10 and width 100 give right
        // 109.
        const bool georeferenced = window->Pictype == PicMap || window->Pictype == PicCalibrated;
        if (georeferenced) {
            PixelToLonLat(window, l, t, data.lon1, data.lat1);
            PixelToLonLat(window, r, t, data.lon2, data.lat2);
            PixelToLonLat(window, r, b, data.lon3, data.lat3);
            PixelToLonLat(window, l, b, data.lon4, data.lat4);
        }
    }
    frmPic* copy = OpenPicture(QString(), -1);
    if (!copy) return nullptr;
    // The PicData assignment replaces every field, so the name OpenPicture gave the new window is
    // saved here and put back afterwards.
    const QString filename = copy->filename;
    static_cast<PicData&>(*copy) = data;
    copy->filename = filename;
    copy->Picture1->setKept(image);
    copy->PicIsNew = true;
    ArrangePicture(copy);
    ActivatePictureWindow(copy);
    return copy;
}

bool AskKeepDrawing(PictureSurface* box, const QString& what) {
    if (TaskState <= 0 || !box) return false;
    {
        frmKeep question(MainWindow());
        question.setWindowTitle(QStringLiteral("Keep ") + what + QStringLiteral(" in picture ?"));
        if (Runner())
            Runner()(question);
        else
            question.exec();
    }
    frmPic* window = WindowOf(box);
    // Coverages paint over what the picture shows: the picture that keeps one is marked, so that
    // the next coverage on it can offer a fresh map first.
    const bool coverage = what.endsWith(QLatin1String("coverage")) || what == QLatin1String("signal plot");
    switch (KeepChoice) {
        case KeepInActualPicture:
            box->commit();
            if (window) {
                window->PicIsNew = true;
                if (coverage) window->HoldsKeptCoverage = true;
            }
            return true;
        case KeepInNewPicture: {
            frmPic* copy = CopyToNewPicture(window);
            if (copy && coverage) copy->HoldsKeptCoverage = true;
            // Cleared only after the copy, which takes its image from what this box shows.
            box->clearLayer();
            return false;
        }
        case KeepVolatile:
            return false;
        default:
            box->clearLayer();
            return false;
    }
}

}  // namespace orv
