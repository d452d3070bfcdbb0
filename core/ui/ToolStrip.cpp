// Toolbar strip layout, hit test, hover frame and clicks.
#include "ToolStrip.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>

#include "ToolIcons.h"

namespace orv {

// Lays out and paints a toolbar of small icons that wraps into rows, and turns mouse events into
// clicks. Icons are known by their position in this table, so its order must agree with kParts and
// SeparatorBefore. The mouse handlers find the icon under the pointer and pass it to hover, which
// keeps the hot icon and button state that paintEvent draws. A release that counts calls
// onIconClicked with the number. Positions change only in relayout, which needs a call when the
// available width changes.
const std::array<ToolIconInfo, ToolIconCount>& ToolIcons() {
    static const std::array<ToolIconInfo, ToolIconCount> icons = {{
        {"New networks", "mnuFileNewNet", 0},
        {"Open networks", "mnuFileOpenNet", 0},
        {"Save networks", "mnuFileSaveAll", 0},
        {"Networks properties", "mnuFileNet", 0},
        {"Units properties", "mnuFileUnit", 0},
        {"Open map", "mnuFileOpenMap", 0},
        {"Save map as...", "mnuFileSaveMap", 0},
        {"Map properties", "mnuFileMap", 0},
        {"Previous map", "mnuFileMapPrev", 0},
        {"Next map", "mnuFileMapNext", 0},
        {"New picture", "mnuFileNewPic", 0},
        {"Open picture", "mnuFileOpenPic", 0},
        {"Save picture as...", "mnuFileSavePic", 0},
        {"Picture properties", "mnuFilePic", 0},
        {"Print", "mnuFilePrint", 0},
        {"Copy", "mnuEditCopy", 0},
        {"Paste", "mnuEditPaste", 0},
        {"Merge pictures...", "mnuEditMerge", 0},
        {"Fit map to picture/selection", "mnuFixmap", 0},
        {"Elevation grid", "ElevationGridIcon", 0},
        {"Find peak elevation", "mnuPeak", 0},
        {"Show networks", "mnuShowNet", 0},
        {"Radio link", "mnuRadioLink", 0},
        {"Polar radio coverage", "mnuCov", 0},
        {"Cartesian radio coverage", "mnuCov", 1},
        {"Interference radio coverage", "mnuCov", 2},
        {"Visual coverage", "mnuVisualCoverage", 0},
        {"Visual horizon", "mnuHorizon", 0},
        {"GPS options", "mnuGPS", 0},
        {"Stop", "mnuStop", 0},
    }};
    return icons;
}

// True for the first icon of a new group, such as 5 (Open map) and 10 (New picture). Inserting a
// row in ToolIcons means shifting these numbers.
bool SeparatorBefore(int icon) {
    switch (icon) {
        case 5:
        case 10:
        case 14:
        case 15:
        case 19:
        case 22:
        case 28:
        case 29:
            return true;
        default:
            return false;
    }
}

// Places icons 23 pixels apart and starts a row 21 pixels lower when the next one does not fit.
// Icon 5 gets left 126: 3 + 5 * 23 = 118, then 7 for the separator and 1 more. The last icon is
// tested at x = 726, so an inner width of 740 holds everything in one row of height 26; at 739 it
// wraps and the height is 47.
ToolbarLayout LayoutToolbar(int innerWidth) {
    ToolbarLayout l;
    int y = 4, x = 3;
    for (int i = 0; i < ToolIconCount; ++i) {
        if (SeparatorBefore(i)) {
            x += 2;
            l.separatorX[i] = x;
            x += 5;
        }
        // The icon is not tested again after a wrap, so a width too small for any icon still ends,
        // with one icon per row.
        if (x + 14 > innerWidth) {
            y += 21;
            x = 0;
        }
        l.left[i] = x + 1;
        l.top[i] = y + 1;
        x += 23;
    }
    l.height = y + 22;
    return l;
}

// Each icon owns 23 by 21 pixels, the same as the spacing, so neighbours in a group meet without
// gap or overlap: icon 0 has x 1 to 23 and icon 1 begins at 24. The space around a separator gives
// -1. Hidden icons are found too; visibleAt filters them out.
int StripHitTest(const ToolbarLayout& l, int x, int y) {
    for (int i = ToolIconCount - 1; i >= 0; --i) {
        if (l.left[i] - 4 < x && x < l.left[i] + 20 && l.top[i] - 3 < y && y < l.top[i] + 19) return i;
    }
    return -1;
}

// Takes a position relative to the icon's own corner and accepts the 16 pixel picture with 2
// pixels around it, a tighter area than that of StripHitTest.
bool OnIcon(int x, int y) {
    return -2 <= x && x <= 16 + 1 && -2 <= y && y <= 16 + 1;
}

ToolStrip::ToolStrip(QWidget* parent) : QWidget(parent) {
    setObjectName("Picture1");
    // Without tracking, Qt sends moves only while a button is down and the hover frame would not
    // appear.
    setMouseTracking(true);
    for (int i = 0; i < ToolIconCount; ++i) {
        visible_[i] = i != StopIcon;
        enabled_[i] = true;
        icons_[i] = ToolIcon(i);
    }
    // A provisional width, so that painting and hit tests have positions before relayout gets the
    // real one.
    relayout(1024);
}

void ToolStrip::setIconPixmap(int icon, const QPixmap& pixmap) {
    if (icon < 0 || icon >= ToolIconCount) return;
    icons_[icon] = QIcon(pixmap);
    update();
}

// Kept apart from the enabled flag, though either one makes paintEvent draw the disabled look.
void ToolStrip::setIconGreyed(int icon, bool greyed) {
    if (icon < 0 || icon >= ToolIconCount || greyed_[icon] == greyed) return;
    greyed_[icon] = greyed;
    update();
}

// Changes the look only; the mouse handlers go by visible_ and do not read this flag.
void ToolStrip::setIconEnabled(int icon, bool enabled) {
    if (icon < 0 || icon >= ToolIconCount || enabled_[icon] == enabled) return;
    enabled_[icon] = enabled;
    update();
}

void ToolStrip::relayout(int innerWidth) {
    layout_ = LayoutToolbar(innerWidth);
    setFixedHeight(layout_.height);
    update();
}

// Busy leaves just the stop icon, idle leaves all the others. Positions stay as they are, and the
// hot and pressed icons are forgotten because they may now be hidden.
void ToolStrip::setBusy(bool busy) {
    for (int i = 0; i < ToolIconCount; ++i) visible_[i] = busy ? i == StopIcon : i != StopIcon;
    hotIcon_ = -1;
    pressedIcon_ = -1;
    update();
}

int ToolStrip::visibleAt(int x, int y) const {
    int i = StripHitTest(layout_, x, y);
    return i >= 0 && visible_[i] ? i : -1;
}

// Takes -1 for no icon and a nonzero button while one is held. A hidden icon counts as none.
void ToolStrip::hover(int icon, int button) {
    if (icon >= 0 && !visible_[icon]) icon = -1;
    if (icon < 0) {
        hotIcon_ = -1;
        hotButton_ = button;
        update();
        return;
    }
    // Moves within one icon arrive in numbers, so an unchanged state asks for no repaint.
    if (icon == hotIcon_ && button == hotButton_) return;
    hotIcon_ = icon;
    hotButton_ = button;
    update();
}

void ToolStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    p.setPen(shadow);
    p.drawLine(0, 0, width(), 0);
    for (int i = 0; i < ToolIconCount; ++i) {
        if (SeparatorBefore(i)) {
            // Separators do not depend on visible_, so they remain while the strip is busy.
            const int y = layout_.top[i] - 1;
            p.drawLine(layout_.separatorX[i], y - 2, layout_.separatorX[i], y + 18);
        }
    }
    for (int i = 0; i < ToolIconCount; ++i) {
        if (!visible_[i]) continue;
        const bool pressed = i == hotIcon_ && hotButton_ != 0;
        const QIcon::Mode mode = enabled_[i] && !greyed_[i] ? QIcon::Normal : QIcon::Disabled;
        const QPixmap pm = icons_[i].pixmap(QSize(16, 16), devicePixelRatioF(), mode);
        p.drawPixmap(QRect(layout_.left[i] + (pressed ? 1 : 0), layout_.top[i] + (pressed ? 1 : 0), 16, 16),
                     pm);
    }
    if (hotIcon_ >= 0) {
        // The frame runs 3 pixels outside the picture: for icon 0 at left 4 it spans x 1 to 23,
        // the width of its hit area.
        const int l = layout_.left[hotIcon_] - 3, t = layout_.top[hotIcon_] - 3;
        const int r = layout_.left[hotIcon_] + 16 + 3, b = layout_.top[hotIcon_] + 16 + 3;
        const bool pressed = hotButton_ != 0;
        // Light above and left with shadow below and right looks raised; swapping the two looks
        // pressed in.
        p.setPen(pressed ? shadow : light);
        p.drawLine(l, t, r, t);
        p.drawLine(l, t, l, b);
        p.setPen(pressed ? light : shadow);
        p.drawLine(r, t, r, b);
        p.drawLine(l, b, r, b);
    }
}

