/*
 * Draws a link between two units over the open picture windows. Each window first turns both ends
 * into pixels, 3D pictures through the installed projection hook and the others through
 * LonLatToPixel; if either end fails, that window keeps its drawings. Otherwise its layer is
 * cleared, the arrow is drawn and 3D pictures get their masts. The units are redrawn last, after
 * every layer has been cleared.
 */
#include "LinkOnMaps.h"

#include <QPainter>
#include <cmath>

#include "LinkModel.h"
#include "AppSettings.h"
#include "NetModel.h"
#include "PicCursor.h"
#include "UnitOverlays.h"
#include "frmPic.h"

namespace orv {

void DrawLinkArrow(QImage& layer, QPointF a, QPointF b, QColor color) {
    // Direction counter-clockwise from the x axis with y counted upwards.
    const double theta = Azimuth(b.x() - a.x(), a.y() - b.y());
    const QPointF mid((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
    // The barbs lie 2.7 radians, about 155 degrees, off the direction of travel, so they trail
    // back from the middle. For a link from (0, 0) to (100, 0) they end near (23, 13) and (23,
    // -13). The sine is subtracted because pixel rows grow downwards.
    const QPointF barb1(mid.x() + 30 * std::cos(theta - 2.7), mid.y() - 30 * std::sin(theta - 2.7));
    const QPointF barb2(mid.x() + 30 * std::cos(theta + 2.7), mid.y() - 30 * std::sin(theta + 2.7));
    QPainter p(&layer);
    // Black goes first and wider, leaving a one-pixel border on both sides of the colour.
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
    const MapTo3DFn& project = MapTo3DPictureHook();
    for (frmPic* w : PictureWindows()) {
        float xa = 0, ya = 0, xb = 0, yb = 0;
        if (w->Pictype == Pic3D) {
            if (!project || !project(w, A.Longitude, A.Latitude, NetworksElevation, xa, ya) ||
                !project(w, B.Longitude, B.Latitude, NetworksElevation, xb, yb))
                continue;
        } else if (!LonLatToPixel(w, A.Longitude, A.Latitude, xa, ya) ||
                   !LonLatToPixel(w, B.Longitude, B.Latitude, xb, yb)) {
            continue;
        }
        w->Picture1->clearLayer();
        DrawLinkArrow(w->Picture1->layer(), QPointF(xa, ya), QPointF(xb, yb), color);
        if (w->Pictype == Pic3D) {
            // Masts from the ground to half again the networks' height, each named at its top.
            QPainter p(&w->Picture1->layer());
            for (const UnitRecord* u : {&A, &B}) {
                float gx = 0, gy = 0, tx = 0, ty = 0;
                if (!project(w, u->Longitude, u->Latitude, u->Elevation, gx, gy) ||
                    !project(w, u->Longitude, u->Latitude, 1.5f * NetworksElevation, tx, ty))
                    continue;
                // Red sits in the lowest byte: 0xFF8000 gives red 0, green 128, blue 255.
                const auto colour = [](uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); };
                p.setPen(QPen(colour(u->BackColor), 3));
                p.drawLine(QPointF(gx, gy), QPointF(tx, ty));
                const QString name = u->Name.trimmed();
                const QFontMetrics fm(p.font());
                // Centred on the mast, with its bottom edge at the mast top.
                const QRectF box(tx - fm.horizontalAdvance(name) / 2.0, ty - fm.height(), fm.horizontalAdvance(name),
                                 fm.height());
                p.fillRect(box, colour(u->BackColor));
                p.setPen(colour(u->ForeColor));
                p.drawText(box, Qt::AlignLeft | Qt::AlignTop, name);
            }
        }
        w->Picture1->update();
    }
    DrawUnits(unitA, 0);
    DrawUnits(unitB, 0);
}

}  // namespace orv
