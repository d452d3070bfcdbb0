// The visual coverage engine: set-up from the program-wide inputs, the radials on worker threads and
// their painting in radial order.
#include "VisualCoverage.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

#include "CellFill.h"
#include "ColorScale.h"
#include "MapData.h"
#include "NetModel.h"
#include "OrderedPool.h"
#include "PolarCoverage.h"
#include "Utilities.h"

namespace orv {

bool VisualNapOfEarth = true;
float VisualAngleMin = -90;
float VisualAngleMax = 90;

void ResetVisualSettings() {
    VisualNapOfEarth = true;
    VisualAngleMin = -90;
    VisualAngleMax = 90;
}

namespace {

constexpr double kDegree = 0.017453292519943278;
// More radials than this are no sweep a user asked for (0.01 degree steps give 36 001).
constexpr double kMostRadials = 1e6;

int Nearest(double v) {
    return static_cast<int>(std::nearbyint(v));
}

QColor ColorOf(uint32_t c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

// Paints the radials one after another and keeps the contour flags between them. The filled cells
// are written into the picture's pixels directly, with the spans the painter would fill; the
// painter itself draws the borders and the few cells it fills by another rule (see CellFill).
class VisualPainter {
public:
    VisualPainter(const VisualSetup& s, QImage& canvas)
        : s_(s),
          fill_(canvas, s.copyMode, s.fillColor),
          painter_(&canvas),
          beside_(static_cast<size_t>(s.steps) + 1, 0) {
        painter_.setRenderHint(QPainter::Antialiasing, false);
    }

    void paint(int r, const std::vector<uint8_t>& flags) {
        const double a = s_.azimuths[static_cast<size_t>(r)];
        const double left = (a - s_.halfStep - 90.0) * kDegree, right = (a + s_.halfStep - 90.0) * kDegree;
        const double cl = std::cos(left), sl = std::sin(left), cr = std::cos(right), sr = std::sin(right);
        const auto corner = [&](double radius, double c, double s) {
            return QPoint(Nearest(radius * c + s_.x0), Nearest(radius * s + s_.y0));
        };
        uint8_t along = 0;
        const int count = static_cast<int>(flags.size());
        for (int s = 1; s <= count; ++s) {
            const uint8_t f = flags[static_cast<size_t>(s) - 1];
            const bool fill = f != 0 && s_.fillArea;
            const bool across = s_.contourLine && f != along && s > s_.firstVisible;
            const bool side = s_.contourLine && f != beside_[static_cast<size_t>(s)] && r > 0;
            if (fill || across || side) {
                const QPoint p0 = corner(s - 0.5, cl, sl), p1 = corner(s + 0.5, cl, sl);
                if (fill) {
                    const QPoint p2 = corner(s + 0.5, cr, sr), p3 = corner(s - 0.5, cr, sr);
                    // Corners name pixels; a filled shape covers the pixels whose centres lie
                    // inside it, so the outline runs through the corner pixels' centres.
                    if (!fill_.fillCentred(p0, p1, p2, p3)) {
                        fillState();
                        const QPointF c(0.5, 0.5);
                        painter_.drawPolygon(QPolygonF({p0 + c, p1 + c, p2 + c, p3 + c}));
                    }
                }
                // Both borders in copy mode, whatever the fill left on the surface.
                if (across) line(p0, corner(s - 0.5, cr, sr));
                if (side) line(p0, p1);
            }
            if (s_.contourLine) beside_[static_cast<size_t>(s)] = along = f;
        }
    }

private:
    enum class State { None, Fill, Line };

    void fillState() {
        if (state_ == State::Fill) return;
        state_ = State::Fill;
        painter_.setCompositionMode(s_.copyMode ? QPainter::CompositionMode_Source
                                                : QPainter::RasterOp_SourceAndDestination);
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(ColorOf(s_.fillColor));
    }

    void line(QPoint from, QPoint to) {
        if (state_ != State::Line) {
            state_ = State::Line;
            painter_.setCompositionMode(QPainter::CompositionMode_Source);
            painter_.setPen(QPen(ColorOf(s_.contourColor), 1, Qt::SolidLine));
            painter_.setBrush(Qt::NoBrush);
        }
        painter_.drawLine(from, to);
    }

    const VisualSetup& s_;
    CellFill fill_;  // before the painter: it takes the picture's pixels first
    QPainter painter_;
    State state_ = State::None;
    std::vector<uint8_t> beside_;
};

}  // namespace

std::optional<VisualSetup> MakeVisualSetup(float x0, float y0, float groundElevation, bool copyMode) {
    if (MapGrid.empty() || MapGrid.upperX() < 1 || MapGrid.upperY() < 1 || !(MapInfo.heightKm > 0) ||
        !std::isfinite(MapInfo.heightKm) || !std::isfinite(x0) || !std::isfinite(y0))
        return std::nullopt;
    const CoverageSettings& c = CoverageRecord;
    if (!(c.AzimuthStep > 0) || !std::isfinite(c.AzimuthStep) || !std::isfinite(c.AzimuthMin) ||
        !std::isfinite(c.AzimuthMax))
        return std::nullopt;

    VisualSetup s;
    s.W = MapGrid.upperX();
    s.H = MapGrid.upperY();
    s.heightKm = MapInfo.heightKm;
    s.x0 = x0;
    s.y0 = y0;
    s.observerAltitude = groundElevation + c.SensorHeight;
    if (!std::isfinite(s.observerAltitude)) return std::nullopt;

    // The sweep passes through north when it ends below its start.
    const double turn =
        c.AzimuthMax >= c.AzimuthMin ? c.AzimuthMax - c.AzimuthMin : c.AzimuthMax + 360.0 - c.AzimuthMin;
    const double n = std::nearbyint(turn / c.AzimuthStep);
    if (!(n >= 0) || n > kMostRadials) return std::nullopt;
    s.N = static_cast<int>(n);
    s.azimuths.resize(static_cast<size_t>(s.N) + 1);
    float a = c.AzimuthMin;
    for (float& az : s.azimuths) {
        az = a;
        a += c.AzimuthStep;
    }
    s.halfStep = c.AzimuthStep / 2;

    const int W = s.W, H = s.H;
    const int corner = Nearest(std::sqrt(std::pow(std::fabs(x0 - W / 2.0) + W / 2.0, 2) +
                                         std::pow(std::fabs(y0 - H / 2.0) + H / 2.0, 2)));
    const float cornerKm = static_cast<float>(corner) * s.heightKm / static_cast<float>(H);
    const float outer = Max(0.1f, Min(c.MaxRange, cornerKm));
    const float inner = Max(0.1f, Min(outer, c.MinRange));
    if (!std::isfinite(outer) || !std::isfinite(inner)) return std::nullopt;
    s.steps = Nearest(Max(2.0, static_cast<double>(outer) * H / s.heightKm));
    s.firstVisible = Nearest(Max(1.0, static_cast<double>(inner) * H / s.heightKm));
    s.stepMetres = outer / static_cast<float>(s.steps) * 1000.0f;

    s.napOfEarth = VisualNapOfEarth;
    s.targetHeight = c.TargetHeight;
    s.tanMin = static_cast<float>(std::tan(VisualAngleMin * kDegree));
    s.tanMax = static_cast<float>(std::tan(VisualAngleMax * kDegree));
    s.fillArea = c.FillArea != 0;
    s.fillColor = c.VisualFillColor;
    s.contourLine = c.ContourLine != 0;
    s.contourColor = c.ContourColor;
    s.copyMode = copyMode;
    return s;
}

std::vector<uint8_t> ComputeVisualRadial(const VisualSetup& s, int r) {
    std::vector<uint8_t> flags;
    flags.reserve(static_cast<size_t>(s.steps));
    const double a = (s.azimuths[static_cast<size_t>(r)] - 90.0) * kDegree;
    const double dx = std::cos(a), dy = std::sin(a);
    double steepest = -1e99;
    for (int step = 1; step <= s.steps; ++step) {
        const int px = Nearest(step * dx + s.x0), py = Nearest(step * dy + s.y0);
        const int gy = s.H - py;
        if (px < 0 || px > s.W || gy < 0 || gy > s.H) break;
        const float d = static_cast<float>(step) * s.stepMetres;
        const float drop = d * d * VisualCurvature;
        const float ground = static_cast<float>(MapGrid.at(px, gy)) - drop - s.observerAltitude;
        const double slope = static_cast<double>(ground) / d;
        if (slope > steepest) steepest = slope;
        const float height =
            s.napOfEarth ? ground + s.targetHeight : s.targetHeight - drop - s.observerAltitude;
        const float target = height / d;
        const bool visible = !(static_cast<float>(steepest) > target) && step >= s.firstVisible &&
                             target >= s.tanMin && target <= s.tanMax;
        flags.push_back(visible ? 1 : 0);
    }
    return flags;
}

int VisualSweepWorkers(const VisualSetup& setup, int threads) {
    // A step of a radial costs a few nanoseconds, about what painting its cell costs this thread.
    // On every core (0) workers are started only for a sweep of many long radials, at least
    // kStepsPerWorker steps each; a count asked for is used as it is.
    constexpr int64_t kStepsPerWorker = 1 << 20;
    if (threads > 0) return threads;
    const int64_t steps = static_cast<int64_t>(setup.N + 1) * std::max(setup.steps, 1);
    return static_cast<int>(std::clamp<int64_t>(steps / kStepsPerWorker, 1, CoverageThreadCount()));
}

VisualOutcome RunVisualSweep(const VisualSetup& setup, QImage& canvas, const ProgressSink& sink, int threads,
                             const std::function<void()>& refresh) {
    VisualOutcome out;
    const int radials = setup.N + 1;
    OrderedPool<std::vector<uint8_t>> pool(radials, VisualSweepWorkers(setup, threads),
                                           [&](int r, int) { return ComputeVisualRadial(setup, r); });
    VisualPainter painter(setup, canvas);
    int r = 0;
    while (r < radials) {
        std::optional<std::vector<uint8_t>> flags = pool.next(std::chrono::milliseconds(50));
        if (!flags) {
            // Still computing: keep the window answering and the Stop command heard.
            if (!Report(sink, std::max(r - 1, 0))) {
                out.stopped = true;
                break;
            }
            continue;
        }
        painter.paint(r, *flags);
        ++out.radialsPainted;
        if (r % 10 == 0) {
            if (refresh) refresh();
            if (!Report(sink, r)) {
                out.stopped = true;
                break;
            }
        }
        ++r;
    }
    pool.stop();
    return out;
}

}  // namespace orv
