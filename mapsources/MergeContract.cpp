// The shared steps of every merge source: target check, tasks, working picture, warp, keep
// question and clean-up.
#include "MergeContract.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <climits>
#include <cstring>

#include "AppSettings.h"
#include "PictureLoading.h"
#include "OrvLibrary.h"
#include "PictureWarp.h"
#include "Task.h"
#include "Utilities.h"
#include "frmPic.h"

namespace orv {

namespace {

// The run whose warp is going on: the library's per-row progress shows the rows done so far.
MergeRun* gWarping = nullptr;
int32_t gRowTop = 0;
int32_t gRowsShown = -1;
// The progress step of the warp's first row: the rows of the pieces warped before it.
int32_t gStepBase = 0;

void CopyRows(PictureSurface* box, const QImage& from, int32_t first, int32_t last) {
    if (!box || box->layer().size() != from.size()) return;
    QImage& layer = box->layer();
    const size_t bytes = size_t(from.width()) * 4;
    first = std::max(first, 0);
    last = std::min(last, int32_t(from.height() - 1));
    for (int32_t y = first; y <= last; ++y) std::memcpy(layer.scanLine(y), from.constScanLine(y), bytes);
    box->update();
}

int32_t WarpProgress(int32_t row) {
    if (gWarping && row > gRowsShown) {
        CopyRows(gWarping->picture(), gWarping->drawn(), gRowTop + gRowsShown + 1, gRowTop + row);
        gRowsShown = row;
    }
    return ProgressCallback(gStepBase + row);
}

OrvSurface SurfaceOf(QImage& image) {
    return OrvSurface{image.width(), image.height(), int32_t(image.bytesPerLine() / 4),
                      reinterpret_cast<uint32_t*>(image.bits())};
}

}  // namespace

bool MergeRun::Accepts(const frmPic* target) {
    return target && target->Pictype <= PicCalibrated;
}

MergeRun::MergeRun(frmPic* target, const QString& noun) : target_(target), noun_(noun) {
    CurrentPicture = target;
}

MergeRun::~MergeRun() {
    if (gWarping == this) gWarping = nullptr;
    // The library's progress function is given back whether or not it was taken away.
    LibraryVersion = lib32::callback(&ProgressCallback);
    work_ = QImage();
    drawn_ = QImage();
    if (!tempFile_.isEmpty()) QFile::remove(tempFile_);
    tempDir_.reset();
    if (!failText_.isEmpty() && TaskState != 0)
        EndTaskSaying(failText_);
    else
        EndTask();
}

PictureSurface* MergeRun::picture() const {
    return target_ ? target_->Picture1 : nullptr;
}

int MergeRun::width() const {
    return picture() ? picture()->ScaleWidth() : 0;
}

int MergeRun::height() const {
    return picture() ? picture()->ScaleHeight() : 0;
}

void MergeRun::beginTask(int16_t code) {
    if (code == 10) {
        MergeTargetBox = picture();
        SetTaskMeasure(TaskMeasure::MergeTargetHeight, [] {
            return MergeTargetBox ? std::optional<double>(MergeTargetBox->ScaleHeight()) : std::nullopt;
        });
        SetTaskRefresh(10, [] {
            if (MergeTargetBox) MergeTargetBox->update();
        });
    }
    // Of all the pictures only the target loses its drawings.
    KeepOverlays keep;
    if (TaskState == 0) {
        if (PictureSurface* box = picture()) {
            box->clearLayer();
            box->Line3.visible = box->Shape2.visible = false;
            box->update();
        }
    }
    BeginTask(code);
}

void MergeRun::hideMarks() {
    if (PictureSurface* box = picture()) box->hideMarks();
}

QString MergeRun::tempFile(const QString& suffix) {
    if (!tempFile_.isEmpty()) return tempFile_;
    // A folder of the run's own (mode 0700, unique name) in the temporary folder: no other user
    // and no other copy of the program can reach or take the name.
    const QString base = TempFolder.isEmpty() ? QDir::tempPath() : TempFolder;
    tempDir_ = std::make_unique<QTemporaryDir>(QDir(base).filePath(QStringLiteral("ovsmerge-XXXXXX")));
    if (!tempDir_->isValid()) tempDir_ = std::make_unique<QTemporaryDir>();
    if (!tempDir_->isValid()) return QString();
    tempFile_ = tempDir_->filePath(QStringLiteral("ovstmp") + suffix);
    return tempFile_;
}

bool MergeRun::loadWork(const QString& path, QString* error) {
    work_ = QImage();
    if (error) error->clear();
    if (path.isEmpty() || !QFile::exists(path)) return false;
    // Sized before it decodes, and decoded beside the window thread when it is large.
    PictureRead read = ReadPictureFile(path);
    if (!read.ok()) {
        if (error) *error = read.error;
        return false;
    }
    work_ = std::move(read.image);
    return true;
}

void MergeRun::setWork(const QImage& image) {
    work_ = image.convertToFormat(QImage::Format_RGB32);
}

void MergeRun::prepareDrawn() {
    PictureSurface* box = picture();
    if (!box) return;
    if (!haveDrawn_ || drawn_.size() != box->kept().size()) {
        drawn_ = box->currentImage().convertToFormat(QImage::Format_RGB32);
        haveDrawn_ = true;
    }
}

QImage& MergeRun::drawn() {
    prepareDrawn();
    return drawn_;
}

void MergeRun::showDrawn() {
    if (!haveDrawn_) return;
    CopyRows(picture(), drawn_, 0, drawn_.height() - 1);
}

void MergeRun::warp(const WarpCorners& c, int16_t mode) {
    warpRect(0, 0, width(), height(), c, mode);
}

void MergeRun::warpRect(int x, int y, int w, int h, const WarpCorners& c, int16_t mode) {
    if (!picture() || work_.isNull() || w <= 0 || h <= 0) return;
    prepareDrawn();
    OrvSurface dst = SurfaceOf(drawn_);
    OrvSurface src = SurfaceOf(work_);
    gWarping = this;
    gRowTop = y;
    gRowsShown = -1;
    gStepBase = 0;
    if (piecesTotal_ > 0) {
        // The warp's rows count within its piece: the bar goes on from the pieces done.
        TaskStepTotal = float(double(h) * double(piecesTotal_));
        gStepBase = int32_t(std::min<int64_t>(piecesDone_ * h, INT32_MAX - h));
    }
    if (!detached_) lib32::callback(&WarpProgress);
    lib32::mergemultiply(&dst, x, y, w, h, &src, c.x[0], c.y[0], c.x[1], c.y[1], c.x[2], c.y[2], c.x[3],
                         c.y[3], mode, MergeContrast, MergeBrightness);
    if (!detached_) lib32::callback(&ProgressCallback);
    gWarping = nullptr;
    CopyRows(picture(), drawn_, y, y + h - 1);
}

void MergeRun::showPieces(int64_t done, int64_t total) {
    piecesDone_ = std::clamp<int64_t>(done, 0, std::max<int64_t>(total, 0));
    piecesTotal_ = std::max<int64_t>(total, 0);
    if (piecesTotal_ == 0) return;
    TaskStepTotal = float(piecesTotal_);
    SetProgress(std::max(float(piecesDone_), 0.0001f));
}

void MergeRun::detachProgress() {
    detached_ = true;
    LibraryVersion = lib32::callback(nullptr);
}

bool MergeRun::stopped() {
    QCoreApplication::processEvents();
    return TaskState == 0 || !picture();
}

bool MergeRun::finish() {
    QCoreApplication::processEvents();
    PictureSurface* box = picture();
    if (TaskState == 0 || !box) return false;
    showDrawn();
    box->update();
    return AskKeepDrawingOn(box, noun_);
}

void MergeRun::failSaying(const QString& statusText) {
    failText_ = statusText;
}

}  // namespace orv
