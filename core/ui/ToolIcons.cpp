// Toolbar pictures drawn on a 16-unit grid. Each file command is its object (networks, map, picture)
// with a badge in the lower right corner for the action (new, open, save, properties, previous,
// next); the tools are single pictures. Filled shapes with a darker outline, few colours.
#include "ToolIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "ToolStrip.h"

namespace orv {
namespace {

// The palette of the set.
const QColor kInk(45, 45, 50);
const QColor kBlue(45, 110, 190);
const QColor kLightBlue(170, 210, 245);
const QColor kGreen(70, 150, 60);
const QColor kLightGreen(190, 225, 160);
const QColor kBrown(150, 105, 60);
const QColor kYellow(245, 200, 50);
const QColor kOrange(230, 130, 30);
const QColor kRed(200, 40, 35);
const QColor kPaper(252, 252, 248);
const QColor kGrey(130, 130, 135);

QPen Outline(const QColor& c, qreal w = 1.0) {
    QPen pen(c, w);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

void Shape(QPainter& p, const QColor& fill, const QColor& line, qreal w = 1.0) {
    p.setBrush(fill);
    p.setPen(Outline(line, w));
}

// --- Objects -------------------------------------------------------------------------------

// Three radio units linked in a triangle.
void Network(QPainter& p, const QRectF& b) {
    const QPointF top(b.center().x(), b.top() + b.height() * 0.18);
    const QPointF left(b.left() + b.width() * 0.18, b.bottom() - b.height() * 0.18);
    const QPointF right(b.right() - b.width() * 0.18, b.bottom() - b.height() * 0.18);
    p.setPen(Outline(kInk, b.width() / 10));
    p.drawLine(top, left);
    p.drawLine(top, right);
    p.drawLine(left, right);
    const qreal r = b.width() * 0.17;
    Shape(p, kBlue, kInk, b.width() / 14);
    for (const QPointF& c : {top, left, right}) p.drawEllipse(c, r, r);
}

// Two hills, the higher one with snow.
void Mountain(QPainter& p, const QRectF& b) {
    const qreal x = b.left(), y = b.top(), w = b.width(), h = b.height();
    QPolygonF land;
    land << QPointF(x, y + h) << QPointF(x + w * 0.38, y + h * 0.12) << QPointF(x + w * 0.6, y + h * 0.5)
         << QPointF(x + w * 0.74, y + h * 0.32) << QPointF(x + w, y + h);
    Shape(p, kGreen, kGreen.darker(170), w / 14);
    p.drawPolygon(land);
    QPolygonF snow;
    snow << QPointF(x + w * 0.38, y + h * 0.12) << QPointF(x + w * 0.49, y + h * 0.32)
         << QPointF(x + w * 0.40, y + h * 0.28) << QPointF(x + w * 0.31, y + h * 0.34);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(snow);
}

// A framed picture: sky, sun and a hill.
void Picture(QPainter& p, const QRectF& b) {
    Shape(p, kLightBlue, kInk, b.width() / 14);
    p.drawRect(b);
    p.save();
    p.setClipRect(b);
    p.setPen(Qt::NoPen);
    p.setBrush(kYellow);
    p.drawEllipse(QPointF(b.right() - b.width() * 0.28, b.top() + b.height() * 0.3), b.width() * 0.14,
                  b.width() * 0.14);
    p.setBrush(kGreen);
    QPolygonF hill;
    hill << QPointF(b.left(), b.bottom()) << QPointF(b.left(), b.bottom() - b.height() * 0.3)
         << QPointF(b.left() + b.width() * 0.4, b.top() + b.height() * 0.4)
         << QPointF(b.right(), b.bottom() - b.height() * 0.15) << QPointF(b.right(), b.bottom());
    p.drawPolygon(hill);
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(Outline(kInk, b.width() / 14));
    p.drawRect(b);
}

// A sheet with a folded corner.
void Page(QPainter& p, const QRectF& b) {
    const qreal f = b.width() * 0.35;
    QPolygonF sheet;
    sheet << b.topLeft() << QPointF(b.right() - f, b.top()) << QPointF(b.right(), b.top() + f)
          << b.bottomRight() << b.bottomLeft();
    Shape(p, kPaper, kInk);
    p.drawPolygon(sheet);
    p.drawPolyline(QPolygonF() << QPointF(b.right() - f, b.top()) << QPointF(b.right() - f, b.top() + f)
                               << QPointF(b.right(), b.top() + f));
}

// A radio mast: a lattice triangle with waves at its top.
void Mast(QPainter& p, const QPointF& foot, qreal h, bool waves = true) {
    const QPointF top(foot.x(), foot.y() - h);
    p.setPen(Outline(kInk, 1.0));
    p.drawLine(QPointF(foot.x() - h * 0.22, foot.y()), top);
    p.drawLine(QPointF(foot.x() + h * 0.22, foot.y()), top);
    p.drawLine(QPointF(foot.x() - h * 0.11, foot.y() - h * 0.5),
               QPointF(foot.x() + h * 0.11, foot.y() - h * 0.5));
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawEllipse(top, 1.2, 1.2);
    if (!waves) return;
    p.setBrush(Qt::NoBrush);
    p.setPen(Outline(kRed, 0.9));
    for (qreal r : {2.6, 4.2}) {
        const QRectF arc(top.x() - r, top.y() - r, 2 * r, 2 * r);
        p.drawArc(arc, -35 * 16, 70 * 16);
        p.drawArc(arc, 145 * 16, 70 * 16);
    }
}

// An eye looking right.
void Eye(QPainter& p, const QPointF& c, qreal w) {
    QPainterPath lids;
    lids.moveTo(c.x() - w / 2, c.y());
    lids.quadTo(c.x(), c.y() - w * 0.55, c.x() + w / 2, c.y());
    lids.quadTo(c.x(), c.y() + w * 0.55, c.x() - w / 2, c.y());
    Shape(p, kPaper, kInk);
    p.drawPath(lids);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawEllipse(c, w * 0.2, w * 0.2);
    p.setBrush(kInk);
    p.drawEllipse(c, w * 0.08, w * 0.08);
}

// --- Action badges in the lower right corner ------------------------------------------------

// A white rim keeps the badge apart from the object it stands on.
void Rim(QPainter& p, const QPainterPath& shape) {
    p.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(shape);
}

void NewBadge(QPainter& p) {
    const QPointF c(12, 12);
    QPolygonF star;
    for (int i = 0; i < 8; ++i) {
        const qreal r = i % 2 == 0 ? 4.2 : 1.6;
        const qreal a = i * M_PI / 4 - M_PI / 2;
        star << QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    }
    QPainterPath path;
    path.addPolygon(star);
    path.closeSubpath();
    Rim(p, path);
    Shape(p, kYellow, kOrange.darker(120), 0.8);
    p.drawPolygon(star);
}

void OpenBadge(QPainter& p) {
    QPainterPath back;
    back.moveTo(7.5, 9);
    back.lineTo(10, 9);
    back.lineTo(11, 10);
    back.lineTo(15.5, 10);
    back.lineTo(15.5, 15.5);
    back.lineTo(7.5, 15.5);
    back.closeSubpath();
    Rim(p, back);
    Shape(p, kYellow.darker(115), kBrown, 0.8);
    p.drawPath(back);
    QPolygonF front;
    front << QPointF(7.5, 15.5) << QPointF(9.2, 11.8) << QPointF(16.2, 11.8) << QPointF(15.5, 15.5);
    Shape(p, kYellow, kBrown, 0.8);
    p.drawPolygon(front);
}

void SaveBadge(QPainter& p) {
    QPainterPath disk;
    disk.moveTo(7.5, 7.5);
    disk.lineTo(14.5, 7.5);
    disk.lineTo(15.5, 8.5);
    disk.lineTo(15.5, 15.5);
    disk.lineTo(7.5, 15.5);
    disk.closeSubpath();
    Rim(p, disk);
    Shape(p, kBlue, kInk, 0.8);
    p.drawPath(disk);
    p.setPen(Qt::NoPen);
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 7.9, 5, 3));
    p.setBrush(kGrey.darker(130));
    p.drawRect(QRectF(9.3, 12.2, 4.4, 3));
}

void PropertiesBadge(QPainter& p) {
    // A cog.
    const QPointF c(12, 12);
    QPolygonF cog;
    const int teeth = 6;
    for (int i = 0; i < teeth * 4; ++i) {
        const qreal a = (i / 4 + (i % 4) * 0.25 - 0.125) * 2 * M_PI / teeth;
        const qreal r = (i % 4 == 1 || i % 4 == 2) ? 4.0 : 2.9;
        cog << QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    }
    QPainterPath path;
    path.addPolygon(cog);
    path.closeSubpath();
    Rim(p, path);
    Shape(p, kGrey, kInk, 0.8);
    p.drawPolygon(cog);
    p.setBrush(Qt::white);
    p.drawEllipse(c, 1.2, 1.2);
}

void ArrowBadge(QPainter& p, bool forward) {
    QPolygonF arrow;
    arrow << QPointF(7.5, 10.3) << QPointF(11.5, 10.3) << QPointF(11.5, 7.6) << QPointF(15.8, 12)
          << QPointF(11.5, 16.4) << QPointF(11.5, 13.7) << QPointF(7.5, 13.7);
    if (!forward)
        for (QPointF& pt : arrow) pt.setX(23.3 - pt.x());
    QPainterPath path;
    path.addPolygon(arrow);
    path.closeSubpath();
    Rim(p, path);
    Shape(p, kBlue, kInk, 0.8);
    p.drawPolygon(arrow);
}

// --- Tools -----------------------------------------------------------------------------------

void Printer(QPainter& p) {
    Shape(p, kPaper, kInk);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    Shape(p, kGrey.lighter(140), kInk);
    p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1);
    Shape(p, kPaper, kInk);
    p.drawRect(QRectF(4.5, 10.5, 7, 4));
    p.setPen(Outline(kInk, 0.7));
    p.drawLine(QPointF(6, 12.2), QPointF(10, 12.2));
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(12.5, 8.5), 0.8, 0.8);
}

