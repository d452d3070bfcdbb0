// The ".cal" side file, the quads of its calibration grid and the inverse bilinear mapping of a quad.
#include "CalibratedMap.h"

#include <QFileInfo>
#include <QLocale>
#include <cmath>

#include "ChartFiles.h"

namespace orv {

namespace {

// Turns a picture's calibration side file into a way to find the pixel for a longitude and
// latitude. The file's lines fill a grid of three by three points with three column longitudes and
// three row latitudes. One of the four cells of that grid is then made into an upright pixel
// rectangle with a longitude and latitude at each corner. Positions are found by inverting the
// bilinear mapping of that rectangle, first as fractions and then in pixels, and calls that cannot
// give a finite answer return nothing or false.
constexpr qint64 kMaxSideFile = 4 << 20;

bool Finite(double v) {
    return std::isfinite(v);
}

// Rounded to the nearest whole number, halves to even; nothing beyond 32 bits.
std::optional<int32_t> Round32(double v) {
    const double r = std::nearbyint(v);
    // Written as a negation so that NaN is refused too. The test is on the rounded value:
    // 2147483647.4 passes, 2147483647.5 does not.
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) return std::nullopt;
    return int32_t(r);
}

}  // namespace

// "map.bmp" gives "map_bmp.cal". The last four characters are taken to be a dot and a three-letter
// extension, without a check.
QString CalSideFileName(const QString& picturePath) {
    if (picturePath.size() < 4) return {};
    return picturePath.left(picturePath.size() - 4) + QLatin1Char('_') + picturePath.right(3) + QStringLiteral(".cal");
}

