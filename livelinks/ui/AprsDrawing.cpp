// Drawing a report's path on the map pictures.
#include "AprsDrawing.h"

#include <QLabel>
#include <QPainter>
#include <cmath>

#include "PictureSurface.h"
#include "UnitOverlays.h"
#include "frmPic.h"

namespace orv {

namespace {

// Paints a report's path into the image layer of each two-dimensional picture window. For one
// window, DrawOn walks the path in order, turns positions into pixels, draws a ring and an
// optional label, and links a point to the one before it. The label functions walk the same window
// list but touch only Label1.
const QColor LightGreen(128, 255, 128);
const QColor LightYellow(255, 255, 128);
constexpr int Radius = 25;

void DrawOn(frmPic* w, const AprsPath& path) {
    PictureSurface* surface = w->Picture1;
    if (!surface) return;
    bool cleared = false;
    bool havePrevious = false;
    QPointF previous;
    for (size_t k = 0; k < path.size(); ++k) {
        const AprsPathPoint& p = path[k];
        float x = 0, y = 0;
        // A point at 0/0, one that cannot be projected, or one outside the surface is skipped and
        // breaks the line: if B of A, B, C is off the map, A and C are not joined.
        if ((p.lat == 0 && p.lon == 0) || !LonLatToPixel(w, p.lon, p.lat, x, y) || x < 0 || y < 0 ||
            x >= surface->ScaleWidth() || y >= surface->ScaleHeight()) {
            havePrevious = false;
            continue;
        }
        // Clearing waits for the first drawable point, so a path wholly off this map leaves the
        // layer as it was.
        if (!cleared) {
            surface->clearLayer();
            cleared = true;
        }
        QImage& layer = surface->layer();
        if (layer.isNull()) return;
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setBrush(Qt::NoBrush);
        const QPointF at(x, y);
        // The black edge, then the ring in the style left by it.
        painter.setPen(QPen(Qt::black, k == 0 ? 4 : 3, Qt::SolidLine));
        painter.drawEllipse(at, Radius, Radius);
        const QColor ring = p.heard ? LightGreen : LightYellow;
        // The solid ring belongs to index 0, not to the first point drawn; if point 0 is skipped,
        // the rings are all dotted.
        painter.setPen(k == 0 ? QPen(ring, 2, Qt::SolidLine) : QPen(ring, 1, Qt::DotLine));
        painter.drawEllipse(at, Radius, Radius);
        if (!p.label.isEmpty()) {
            const QFontMetrics fm(painter.font());
            const QRect box(QPoint(int(std::lround(x)), int(std::lround(y))),
                            QSize(fm.horizontalAdvance(p.label), fm.height()));
            painter.fillRect(box, Qt::black);
            painter.setPen(Qt::white);
            painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, p.label);
        }
        if (havePrevious) {
            painter.setPen(QPen(Qt::black, 3, Qt::DotLine));
            painter.drawLine(previous, at);
            painter.setPen(QPen(LightYellow, 1, Qt::DotLine));
            painter.drawLine(previous, at);
        }
        previous = at;
        havePrevious = true;
    }
    if (cleared) surface->update();
}

}  // namespace

void DrawAprsPath(const AprsPath& path) {
    for (frmPic* w : PictureWindows())
        if (IsTwoDimensionalPicture(w)) DrawOn(w, path);
}

void HideInfoLabels() {
    for (frmPic* w : PictureWindows())
        if (w->Label1) w->Label1->hide();
}

void RaiseInfoLabels() {
    for (frmPic* w : PictureWindows())
        if (w->Label1 && w->Label1->isVisible()) w->Label1->raise();
}

}  // namespace orv
