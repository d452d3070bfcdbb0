// The colour legend: a title row, a label row and a row of twelve colour strips.
#include "ColorLegend.h"

#include <QFont>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ColorScale.h"
#include "MapData.h"

namespace orv {

// Draws the legend box for the scale chosen in LegendKind: DrawLegend takes its title from
// LegendTitle and its twelve labels from LegendLabels, sizes the cells by the widest label and
// fills one strip per colour through Scaled or Blend. Colours, thresholds and corner are globals
// of the colour scale, read as they stand, so they have to be loaded before the call. Drawing uses
// up the request: LegendKind falls back to 0 and LastLegendKind keeps it one higher.
QString LegendTitle(int16_t kind, int16_t thresholdUnit) {
    if (kind == 0) return QStringLiteral("Elevation (m)");
    if (kind == 1) {
        switch (thresholdUnit) {
            case 1:
                return QStringLiteral("Signal (dBm)");
            case 2:
                return QStringLiteral("Signal (µV)");
            case 3:
                return QStringLiteral("Signal (dBµV/m)");
            default:
                return QStringLiteral("Signal (S-Unit)");
        }
    }
    return QStringLiteral("Coverage (%)");
}

// Label i above 0 is threshold i - 1, the lower bound of colour i. Signal values use the locale's
// decimal mark and up to seven significant digits.
QStringList LegendLabels(int16_t kind) {
    QStringList labels{QStringLiteral("<")};
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    for (int k = 0; k <= 10; ++k) {
        if (kind == 0)
            labels << QString::number(ElevationThresholds[k]);
        else
            labels << locale.toString(double(SignalThresholds[k]), 'g', 7).trimmed();
    }
    return labels;
}

namespace {

QColor Scaled(uint32_t c, double s) {
    const uint32_t v = Rgb(RedOf(c) * s, GreenOf(c) * s, BlueOf(c) * s);
    return QColor(RedOf(v), GreenOf(v), BlueOf(v));
}

// f dims both colours alike while t moves from a (0) to b (1): channels 100 and 200 with f 0.6 and
// t 0.5 give 30 + 60 = 90.
QColor Blend(uint32_t a, uint32_t b, double f, double t) {
    auto mix = [&](int ca, int cb) { return ca * f * (1 - t) + cb * f * t; };
    const uint32_t v = Rgb(mix(RedOf(a), RedOf(b)), mix(GreenOf(a), GreenOf(b)), mix(BlueOf(a), BlueOf(b)));
    return QColor(RedOf(v), GreenOf(v), BlueOf(v));
}

}  // namespace

QRect DrawLegend(QImage& surface, float& windowBri, int16_t thresholdUnit) {
    const int16_t kind = LegendKind;
    // Set before the null check, so the request is recorded even when there is no surface to draw
    // on.
    LastLegendKind = int16_t(kind + 1);
    if (surface.isNull()) {
        LegendKind = 0;
        return QRect();
    }
    QPainter p(&surface);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setCompositionMode(QPainter::CompositionMode_Source);  // copy pen: the legend is opaque
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(9);  // "Small Fonts" at 7 points
    p.setFont(font);
    const QFontMetrics fm(font, &surface);

    const QStringList labels = LegendLabels(kind);
    const int h = fm.height();
    int widest = 0;
    for (const auto& l : labels) widest = std::max(widest, fm.horizontalAdvance(l));
    const int w = widest + 6;
    const int W = surface.width();
    const int H = surface.height();
    int x0 = 3, y0 = 3;
    // With W 800 and w 30, x0 is 434 and the box's last column 797. Corner values other than 2, 3
    // and 4 mean top left.
    if (LegendCorner == 2 || LegendCorner == 4) x0 = W - 6 - 12 * w;
    if (LegendCorner == 3 || LegendCorner == 4) y0 = H - 3 - 3 * h;

    const QColor textColor(32, 32, 32);
    const QColor fill(200, 200, 200);
    // Box with a black outline from (x0, y0) to (x0 + 12w + 3, y0 + 3h), both corners included.
    const QRect box(QPoint(x0, y0), QPoint(x0 + 12 * w + 3, y0 + 3 * h));
    p.fillRect(box, fill);
    p.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen covers one pixel more than the given width and height; the minus 1 keeps the
    // outline inside the box.
    p.drawRect(QRect(x0, y0, box.width() - 1, box.height() - 1));

    // The box, and any text reaching past it (a title wider than the box), with a margin for
    // the glyphs' edges.
    QRect painted = box;
    auto text = [&](int x, int y, const QString& s) {
        p.setPen(textColor);
        p.drawText(QPoint(x, y + fm.ascent()), s);
        painted |= fm.boundingRect(s).translated(x, y + fm.ascent()).adjusted(-2, -2, 2, 2);
    };
    const QString title = LegendTitle(kind, thresholdUnit);
    text(x0 + (12 * w - fm.horizontalAdvance(title)) / 2, y0, title);

    const auto& colors = kind != 0 ? SignalColors : ElevationColors;
    const bool shaded = kind != 0 || ColorStratified != 0;
    double f = 1.0;
    if (!shaded) {
        // Written back to the caller, so its next legend starts from this value. Brightness 50
        // gives f = 0.6; f stays within 0.4 and 1.
        if (windowBri == 0.0f) windowBri = MapInfo.bri;
        f = std::max(0.4, std::min(1.0, double(windowBri) * 1.2 / 100.0));
    }
    const int span = std::max(1, w - 3);
    for (int i = 0; i <= 11; ++i) {
        const int c = x0 + i * w;
        text(c + 3 + ((w - 3) - fm.horizontalAdvance(labels[i])) / 2, y0 + h, labels[i]);
        const uint32_t start = colors[i];
        // Cells 1 to 10 run into the next colour; the two end cells keep a single colour.
        const uint32_t end = (i >= 1 && i <= 10) ? colors[i + 1] : start;
        for (int v = 3; v <= w; ++v) {
            QColor col;
            if (shaded) {
                // Each strip brightens from about 0.32 (the root of 0.1) at its left to the full
                // colour at its right.
                const double s = std::sqrt(std::max(0.1, std::min(1.0, double(v - 3) / span)));
                col = Scaled(start, s);
            } else {
                const double t = std::max(0.0, std::min(1.0, double(v - 3) / span));
                col = Blend(start, end, f, t);
            }
            p.setPen(col);
            // The strip stops one pixel above its frame's bottom edge.
            p.drawLine(c + v, y0 + 2 * h, c + v, y0 + 3 * h - 3);
        }
        p.setPen(QPen(Qt::black, 1));
        // Drawn after the strip, because the frame covers its first and last columns.
        p.drawRect(QRect(QPoint(c + 3, y0 + 2 * h), QPoint(c + w - 1, y0 + 3 * h - 3)));
    }
    LegendKind = 0;
    return painted & surface.rect();
}

}  // namespace orv
