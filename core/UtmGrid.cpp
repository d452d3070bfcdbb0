// A UTM grid drawn over a georeferenced map picture, in the zone of the picture's centre.
//
// The grid is a rotated, separately scaled copy of the centre's UTM plane: rotation from the grid
// azimuth of the picture's central meridian, horizontal scale from the picture's width along the
// centre's parallel, vertical scale from its height along the central meridian.
#include "UtmGrid.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "Geodesy.h"
#include "MsgBox.h"
#include "Task.h"

namespace orv {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = 0.017453292519943278;
// No sensible picture needs more: it keeps a picture of absurd extent from drawing without end.
constexpr int kMaxLinesPerFamily = 5000;

// Direction of (dNorth, dEast) in radians clockwise from north, 0..2pi; 0 for the null vector.
double Azimuth(double dNorth, double dEast) {
    // Without this test, opposite signs of zero could decide the angle, since atan2 of two zeros
    // may return 0 or pi.
    if (dNorth == 0 && dEast == 0) return 0;
    // East goes first, swapping the usual y, x order, so the angle starts at north and turns
    // clockwise: (0, 1) gives pi/2, and (0, -1) gives -pi/2, which becomes 3*pi/2 below.
    double a = std::atan2(dEast, dNorth);
    if (a < 0) a += 2 * kPi;
    return a;
}

struct UtmPoint {
    double e, n;
};

// LatLonToMgrs leaves its result in the globals UtmEasting and UtmNorthing. They are copied out at
// once because the next conversion overwrites them.
UtmPoint Utm(double lon, double lat) {
    LatLonToMgrs(lon, lat);
    return {static_cast<double>(UtmEasting), static_cast<double>(UtmNorthing)};
}

class TaskScope {
public:
    ~TaskScope() { EndTask(); }
};

}  // namespace

// Each side is at least one pixel because a QImage with a zero side is null and cannot be painted
// on.
CornerImagePicture::CornerImagePicture(int width, int height, int16_t type, std::array<float, 4> lon,
                                       std::array<float, 4> lat)
    : layer_(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32),
      type_(type),
      lon_(lon),
      lat_(lat) {
    // QImage leaves new pixels uninitialised, so the layer must be cleared before anything reads
    // it.
    layer_.fill(Qt::transparent);
}

// The position is written even when it lies outside the picture, and then only the result is
// false. For types other than 1 and 2 lon and lat stay untouched. A side of one pixel uses
// fraction 0 to avoid dividing by zero.
bool CornerImagePicture::pixelToLonLat(double x, double y, double& lon, double& lat) const {
    if (type_ != 1 && type_ != 2) return false;
    const double u = layer_.width() > 1 ? x / (layer_.width() - 1) : 0;
    const double v = layer_.height() > 1 ? y / (layer_.height() - 1) : 0;
    lon = (1 - u) * (1 - v) * lon_[0] + u * (1 - v) * lon_[1] + u * v * lon_[2] + (1 - u) * v * lon_[3];
    lat = (1 - u) * (1 - v) * lat_[0] + u * (1 - v) * lat_[1] + u * v * lat_[2] + (1 - u) * v * lat_[3];
    return u >= 0 && u <= 1 && v >= 0 && v <= 1;
}

