// The chart sources and the calibrated map, each one run of the merge contract.
#include "ChartMerge.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "AdrgReader.h"
#include "AppSettings.h"
#include "CadrgReader.h"
#include "CalibratedMap.h"
#include "ImageFiles.h"
#include "MergeContract.h"
#include "MergeSources.h"
#include "MsgBox.h"
#include "PicTransform.h"
#include "PictureWarp.h"
#include "Task.h"
#include "Utilities.h"
#include "frmPic.h"

namespace orv {

namespace {

// Largest side of a working bitmap: the library places tiles by 16-bit pixels.
constexpr int kMaxWorkSide = 32767;
// Largest working bitmap of one calibrated-map quad, in pixels (RGB32: 1 GiB).
constexpr qint64 kMaxQuadPixels = qint64(1) << 28;
// Problems listed in one message at most.
constexpr int kMaxProblemsShown = 10;

GeoBox BoundingBox(const frmPic& p) {
    const float lon[4] = {p.lon1, p.lon2, p.lon3, p.lon4}, lat[4] = {p.lat1, p.lat2, p.lat3, p.lat4};
    GeoBox b{lon[0], lon[0], lat[0], lat[0]};
    for (int k = 1; k < 4; ++k) {
        b.lonMin = std::min<double>(b.lonMin, lon[k]);
        b.lonMax = std::max<double>(b.lonMax, lon[k]);
        b.latMin = std::min<double>(b.latMin, lat[k]);
        b.latMax = std::max<double>(b.latMax, lat[k]);
    }
    return b;
}

// The target's corners in a bitmap that covers `box` linearly (sw, sh: its width and height - 1).
std::optional<WarpCorners> CornersIn(const frmPic& p, const GeoBox& box, double sw, double sh) {
    const double dLon = box.lonMax - box.lonMin, dLat = box.latMax - box.latMin;
    if (!(dLon > 0) || !(dLat > 0)) return std::nullopt;
    const float lon[4] = {p.lon1, p.lon2, p.lon3, p.lon4}, lat[4] = {p.lat1, p.lat2, p.lat3, p.lat4};
    WarpCorners c;
    for (int k = 0; k < 4; ++k) {
        c.x[size_t(k)] = float(sw * (lon[k] - box.lonMin) / dLon);
        c.y[size_t(k)] = float(sh * (box.latMax - lat[k]) / dLat);
        if (!std::isfinite(c.x[size_t(k)]) || !std::isfinite(c.y[size_t(k)])) return std::nullopt;
    }
    return c;
}

QString Listed(const QStringList& problems) {
    QStringList shown = problems.mid(0, kMaxProblemsShown);
    if (problems.size() > kMaxProblemsShown) shown << QStringLiteral("...");
    return shown.join(QStringLiteral("\r\n"));
}

bool KeepGoing() {
    QCoreApplication::processEvents();
    return TaskState > 0;
}

}  // namespace

void MergeAdrg(int16_t mode, frmPic* picture) {
    QCoreApplication::processEvents();
    if (!MergeRun::Accepts(picture)) return;
    MergeRun run(picture, QStringLiteral("ADRG"));
    run.beginTask(10);
    if (run.stopped()) return;
    const QString folder = AdrgDrive;
    QStringList problems;
    const QStringList folders = FindAdrgFolders(folder, &problems);
    if (folders.isEmpty()) {
        // Charts that are there but cannot be read are not "not found": they are named with what is
        // wrong with them.
        const QString text =
            problems.isEmpty()
                ? QStringLiteral("No ADRG file found in") + QStringLiteral("\r\n") + folder
                : QStringLiteral("The ADRG charts in %1 cannot be read, so nothing was merged:").arg(folder) +
                      QStringLiteral("\r\n") + Listed(problems);
        MsgBox(text, MsgButtons::Ok, MsgIcon::Warning);
        run.failSaying(problems.isEmpty() ? QStringLiteral("No ADRG file found.")
                                          : QStringLiteral("No readable ADRG chart."));
        return;
    }

    // The working bitmap covers the target's bounding box linearly, at about the target's scale: its
    // sides are the mean lengths, in target pixels, of the box's opposite sides.
    const GeoBox box = BoundingBox(*picture);
    const int W = run.width(), H = run.height();
    const float lon[4] = {float(box.lonMin), float(box.lonMax), float(box.lonMax), float(box.lonMin)};
    const float lat[4] = {float(box.latMax), float(box.latMax), float(box.latMin), float(box.latMin)};
    float px[4], py[4];
    bool placed = true;
    for (int k = 0; k < 4; ++k) {
        px[k] = py[k] = 0;
        LonLatToPixel(*picture, W, H, lon[k], lat[k], px[k], py[k]);
        placed = placed && std::isfinite(px[k]) && std::isfinite(py[k]);
    }
    auto dist = [&](int a, int b) { return std::hypot(double(px[a] - px[b]), double(py[a] - py[b])); };
    const double workW = std::nearbyint((dist(0, 1) + dist(3, 2)) / 2), workH = std::nearbyint((dist(0, 3) + dist(1, 2)) / 2);
    const auto corners = CornersIn(*picture, box, workW - 1, workH - 1);
    if (!placed || !corners || !(workW >= 1 && workW <= kMaxWorkSide) || !(workH >= 1 && workH <= kMaxWorkSide)) {
        run.failSaying(QStringLiteral("The picture's corners cannot place an ADRG chart."));
        return;
    }
    QImage work(int(workW), int(workH), QImage::Format_RGB32);
    work.fill(0xFFFFFFFFu);

    // Charts that are there but cannot be read are named, and left out.
    if (!problems.isEmpty())
        MsgBox(QStringLiteral("These ADRG charts in %1 cannot be read and are left out:").arg(folder) +
                   QStringLiteral("\r\n") + Listed(problems),
               MsgButtons::Ok, MsgIcon::Warning);
    bool painted = false;
    for (const QString& f : folders) {
        const AdrgRead r = ReadAdrgHeader(f);
        if (!r.ok) continue;
        const AdrgPaint p = PaintAdrgImage(r.header, box, work, KeepGoing, [](double y) { SetProgress(float(y)); });
        painted = painted || p.painted;
        if (p.stopped) return;
    }
    if (!painted) {
        MsgBox(QStringLiteral("No tile of the ADRG charts in %1 covers this picture: nothing was merged.").arg(folder),
               MsgButtons::Ok, MsgIcon::Warning);
        run.failSaying(QStringLiteral("No ADRG tile covers the picture."));
        return;
    }
    run.setWork(work);
    run.warp(*corners, mode);
    run.finish();
}

void MergeCadrg(int16_t mode, frmPic* picture) {
    QCoreApplication::processEvents();
    if (!MergeRun::Accepts(picture)) return;
    MergeRun run(picture, QStringLiteral("CADRG"));
    run.beginTask(10);
    if (run.stopped()) return;
    const GeoBox box = BoundingBox(*picture);
    QStringList candidates;
    FindCadrgFrames(AdrgDrive, candidates, KeepGoing);
    if (TaskState <= 0) return;
    TaskStepTotal = float(candidates.size());
    const QString status = TaskStatusText(10);
    QStringList problems;
    int frames = 0, merged = 0;  // readable frames, and those warped onto the picture
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if (TaskState > 0) {
            QImage frame;
            const CadrgFrame f = DrawCadrgFrame(candidates[i], float(box.latMin), float(box.lonMin),
                                                float(box.latMax), float(box.lonMax), frame, KeepGoing);
            if (f.result == CadrgResult::Damaged || f.result == CadrgResult::Unsupported)
                problems << FileNamePart(candidates[i]) + QStringLiteral(": ") + f.problem;
            if (f.result == CadrgResult::Painted || f.result == CadrgResult::Outside) ++frames;
            if (f.result == CadrgResult::Painted) {
                const GeoBox fb{f.bounds.West, f.bounds.East, f.bounds.South, f.bounds.North};
                const auto corners = CornersIn(*picture, fb, frame.width() - 1, frame.height() - 1);
                if (corners) {
                    if (TaskView* v = CurrentTaskView()) v->setStatusText(status + FileNamePart(candidates[i]));
                    run.setWork(frame);
                    run.warp(*corners, mode);
                    ++merged;
                }
            }
        }
        SetProgress(float(i + 1));
        QCoreApplication::processEvents();
    }
    if (TaskState <= 0) return;
    const QString folder = AdrgDrive;
    if (merged == 0) {
        // Nothing was drawn: the reason, and no keep question over the unchanged picture.
        QString text;
        if (frames == 0 && problems.isEmpty())
            text = QStringLiteral("No CADRG file found in") + QStringLiteral("\r\n") + folder;
        else if (frames == 0)
            text = QStringLiteral("The CADRG frames in %1 cannot be read, so nothing was merged:").arg(folder) +
                   QStringLiteral("\r\n") + Listed(problems);
        else
            text = QStringLiteral("No CADRG frame in %1 covers this picture: nothing was merged.").arg(folder) +
                   (problems.isEmpty() ? QString()
                                       : QStringLiteral("\r\n\r\nThese frames cannot be read:\r\n") + Listed(problems));
        MsgBox(text, MsgButtons::Ok, MsgIcon::Warning);
        run.failSaying(QStringLiteral("No CADRG frame merged."));
        return;
    }
    if (!problems.isEmpty())
        MsgBox(QStringLiteral("Some CADRG frames could not be read:") + QStringLiteral("\r\n") + Listed(problems),
               MsgButtons::Ok, MsgIcon::Warning);
    run.finish();
}