void Copy(QPainter& p) {
    Page(p, QRectF(1.5, 1.5, 8, 10));
    Page(p, QRectF(6.5, 4.5, 8, 10));
    p.setPen(Outline(kGrey, 0.8));
    for (qreal y : {9.0, 11.0, 13.0}) p.drawLine(QPointF(8, y), QPointF(13, y));
}

void Paste(QPainter& p) {
    Shape(p, kBrown, kBrown.darker(150));
    p.drawRoundedRect(QRectF(2.5, 2.5, 10, 12.5), 1, 1);
    Shape(p, kGrey.lighter(150), kInk, 0.8);
    p.drawRoundedRect(QRectF(5, 1, 5, 3), 0.8, 0.8);
    Page(p, QRectF(6.5, 6.5, 8, 9));
    p.setPen(Outline(kGrey, 0.8));
    for (qreal y : {10.5, 12.5}) p.drawLine(QPointF(8, y), QPointF(13, y));
}

void Merge(QPainter& p) {
    Picture(p, QRectF(0.5, 0.5, 9, 7.5));
    Picture(p, QRectF(6.5, 8, 9, 7.5));
    p.setPen(Outline(kRed, 1.3));
    p.drawLine(QPointF(3, 12), QPointF(3, 15));
    p.drawLine(QPointF(1.5, 13.5), QPointF(4.5, 13.5));
    p.drawLine(QPointF(13, 1.5), QPointF(13, 4.5));
    p.drawLine(QPointF(11.5, 3), QPointF(14.5, 3));
}

