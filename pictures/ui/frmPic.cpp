// The picture window: layout, scrolling, activation and closing.
#include "frmPic.h"

#include <QLabel>

#include <QCloseEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSizeGrip>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <algorithm>

#include "PicTransform.h"
#include "Task.h"

namespace orv {

// Keeps the set of open picture windows and lays each one out around its drawing surface. A window
// enters the registry when constructed and leaves it when destroyed; the global references are
// QPointers, so a deleted window reads as null. With a host area the active picture is the area's
// current child, without one it is the window last activated. ArrangePicture() is the one place
// that decides on scroll bars and picture position, and it runs after each resize and once for a
// new window.
QPointer<frmPic> CurrentPicture;

namespace {

PictureHost gHost;
// Windows are appended as they are constructed, which gives PictureWindows() its opening order.
std::vector<QPointer<frmPic>>& Registry() {
    static std::vector<QPointer<frmPic>> windows;
    return windows;
}
// Set at each activation but read only when there is no host area.
QPointer<frmPic> gActiveStandalone;

}  // namespace

void SetPictureHost(const PictureHost& host) {
    static QMetaObject::Connection activation;
    // The previous connection is dropped before a new one is made; otherwise setting the same area
    // twice would run Activate() twice for one activation.
    QObject::disconnect(activation);
    gHost = host;
    if (host.mdiArea) {
        activation = QObject::connect(
            host.mdiArea, &QMdiArea::subWindowActivated, host.mdiArea, [](QMdiSubWindow* sub) {
                // The signal carries null when no child is active, and a child may hold something
                // other than a picture.
                if (auto* pic = sub ? qobject_cast<frmPic*>(sub->widget()) : nullptr) pic->Activate();
            });
    }
}
const PictureHost& GetPictureHost() {
    return gHost;
}

frmPic::frmPic(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    // Takes the keys while its drawing surface is disabled by a task.
    setFocusPolicy(Qt::ClickFocus);
    Picture1 = new PictureSurface(this);
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    Picture2 = new QSizeGrip(this);
    HScroll1->hide();
    VScroll1->hide();
    Picture2->hide();
    // A bar's value is the number of pixels scrolled off, so value v puts the surface at -v. The
    // other coordinate is left alone.
    connect(HScroll1, &QScrollBar::valueChanged, this, [this](int v) { Picture1->move(-v, Picture1->y()); });
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int v) { Picture1->move(Picture1->x(), -v); });
    Picture1->installEventFilter(this);
    // As a child of the surface, the label scrolls along with the picture.
    Label1 = new QLabel(Picture1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFrameShape(QFrame::Box);
    Label1->setAutoFillBackground(true);
    QPalette infoPalette = Label1->palette();
    infoPalette.setColor(QPalette::Window, QColor(255, 255, 192));
    infoPalette.setColor(QPalette::WindowText, Qt::black);
    Label1->setPalette(infoPalette);
    Label1->setTextFormat(Qt::PlainText);
    Label1->move(0, 10);
    Label1->hide();
    Label1->installEventFilter(this);
    Registry().push_back(this);
}

frmPic::~frmPic() {
    auto& r = Registry();
    // The QPointers still point to this object here, since they are cleared only later in the base
    // destructors; hence the comparison with this besides the null test.
    r.erase(std::remove_if(r.begin(), r.end(),
                           [this](const QPointer<frmPic>& p) { return p.isNull() || p == this; }),
            r.end());
    if (CurrentPicture == this) CurrentPicture = nullptr;
}

QWidget* frmPic::frame() const {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
    return const_cast<frmPic*>(this);
}

QSize frmPic::sizeHint() const {
    return Picture1 ? Picture1->size() : QWidget::sizeHint();
}

void frmPic::setCaption(const QString& caption) {
    setWindowTitle(caption);
    frame()->setWindowTitle(caption);
}

QString frmPic::caption() const {
    return frame()->windowTitle();
}

void frmPic::Activate() {
    gActiveStandalone = this;
    if (TaskState == 0) {
        // While a task runs, the status line is left to it.
        if (TaskView* view = CurrentTaskView()) view->setStatusText(Source);
    }
}

