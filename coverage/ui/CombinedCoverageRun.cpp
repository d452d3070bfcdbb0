/*
 * Runs the combined coverage of CurrentPicture as task 11, exports its cells as text, and paints
 * such a text file back as a signal plot. The coverage run asks its questions first, paints into
 * the surface's layer through hooks, ends its task and then reports; the export follows as a task
 * of its own, fed from the outcome still in memory. The plot goes the other way round: it paints
 * on a private canvas, judges the result and only then changes the picture. All of them share the
 * global task state, so every path after BeginTask leaves through EndTask or EndTaskSaying.
 */
#include "CombinedCoverageRun.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QSoundEffect>
#include <QUrl>
#include <memory>

#include "AppSettings.h"
#include "ColorScale.h"
#include "CombinedCoverage.h"
#include "CombinedSettings.h"
#include "CommonDialogs.h"
#include "CoverageDataFile.h"
#include "CoverageFrames.h"
#include "CoveragePicture.h"
#include "KeepDrawing.h"
#include "MapPicture.h"
#include "MsgBox.h"
#include "NetModel.h"
#include "Paths.h"
#include "PictureSurface.h"
#include "PolarCoverage.h"
#include "PolarCoverageRun.h"
#include "Task.h"
#include "UnitOverlays.h"
#include "Utilities.h"
#include "WorldMap.h"
#include "frmMain.h"
#include "frmPic.h"