void FitMapToSelection(QPainter& p) {
    Mountain(p, QRectF(3.5, 4, 9, 8));
    QPen dash(kInk, 1.0, Qt::CustomDashLine);
    dash.setDashPattern({2, 1.5});
    p.setPen(dash);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    // Corner marks pointing outwards: the map is fitted to the frame.
    p.setPen(Outline(kRed, 1.2));
    p.drawPolyline(QPolygonF() << QPointF(0.7, 4) << QPointF(0.7, 0.7) << QPointF(4, 0.7));
    p.drawPolyline(QPolygonF() << QPointF(12, 15.3) << QPointF(15.3, 15.3) << QPointF(15.3, 12));
}

// A table of elevations: a header row, values in the cells, the cell under the cursor marked.
void ElevationGrid(QPainter& p) {
    const qreal cell = 13 / 3.0;
    Shape(p, kPaper, kInk, 0.9);
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(kLightBlue);
    p.drawRect(QRectF(1.5, 1.5, 13, cell));
    p.setBrush(kYellow);
    p.drawRect(QRectF(1.5 + cell, 1.5 + 2 * cell, cell, cell));
    // The values: short strokes like figures.
    p.setPen(Outline(kInk, 0.9));
    for (int r = 1; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const qreal x = 1.5 + c * cell, y = 1.5 + r * cell + cell / 2;
            p.drawLine(QPointF(x + 1.1, y), QPointF(x + cell - 1.1, y));
        }
    p.setPen(Outline(kInk, 0.7));
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i < 3; ++i) {
        const qreal v = 1.5 + i * cell;
        p.drawLine(QPointF(v, 1.5), QPointF(v, 14.5));
        p.drawLine(QPointF(1.5, v), QPointF(14.5, v));
    }
    p.setPen(Outline(kInk, 0.9));
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
}