// A position outside the picture still gets extrapolated pixel coordinates along with false, and
// DrawUtmGrid measures with the coordinates without looking at the result. Only an unsupported
// type or an unsolvable mapping leaves x and y at -1.
bool CornerImagePicture::lonLatToPixel(double lon, double lat, double& x, double& y) const {
    x = y = -1;
    if (type_ != 1 && type_ != 2) return false;
    const double w = layer_.width() - 1, h = layer_.height() - 1;
    // Newton steps on the bilinear mapping in (u, v); for a north-up map the first step is exact.
    double u = 0.5, v = 0.5;
    // With longitudes 10 to 11, latitudes 51 down to 50 and the target 10.25, 50.75, the start
    // gives 10.5, 50.5. The steps are du = -0.25 and dv = -0.25, so u = v = 0.25, and the next
    // round finds nothing left to correct. Thirty rounds bound the work when the steps do not
    // settle.
    for (int i = 0; i < 30; ++i) {
        const double fl =
            (1 - u) * (1 - v) * lon_[0] + u * (1 - v) * lon_[1] + u * v * lon_[2] + (1 - u) * v * lon_[3];
        const double fa =
            (1 - u) * (1 - v) * lat_[0] + u * (1 - v) * lat_[1] + u * v * lat_[2] + (1 - u) * v * lat_[3];
        // The four partial derivatives of longitude and latitude by u and v. The two steps below
        // solve this 2 by 2 system by Cramer's rule.
        const double dlu = (1 - v) * (lon_[1] - lon_[0]) + v * (lon_[2] - lon_[3]);
        const double dlv = (1 - u) * (lon_[3] - lon_[0]) + u * (lon_[2] - lon_[1]);
        const double dau = (1 - v) * (lat_[1] - lat_[0]) + v * (lat_[2] - lat_[3]);
        const double dav = (1 - u) * (lat_[3] - lat_[0]) + u * (lat_[2] - lat_[1]);
        const double det = dlu * dav - dlv * dau;
        // A zero determinant means the corners span no area here, for example when all four
        // longitudes are equal, so no step can be computed.
        if (!std::isfinite(det) || det == 0) return false;
        const double du = ((lon - fl) * dav - (lat - fa) * dlv) / det;
        const double dv = ((lat - fa) * dlu - (lon - fl) * dau) / det;
        u += du;
        v += dv;
        if (std::abs(du) < 1e-12 && std::abs(dv) < 1e-12) break;
    }
    x = u * w;
    y = v * h;
    return u >= 0 && u <= 1 && v >= 0 && v <= 1;
}

void CornerImagePicture::clearVolatileLayer() {
    layer_.fill(Qt::transparent);
}

void CornerImagePicture::drawLine(double x1, double y1, double x2, double y2, uint32_t colour) {
    QPainter p(&layer_);
    // Source mode replaces the pixels instead of blending them, so the transparent background and
    // earlier lines do not affect the result.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // The low byte is red: 0x0000FF draws red and 0xFF0000 draws blue.
    p.setPen(QPen(QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF), 1, Qt::SolidLine));
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

bool CornerImagePicture::askKeepDrawing(const QString& noun) {
    // Calling an empty std::function throws, so a missing answer counts as false.
    return keepAnswer ? keepAnswer(noun) : false;
}

