#include "LinkOnMaps.h"

#include <QPainter>
#include <cmath>

#include "LinkModel.h"
#include "NetModel.h"
#include "UnitOverlays.h"
#include "frmPic.h"

namespace orv {

void DrawLinkArrow(QImage& layer, QPointF a, QPointF b, QColor color) {
    // Direction counter-clockwise from the x axis with y counted upwards.
    const double theta = Azimuth(b.x() - a.x(), a.y() - b.y());
    const QPointF mid((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
    const QPointF barb1(mid.x() + 30 * std::cos(theta - 2.7), mid.y() - 30 * std::sin(theta - 2.7));
    const QPointF barb2(mid.x() + 30 * std::cos(theta + 2.7), mid.y() - 30 * std::sin(theta + 2.7));
    QPainter p(&layer);
    for (const auto& [c, w] : {std::pair<QColor, int>{Qt::black, 4}, std::pair<QColor, int>{color, 2}}) {
        p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(a, b);
        p.drawLine(mid, barb1);
        p.drawLine(mid, barb2);
    }
}

void DrawLinkOnMaps(int16_t unitA, int16_t unitB, QColor color) {
    if (!Units.contains(unitA) || !Units.contains(unitB)) return;
    const UnitRecord& A = Units(unitA);
    const UnitRecord& B = Units(unitB);
    for (frmPic* w : PictureWindows()) {
        if (w->Pictype == Pic3D) continue;  // no 3D views in this build
        float xa = 0, ya = 0, xb = 0, yb = 0;
        if (!LonLatToPixel(w, A.Longitude, A.Latitude, xa, ya) ||
            !LonLatToPixel(w, B.Longitude, B.Latitude, xb, yb))
            continue;
        w->Picture1->clearLayer();
        DrawLinkArrow(w->Picture1->layer(), QPointF(xa, ya), QPointF(xb, yb), color);
        w->Picture1->update();
    }
    DrawUnits(unitA, 0);
    DrawUnits(unitB, 0);
}

}  // namespace orv
