// The terrain profile between two points along the great circle.
//
// Inputs: the two ends in degrees (latitude -90..90, longitude -180..180) and the heights of the
// antenna tops above sea level in metres. The central angle comes from the haversine formula on a
// sphere; the length is the straight line between the two antenna tips, each at the ellipsoid's
// radius of its latitude (semi-axes EllipsoidA, EllipsoidB of the current datum) plus its height.
// Points lie at equal fractions of the central angle (spherical interpolation of the two unit
// vectors). Elevations come from the tile files while SRTMuse is set, else from the map grid.
//
// Profile mode fills the propagation model's profile with about one point per 30 m (at least 6,
// at most MaxPflPts + 1); export mode writes a chosen number of text records with positions, the
// ray between the antennas over an effective earth and the first Fresnel radius.
#include "GreatCircleProfile.h"

#include <QByteArray>
#include <QIODevice>
#include <algorithm>
#include <cmath>

#include "Angles.h"
#include "AppSettings.h"
#include "DirectElevation.h"
#include "Geodesy.h"
#include "MapData.h"
#include "LandCover.h"
#include "Utilities.h"

namespace orv {

thread_local double PathAngle = 0;

namespace {

constexpr double Pi = 3.14159265358979;
constexpr double DegreeFactor = Pi / 180;  // 0.017453292519943278

// Distance from the earth's centre to the ellipsoid at a latitude in radians, m.
double EarthRadiusAt(double latRad) {
    const double ca = std::cos(latRad) / EllipsoidA;
    const double sb = std::sin(latRad) / EllipsoidB;
    return 1.0 / std::sqrt(ca * ca + sb * sb);
}

QByteArray Fixed(double value, int intDigits, int decimals) {
    return FixedDigits(value, intDigits, decimals).toLatin1();
}

// The part the two modes share: the central angle, the length and the two unit vectors.
struct Path {
    double lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;  // radians
    double c = 0;                                   // central angle, radians
    double sinC = 0;
    double lengthM = 0;  // between the antenna tips
    double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
};

bool Degenerate(double lat1, double lon1, double lat2, double lon2) {
    return (lat1 == 0 && lon1 == 0) || (lat2 == 0 && lon2 == 0) ||
           (lat1 + lat2 == 0 && std::fabs(lon1 - lon2) == 180);
}

// False when the two ends make no great circle (the same place, exact antipodes) or a value is
// not a number: the points cannot be placed.
bool MakePath(double lat1, double lon1, double h1, double lat2, double lon2, double h2, Path& p) {
    p.lat1 = lat1 * DegreeFactor;
    p.lon1 = lon1 * DegreeFactor;
    p.lat2 = lat2 * DegreeFactor;
    p.lon2 = lon2 * DegreeFactor;
    const double sLon = std::sin((p.lon1 - p.lon2) / 2), sLat = std::sin((p.lat1 - p.lat2) / 2);
    // Round-off may lift the haversine just above 1 for nearly opposite points.
    const double h =
        std::min(1.0, std::sqrt(sLon * sLon * std::cos(p.lat1) * std::cos(p.lat2) + sLat * sLat));
    p.c = 2 * ArcSin(h);
    if (!std::isfinite(p.c)) return false;
    PathAngle = p.c;
    p.sinC = std::sin(p.c);
    const double r1 = EarthRadiusAt(p.lat1) + h1, r2 = EarthRadiusAt(p.lat2) + h2;
    p.lengthM = std::sqrt(std::max(0.0, r1 * r1 + r2 * r2 - 2 * r1 * r2 * std::cos(p.c)));
    p.a[0] = std::cos(p.lat1) * std::cos(p.lon1);
    p.a[1] = std::cos(p.lat1) * std::sin(p.lon1);
    p.a[2] = std::sin(p.lat1);
    p.b[0] = std::cos(p.lat2) * std::cos(p.lon2);
    p.b[1] = std::cos(p.lat2) * std::sin(p.lon2);
    p.b[2] = std::sin(p.lat2);
    return p.sinC != 0 && std::isfinite(p.sinC) && std::isfinite(p.lengthM);
}

// Position of the point at fraction f of the central angle, degrees.
void PointAt(const Path& p, double f, double& lat, double& lon) {
    const double wa = std::sin((1 - f) * p.c), wb = std::sin(f * p.c);
    double v[3];
    for (int k = 0; k < 3; ++k) v[k] = (wa * p.a[k] + wb * p.b[k]) / p.sinC;
    lat = Atan2Deg(std::sqrt(v[0] * v[0] + v[1] * v[1]), v[2]);
    lon = Atan2Deg(v[0], v[1]);
}

// Ground elevation at a point: tile files while SRTMuse is set, else the map grid. col and row stay
// 0 for the tile files; an answer-less point gets mapNoData.
bool ElevationAt(double lat, double lon, float& elevation, float& col, float& row) {
    col = row = 0;
    if (SRTMuse > 0) return FileHeight(lat, lon, elevation) >= 0;
    if (GetElevationAt(static_cast<float>(lon), static_cast<float>(lat), col, row, elevation)) return true;
    elevation = mapNoData;
    return false;
}

bool Result(bool anyFound) {
    return SRTMuse < 2 || anyFound;
}

}  // namespace

double Atan2Deg(double x, double y) {
    double angle = 0;
    if (std::fabs(y) >= std::fabs(x)) {
        if (y > 0)
            angle = Pi / 2 - std::atan(x / y);
        else if (y < 0)
            angle = -std::atan(x / y) - Pi / 2;
    } else {
        const double t = std::atan(y / x);
        if (x > 0)
            angle = t;
        else
            angle = t > 0 ? t - Pi : t + Pi;
    }
    return angle / DegreeFactor;
}

double ArcSin(double x) {
    return 2 * std::atan(x / (std::sqrt(1 - x * x) + 1));
}

bool GetProfile(double lat1, double lon1, double h1, double lat2, double lon2, double h2, ProfileTarget& t) {
    if (!t.profile || t.capacity < 9) return false;
    if (Degenerate(lat1, lon1, lat2, lon2)) {
        t.profile[1] = 0;
        return Result(false);
    }
    Path p;
    const bool placed = MakePath(lat1, lon1, h1, lat2, lon2, h2, p);
    // The direction from A divides by cos(lat1): no direction leaves a pole.
    const double across = std::cos(p.lat1) * p.sinC;
    if (!placed || across == 0) {
        // An empty profile rather than the new count over elevations of an earlier path.
        t.profile[1] = 0;
        return false;
    }

    const int32_t maxIntervals = std::min<int32_t>(MaxPflPts, t.capacity - 4);
    const double wanted = std::nearbyint(p.lengthM / 30);
    const int n = static_cast<int>(std::max(5.0, std::min(wanted, static_cast<double>(maxIntervals))));
    const double azimuth =
        WrapDegrees360(Atan2Deg((std::sin(p.lat2) - std::cos(p.c) * std::sin(p.lat1)) / across,
                                std::cos(p.lat2) * std::sin(p.lon2 - p.lon1) / p.sinC));

    t.profile[1] = n;
    t.profile[2] = p.lengthM / n;
    if (t.pathDistance) *t.pathDistance = p.lengthM / 1000;
    if (t.pathAzimuth) *t.pathAzimuth = azimuth;
    float lowest = 9999, highest = -1000;
    bool anyFound = false;
    for (int i = 0; i <= n; ++i) {
        double lat = 0, lon = 0;
        PointAt(p, static_cast<double>(i) / n, lat, lon);
        float e = 0, col = 0, row = 0;
        anyFound |= ElevationAt(lat, lon, e, col, row);
        t.profile[i + 3] = e;
        highest = std::max(highest, e);
        lowest = std::min(lowest, e);
    }
    if (t.profileMin) *t.profileMin = lowest;
    if (t.profileMax) *t.profileMax = highest;
    return Result(anyFound);
}

bool GetProfileRecords(double lat1, double lon1, double h1, double lat2, double lon2, double h2,
                       int32_t steps, QIODevice& file, const ProfileExportLink& link,
                       double* profileIntervals) {
    if (Degenerate(lat1, lon1, lat2, lon2)) {
        if (profileIntervals) *profileIntervals = 0;
        return Result(false);
    }
    // The fractions divide by the steps and the Fresnel radius by the frequency.
    if (steps < 1) return false;
    if (link.hasNet && !(link.frequencyMHz > 0 && std::isfinite(link.frequencyMHz))) return false;
    Path p;
    if (!MakePath(lat1, lon1, h1, lat2, lon2, h2, p)) return false;
    const double curvature =
        link.hasNet ? (1 - 0.04665 * std::exp(link.refractivity / 179.3)) / 12.75 : 1 / 12.75;
    const double dKm = p.lengthM / 1000;
    const int n = steps;
    bool anyFound = false;
    for (int i = 0; i <= n; ++i) {
        const double f = static_cast<double>(i) / n;
        double lat = 0, lon = 0;
        PointAt(p, f, lat, lon);
        float e = 0, col = 0, row = 0;
        const bool found = ElevationAt(lat, lon, e, col, row);
        anyFound |= found;
        const uint8_t cover = CoverClass(static_cast<float>(lat), static_cast<float>(lon));
        QByteArray line = Fixed(f * dKm, 4, 4) + '\t' + (found ? Fixed(e, 4, 1) : QByteArray("NODATA")) +
                          '\t' + QByteArray::number(cover) + '\t' + QByteArray::number(int64_t(std::nearbyint(ClutterHeight(cover)))) +
                          '\t' + "000.0" + '\t' + Fixed(lat, 2, 6) + '\t' + Fixed(lon, 3, 6) + '\t';
        if (found) {
            const double ray = h1 + (h2 - h1) * f - f * (1 - f) * dKm * dKm * curvature;
            const double clearance = ray - e;
            line += Fixed(col, 4, 1) + '\t' + Fixed(row, 4, 1) + '\t' + Fixed(ray, 4, 1) + '\t' +
                    Fixed(clearance, 4, 1);
            if (link.hasNet && i > 0 && i < n) {
                const double fresnel = std::sqrt(f * (1 - f) * dKm / link.frequencyMHz) / 0.001827906;
                line += '\t' + Fixed(fresnel, 4, 1) + '\t' + Fixed(clearance / fresnel, 4, 2);
            }
        }
        line += "\r\n";
        if (file.write(line) != line.size()) return false;
    }
    return Result(anyFound);
}

}  // namespace orv