void FindPeak(QPainter& p) {
    Mountain(p, QRectF(0.5, 4, 15, 11.5));
    // A flag on the summit.
    const QPointF summit(0.5 + 15 * 0.38, 4 + 11.5 * 0.12);
    p.setPen(Outline(kInk, 0.9));
    p.drawLine(summit, QPointF(summit.x(), 0.5));
    Shape(p, kRed, kRed.darker(140), 0.6);
    p.drawPolygon(QPolygonF() << QPointF(summit.x(), 0.6) << QPointF(summit.x() + 4.5, 1.8)
                              << QPointF(summit.x(), 3.2));
}

void ShowNetworks(QPainter& p) {
    Shape(p, kLightGreen, kGreen.darker(150));
    p.drawRect(QRectF(0.5, 0.5, 15, 15));
    p.setPen(Outline(kGreen, 0.7));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(4, 12), 5, 3);  // a contour line under the units
    Network(p, QRectF(1.5, 1.5, 13, 13));
}

void RadioLink(QPainter& p) {
    // Ground between the two masts, the path drawn over it.
    Shape(p, kLightGreen, kGreen.darker(150), 0.8);
    QPainterPath ground;
    ground.moveTo(0.5, 15.5);
    ground.lineTo(0.5, 13);
    ground.quadTo(8, 8.5, 15.5, 13);
    ground.lineTo(15.5, 15.5);
    ground.closeSubpath();
    p.drawPath(ground);
    Mast(p, QPointF(3, 13.5), 9, false);
    Mast(p, QPointF(13, 13.5), 9, false);
    QPen path(kRed, 1.0, Qt::DashLine);
    path.setDashPattern({1.5, 1.2});
    p.setPen(path);
    p.drawLine(QPointF(3, 4.5), QPointF(13, 4.5));
}

void PolarCoverage(QPainter& p) {
    const QPointF c(8, 8);
    p.setPen(Outline(kInk, 0.8));
    const QColor rings[] = {kLightGreen, kYellow, kOrange};
    const qreal radii[] = {7.3, 5, 2.8};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(rings[i]);
        p.drawEllipse(c, radii[i], radii[i]);
    }
    p.setPen(Outline(kInk, 0.5));
    for (int k = 0; k < 8; ++k) {
        const qreal a = k * M_PI / 4;
        p.drawLine(c, QPointF(c.x() + 7.3 * std::cos(a), c.y() + 7.3 * std::sin(a)));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawEllipse(c, 1.5, 1.5);
}

void CartesianCoverage(QPainter& p) {
    const QColor heat[4][4] = {{kLightGreen, kLightGreen, kYellow, kLightGreen},
                               {kLightGreen, kYellow, kOrange, kYellow},
                               {kYellow, kOrange, kRed, kOrange},
                               {kLightGreen, kYellow, kOrange, kYellow}};
    p.setPen(Qt::NoPen);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            p.setBrush(heat[r][c]);
            p.drawRect(QRectF(0.5 + c * 3.75, 0.5 + r * 3.75, 3.75, 3.75));
        }
    p.setPen(Outline(kInk, 0.6));
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i < 4; ++i) {
        p.drawLine(QPointF(0.5 + i * 3.75, 0.5), QPointF(0.5 + i * 3.75, 15.5));
        p.drawLine(QPointF(0.5, 0.5 + i * 3.75), QPointF(15.5, 0.5 + i * 3.75));
    }
    p.setPen(Outline(kInk, 0.9));
    p.drawRect(QRectF(0.5, 0.5, 15, 15));
    // The transmitter at the centre of the cells it covers.
    Shape(p, kPaper, kInk, 0.8);
    p.drawEllipse(QPointF(8, 8), 2.2, 2.2);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(8, 8), 1, 1);
}

