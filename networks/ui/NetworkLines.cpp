// Drawing the network links and units on the picture windows.
#include "NetworkLines.h"

#include <QCoreApplication>
#include <QPainter>
#include <cmath>

#include "AppSettings.h"
#include "LinkClasses.h"
#include "LinkMatrix.h"
#include "NetModel.h"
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

// The units drawn in this run; the highest of them lifts the height at which 3D views show links.
void RaiseNetworksElevation() {
    for (int i = 1; i <= Units.upper(); ++i) {
        const UnitRecord& u = Units(i);
        if (u.Enabled == 0) continue;
        if (ShowMembersOnly != 0 && !NetModel.memberOfVisibleNet(i)) continue;
        if (u.Elevation > NetworksElevation) NetworksElevation = u.Elevation;
    }
}

// The pair's line on every map and calibrated picture that shows both ends. 3D views are not
// drawn by this build, and a stereo pair takes no lines.
void DrawPair(const UnitRecord& a, const UnitRecord& b, int linkClass, bool darkBackground) {
    for (frmPic* w : PictureWindows()) {
        if (!w->Picture1 || w->isStereo() || w->Pictype == Pic3D) continue;
        float xa = 0, ya = 0, xb = 0, yb = 0;
        if (!LonLatToPixel(w, a.Longitude, a.Latitude, xa, ya) ||
            !LonLatToPixel(w, b.Longitude, b.Latitude, xb, yb))
            continue;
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
    if (mode != NetDrawNeedlines) RaiseNetworksElevation();
    const bool stopped = computed && !DrawLinks();
    if (mode != NetDrawNeedlines && !stopped) DrawUnits(0, 0);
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
