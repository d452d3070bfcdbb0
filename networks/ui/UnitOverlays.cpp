// Drawing the units over the picture windows and placing a unit.
#include "UnitOverlays.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <cmath>

#include "AppSettings.h"
#include "MapData.h"
#include "MsgBox.h"
#include "NetLimits.h"
#include "NetModel.h"
#include "PicCursor.h"
#include "PictureSurface.h"
#include "ProgramHooks.h"
#include "Task.h"
#include "frmPic.h"

namespace orv {

namespace {

// DrawOnWindow picks pictures from here by each unit's icon number. While the store is empty,
// units are marked with a small cross instead.
std::vector<QImage> gIcons;
// Start-up code fills these callbacks. PlaceUnit tests each one before calling it, so a missing
// callback is simply skipped.
UnitPlacementServices gPlacement;

// Red sits in the lowest byte and blue in the third: 0x0000FF gives pure red and 0xFF0000 pure
// blue. The top byte is ignored.
QColor ColorOf(uint32_t v) {
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

// Halves go to the even neighbour in the default rounding mode, so 2.5 becomes 2 and 3.5 becomes
// 4. Label, icon and painted mark share this rounding, which keeps them aligned.
int Round(double v) {
    return static_cast<int>(std::nearbyint(v));
}

QFont TemplateFont() {
    QFont f(QStringLiteral("Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(8);
    return f;
}

// The background colour is stored in either case, but the label fills itself with it only when
// `opaque` is set. Otherwise the picture shows through behind the text.
void SetLabelColours(QLabel* l, uint32_t fore, uint32_t back, bool opaque) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, ColorOf(fore));
    p.setColor(QPalette::Window, ColorOf(back));
    l->setPalette(p);
    l->setAutoFillBackground(opaque);
}

// Which units of first..last are drawn at all.
std::vector<bool> DrawnUnits(int first, int last) {
    // Element 0 stands for unit `first`, not unit 0. With an empty unit table the range is 1..0
    // and the result is empty.
    std::vector<bool> drawn(static_cast<size_t>(std::max(0, last - first + 1)), false);
    const bool several = last > first;
    for (int i = first; i <= last; ++i) {
        // A disabled unit keeps its false entry, which makes DrawOnWindow hide its label and icon
        // rather than leave them standing.
        if (Units(i).Enabled == 0) continue;
        // A unit drawn on its own is never hidden by the members-only option.
        drawn[static_cast<size_t>(i - first)] =
            !(ShowMembersOnly != 0 && several) || NetModel.memberOfVisibleNet(i);
    }
    return drawn;
}

// Does the work of DrawUnits for one window: each unit gets its label and icon widgets placed, and
// the same marks painted into the drawing layer. `drawn` must cover first..last, as built by
// DrawnUnits.
void DrawOnWindow(frmPic* w, int first, int last, const std::vector<bool>& drawn, int mode) {
    PictureSurface* surface = w->Picture1;
    if (!surface) return;
    // This wipes the marks of all units, even when only one is redrawn. The other units then
    // remain visible through their label and icon widgets alone.
    if (mode == 1) surface->clearLayer();
    UnitOverlaySet* set = UnitOverlaysOf(w, true);
    // The unit table may have grown or shrunk since the last drawing, so the widgets are matched
    // to it before they are indexed by unit number.
    set->resize(Units.upper());
    QImage& layer = surface->layer();
    QPainter painter;
    // Without a usable layer the painting is skipped, but the widgets are still placed.
    const bool painting = !layer.isNull() && painter.begin(&layer);
    const QFont baseFont = set->Label4.size() > 1 ? set->Label4[1]->font() : TemplateFont();

    for (int i = first; i <= last; ++i) {
        if (static_cast<size_t>(i) >= set->Label4.size()) break;
        QLabel* L = set->Label4[static_cast<size_t>(i)];
        QLabel* I = set->Image1[static_cast<size_t>(i)];
        const UnitRecord& u = Units(i);
        float x = 0, y = 0;
        // The tests run from left to right: the position is converted only for a unit that is to
        // be drawn and has one, and x and y are used only if the conversion succeeds.
        const bool shown = drawn[static_cast<size_t>(i - first)] && u.placed() &&
                           LonLatToPixel(w, u.Longitude, u.Latitude, x, y);
        if (!shown) {
            I->hide();
            L->hide();
            L->setEnabled(false);
            continue;
        }
        const QColor fore = ColorOf(u.ForeColor);
        const QColor back = ColorOf(u.BackColor);
        const int px = Round(x), py = Round(y);
        const bool hasIcon = UnitIcon(i) != NoUnitIcon && !gIcons.empty();
        QImage icon;
        // `t` becomes the top edge of the label. It is the site itself for a cross, and the lower
        // edge of the icon when there is one.
        double t = y;
        if (!hasIcon) {
            // The cross takes the unit's own colour.
            if (mode != 2 && painting) {
                painter.setPen(QPen(fore, 1));
                painter.drawLine(px - 2, py, px + 2, py);
                painter.drawLine(px, py - 2, px, py + 2);
            }
        } else {
            // An icon number beyond the store falls back to the last icon: with 10 icons, number
            // 12 shows index 9.
            icon = gIcons[std::min<size_t>(gIcons.size() - 1, UnitIcon(i))];
            I->setPixmap(QPixmap::fromImage(icon));
            I->resize(icon.size());
            t = y + icon.height() / 2.0;
        }

        L->setEnabled(true);
        QFont font = baseFont;
        // The bold face of a selected unit must be set before the label is measured, since it
        // widens the text and so shifts a centred or left-hand label.
        font.setBold((UnitFlags(i) & UnitSelectedFlag) != 0);
        L->setFont(font);
        // Style bit 0x80 suppresses the name. The added blank means that a unit without a name
        // still has a one-character caption, which is why `hasText` below trims it again.
        const QString caption = (u.Style & 0x80) ? QString() : u.Name.trimmed() + QLatin1Char(' ');
        L->setText(caption);
        L->adjustSize();
        const int top = Round(t);
        const int left = LabelLeft(x, u.Style, L->width());
        L->move(left, top);
        const bool hasText = !caption.trimmed().isEmpty();
        const bool opaque = hasText && !(u.Style & 0x01);
        const QFontMetrics fm(font);
        // The background is painted before the text, which would otherwise be covered. Style bit
        // 0x01 leaves it out, as does an empty caption.
        if (opaque && mode != 2 && painting) {
            painter.fillRect(QRect(left, top, fm.horizontalAdvance(caption), fm.height()), back);
        }
        SetLabelColours(L, u.ForeColor, u.BackColor, opaque);
        if (painting) {
            if (mode == 2) {
                painter.setPen(QPen(fore, 1));
                painter.setBrush(back);
                painter.drawEllipse(QPoint(px, py), 2, 2);
                // One painter serves all the units, so the brush is reset to keep it from filling
                // shapes drawn later.
                painter.setBrush(Qt::NoBrush);
            } else if (hasText) {
                painter.setFont(font);
                painter.setPen(fore);
                painter.drawText(QRect(left, top, fm.horizontalAdvance(caption), fm.height()),
                                 Qt::AlignLeft | Qt::AlignTop, caption);
            }
        }
        if (!hasIcon) {
            I->hide();
        } else {
            // The icon's bottom edge meets the label's top. For a site at y = 100 and an icon 16
            // high, the label starts at 108 and the icon at 92, which centres the icon on the
            // site.
            const int il = Round(x - icon.width() / 2.0), it = top - icon.height();
            I->move(il, it);
            if (mode != 2 && painting) painter.drawImage(il, it, icon);
            I->show();
            I->raise();
        }
        L->setVisible(hasText);
        // Raised after the icon, so the name stays on top where the two overlap.
        if (hasText) L->raise();
    }
    if (painting) painter.end();
    surface->update();
}

}  // namespace

// Replaces the whole store. Icons already on the windows keep their old picture until the next
// DrawUnits.
void SetUnitIcons(std::vector<QImage> icons) {
    gIcons = std::move(icons);
}
const std::vector<QImage>& UnitIcons() {
    return gIcons;
}

// Only bits 1 to 3 of `style` count here; the division drops bit 0 and the mask drops the rest.
// For x = 100 and a label 40 wide, style 0 gives 80, style 4 gives 60 and style 2 gives 100.
int LabelLeft(float x, uint8_t style, int labelWidth) {
    switch ((style / 2) & 7) {
        case 0:
            return Round(x - labelWidth / 2.0);
        case 2:
            return Round(x - labelWidth);
        default:
            return Round(x);
    }
}

// The surface is the parent of the set and of its labels, so Qt deletes them all with it. The
// object name is the key by which UnitOverlaysOf finds the set again.
UnitOverlaySet::UnitOverlaySet(QWidget* surface) : QObject(surface), surface_(surface) {
    setObjectName(QStringLiteral("UnitOverlays"));
    auto* label = new QLabel(surface);
    label->setFont(TemplateFont());
    label->hide();
    auto* image = new QLabel(surface);
    image->hide();
    Label4.push_back(label);
    Image1.push_back(image);
}

// Turns a press or double click on a label or icon into a call for its unit number, found by
// searching both vectors from element 1. Other events, and widgets not found there, take the
// default path.
bool UnitOverlaySet::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick)
        return QObject::eventFilter(watched, e);
    int unit = 0;
    for (size_t i = 1; i < Label4.size() && unit == 0; ++i)
        if (Label4[i] == watched || (i < Image1.size() && Image1[i] == watched)) unit = static_cast<int>(i);
    if (unit == 0) return QObject::eventFilter(watched, e);
    if (e->type() == QEvent::MouseButtonPress) {
        frmPic* window = nullptr;
        // The surface lies somewhere inside the picture window, so the parents are climbed until a
        // frmPic turns up.
        for (QObject* o = surface_; o && !window; o = o->parent()) window = qobject_cast<frmPic*>(o);
        const auto* m = static_cast<QMouseEvent*>(e);
        const Qt::KeyboardModifiers mods = m->modifiers();
        const int shift = (mods & Qt::ShiftModifier ? 1 : 0) | (mods & Qt::ControlModifier ? 2 : 0) |
                          (mods & Qt::AltModifier ? 4 : 0);
        if (window) UnitLabelMouseDown(window, unit, m->button(), shift);
    }
    if (e->type() == QEvent::MouseButtonDblClick) {
        frmPic* window = nullptr;
        for (QObject* o = surface_; o && !window; o = o->parent()) window = qobject_cast<frmPic*>(o);
        if (window) UnitLabelDoubleClick(window, unit);
    }
    // Accepted, so that the toolkit does not hand the press on to the picture beneath.
    e->accept();
    return true;
}