// Measures pixels per metre and the rotation at the picture's centre, then draws two families of
// parallel lines around it. Because one linear transform serves the whole picture, the lines are
// straight and do not follow the curvature of the projection.
void DrawUtmGrid(GridPicture* form, int16_t spacingIndex, uint32_t colour) {
    TaskScope endTaskOnEveryWayOut;
    if (!form) return;
    const int16_t type = form->pictureType();
    if (type < 1 || type > 2) return;

    // Clearing comes before the size check, so a picture refused as too large does not keep an
    // earlier grid.
    form->clearVolatileLayer();
    const double cx = form->scaleWidth() / 2, cy = form->scaleHeight() / 2;
    double lonC = 0, latC = 0;
    if (!form->pixelToLonLat(cx, cy, lonC, latC)) return;
    const UtmPoint centre = Utm(lonC, latC);

    const auto lons = form->cornerLon();
    const auto lats = form->cornerLat();
    const double minLon = *std::min_element(lons.begin(), lons.end());
    const double maxLon = *std::max_element(lons.begin(), lons.end());
    const double minLat = *std::min_element(lats.begin(), lats.end());
    const double maxLat = *std::max_element(lats.begin(), lats.end());
    if (maxLon - minLon >= 1) {
        MsgBox("Area too large to draw a grid", MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    // Zones are six degrees wide, counted from -180: 5.8 falls in strip 30 and 6.2 in strip 31,
    // which brings the warning. Drawing then continues.
    if (std::floor((minLon + 180) / 6) != std::floor((maxLon + 180) / 6))
        MsgBox("Grid extends to an adjacent zone", MsgButtons::Ok, MsgIcon::Warning);

    double xW = 0, yW = 0, xE = 0, yE = 0;
    form->lonLatToPixel(minLon, latC, xW, yW);
    form->lonLatToPixel(maxLon, latC, xE, yE);
    // Pixels per metre from west to east: the pixel distance over the length of the parallel's
    // arc. At latitude 60, 0.1 degree is about 5556 m, so 1000 pixels give about 0.18.
    const double sx = std::hypot(xE - xW, yE - yW) /
                      (std::cos(latC * kDegToRad) * (maxLon - minLon) * kDegToRad * 6367 * 1000);

    double xS = 0, yS = 0, xN = 0, yN = 0;
    form->lonLatToPixel(lonC, minLat, xS, yS);
    form->lonLatToPixel(lonC, maxLat, xN, yN);
    const UtmPoint south = Utm(lonC, minLat);
    const UtmPoint north = Utm(lonC, maxLat);
    // The east difference is south minus north, so g is the direction of grid north seen from the
    // meridian. If the meridian gains 100 m east over 10000 m north, g is about 359.4 degrees.
    const double g = Azimuth(north.n - south.n, south.e - north.e);
    // Pixel y grows downwards, hence yS - yN for north. The x difference is reversed just as in g,
    // and both must keep the same sense for their difference to be the rotation.
    const double pictureAzimuth = Azimuth(yS - yN, xS - xN);
    const double r = pictureAzimuth - g;
    const double sy = std::hypot(xS - xN, yS - yN) / std::hypot(south.e - north.e, south.n - north.n);
    // A picture without extent has no scale; its grid would be a division by zero.
    if (!std::isfinite(sx) || !std::isfinite(sy) || sx <= 0 || sy <= 0) return;

    const double d = spacingIndex < 1 ? 1000.0 : 10000.0;
    const float ax = static_cast<float>(std::cos(r) * sx);
    const float bx = static_cast<float>(std::sin(r) * sy);
    const float ay = static_cast<float>(std::sin(r) * sx);
    const float by = static_cast<float>(std::cos(r) * sy);
    // Turns metres from the centre into pixels: rotate by r, scale, then subtract from cy because
    // y grows downwards. With the 100 m and 10000 m above, r is about 0.57 degrees and the two x
    // terms cancel, so the meridian stands upright on a north-up map.
    auto line = [&](double e1, double n1, double e2, double n2) {
        form->drawLine(cx + (e1 - centre.e) * ax - (n1 - centre.n) * bx,
                       cy - (e1 - centre.e) * ay - (n1 - centre.n) * by,
                       cx + (e2 - centre.e) * ax - (n2 - centre.n) * bx,
                       cy - (e2 - centre.e) * ay - (n2 - centre.n) * by, colour);
    };

    // Half the diagonal in metres, enough to reach the corners at any rotation. A surface of 800
    // by 600 at 0.1 pixels per metre gives 5000 m.
    const double R = std::hypot(form->scaleWidth(), form->scaleHeight()) / 2 / sy;
    // Rounding down to a multiple of d puts the lines on round coordinates: centre 500300, R 5000
    // and d 1000 start at 495000, and the last line is 505000.
    const double eMin = std::floor((centre.e - R) / d) * d;
    const double nMin = std::floor((centre.n - R) / d) * d;
    const double eMax = centre.e + R;
    const double nMax = centre.n + R;

    BeginTask(1);
    int drawn = 0;
    for (double e = eMin; e <= eMax && drawn < kMaxLinesPerFamily; e += d, ++drawn) {
        line(e, nMin, e, nMax);
        QCoreApplication::processEvents();
        // Events handled in the call above can end the task. The function then leaves without the
        // summary or the keep question, and the lines drawn so far stay on the layer.
        if (TaskState == 0) return;
    }
    drawn = 0;
    for (double n = nMin; n <= nMax && drawn < kMaxLinesPerFamily; n += d, ++drawn) {
        line(eMin, n, eMax, n);
        QCoreApplication::processEvents();
        if (TaskState == 0) return;
    }

    const double gDeg = g / kDegToRad;
    QLocale locale;
    // Mils can reach four digits, and a group separator would turn 6390 into 6,390 in some
    // locales.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString text =
        QStringLiteral("UTM Grid\nNorth Azimuth = ") + locale.toString(gDeg, 'f', 1) + QChar(0xB0) + ' ' +
        '(' + locale.toString(std::nearbyint(gDeg / 360 * 6400), 'f', 0) + " mils)\n" + DatumName + '\n';
    MsgBox(text, MsgButtons::Ok, MsgIcon::None);
    // The answer is not used here; acting on it is left to the picture.
    form->askKeepDrawing("UTM grid");
}

}  // namespace orv
