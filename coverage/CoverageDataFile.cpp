// The coverage data file: its lines, and the signal plot reader.
#include "CoverageDataFile.h"

#include <QIODevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ColorScale.h"
#include "CombinedCoverage.h"
#include "PicText.h"
#include "PicTransform.h"
#include "TextLines.h"
#include "Utilities.h"

namespace orv {

namespace {

// Writes a run's best values as tab-separated Latin-1 text and paints such a text back onto a
// picture. The header comes first, then the cell lines row by row, with the sign turned so that a
// value reads as dB above From. PaintSignalPlot takes the range from the first line, passes over
// the other header lines by their first character and draws a box per cell line. Writer and reader
// share the tab order, the two-letter dB suffix and the half-cell offset, so these must change
// together.
const QByteArray kEnd("\r\n");

QByteArray Bytes(const QString& text) {
    return text.toLatin1();
}

// A blank before a value that is not negative, then the value with its digits.
QString Signed(double value, int intDigits, int decimals) {
    const QString digits = FixedDigits(value, intDigits, decimals);
    return digits.startsWith(QLatin1Char('-')) ? digits : QLatin1Char(' ') + digits;
}

}  // namespace

QByteArray CoverageDataHeader(const CoverageDataExport& d) {
    QByteArray out;
    // With F = 1570 and T = 1170 the line reads 40.0dB. The subtraction is made in double, where
    // it cannot overflow.
    const double range = std::fabs(static_cast<double>(d.T) - d.F) / 10.0;
    out += "Range\t" + Bytes(FixedDigits(range, 1, 1)) + "dB" + kEnd;
    out += "Mobile unit\t" + QByteArray::number(d.mobile) + '\t' + Bytes(d.mobileName.trimmed()) + kEnd;
    for (const auto& [unit, name] : d.fixedUnits)
        out += "Fixed unit\t" + QByteArray::number(unit) + '\t' + Bytes(name.trimmed()) + kEnd;
    out += "Latitude\tLongitude\tRx(dB)\tBest unit" + kEnd;
    return out;
}

// The value is negated while still an integer, so 0 does not become a negative zero; -340 is
// written as 34.0.
QByteArray CoverageDataLine(double lat, double lon, int32_t bestValue, int16_t bestUnit) {
    return Bytes(Signed(lat, 2, 5)) + '\t' + Bytes(Signed(lon, 3, 5)) + '\t' +
           Bytes(Signed(-bestValue / 10.0, 3, 1)) + '\t' + QByteArray::number(bestUnit) + kEnd;
}

QByteArray CoverageDataRow(const CoverageDataExport& d, int32_t y) {
    QByteArray out;
    const CellGrid& g = d.grid;
    if (!d.BestValue || !d.BestUnit || !g.rowInside(y)) return out;
    const int32_t columns = g.columns();
    // Whole pixels only: a side of 5 gives 2, not 2.5. PaintSignalPlot subtracts the same half to
    // get back to the corner of the box.
    const int32_t h = g.size / 2;
    for (int32_t x = 0; x < columns; ++x) {
        if (!g.columnInside(x)) continue;
        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(columns) + static_cast<size_t>(x);
        // The index grows with the column, so once it is past the end of a grid the rest of the
        // row is too.
        if (at >= d.BestValue->size() || at >= d.BestUnit->size()) break;
        const int32_t v = (*d.BestValue)[at];
        // One comparison drops both marks, so cells without a value get no line.
        if (v >= CellNoProfile) continue;
        float lon = 0, lat = 0;
        if (!PixelToLonLat(d.picture, d.pictureWidth, d.pictureHeight, static_cast<float>(g.x0(x) + h),
                           static_cast<float>(g.y0(y) + h), lon, lat))
            continue;
        out += CoverageDataLine(lat, lon, v, (*d.BestUnit)[at]);
    }
    return out;
}

// With a range of 40, v = 0 gives class 1, 20 gives 6, 40 gives 11 and -0.1 gives 0. A quotient
// that is not finite is settled before the cast to int, by the sign of v.
int SignalPlotClass(double v, double range) {
    const double c = std::floor(v / range * 10.0 + 1.0);
    if (!std::isfinite(c)) return v > 0 ? 11 : 0;
    return static_cast<int>(std::clamp(c, 0.0, 11.0));
}

SignalPlotOutcome PaintSignalPlot(QIODevice& file, qint64 length, const SignalPlotStyle& style,
                                  const std::function<bool(float, float, float&, float&)>& toPixel,
                                  QImage& canvas, const ProgressSink& sink) {
    SignalPlotOutcome out;
    // Line by line in bounded memory, however large the file: a cell line is a few dozen bytes, and
    // what a line holds beyond its longest useful length is passed over.
    TextLines lines(file, TextLines::Ends::AnyBreak);
    QByteArray raw;
    if (!lines.next(raw)) {
        out.failed = lines.failed();
        return out;
    }
    QString first = QString::fromLatin1(raw);
    if (first.left(5).toLower() != QLatin1String("range")) return out;
    const qsizetype tab = first.indexOf(QLatin1Char('\t'));
    if (tab < 0) return out;
    QString rangeText = first.mid(tab + 1);
    // Takes off the dB suffix. Text too short for it becomes empty, reads as 0 and is refused
    // below.
    rangeText.chop(2);
    CommaToDot(rangeText);
    out.range = pictext::LeadingNumber(rangeText).value_or(0.0);
    if (!(out.range > 0) || !std::isfinite(out.range)) return out;
    out.hasRange = true;

    // The file does not record its cell side, so the boxes take their size from the style.
    const int32_t size = std::max<int32_t>(1, style.size);
    const int32_t h = size / 2;
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    painter.setPen(Qt::NoPen);
    int counted = 0;
    int64_t lineNumber = 1;
    int64_t blank = 0;  // the first blank line: only blank lines may follow it
    // Called once per line read, it asks the sink only at every 21st call.
    const auto report = [&] {
        if (++counted <= 20) return true;
        counted = 0;
        const int percent =
            length > 0 ? static_cast<int>(std::clamp<qint64>(lines.consumed() * 100 / length, 0, 100)) : 100;
        if (Report(sink, percent)) return true;
        out.stopped = true;
        return false;
    };
    while (lines.next(raw)) {
        ++lineNumber;
        if (blank > 0) {
            // Blank lines that only end the file are no fault.
            if (!raw.trimmed().isEmpty()) {
                out.cutShort = true;
                out.badLine = blank;
                break;
            }
            if (!report()) break;
            continue;
        }
        if (raw.isEmpty()) {
            blank = lineNumber;
            if (!report()) break;
            continue;
        }
        QString line = QString::fromLatin1(raw);
        // Lets through the blank, minus sign or digit that opens a cell line; letters lie above
        // 58, so the remaining header lines are passed over.
        if (line.at(0).unicode() < 58) {
            CommaToDot(line);
            const QStringList f = line.split(QLatin1Char('\t'));
            // The best unit in the fourth column is not needed. Boxes painted before a bad line
            // stay on the canvas.
            if (f.size() < 3) {
                out.cutShort = true;
                out.badLine = lineNumber;
                break;
            }
            ++out.cells;
            const double lat = pictext::LeadingNumber(f[0]).value_or(0.0);
            const double lon = pictext::LeadingNumber(f[1]).value_or(0.0);
            float px = 0, py = 0;
            // A NaN fails these comparisons as well, so the cell is counted but not painted.
            if (std::fabs(lat) <= 90 && std::fabs(lon) <= 360 &&
                toPixel(static_cast<float>(lon), static_cast<float>(lat), px, py)) {
                const double v = pictext::LeadingNumber(f[2].trimmed()).value_or(0.0);
                const double bx = std::nearbyint(px - h), by = std::nearbyint(py - h);
                // Keeps the casts to int and the box's far edges within range.
                if (std::fabs(bx) < 1e9 && std::fabs(by) < 1e9) {
                    const QRect box(static_cast<int>(bx), static_cast<int>(by), size, size);
                    if (style.rainbow) {
                        const int cls = SignalPlotClass(v, out.range);
                        painter.fillRect(box, QColor(RedOf(style.signalColors[static_cast<size_t>(cls)]),
                                                     GreenOf(style.signalColors[static_cast<size_t>(cls)]),
                                                     BlueOf(style.signalColors[static_cast<size_t>(cls)])));
                        ++out.painted;
                    } else if (0 <= v && v < out.range) {
                        painter.fillRect(box, QColor(RedOf(style.color), GreenOf(style.color), BlueOf(style.color)));
                        ++out.painted;
                    }
                }
            }
        }
        if (!report()) break;
    }
    // The loop ends alike at the end of the file and on a read error; only this call tells them
    // apart.
    out.failed = lines.failed();
    return out;
}

}  // namespace orv