// Five units give six elements, because element 0 is the template. A negative count is treated as
// zero, so the template that supplies the font is never deleted.
void UnitOverlaySet::resize(int units) {
    const size_t want = static_cast<size_t>(std::max(0, units)) + 1;
    while (Label4.size() > want) {
        delete Label4.back();
        Label4.pop_back();
    }
    while (Image1.size() > want) {
        delete Image1.back();
        Image1.pop_back();
    }
    while (Label4.size() < want) {
        auto* l = new QLabel(surface_);
        l->setFont(Label4.front()->font());
        // Without the filter, presses on the new label would never reach eventFilter. The
        // templates get none, as they stand for no unit.
        l->installEventFilter(this);
        l->hide();
        Label4.push_back(l);
    }
    while (Image1.size() < want) {
        auto* i = new QLabel(surface_);
        i->installEventFilter(this);
        i->hide();
        Image1.push_back(i);
    }
}

void UnitOverlaySet::hideAll() {
    for (QLabel* l : Label4) l->hide();
    for (QLabel* i : Image1) i->hide();
}

UnitOverlaySet* UnitOverlaysOf(frmPic* window, bool create) {
    if (!window || !window->Picture1) return nullptr;
    auto* set = window->Picture1->findChild<UnitOverlaySet*>(QStringLiteral("UnitOverlays"),
                                                             Qt::FindDirectChildrenOnly);
    if (!set && create) set = new UnitOverlaySet(window->Picture1);
    return set;
}