void ToolStrip::mousePressEvent(QMouseEvent* e) {
    const int i = visibleAt(e->position().toPoint().x(), e->position().toPoint().y());
    // Holds -1 when the press misses every visible icon; the release then goes by the icon under
    // the pointer.
    pressedIcon_ = i;
    hover(i, 1);
}

void ToolStrip::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pt = e->position().toPoint();
    int i;
    if (pressedIcon_ >= 0 && (e->buttons() != Qt::NoButton)) {
        // While a press is held on an icon, that icon keeps the mouse.
        i = OnIcon(pt.x() - layout_.left[pressedIcon_], pt.y() - layout_.top[pressedIcon_]) ? pressedIcon_
                                                                                            : -1;
        // Away from the pressed icon, the frame follows the pointer, but a release there clicks
        // nothing.
        if (i < 0) i = visibleAt(pt.x(), pt.y());
    } else {
        i = visibleAt(pt.x(), pt.y());
    }
    hover(i, e->buttons() == Qt::NoButton ? 0 : 1);
}

void ToolStrip::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint pt = e->position().toPoint();
    int i;
    // A press that began on an icon counts only if it ends on the same one, so sliding off cancels
    // it.
    if (pressedIcon_ >= 0)
        i = OnIcon(pt.x() - layout_.left[pressedIcon_], pt.y() - layout_.top[pressedIcon_]) ? pressedIcon_
                                                                                            : -1;
    else
        i = visibleAt(pt.x(), pt.y());
    pressedIcon_ = -1;
    hover(i, 0);
    if (hotIcon_ < 0) return;
    const int icon = hotIcon_;
    // Clears hotIcon_, which is why the number was copied first. The state is settled before the
    // callback, which may itself change the strip, for example through setBusy.
    hover(-1, 0);
    if (onIconClicked) onIconClicked(icon);
}

void ToolStrip::leaveEvent(QEvent*) {
    // During a held press the frame is left to the move and release handlers.
    if (pressedIcon_ < 0) hover(-1, 0);
}

bool ToolStrip::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* he = static_cast<QHelpEvent*>(e);
        const int i = visibleAt(he->pos().x(), he->pos().y());
        if (i >= 0)
            QToolTip::showText(he->globalPos(), QString::fromLatin1(ToolIcons()[i].tooltip), this);
        else
            QToolTip::hideText();
        // Handled whether or not an icon was hit, so QWidget's own tooltip handling does not run.
        return true;
    }
    return QWidget::event(e);
}

}  // namespace orv
