// The chart sources and the calibrated map, each one run of the merge contract.
#include "ChartMerge.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <vector>
#include <cmath>

#include "AdrgReader.h"
#include "AppSettings.h"
#include "CadrgReader.h"
#include "CalibratedMap.h"
#include "OrvLibrary.h"
#include "PictureLoading.h"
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

namespace {

// One quad of a calibrated map laid over the target.
struct QuadPiece {
    CalQuad quad;
    bool valid = false;
    // Where the target's corners (top-left, top-right, bottom-right, bottom-left) fall in the quad's
    // rectangle, with their fractions.
    std::array<double, 4> x{}, y{};
    // The part of the rectangle this quad draws: from 0 to `right` and `bottom` (not included).
    // Where a neighbouring quad takes over, that is where the neighbour's rectangle begins, so that
    // the quads share no map pixel and leave none out; at the grid's edge it is the whole rectangle.
    double right = 0, bottom = 0;
    bool innerLeft = false, innerRight = false, innerTop = false, innerBottom = false;
};

// The position in a quad of target pixel (px, py), interpolated between the corners as the library's
// warp does it (in double precision).
inline void QuadPosition(const QuadPiece& q, double u, double s, double& x, double& y) {
    const double lx = (1 - s) * q.x[0] + s * q.x[3], ly = (1 - s) * q.y[0] + s * q.y[3];
    const double rx = (1 - s) * q.x[1] + s * q.x[2], ry = (1 - s) * q.y[1] + s * q.y[2];
    x = lx + u * (rx - lx);
    y = ly + u * (ry - ly);
}

// How far (in map pixels) a position lies outside the part a quad draws: 0 inside; across an edge
// that a neighbouring quad shares the distance, across the grid's own edge infinity.
inline double Outside(const QuadPiece& q, double x, double y) {
    constexpr double kFar = 1e300;
    double d = 0;
    if (x < 0) d = std::max(d, q.innerLeft ? -x : kFar);
    if (x >= q.right) d = std::max(d, q.innerRight ? x - q.right + 1e-9 : kFar);
    if (y < 0) d = std::max(d, q.innerTop ? -y : kFar);
    if (y >= q.bottom) d = std::max(d, q.innerBottom ? y - q.bottom + 1e-9 : kFar);
    return d;
}

// A target pixel close to a shared edge but inside neither quad (their georeferences disagree a
// little along it) goes to the nearer quad; farther than this it belongs to none.
constexpr double kSeamTolerance = 1.0;
// Map pixels beyond a shared edge given to the warp, so that it draws every pixel its quad owns.
constexpr int kSeamMargin = 3;

// The quad (0..3) that draws target pixel (px, py), or -1.
int Owner(const std::array<QuadPiece, 4>& pieces, double u, double s) {
    int best = -1;
    double bestD = kSeamTolerance;
    for (int k = 0; k < 4; ++k) {
        const QuadPiece& q = pieces[size_t(k)];
        if (!q.valid) continue;
        double x, y;
        QuadPosition(q, u, s, x, y);
        const double d = Outside(q, x, y);
        if (d == 0) return k;
        if (d <= bestD) {
            bestD = d;
            best = k;
        }
    }
    return best;
}

// The columns [from, to] of a row where a + b * j lies within [lo, hi].
void Within(double a, double b, double lo, double hi, double& from, double& to) {
    if (b == 0) {
        if (a < lo || a > hi) from = 1, to = 0;
        return;
    }
    double j1 = (lo - a) / b, j2 = (hi - a) / b;
    if (j1 > j2) std::swap(j1, j2);
    from = std::max(from, j1);
    to = std::min(to, j2);
}

}  // namespace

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

    const int Wt = run.width(), Ht = run.height();
    const float lon[4] = {picture->lon1, picture->lon2, picture->lon3, picture->lon4};
    const float lat[4] = {picture->lat1, picture->lat2, picture->lat3, picture->lat4};
    // The quads, in the order i (column) outer, j (row) inner: top-left, bottom-left, top-right,
    // bottom-right.
    std::array<QuadPiece, 4> pieces;
    int formed = 0;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            QuadPiece& piece = pieces[size_t(2 * i + j)];
            const auto quad = MakeCalQuad(cal, i, j);
            if (!quad || !(quad->CalQuadWidth > 0) || !(quad->CalQuadHeight > 1)) continue;
            bool converted = true;
            for (int k = 0; k < 4; ++k)
                converted = converted && CalToQuadPosition(*quad, lon[k], lat[k], piece.x[size_t(k)], piece.y[size_t(k)]);
            if (!converted) continue;
            ++formed;
            piece.quad = *quad;
            const double W = quad->CalQuadWidth, H = quad->CalQuadHeight;
            const auto [minX, maxX] = std::minmax_element(piece.x.begin(), piece.x.end());
            const auto [minY, maxY] = std::minmax_element(piece.y.begin(), piece.y.end());
            piece.valid = *minX < W && *maxX > 0 && *minY < H && *maxY > 0 && W <= kMaxWorkSide && H <= kMaxWorkSide;
            piece.right = W;
            piece.bottom = H;
        }
    // Shared edges: a quad ends where its neighbour begins (the grid shares its middle column and row).
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            QuadPiece& q = pieces[size_t(2 * i + j)];
            if (!q.valid) continue;
            if (i == 0 && pieces[size_t(2 + j)].valid) {
                q.innerRight = pieces[size_t(2 + j)].innerLeft = true;
                q.right = std::clamp<double>(pieces[size_t(2 + j)].quad.x0 - q.quad.x0, 1, q.quad.CalQuadWidth);
            }
            if (j == 0 && pieces[size_t(2 * i + 1)].valid) {
                q.innerBottom = pieces[size_t(2 * i + 1)].innerTop = true;
                q.bottom = std::clamp<double>(pieces[size_t(2 * i + 1)].quad.y0 - q.quad.y0, 1, q.quad.CalQuadHeight);
            }
        }
    const int overlapping = int(std::count_if(pieces.begin(), pieces.end(), [](const QuadPiece& q) { return q.valid; }));
    if (overlapping == 0) {
        // Nothing to draw: said, and neither the keep question nor "Completed.".
        const QString why = formed == 0 ? QStringLiteral("The calibration file of this map places none of its "
                                                         "parts on the globe:")
                                        : QStringLiteral("The map lies outside this picture:");
        MsgBox(why + QStringLiteral("\r\n") + path + QStringLiteral("\r\nNothing was merged."), MsgButtons::Ok,
               MsgIcon::Warning);
        run.failSaying(QStringLiteral("Nothing merged."));
        return;
    }

    // The map is decoded once, sized first (a large one beside the window thread, with Stop).
    PictureRead map = ReadPictureFile(path);
    if (map.stopped || TaskState <= 0) return;
    if (!map.ok()) {
        MsgBox(map.error, MsgButtons::Ok, MsgIcon::Warning);
        run.failSaying(QStringLiteral("The map picture cannot be loaded."));
        return;
    }
    const QImage& whole = map.image;
    QImage& drawn = run.drawn();
    if (drawn.size() != QSize(Wt, Ht)) {
        run.failSaying(QStringLiteral("Nothing merged."));
        return;
    }

    qint64 warped = 0;  // target pixels drawn
    bool leftOut = false;  // a quad reaching far beyond the map picture was too large to hold
    std::vector<std::pair<int, int>> rows(size_t(std::max(0, Ht)));
    for (int k = 0; k < 4; ++k) {
        QuadPiece& q = pieces[size_t(k)];
        if (TaskState <= 0) break;
        QImage work;
        int left = 0, top = 0;
        if (q.valid) {
            // The quad's part of the map, with a few pixels beyond each shared edge.
            left = q.innerLeft ? kSeamMargin : 0;
            top = q.innerTop ? kSeamMargin : 0;
            const int workW = int(std::ceil(q.right)) + left + (q.innerRight ? kSeamMargin : 0);
            const int workH = int(std::ceil(q.bottom)) + top + (q.innerBottom ? kSeamMargin : 0);
            const QRect part(q.quad.x0 - left, q.quad.y0 - top, workW, workH);
            // Within the picture the part is a view of it; beyond its edges a copy, black outside
            // (one too large to hold is left out).
            const bool inside = whole.rect().contains(part);
            if (!inside && qint64(part.width()) * part.height() > kMaxQuadPixels) {
                leftOut = true;
                q.valid = false;
            }
            work = !q.valid ? QImage()
                   : inside ? QImage(whole.constBits() + qsizetype(part.y()) * whole.bytesPerLine() +
                                                qsizetype(part.x()) * 4,
                                            part.width(), part.height(), whole.bytesPerLine(), QImage::Format_RGB32)
                                   : whole.copy(part);
            if (q.valid && work.isNull()) {
                leftOut = true;
                q.valid = false;
            }
        }
        if (q.valid) {
            // The target rows and columns this quad may draw.
            int x0 = Wt, x1 = -1, y0 = Ht, y1 = -1;
            const double lo = -(kSeamTolerance + 1);
            for (int py = 0; py < Ht; ++py) {
                const double s = Ht > 1 ? double(py) / (Ht - 1) : 0;
                double ax, ay, bx, by;
                QuadPosition(q, 0, s, ax, ay);
                QuadPosition(q, 1, s, bx, by);
                const double n = Wt > 1 ? Wt - 1 : 1;
                double from = 0, to = Wt - 1;
                Within(ax, (bx - ax) / n, lo, q.right + kSeamTolerance + 1, from, to);
                Within(ay, (by - ay) / n, lo, q.bottom + kSeamTolerance + 1, from, to);
                const int f = int(std::max(0.0, std::floor(from))), t = int(std::min(double(Wt - 1), std::ceil(to)));
                rows[size_t(py)] = {f, t};
                if (f > t) continue;
                x0 = std::min(x0, f), x1 = std::max(x1, t), y0 = std::min(y0, py), y1 = std::max(y1, py);
            }
            if (x1 >= x0 && y1 >= y0) {
                // Two pixels each way at least: the warp draws nothing narrower.
                if (x1 == x0) (x1 < Wt - 1 ? ++x1 : --x0);
                if (y1 == y0) (y1 < Ht - 1 ? ++y1 : --y0);
                x0 = std::max(x0, 0), y0 = std::max(y0, 0);
                const QRect box(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
                QImage scratch = drawn.copy(box);
                WarpCorners c;
                const int cx[4] = {box.left(), box.right(), box.right(), box.left()};
                const int cy[4] = {box.top(), box.top(), box.bottom(), box.bottom()};
                for (int m = 0; m < 4; ++m) {
                    double px, py;
                    QuadPosition(q, Wt > 1 ? double(cx[m]) / (Wt - 1) : 0, Ht > 1 ? double(cy[m]) / (Ht - 1) : 0, px, py);
                    c.x[size_t(m)] = float(px + left);
                    c.y[size_t(m)] = float(py + top);
                }
                OrvSurface dst{scratch.width(), scratch.height(), int32_t(scratch.bytesPerLine() / 4),
                               reinterpret_cast<uint32_t*>(scratch.bits())};
                OrvSurface src{work.width(), work.height(), int32_t(work.bytesPerLine() / 4),
                               reinterpret_cast<uint32_t*>(const_cast<uchar*>(work.constBits()))};
                lib32::mergemultiply(&dst, 0, 0, dst.width, dst.height, &src, c.x[0], c.y[0], c.x[1], c.y[1], c.x[2],
                                     c.y[2], c.x[3], c.y[3], mode, MergeContrast, MergeBrightness);
                // Only the pixels this quad owns are taken from its warp.
                for (int py = box.top(); py <= box.bottom(); ++py) {
                    const auto [f, t] = rows[size_t(py)];
                    const double s = Ht > 1 ? double(py) / (Ht - 1) : 0;
                    const uint32_t* from = reinterpret_cast<const uint32_t*>(scratch.constScanLine(py - box.top()));
                    auto* to = reinterpret_cast<uint32_t*>(drawn.scanLine(py));
                    for (int px = std::max(f, box.left()); px <= std::min(t, box.right()); ++px)
                        if (Owner(pieces, Wt > 1 ? double(px) / (Wt - 1) : 0, s) == k) {
                            to[px] = from[px - box.left()];
                            ++warped;
                        }
                    if ((py & 255) == 255) QCoreApplication::processEvents();
                }
                run.showDrawn();
            }
        }
        ++TaskPartDone;
        SetProgress(float(TaskPartDone));
        QCoreApplication::processEvents();
    }
    if (TaskState > 0 && warped == 0) {
        const QString why = leftOut ? QStringLiteral("The calibration of this map makes its parts too large to hold:")
                                    : QStringLiteral("The map lies outside this picture:");
        MsgBox(why + QStringLiteral("\r\n") + path + QStringLiteral("\r\nNothing was merged."), MsgButtons::Ok,
               MsgIcon::Warning);
        run.failSaying(QStringLiteral("Nothing merged."));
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