bool IsTwoDimensionalPicture(const frmPic* window) {
    return window && (window->Pictype == PicMap || window->Pictype == PicCalibrated) && !window->isStereo();
}

// A unit number outside the table means the whole table, and a mode outside 0..2 is clamped to the
// nearest. Which units are drawn is decided once, so every window shows the same set.
void DrawUnits(int16_t unit, int16_t mode) {
    const int m = std::clamp<int>(mode, 0, 2);
    int first = 1, last = Units.upper();
    if (unit >= 1 && unit <= Units.upper()) first = last = unit;
    const std::vector<bool> drawn = DrawnUnits(first, last);
    for (frmPic* w : PictureWindows())
        if (IsTwoDimensionalPicture(w)) DrawOnWindow(w, first, last, drawn, m);
}

void ClearOverlays() {
    for (frmPic* w : PictureWindows()) {
        if (!w->Picture1) continue;
        w->Picture1->hideMarks();
        // Passing false avoids creating an overlay set for a window that never had one, only to
        // hide it.
        if (UnitOverlaySet* set = UnitOverlaysOf(w, false)) set->hideAll();
        w->Picture1->clearLayer();
        w->Picture1->update();
    }
}

void ClearUnitSelection() {
    for (int u = 1; u <= UnitFlags.upper(); ++u) UnitFlags(u) &= ~UnitSelectedFlag;
}

