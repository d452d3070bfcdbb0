#include "VisualCoverageRun.h"

#include <QImage>

#include "CoveragePicture.h"
#include "KeepDrawing.h"
#include "NetModel.h"
#include "OrvLibrary.h"
#include "PicCursor.h"
#include "PictureSurface.h"
#include "PolarCoverage.h"
#include "PolarCoverageRun.h"
#include "Task.h"
#include "UnitOverlays.h"
#include "VisualCoverage.h"
#include "frmPic.h"

namespace orv {

void ComputeVisualCoverage() {
    frmPic* pic = CurrentPicture;
    if (!pic) return;
    float lon = CursorLon, lat = CursorLat, ground = CursorElevation;
    if (Units.contains(CurrentUnit)) {
        const UnitRecord& u = Units(CurrentUnit);
        lon = u.Longitude, lat = u.Latitude, ground = u.Elevation;
    }
    float x0 = 0, y0 = 0;
    if (!LonLatToPixel(pic, lon, lat, x0, y0)) return;
    const std::optional<VisualSetup> setup = MakeVisualSetup(x0, y0, ground, lib32::translate(0) > 0);
    if (!setup) return;

    // A coverage kept in the picture already: a fresh map first, or paint over it, or nothing.
    if (!OfferFreshMapUnderCoverage(pic)) return;
    ActivatePictureWindow(pic);
    // The gray redraw draws a map picture, a task of its own: it comes before this one begins.
    ClearOverlays();
    OfferGrayRedraw();
    BeginTask(11);
    TaskStepTotal = static_cast<float>(setup->N);

    PictureSurface* surface = pic->Picture1;
    // Cells mask the picture's own pixels: paint on an opaque copy of what it shows.
    surface->layer() = surface->currentImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const VisualOutcome out = RunVisualSweep(*setup, surface->layer(), TaskProgressSink(), CoverageThreads,
                                             [surface] { surface->update(); });
    surface->update();
    const bool asked = !out.stopped && TaskState > 0;
    if (asked) AskKeepDrawing(surface, QStringLiteral("coverage"));
    EndTask();
    if (asked) AfterCoverageKeepQuestion(pic);
}

}  // namespace orv