void InterferenceCoverage(QPainter& p) {
    QColor a = kBlue, b = kRed;
    a.setAlpha(150);
    b.setAlpha(150);
    p.setPen(Outline(kBlue.darker(130), 0.8));
    p.setBrush(a);
    p.drawEllipse(QPointF(5.5, 8), 5, 5);
    p.setPen(Outline(kRed.darker(130), 0.8));
    p.setBrush(b);
    p.drawEllipse(QPointF(10.5, 8), 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(4.5, 8), 1.3, 1.3);
    p.drawEllipse(QPointF(11.5, 8), 1.3, 1.3);
}

void VisualCoverage(QPainter& p) {
    QColor ray = kYellow;
    ray.setAlpha(200);
    p.setPen(Outline(kOrange, 0.7));
    p.setBrush(ray);
    p.drawPolygon(QPolygonF() << QPointF(6, 8) << QPointF(15.5, 2) << QPointF(15.5, 14));
    Eye(p, QPointF(5, 8), 9);
}

void VisualHorizon(QPainter& p) {
    Shape(p, kLightBlue, kLightBlue);
    p.drawRect(QRectF(0.5, 0.5, 15, 15));
    p.setPen(Qt::NoPen);
    p.setBrush(kOrange);
    p.drawEllipse(QPointF(10.5, 8.5), 3.3, 3.3);
    // The skyline: a ridge outline seen from the site.
    QPainterPath ridge;
    ridge.moveTo(0.5, 15.5);
    ridge.lineTo(0.5, 9);
    ridge.lineTo(3.5, 6);
    ridge.lineTo(6, 8.5);
    ridge.lineTo(8, 7.5);
    ridge.lineTo(11, 10.5);
    ridge.lineTo(13.5, 9);
    ridge.lineTo(15.5, 10);
    ridge.lineTo(15.5, 15.5);
    ridge.closeSubpath();
    Shape(p, kGreen.darker(130), kInk, 0.9);
    p.drawPath(ridge);
    p.setPen(Outline(kInk, 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, 15, 15));
}

void Satellite(QPainter& p) {
    p.save();
    p.translate(8, 8);
    p.rotate(-40);
    Shape(p, kBlue, kInk, 0.8);
    p.drawRect(QRectF(-7.5, -2, 4.5, 4));
    p.drawRect(QRectF(3, -2, 4.5, 4));
    p.setPen(Outline(kInk, 0.5));
    p.drawLine(QPointF(-5.25, -2), QPointF(-5.25, 2));
    p.drawLine(QPointF(5.25, -2), QPointF(5.25, 2));
    p.setPen(Outline(kInk, 0.8));
    p.drawLine(QPointF(-3, 0), QPointF(3, 0));
    Shape(p, kYellow, kInk, 0.8);
    p.drawRect(QRectF(-2, -2.5, 4, 5));
    p.restore();
}

void SatelliteIcon(QPainter& p) {
    Satellite(p);
    // Signals down to a receiver.
    p.setPen(Outline(kRed, 0.9));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(0.5, 9.5, 6, 6), 0, 90 * 16);
    p.drawArc(QRectF(-2.5, 12.5, 6, 6), 0, 90 * 16);
}

void StopSign(QPainter& p) {
    QPolygonF oct;
    for (QPointF pt : {QPointF(5, 0.8), QPointF(11, 0.8), QPointF(15.2, 5), QPointF(15.2, 11),
                       QPointF(11, 15.2), QPointF(5, 15.2), QPointF(0.8, 11), QPointF(0.8, 5)})
        oct << pt;
    Shape(p, kRed, kRed.darker(160), 0.9);
    p.drawPolygon(oct);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 6.8, 9, 2.4));
}