void MergeCalibratedMap(const QString& path, frmPic* picture, int16_t mode) {
    // The same target check as every other source: the map is warped into a map picture only.
    if (!MergeRun::Accepts(picture)) return;
    MergeRun run(picture, QStringLiteral("Quo Vadis map"));
    MergeTargetBox = picture->Picture1;
    TaskPartTotal = 4;
    TaskPartDone = 0;
    run.beginTask(13);
    QCoreApplication::processEvents();
    const CalFile cal = ReadCalFile(path);
    if (!QFileInfo(path).isFile() || cal.CalTwipsX < 1 || cal.CalTwipsY < 1) {
        const QString why = !QFileInfo(path).isFile() ? QStringLiteral("The map picture is not there:")
                                                      : QStringLiteral("The map has no usable calibration file:");
        MsgBox(why + QStringLiteral("\r\n") + path, MsgButtons::Ok, MsgIcon::Warning);
        run.failSaying(QStringLiteral("Nothing merged."));
        return;
    }

    const float lon[4] = {picture->lon1, picture->lon2, picture->lon3, picture->lon4};
    const float lat[4] = {picture->lat1, picture->lat2, picture->lat3, picture->lat4};
    int overlapping = 0, warped = 0;
    QString loadError;  // why the map picture was refused (its header claims too many pixels)
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            if (TaskState <= 0) continue;
            const auto quad = MakeCalQuad(cal, i, j);
            if (!quad || !(quad->CalQuadWidth > 0) || !(quad->CalQuadHeight > 1)) continue;
            const qint64 W = qint64(quad->CalQuadWidth), H = qint64(quad->CalQuadHeight);
            WarpCorners c;
            bool converted = true;
            for (int k = 0; k < 4; ++k) converted = converted && CalToPixel(*quad, lon[k], lat[k], c.x[size_t(k)], c.y[size_t(k)]);
            const auto [minX, maxX] = std::minmax_element(c.x.begin(), c.x.end());
            const auto [minY, maxY] = std::minmax_element(c.y.begin(), c.y.end());
            // A quad whose conversion fails, or whose map part is too large to hold, is left out.
            if (converted && *minX < W && *maxX > 0 && *minY < H && *maxY > 0) {
                ++overlapping;
                QImage part;
                if (W <= kMaxWorkSide && H <= kMaxWorkSide && W * H <= kMaxQuadPixels &&
                    LoadImageFile(part, path, quad->x0, quad->y0, int(W), int(H), &loadError) && !part.isNull()) {
                    run.setWork(part);
                    run.warp(c, mode);
                    ++warped;
                }
            }
            ++TaskPartDone;
            SetProgress(float(TaskPartDone));
            QCoreApplication::processEvents();
        }
    // Quads over the picture whose part of the map could not be loaded: said, never "Completed.".
    if (TaskState > 0 && overlapping > 0 && warped == 0) {
        if (!loadError.isEmpty()) MsgBox(loadError, MsgButtons::Ok, MsgIcon::Warning);
        run.failSaying(QStringLiteral("The map picture cannot be loaded."));
        return;
    }
    run.finish();
}

void ConnectCharts() {
    SetMergeSourceRoutine(SourceQuoVadis, [](const MergeChoice& m, frmPic* target) {
        if (!m.quovadis.isEmpty()) MergeCalibratedMap(m.quovadis, target, m.mode);
    });
    SetMergeSourceRoutine(SourceAdrg, [](const MergeChoice& m, frmPic* target) {
        if (m.cadrg == 1)
            MergeCadrg(m.mode, target);
        else
            MergeAdrg(m.mode, target);
    });
}

}  // namespace orv
