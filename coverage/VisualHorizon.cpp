// The visual horizon: the walk of every azimuth on worker threads, the smooth-earth horizon, the
// plot scale, the read-out and the export file.
#include "VisualHorizon.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include "CoordText.h"
#include "MapData.h"
#include "OrderedPool.h"
#include "PolarCoverage.h"
#include "Utilities.h"
#include "VisualCoverage.h"

namespace orv {

// Finds how high the terrain stands in each whole degree around an observer, then turns the angles
// into a plot scale, a line of text and an export. ComputeHorizon puts the observer and the grid's
// measures into one RayWalk, lets pool workers run WalkAzimuth on it, and fills the tables from
// its own thread, azimuth by azimuth. It does not set the observer fields or SmoothEarthHorizon,
// so these must be filled in separately before HorizonReadout or HorizonExportBytes uses them.
HorizonTables Horizon;

void ResetHorizon() {
    Horizon = HorizonTables{};
}

namespace {

constexpr double kDegree = 0.017453292519943278;
// Far below the slope of real terrain, so the first sample on the grid replaces it. If no sample
// does, its arctangent gives an angle of -90 degrees.
constexpr float kNoSlope = -1e29f;

struct HorizonRay {
    float angle = -90;
    bool found = false;
    float lon = 0, lat = 0, distance = 0;
};

// One copy serves all azimuths, which only read it. W and H are the highest column and row index,
// not counts.
struct RayWalk {
    int col = 0, row = 0, W = 0, H = 0;
    float altitude = 0, targetHeight = 0, cellMetres = 0;
    int halfSteps = 0;  // samples at t = 0.5, 1, 1.5, ... up to the grid's diagonal
    MapCorners bounds;
};

// Keeps the steepest slope met so far; a sample is seen when a target standing on it rises above
// that slope. With a 2 m target, ground 10 m below the eye at 1000 m gives -0.010 and its target
// -0.008: seen. Ground 40 m below at 3000 m gives -0.0133 and its target -0.0127: hidden by the
// first.
HorizonRay WalkAzimuth(const RayWalk& w, int az) {
    HorizonRay ray;
    const double c = std::cos(az * kDegree), s = std::sin(az * kDegree);
    float steepest = kNoSlope;
    int px = 0, py = 0;
    // Both cell indexes move one way along a walk: from a cell on the grid, the first sample off it
    // is the last one that could be on it.
    const bool fromGrid = w.col >= 0 && w.col <= w.W && w.row >= 0 && w.row <= w.H;
    for (int k = 1; k <= w.halfSteps; ++k) {
        const double t = k * 0.5;
        // t counts cells and the azimuth runs clockwise from north: at 90 degrees only the column
        // grows, at 0 degrees only the row, which counts northward.
        const int x = static_cast<int>(std::nearbyint(t * s + w.col));
        const int y = static_cast<int>(std::nearbyint(t * c + w.row));
        // Samples off the grid are passed over: a walk from outside may still come onto it.
        if (x < 0 || x > w.W || y < 0 || y > w.H) {
            if (fromGrid) break;
            continue;
        }
        const float d = static_cast<float>(t) * w.cellMetres;
        const float drop = d * d * VisualCurvature;
        const float rel = static_cast<float>(MapGrid.at(x, y)) - drop - w.altitude;
        if (rel / d > steepest) steepest = rel / d;
        if ((rel + w.targetHeight) / d > steepest) {
            ray.found = true;
            // Samples come in order of distance, so the last one seen overwrites the others and is
            // the farthest.
            px = x, py = y;
            ray.distance = d;
        }
    }
    ray.angle = static_cast<float>(std::atan(static_cast<double>(steepest)) / kDegree);
    if (ray.found) {
        const MapCorners& b = w.bounds;
        ray.lon = b.lon1 + static_cast<float>(px) / static_cast<float>(w.W) * (b.lon2 - b.lon1);
        ray.lat = b.lat4 + static_cast<float>(py) / static_cast<float>(w.H) * (b.lat2 - b.lat4);
    }
    return ray;
}

}  // namespace

bool ComputeHorizon(int col, int row, float altitude, float targetHeight, int threads, HorizonTables& t) {
    // The tables stay untouched when this fails. Written as !(x > 0), the height test also turns
    // away NaN; an upper index below 1 would make W or H a zero divisor.
    if (MapGrid.empty() || MapGrid.upperX() < 1 || MapGrid.upperY() < 1 || !(MapInfo.heightKm > 0) ||
        !std::isfinite(MapInfo.heightKm) || !std::isfinite(altitude) || !std::isfinite(targetHeight))
        return false;
    RayWalk w;
    w.col = col;
    w.row = row;
    w.W = MapGrid.upperX();
    w.H = MapGrid.upperY();
    w.altitude = altitude;
    w.targetHeight = targetHeight;
    w.cellMetres = MapInfo.heightKm * 1000.0f / static_cast<float>(w.H);
    w.halfSteps = static_cast<int>(std::floor(2.0 * std::sqrt(double(w.W) * w.W + double(w.H) * w.H)));
    w.bounds = MapBounds;

    // No horizon point of an earlier observer may stay behind.
    t.HorizonLon.fill(0);
    t.HorizonLat.fill(0);
    t.HorizonDistance.fill(0);
    t.HorizonFound.fill(false);
    t.largest = -1e29f;
    t.smallest = 1e29f;

    const int workers = threads > 0 ? threads : CoverageThreadCount();
    // The workers use w by reference, so it has to be declared before the pool and outlive it.
    // MapGrid must not change until the loop below ends.
    OrderedPool<HorizonRay> pool(HorizonAzimuths, workers, [&w](int az, int) { return WalkAzimuth(w, az); });
    for (int az = 0; az < HorizonAzimuths;) {
        const std::optional<HorizonRay> ray = pool.next(std::chrono::milliseconds(1000));
        if (!ray) continue;
        const size_t i = static_cast<size_t>(az);
        t.HorizonAngle[i] = ray->angle;
        t.HorizonFound[i] = ray->found;
        if (ray->found) {
            t.HorizonLon[i] = ray->lon;
            t.HorizonLat[i] = ray->lat;
            t.HorizonDistance[i] = ray->distance;
        }
        t.largest = std::max(t.largest, ray->angle);
        t.smallest = std::min(t.smallest, ray->angle);
        ++az;
    }
    return true;
}

double SmoothEarthHorizonAngle(double altitude) {
    // Below sea level the eye sees no horizon below its own level.
    if (!(altitude > 0)) return 0;
    // The line of sight touches the sphere where the cosine of the dip is 1 / q, so the tangent of
    // the dip is sqrt(q * q - 1). An eye at 100 m gets about -0.32 degrees.
    const double q = 1.0 + altitude / 6367000.0;
    return -std::atan(std::sqrt(q * q - 1.0)) / kDegree;
}

HorizonScale AutomaticHorizonScale(double largest, double smallest, double smoothEarth) {
    HorizonScale s;
    const double top = Max(largest, smoothEarth);
    // The extra degree makes up for rounding the bottom down, so the highest angle stays on the
    // plot while the span is below its cap. Angles from -0.4 to 3.2 give w = 4.6, a span of 10, a
    // spare of 2.7 and an axis from -4 to 6.
    const double w = top - smallest + 1;
    s.span = Min(90.0, 10.0 * std::floor((w + 10) / 10));
    const double spare = (s.span - w) / 2;
    s.bottom = std::floor(smallest - spare);
    s.top = s.bottom + s.span;
    return s;
}

HorizonScale ManualHorizonScale(std::optional<double> minimum, std::optional<double> maximum, double smallest,
                                double largest) {
    HorizonScale s;
    s.bottom = Max(-90.0, Min(89.0, minimum.value_or(smallest)));
    // Builds on the bottom already clamped: boxes of 5 and 3 give 5 to 5.001, so the span never
    // becomes zero.
    s.top = Max(s.bottom + 0.001, Min(90.0, maximum.value_or(largest)));
    s.span = s.top - s.bottom;
    return s;
}

QString HorizonReadout(const HorizonTables& t, int az) {
    az = std::clamp(az, 0, HorizonAzimuths - 1);
    const size_t i = static_cast<size_t>(az);
    const QString azimuth =
        QStringLiteral(" Azimuth = ") + QStringLiteral("%1").arg(az, 3, 10, QLatin1Char('0')) + QChar(0xB0);
    if (!t.HorizonFound[i]) return azimuth + QStringLiteral("  No map terrain in this direction");
    const double e = Max(static_cast<double>(t.HorizonAngle[i]), t.SmoothEarthHorizon);
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return azimuth + QStringLiteral("  Elevation angle at horizon = ") + locale.toString(e, 'f', 1) +
           QChar(0xB0) + QStringLiteral("  Distance = ") +
           locale.toString(t.HorizonDistance[i] / 1000.0, 'f', 2) + QStringLiteral(" km");
}

QByteArray HorizonExportBytes(const HorizonTables& t, const QString& observerName, float sensorHeight,
                              float targetHeight) {
    const QByteArray nodata("NODATA");
    const auto latin = [](const QString& s) { return s.toLatin1(); };
    QByteArray out;
    const auto line = [&out](std::initializer_list<QByteArray> fields) {
        bool first = true;
        for (const QByteArray& f : fields) {
            if (!first) out += '\t';
            out += f;
            first = false;
        }
        out += "\r\n";
    };
    line({latin(QStringLiteral("Observe from")), latin(QString::fromUtf8("Latitude(\u00B0)")),
          latin(QString::fromUtf8("Longitude(\u00B0)")), "Elevation(m)", "Sensor height(m)",
          "Target height(m)"});
    line({latin(observerName.trimmed()), latin(FormatLatDms(t.ObserverLat)),
          latin(FormatLonDms(t.ObserverLon)), latin(FixedDigits(t.ObserverElevation, 4, 1)),
          latin(FixedDigits(sensorHeight, 4, 1)), latin(FixedDigits(targetHeight, 4, 1))});
    line({latin(QString::fromUtf8("Azimuth (\u00B0)")), latin(QString::fromUtf8("Elevation angle (\u00B0)")),
          "Distance (km)", "Latitude", "Longitude", "Elevation(m)"});
    for (int az = 0; az < 360; ++az) {
        const size_t i = static_cast<size_t>(az);
        const QByteArray azimuth = latin(QStringLiteral("%1").arg(az, 3, 10, QLatin1Char('0')));
        if (!t.HorizonFound[i]) {
            line({azimuth, nodata, nodata, nodata, nodata, nodata});
            continue;
        }
        const double e = Max(static_cast<double>(t.HorizonAngle[i]), t.SmoothEarthHorizon);
        // The smooth-earth angle is 0 or negative, so a negative terrain angle raised to it does
        // not become positive. That is why the sign can come from the terrain angle and the digits
        // from e: -0.9 raised to -0.32 is written as a minus and 0.32.
        const QByteArray angle = (t.HorizonAngle[i] < 0 ? "-" : "+") + latin(FixedDigits(std::fabs(e), 2, 3));
        float col = 0, row = 0, elevation = 0;
        const QByteArray ground = GetElevationAt(t.HorizonLon[i], t.HorizonLat[i], col, row, elevation)
                                      ? latin(FixedDigits(elevation, 4, 1))
                                      : nodata;
        line({azimuth, angle, latin(FixedDigits(t.HorizonDistance[i] / 1000.0f, 3, 3)),
              latin(FormatLatDms(t.HorizonLat[i])), latin(FormatLonDms(t.HorizonLon[i])), ground});
    }
    return out;
}

}  // namespace orv
