// "Fit map to units".
#include "MapFit.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "MapData.h"

namespace orv {

std::optional<MapFit> FitMapToUnits(const std::vector<UnitPlacement>& units, int upperX, int upperY) {
    // Each bound starts at the opposite extreme, so the first unit counted sets all four.
    float east = -180, west = 180, north = -90, south = 90;
    for (const UnitPlacement& u : units) {
        if (!u.enabled || (u.lon == 0 && u.lat == 0)) continue;
        east = std::max(u.lon, east);
        west = std::min(u.lon, west);
        north = std::max(u.lat, north);
        south = std::min(u.lat, south);
    }
    if (upperX <= 0) return std::nullopt;
    MapFit fit;
    fit.lon = (east + west) / 2;
    fit.lat = (north + south) / 2;
    const double cosLat = std::cos(fit.lat * std::numbers::pi / 180.0);
    // The east-west extent is shortened by the cosine of the centre latitude and then scaled to
    // the grid's height. For units 20 degrees apart on latitude 60 and upper bounds 1000 and 500,
    // that is 20 * 0.5 / 1000 * 500 = 5 degrees.
    fit.spanDeg = std::max<double>(north - south, double(east - west) * cosLat / upperX * upperY);
    // No unit counted leaves the box inside out, and a single point gives no extent at all.
    if (!(fit.spanDeg > 0)) return std::nullopt;
    // Degrees become radians and then an arc length on the earth's radius; the margin goes into
    // the height but not into spanDeg.
    fit.heightKm = fit.spanDeg * 1.1 * std::numbers::pi / 180.0 * MapEarthRadiusKm;
    return fit;
}

QString MapFitHeightText(double heightKm) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(heightKm, 'f', 2);
}

QString MapFitCoordinateText(float degrees) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(static_cast<double>(degrees), 'g', 7);
}

}  // namespace orv