// Works on the global CurrentUnit, which the caller must set first. The record is completed,
// height included, before the unit is redrawn and `unitMoved` is told, so both see the new
// position.
void PlaceUnit(float lon, float lat) {
    // A position the networks file could not hold back (a pasted 1e30, the cursor beyond the pole of
    // a map near it) leaves the unit where it was.
    if (!Units.contains(CurrentUnit) || !UnitPositionInRange(lon, lat)) return;
    UnitRecord& u = Units(CurrentUnit);
    u.Longitude = lon;
    u.Latitude = lat;
    float elevation = 0;
    bool found = false;
    if (SRTMuse != 0) {
        // The grid is not consulted while the elevation files are in use, even where they have no data.
        found = gPlacement.fileHeight && gPlacement.fileHeight(lat, lon, elevation);
    } else {
        float col = 0, row = 0;
        found = GetElevationAt(lon, lat, col, row, elevation);
    }
    // A height that cannot be found becomes 0, so the unit does not keep the elevation of its
    // former site.
    u.Elevation = found ? elevation : 0;
    DrawUnits(CurrentUnit, 1);
    if (gPlacement.unitMoved) gPlacement.unitMoved(CurrentUnit);
}

// A static inside the function is constructed at the first call, so the handler can be set
// whatever the order in which other static objects start up.
static std::function<void(int, int, bool)>& LinkUnitPress() {
    static std::function<void(int, int, bool)> handler;
    return handler;
}

void SetLinkUnitPressHandler(std::function<void(int side, int unit, bool open)> handler) {
    LinkUnitPress() = std::move(handler);
}

// The tests are made in order: exactly Shift, exactly Ctrl, the right button, then APRS. Shift
// with Ctrl gives 3, matches neither of the first two, and is handled like a press by its button.
void UnitLabelMouseDown(frmPic* window, int unit, Qt::MouseButton button, int shift) {
    // The labels lie on the picture's surface: none takes a press while it is disabled.
    if (!window || !window->Picture1->isEnabled() || !Units.contains(unit)) return;
    // The message boxes below run their own event loop, during which the window may be destroyed.
    // The guarded pointer turns null in that case.
    const QPointer<frmPic> guard = window;
    CurrentUnit = static_cast<int16_t>(unit);
    if (shift == 1) {
        // Only the selection bit changes: the coverage subsystem keeps its own bits in the same word.
        const bool selected = (UnitFlags(unit) & UnitSelectedFlag) == 0;
        if (selected)
            UnitFlags(unit) |= UnitSelectedFlag;
        else
            UnitFlags(unit) &= ~UnitSelectedFlag;
        if (TaskView* view = CurrentTaskView())
            view->setStatusText(Units(unit).Name.trimmed() +
                                (selected ? QStringLiteral(" selected") : QStringLiteral(" not selected")));
        DrawUnits(static_cast<int16_t>(unit), 1);
    } else if (shift == 2) {
        // Every second Ctrl-press in the same window opens the link window on the pair.
        const bool open = window->linkToggle;
        // `open` holds the state from before this flip, so it alternates between false and true
        // from press to press.
        window->linkToggle = !window->linkToggle;
        if (LinkUnitPress() && (button == Qt::LeftButton || button == Qt::RightButton))
            LinkUnitPress()(button == Qt::LeftButton ? 0 : 1, unit, open);
    } else if (button == Qt::RightButton) {
        // The grid and link windows would show the unit at its old place while it moves.
        CloseToolWindow(ToolWindow::Grid);
        CloseToolWindow(ToolWindow::Link);
        const QString s = QLatin1Char(' ') + Units(unit).Name.trimmed() + QLatin1Char(' ');
        if (Units(unit).Locked != 0) {
            MsgBox(s + QStringLiteral(" position is locked"), MsgButtons::Ok);
        } else if (MsgBox(QStringLiteral("Move") + s + QStringLiteral("to cursor?"), MsgButtons::YesNo,
                          MsgIcon::Question) == MsgResult::Yes) {
            // Drawing the moved unit clears the layers of two-dimensional pictures only; this loop
            // also covers the other picture windows.
            for (frmPic* w : PictureWindows())
                if (w->Picture1) w->Picture1->clearLayer();
            // The question may have let the window go: the unit is the one pressed.
            CurrentUnit = static_cast<int16_t>(unit);
            PlaceUnit(CursorLon, CursorLat);
        }
    } else if (AprsMode > 0) {
        ShowUnitInfo(window, unit);
    }
    // UnitLabelDoubleClick reads this value, so it is stored after every kind of press, provided
    // the window still exists.
    if (guard) guard->lastShift = static_cast<int16_t>(shift);
}

