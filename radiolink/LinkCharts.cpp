#include "LinkCharts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "LinkReport.h"

namespace orv {

namespace {

const QColor Lime(0, 255, 0);
const QColor Yellow(255, 255, 0);
const QColor Red(255, 0, 0);
const QColor ChartGreen(0, 160, 0);
const QColor White(255, 255, 255);
const QColor Blue(0, 0, 255);

// Widest span the distribution chart accepts, in dB: real losses stay far below it, and it keeps
// the one-dB bar loops short whatever the model returned.
constexpr double MaxDistributionSpan = 20000.0;

// Drawing in a chart's user scale, with the pen position and text placement of the picture box.
class ChartPainter {
public:
    ChartPainter(QImage& image, const ChartScale& scale) : p_(&image), size_(image.size()), s_(scale) {}

    QPointF P(double x, double y) const { return s_.toPixel(x, y, size_); }

    void line(double x1, double y1, double x2, double y2, const QColor& c, int width = 1) {
        p_.setPen(QPen(c, width, Qt::SolidLine, Qt::FlatCap));
        p_.drawLine(P(x1, y1), P(x2, y2));
    }
    void point(double x, double y, const QColor& c) {
        p_.setPen(QPen(c, 1));
        p_.drawPoint(P(x, y));
    }
    void box(double x1, double y1, double x2, double y2, const QColor& c) {
        p_.fillRect(QRectF(P(x1, y1), P(x2, y2)).normalized(), c);
    }
    // Text whose top left corner stands at (x, y).
    void print(double x, double y, const QString& text, const QColor& c) {
        const QFontMetricsF fm(p_.font());
        p_.setPen(c);
        p_.drawText(P(x, y) + QPointF(0, fm.ascent()), text);
    }
    // Text whose top right corner stands at (x, y).
    void printEndingAt(double x, double y, const QString& text, const QColor& c) {
        const QFontMetricsF fm(p_.font());
        p_.setPen(c);
        p_.drawText(P(x, y) + QPointF(-fm.horizontalAdvance(text), fm.ascent()), text);
    }

private:
    QPainter p_;
    QSize size_;
    ChartScale s_;
};

bool LinkStateHolds(int16_t net, int16_t unitA, int16_t unitB) {
    return net > 0 && LinkState.loadedNet == net && LinkState.loadedA == unitA && LinkState.loadedB == unitB;
}

// Profile(1) as a usable number of intervals, or 0.
int ProfileIntervals() {
    const double n = std::nearbyint(Profile[1]);
    return n >= 1 && n <= MaxProfileIntervals ? static_cast<int>(n) : 0;
}

}  // namespace

QColor RangeStepColor(double marginDb) {
    if (marginDb > 3) return Lime;
    if (marginDb > -3) return Yellow;
    return Red;
}

int RangePoint(const std::array<double, ProfileSize>& pathLoss, int n, double gainDb) {
    n = std::clamp(n, 0, MaxProfileIntervals);
    for (int j = 1; j <= n; ++j)
        if (gainDb - pathLoss[static_cast<size_t>(j + 3)] <= -1) return j;
    return n;
}

RangeChart DrawRangeChart(QImage& picture, int16_t net, int16_t unitA, int16_t unitB) {
    RangeChart r;
    if (net <= 0 || unitA == unitB) return r;
    picture.fill(ChartBackground);
    // Another link's losses (a later computation, a failed load) must not be shown as this one's.
    if (!LinkStateHolds(net, unitA, unitB)) return r;
    const int n = ProfileIntervals();
    // The model leaves point 2 at 0 when it did not run or the profile has a single interval.
    if (n < 1 || PathLoss[5] == 0) return r;
    const double G = GainAB;
    if (!std::isfinite(G) || G == 0) return r;  // no vertical scale

    r.n = n;
    r.scale = {-0.05 * n, 0.0, 1.1 * n, 1.5 * G};
    ChartPainter c(picture, r.scale);
    c.line(n, G, 0, G, Yellow);
    c.print(0, G, FormatFixed(G, 1) + QStringLiteral(" dB system gain"), Yellow);

    c.point(0, 0, Qt::black);
    double px = 0, py = 0;
    for (int j = 1; j <= n; ++j) {
        const double loss = PathLoss[static_cast<size_t>(j + 3)];
        c.line(px, py, j, loss, RangeStepColor(G - loss));
        px = j;
        py = loss;
    }
    r.rangePoint = RangePoint(PathLoss, n, G);
    r.drawn = true;
    return r;
}

QString DistributionVerdict(float marginDb) {
    // Adding 0 turns a negative zero into 0, which prints without a sign.
    const QString s = QStringLiteral(" (Margin = ") + FormatFixed(static_cast<double>(marginDb) + 0.0, 2) +
                      QStringLiteral(" dB)");
    return (marginDb < 0 ? QStringLiteral(" Failure") : QStringLiteral(" Success")) + s;
}

DistributionChart DistributionNumbers(const DistributionInputs& in) {
    DistributionChart c;
    c.in = in;
    float lo = std::min({in.gain, in.required, in.median, in.upper});
    float hi = std::max({in.gain, in.required, in.median, in.upper});
    // The margins grow with the 84.1 % loss itself, so the chart shows the distribution in the
    // middle of a wide field.
    lo = static_cast<float>(lo - 0.5 * std::max(static_cast<double>(hi) - lo, 2.0 * in.upper));
    hi = static_cast<float>(hi + 0.5 * std::max(static_cast<double>(hi) - lo, static_cast<double>(in.upper)));
    c.lo = lo;
    c.hi = hi;
    // 84.1 % lies one standard deviation above the median.
    c.sigma = std::max(1.0, static_cast<double>(in.upper) - in.median);
    c.margin = in.gain - in.required;
    c.success = !(c.margin < 0);
    c.verdict = DistributionVerdict(c.margin);
    c.scale = {hi, 2.0, static_cast<double>(lo) - hi, -2.1};
    const double span = static_cast<double>(hi) - lo;
    const bool finite = std::isfinite(in.gain) && std::isfinite(in.required) && std::isfinite(in.median) &&
                        std::isfinite(in.upper);
    c.valid = finite && std::isfinite(span) && span > 0 && span <= MaxDistributionSpan &&
              std::isfinite(c.sigma) && std::isfinite(c.margin);
    return c;
}

double DistributionBarHeight(const DistributionChart& chart, double x) {
    const double k = -0.5 / (chart.sigma * chart.sigma);
    const double d = x - chart.in.median;
    return std::exp(k * d * d);
}

void DrawDistributionChart(QImage& picture, const DistributionChart& chart) {
    if (!chart.valid) return;
    picture.fill(ChartBackground);
    ChartPainter c(picture, chart.scale);
    const float lo = chart.lo, hi = chart.hi;
    const float G = chart.in.gain, T = chart.in.required, L50 = chart.in.median;

    for (float x = hi - 1; x >= lo; x -= 10) c.line(x, 0, x, 1, ChartGreen);

    // Losses the system can absorb are green, the others red.
    for (float x = lo; x <= G; x += 1) c.box(x + 0.5, 0, x - 0.5, DistributionBarHeight(chart, x), Lime);
    for (float x = G + 1; x <= hi; x += 1) c.box(x + 0.5, 0, x - 0.5, DistributionBarHeight(chart, x), Red);

    c.print(hi - 1, 1.45, QStringLiteral("Received signal"), ChartGreen);
    c.printEndingAt(lo + 1, 1.45, QStringLiteral("10 dB/div"), ChartGreen);
    c.print(hi - 1, 1.2, QStringLiteral("Weak"), ChartGreen);
    c.printEndingAt(lo + 1, 1.2, QStringLiteral("Strong"), ChartGreen);

    const QColor text = Qt::black;
    c.line(G, -0.1, G, 1.9, White);
    c.line(T, -0.1, T, 1.7, White);
    c.line(G, 1.9, G - 5, 1.9, White);
    c.print(G - 5, 2, QStringLiteral("Receiver threshold"), text);
    c.line(T, 1.7, T - 5, 1.7, White);
    c.print(T - 5, 1.8, QStringLiteral("Required statistical threshold"), text);

    c.line(L50, -0.1, L50, 1.2, Blue);
    c.line(L50, 1.2, L50 - 5, 1.2, Blue);
    c.print(L50 - 5, 1.3, QStringLiteral("Average signal"), text);

    if (!chart.success) {
        c.line(T, 1.45, G, 1.45, Red, 3);
        c.print(G, 1.55, chart.verdict, text);
    } else {
        const float from = std::max(T, G), to = std::min(T, G);
        c.line(from, 1.45, to, 1.45, Lime, 3);
        c.print(to, 1.55, chart.verdict, text);
    }
}

DistributionResult DrawSignalDistribution(QImage& picture, int16_t net, int16_t unitA, int16_t unitB) {
    DistributionResult r;
    if (LinkReport[2].isEmpty() || net == 0) return r;
    picture.fill(ChartBackground);
    // The runs below reuse the loaded pair; another link's state would give another link's chart.
    if (!LinkStateHolds(net, unitA, unitB)) return r;

    const PropagationParams saved = LinkParams;
    const std::array<double, ProfileSize> savedLoss = PathLoss;
    const auto setPercent = [](double p) {
        LinkParams.TimePercent = LinkParams.LocationPercent = LinkParams.SituationPercent = p;
    };
    DistributionInputs in;
    in.gain = static_cast<float>(GainAB);
    in.required = static_cast<float>(saved.TotalLoss);
    setPercent(50);
    bool ok = RunLinkModel(unitA, unitB, net, 0).ok;
    in.median = static_cast<float>(LinkParams.TotalLoss);
    // One failure is enough: the library has said why, and a second run would say it again.
    if (ok) {
        setPercent(84.1);
        ok = RunLinkModel(unitA, unitB, net, 0).ok;
        in.upper = static_cast<float>(LinkParams.TotalLoss);
    }
    if (ok) {
        r.chart = DistributionNumbers(in);
        DrawDistributionChart(picture, r.chart);
        r.drawn = r.chart.valid;
    }

    LinkParams.TimePercent = saved.TimePercent;
    LinkParams.LocationPercent = saved.LocationPercent;
    LinkParams.SituationPercent = saved.SituationPercent;
    // The restoring run recomputes what the profile left; when the model cannot run, the kept copy
    // stands in for it rather than the failed run's 1000 dB.
    if (!ok || !RunLinkModel(unitA, unitB, net, 0).ok) {
        LinkParams = saved;
        PathLoss = savedLoss;
    }
    return r;
}

}  // namespace orv
