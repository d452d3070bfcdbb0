// DrawObservationView: drawpic3D from the observer on unit A toward unit B, textured with the 2D
// source picture; a stereo view ORs a red left eye and a cyan right eye; a flight saves one view per
// step of the observer toward B.
#include "ObservationView.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <cmath>

#include "AppSettings.h"
#include "Flight.h"
#include "LinkModel.h"
#include "MapData.h"
#include "MapPicture.h"
#include "MsgBox.h"
#include "NetModel.h"
#include "OrvLibrary.h"
#include "PictureSurface.h"
#include "PolarCoverageRun.h"
#include "Task.h"
#include "UnitOverlays.h"
#include "Utilities.h"
#include "frmPic.h"

namespace orv {

// Degrees. The link window stores each angle it draws with here, and new-window views and flights
// reuse the last one.
float LastObserveAngle = 40;

namespace {
constexpr double kDegToRad = 0.017453292519943278;
// Numbers the names View1.bmp, View2.bmp and so on; it advances only once a window has really been
// made.
int16_t gObservationViewNumber = 0;

// The view being drawn (and the second eye's, drawn apart), shown by the progress refresh every
// 20 columns, so that a large view fills in as it goes.
ObservationCanvas* gCanvas = nullptr;
// Set only while RenderObservation runs, because it points at a local image of
// DrawObservationView; when null, a refresh shows nothing.
QImage* gDrawing = nullptr;
const QImage* gSecondEye = nullptr;

// Both images must hold 32-bit pixels, and `second` must be at least as large as `view`. Red
// 0xFFC80000 with cyan 0xFF00C8C8 gives the grey 0xFFC8C8C8.
void OrInto(QImage& view, const QImage& second) {
    for (int y = 0; y < view.height(); ++y) {
        auto* d = reinterpret_cast<uint32_t*>(view.scanLine(y));
        const auto* e = reinterpret_cast<const uint32_t*>(second.constScanLine(y));
        for (int x = 0; x < view.width(); ++x) d[x] |= e[x];
    }
}

// The refresh callback of task 9. During the second eye it merges into a copy, since the red image
// must stay unmixed until that eye is complete.
void ShowDrawing() {
    if (!gCanvas || !gDrawing || !gCanvas->show) return;
    if (!gSecondEye) return gCanvas->show(*gDrawing, false);
    QImage both = gDrawing->copy();
    OrInto(both, *gSecondEye);
    gCanvas->show(both, false);
}

// Great-circle distance between two units on the map's earth, metres.
double PathMetres(const UnitRecord& a, const UnitRecord& b) {
    const double rad = kDegToRad;
    const double la1 = a.Latitude * rad, la2 = b.Latitude * rad;
    const double dla = la2 - la1, dlo = (double(b.Longitude) - a.Longitude) * rad;
    const double h = std::sin(dla / 2) * std::sin(dla / 2) + std::cos(la1) * std::cos(la2) * std::sin(dlo / 2) * std::sin(dlo / 2);
    // The haversine formula. Rounding can lift the root slightly above 1 for opposite points,
    // where asin would give NaN, hence the cap. On a 6371 km earth, one degree of latitude gives
    // about 111.2 km.
    return 2 * MapEarthRadiusKm * 1000 * std::asin(std::min(1.0, std::sqrt(h)));
}

// Wraps the pixels without copying, so the image must outlive the surface. The stride is counted
// in pixels, which holds for 32-bit formats only.
OrvSurface SurfaceOf(QImage& img) {
    return OrvSurface{img.width(), img.height(), int32_t(img.bytesPerLine() / 4),
                      reinterpret_cast<uint32_t*>(img.bits())};
}
// constBits keeps a shared image from being detached and copied. The cast only fits the struct's
// pointer type: use this overload for surfaces that are read, not drawn into.
OrvSurface SurfaceOf(const QImage& img) {
    return OrvSurface{img.width(), img.height(), int32_t(img.bytesPerLine() / 4),
                      const_cast<uint32_t*>(reinterpret_cast<const uint32_t*>(img.constBits()))};
}
// Red goes in the low byte, the reverse of QRgb: (166, 202, 240) becomes 0xF0CAA6.
uint32_t Colorref(int r, int g, int b) {
    return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
}

// One library pass from observer position x, y. Only the position varies between the two eyes; the
// observer's height and the target come unchanged from `s`.
int32_t Eye(const ObservationSetup& s, const QImage& texture, QImage& view, float fovDeg, float x, float y,
            uint32_t sky, uint32_t far, uint32_t mask) {
    OrvGrid grid = MapGrid.descriptor();
    OrvSurface src = SurfaceOf(texture);
    OrvSurface dst = SurfaceOf(view);
    return lib32::drawpic3D(&grid, &src, &dst, view.width(), view.height(), MapInfo.heightKm,
                            float(fovDeg * kDegToRad), 0.5f, x, y, s.hA, s.xB, s.yB, s.hB, sky, far, mask);
}
}  // namespace

void ResetObservationViews() {
    gObservationViewNumber = 0;
    LastObserveAngle = 40;
}

bool RenderObservation(const ObservationSetup& s, const QImage& texture, float fovDeg, bool stereo, QImage& view,
                       int32_t& row) {
    const int w = view.width();
    TaskPartDone = 0;
    if (!stereo) {
        TaskStepTotal = float(w);
        row = Eye(s, texture, view, fovDeg, s.xA, s.yA, Colorref(166, 202, 240), Colorref(20, 100, 20), 0);
    } else {
        // Each eye runs through all the columns, so a stereo view has twice the steps.
        TaskStepTotal = float(2 * w);
        // The offset is at right angles to the line of sight. Looking east (az 0), sx is 0 and sy
        // is the full offset, so the red eye moves to a smaller row, which is north and thus left,
        // and the cyan eye moves south.
        const float sx = float(s.eye * std::sin(s.az)), sy = float(s.eye * std::cos(s.az));
        const int32_t row1 = Eye(s, texture, view, fovDeg, s.xA + sx, s.yA - sy, Colorref(200, 0, 0),
                                 Colorref(50, 0, 0), Colorref(255, 0, 0));
        // Stopped after the first eye: `view` holds the red image alone and `row` is not written.
        if (TaskState == 0) return false;
        // The second eye is drawn apart and ORed in, which is what drawing it in merge mode gives.
        QImage second(view.size(), QImage::Format_RGB32);
        // Black adds nothing in an OR, so pixels this eye leaves undrawn keep their red value.
        second.fill(Qt::black);
        TaskPartDone = 1;
        gSecondEye = &second;
        const int32_t row2 = Eye(s, texture, second, fovDeg, s.xA - sx, s.yA + sy, Colorref(0, 200, 200),
                                 Colorref(0, 50, 50), Colorref(0, 255, 255));
        // Cleared before `second` goes out of scope, or a later refresh would read a dead image.
        gSecondEye = nullptr;
        OrInto(view, second);
        row = std::min(row1, row2);
    }
    // nearbyint rounds halves to even: a width of 401 gives 200, and 403 gives 202.
    const int cx = int(std::nearbyint(w / 2.0)), cy = int(std::nearbyint(view.height() / 2.0));
    // The mark is drawn after the eyes are merged, so it appears once and in neutral colours. A
    // black ring inside a white one shows on both light and dark ground, and the line joins the
    // target row to the centre.
    if (row >= cy) {
        QPainter p(&view);
        p.setBrush(Qt::NoBrush);
        p.setPen(Qt::black);
        p.drawEllipse(QPoint(cx, cy), 3, 3);
        p.setPen(Qt::white);
        p.drawEllipse(QPoint(cx, cy), 5, 5);
        p.setPen(Qt::black);
        p.drawLine(cx, row, cx, cy - 1);
    }
    return true;
}

// Checks the units and source, settles the canvas, the heights and the flight steps, then draws
// one view or a series. Every exit goes through `finish`, which clears the shared pointers before
// the locals they point at disappear.
void DrawObservationView(ObservationCanvas canvas, int16_t net, int16_t A, int16_t B, float fovDeg, bool stereo,
                         int16_t frames) {
    QImage view;
    bool began = false;
    auto finish = [&](const QString* failure) {
        // An exit before the task began still opens it, already stopped, so that EndTask has a
        // matching BeginTask.
        if (!began) BeginTask(9), TaskState = 0;
        gCanvas = nullptr;
        gDrawing = nullptr;
        SetTaskRefresh(9, nullptr);
        if (failure) EndTaskSaying(*failure);
        else EndTask();
        DrawUnits(0, 1);
    };
    if (A == B || !Units.contains(A) || !Units.contains(B)) return finish(nullptr);
    if (!FindSourcePicture()) return finish(nullptr);
    frmPic* source = CurrentPicture;
    // The terrain wears the map itself: the drawings over it (units, the link line, net lines) are
    // volatile and are cleared for the view, so they never become roads or patches in the terrain.
    const QImage texture = source->Picture1->kept().convertToFormat(QImage::Format_RGB32);
    ObservationSetup s;
    const UnitRecord& ua = Units(A);
    const UnitRecord& ub = Units(B);
    if (!LonLatToPixel(source, ua.Longitude, ua.Latitude, s.xA, s.yA) ||
        !LonLatToPixel(source, ub.Longitude, ub.Latitude, s.xB, s.yB))
        return finish(nullptr);

    if (DrawToNewPicture) {
        frmPic* w = NewPictureWindow();
        if (!w) return finish(nullptr);
        ++gObservationViewNumber;
        w->filename = QStringLiteral("View") + QString::number(gObservationViewNumber) + QStringLiteral(".bmp");
        w->setCaption(w->filename);
        w->Pictype = PicObservation;
        // A view of its own, saved nowhere yet: the save list at exit offers it.
        w->PicIsNew = true;
        w->Source = QStringLiteral("Observation view from ") + ua.Name.trimmed() + QStringLiteral(" to ") +
                    ub.Name.trimmed();
        // In an observation picture these fields hold the observer and the target, not map corners
        // as in a 3D picture.
        w->lon1 = ua.Longitude, w->lat1 = ua.Latitude, w->lon2 = ub.Longitude, w->lat2 = ub.Latitude;
        QSize screen(800, 600);
        if (QScreen* sc = QGuiApplication::primaryScreen()) screen = sc->size();
        QImage blank(screen, QImage::Format_RGB32);
        blank.fill(Qt::black);
        w->Picture1->setKept(blank);
        ArrangePicture(w);
        PlacePictureWindow(w);
        canvas.size = screen;
        canvas.window = w;
        canvas.setCaption = nullptr;
        // Partial views go to the volatile layer; only the final one replaces the kept image.
        canvas.show = [w](const QImage& img, bool final) {
            if (!w->Picture1) return;
            if (final) {
                w->Picture1->setKept(img);
            } else {
                w->Picture1->layer() = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
                w->Picture1->update();
            }
        };
    }
    // The frame loop calls `show` without testing it, so a canvas lacking it is turned away here.
    if (canvas.size.width() < 1 || canvas.size.height() < 1 || !canvas.show) return finish(nullptr);

    if (net < 1) {
        s.hA = DefaultHeightA, s.hB = DefaultHeightB;
    } else {
        s.hA = MemberAntennaHeight(net, A), s.hB = MemberAntennaHeight(net, B);
    }
    // Antenna heights are above ground; adding the unit's elevation makes them heights above sea
    // level.
    s.hA += ua.Elevation, s.hB += ub.Elevation;
    // Rows grow southward, so the angle runs clockwise. A target straight up the picture gives
    // -pi/2, brought to 3 pi/2 by the next line.
    s.az = std::atan2(double(s.yB - s.yA), double(s.xB - s.xA));
    if (s.az < 0) s.az += 2 * M_PI;
    // Converts metres to grid cells: an eye distance of 50 on a map 10 km high with 500 cells
    // gives 50 * 500 / 10000 = 2.5. The lower bound prevents division by zero.
    s.eye = double(EyeDistance) * MapGrid.upperY() / std::max(1.0, 1000.0 * MapInfo.heightKm);

    // Flight set-up.
    int count = 1, n = 1;
    float dx = 0, dy = 0, dh = 0;
    QString folder;
    if (frames > 0) {
        // The path from A to B itself (the last link profile may belong to another pair).
        const double L = PathMetres(ua, ub);
        PathDistance = L / 1000;
        const std::optional<int16_t> frameCount = FlightFrameCount(L, FlightFrameRate, FlightSpeed);
        // A zero count must stop here, as the steps below divide by it.
        if (!frameCount || *frameCount == 0) return finish(nullptr);
        n = *frameCount;
        // Frame i is seen from A + (i - 1) / n of the way to B. With n = 4 and B 100 cells away,
        // the positions start 0, 25, 50, 75.
        dx = (s.xB - s.xA) / float(n), dy = (s.yB - s.yA) / float(n), dh = (s.hB - s.hA) / float(n);
        folder = FlightFolder();
        if (!QDir().mkpath(folder)) {
            const QString text = QStringLiteral("The frames folder could not be made");
            return finish(&text);
        }
        // Frames left from a longer flight would mix with the new ones, so they are deleted first;
        // any answer but Yes ends the flight and leaves them untouched.
        if (!FlightFrameFiles(folder).isEmpty()) {
            if (MsgBox(QStringLiteral("Overwrite flig BMP files ?"), MsgButtons::YesNo, MsgIcon::Question) !=
                MsgResult::Yes)
                return finish(nullptr);
            DeleteFlightFrames(folder);
        }
        count = FlightFramesDrawn(n);
    }

    // Begun only after every check and question, so `finish` knows from `began` whether a task is
    // open.
    BeginTask(9);
    began = true;
    SetTaskRefresh(9, ShowDrawing);
    ClearPictureLayers();
    for (int i = 1; i <= count; ++i) {
        view = QImage(canvas.size, QImage::Format_RGB32);
        view.fill(Qt::black);
        gCanvas = &canvas;
        gDrawing = &view;
        int32_t row = 0;
        const bool drawn = RenderObservation(s, texture, fovDeg, stereo, view, row);
        gDrawing = nullptr;
        // Shown even when stopped, so the partial view stays visible, but never as final.
        canvas.show(view, false);
        if (!drawn) return finish(nullptr);
        QCoreApplication::processEvents();
        // Events may have stopped the task; testing before the save keeps an interrupted frame off
        // the disk.
        if (TaskState == 0) return finish(nullptr);
        if (frames > 0) {
            const QString name = FlightFrameName(i);
            if (canvas.setCaption)
                canvas.setCaption(name + QStringLiteral(" (") + QString::number(i) + QLatin1Char('/') +
                                  QString::number(n) + QLatin1Char(')'));
            if (!view.save(QDir(folder).filePath(name), "BMP")) {
                const QString text = name + QStringLiteral(" could not be saved");
                return finish(&text);
            }
            // Moves the observer after the save, so the first frame is from A itself. The target
            // stays fixed, and so do the azimuth and eye offset, since the path is straight.
            s.xA += dx, s.yA += dy, s.hA += dh;
        }
    }
    if (TaskState != 0) canvas.show(view, true);
    finish(nullptr);
}

}  // namespace orv
