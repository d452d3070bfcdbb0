// Position <-> pixel conversions. Every division is checked: a picture with equal corner values or
// a single pixel row answers "outside" instead of producing a NaN pixel.
#include "PicTransform.h"

#include <cmath>

namespace orv {
namespace {

// a / b, or false when b is zero or the quotient is not finite.
bool Divide(double a, double b, double& out) {
    if (b == 0.0 || !std::isfinite(b)) return false;
    out = a / b;
    return std::isfinite(out);
}

}  // namespace

bool LonLatToPixel(const PicData& p, int scaleWidth, int scaleHeight, float lonIn, float latIn, float& x,
                   float& y) {
    float u = -1.0f;
    float v = -1.0f;
    double lon = lonIn;
    const double lat = latIn;
    // A picture reaching across the date line takes the positions on its far side.
    if (p.lon2 > 180.0f && lon < 0.0) lon += 360.0;
    if (p.lon1 < -180.0f && lon > 0.0) lon -= 360.0;

    if (p.Pictype == PicMap) {
        double du = 0, dv = 0;
        if (!Divide(lon - p.lon1, double(p.lon2) - p.lon1, du)) return false;
        if (!Divide(lat - p.lat1, double(p.lat4) - p.lat1, dv)) return false;
        u = float(du);
        v = float(dv);
    } else if (p.Pictype == PicCalibrated) {
        const double a = std::fabs(double(p.lat1) + p.lat2 - p.lat3 - p.lat4);
        const double b = std::fabs(double(p.lat1) - p.lat2 - p.lat3 + p.lat4);
        double vL = 0, vR = 0, uT = 0, uB = 0;
        bool ok;
        if (b > a) {  // turned by more than 45 degrees: the vertical edges run east-west
            ok = Divide(lon - p.lon1, double(p.lon4) - p.lon1, vL) &&
                 Divide(lon - p.lon2, double(p.lon3) - p.lon2, vR) &&
                 Divide(lat - p.lat1, double(p.lat2) - p.lat1, uT) &&
                 Divide(lat - p.lat4, double(p.lat3) - p.lat4, uB);
        } else {
            ok = Divide(lat - p.lat1, double(p.lat4) - p.lat1, vL) &&
                 Divide(lat - p.lat2, double(p.lat3) - p.lat2, vR) &&
                 Divide(lon - p.lon1, double(p.lon2) - p.lon1, uT) &&
                 Divide(lon - p.lon4, double(p.lon3) - p.lon4, uB);
        }
        double r = 0;
        if (!ok || !Divide(1.0, 1.0 - (uB - uT) * (vR - vL), r)) return false;
        const double du = (uT + (uB - uT) * vL) * r;
        const double dv = (vL + (vR - vL) * uT) * r;
        if (!std::isfinite(du) || !std::isfinite(dv)) return false;
        u = float(du);
        v = float(dv);
    }
    if (!std::isfinite(u) || !std::isfinite(v)) return false;

    const bool inside = u > -0.0001f && u < 1.0001f && v > -0.0001f && v < 1.0001f;
    const float px = std::nearbyint(u * float(scaleWidth - 1));
    const float py = std::nearbyint(v * float(scaleHeight - 1));
    if (!std::isfinite(px) || !std::isfinite(py)) return inside;
    x = px;
    y = py;
    return inside;
}

bool PixelToLonLat(const PicData& p, int scaleWidth, int scaleHeight, float x, float y, float& lon,
                   float& lat) {
    if (p.Pictype != PicMap && p.Pictype != PicCalibrated) return false;
    double u = 0, v = 0;
    if (!Divide(x, double(scaleWidth) - 1.0, u) || !Divide(y, double(scaleHeight) - 1.0, v)) return false;
    const bool inside = u >= 0.0 && u <= 1.0 && v >= 0.0 && v <= 1.0;
    const double lo =
        (1 - v) * (1 - u) * p.lon1 + (1 - v) * u * p.lon2 + v * u * p.lon3 + v * (1 - u) * p.lon4;
    const double la =
        (1 - v) * (1 - u) * p.lat1 + (1 - v) * u * p.lat2 + v * u * p.lat3 + v * (1 - u) * p.lat4;
    if (!std::isfinite(lo) || !std::isfinite(la)) return inside;
    lon = float(lo);
    lat = float(la);
    return inside;
}

}  // namespace orv
