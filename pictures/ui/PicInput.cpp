// Picture window input: switching windows, cursor keys, presses that move the cursor, selections
// with their distance and azimuth, and zoom pictures made from a selection.
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

#include "Angles.h"
#include "CoordText.h"
#include "MapData.h"
#include "MsgBox.h"
#include "PicCursor.h"
#include "PictureOpen.h"
#include "Task.h"
#include "frmPic.h"

namespace orv {
namespace {

// Turns key and mouse events of a picture window into cursor moves, window switches, selections
// and zoom pictures. Events reach frmPic through keyPressEvent or the event filter, are reduced to
// plain key codes and a modifier mask, and go on to KeyDown, PictureMouseDown or PictureMouseMove.
// A press fixes the drag's start and moves the cursor; moves with a button held stretch the
// selection from there, and a later right press inside it offers a zoom. Shape2, Line3 and the
// drag fields carry the selection between events, and the hooks below do nothing until set.
std::function<bool()> gMouseCoordinates;
std::function<void()> gClearUnitSelection;
std::function<void(frmPic*, float, float, float, float)> gObjectPoint;

constexpr int kPadPlus = 107, kPadMinus = 109;
// The four arrows must stay consecutive, because KeyDown tests them as the range kLeft to kDown.
constexpr int kPgUp = 33, kPgDn = 34, kEsc = 27, kLeft = 37, kUp = 38, kRight = 39, kDown = 40;

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2, 3.5 gives 4.
int Round(double v) {
    return int(std::nearbyint(v));
}

// The bits add up, so Ctrl+Shift is 3 and a test for 2 means Ctrl without Shift or Alt. Other
// modifiers, such as the keypad's, are dropped here.
int ShiftState(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

// The platform's key codes the handlers speak in.
int KeyCode(const QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_PageUp:
            return kPgUp;
        case Qt::Key_PageDown:
            return kPgDn;
        case Qt::Key_Escape:
            return kEsc;
        case Qt::Key_Left:
            return kLeft;
        case Qt::Key_Up:
            return kUp;
        case Qt::Key_Right:
            return kRight;
        case Qt::Key_Down:
            return kDown;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        default:
            break;
    }
    // The keypad's plus and minus move the stereo cursor in depth.
    if (e->modifiers() & Qt::KeypadModifier) {
        if (e->key() == Qt::Key_Plus) return kPadPlus;
        if (e->key() == Qt::Key_Minus) return kPadMinus;
    }
    // Digits and letters get their ASCII codes, so Key_3 gives 51 and KeyDown finds window 3 by
    // taking off 48.
    if (e->key() >= Qt::Key_0 && e->key() <= Qt::Key_9) return 48 + (e->key() - Qt::Key_0);
    if (e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z) return 65 + (e->key() - Qt::Key_A);
    // Unlisted keys share the code 0, which KeyDown still treats as a key press for the stereo
    // cursor.
    return 0;
}

void SetStatus(const QString& text) {
    if (TaskView* view = CurrentTaskView()) view->setStatusText(text);
}

// The inner size of the main window, or of the picture itself without one.
QSize HostInnerSize(const frmPic* f) {
    if (QMdiArea* mdi = GetPictureHost().mdiArea) return mdi->window()->size();
    return f->Picture1->size();
}

// Great-circle distance (km) and azimuth (degrees) from A to B, or nothing when they coincide.
std::optional<std::pair<double, double>> DistanceAzimuth(double lonA, double latA, double lonB, double latB) {
    constexpr double rad = 0.017453292519943278;
    const double la = latA * rad, lb = latB * rad, oa = lonA * rad, ob = lonB * rad;
    const double s1 = std::sin((oa - ob) / 2), s2 = std::sin((la - lb) / 2);
    // Haversine term; the clamp to 0..1 keeps a rounding error from taking asin or sqrt out of its
    // domain.
    const double h = std::min(1.0, std::max(0.0, s1 * s1 * std::cos(la) * std::cos(lb) + s2 * s2));
    const double d = 2 * std::asin(std::sqrt(h));
    // Coinciding points have no azimuth, and sin(d) divides below.
    if (!(d > 0)) return std::nullopt;
    const double cA = (90.0 - latA) * rad, cB = (90.0 - latB) * rad;
    // x is the cosine and y the sine of the azimuth, from the spherical triangle with the pole; cA
    // and cB are the angles from the pole. From 0N 0E to 0N 1E, x is about 0 and y is 1, so the
    // azimuth is 90 and the distance 6367 * 0.01745, about 111.1 km.
    const double x = (std::cos(cB) - std::cos(cA) * std::cos(d)) / std::sin(cA) / std::sin(d);
    const double y = std::sin(cB) / std::sin(d) * std::sin(ob - oa);
    const double az = WrapDegrees360(std::atan2(y, x) / rad);
    // With A at the north pole sin(cA) is 0 and x can become NaN; the caller then shows neither
    // distance nor azimuth.
    if (!std::isfinite(az)) return std::nullopt;
    return std::pair{6367.0 * d, az};
}

}  // namespace

// Works on every picture window, not just the active one. Hiding Shape2 also retires the
// selection's text, since PictureMouseMove adds it only while Shape2 is visible.
void ClearPictureLayers() {
    for (frmPic* f : PictureWindows()) {
        f->Picture1->clearLayer();
        f->Picture1->Line3.visible = false;
        f->Picture1->Shape2.visible = false;
        f->Picture1->update();
    }
}

// The source is asked again on each mouse move, so a changed setting takes effect at once.
void SetMouseCoordinatesSource(std::function<bool()> source) {
    gMouseCoordinates = std::move(source);
}

void SetUnitSelectionClearer(std::function<void()> clearer) {
    gClearUnitSelection = std::move(clearer);
}

// The handler is called for Enter at the cursor's position and for a press after the cursor has
// moved there; x and y are picture pixels.
void SetObjectPointHandler(std::function<void(frmPic* window, float lon, float lat, float x, float y)> handler) {
    gObjectPoint = std::move(handler);
}

void frmPic::keyPressEvent(QKeyEvent* e) {
    KeyDown(KeyCode(e), ShiftState(e->modifiers()));
}

// Returning true ends the event here, so the surface does not handle it as well. Events not picked
// out, such as button releases, go on to QWidget.
bool frmPic::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Label1 && e->type() == QEvent::MouseButtonPress) {
        Label1->hide();
        return true;
    }
    if (watched == Picture1) {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            KeyDown(KeyCode(k), ShiftState(k->modifiers()));
            return true;
        }
        if (e->type() == QEvent::MouseButtonPress) {
            auto* m = static_cast<QMouseEvent*>(e);
            PictureMouseDown(m->button(), ShiftState(m->modifiers()), float(m->position().x()),
                             float(m->position().y()));
            return true;
        }
        if (e->type() == QEvent::MouseMove) {
            auto* m = static_cast<QMouseEvent*>(e);
            PictureMouseMove(m->buttons(), ShiftState(m->modifiers()), float(m->position().x()),
                             float(m->position().y()));
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void frmPic::KeyDown(int key, int shift) {
    // Switching picture windows: PgUp / PgDn without modifiers, Ctrl+1 .. Ctrl+9.
    if ((shift == 2 && key > 48) || (shift == 0 && (key == kPgUp || key == kPgDn))) {
        const auto windows = PictureWindows();
        // Windows count from 1; 0 means the active one was not found, so PgDn then picks the first
        // window and PgUp picks none.
        int current = 0;
        const frmPic* active = ActivePicture();
        for (size_t i = 0; i < windows.size(); ++i)
            if (windows[i] == active) current = int(i) + 1;
        const int wanted = key == kPgUp ? current - 1 : key == kPgDn ? current + 1 : key - 48;
        // The range check drops steps past either end, and also Ctrl with a letter: Ctrl+A asks
        // for window 65 - 48 = 17.
        if (wanted >= 1 && wanted <= int(windows.size())) ActivatePictureWindow(windows[size_t(wanted - 1)]);
    }
    if (key == 13 && gObjectPoint) {
        float x = 0, y = 0;
        if (LonLatToPixel(this, CursorLon, CursorLat, x, y)) gObjectPoint(this, CursorLon, CursorLat, x, y);
    }
    if (key == kEsc) {
        // Escape can arrive in the middle of a task, because the progress function lets window
        // events run. It then only stops the task; selections and layers are cleared by an Escape
        // with no task running.
        if (TaskState > 0)
            TaskState = 0;  // asks the running task to stop
        else {
            if (gClearUnitSelection) gClearUnitSelection();
            ClearPictureLayers();
            if (TaskView* view = CurrentTaskView()) view->clearOverlays();
        }
    } else if (key >= kLeft && key <= kDown) {
        // A 3D view steps by one map cell instead of one pixel. With C = 100, lon1 = 10, lon2 = 11
        // and the cursor in column 50, Right goes to 10 + 51 / 100 = 10.51. Rows count upwards
        // from lat3, so Up adds one. The tests of C and R keep an empty map from dividing by zero.
        if (Pictype == Pic3D) {
            const int C = MapGrid.upperX(), R = MapGrid.upperY();
            if ((key == kLeft || key == kRight) && C > 0) {
                const float lon = MapBounds.lon1 + float(CursorCol + (key == kLeft ? -1 : 1)) / float(C) *
                                                       (MapBounds.lon2 - MapBounds.lon1);
                MoveCursor(lon, CursorLat);
            } else if ((key == kUp || key == kDown) && R > 0) {
                const float lat = MapBounds.lat3 + float(CursorRow + (key == kUp ? 1 : -1)) / float(R) *
                                                       (MapBounds.lat2 - MapBounds.lat3);
                MoveCursor(CursorLon, lat);
            }
        } else {
            // The cross-hairs hold the cursor's pixel even while hidden on a stereo picture, as
            // MoveCursor sets the lines before their visibility. A step to a pixel without a
            // position leaves the cursor where it is.
            float x = float(Picture1->Line1.line.x1()), y = float(Picture1->Line2.line.y1());
            if (key == kLeft) x -= 1;
            if (key == kRight) x += 1;
            if (key == kUp) y -= 1;
            if (key == kDown) y += 1;
            float lon = 0, lat = 0;
            if (PixelToLonLat(this, x, y, lon, lat)) MoveCursor(lon, lat);
        }
    }
    // The stereo cursor: the keypad's plus and minus change its depth, any other key puts it at the
    // cross-hairs the key may have moved.
    if (key != kEsc) {
        if (key == kPadPlus) MoveStereoCursorHook(this, 0, 0, 1, true);
        else if (key == kPadMinus) MoveStereoCursorHook(this, 0, 0, -1, true);
        else if (TaskState == 0)
            MoveStereoCursorHook(this, float(Picture1->Line1.line.x1()), float(Picture1->Line2.line.y1()), 0, false);
    }
}

void frmPic::PictureMouseDown(Qt::MouseButton button, int shift, float X, float Y) {
    // A disabled surface (a task runs, a map is drawn into it) takes no mouse input.
    if (!Picture1->isEnabled()) return;
    inFocus = true;
    float lon = 0, lat = 0;
    // A press without a position moves at most the stereo cursor; the selection and the program
    // cursor stay.
    if (!PixelToLonLat(this, X, Y, lon, lat)) {
        if (TaskState == 0) MoveStereoCursorHook(this, X, Y, 0, false);
        return;
    }
    PictureSurface* s = Picture1;
    if (button == Qt::RightButton && s->Shape2.visible) {
        if (shift == 1) {
            // Shift with the right button stretches the existing selection to this point: the move
            // handler is called as if the left button were dragged, and dragX0 and dragY0 still
            // hold the old start.
            PictureMouseMove(Qt::LeftButton, 0, X, Y);
            return;
        }
        int sL = s->Shape2.rect.x(), sT = s->Shape2.rect.y();
        int sW = s->Shape2.rect.width(), sH = s->Shape2.rect.height();
        if (X < sL || X > sL + sW || Y < sT || Y > sT + sH) return;
        // A straight drag can leave a selection of width or height 0; it is turned down even after
        // Yes, since the proportions below divide by both.
        if (MsgBox(QStringLiteral("Create a \"zoom\" picture from selection?"), MsgButtons::YesNo) ==
                MsgResult::Yes &&
            sW > 0 && sH > 0) {
            // Holds the image on its own, so the zoom is cut from the picture as it was before the
            // new window opened.
            const QImage source = s->kept();
            frmPic* n = OpenPicture(QString(), PicCalibrated);
            if (n) {
                const QSize inner = HostInnerSize(this);
                // The zoom takes 99 % of the host's size but never exceeds this picture: a 1000 x
                // 800 host and a 3000 x 2000 picture give 990 x 792.
                const int H = std::max(1, std::min(Round(0.99 * inner.height()), s->ScaleHeight()));
                const int W = std::max(1, std::min(Round(0.99 * inner.width()), s->ScaleWidth()));
                // The selection is grown about its centre to the zoom's proportions, so nothing
                // selected is lost or distorted. For 990 x 792, a selection 100 wide and 200 high
                // at sL = 300 has its centre at 350, becomes 990 * 200 / 792 = 250 wide and starts
                // at 225. The centre must be taken before the size changes.
                if (double(sH) / sW > double(H) / W) {
                    const int cx = Round(sW / 2.0 + sL);
                    sW = Round(double(W) * sH / H);
                    sL = Round(cx - sW / 2.0);
                } else {
                    const int cy = Round(sH / 2.0 + sT);
                    sH = Round(double(H) * sW / W);
                    sT = Round(cy - sH / 2.0);
                }
                QImage zoom(W, H, QImage::Format_RGB32);
                // The grown selection may reach past the picture's edges; those parts stay black.
                zoom.fill(Qt::black);
                {
                    QPainter p(&zoom);
                    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
                    p.drawImage(QRect(0, 0, W, H), source, QRect(sL, sT, sW, sH));
                }
                n->Picture1->setKept(zoom);
                ArrangePicture(n);
                // Corners run clockwise from the top left and are read through this window, whose
                // calibration fits sL and sT. The -1 takes the last pixel inside the selection.
                PixelToLonLat(this, float(sL), float(sT), n->lon1, n->lat1);
                PixelToLonLat(this, float(sL + sW - 1), float(sT), n->lon2, n->lat2);
                PixelToLonLat(this, float(sL + sW - 1), float(sT + sH - 1), n->lon3, n->lat3);
                PixelToLonLat(this, float(sL), float(sT + sH - 1), n->lon4, n->lat4);
                n->Pictype = PicCalibrated;
                n->Source = QStringLiteral("Zoom of ") + QFileInfo(filename).fileName();
            }
        } else {
            return;
        }
    }
    // Reached by an ordinary press and after a zoom alike: the old selection goes and a new drag
    // starts here.
    s->Shape2.visible = false;
    s->Line3.visible = false;
    s->update();
    SetStatus(QString());
    dragX0 = dragX1 = Round(X);
    dragY0 = dragY1 = Round(Y);
    // Must precede the object handler, which may then rely on the cursor being at the pressed
    // point, unless a task kept it from moving.
    MoveCursor(lon, lat);
    if (gObjectPoint) gObjectPoint(this, lon, lat, X, Y);
    if (TaskState == 0) MoveStereoCursorHook(this, X, Y, 0, false);
}

void frmPic::PictureMouseMove(Qt::MouseButtons buttons, int /*shift*/, float X, float Y) {
    PictureSurface* s = Picture1;
    if (!s->isEnabled()) return;
    // inFocus is set by a press on this picture, so a button already held when the mouse comes in
    // starts no selection before that.
    if (buttons != Qt::NoButton && inFocus && Pictype < Pic3D && TaskState == 0) {
        dragX1 = std::clamp(Round(X), 0, s->ScaleWidth());
        dragY1 = std::clamp(Round(Y), 0, s->ScaleHeight());
        const int dx = dragX1 - dragX0, dy = dragY1 - dragY0;
        // Under 4 pixels across and 6 down the movement counts as a click with an unsteady hand,
        // not as a selection.
        if (std::abs(dx) < 4 && std::abs(dy) < 6) {
            selectionText.clear();
            s->Shape2.visible = false;
        } else {
            // The rectangle starts at the smaller coordinate whichever way the drag goes: from x =
            // 50 to 20 it has left 20 and width 30. Line3 keeps the drag's direction, which the
            // azimuth follows.
            s->Shape2.rect =
                QRect(dx < 1 ? dragX1 : dragX0, dy < 1 ? dragY1 : dragY0, std::abs(dx), std::abs(dy));
            s->Line3.line = QLine(dragX0, dragY0, dragX1, dragY1);
            s->Shape2.visible = s->Line3.visible = true;
            selectionText = QStringLiteral(" Selection W=") + QString::number(std::abs(dx)) +
                            QStringLiteral(" H=") + QString::number(std::abs(dy));
            float lonA = 0, latA = 0, lonB = 0, latB = 0;
            if (PixelToLonLat(this, float(dragX0), float(dragY0), lonA, latA) &&
                PixelToLonLat(this, float(dragX1), float(dragY1), lonB, latB)) {
                if (auto da = DistanceAzimuth(lonA, latA, lonB, latB)) {
                    QLocale locale;
                    // Keeps the locale's decimal sign but writes no thousands separators.
                    locale.setNumberOptions(QLocale::OmitGroupSeparator);
                    selectionText += QStringLiteral(" D=") + locale.toString(da->first, 'f', 3) +
                                     QStringLiteral("km") + QStringLiteral(" Az=") +
                                     locale.toString(da->second, 'f', 1) + QStringLiteral("°");
                }
            }
        }
        s->update();
    }
    QString text;
    float lon = 0, lat = 0;
    // The comparison must come last, as PixelToLonLat fills lon and lat first. An unchanged
    // position adds no coordinates.
    if (gMouseCoordinates && gMouseCoordinates() && PixelToLonLat(this, X, Y, lon, lat) &&
        (lon != lastMouseLon || lat != lastMouseLat)) {
        text = FormatLatDms(lat) + QLatin1Char(' ') + FormatLonDms(lon);
        lastMouseLon = lon;
        lastMouseLat = lat;
    }
    if (s->Shape2.visible) text += selectionText;
    // An empty text leaves the status line as it is, so moving without news does not wipe another
    // message.
    if (!text.isEmpty()) SetStatus(text);
}

}  // namespace orv
