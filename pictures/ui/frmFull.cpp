// The full-screen view.
#include "frmFull.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include "ProgramHooks.h"
#include "frmMain.h"
#include "frmPic.h"

namespace orv {

// Shows a fixed image on a borderless grey window by moving the label that carries it. event()
// calls centre(), which places the label and decides for each axis whether it can be panned; the
// arrow keys and the drag obey those two flags. Input over the image arrives through
// eventFilter(), input on the grey through the window's own handlers. The window deletes itself on
// closing, so a pointer to it is good only until then.
frmFull::frmFull(const QImage& image, QWidget* owner) : QWidget(owner, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmFull"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(100, 100, 100));
    setPalette(pal);
    picture1 = new QLabel(this);
    picture1->setPixmap(QPixmap::fromImage(image));
    picture1->resize(image.size());
    picture1->setMouseTracking(true);
    picture1->installEventFilter(this);
    setFocusPolicy(Qt::StrongFocus);
}

QPoint frmFull::imagePosition() const {
    return picture1->pos();
}

void frmFull::centre() {
    // A negative offset means the image overhangs the window, which turns panning on for that
    // axis: 2400 pixels in a 1920 wide window give left = -240.
    const int left = (width() - picture1->width()) / 2, top = (height() - picture1->height()) / 2;
    panH_ = left < 0;
    panV_ = top < 0;
    picture1->move(left, top);
    setCursor(Qt::CrossCursor);
}

void frmFull::moveImage(int left, int top) {
    picture1->move(left, top);
}

bool frmFull::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show || e->type() == QEvent::Resize) {
        // centre() runs on activation too, so coming back to the window drops an earlier pan.
        const bool handled = QWidget::event(e);
        centre();
        return handled;
    }
    return QWidget::event(e);
}

void frmFull::keyPressEvent(QKeyEvent* e) {
    const Qt::KeyboardModifiers held =
        e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int step = held ? 1 : 10;
    const int W = width(), H = height();
    const int iw = picture1->width(), ih = picture1->height();
    QPoint p = picture1->pos();
    switch (e->key()) {
        case Qt::Key_Left:
            // The right edge of the image stops at the window's: with W 1920 and iw 2400, x stays
            // between -480 and 0, and a step of 10 from -475 ends at -480.
            if (panH_) moveImage(std::max(W - iw, p.x() - step), p.y());
            return;
        case Qt::Key_Up:
            if (panV_) moveImage(p.x(), std::max(H - ih, p.y() - step));
            return;
        case Qt::Key_Right:
            if (panH_) moveImage(std::min(0, p.x() + step), p.y());
            return;
        case Qt::Key_Down:
            if (panV_) moveImage(p.x(), std::min(0, p.y() + step));
            return;
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
            return;
        default:
            if (!held) close();
    }
}

void frmFull::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) close();
}

bool frmFull::eventFilter(QObject* watched, QEvent* e) {
    if (watched != picture1) return QWidget::eventFilter(watched, e);
    switch (e->type()) {
        case QEvent::MouseButtonDblClick:
            close();
            return true;
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() == Qt::RightButton) {
                close();
            } else {
                // Both points start equal, so a click without a move shifts nothing at release.
                // They are relative to the image, which rests during the drag, so their difference
                // is the whole shift.
                pressed_ = last_ = m->position().toPoint();
                setCursor(Qt::SizeAllCursor);
            }
            return true;
        }
        case QEvent::MouseMove:
            last_ = static_cast<QMouseEvent*>(e)->position().toPoint();
            return true;
        case QEvent::MouseButtonRelease: {
            QPoint p = picture1->pos();
            const int W = width(), H = height();
            if (panH_) p.setX(std::min(0, std::max(W - picture1->width(), p.x() + last_.x() - pressed_.x())));
            if (panV_)
                p.setY(std::min(0, std::max(H - picture1->height(), p.y() + last_.y() - pressed_.y())));
            moveImage(p.x(), p.y());
            setCursor(Qt::CrossCursor);
            return true;
        }
        default:
            return QWidget::eventFilter(watched, e);
    }
}

void frmFull::closeEvent(QCloseEvent* e) {
    unsetCursor();
    QWidget::closeEvent(e);
}

frmFull* ShowFullScreen() {
    frmPic* active = ActivePicture();
    if (!active) return nullptr;
    // The tool windows go first; the view then takes its own copy of the image, centred by the
    // show event.
    CloseToolWindows();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto* view = new frmFull(active->Picture1->currentImage(), MainWindow());
    view->showFullScreen();
    view->activateWindow();
    view->setFocus();
    QApplication::restoreOverrideCursor();
    return view;
}

}  // namespace orv
