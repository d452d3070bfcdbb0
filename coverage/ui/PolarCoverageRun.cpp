#include "PolarCoverageRun.h"

#include <QImage>
#include <cmath>

#include "ColorScale.h"
#include "CoveragePicture.h"
#include "CoverageSettings.h"
#include "KeepDrawing.h"
#include "LinkModel.h"
#include "MapData.h"
#include "MapPicture.h"
#include "MsgBox.h"
#include "NetModel.h"
#include "OrvLibrary.h"
#include "PolarCoverage.h"
#include "Task.h"
#include "UnitOverlays.h"
#include "Utilities.h"
#include "frmPic.h"

namespace orv {

namespace {

bool IsSourcePicture(const frmPic* w) {
    if (!w || !w->Picture1 || w->Pictype != PicMap || w->isStereo() || w->Source == QLatin1String("World Map"))
        return false;
    const auto near = [](float a, float b) { return std::fabs(a - b) < 0.0001f; };
    if (!near(w->lon1, MapBounds.lon1) || !near(w->lon3, MapBounds.lon3) || !near(w->lat1, MapBounds.lat1) ||
        !near(w->lat3, MapBounds.lat3))
        return false;
    // The picture box is as large as the grid's last indices within a pixel: the grid's own size, or
    // one or two pixels smaller.
    return std::abs(MapGrid.upperX() - w->Picture1->ScaleWidth()) < 2 &&
           std::abs(MapGrid.upperY() - w->Picture1->ScaleHeight()) < 2;
}

}  // namespace

bool FindSourcePicture() {
    std::vector<frmPic*> candidates;
    if (frmPic* active = ActivePicture()) candidates.push_back(active);
    for (frmPic* w : PictureWindows()) candidates.push_back(w);
    for (frmPic* w : candidates) {
        if (IsSourcePicture(w)) {
            CurrentPicture = w;
            return true;
        }
    }
    if (MsgBox(QStringLiteral("No valid 2D picture source found\r\nDraw one?"), MsgButtons::YesNo,
               MsgIcon::Question) != MsgResult::Yes)
        return false;
    return DrawMapPicture(nullptr, true) && IsSourcePicture(CurrentPicture);
}

void OfferGrayRedraw() {
    frmPic* pic = CurrentPicture;
    if (!GrayRedrawOffered(pic)) return;
    if (MsgBox(QStringLiteral("Redraw picture in gray mode"), MsgButtons::YesNo, MsgIcon::Question) !=
        MsgResult::Yes)
        return;
    DrawGrayMap(pic, false);
}

void ComputePolarCoverage() {
    frmPic* pic = CurrentPicture;
    if (!pic || LinkNet == 0 || LinkUnitA == 0 || LinkUnitB == 0 || LinkUnitA == LinkUnitB) return;
    if (!Units.contains(LinkUnitA)) return;
    float x0 = 0, y0 = 0;
    if (!LonLatToPixel(pic, Units(LinkUnitA).Longitude, Units(LinkUnitA).Latitude, x0, y0)) return;
    const int16_t mapmode = MapInfo.Mapmode;
    const PolarSetupResult made = MakePolarSetup(x0, y0, lib32::translate(0) > 0);
    if (!made.setup) {
        // A run that cannot paint anything is refused before it starts.
        if (!made.message.isEmpty()) MsgBox(made.message, MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    const PolarSetup& setup = *made.setup;
    const QString centreName = Units(LinkUnitA).Name;

    // A coverage kept in the picture already: a fresh map first, or paint over it, or nothing.
    if (!OfferFreshMapUnderCoverage(pic)) return;
    ActivatePictureWindow(pic);
    ClearOverlays();
    OfferGrayRedraw();
    BeginTask(11);
    TaskStepTotal = static_cast<float>(setup.N);

    PictureSurface* surface = pic->Picture1;
    // The cells mask the picture's own pixels: paint on an opaque copy of what it shows.
    surface->layer() = surface->currentImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const PolarOutcome out = RunPolarSweep(setup, surface->layer(), TaskProgressSink(), CoverageThreads,
                                           [surface] { surface->update(); });
    surface->update();

    const bool failed = out.failedRadials > 0;
    bool asked = false;
    if (!out.stopped && !failed && ProgressCallback(setup.N) > 0 && TaskState > 0) {
        if (LegendKind == 1 && LegendCorner > 0) DrawLegend(pic);
        if (CovAntDraw != 0) DrawPatternMark(setup, surface->layer());
        surface->update();
        asked = true;
        if (!AskKeepDrawing(surface, QStringLiteral("coverage"))) MapInfo.Mapmode = mapmode;
    }
    if (failed)
        EndTaskSaying(QStringLiteral("Coverage incomplete."));
    else
        EndTask();
    if (asked) AfterCoverageKeepQuestion(pic);

    if (failed) {
        // One message for the run, whatever number of radials failed; those stay unpainted.
        MsgBox(QStringLiteral("The propagation model could not compute %1 of %2 radials (%3); they are left "
                              "unpainted.")
                   .arg(out.failedRadials)
                   .arg(out.radialsPainted)
                   .arg(out.failure),
               MsgButtons::Ok, MsgIcon::Warning);
    }
    if (out.areaKm2 > 0) {
        // The picture that now holds the coverage: a new one when it was kept in a new picture.
        const frmPic* shown = CurrentPicture ? CurrentPicture.data() : pic;
        AppendCovLog(PolarLogText(centreName, out.areaKm2, shown->caption()));
        if (TaskView* view = CurrentTaskView()) view->setProgressText(CoveredAreaText(out.areaKm2));
    }
}

}  // namespace orv
