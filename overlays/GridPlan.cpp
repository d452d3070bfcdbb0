// Grid lines by whole indices, ring points in the local plane, and the scale ladder.
#include "GridPlan.h"

#include <algorithm>
#include <cmath>

#include "CoordText.h"

namespace orv {

namespace {

// Works out plain numbers and texts for three kinds of overlay and draws nothing itself. PlanGrid
// turns a grid kind into step sizes, takes the bounds of the four corners and has Lines fill the
// parallels and meridians. RingRadii gives the distances of the rings round a centre, and
// RingPoints turns one such distance into coordinates. ChooseScale picks a round distance for a
// scale bar. The functions share no changing state, so they can be called in any order.
constexpr double kDeg = 3.14159265358979 / 180;

// The seconds cut from a degrees-minutes-seconds text: "48°51'15"N" gives "48°51'N".
QString WithoutSeconds(const QString& dms) {
    // Cuts two digits, the seconds mark and the hemisphere letter, then puts the letter back. A
    // shorter text has no such tail and stays as it is.
    if (dms.size() < 4) return dms;
    return dms.left(dms.size() - 4) + dms.right(1);
}

// Each value is index times step, so rounding errors do not add up along the grid. With lo 48.3,
// hi 49.1, step 0.25 and wide 4 the indices run from 193 to 196, giving 48.25, 48.5, 48.75 and 49;
// 196 divides by 4, so 49 is the wide line.
std::vector<GridLine> Lines(double lo, double hi, double step, int wide, bool latitude, bool keepSeconds) {
    std::vector<GridLine> out;
    // The smallest value may sit a hair under a multiple after the float corners: take the multiple.
    const double first = std::floor(lo / step + 1e-9);
    const double last = std::floor(hi / step + 1e-9);
    // Written as a negated test so that a NaN span also gives no lines; it also bounds the memory
    // and time of the loop.
    if (!(last - first < 1e6)) return out;
    for (double i = first; i <= last; i += 1) {
        GridLine l;
        l.value = i * step;
        const auto index = static_cast<long long>(i);
        l.wide = wide > 0 && index % wide == 0;
        const QString dms = latitude ? FormatLatDms(float(l.value)) : FormatLonDms(float(l.value));
        l.label = keepSeconds ? dms : WithoutSeconds(dms);
        out.push_back(l);
    }
    return out;
}

}  // namespace

std::optional<GridPlan> PlanGrid(int kind, const float lon[4], const float lat[4]) {
    GridPlan p;
    p.kind = (kind == 1 || kind == 2 || kind == 3 || kind == 6) ? kind : 4;
    switch (p.kind) {
        case 1: p.latStep = p.lonStep = 10, p.wideEvery = 0; break;
        case 2: p.latStep = p.lonStep = 1, p.wideEvery = 10; break;
        case 3: p.latStep = p.lonStep = 0.25, p.wideEvery = 4; break;
        // wideEvery counts lines, not degrees: here 24 lines make 1 degree of latitude but 2
        // degrees of longitude. A wideEvery of 0, as for kind 1, leaves every line thin.
        case 6: p.latStep = 1.0 / 24, p.lonStep = 1.0 / 12, p.wideEvery = 24; break;
        default: p.latStep = p.lonStep = 1.0 / 60, p.wideEvery = 60; break;
    }
    // Must come before the minimum and maximum: NaN compares false with everything and would make
    // the bounds depend on the corner order.
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(lon[i]) || !std::isfinite(lat[i])) return std::nullopt;
    p.lonMin = *std::min_element(lon, lon + 4), p.lonMax = *std::max_element(lon, lon + 4);
    p.latMin = *std::min_element(lat, lat + 4), p.latMax = *std::max_element(lat, lat + 4);
    // The latitude step of 1/24 degree is 2'30", so these labels need their seconds. The other
    // kinds step by whole minutes.
    const bool seconds = p.kind == 6;
    p.parallels = Lines(p.latMin, p.latMax, p.latStep, p.wideEvery, true, seconds);
    p.meridians = Lines(p.lonMin, p.lonMax, p.lonStep, p.wideEvery, false, seconds);
    return p;
}

// Unit 2 and unlisted numbers both take the default, kilometres. UnitSuffix falls back the same
// way, so the two switches must be kept in step.
double MetresPerUnit(int unit) {
    switch (unit) {
        case 1: return 1;
        case 3: return 1852;
        case 4: return 0.3048;
        case 5: return 1609;
        default: return 1000;
    }
}

QString UnitSuffix(int unit) {
    switch (unit) {
        case 1: return QStringLiteral("m");
        case 3: return QStringLiteral("NM");
        case 4: return QStringLiteral("'");
        case 5: return QStringLiteral("mi");
        default: return QStringLiteral("km");
    }
}

std::vector<RingPoint> RingPoints(double lon0, double lat0, double radiusM, double cosMidLat) {
    std::vector<RingPoint> out;
    // Degrees of latitude per metre on a sphere of radius 6367 km, about 0.000009, so 1000 m is
    // about 0.009 degrees. With cosMidLat 0.5 the same distance spans twice as many degrees of
    // longitude.
    const double dLat = 0.001 / 6367 / kDeg;
    const double dLon = dLat / cosMidLat;
    out.reserve(361);
    // Starts due east and turns towards north; 360 repeats the direction of 0, which closes the
    // ring.
    for (int a = 0; a <= 360; ++a) {
        RingPoint p;
        p.lat = lat0 + radiusM * std::sin(a * kDeg) * dLat;
        p.lon = lon0 + radiusM * std::cos(a * kDeg) * dLon;
        if (std::isfinite(p.lat) && std::isfinite(p.lon)) out.push_back(p);
    }
    return out;
}

std::vector<double> RingRadii(double stepM, double maxDistM) {
    std::vector<double> out;
    // The negated comparison refuses a NaN step along with zero and negative ones.
    if (!(stepM > 0) || !std::isfinite(stepM) || !std::isfinite(maxDistM)) return out;
    for (int n = 1; n <= kMaxRings; ++n) {
        const double r = n * stepM;
        if (r > maxDistM) break;
        out.push_back(r);
    }
    return out;
}

std::optional<ScaleRung> ChooseScale(double kmPer50Pixels) {
    if (!std::isfinite(kmPer50Pixels) || !(kmPer50Pixels > 0)) return std::nullopt;
    static const struct {
        double km;
        const char* label;
    } ladder[] = {{0.01, "10m"},  {0.02, "20m"},  {0.05, "50m"},   {0.1, "100m"},   {0.2, "200m"},  {0.5, "500m"},
                  {1, "1km"},     {2, "2km"},     {5, "5km"},      {10, "10km"},    {20, "20km"},   {50, "50km"},
                  {100, "100km"}, {200, "200km"}, {500, "500km"},  {1000, "1000km"}, {2000, "2000km"}};
    // The comparison below is strict and the ladder must stay in rising order, since the first
    // match wins. For 1 km per 50 pixels e is 1.5 and the rung is 2 km; an e of exactly 2 moves on
    // to 5 km.
    const double e = 1.5 * kmPer50Pixels;
    for (const auto& r : ladder)
        if (r.km > e) return ScaleRung{r.km, QString::fromLatin1(r.label)};
    return ScaleRung{5000, QStringLiteral("5000km")};
}

}  // namespace orv