namespace orv {

namespace {

// The suffix follows task 11's standing text, so a new call replaces the last suffix instead of
// adding to it. Without a task view the text is dropped.
void SetStatus(const QString& suffix) {
    if (TaskView* view = CurrentTaskView()) view->setStatusText(TaskStatusText(11) + suffix);
}

void PlayCompletionSound() {
    const QString path = CompletionSoundPath();
    if (path.isEmpty()) return;
    // Played asynchronously; without a sound device nothing is heard and nothing is reported.
    static std::unique_ptr<QSoundEffect> effect;
    // Kept between calls because play() returns at once: an effect local to this call would be
    // destroyed before it could be heard.
    if (!effect) effect = std::make_unique<QSoundEffect>();
    effect->setSource(QUrl::fromLocalFile(path));
    effect->play();
}

// The export of the cells: a file the user names, written row by row as task 11.
void ExportCoverageData(frmPic* pic, const CombinedSetup& setup, const CombinedOutcome& out) {
    const QString path =
        SaveFileDialog(MainWindow(), QString::fromLatin1(CoverageDataFileName), QStringLiteral("Text File (TXT)"),
                       QStringLiteral("*.txt"), QStringLiteral("Save coverage data"), QStringLiteral("txt"));
    // Lets the closed dialog vanish and the windows repaint before the writing loop takes this
    // thread.
    QCoreApplication::processEvents();
    BeginTask(11);
    TaskStepTotal = static_cast<float>(setup.walk.grid.ny);
    SetStatus(QStringLiteral(" combined (Saving data to file)"));

    CoverageDataExport data;
    data.F = out.F;
    data.T = out.T;
    data.mobile = setup.mobile;
    data.mobileName = Units(setup.mobile).Name;
    // The two tables may end at different numbers, so the loop stops at the shorter. Units listed
    // are selected, not the mobile, and members of the net; contains() is asked before Membership
    // is indexed.
    for (int u = 1; u <= UnitFlags.upper() && u <= Units.upper(); ++u) {
        if ((UnitFlags(u) & UnitSelectedFlag) == 0 || u == setup.mobile) continue;
        if (!Membership.contains(setup.net, u) || (Membership(setup.net, u) & MemberBit) == 0) continue;
        data.fixedUnits.emplace_back(static_cast<int16_t>(u), Units(u).Name);
    }
    data.grid = setup.walk.grid;
    data.picture = setup.walk.picture;
    data.pictureWidth = setup.walk.pictureWidth;
    data.pictureHeight = setup.walk.pictureHeight;
    // Pointers into the outcome, not copies: `out` must outlive `data`.
    data.BestValue = &out.BestValue;
    data.BestUnit = &out.BestUnit;

    bool failed = false;
    if (!path.isEmpty()) {
        QSaveFile file(path);
        // Nothing is written unless the file opened, and write() gives -1 on an error; either sets
        // `failed`, which also keeps the row loop from starting.
        failed = !file.open(QIODevice::WriteOnly) || file.write(CoverageDataHeader(data)) < 0;
        for (int32_t y = 0; !failed && y < data.grid.rows(); ++y) {
            if (!data.grid.rowInside(y)) continue;
            const QByteArray row = CoverageDataRow(data, y);
            if (file.write(row) != row.size()) failed = true;
            // Stop is looked at only after a row went out complete, so a stopped export ends on a
            // whole line.
            if (ProgressCallback(y) == 0 || TaskState == 0) break;
        }
        // A stopped export keeps the rows written so far; a failed one leaves the old file whole.
        if (failed || !CommitSaveFile(file)) {
            failed = true;
            file.cancelWriting();
        }
    }
    if (failed) {
        EndTaskSaying(QStringLiteral("Coverage data not saved."));
        MsgBox(QStringLiteral("The coverage data could not be written to ") + path, MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    // A stopped export leaves the flag as it was.
    if (TaskState > 0 && pic) pic->PicIsNew = true;
    EndTask();
}

}  // namespace

// Gives an empty string when there is no such file, which PlayCompletionSound takes as silence.
QString CompletionSoundPath() {
    const QString found = FindCaseInsensitive(ProgramFolder(), QStringLiteral("complete.wav"));
    return found.isEmpty() || !QFile::exists(found) ? QString() : found;
}

// Whatever can refuse the run comes before BeginTask, so those early returns have no task to end.
void ComputeCombinedCoverage() {
    frmPic* pic = CurrentPicture;
    if (!pic || (pic->Pictype != PicMap && pic->Pictype != PicCalibrated)) return;
    PictureSurface* surface = pic->Picture1;
    const int32_t W = surface->ScaleWidth(), H = surface->ScaleHeight();
    std::optional<QRect> selection;
    // Both conditions are needed: a rectangle left in a hidden shape does not limit the run.
    if (CoverageSelectionOnly != 0 && surface->Shape2.visible) selection = surface->Shape2.rect;
    const CombinedSetupResult made = MakeCombinedSetup(*pic, W, H, selection, PictureAreaKm2(pic));
    if (!made.setup) {
        MsgBox(made.message.isEmpty() ? QStringLiteral("Choose a mobile unit and a net it is a member of.")
                                      : made.message,
               MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    // A reference into `made`, which therefore has to live until the end of the function; the
    // hooks use it too.
    const CombinedSetup& setup = *made.setup;
    // A run without any fixed unit to compute would paint nothing and say "Completed.".
    if (setup.fixed.empty()) {
        MsgBox(QStringLiteral("No chosen fixed unit of the net other than the mobile lies on the elevation map in "
                              "memory: there is nothing to compute.\r\nCheck the fixed units in the list, or open "
                              "the map they stand on."),
               MsgButtons::Ok, MsgIcon::Warning);
        return;
    }

    // A coverage kept in the picture already: a fresh map first, or paint over it, or nothing.
    if (!OfferFreshMapUnderCoverage(pic)) return;
    FrameFolder frames;
    if ((CombinedOutputs & CombinedFramesBit) != 0) {
        frames = PrepareFrameFolder([] {
            return MsgBox(QStringLiteral("Overwrite cov BMP files ?"), MsgButtons::YesNo, MsgIcon::Question) ==
                   MsgResult::Yes;
        });
        // Declining is the user's own choice and ends the run silently; only a real failure gets a
        // message.
        if (frames.declined) return;
        if (frames.failed) {
            MsgBox(QStringLiteral("The frames folder could not be prepared in ") + UserDataFolder(), MsgButtons::Ok,
                   MsgIcon::Warning);
            return;
        }
    }

    ActivatePictureWindow(pic);
    ClearOverlays();
    // The cells mask the picture's pixels: on a coloured map they are offered a gray one, as the
    // polar coverage's are.
    OfferGrayRedraw();
    // The order matters: the layer is emptied after any gray redraw and before the snapshot, so
    // `base` holds the new background without earlier drawings.
    surface->clearLayer();
    const QImage base = surface->currentImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Both images share their pixels until the first write to the layer, which detaches it; `base`
    // stays the unpainted picture for the whole run.
    surface->layer() = base;
    BeginTask(11);

    CombinedHooks hooks;
    // Each pass counts its rows from the start again, so the total is set anew. The hooks capture
    // locals by reference, which holds because the run returns before they go.
    hooks.beginPass = [&](const QString& suffix) {
        TaskStepTotal = static_cast<float>(setup.walk.grid.ny);
        SetStatus(suffix);
        surface->update();
        QCoreApplication::processEvents();
    };
    hooks.sink = TaskProgressSink();
    hooks.refresh = [surface] { surface->update(); };
    if (!frames.path.isEmpty()) {
        // Set only when a frame folder was prepared. The result of the save goes back to the run,
        // which reports a failed one as frameFailed.
        hooks.frame = [&](int number) {
            surface->update();
            QCoreApplication::processEvents();
            return SaveCoverageFrame(surface->currentImage(), frames.path, number);
        };
    }
    const CombinedOutcome out = RunCombinedCoverage(setup, base, surface->layer(), hooks, CoverageThreads);
    surface->update();

    const bool failed = out.libraryMissing || out.frameFailed || out.failedLinks > 0;
    bool asked = false;
    // Reporting the full row count, ny of ny, fills the progress and also catches a Stop that came
    // after the last row. A run stopped there gets no legend, marks, sound or keep question.
    if (out.finalPass && !out.frameFailed && ProgressCallback(setup.walk.grid.ny) > 0 && TaskState > 0) {
        if (LegendKind == 1 && LegendCorner > 0) {
            CoverageRecord.ThresholdUnit = CombinedSignalUnit;
            DrawLegend(pic);
            // LegendKind is 1 from here whatever DrawLegend left in it; LoadSignalPlot reads 1 as
            // the rainbow style.
            LegendKind = 1;
        }
        // Drawn after the final pass, so that no cell paints over the marks.
        DrawCombinedMarks(setup, surface->layer());
        surface->update();
        QCoreApplication::processEvents();
        PlayCompletionSound();
        asked = true;
        AskKeepDrawing(surface, QStringLiteral("combined coverage"));
    }
    // The missing library is tested first because `failed` includes it. With the library present
    // and 3 failed links the text is "Coverage incomplete."; with no failure it is empty and the
    // task ends plainly.
    const QString outcome = out.libraryMissing ? QStringLiteral("Coverage not computed.")
                            : failed           ? QStringLiteral("Coverage incomplete.")
                                               : QString();
    if (outcome.isEmpty())
        EndTask();
    else
        EndTaskSaying(outcome);
    if (asked) {
        AfterCoverageKeepQuestion(pic);
        // Set once more so that the outcome is the last text standing after the keep question's
        // follow-up.
        if (!outcome.isEmpty())
            if (TaskView* view = CurrentTaskView()) view->setStatusText(outcome);
    }
    if (out.libraryMissing) {
        MsgBox(QStringLiteral("DLL error\rCannot compute."), MsgButtons::Ok, MsgIcon::Warning);
    } else if (out.frameFailed) {
        MsgBox(QStringLiteral("The frame picture could not be written in ") + frames.path, MsgButtons::Ok,
               MsgIcon::Warning);
    } else if (failed) {
        MsgBox(QStringLiteral("The propagation model could not compute %1 cells (%2); they count as not computed.")
                   .arg(out.failedLinks)
                   .arg(out.failure),
               MsgButtons::Ok, MsgIcon::Warning);
    }
    if (out.areaKm2 > 0) {
        // CurrentPicture is read anew here, since the log names the picture current now; `pic`
        // serves only when there is none.
        const frmPic* shown = CurrentPicture ? CurrentPicture.data() : pic;
        if (TaskView* view = CurrentTaskView()) view->setProgressText(CoveredAreaText(out.areaKm2));
        AppendCovLog(CombinedLogText(out.areaKm2, shown->caption()));
    }
    // Comes last because it begins task 11 again. A stopped or incomplete run is exported too;
    // only a missing library rules it out.
    if ((CombinedOutputs & CombinedExportBit) != 0 && !out.libraryMissing) ExportCoverageData(pic, setup, out);
}

void LoadSignalPlot(const QString& path) {
    frmPic* pic = CurrentPicture;
    if (!pic) return;
    PictureSurface* surface = pic->Picture1;
    const QString head = QStringLiteral("The coverage data file ") + path + QStringLiteral(" was not loaded: ");
    QFile file(path);
    // Opened before the task begins, so a file that cannot be opened needs only the message.
    if (!file.open(QIODevice::ReadOnly)) {
        MsgBox(head + QStringLiteral("it cannot be opened (") + file.errorString() + QStringLiteral(")."),
               MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    ActivatePictureWindow(pic);
    BeginTask(11);
    SetStatus(QStringLiteral(" (Loading data from file)"));
    TaskStepTotal = 100;

    SignalPlotStyle style;
    style.rainbow = LegendKind == 1;
    style.color = CombinedColor;
    style.size = CoverageDrawSize;
    style.signalColors = SignalColors;
    // The cells are painted aside on the picture as it is kept, so that a file refused leaves the
    // picture and what is drawn over it (units, net lines) as they were.
    QImage canvas;
    // May run twice. Each call rewinds the file, which the last one has read, and copies the kept
    // picture afresh, so a second call paints on the redrawn map.
    const auto paint = [&] {
        canvas = surface->kept().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        file.seek(0);
        return PaintSignalPlot(
            file, file.size(), style,
            [pic](float lon, float lat, float& x, float& y) { return LonLatToPixel(pic, lon, lat, x, y); },
            canvas, [](int percent) { return ProgressCallback(percent) > 0 && TaskState > 0; });
    };
    SignalPlotOutcome out = paint();
    // A file that paints nothing, or is damaged, is refused whole: the user learns why instead of
    // being asked to keep an empty plot.
    QString refusal;
    // The order carries the meaning: a stop is no fault of the file, and each later test relies on
    // the earlier ones having passed. A file with a good range line and 500 cells, all outside the
    // picture, has cells = 500 and painted = 0 and gets the last message, with 500 in it.
    if (out.stopped)
        refusal.clear();
    else if (out.failed)
        refusal = head + QStringLiteral("it cannot be read (") + file.errorString() + QStringLiteral(").");
    else if (!out.hasRange)
        refusal = head + QStringLiteral("line 1 is not a \"Range\" line with a range above 0 dB; it is not a coverage "
                                        "data file.");
    else if (out.cutShort)
        refusal = head + QStringLiteral("line %1 is not a cell line (latitude, longitude, Rx and best unit "
                                        "separated by TABs).")
                             .arg(out.badLine);
    else if (out.cells == 0)
        refusal = head + QStringLiteral("it holds no cells.");
    else if (out.painted == 0)
        refusal = head + QStringLiteral("none of its %1 cells lies on this picture within the range painted.")
                             .arg(out.cells);
    if (!refusal.isEmpty()) {
        EndTaskSaying(QStringLiteral("Coverage data not loaded."));
        MsgBox(refusal, MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    if (out.stopped) {
        EndTask();
        return;
    }

    // The picture under the plot, now that the file proved sound: a fresh gray map instead of a
    // coverage kept in it, or a gray redraw of a coloured map, as the coverages offer.
    bool redraw = false;
    // Painting over keeps the canvas already made. The gray redraw is offered only if the first
    // question was not asked, so the user never answers both.
    switch (AskFreshMapUnderCoverage(pic)) {
        case FreshMapAnswer::Cancel:
            EndTaskSaying(QStringLiteral("Coverage data not loaded."));
            return;
        case FreshMapAnswer::Redraw:
            redraw = true;
            break;
        case FreshMapAnswer::PaintOver:
            break;
        case FreshMapAnswer::NotAsked:
            redraw = GrayRedrawOffered(pic) &&
                     MsgBox(QStringLiteral("Redraw picture in gray mode"), MsgButtons::YesNo, MsgIcon::Question) ==
                         MsgResult::Yes;
            break;
    }
    if (redraw) {
        // The map drawing runs as its own task; the plot's begins again after it, on the new map.
        ClearOverlays();
        if (!DrawGrayMap(pic, false)) {
            EndTask();
            return;
        }
        BeginTask(11);
        SetStatus(QStringLiteral(" (Loading data from file)"));
        TaskStepTotal = 100;
        // The first canvas still shows the old background and cannot be used on the new map.
        out = paint();
        // Checked again because this second reading can also be stopped or fail. The map is
        // already gray by now; only a read failure gets a message.
        if (out.stopped || out.failed || out.painted == 0) {
            if (out.failed) {
                EndTaskSaying(QStringLiteral("Coverage data not loaded."));
                MsgBox(head + QStringLiteral("it cannot be read (") + file.errorString() + QStringLiteral(")."),
                       MsgButtons::Ok, MsgIcon::Warning);
            } else {
                EndTask();
            }
            return;
        }
    }
    ClearOverlays();
    surface->clearLayer();
    // The canvas holds the background as well as the cells, so it replaces the layer whole.
    surface->layer() = canvas;
    surface->update();
    // The question is asked while the task is still running, its follow-up only after EndTask, as
    // in ComputeCombinedCoverage.
    AskKeepDrawing(surface, QStringLiteral("signal plot"));
    EndTask();
    AfterCoverageKeepQuestion(pic);
}

}  // namespace orv
