// Geometry of the picture tools. Every division is guarded: a picture without extent, or a position at
// a pole, gives no result rather than an infinite size or corner.
#include "PicGeometry.h"

#include <algorithm>
#include <cmath>

#include "PicTransform.h"

namespace orv {
namespace {

// These functions work out sizes and corners for new pictures, maps and prints from numbers alone,
// without touching pixels. The planners reduce a picture's four corners to a longitude and
// latitude extent, derive new corners from it, and pass the wanted size through CapPictureSize.
// Area and map fitting instead ask PixelToLonLat where chosen pixels lie, then measure or average
// the results. Input that allows no answer gives an empty optional, a zero or a fallback size,
// which callers must handle. Nothing is kept between calls.
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

// Four zero longitudes count as a picture that has no position, and both planners below then give
// no plan.
bool AllLonsZero(const PicData& p) {
    return p.lon1 == 0 && p.lon2 == 0 && p.lon3 == 0 && p.lon4 == 0;
}

// Plain minimum and maximum of the corners, with no wrapping at the date line: corners at 179 and
// -179 span 358 degrees, not 2. The planners refuse such a picture because they accept at most
// 180.
struct Extent {
    double lonMin, lonMax, latMin, latMax;
};
Extent ExtentOf(const PicData& p) {
    return {std::min({double(p.lon1), double(p.lon2), double(p.lon3), double(p.lon4)}),
            std::max({double(p.lon1), double(p.lon2), double(p.lon3), double(p.lon4)}),
            std::min({double(p.lat1), double(p.lat2), double(p.lat3), double(p.lat4)}),
            std::max({double(p.lat1), double(p.lat2), double(p.lat3), double(p.lat4)})};
}

// UsableCorners calls this first, since comparisons with NaN are false and would let a NaN corner
// slip through its range tests.
bool Finite(const GeoCorners& c) {
    for (float v : {c.lon1, c.lat1, c.lon2, c.lat2, c.lon3, c.lat3, c.lon4, c.lat4})
        if (!std::isfinite(v)) return false;
    return true;
}

}  // namespace

QSize CapPictureSize(double w, double h) {
    // The negated test also catches NaN, which becomes 1 just as zero and negative sizes do.
    if (!(w >= 1)) w = 1;
    if (!(h >= 1)) h = 1;
    double scale = 1;
    // The smallest of the three factors wins, so both sides and the pixel count fit together while
    // the proportions are kept. Starting from 1 means a picture is never enlarged.
    scale = std::min(scale, kMaxPictureSide / w);
    scale = std::min(scale, kMaxPictureSide / h);
    scale = std::min(scale, std::sqrt(kMaxPicturePixels / (w * h)));
    // A scaled-down size is cut, not rounded, so that it stays within the limits.
    auto whole = [scale](double v) { return scale < 1 ? std::floor(v * scale) : std::nearbyint(v); };
    // A very thin picture may scale its short side below one pixel, which floor turns into 0; the
    // lower limit brings it back to 1.
    const int W = std::max(1, int(whole(w)));
    const int H = std::max(1, int(whole(h)));
    return {std::min(W, kMaxPictureSide), std::min(H, kMaxPictureSide)};
}

GeoCorners GeoCorners::Of(const PicData& p) {
    return {p.lon1, p.lat1, p.lon2, p.lat2, p.lon3, p.lat3, p.lon4, p.lat4};
}

void GeoCorners::applyTo(PicData& p) const {
    p.lon1 = lon1, p.lat1 = lat1, p.lon2 = lon2, p.lat2 = lat2;
    p.lon3 = lon3, p.lat3 = lat3, p.lon4 = lon4, p.lat4 = lat4;
}

// Finds the upright box that encloses the turned picture, and where the box's corners fall in
// source pixels, in the order top-left, top-right, bottom-right, bottom-left. For W = 100, H = 50
// and 90 degrees the box is 50 x 100 and its corners fall at about (0, 50), (0, 0), (100, 0) and
// (100, 50), which is a clockwise turn.
RotationPlan PlanRotation(int W, int H, float angleDeg) {
    RotationPlan r;
    const float theta = static_cast<float>(double(angleDeg) * kDeg);
    const float c = std::cos(theta), s = std::sin(theta);
    r.boxWidth = std::fabs(s) * double(H) + std::fabs(c) * double(W);
    r.boxHeight = std::fabs(c) * double(H) + std::fabs(s) * double(W);
    // The box and the source share one centre; t and m are half the box's width and height, so
    // each corner is the centre plus or minus the two turned half-sides.
    const double t = r.boxWidth / 2, m = r.boxHeight / 2, cx = W / 2.0, cy = H / 2.0;
    r.x[0] = float(cx - c * t - s * m), r.y[0] = float(cy + s * t - c * m);
    r.x[1] = float(cx + c * t - s * m), r.y[1] = float(cy - s * t - c * m);
    r.x[2] = float(cx + c * t + s * m), r.y[2] = float(cy - s * t + c * m);
    r.x[3] = float(cx - c * t + s * m), r.y[3] = float(cy + s * t + c * m);
    return r;
}

// The stretch is applied before the cap, so a large stretch is cut back with the proportions of
// the box kept.
QSize RotatedPictureSize(const RotationPlan& plan, float stretch) {
    return CapPictureSize(plan.boxWidth * stretch, plan.boxHeight * stretch);
}

std::optional<NewPicturePlan> PlanProjection(const PicData& a, int W, int H) {
    if ((a.Pictype != PicMap && a.Pictype != PicCalibrated) || AllLonsZero(a)) return std::nullopt;
    const Extent e = ExtentOf(a);
    const double dLon = e.lonMax - e.lonMin;
    // Written as a negated range so that a NaN span is refused too. A zero span has to go because
    // dLon is a divisor in the size below.
    if (!(dLon > 0 && dLon <= 180) || !std::isfinite(e.latMin) || !std::isfinite(e.latMax))
        return std::nullopt;
    NewPicturePlan n;
    n.kind = PicCalibrated;
    GeoCorners& c = n.corners;
    c.lat3 = c.lat4 = float(e.latMin);
    c.lat1 = c.lat2 = float(e.latMax);
    // Half the difference in length between the northern and southern edges, in degrees of
    // longitude scaled by the cosine of latitude. For 10 degrees of longitude between latitudes 40
    // and 50, d is 10 x 0.5 x 0.123, about 0.62.
    const double d = std::fabs(dLon * 0.5 * (std::cos(e.latMax * kDeg) - std::cos(e.latMin * kDeg)));
    // The edge nearer the pole is moved out by d at each end, as a degree of longitude is shorter
    // there. A picture centred exactly on the equator takes the southern branch.
    if ((e.latMax + e.latMin) / 2 > 0) {
        c.lon1 = float(e.lonMin - d), c.lon2 = float(e.lonMax + d);
        c.lon3 = float(e.lonMax), c.lon4 = float(e.lonMin);
    } else {
        c.lon1 = float(e.lonMin), c.lon2 = float(e.lonMax);
        c.lon3 = float(e.lonMax + d), c.lon4 = float(e.lonMin - d);
    }
    // One edge spans dLon + 2d and the other dLon, so their mean is dLon + d. In the example
    // above, a width of 1000 becomes 1062, if no cap applies.
    n.size = CapPictureSize(double(W) * (dLon + d) / dLon, H);
    return n;
}

// Turns a picture with free corners into a north-up rectangle over its extent, with pixels about
// square on the ground at the middle latitude. One source side is kept and the other grows to fit,
// so neither side shrinks before the cap.
std::optional<NewPicturePlan> PlanOrthorectify(const PicData& a, int W, int H) {
    if (a.Pictype != PicCalibrated || AllLonsZero(a)) return std::nullopt;
    const Extent e = ExtentOf(a);
    const double dLon = e.lonMax - e.lonMin, dLat = e.latMax - e.latMin;
    if (!(dLon > 0 && dLon <= 180) || !(dLat > 0) || !std::isfinite(dLat)) return std::nullopt;
    const double latMid = (e.latMax + e.latMin) / 2;
    const double cosMid = std::cos(latMid * kDeg);
    // Near a pole the cosine nears zero, and the height computed below divides by it.
    if (!(cosMid > 1e-9)) return std::nullopt;
    NewPicturePlan n;
    n.kind = PicMap;
    // Sizes count pixels but spans cover the gaps between them, hence H - 1 and the added 1. With
    // dLon = 2, dLat = 1, latitude 60 and H = 501, w is 501. A source 401 wide gives 501 x 501;
    // one 801 wide keeps its width and gets h = 801.
    const double w = 1 + std::nearbyint(dLon / dLat * cosMid * (H - 1));
    if (w >= W) {
        n.size = CapPictureSize(w, H);
    } else {
        const double h = 1 + std::nearbyint(dLat / cosMid / dLon * (W - 1));
        n.size = CapPictureSize(W, h);
    }
    const double lonMid = (e.lonMax + e.lonMin) / 2;
    GeoCorners& c = n.corners;
    c.lat3 = c.lat4 = float(e.latMin);
    c.lat1 = c.lat2 = float(e.latMax);
    c.lon1 = c.lon4 = float(lonMid - dLon / 2);
    c.lon2 = c.lon3 = float(lonMid + dLon / 2);
    return n;
}

QString PictureSizeRefusal(double w, double h) {
    // An empty string means the size is accepted. The product is taken in double, so huge sides
    // cannot overflow an integer.
    if (w >= 1 && h >= 1 && w * h <= kMaxWindowPicturePixels) return QString();
    // Eight bytes are counted for each pixel: 20000 x 20000 is reported as 3.2 GB. Negative sides
    // count as zero here.
    const double gb = std::max(0.0, w) * std::max(0.0, h) * 8 / 1e9;
    return QStringLiteral("The picture would be %1 x %2 pixels and take %3 GB of memory: a picture window "
                          "holds at most 100 million pixels (10000 x 10000). Nothing was made.")
        .arg(qint64(w))
        .arg(qint64(h))
        .arg(gb, 0, 'f', 1);
}

// sizeKm is the picture's north-south extent; the width follows from the pixel proportions. If the
// size comes to 10 degrees, a 201 x 101 scale gives 10 x 200 / 100 = 20 degrees across, so a
// centre at (0, 0) has corners at longitudes -10 and 10 and latitudes 5 and -5.
std::optional<GeoCorners> CentreSizeCorners(double lonC, double latC, double sizeKm, int scaleWidth,
                                            int scaleHeight) {
    if (!std::isfinite(lonC) || !std::isfinite(latC) || !std::isfinite(sizeKm)) return std::nullopt;
    // The spans are divided by pixel gaps, so a scale of one pixel would divide by zero.
    if (scaleWidth < 2 || scaleHeight < 2) return std::nullopt;
    lonC = std::clamp(lonC, -180.0, 180.0);
    latC = std::clamp(latC, -90.0, 90.0);
    // Kilometres divided by the radius give radians, and dividing by kDeg turns those into
    // degrees. Zero and negative sizes fail the minimum on the next line.
    const double latSpan = std::min(sizeKm, 19900.0) / kPictureEarthRadiusKm / kDeg;
    if (!(latSpan >= 0.0001)) return std::nullopt;
    // The corners stay on the globe: the picture may reach a pole but not pass it.
    if (latC + latSpan / 2 > 90 || latC - latSpan / 2 < -90) return std::nullopt;
    // A plain latitude-longitude picture steps the same angle across and down: its pixels are square
    // in degrees, not on the ground.
    const double lonSpan = latSpan * (scaleWidth - 1) / (scaleHeight - 1);
    // Only the width of the span is limited. A centre near 180 gives a corner beyond it, such as
    // 185, which is left unwrapped so that east stays greater than west.
    if (!std::isfinite(lonSpan) || lonSpan > 360) return std::nullopt;
    GeoCorners c;
    c.lat1 = c.lat2 = float(latC + latSpan / 2);
    c.lat3 = c.lat4 = float(latC - latSpan / 2);
    c.lon1 = c.lon4 = float(lonC - lonSpan / 2);
    c.lon2 = c.lon3 = float(lonC + lonSpan / 2);
    return c;
}

bool UsableCorners(const GeoCorners& c) {
    if (!Finite(c)) return false;
    for (float lat : {c.lat1, c.lat2, c.lat3, c.lat4})
        if (std::fabs(lat) > 90) return false;
    // The limit is 360 rather than 180, so corners that run on past the date line are accepted.
    for (float lon : {c.lon1, c.lon2, c.lon3, c.lon4})
        if (std::fabs(lon) > 360) return false;
    PicData p;
    c.applyTo(p);
    const Extent e = ExtentOf(p);
    return e.lonMax > e.lonMin && e.latMax > e.latMin;
}

bool IsNorthRectangle(const PicData& p) {
    const Extent e = ExtentOf(p);
    // The tolerance is a two-hundredth of the latitude span, 0.05 degrees for a picture 10 degrees
    // high, with a floor for very small pictures. The same value serves the longitude edges.
    const double tol = std::max(0.00002, (e.latMax - e.latMin) / 200);
    return std::fabs(double(p.lat1) - p.lat2) <= tol && std::fabs(double(p.lat3) - p.lat4) <= tol &&
           std::fabs(double(p.lon1) - p.lon4) <= tol && std::fabs(double(p.lon2) - p.lon3) <= tol;
}

// Flat approximation: the longitude difference is shrunk by the cosine of the mean latitude and
// combined with the latitude difference by Pythagoras. At latitude 60 one degree of longitude
// counts as half a degree of arc.
double GroundDistanceKm(double lonP, double latP, double lonQ, double latQ) {
    const double dLat = latP - latQ;
    const double meanLat = (latP + latQ) / 2;
    double dLon = std::fabs(lonP - lonQ);
    // A full turn comes out as no distance. Differences between 180 and 360 are kept as they are,
    // not measured the shorter way round.
    if (dLon >= 360) dLon -= 360;
    const double d = std::sqrt(dLat * dLat + std::pow(std::cos(meanLat * kDeg) * dLon, 2));
    return d * kPictureEarthRadiusKm * kDeg;
}

double PictureAreaKm2(const PicData& p, int scaleWidth, int scaleHeight) {
    if (p.Pictype != PicMap && p.Pictype != PicCalibrated) return 0;
    const int Wm = scaleWidth - 1, Hm = scaleHeight - 1;
    // The area is the length of the middle column times that of the middle row, so a picture with
    // slanting sides is measured by its mid-lines. The middle is rounded to a whole pixel: four
    // columns give Wm = 3 and xm = 2.
    const float xm = std::nearbyint(Wm / 2.0f), ym = std::nearbyint(Hm / 2.0f);
    float lonA = 0, latA = 0, lonB = 0, latB = 0;
    PixelToLonLat(p, scaleWidth, scaleHeight, xm, 0, lonA, latA);
    if (!PixelToLonLat(p, scaleWidth, scaleHeight, xm, float(Hm), lonB, latB)) return 0;
    const double height = GroundDistanceKm(lonA, latA, lonB, latB);
    PixelToLonLat(p, scaleWidth, scaleHeight, 0, ym, lonA, latA);
    if (!PixelToLonLat(p, scaleWidth, scaleHeight, float(Wm), ym, lonB, latB)) return 0;
    const double width = GroundDistanceKm(lonA, latA, lonB, latB);
    const double area = width * height;
    return std::isfinite(area) ? area : 0;
}

std::optional<MapFitFromPicture> FitMapToPictureValues(const PicData& p, int scaleWidth, int scaleHeight,
                                                       const std::optional<QRect>& selection) {
    if (p.Pictype != PicMap && p.Pictype != PicCalibrated) return std::nullopt;
    MapFitFromPicture f;
    GeoCorners c;
    if (selection) {
        const int L = selection->x(), T = selection->y();
        f.width = selection->width(), f.height = selection->height();
        // The last pixel lies inside the selection: L = 10 and a width of 5 end at 14.
        const float r = float(L + f.width - 1), b = float(T + f.height - 1);
        PixelToLonLat(p, scaleWidth, scaleHeight, float(L), float(T), c.lon1, c.lat1);
        PixelToLonLat(p, scaleWidth, scaleHeight, r, float(T), c.lon2, c.lat2);
        PixelToLonLat(p, scaleWidth, scaleHeight, r, b, c.lon3, c.lat3);
        PixelToLonLat(p, scaleWidth, scaleHeight, float(L), b, c.lon4, c.lat4);
    } else {
        f.width = scaleWidth, f.height = scaleHeight;
        c = GeoCorners::Of(p);
    }
    // The map centre is the mean of the four corners, summed in double to keep precision.
    f.lon = (double(c.lon1) + c.lon2 + c.lon3 + c.lon4) / 4;
    f.lat = (double(c.lat1) + c.lat2 + c.lat3 + c.lat4) / 4;
    PicData q;
    c.applyTo(q);
    const Extent e = ExtentOf(q);
    const double dLat = e.latMax - e.latMin;
    if (!(dLat > 0) || !std::isfinite(dLat) || !std::isfinite(f.lon)) return std::nullopt;
    // Only the latitude extent sets the height in kilometres; the pixel width and height are
    // passed on uncapped.
    f.heightKm = dLat * kDeg * kPictureEarthRadiusKm;
    return f;
}

// A square picture, with an aspect of exactly 1, prints in portrait.
bool PrintLandscape(double aspect) {
    return aspect > 1;
}

QRectF PrintTarget(double a, const QRectF& printable) {
    if (!(a > 0) || printable.width() <= 0 || printable.height() <= 0) return {};
    const double pw = printable.width(), ph = printable.height();
    const double p = pw / ph;
    // A picture wider than the page fills its width, any other fills its height, and both stay at
    // the top-left. On a 160 x 200 page, an aspect of 2 gives 160 x 80 and an aspect of 0.4 gives
    // 80 x 200.
    if (a > p) return {printable.topLeft(), QSizeF(pw, ph * p / a)};
    return {printable.topLeft(), QSizeF(pw * a / p, ph)};
}

QSize PrintPreviewSize(double a, int listWidth, int designHeight) {
    // Without a usable aspect the preview takes the full space offered.
    if (!(a > 0) || !std::isfinite(a)) return {listWidth, designHeight};
    // Two pixels of each side are left out of the proportions. With a = 2 and a design height of
    // 102, a list 300 wide gives 202 x 102, and one 102 wide gives 102 x 52.
    const double width = std::min<double>(listWidth, (designHeight - 2) * a + 2);
    const double height = (width - 2) / a + 2;
    // The minimum of 3 leaves at least one row for the picture beside those two pixels, however
    // wide the aspect is.
    return {int(std::nearbyint(width)), std::max(3, int(std::nearbyint(height)))};
}

}  // namespace orv