void frmPic::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    ArrangePicture(this);
    QWidget* f = frame();
    // A minimised window leaves the stored state alone. NewPictureWindow() reads it, so a new
    // window opens maximised when the last one laid out was.
    if (!f->isMinimized() && gHost.childState) *gHost.childState = f->isMaximized() ? 2 : 0;
}

void frmPic::closeEvent(QCloseEvent* e) {
    if (TaskState > 0) {
        TaskState = 0;  // asks the running task to stop; the window stays
        e->ignore();
        return;
    }
    // Deletion follows only later, so the reference is cleared now to keep commands off a closing
    // window.
    if (CurrentPicture == this) CurrentPicture = nullptr;
    e->accept();
}

void frmPic::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    inFocus = false;
}

void ArrangePicture(frmPic* f) {
    if (!f || f->frame()->isMinimized()) return;
    int sw = f->width(), sh = f->height();
    int pw = f->Picture1->width(), ph = f->Picture1->height();
    bool hbar = false, vbar = false;
    // A window smaller than a scroll bar leaves a side below zero while the shown part is already
    // nothing: the loop ends once neither side can shrink further.
    bool changed = true;
    // One bar takes room from the other axis and can make a second bar necessary. With 16 pixel
    // bars, a 390x500 picture in a 400x300 window first gets a vertical bar, leaving 384 of width;
    // that is less than 390, so a horizontal bar follows and the shown part ends at 384x284.
    while (changed && (sw < pw || sh < ph)) {
        changed = false;
        if (sw < pw) {
            const int shown = std::max(0, sw);
            changed |= shown != pw;
            pw = shown;
            if (!hbar) {
                hbar = changed = true;
                sh -= f->HScroll1->sizeHint().height();
            }
        }
        if (sh < ph) {
            const int shown = std::max(0, sh);
            changed |= shown != ph;
            ph = shown;
            if (!vbar) {
                vbar = changed = true;
                sw -= f->VScroll1->sizeHint().width();
            }
        }
    }
    // A scrolled position is kept as far as the new range allows; a side that fits is centred.
    const int rangeX = hbar ? f->Picture1->width() - pw : 0;
    const int rangeY = vbar ? f->Picture1->height() - ph : 0;
    QPoint pos = f->Picture1->pos();
    // In that example rangeY is 500 - 284 = 216, so a picture standing at y = -300 comes back to
    // -216. A side without a bar is centred in the room the other bar leaves.
    pos.setX(hbar ? std::clamp(pos.x(), -rangeX, 0) : (sw - pw) / 2);
    pos.setY(vbar ? std::clamp(pos.y(), -rangeY, 0) : (sh - ph) / 2);
    {
        // Each bar tells where the picture stands; a hidden one keeps no range, so that no value
        // left from an earlier layout can move the picture while no bar shows it.
        const QSignalBlocker quietH(f->HScroll1), quietV(f->VScroll1);
        f->HScroll1->setRange(0, rangeX);
        f->HScroll1->setValue(-std::min(pos.x(), 0));
        f->VScroll1->setRange(0, rangeY);
        f->VScroll1->setValue(-std::min(pos.y(), 0));
    }
    f->Picture1->move(pos);
    f->VScroll1->setVisible(vbar);
    f->HScroll1->setVisible(hbar);
    const int barW = f->VScroll1->sizeHint().width(), barH = f->HScroll1->sizeHint().height();
    if (vbar) {
        f->VScroll1->raise();
        // The bar ends at ph, above the corner where the size grip goes when both bars show.
        f->VScroll1->setGeometry(f->width() - barW, 0, barW, ph);
        f->VScroll1->setPageStep(10);
    }
    if (hbar) {
        f->HScroll1->raise();
        f->HScroll1->setGeometry(0, f->height() - barH, pw, barH);
        f->HScroll1->setPageStep(10);
    }
    if (hbar && vbar) {
        f->Picture2->setGeometry(pw, ph, barW, barH);
        f->Picture2->setVisible(!f->frame()->isMaximized());
        f->Picture2->raise();
    } else {
        f->Picture2->hide();
    }
    f->Picture1->setFocus();
}

void SetPicturesBusy(bool busy) {
    for (frmPic* f : PictureWindows()) {
        // The focus moves to the window before the surface is disabled, since Qt takes it from a
        // disabled widget and keys such as Esc would miss the window.
        if (busy && f->Picture1->hasFocus()) f->setFocus();
        f->Picture1->setEnabled(!busy);
    }
    if (!busy)
        if (frmPic* active = ActivePicture()) active->Picture1->setFocus();
}

