// The stereo picture: top3d over the source picture into a new map-kind window.
#include "StereoPicture.h"

#include <QCoreApplication>
#include <cmath>

#include "MapData.h"
#include "OrvLibrary.h"
#include "PictureOpen.h"
#include "PictureSurface.h"
#include "PolarCoverageRun.h"
#include "StereoCursor.h"
#include "Task.h"
#include "frmPic.h"

namespace orv {

namespace {
// Fills an OrvSurface over a 32-bit image.
OrvSurface SurfaceOf(QImage& img) {
    return OrvSurface{img.width(), img.height(), int32_t(img.bytesPerLine() / 4),
                      reinterpret_cast<uint32_t*>(img.bits())};
}
}  // namespace

// Works in a fixed order: copy the source image, open the new window, give it the source's
// corners, then let top3d fill the image in memory and hand that image to the window.
void MakeStereoPicture() {
    if (!FindSourcePicture()) {
        // Without a source, task 12 is still begun and ended, with TaskState 0, the same value
        // that marks a stopped run further down.
        BeginTask(12);
        TaskState = 0;
        EndTask();
        return;
    }
    // Held in a local because CurrentPicture is pointed at the new window before the drawing
    // starts.
    frmPic* source = CurrentPicture;
    // SurfaceOf treats the pixels as 32-bit words and counts its stride in them, so the texture
    // must be in a 32-bit format.
    QImage texture = source->Picture1->currentImage().convertToFormat(QImage::Format_RGB32);
    frmPic* dest = OpenPicture(QString(), 1);
    if (!dest) {
        BeginTask(12);
        TaskState = 0;
        EndTask();
        return;
    }
    QCoreApplication::processEvents();
    BeginTask(12);
    // The result takes its size from the map grid, not from the source picture.
    QImage out(MapGrid.width(), MapGrid.height(), QImage::Format_RGB32);
    out.fill(Qt::black);
    dest->Picture1->setKept(out);
    ArrangePicture(dest);
    dest->lon1 = source->lon1, dest->lon2 = source->lon2, dest->lon3 = source->lon3, dest->lon4 = source->lon4;
    dest->lat1 = source->lat1, dest->lat2 = source->lat2, dest->lat3 = source->lat3, dest->lat4 = source->lat4;
    dest->Source = QStringLiteral("Stereoscopic view (Red and Blue)");
    // A picture of its own, saved nowhere yet: the save list at exit offers it.
    dest->PicIsNew = true;
    // The floor of 1 prevents a division by zero: a span of 500 gives 0.02, a span of 0.5 or 0
    // gives 10.
    const float scale = 10.0f / std::max(1.0f, std::fabs(MapInfo.maxx - MapInfo.minx));
    const float base = MapInfo.minx;
    CurrentPicture = dest;
    OrvGrid grid = MapGrid.descriptor();
    OrvSurface src = SurfaceOf(texture);
    // QImage::bits() detaches from shared copies, so top3d draws into out alone and the window
    // sees progress only through the refresh handler.
    OrvSurface dst = SurfaceOf(out);
    // The rows drawn so far show every 20 rows.
    const QPointer<frmPic> shown = dest;
    SetTaskRefresh(12, [shown, &out] {
        if (!shown) return;
        shown->Picture1->layer() = out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        shown->Picture1->update();
    });
    lib32::top3d(&grid, &src, &dst, scale, base);
    // The handler refers to the local image out, so it must be removed before this function
    // returns.
    SetTaskRefresh(12, nullptr);
    // If another picture became current during the run, dest is not touched again.
    if (dest == CurrentPicture && CurrentPicture) {
        if (TaskState != 0) {
            dest->Picture1->setKept(out);
        } else {
            // Stopped: what was drawn shows, uncommitted.
            QImage black(out.size(), QImage::Format_RGB32);
            black.fill(Qt::black);
            dest->Picture1->setKept(black);
            dest->Picture1->layer() = out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            dest->Picture1->update();
        }
    }
    EndTask();
}

void MoveStereoCursor(frmPic* window, float x, float y, float dz, bool relative) {
    if (!window || !window->Picture1) return;
    PictureSurface* s = window->Picture1;
    if (!window->isStereo()) {
        for (auto& m : s->Shape1) m.visible = false;
        s->update();
        return;
    }
    // The shared cursor is stepped first, since the mark places are computed from it.
    StepStereoCursor(StereoCursor, x, y, dz, relative);
    const StereoMarkPlaces places = StereoMarks(StereoCursor);
    for (int i = 0; i < 4; ++i) {
        const int size = i < 2 ? 9 : 11;
        s->Shape1[i].rect = QRect(places.left[i], places.top[i], size, size);
        s->Shape1[i].visible = true;
    }
    s->update();
}

}  // namespace orv
