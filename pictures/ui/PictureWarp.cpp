// The corner merge through the library's mergemultiply, and the geometry commands built on it.


#include "AppSettings.h"
#include "MapPicture.h"
#include "OrvLibrary.h"
#include "PicGeometry.h"
#include "PicTransform.h"
#include "PictureOpen.h"
#include "PictureWarp.h"
#include "Task.h"
#include "frmPic.h"
#include <QCoreApplication>
#include <cstring>

namespace orv {

QPointer<PictureSurface> MergeTargetBox;

namespace {

KeepDrawingQuestion& Question() {
    static KeepDrawingQuestion question;
    return question;
}

// The merge draws into a copy of the target's picture; rows reach the drawing layer as the library
// reports them done, so the picture fills in while the merge runs.
QImage* gMergeWork = nullptr;
int32_t gMergeRowsShown = -1;

void ShowMergedRows(int32_t lastRow) {
    PictureSurface* box = MergeTargetBox;
    if (!gMergeWork || !box || box->layer().size() != gMergeWork->size()) return;
    QImage& layer = box->layer();
    const int32_t last = std::min(lastRow, int32_t(gMergeWork->height() - 1));
    const size_t bytes = size_t(gMergeWork->width()) * 4;
    for (int32_t y = gMergeRowsShown + 1; y <= last; ++y)
        std::memcpy(layer.scanLine(y), gMergeWork->constScanLine(y), bytes);
    if (last > gMergeRowsShown) gMergeRowsShown = last;
    box->update();
}

int32_t MergeProgress(int32_t row) {
    ShowMergedRows(row);
    return ProgressCallback(row);
}

bool AllLonsZero(const PicData& p) {
    return p.lon1 == 0 && p.lon2 == 0 && p.lon3 == 0 && p.lon4 == 0;
}

// Merges `sourceImage` (W x H, georeferenced by `source`) into `target`'s picture by the target's
// corners.
// True when the drawing was kept in the target's picture.
bool MergeInto(const QImage& sourceImage, const PicData& source, frmPic* target, int16_t mode) {
    if (!target) return false;
    PictureSurface* box = target->Picture1;
    MergeTargetBox = box;
    SetTaskMeasure(TaskMeasure::MergeTargetHeight, [] {
        return MergeTargetBox ? std::optional<double>(MergeTargetBox->ScaleHeight()) : std::nullopt;
    });
    {
        // Only the target and the source lose their drawings (here and in SourcePicture): the
        // other pictures keep theirs.
        KeepOverlays keep;
        BeginTask(10);
    }
    SetProgress(2);
    QCoreApplication::processEvents();
    if (!MergeTargetBox) {
        EndTask();
        return false;
    }
    box->clearLayer();

    const int W = box->ScaleWidth(), H = box->ScaleHeight();
    const int sw = sourceImage.width(), sh = sourceImage.height();
    float x[4] = {-1, -1, -1, -1}, y[4] = {-1, -1, -1, -1};
    if (source.Pictype == PicMap || source.Pictype == PicCalibrated) {
        const float lon[4] = {target->lon1, target->lon2, target->lon3, target->lon4};
        const float lat[4] = {target->lat1, target->lat2, target->lat3, target->lat4};
        for (int k = 0; k < 4; ++k) LonLatToPixel(source, sw, sh, lon[k], lat[k], x[k], y[k]);
    }
    QImage work = box->kept().convertToFormat(QImage::Format_RGB32);
    QImage src = sourceImage.convertToFormat(QImage::Format_RGB32);
    OrvSurface dst{W, H, int32_t(work.bytesPerLine() / 4), reinterpret_cast<uint32_t*>(work.bits())};
    OrvSurface from{sw, sh, int32_t(src.bytesPerLine() / 4),
                    reinterpret_cast<uint32_t*>(const_cast<uchar*>(src.constBits()))};
    gMergeWork = &work;
    gMergeRowsShown = -1;
    lib32::callback(&MergeProgress);
    lib32::mergemultiply(&dst, 0, 0, W, H, &from, x[0], y[0], x[1], y[1], x[2], y[2], x[3], y[3], mode,
                         MergeContrast, MergeBrightness);
    lib32::callback(&ProgressCallback);
    // Rows the merge did not reach are the picture itself, so the whole copy can stand on the layer.
    gMergeRowsShown = -1;
    ShowMergedRows(H - 1);
    gMergeWork = nullptr;
    bool kept = false;
    if (MergeTargetBox) kept = AskKeepDrawingOn(MergeTargetBox, QStringLiteral("merged picture"));
    EndTask();
    // Kept in the picture: the units and net lines the merge wiped come back when asked for.
    if (kept) PictureRedrawn(target);
    return kept;
}

// A new blank picture window of `size` in `colour`, of kind 2, laid out.
frmPic* NewPicture(const QSize& size, QRgb colour) {
    frmPic* n = OpenPicture(QString(), PicCalibrated);
    if (!n) return nullptr;
    QImage blank(size, QImage::Format_RGB32);
    blank.fill(colour);
    n->Picture1->setKept(blank);
    ArrangePicture(n);
    return n;
}

// A new picture made for a rotation, projection or orthorectification whose drawing was neither
// kept nor left on its volatile layer (not kept, or kept in yet another new picture) shows nothing:
// it is closed, so that no empty window is left behind. The window that remains, or null.
frmPic* CloseIfBlank(frmPic* n, bool kept) {
    if (!n || kept) return n;
    const QImage& layer = n->Picture1->layer();
    for (int y = 0; y < layer.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        for (int x = 0; x < layer.width(); ++x)
            if (qAlpha(line[x]) != 0) return n;
    }
    n->PicIsNew = false;
    n->frame()->close();
    return nullptr;
}

// The active picture's kept picture, its volatile drawings dropped first as a merge source's are.
QImage SourcePicture(frmPic* a) {
    a->Picture1->clearLayer();
    return a->Picture1->kept();
}

}  // namespace

void SetKeepDrawingQuestion(KeepDrawingQuestion question) {
    Question() = std::move(question);
}

bool AskKeepDrawingOn(PictureSurface* box, const QString& what) {
    if (TaskState <= 0 || !box) return false;
    if (Question()) return Question()(box, what);
    box->commit();
    for (QWidget* w = box; w; w = w->parentWidget())
        if (auto* pic = qobject_cast<frmPic*>(w)) {
            pic->PicIsNew = true;
            break;
        }
    return true;
}

void MergePicture(frmPic* source, frmPic* target, int16_t mode) {
    if (!source || !target) return;
    MergeInto(SourcePicture(source), *source, target, mode);
}

frmPic* RotatePicture(float angleDeg, float stretch) {
    frmPic* a = ActivePicture();
    if (!a) return nullptr;
    if (a->Pictype == PicNone) a->Pictype = PicCalibrated;
    if (a->Pictype < PicMap || a->Pictype > PicCalibrated) return nullptr;
    const int W = a->Picture1->ScaleWidth(), H = a->Picture1->ScaleHeight();
    const RotationPlan plan = PlanRotation(W, H, angleDeg);
    const QImage source = SourcePicture(a);
    frmPic* n = NewPicture(RotatedPictureSize(plan, stretch), qRgb(255, 255, 255));
    if (!n) return nullptr;
    // A picture without georeference is placed on the unit square: positions on it are fractions
    // of its width and height, and the new picture's corners give the turn in those units.
    if (AllLonsZero(*a)) {
        GeoCorners{0, 1, 1, 1, 1, 0, 0, 0}.applyTo(*a);
        a->Pictype = PicCalibrated;
    }
    const PicData geo = *a;
    float* lon[4] = {&n->lon1, &n->lon2, &n->lon3, &n->lon4};
    float* lat[4] = {&n->lat1, &n->lat2, &n->lat3, &n->lat4};
    for (int k = 0; k < 4; ++k) PixelToLonLat(geo, W, H, plan.x[k], plan.y[k], *lon[k], *lat[k]);
    n->Pictype = PicCalibrated;
    return CloseIfBlank(n, MergeInto(source, geo, n, 0));
}

frmPic* FitPictureToWindow() {
    frmPic* a = ActivePicture();
    if (!a) return nullptr;
    const double w = a->Picture1->ScaleWidth(), h = a->Picture1->ScaleHeight();
    const double s = std::min((a->width() - 1) / w, (a->height() - 1) / h);
    if (!(s > 0)) return nullptr;
    return RotatePicture(0, float(s));
}

frmPic* ProjectPicture() {
    frmPic* a = ActivePicture();
    if (!a) return nullptr;
    const auto plan = PlanProjection(*a, a->Picture1->ScaleWidth(), a->Picture1->ScaleHeight());
    if (!plan) return nullptr;
    const PicData geo = *a;
    const QImage source = SourcePicture(a);
    frmPic* n = NewPicture(plan->size, qRgb(128, 128, 128));
    if (!n) return nullptr;
    n->Pictype = plan->kind;
    plan->corners.applyTo(*n);
    return CloseIfBlank(n, MergeInto(source, geo, n, 0));
}

frmPic* OrthorectifyPicture() {
    frmPic* a = ActivePicture();
    if (!a) return nullptr;
    const auto plan = PlanOrthorectify(*a, a->Picture1->ScaleWidth(), a->Picture1->ScaleHeight());
    if (!plan) return nullptr;
    const PicData geo = *a;
    const QImage source = SourcePicture(a);
    frmPic* n = NewPicture(plan->size, qRgb(128, 128, 128));
    if (!n) return nullptr;
    n->Pictype = plan->kind;
    plan->corners.applyTo(*n);
    n->Source = geo.Source + QStringLiteral(" (Orthorectified)");
    return CloseIfBlank(n, MergeInto(source, geo, n, 0));
}

}  // namespace orv
