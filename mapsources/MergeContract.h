// The one way every merge source paints an outside picture over a picture window.
//
// A source routine is called by the merge window with (merge mode, target picture window[, option])
// and does its work through one MergeRun, which carries out the steps every source shares:
//
//  1. Target check: `MergeRun::Accepts(target)` before anything else. A target that is gone, is not
//     a picture window, or is a 3D or observation view (Pictype above 2) is refused: the source
//     returns at once and no task begins. An accepted target becomes CurrentPicture.
//  2. Tasks: `beginTask(code)`. Code 10 ("Merging pictures...") sets MergeTargetBox to the target's
//     Picture1 first, so that the step total is its height; a source that downloads one picture
//     begins 1, lets DownloadFile switch to 19, then begins 10 just before the warp; tiled sources,
//     chart readers and the land cover begin 10 at once; the calibrated-map merge uses 13.
//  3. Working picture: the hidden work box (Picture3) is `work()`, a plain image that is either
//     loaded from a downloaded file (`loadWork`, taking the picture's own size) or painted into
//     (`setWork`). `tempFile()` gives the run's private, unique temporary file.
//  4. Warp: `warp(corners)` is one call of the library's mergemultiply over the whole of Picture1,
//     `warpRect` over one rectangle. Corners are the source points (in work pixels) that land on the
//     destination's top-left, top-right, bottom-right and bottom-left, in that order. Everything is
//     drawn onto Picture1's volatile layer, never committed by the warp itself. `detachProgress()`
//     takes the library's progress function away for sources that warp in many small pieces; they
//     then watch `stopped()` after each piece.
//  5. Keep question: `finish()` lets queued events run and, only when the task was not stopped,
//     refreshes Picture1 and asks "Keep <noun> in picture ?".
//  6. Clean-up, on success, failure or stop alike: the destructor gives the library its progress
//     function back, frees the working picture, deletes the temporary file and ends the task.
//     A run that failed ends with `failSaying(text)`, so that it never reports "Completed.".
#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

class QTemporaryDir;

namespace orv {

class frmPic;
class PictureSurface;

// Source points of the destination's four corners (top-left, top-right, bottom-right, bottom-left).
struct WarpCorners {
    std::array<float, 4> x{};
    std::array<float, 4> y{};
};

// The merge window's choices that every source reads: the contrast and brightness are the
// program-wide MergeContrast and MergeBrightness.
class MergeRun {
public:
    // Contract step 1. True when `target` may be merged into.
    static bool Accepts(const frmPic* target);

    // Starts a run on an accepted target; `noun` is the keep question's ("MapPoint", "Land Cover"...).
    MergeRun(frmPic* target, const QString& noun);
    ~MergeRun();
    MergeRun(const MergeRun&) = delete;
    MergeRun& operator=(const MergeRun&) = delete;

    frmPic* target() const { return target_; }
    // The target's Picture1 (null once the window has gone).
    PictureSurface* picture() const;
    int width() const;
    int height() const;

    void beginTask(int16_t code);
    // Hides the target's cross-hairs, rubber band and selection frame.
    void hideMarks();

    // The run's temporary file (made once per run, private to this user and this run): its name
    // ends in `suffix` (".gif", ".jpg"). Deleted by the clean-up.
    QString tempFile(const QString& suffix);

    // The working picture.
    QImage& work() { return work_; }
    // Loads a picture file into the working picture with its own size; false when the file is
    // missing, not a readable picture, refused by the picture reader's limits or stopped (the
    // working picture is then empty, and `error` says why where the reader said it).
    bool loadWork(const QString& path, QString* error = nullptr);
    void setWork(const QImage& image);

    // One warp of the working picture into the whole of Picture1, or into one rectangle of it.
    void warp(const WarpCorners& corners, int16_t mode);
    void warpRect(int x, int y, int w, int h, const WarpCorners& corners, int16_t mode);
    // What the warps drew so far, ready to be drawn on (legends, labels); `showDrawn` puts it on
    // the volatile layer.
    QImage& drawn();
    void showDrawn();

    // The library's progress function taken away until the clean-up gives it back.
    void detachProgress();
    // For a run of many pieces (tiles): the bar shows `done` of `total` pieces, and a warp that
    // follows moves it on within the next piece instead of starting again from its own first row.
    void showPieces(int64_t done, int64_t total);
    // Lets queued events run; true when the user stopped the task.
    bool stopped();

    // Contract step 5: true when the drawing was kept in the picture.
    bool finish();
    // Ends the run with `statusText` instead of "Completed." (a failed run).
    void failSaying(const QString& statusText);

private:
    QPointer<frmPic> target_;
    QString noun_;
    QImage work_;
    QImage drawn_;  // the picture as the warps leave it (kept picture with the run's drawing)
    bool haveDrawn_ = false;
    bool detached_ = false;
    int64_t piecesDone_ = 0, piecesTotal_ = 0;
    QString failText_;
    std::unique_ptr<QTemporaryDir> tempDir_;
    QString tempFile_;

    void prepareDrawn();
};

}  // namespace orv