// The object of a file command, drawn in the upper left so that its badge has the lower right.
enum class Object { Networks, Unit, Map, Picture };

void FileObject(QPainter& p, Object o) {
    switch (o) {
        case Object::Networks:
            Network(p, QRectF(0, 0, 13, 13));
            break;
        case Object::Unit: {
            // A handheld radio.
            Shape(p, kGrey.darker(110), kInk);
            p.drawRoundedRect(QRectF(3.5, 4.5, 6, 10), 1, 1);
            p.setPen(Outline(kInk, 1.2));
            p.drawLine(QPointF(5, 4.5), QPointF(5, 0.8));
            Shape(p, kLightGreen, kInk, 0.6);
            p.drawRect(QRectF(4.7, 6, 3.6, 2.5));
            p.setPen(Qt::NoPen);
            p.setBrush(kInk);
            for (qreal y : {10.0, 12.0})
                for (qreal x : {5.3, 7.7}) p.drawEllipse(QPointF(x, y), 0.55, 0.55);
            break;
        }
        case Object::Map:
            Mountain(p, QRectF(0.5, 1.5, 13, 10.5));
            break;
        case Object::Picture:
            Picture(p, QRectF(0.5, 1.5, 12, 10));
            break;
    }
}

}  // namespace

void PaintToolIcon(QPainter& p, int icon) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    switch (icon) {
        case 0:
            FileObject(p, Object::Networks);
            NewBadge(p);
            break;
        case 1:
            FileObject(p, Object::Networks);
            OpenBadge(p);
            break;
        case 2:
            FileObject(p, Object::Networks);
            SaveBadge(p);
            break;
        case 3:
            FileObject(p, Object::Networks);
            PropertiesBadge(p);
            break;
        case 4:
            FileObject(p, Object::Unit);
            PropertiesBadge(p);
            break;
        case 5:
            FileObject(p, Object::Map);
            OpenBadge(p);
            break;
        case 6:
            FileObject(p, Object::Map);
            SaveBadge(p);
            break;
        case 7:
            FileObject(p, Object::Map);
            PropertiesBadge(p);
            break;
        case 8:
            FileObject(p, Object::Map);
            ArrowBadge(p, false);
            break;
        case 9:
            FileObject(p, Object::Map);
            ArrowBadge(p, true);
            break;
        case 10:
            FileObject(p, Object::Picture);
            NewBadge(p);
            break;
        case 11:
            FileObject(p, Object::Picture);
            OpenBadge(p);
            break;
        case 12:
            FileObject(p, Object::Picture);
            SaveBadge(p);
            break;
        case 13:
            FileObject(p, Object::Picture);
            PropertiesBadge(p);
            break;
        case 14:
            Printer(p);
            break;
        case 15:
            Copy(p);
            break;
        case 16:
            Paste(p);
            break;
        case 17:
            Merge(p);
            break;
        case 18:
            FitMapToSelection(p);
            break;
        case 19:
            ElevationGrid(p);
            break;
        case 20:
            FindPeak(p);
            break;
        case 21:
            ShowNetworks(p);
            break;
        case 22:
            RadioLink(p);
            break;
        case 23:
            PolarCoverage(p);
            break;
        case 24:
            CartesianCoverage(p);
            break;
        case 25:
            InterferenceCoverage(p);
            break;
        case 26:
            VisualCoverage(p);
            break;
        case 27:
            VisualHorizon(p);
            break;
        case 28:
            SatelliteIcon(p);
            break;
        case 29:
            StopSign(p);
            break;
        default:
            break;
    }
    p.restore();
}

QPixmap ToolIconPixmap(int icon, int side, qreal devicePixelRatio) {
    const int pixels = static_cast<int>(std::lround(side * devicePixelRatio));
    QPixmap pm(pixels, pixels);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.scale(pixels / 16.0, pixels / 16.0);
        PaintToolIcon(p, icon);
    }
    pm.setDevicePixelRatio(devicePixelRatio);
    return pm;
}

QIcon ToolIcon(int icon) {
    QIcon i;
    for (int side : {16, 24, 32, 48}) i.addPixmap(ToolIconPixmap(icon, side));
    return i;
}

}  // namespace orv