static UnitInfoServices& InfoServices() {
    static UnitInfoServices services;
    return services;
}

void SetUnitInfoServices(UnitInfoServices services) {
    InfoServices() = std::move(services);
}

// The text comes from the `info` service. When that is missing or returns nothing, the unit's name
// with a note that nothing was received takes its place.
void ShowUnitInfo(frmPic* window, int unit) {
    if (!window || !window->Label1 || !window->Picture1 || !Units.contains(unit)) return;
    const QString name = Units(unit).Name;
    QString s = InfoServices().info ? InfoServices().info(name) : QString();
    if (s.isEmpty()) s = name + QStringLiteral("\r\n") + QStringLiteral("Not received yet");
    UnitOverlaySet* set = UnitOverlaysOf(window, true);
    // The set may be new or older than the unit table; it must reach up to `unit` before the
    // indexing below.
    set->resize(Units.upper());
    QLabel* label4 = set->Label4[static_cast<size_t>(unit)];
    set->Image1[static_cast<size_t>(unit)]->raise();
    label4->raise();
    QLabel* info = window->Label1;
    // The label shows lines; the CR of each CR LF has no glyph of its own.
    info->setText(QString(s).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    info->adjustSize();
    const int width = window->Picture1->ScaleWidth();
    // On a picture 800 wide with an information label of 150, a unit label at x = 300 puts the
    // information at 640, and one at x = 500 puts it at 10.
    const int left = label4->x() <= width / 2 ? std::max(0, width - info->width() - 10) : 10;
    info->move(left, 10);
    info->show();
    info->raise();
    if (InfoServices().shown) InfoServices().shown();
}

// Qt delivers the first press before the double click, so UnitLabelMouseDown has already stored
// the modifiers in `lastShift` by the time this runs.
void UnitLabelDoubleClick(frmPic* window, int unit) {
    // A press with a modifier before it made this a selection or a link pair, not an edit.
    if (!window || !window->Picture1->isEnabled() || window->lastShift != 0 || !Units.contains(unit)) return;
    // The unit window may sort or delete units under the grid and link windows' feet.
    CloseToolWindow(ToolWindow::Grid);
    CloseToolWindow(ToolWindow::Link);
    CurrentUnit = static_cast<int16_t>(unit);
    // The command is looked up by name at each call, and nothing happens while it is not
    // registered.
    if (Command edit = FindCommand(QStringLiteral("mnuFileUnit"))) edit(0);
}

void SetUnitPlacementServices(UnitPlacementServices services) {
    gPlacement = std::move(services);
}

void ConnectUnitOverlays() {
    AddClearOverlaysHook([] { ClearOverlays(); });
    SetUnitSelectionClearer([] { ClearUnitSelection(); });
    RegisterCommand(QStringLiteral("mnuViewHideNet"), [](int) { ClearOverlays(); });
}

}  // namespace orv