frmPic* NewPictureWindow() {
    auto* pic = new frmPic;
    if (gHost.mdiArea) {
        QMdiSubWindow* sub = gHost.mdiArea->addSubWindow(pic);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        if (gHost.childState && *gHost.childState == 2)
            sub->showMaximized();
        else
            sub->show();
    } else {
        // Without a host the window is only sized; showing it is left to the caller.
        pic->resize(400, 300);
    }
    ArrangePicture(pic);
    return pic;
}

void PlacePictureWindow(frmPic* window) {
    auto* sub = window ? qobject_cast<QMdiSubWindow*>(window->frame()) : nullptr;
    QMdiArea* mdi = sub ? sub->mdiArea() : nullptr;
    if (!mdi || sub->isMaximized() || sub->isMinimized()) return;
    // Pending layout work is finished first, so that the difference of the two sizes below really
    // is the frame's border and title bar.
    if (sub->layout()) sub->layout()->activate();
    const QSize area = mdi->viewport()->size();
    const QSize decoration = sub->size() - window->QWidget::size();
    // The minimum comes last and so wins over the area. An 800x600 picture with 10x36 of
    // decoration asks for 810x636 and gets 810x500 in a 1000x500 area.
    const QSize size = (window->Picture1->size() + decoration)
                           .boundedTo(area)
                           .expandedTo(sub->minimumSizeHint());
    if (size.isEmpty()) return;
    // The window opened just before this one, among those shown in their normal state.
    QMdiSubWindow* before = nullptr;
    // The list is in creation order and stops at this window, so the last match is its nearest
    // predecessor.
    for (QMdiSubWindow* w : mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (w == sub) break;
        if (w->isVisible() && !w->isMinimized() && !w->isMaximized()) before = w;
    }
    QPoint at(0, 0);
    if (before) {
        QStyleOptionTitleBar bar;
        bar.initFrom(sub);
        const int step = std::max(8, sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, sub));
        const QPoint next = before->pos() + QPoint(step, step);
        // A window at (30, 30) and a step of 30 propose (60, 60). A size of 810x636 then reaches
        // down to 696, which fits an area 800 high but not one of 650, where (0, 0) is used.
        if (next.x() >= 0 && next.y() >= 0 && QRect(QPoint(0, 0), area).contains(QRect(next, size))) at = next;
    }
    sub->setGeometry(QRect(at, size));
}

std::vector<frmPic*> PictureWindows() {
    std::vector<frmPic*> out;
    for (const auto& p : Registry())
        if (p) out.push_back(p);
    return out;
}

frmPic* ActivePicture() {
    if (gHost.mdiArea) {
        // The main window's active child also while a tool window over it (the elevation grid,
        // the radio link) has the focus.
        QMdiSubWindow* sub = gHost.mdiArea->currentSubWindow();
        return sub ? qobject_cast<frmPic*>(sub->widget()) : nullptr;
    }
    return gActiveStandalone;
}

void ActivatePictureWindow(frmPic* window) {
    if (!window) return;
    if (gHost.mdiArea) {
        // Activate() is not called here: the area's activation signal does that through the
        // connection made in SetPictureHost().
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
            gHost.mdiArea->setActiveSubWindow(sub);
    } else {
        window->raise();
        window->Activate();
    }
}

// A null window gives false and leaves the outputs untouched. The size is read from the surface at
// each call, so pixels refer to the picture as it is now.
bool LonLatToPixel(const frmPic* w, float lon, float lat, float& x, float& y) {
    if (!w) return false;
    return LonLatToPixel(static_cast<const PicData&>(*w), w->Picture1->ScaleWidth(),
                         w->Picture1->ScaleHeight(), lon, lat, x, y);
}

bool PixelToLonLat(const frmPic* w, float x, float y, float& lon, float& lat) {
    if (!w) return false;
    return PixelToLonLat(static_cast<const PicData&>(*w), w->Picture1->ScaleWidth(),
                         w->Picture1->ScaleHeight(), x, y, lon, lat);
}

}  // namespace orv
