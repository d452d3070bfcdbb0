// The polar coverage engine: set-up from the program-wide inputs, the radials on worker threads and
// their painting in radial order.
#include "PolarCoverage.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <optional>

#include "AppSettings.h"
#include "CellFill.h"
#include "ColorScale.h"
#include "CoverageSettings.h"
#include "MapData.h"
#include "NetModel.h"
#include "OrderedPool.h"
#include "OrvLibrary.h"
#include "SignalScale.h"
#include "WorkerThreads.h"

namespace orv {

// Computes signal levels along radials around a centre unit and paints them as wedge-shaped cells
// with optional contour lines. MakePolarSetup freezes the program-wide inputs into a PolarSetup or
// refuses the run. RunPolarSweep lets workers call ComputePolarRadial, each with its own
// LinkContext, while the calling thread takes the results in radial order and gives them to
// PolarPainter. That order matters, because contours are found by comparing a radial with the one
// before it. PolarCellPaint chooses a cell's colour and whether it counts towards the covered
// area, which is scaled to square kilometres after the sweep.
int CoverageThreads = 0;

int CoverageThreadCount() {
    return WorkerThreads(CoverageThreads);
}

namespace {

constexpr double kDegree = 0.017453292519943278;

// The clamp comes before the cast because converting an out-of-range double to a 16-bit integer is
// undefined. Ties go to the even number under the default rounding mode: 2.5 gives 2.
int16_t Round16(double v) {
    return static_cast<int16_t>(std::clamp(std::nearbyint(v), -32768.0, 32767.0));
}

QColor ColorOf(uint32_t c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

// The wedge direction `a` degrees clockwise from north as a picture step of length s.
QPointF Direction(double s, double a) {
    // Subtracting 90 degrees puts bearing 0 straight up in a picture whose y grows downwards:
    // bearing 0 gives (0, -s) and bearing 90 gives (s, 0).
    return {s * std::cos((a - 90.0) * kDegree), s * std::sin((a - 90.0) * kDegree)};
}

QPoint RoundedPoint(double x, double y) {
    return {static_cast<int>(std::nearbyint(x)), static_cast<int>(std::nearbyint(y))};
}

// Paints the radials one after another and keeps the contour states between them. Cells are
// written into the picture's pixels directly where CellFill can (the same pixels the painter
// fills), the rest and the contour lines through the painter, everything in the radials' order.
class PolarPainter {
public:
    // The contour states are indexed by k from 1, hence one extra entry. They start at 0, meaning
    // not above the From level.
    PolarPainter(const PolarSetup& s, QImage& canvas)
        : s_(s),
          fill_(canvas, s.copyMode),
          painter_(&canvas),
          edge_(static_cast<size_t>(s.points) + 1, 0),
          first_(edge_) {
        painter_.setRenderHint(QPainter::Antialiasing, false);
        t4_ = s.terms[4];
    }

    void paint(int r, const PolarRadial& radial) {
        const double a = s_.azimuths[static_cast<size_t>(r)];
        // A wedge is centred on its azimuth, but its right edge follows from its own width. A
        // narrowed last wedge therefore ends at the first one's left edge: at 357 degrees with
        // step 7 and width 3 it spans 353.5 to 356.5.
        const double half = s_.azimuthStep / 2.0;
        const double width = s_.wedgeWidth(r);
        const double share = width / s_.azimuthStep;
        const QPointF dL = Direction(s_.step, a - half), dR = Direction(s_.step, a - half + width);
        // A failed radial is handled as one without cells, so the loop below the cells still
        // resets its contour states.
        const int count = radial.ok ? radial.count : 0;
        int prev = 0;
        // The minimum range in steps. With 5 km, a step of 2 pixels and 500 pixels for 50 km this
        // is 25, so painting starts at k = 26. The bound of count - 1 leaves the outermost cell to
        // paint on a radial shorter than the minimum range, and the bound of 1 leaves out the cell
        // next to the centre.
        const double kMin =
            std::max(1.0, std::min(static_cast<double>(count - 1),
                                   static_cast<double>(s_.minRangeKm) / s_.step / s_.heightKm * s_.H));
        for (int k = 1; k <= count; ++k) {
            const float level = radial.level[static_cast<size_t>(k - 1)];
            const int above = s_.contourLine && level > t4_ ? 1 : 0;
            if (k > kMin) {
                // A cell reaches half a step to either side of its point. Its outer corners are
                // the next cell's inner ones, rounded alike, so no gap opens along the radial.
                const double r0 = k - 0.5, r1 = k + 0.5;
                const QPoint v0 = RoundedPoint(s_.x0 + r0 * dL.x(), s_.y0 + r0 * dL.y());
                const QPoint v1 = RoundedPoint(s_.x0 + r1 * dL.x(), s_.y0 + r1 * dL.y());
                const QPoint v2 = RoundedPoint(s_.x0 + r1 * dR.x(), s_.y0 + r1 * dR.y());
                const QPoint v3 = RoundedPoint(s_.x0 + r0 * dR.x(), s_.y0 + r0 * dR.y());
                fillCell(k, share, level, v0, v1, v2, v3);
                // A change from the previous point on this radial puts the contour on the cell's
                // inner edge.
                if (above != prev) line(v0, v3);
                // A change from the same distance on the previous radial puts the contour on the
                // shared left side. Radial 0 has no predecessor yet, so its sides are kept for
                // closeCircle.
                if (above != edge_[static_cast<size_t>(k)] && r > 0) line(v0, v1);
                // The first radial's left side meets the circle's last painted radial.
                if (r == 0) firstLeft_.push_back({k, v0, v1});
            }
            // Updated even for cells inside the minimum range, so that the first painted cell is
            // compared with its real neighbours.
            edge_[static_cast<size_t>(k)] = static_cast<uint8_t>(above);
            prev = above;
        }
        // Radials end at different lengths where they leave the picture. Without this reset the
        // next radial would be compared with states left by an earlier, longer one.
        for (int k = count + 1; k <= s_.points; ++k) edge_[static_cast<size_t>(k)] = 0;
        if (r == 0) first_ = edge_;
    }

    // After the last painted radial of a full circle: the contour across the seam to radial 0.
    void closeCircle() {
        // By now edge_ holds the last painted radial and first_ the states of radial 0, so the
        // stored left sides can be tested like the others.
        for (const Side& side : firstLeft_)
            if (first_[static_cast<size_t>(side.k)] != edge_[static_cast<size_t>(side.k)])
                line(side.v0, side.v1);
    }

    double areaSum() const { return areaSum_; }

private:
    struct Side {
        int k;
        QPoint v0, v1;
    };

    void fillCell(int k, double share, float level, QPoint v0, QPoint v1, QPoint v2, QPoint v3) {
        if (!s_.fillArea) return;
        const CellPaint paint = PolarCellPaint(s_, level);
        if (!paint.painted) return;
        // Cells widen with distance, so the weight grows with k, and share scales it down for a
        // narrowed wedge: k = 10 adds 9.7 in a full wedge. Adding it before the fill keeps the
        // area the same whichever way the cell is drawn.
        if (paint.counted) areaSum_ += (k - 0.3) * share;
        if (fill_.fillCorners(v0, v1, v2, v3, paint.color)) return;
        // Pen, brush and mode are set only when drawing changes between fills and lines. The
        // remembered brush colour must be dropped then, because line() has replaced the painter's
        // brush.
        if (state_ != State::Fill) {
            state_ = State::Fill;
            painter_.setCompositionMode(s_.copyMode ? QPainter::CompositionMode_Source
                                                    : QPainter::RasterOp_SourceAndDestination);
            painter_.setPen(Qt::NoPen);
            brush_.reset();
        }
        if (brush_ != paint.color) {
            brush_ = paint.color;
            painter_.setBrush(ColorOf(paint.color));
        }
        painter_.drawPolygon(QPolygon({v0, v1, v2, v3}));
    }

    void line(QPoint from, QPoint to) {
        if (state_ != State::Line) {
            state_ = State::Line;
            // Lines replace the pixels, so their colour stays pure even when the fills are masked
            // with the map.
            painter_.setCompositionMode(QPainter::CompositionMode_Source);
            painter_.setPen(QPen(ColorOf(s_.contourColor), 1, Qt::SolidLine));
            painter_.setBrush(Qt::NoBrush);
        }
        painter_.drawLine(from, to);
    }

    enum class State { None, Fill, Line };

    // Held by reference: the set-up must outlive the painter.
    const PolarSetup& s_;
    CellFill fill_;  // before the painter: it takes the picture's pixels first
    QPainter painter_;
    State state_ = State::None;
    std::optional<uint32_t> brush_;
    std::vector<uint8_t> edge_, first_;
    std::vector<Side> firstLeft_;
    float t4_ = 0;
    double areaSum_ = 0;
};

}  // namespace

CellPaint PolarCellPaint(const PolarSetup& s, float level) {
    CellPaint out;
    const float t4 = s.terms[4], t5 = s.terms[5];
    if (s.fillColor != 0) {
        // The range includes From and excludes To. In one-colour mode cells outside it are neither
        // painted nor counted.
        out.painted = out.counted = t4 <= level && level < t5;
        out.color = s.fillColor;
        return out;
    }
    out.painted = true;
    if (s.thresholdUnit == SignalSUnit) {
        const int16_t S = SMeterValue(level + s.terms[3], level, s.frequency);
        if (S == 0) {
            // An S-meter value of 0 is painted in the lowest class and left out of the area.
            out.signalClass = 0;
        } else {
            // Class 1 stands for From and class 11 for To. With From 2 and To 12, a value of 7
            // gives 5 / 10 * 10 + 1 = 6.
            const double c = (S - s.coverageLow) / (s.coverageHigh - s.coverageLow) * 10.0 + 1.0;
            out.signalClass = static_cast<int>(std::nearbyint(std::max(0.0, std::min(11.0, c))));
            out.counted = true;
        }
    } else {
        // Classes 1 to 10 split the range from From to To, 0 is below it and 11 is To or more.
        // With thresholds 0 and 20, level 7 gives 4.5 and so class 4, level 20 gives class 11, and
        // level -1 gives class 0, which is painted but not counted.
        const double c = std::floor((level - t4) / (t5 - t4) * 10.0 + 1.0);
        out.signalClass = static_cast<int>(std::max(0.0, std::min(11.0, c)));
        out.counted = out.signalClass > 0;
    }
    // The clamps above keep this index within 0 to 11.
    out.color = s.signalColors[static_cast<size_t>(out.signalClass)];
    return out;
}

PolarSetupResult MakePolarSetup(float x0, float y0, bool copyMode) {
    // An empty set-up with no message means a silent refusal; the checks further down fill in a
    // text for the user.
    PolarSetupResult result;
    if (LinkNet == 0 || LinkUnitA == 0 || LinkUnitB == 0 || LinkUnitA == LinkUnitB) return result;
    if (!LinkIndexesValid(LinkUnitA, LinkUnitB, LinkNet) || MapGrid.empty() || MapGrid.upperX() < 1 ||
        MapGrid.upperY() < 1 || !(MapInfo.heightKm > 0))
        return result;
    const CoverageSettings& c = CoverageRecord;
    // Written as negated comparisons so that values that are not numbers are refused as well.
    if (!(c.AzimuthStep > 0) || !std::isfinite(c.AzimuthMax - c.AzimuthMin) || !(c.MaxRange > 0))
        return result;

    PolarSetup s;
    s.W = MapGrid.upperX();
    s.H = MapGrid.upperY();
    s.heightKm = MapInfo.heightKm;
    s.x0 = x0;
    s.y0 = y0;
    s.unitA = LinkUnitA;
    s.unitB = LinkUnitB;
    s.net = LinkNet;
    s.centreElevation = Units(LinkUnitA).Elevation;
    s.thresholdUnit = c.ThresholdUnit;
    s.fillArea = c.FillArea != 0;
    s.fillColor = c.FillColor;
    s.contourLine = c.ContourLine != 0;
    s.contourColor = c.ContourColor;
    s.coverageLow = CoverageLow;
    s.coverageHigh = CoverageHigh;
    s.signalColors = SignalColors;
    s.copyMode = copyMode;
    s.minRangeKm = c.MinRange;
    s.antennaAzimuth = c.AntennaAzimuth;
    s.azimuthStep = c.AzimuthStep;

    // N counts steps, so there are N + 1 azimuths: 0 to 360 by 1 gives 361. A maximum below the
    // minimum gives the single radial at the minimum.
    s.N = std::max(0, static_cast<int>(std::nearbyint((c.AzimuthMax - c.AzimuthMin) / c.AzimuthStep)));
    s.azimuths.resize(static_cast<size_t>(s.N) + 1);
    float a = c.AzimuthMin;
    for (float& az : s.azimuths) {
        az = a;
        a += c.AzimuthStep;
    }
    // Where the sweep has gone round, the wedges end at the first one's left edge: the radials of
    // one turn are painted, the last of them as wide as the turn leaves it. Counted on the nominal
    // azimuths r x step, which the sum of the steps in single precision only approaches.
    const double step = c.AzimuthStep;
    s.closesCircle = s.N >= 1 && s.N * step > 360.0 - step;
    s.painted = s.N + 1;
    s.lastWidth = c.AzimuthStep;
    if (s.closesCircle) {
        // A remainder below a ten-thousandth of a step is the float form of a step that divides 360.
        const double turn = 360.0 / step;
        // With step 1 the turn holds 360 wedges, so the repeated radial at 360 degrees is dropped.
        // With step 7 it holds 51.43, so 52 are painted.
        s.painted = static_cast<int>(std::min<double>(s.N + 1, std::ceil(turn - 1e-4)));
        // The last wedge takes what is left of the turn: for step 7 that is 360 - 51 * 7 = 3
        // degrees.
        s.lastWidth = static_cast<float>(std::min(step, 360.0 - (s.painted - 1) * step));
    }

    if (!LoadLinkParams(s.link, s.unitA, s.unitB, s.net)) return result;
    s.frequency = static_cast<float>(s.link.LinkParams.Frequency);
    // The gain follows the direction of transmission: BA when the mobile transmits, AB when the
    // centre does.
    s.gain = static_cast<float>(CovDir != 0 ? s.link.GainBA : s.link.GainAB);
    LinkBudgetTerms(s.terms, s.unitA, s.unitB, s.net, c.ThresholdUnit, c.FillColor != 0, CovDir != 0,
                    CoverageLow, CoverageHigh, s.frequency, s.link.LinkParams.Frequency);

    // Nothing lies between equal thresholds, and the rainbow classes divide by their distance; one
    // colour with contour lines still has the lines at From to draw.
    if (s.fillArea && !(s.fillColor != 0 && s.contourLine)) {
        const bool rainbow = s.fillColor == 0;
        const bool equal = !(s.terms[4] < s.terms[5] || s.terms[4] > s.terms[5]) ||
                           (rainbow && s.thresholdUnit == SignalSUnit && !(CoverageLow != CoverageHigh));
        if (equal) {
            result.message = QStringLiteral("From and To are equal: there is no range of signal to paint.");
            return result;
        }
    }
    // The To threshold matters only when the area is filled; contour lines need From alone.
    if (!std::isfinite(s.terms[4]) || (s.fillArea && !std::isfinite(s.terms[5]))) {
        result.message = QStringLiteral("The thresholds are not numbers the coverage can use.");
        return result;
    }

    const int W = s.W, H = s.H;
    // Distance in pixels to the farthest picture corner, beyond which no radial can reach. In an
    // 800 x 600 picture with the centre at (200, 300) the sides are 600 and 300, giving 671.
    const double D = Round16(std::sqrt(std::pow(std::fabs(x0 - W / 2.0) + W / 2.0, 2) +
                                       std::pow(std::fabs(y0 - H / 2.0) + H / 2.0, 2)));
    const double range = std::min(static_cast<double>(c.MaxRange), D * s.heightKm / H);
    const int maxPts = std::clamp<int32_t>(MaxPflPts, 2, MaxProfileIntervals);
    // About one point per pixel of range, at least 2 and at most the profile limit. If the limit
    // cuts the number, the step below grows instead: 671 pixels on 500 points make steps of 1.342
    // pixels.
    s.points =
        static_cast<int>(std::nearbyint(std::max(2.0, std::min<double>(maxPts, range * H / s.heightKm))));
    s.step = static_cast<float>(range * H / s.heightKm / s.points);
    if (!(s.step > 0)) return result;

    // A pattern file that cannot be read or is not text would be taken as omnidirectional: refused.
    const QString fault = AntennaPatternFault(c.AntennaFile);
    if (!fault.isEmpty()) {
        result.message = fault + QStringLiteral("\r\nChoose another pattern or mend the file.");
        return result;
    }
    ReadAntennaPattern(c.AntennaFile, s.pattern);

    // Workers only read the library's bindings: make them now, on this thread.
    if (!lib32::BindForThreads()) {
        result.message = QStringLiteral("DLL error\rCannot compute.");
        return result;
    }
    result.setup = std::move(s);
    return result;
}

// Meant for worker threads: the set-up and the map grid are only read, and `link` is the working
// space, so two calls running at once must not share it.
PolarRadial ComputePolarRadial(const PolarSetup& s, int r, LinkContext& link) {
    PolarRadial out;
    const double a = s.azimuths[static_cast<size_t>(r)];
    const QPointF d = Direction(s.step, a);
    // The same context serves one radial after another, so the values of a longer one must not
    // remain behind a shorter one.
    link.Profile.fill(0.0);
    link.PathLoss.fill(0.0);
    int count = 0;
    for (int k = 1; k <= s.points; ++k) {
        const double column = std::nearbyint(k * d.x() + s.x0);
        // Picture rows count downwards and grid rows upwards, hence the flip.
        const double row = s.H - std::nearbyint(k * d.y() + s.y0);
        // W and H are the highest valid indexes, so the border itself belongs to the grid. The
        // profile must have no holes, so the radial ends at the first point outside.
        if (column < 0 || column > s.W || row < 0 || row > s.H) break;
        link.Profile[static_cast<size_t>(k) + 3] =
            MapGrid.at(static_cast<int>(column), static_cast<int>(row));
        count = k;
    }
    out.count = count;
    if (count == 0) return out;
    // Profile layout: interval count, spacing in metres, elevation at the centre, then the points.
    // Point k therefore sits at index k + 3, and its loss is read from the same index of PathLoss.
    link.Profile[1] = count;
    link.Profile[2] = s.stepMetres();
    link.Profile[3] = s.centreElevation;
    const LinkMargin m = RunLinkModel(link, s.unitA, s.unitB, s.net, 0);
    if (!m.ok) {
        out.ok = false;
        out.failure = m.failure;
        return out;
    }
    // The azimuth is constant along a radial, so the antenna gain is looked up once. A base of 150
    // dB and a loss of 143 dB give a level of 7.
    const float base = PatternGainToward(s.pattern, a, s.antennaAzimuth) + s.gain;
    out.level.resize(static_cast<size_t>(count));
    for (int k = 1; k <= count; ++k)
        out.level[static_cast<size_t>(k) - 1] =
            static_cast<float>(base - link.PathLoss[static_cast<size_t>(k) + 3]);
    return out;
}

PolarOutcome RunPolarSweep(const PolarSetup& setup, QImage& canvas, const ProgressSink& sink, int threads,
                           const std::function<void()>& refresh) {
    PolarOutcome out;
    const int workers = threads > 0 ? threads : CoverageThreadCount();
    const int radials = setup.painted;
    // One copy per worker, picked by the worker index, so the model runs need no lock on them.
    // Declared before the pool, the copies are also destroyed after it.
    std::vector<LinkContext> links(static_cast<size_t>(std::max(workers, 1)), setup.link);
    OrderedPool<PolarRadial> pool(radials, workers, [&](int r, int worker) {
        return ComputePolarRadial(setup, r, links[static_cast<size_t>(worker)]);
    });
    PolarPainter painter(setup, canvas);
    int r = 0;
    while (r < radials) {
        // Waits for radial r itself, even if later ones are finished, and comes back empty after
        // 50 ms so the loop can report progress.
        std::optional<PolarRadial> radial = pool.next(std::chrono::milliseconds(50));
        if (!radial) {
            // Still computing: keep the window answering and the Stop button heard.
            if (!Report(sink, std::max(r - 1, 0))) {
                out.stopped = true;
                break;
            }
            continue;
        }
        // Only the first failure's text is kept. The radial is still painted, as an empty one, so
        // the contour states move on.
        if (!radial->ok) {
            if (out.failedRadials++ == 0) out.failure = radial->failure;
        }
        painter.paint(r, *radial);
        ++out.radialsPainted;
        if (r % 10 == 0 && refresh) refresh();
        if (!Report(sink, r)) {
            out.stopped = true;
            break;
        }
        ++r;
    }
    // Ends the workers before the results are summed up, which matters most after a stop with
    // radials still outstanding.
    pool.stop();
    // A stopped sweep has not reached the last radial, so there is no seam to join.
    if (!out.stopped && setup.closesCircle && radials > 0) painter.closeCircle();
    // The sum is in squared steps per wedge angle, so it is multiplied by the angle in radians and
    // the step in km squared. With 1 degree, 0.1 km and a sum of 45000 this gives about 7.85
    // square km.
    const double m = setup.stepMetres() / 1000.0;
    out.areaKm2 = painter.areaSum() * setup.azimuthStep * 3.14159265358979 / 180.0 * m * m;
    return out;
}

void DrawPatternMark(const PolarSetup& s, QImage& canvas) {
    // The disc must come first: it masks the pixels beneath it and would darken an outline already
    // drawn.
    DrawPatternDisc(canvas, s.x0, s.y0);
    DrawPatternOutline(canvas, s.x0, s.y0, s.pattern, s.antennaAzimuth);
}

void DrawPatternDisc(QImage& canvas, double x0, double y0) {
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(128, 128, 128));
    p.drawEllipse(QPointF(x0, y0), 60.0, 60.0);
}

void DrawPatternOutline(QImage& canvas, double x0, double y0, const PatternGains& pattern,
                        float antennaAzimuth) {
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setPen(QPen(QColor(255, 255, 0), 1, Qt::SolidLine));
    p.setBrush(Qt::NoBrush);
    QPoint last;
    for (int b = 0; b <= 360; ++b) {
        // The scale is 3 pixels per dB with 0 dB on the disc's edge, so a gain of 5 dB reaches 75
        // pixels, outside the disc, and -20 dB or less falls on the centre.
        const double rho = std::max(0.0, 3.0 * PatternGainToward(pattern, b, antennaAzimuth) + 60.0);
        const QPointF d = Direction(rho, b);
        const QPoint at = RoundedPoint(x0 + d.x(), y0 + d.y());
        if (b == 0)
            p.drawPoint(at);
        else
            p.drawLine(last, at);
        last = at;
    }
}

QString CoveredAreaText(double areaKm2) {
    // Fixed notation without decimals keeps large areas from being written with an exponent.
    return QStringLiteral("Area covered is ") + QString::number(std::nearbyint(areaKm2), 'f', 0) +
           QStringLiteral(" square km");
}

QString PolarLogText(const QString& centreName, double areaKm2, const QString& caption) {
    return QStringLiteral("Polar coverage centered at ") + centreName + QStringLiteral("\r\n") +
           CoveredAreaText(areaKm2) + QStringLiteral(" on ") + caption;
}

}  // namespace orv
