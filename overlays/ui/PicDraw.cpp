// Drawing primitives shared by the overlay drawings.
#include "PicDraw.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <cmath>

#include "AppSettings.h"
#include "PictureSurface.h"
#include "UnitOverlays.h"
#include "frmPic.h"

namespace orv {

// These helpers convert colours, clip geometry, choose fonts and paint shapes and text onto a
// surface's layer, which lies over its kept picture. Colours are passed as 0xBBGGRR numbers and
// become Qt colours at the moment of painting. A masked shape is first painted into a scratch
// image, then combined pixel by pixel with the colour now shown, taken from layer and kept picture
// together. The clipping functions only compute points and draw nothing.
QColor BgrColour(uint32_t bgr) {
    return QColor(int(bgr & 255), int((bgr >> 8) & 255), int((bgr >> 16) & 255));
}

// The reverse of BgrColour(); alpha is dropped. Red 255, green 128, blue 0 becomes 0x0080FF.
uint32_t ToBgr(QRgb rgb) {
    return uint32_t(qRed(rgb)) | (uint32_t(qGreen(rgb)) << 8) | (uint32_t(qBlue(rgb)) << 16);
}

// Each channel becomes 0 or 255, whichever is farther away, so it differs by at least 128 even for
// mid grey. 0x2080F0 gives 0xFF0000: only the blue value 0x20 is below 128.
uint32_t ContrastColour(uint32_t bgr) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        if (((bgr >> shift) & 255) < 128) out |= 255u << shift;
    return out;
}

// Gives the colour the user sees at a point, which must lie inside both images. The cast is needed
// because layer() is not const; the layer is only read here.
uint32_t ShownPixel(const PictureSurface* s, int x, int y) {
    const QImage& layer = const_cast<PictureSurface*>(s)->layer();
    const QRgb top = layer.pixel(x, y);
    const int a = qAlpha(top);
    const QRgb under = s->kept().pixel(x, y);
    if (a == 255) return ToBgr(top);
    if (a == 0) return ToBgr(under);
    // A partly covered pixel (antialiased text): premultiplied over the kept picture.
    const QRgb pm = top;  // pixel() gives the colour without premultiplication
    // Weights the layer by its alpha: 200 at alpha 128 over 100 gives (200 * 128 + 100 * 127) /
    // 255, rounded to 150.
    const auto mix = [a](int t, int u) { return std::clamp(int(std::lround((t * a + u * (255 - a)) / 255.0)), 0, 255); };
    return ToBgr(qRgb(mix(qRed(pm), qRed(under)), mix(qGreen(pm), qGreen(under)), mix(qBlue(pm), qBlue(under))));
}

void SetLayerPixel(PictureSurface* s, int x, int y, uint32_t bgr) {
    // rgb() has full alpha, so the new pixel completely covers the kept picture.
    s->layer().setPixel(x, y, BgrColour(bgr).rgb());
}

// `bounds` must enclose all that `paint` draws, as the rest is cut off. Without `mask`, pen and
// brush are preset to the colour. With it, `paint` gets a plain painter and just the coverage
// counts: the shown colour is ANDed with `bgr`, so 0xFF8040 under 0x00FFFF becomes 0x008040 and
// white changes nothing.
void PaintShape(PictureSurface* s, uint32_t bgr, bool mask, const QRectF& bounds,
                const std::function<void(QPainter&)>& paint) {
    // The extra pixel leaves room for outlines on the border. Intersecting with the layer keeps
    // the pixel access below in range and the scratch image small.
    const QRect area = bounds.toAlignedRect().adjusted(-1, -1, 1, 1).intersected(s->layer().rect());
    if (area.isEmpty()) return;
    if (!mask) {
        QPainter p(&s->layer());
        p.setRenderHint(QPainter::Antialiasing, false);
        // Source mode replaces layer pixels, alpha included, instead of blending with what was
        // drawn before.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.setClipRect(area);
        p.setPen(QPen(BgrColour(bgr)));
        p.setBrush(BgrColour(bgr));
        paint(p);
        return;
    }
    QImage shape(area.size(), QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image's scan lines are read. The translation
        // lets `paint` keep using layer coordinates.
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.translate(-area.topLeft());
        paint(p);
    }
    for (int y = 0; y < shape.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(shape.constScanLine(y));
        for (int x = 0; x < shape.width(); ++x) {
            if (qAlpha(row[x]) < 128) continue;
            const int px = area.left() + x, py = area.top() + y;
            SetLayerPixel(s, px, py, ShownPixel(s, px, py) & bgr);
        }
    }
}

// Narrows the part t0..t1 of the segment that lies inside, one side at a time. From (-5,5) to
// (15,5) in a square 0..10, the left side gives t0 = 0.25 and the right t1 = 0.75, so the result
// runs from (0,5) to (10,5). Points that are not finite give nothing.
std::optional<std::pair<QPointF, QPointF>> ClipSegment(const QRectF& r, QPointF a, QPointF b) {
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y()))
        return std::nullopt;
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this side, so it is either wholly outside or not limited by
        // it. This also avoids dividing by zero, and lets a single point inside pass.
        if (p[i] == 0) {
            if (q[i] < 0) return std::nullopt;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            if (t > t1) return std::nullopt;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return std::nullopt;
            t1 = std::min(t1, t);
        }
    }
    return std::pair{QPointF(a.x() + t0 * dx, a.y() + t0 * dy), QPointF(a.x() + t1 * dx, a.y() + t1 * dy)};
}