// Takes the number at the end of a line, or 0 when there is none. The line must have no trailing
// blank, or the text to read would be empty.
double CalLineValue(const QString& line) {
    qsizetype start = line.size();
    while (start > 0) {
        const QChar c = line[start - 1];
        // Letters and '=' have codes of 48 or more and do not end the scan, so the number needs
        // something like a blank before it: "c1_lat = 48,5" gives "48,5".
        if (c.unicode() < 48 && c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('+') &&
            c != QLatin1Char(','))
            break;
        --start;
    }
    QString text = line.mid(start);
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    // The longest start that reads as a number: sign, digits, a decimal point and digits, an exponent.
    qsizetype n = 0;
    auto digits = [&] {
        const qsizetype from = n;
        while (n < text.size() && text[n].isDigit() && text[n].unicode() < 128) ++n;
        return n - from;
    };
    if (n < text.size() && (text[n] == QLatin1Char('+') || text[n] == QLatin1Char('-'))) ++n;
    qsizetype mantissa = digits();
    if (n < text.size() && text[n] == QLatin1Char('.')) {
        ++n;
        mantissa += digits();
    }
    // Digits on either side of the point are enough, so ".5" is a number while "-" or "." alone
    // gives 0.
    if (mantissa == 0) return 0;
    qsizetype end = n;
    if (n < text.size() && (text[n] == QLatin1Char('e') || text[n] == QLatin1Char('E'))) {
        ++n;
        if (n < text.size() && (text[n] == QLatin1Char('+') || text[n] == QLatin1Char('-'))) ++n;
        // An exponent counts only with digits behind it: "12e" and "12east" both read as 12.
        if (digits() > 0) end = n;
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(text.left(end), &ok);
    return ok ? v : 0;
}

CalFile ReadCalFile(const QString& picturePath) {
    CalFile cal;
    const QString wanted = CalSideFileName(picturePath);
    if (wanted.isEmpty()) return cal;
    const QFileInfo fi(wanted);
    const QString path = FindInFolder(fi.path(), fi.fileName());
    const auto bytes = path.isEmpty() ? std::nullopt : ReadSmallFile(path, kMaxSideFile);
    if (!bytes) return cal;
    // Set once a side file has been read, so that a file without these lines has its coordinates
    // taken as pixels.
    cal.CalTwipsX = 1;
    cal.CalTwipsY = 1;
    for (const QByteArray& raw : bytes->split('\n')) {
        // Trimming drops the carriage return of a CRLF line and gives CalLineValue the clean end
        // it needs; lower case makes the keys case-blind.
        const QString line = QString::fromLatin1(raw).trimmed().toLower();
        const bool twipsX = line.startsWith(QLatin1String("twipsx")), twipsY = line.startsWith(QLatin1String("twipsy"));
        if (!twipsX && !twipsY && !line.startsWith(QLatin1Char('c'))) continue;
        const double value = CalLineValue(line);
        if (twipsX || twipsY) {
            const auto v = Round32(value);
            // A value beyond 32 bits ends the reading of the file: what came before is kept and
            // later lines are ignored.
            if (!v) break;
            (twipsX ? cal.CalTwipsX : cal.CalTwipsY) = *v;
            continue;
        }
        if (line.size() < 2 || line[1] < QLatin1Char('1') || line[1] > QLatin1Char('9')) continue;
        const int n = line[1].unicode() - '0';
        // "c5_x = 1200" stores 1200 for the fifth point. The third character is not looked at.
        const QChar fourth = line.size() >= 4 ? line[3] : QChar();
        if (fourth == QLatin1Char('x') || fourth == QLatin1Char('y')) {
            const auto v = Round32(value);
            if (!v) break;
            (fourth == QLatin1Char('x') ? cal.CalPointX : cal.CalPointY)[size_t(n - 1)] = *v;
        }
        // Only the first three numbers carry degrees, as there are three rows and three columns:
        // "c2_lon = 12.5" sets the middle column.
        if (n <= 3) {
            const QStringView key = QStringView(line).mid(3, 3);
            const bool lat = key == QLatin1String("lat"), lon = key == QLatin1String("lon");
            if (lat || lon) {
                if (!Finite(float(value))) break;
                (lat ? cal.CalRowLat : cal.CalColumnLon)[size_t(n - 1)] = float(value);
            }
        }
    }
    return cal;
}

std::optional<CalQuad> MakeCalQuad(const CalFile& cal, int i, int j) {
    if (i < 0 || i > 1 || j < 0 || j > 1 || cal.CalTwipsX < 1 || cal.CalTwipsY < 1) return std::nullopt;
    // Points are numbered row by row, three to a row. The cell's corners are k, k + 1, k + 3 and k
    // + 4, so i = 1, j = 1 uses 4, 5, 7 and 8, counted from zero.
    const int k = i + 3 * j;
    const auto& X = cal.CalPointX;
    const auto& Y = cal.CalPointY;
    const double tx = cal.CalTwipsX, ty = cal.CalTwipsY;
    auto x = [&](int n) { return double(X[size_t(n)]); };
    auto y = [&](int n) { return double(Y[size_t(n)]); };
    // Each side of the upright rectangle is the mean of the two points on that side, divided down
    // to pixels.
    const double xl = (x(k) + x(k + 3)) / 2 / tx, xr = (x(k + 1) + x(k + 4)) / 2 / tx;
    const double yt = (y(k) + y(k + 1)) / 2 / ty, yb = (y(k + 3) + y(k + 4)) / 2 / ty;
    CalQuad q;
    q.x0 = int32_t(std::nearbyint(xl));
    q.y0 = int32_t(std::nearbyint(yt));
    // Both edge pixels belong to the quad: edges at 100 and 299 give a width of 200.
    q.CalQuadWidth = float(std::nearbyint(xr - xl) + 1);
    q.CalQuadHeight = float(std::nearbyint(yb - yt) + 1);
    const double W = q.CalQuadWidth, H = q.CalQuadHeight;
    const double dLon = double(cal.CalColumnLon[size_t(i + 1)]) - cal.CalColumnLon[size_t(i)];
    const double dLat = double(cal.CalRowLat[size_t(j)]) - cal.CalRowLat[size_t(j + 1)];
    const double lon0 = cal.CalColumnLon[size_t(i)], lat1 = cal.CalRowLat[size_t(j + 1)];
    const double top = x(k + 1) - x(k), bottom = x(k + 4) - x(k + 3);
    const double left = y(k) - y(k + 3), right = y(k + 1) - y(k + 4);
    // These edge lengths are the divisors below, so a cell with two coinciding coordinates is
    // refused.
    if (top == 0 || bottom == 0 || left == 0 || right == 0) return std::nullopt;
    // The rounded rectangle no longer passes through the calibration points, so its edges go back
    // to file units and the degrees are worked out again there.
    const double xa = q.x0 * tx, xb = (q.x0 + W - 1) * tx, ya = q.y0 * ty, yc = (q.y0 + H - 1) * ty;
    // Corners run top left, top right, bottom right, bottom left. With lon0 = 10, dLon = 1, x(k) =
    // 100 and top = 200, an edge at 110 gets 10.05.
    q.CalQuadLon = {float(lon0 + dLon * (xa - x(k)) / top), float(lon0 + dLon * (xb - x(k)) / top),
                    float(lon0 + dLon * (xb - x(k + 3)) / bottom), float(lon0 + dLon * (xa - x(k + 3)) / bottom)};
    q.CalQuadLat = {float(lat1 + dLat * (ya - y(k + 3)) / left), float(lat1 + dLat * (ya - y(k + 4)) / right),
                    float(lat1 + dLat * (yc - y(k + 4)) / right), float(lat1 + dLat * (yc - y(k + 3)) / left)};
    for (int c = 0; c < 4; ++c)
        if (!Finite(q.CalQuadLon[size_t(c)]) || !Finite(q.CalQuadLat[size_t(c)])) return std::nullopt;
    return q;
}

// The result is relative to the quad's top left pixel and may lie outside the quad, since the
// fractions are not limited to 0..1. x and y are written only on success.
bool CalToQuadPosition(const CalQuad& quad, double lon, double lat, double& x, double& y) {
    const double L0 = quad.CalQuadLat[0], L1 = quad.CalQuadLat[1], L2 = quad.CalQuadLat[2], L3 = quad.CalQuadLat[3];
    const double G0 = quad.CalQuadLon[0], G1 = quad.CalQuadLon[1], G2 = quad.CalQuadLon[2], G3 = quad.CalQuadLon[3];
    const double d1 = L0 - L3 + L1 - L2, d2 = L0 - L1 + L3 - L2;
    double a, b, c, d;
    auto ratio = [](double num, double den, double& out) {
        if (den == 0) return false;
        out = num / den;
        return true;
    };
    // d1 sums the latitude change down the two sides, d2 along the top and bottom. When the second
    // is larger, the map lies turned and longitude and latitude swap roles.
    if (std::fabs(d2) <= std::fabs(d1)) {
        if (!ratio(lat - L0, L3 - L0, a) || !ratio(lon - G0, G1 - G0, b) || !ratio(lat - L1, L2 - L1, c) ||
            !ratio(lon - G3, G2 - G3, d))
            return false;
    } else {
        if (!ratio(lon - G0, G3 - G0, a) || !ratio(lat - L0, L1 - L0, b) || !ratio(lon - G1, G2 - G1, c) ||
            !ratio(lat - L3, L2 - L3, d))
            return false;
    }
    double e;
    // a and c are the fractions down the left and right sides, b and d those along the top and
    // bottom. They give v = a + (c - a) * u and u = b + (d - b) * v, which have no single solution
    // when this divisor is zero.
    if (!ratio(1.0, 1.0 - (d - b) * (c - a), e)) return false;
    const double u = ((d - b) * a + b) * e, v = ((c - a) * b + a) * e;
    // With a = c = 0.5, b = d = 0.25 and a width of 201, u is 0.25 and px is 50.
    const double px = (quad.CalQuadWidth - 1.0) * u, py = (quad.CalQuadHeight - 1.0) * v;
    if (!Finite(px) || !Finite(py)) return false;
    x = px;
    y = py;
    return true;
}

// Rounds to whole pixels, halves to even, so 2.5 becomes 2. Add the quad's x0 and y0 to get a
// place in the picture.
bool CalToPixel(const CalQuad& quad, float lon, float lat, float& x, float& y) {
    double px = 0, py = 0;
    if (!CalToQuadPosition(quad, lon, lat, px, py)) return false;
    const double rx = std::nearbyint(px), ry = std::nearbyint(py);
    if (!Finite(float(rx)) || !Finite(float(ry))) return false;
    x = float(rx);
    y = float(ry);
    return true;
}

}  // namespace orv
