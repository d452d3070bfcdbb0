// Drawing the network links and units on the picture windows.
#include "NetworkLines.h"

#include <QCoreApplication>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "AppSettings.h"
#include "LinkClasses.h"
#include "LinkMatrix.h"
#include "MapData.h"
#include "NetModel.h"
#include "PicCursor.h"
#include "PictureSurface.h"
#include "ProgramHooks.h"
#include "Task.h"
#include "UnitOverlays.h"
#include "frmPic.h"

namespace orv {

namespace {

constexpr uint8_t DarkBackgroundBit = 0x01;

QColor ColorOf(Rgb c) {
    return QColor(c.r, c.g, c.b);
}

int Round(float v) {
    return static_cast<int>(std::nearbyint(v));
}

QColor FromColorref(uint32_t c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The units drawn in this run (1 for a drawn unit); the highest of them lifts the height at which
// 3D views show links.
std::vector<uint8_t> DrawnUnitList() {
    std::vector<uint8_t> drawn(static_cast<size_t>(std::max(0, Units.upper())) + 1, 0);
    for (int i = 1; i <= Units.upper(); ++i) {
        const UnitRecord& u = Units(i);
        if (u.Enabled == 0) continue;
        if (ShowMembersOnly != 0 && !NetModel.memberOfVisibleNet(i)) continue;
        drawn[size_t(i)] = 1;
        if (u.Elevation > NetworksElevation) NetworksElevation = u.Elevation;
    }
    return drawn;
}

// A 3D picture's projection of a unit at a height; false when it is not to be drawn there.
bool On3D(frmPic* w, const UnitRecord& u, float height, QPointF& at) {
    const MapTo3DFn& project = MapTo3DPictureHook();
    float x = 0, y = 0;
    if (!project || !project(w, u.Longitude, u.Latitude, height, x, y)) return false;
    at = QPointF(x, y);
    return true;
}

void Pole(frmPic* w, QPointF from, QPointF to, uint32_t colour) {
    QPainter p(&w->Picture1->layer());
    p.setPen(QPen(FromColorref(colour), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
}

// Poles from the ground to the networks' height on every 3D picture.
void DrawPoles(const std::vector<uint8_t>& drawn) {
    for (frmPic* w : PictureWindows()) {
        if (!w->Picture1 || w->Pictype != Pic3D) continue;
        for (size_t i = 1; i < drawn.size(); ++i) {
            if (!drawn[i]) continue;
            const UnitRecord& u = Units(int(i));
            QPointF ground, top;
            // A top that cannot be projected has no pole.
            if (!On3D(w, u, u.Elevation, ground) || !On3D(w, u, NetworksElevation, top)) continue;
            Pole(w, ground, top, u.BackColor);
        }
    }
}

// Above the networks' height on every 3D picture: a short pole and the unit's name box on it.
void DrawUnitTops(const std::vector<uint8_t>& drawn) {
    const float topHeight = NetworksElevation + (NetworksElevation - MapInfo.hmin) * 0.25f;
    for (frmPic* w : PictureWindows()) {
        if (!w->Picture1 || w->Pictype != Pic3D) continue;
        for (size_t i = 1; i < drawn.size(); ++i) {
            if (!drawn[i]) continue;
            const UnitRecord& u = Units(int(i));
            QPointF base, top;
            if (!On3D(w, u, NetworksElevation, base) || !On3D(w, u, topHeight, top)) continue;
            Pole(w, base, top, u.BackColor);
            const QString name = u.Name.trimmed();
            QPainter p(&w->Picture1->layer());
            const QFontMetrics fm(p.font());
            const int tw = fm.horizontalAdvance(name), th = fm.height();
            const QRectF box(top.x() - tw * 0.5, top.y() - th, tw, th);
            p.fillRect(box, FromColorref(u.BackColor));
            p.setPen(FromColorref(u.ForeColor));
            p.drawText(box, Qt::AlignLeft | Qt::AlignTop, name);
        }
    }
}

// The pair's line on every picture that shows both ends: map and calibrated pictures by position,
// 3D pictures at the networks' height. A stereo pair takes no lines.
void DrawPair(const UnitRecord& a, const UnitRecord& b, int linkClass, bool darkBackground) {
    for (frmPic* w : PictureWindows()) {
        if (!w->Picture1 || w->isStereo()) continue;
        float xa = 0, ya = 0, xb = 0, yb = 0;
        if (w->Pictype == Pic3D) {
            QPointF pa, pb;
            if (!On3D(w, a, NetworksElevation, pa) || !On3D(w, b, NetworksElevation, pb)) continue;
            xa = float(pa.x()), ya = float(pa.y()), xb = float(pb.x()), yb = float(pb.y());
        } else if (!LonLatToPixel(w, a.Longitude, a.Latitude, xa, ya) ||
                   !LonLatToPixel(w, b.Longitude, b.Latitude, xb, yb)) {
            continue;
        }
        DrawLinkLine(w->Picture1->layer(), QPoint(Round(xa), Round(ya)), QPoint(Round(xb), Round(yb)),
                     linkClass, darkBackground);
    }
}

// The links of every pair, unit by unit. False when the user stopped the drawing.
bool DrawLinks() {
    const int nUnits = Units.upper();
    const bool darkBackground = (LinkStyle[2] & DarkBackgroundBit) != 0;
    for (int a = 1; a < nUnits; ++a) {
        SetProgress(static_cast<float>(a));
        for (int b = a + 1; b <= nUnits; ++b) {
            QCoreApplication::processEvents();
            if (TaskState == 0) return false;
            // The events may have replaced the tables; the link table answers 0 outside itself.
            if (!Units.contains(a) || !Units.contains(b)) continue;
            const int k = PairLinkClass(LinkMatrix, Nets, a, b, LinkStyle);
            if (k != NoLinkClass) DrawPair(Units(a), Units(b), k, darkBackground);
        }
    }
    return true;
}

}  // namespace

void DrawLinkLine(QImage& layer, QPoint a, QPoint b, int linkClass, bool darkBackground) {
    if (layer.isNull() || linkClass < 1 || linkClass > LinkClassCount) return;
    const LinkClassLook& look = LinkClassTable(linkClass);
    QPainter p(&layer);
    if (darkBackground) {
        p.setPen(QPen(ColorOf(look.dark), look.darkWidth, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(a, b);
    }
    // Flat ends keep the dots of a thin dotted line apart.
    p.setPen(look.dotted ? QPen(ColorOf(look.line), look.width, Qt::DotLine, Qt::FlatCap)
                         : QPen(ColorOf(look.line), look.width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(a, b);
}

void DrawNetworks(int16_t mode) {
    if (mode != NetDrawUnits && mode != NetDrawNeedlines) mode = NetDrawAll;
    ClearOverlays();
    // Without the link analysis nothing is computed and no task is begun: there are no lines, and
    // the idle task state must not read as a stop.
    const bool computed = mode != NetDrawUnits && RunLinkMatrixComputer(false);
    std::vector<uint8_t> drawn;
    if (mode != NetDrawNeedlines) {
        drawn = DrawnUnitList();
        DrawPoles(drawn);
    }
    const bool stopped = computed && !DrawLinks();
    if (mode != NetDrawNeedlines && !stopped) {
        DrawUnitTops(drawn);
        DrawUnits(0, 0);
    }
    for (frmPic* w : PictureWindows())
        if (w->Picture1) w->Picture1->update();
    LinkMatrix.shrink();
    if (computed) EndTask();
    if (mode != NetDrawUnits && !stopped && InterferenceMode == 1) {
        if (TaskView* view = CurrentTaskView())
            view->setStatusText(QStringLiteral("Interference propagation mode"));
    }
}

void ConnectNetworkLines() {
    RegisterCommand(QStringLiteral("mnuShowNet"),
                    [](int index) { DrawNetworks(static_cast<int16_t>(index)); });
}

}  // namespace orv