// Cuts the polygon by each side in turn, feeding the result to the next. The outline is closed
// implicitly, and the result is empty when nothing is inside or a point is not finite.
std::vector<QPointF> ClipPolygon(const QRectF& r, const std::vector<QPointF>& poly) {
    std::vector<QPointF> out;
    for (const QPointF& p : poly)
        if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return out;
    out = poly;
    // One edge of the rectangle at a time: inside test and the crossing of an edge of the polygon.
    for (int edge = 0; edge < 4 && !out.empty(); ++edge) {
        const auto inside = [&](const QPointF& p) {
            switch (edge) {
                case 0: return p.x() >= r.left();
                case 1: return p.x() <= r.right();
                case 2: return p.y() >= r.top();
                default: return p.y() <= r.bottom();
            }
        };
        // Called only when a and b lie on different sides of the edge, so the divisor is not zero.
        // With left at 0, (-4,2) to (4,6) gives t = 0.5 and the point (0,4).
        const auto cross = [&](const QPointF& a, const QPointF& b) {
            double t = 0;
            switch (edge) {
                case 0: t = (r.left() - a.x()) / (b.x() - a.x()); break;
                case 1: t = (r.right() - a.x()) / (b.x() - a.x()); break;
                case 2: t = (r.top() - a.y()) / (b.y() - a.y()); break;
                default: t = (r.bottom() - a.y()) / (b.y() - a.y()); break;
            }
            return QPointF(a.x() + t * (b.x() - a.x()), a.y() + t * (b.y() - a.y()));
        };
        std::vector<QPointF> in;
        in.swap(out);
        for (size_t i = 0; i < in.size(); ++i) {
            const QPointF& cur = in[i];
            // For the first point this wraps to the last one, which closes the outline.
            const QPointF& prev = in[(i + in.size() - 1) % in.size()];
            if (inside(cur)) {
                if (!inside(prev)) out.push_back(cross(prev, cur));
                out.push_back(cur);
            } else if (inside(prev)) {
                out.push_back(cross(prev, cur));
            }
        }
    }
    return out;
}

// Reaches about 100 units beyond the picture, so edges created by clipping fall outside the
// visible part. A width of 800 gives x from -100 to 899.
QRectF ObjectClipRect(const PictureSurface* s) {
    return QRectF(-100, -100, s->ScaleWidth() + 199, s->ScaleHeight() + 199);
}

QFont DrawingFont() {
    QFont f(DrawFontName);
    // Qt rejects point sizes of 0 and below, hence the minimum of 1.
    f.setPointSize(std::max<int>(1, DrawFontSize));
    f.setBold(DrawFontBold);
    f.setItalic(DrawFontItalic);
    return f;
}

QFont SmallFont() {
    QFont f(QStringLiteral("Sans Serif"));
    f.setPixelSize(9);  // "Small Fonts" at 7 points
    return f;
}

// Prefers the font of Label4[1] when the window has an overlay set with that label, then the
// window's font, then the application default. Italic is always removed.
QFont UnitLabelFont(frmPic* window) {
    QFont f = window ? window->font() : QFont();
    if (UnitOverlaySet* set = window ? UnitOverlaysOf(window, false) : nullptr)
        if (set->Label4.size() > 1 && set->Label4[1]) f = set->Label4[1]->font();
    f.setItalic(false);
    return f;
}

QSize TextSize(const PictureSurface* s, const QFont& font, const QString& text) {
    // Measuring for the layer as paint device makes the size match text painted on it.
    const QFontMetrics fm(font, &const_cast<PictureSurface*>(s)->layer());
    return QSize(fm.horizontalAdvance(text), fm.height());
}

void DrawTextAt(PictureSurface* s, const QFont& font, int x, int y, const QString& text, uint32_t textBgr,
                std::optional<uint32_t> boxBgr, int boxExtraW, int boxExtraH) {
    const QSize size = TextSize(s, font, text);
    QPainter p(&s->layer());
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    if (boxBgr) p.fillRect(QRect(x, y, size.width() + boxExtraW, size.height() + boxExtraH), BgrColour(*boxBgr));
    // Glyph edges must blend with the box or earlier drawing. Without a box they may stay partly
    // transparent in the layer, which ShownPixel() takes into account.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setFont(font);
    p.setPen(BgrColour(textBgr));
    p.drawText(QRect(x, y, size.width() + 1, size.height()), Qt::AlignLeft | Qt::AlignTop, text);
}

// Event handlers run inside this call and can change or close windows, so callers should check
// their state again afterwards.
void YieldToEvents() {
    QCoreApplication::processEvents();
}

}  // namespace orv
