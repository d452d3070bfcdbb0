#include "InterferenceRun.h"

#include <QImage>

#include "CoveragePicture.h"
#include "InterferenceCoverage.h"
#include "KeepDrawing.h"
#include "MsgBox.h"
#include "PolarCoverage.h"
#include "PolarCoverageRun.h"
#include "Task.h"
#include "UnitOverlays.h"
#include "frmPic.h"

namespace orv {

void ComputeInterferenceCoverage() {
    frmPic* pic = CurrentPicture;
    if (!pic || (pic->Pictype != PicMap && pic->Pictype != PicCalibrated)) return;
    PictureSurface* surface = pic->Picture1;
    // The selection is read before clearing the overlays hides it.
    std::optional<QRect> selection;
    if (CoverageSelectionOnly != 0) selection = surface->Shape2.rect;
    const InterferenceSetupResult made =
        MakeInterferenceSetup(*pic, surface->ScaleWidth(), surface->ScaleHeight(), selection);
    if (!made.setup) {
        if (!made.message.isEmpty()) MsgBox(made.message, MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    const InterferenceSetup& setup = *made.setup;

    // A coverage kept in the picture already: a fresh map first, or paint over it, or nothing.
    if (!OfferFreshMapUnderCoverage(pic)) return;
    ActivatePictureWindow(pic);
    ClearOverlays();
    OfferGrayRedraw();
    BeginTask(11);
    const int32_t ny = setup.walk.grid.ny;
    TaskStepTotal = static_cast<float>(ny);

    // The cells mask the picture's own pixels: paint on an opaque copy of what it shows.
    surface->layer() = surface->currentImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const InterferenceOutcome out = RunInterferenceWalk(setup, surface->layer(), TaskProgressSink(),
                                                        CoverageThreads, [surface] { surface->update(); });
    surface->update();

    if (out.libraryMissing) {
        EndTaskSaying(QStringLiteral("Coverage incomplete."));
        MsgBox(QStringLiteral("DLL error\rCannot compute."), MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    const bool failed = out.failedLinks > 0;
    bool asked = false;
    if (!out.stopped && TaskState > 0) {
        ProgressCallback(std::max(ny, 0));
        DrawInterferenceMarks(setup, surface->layer());
        surface->update();
        asked = true;
        AskKeepDrawing(surface, QStringLiteral("interference coverage"));
    }
    const bool incomplete = !out.stopped && TaskState > 0 && failed;
    if (incomplete)
        EndTaskSaying(QStringLiteral("Coverage incomplete."));
    else
        EndTask();
    if (asked) {
        AfterCoverageKeepQuestion(pic);
        if (incomplete)
            if (TaskView* view = CurrentTaskView()) view->setStatusText(QStringLiteral("Coverage incomplete."));
    }
    if (failed) {
        // One message for the run, however many links failed; their cells are left unpainted.
        MsgBox(QStringLiteral("The propagation model could not compute %1 links (%2); their cells are left "
                              "unpainted.")
                   .arg(out.failedLinks)
                   .arg(out.failure),
               MsgButtons::Ok, MsgIcon::Warning);
    }
}

}  // namespace orv
