// Positions as the texts users read: degrees, minutes and seconds, and the Maidenhead locator or
// grid reference.
#include "CoordText.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include "Geodesy.h"

namespace orv {

QString LatDmsTenths;
QString LonDmsTenths;

namespace {

constexpr QChar kDegree(0xB0);

// The Min/Max clamp idiom of the program: equal values give the second argument.
float MinF(float a, float b) {
    return a < b ? a : b;
}
float MaxF(float a, float b) {
    return a > b ? a : b;
}

// Whole units of value * scale, halves to even, held well inside the exact range of a double so a
// wild input still yields a text instead of an undefined conversion.
int64_t RoundedUnits(double value, double scale) {
    if (!std::isfinite(value)) return 0;
    double v = std::nearbyint(value * scale);
    constexpr double kLimit = 1e15;
    v = std::clamp(v, -kLimit, kLimit);
    return static_cast<int64_t>(v);
}

QString Pad(int64_t v, int width) {
    return QString::number(v).rightJustified(width, '0');
}

struct DmsTexts {
    QString whole;
    QString tenths;
};

DmsTexts FormatDms(float value, int degreeWidth, QChar positive, QChar negative) {
    const double p = static_cast<double>(value) * 3600.0;
    const QString decimal = QLocale().decimalPoint();

    const int64_t t = RoundedUnits(p, 1);
    const int64_t a = t < 0 ? -t : t;
    DmsTexts out;
    out.whole = Pad(a / 3600, degreeWidth) + kDegree + Pad((a / 60) % 60, 2) + '\'' + Pad(a % 60, 2) + '"' +
                (t < 0 ? negative : positive);

    const int64_t u = RoundedUnits(p, 10);
    const int64_t b = u < 0 ? -u : u;
    out.tenths = Pad(b / 36000, degreeWidth) + kDegree + Pad((b / 600) % 60, 2) + '\'' +
                 Pad((b / 10) % 60, 2) + decimal + QString::number(b % 10) + '"' +
                 (u < 0 ? negative : positive);
    return out;
}

float FiniteOrZero(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

}  // namespace

float WrapLongitudeOnce(float lon) {
    if (lon < -180) lon += 360;
    if (lon >= 180) lon -= 360;
    return lon;
}

QString FormatLatDms(float lat) {
    lat = MaxF(-90, MinF(90, FiniteOrZero(lat)));
    DmsTexts t = FormatDms(lat, 2, 'N', 'S');
    LatDmsTenths = t.tenths;
    return t.whole;
}

QString FormatLonDms(float lon) {
    lon = WrapLongitudeOnce(FiniteOrZero(lon));
    DmsTexts t = FormatDms(lon, 3, 'E', 'W');
    LonDmsTenths = t.tenths;
    return t.whole;
}

QString FormatLocator(float lon, float lat) {
    if (!DatumName.isEmpty()) {
        // Zones are numbered from the wrapped longitude; an unwrapped one would name zone 61 or beyond.
        return LatLonToMgrs(static_cast<double>(WrapLongitudeOnce(lon)), static_cast<double>(lat));
    }
    lon = WrapLongitudeOnce(FiniteOrZero(lon));
    lat = MaxF(-89, MinF(89, FiniteOrZero(lat)));

    // Each index is held within its range so that a longitude still outside -180..180 after the
    // single wrap gives a locator of the usual form rather than punctuation. The range is applied
    // before the conversion: a longitude of 1e9 gives a subsquare position beyond any int.
    auto index = [](float v, int hi) {
        const float f = std::floor(v);
        if (!(f > 0)) return 0;
        return f >= static_cast<float>(hi) ? hi : static_cast<int>(f);
    };
    float x = (lon + 180.0f) / 20.0f;
    const int A = index(x, 17);
    x = (x - static_cast<float>(A)) * 10.0f;
    const int S = index(x, 9);
    const int C = index((x - static_cast<float>(S)) * 24.0f, 23);

    float y = (lat + 90.0f) / 10.0f;
    const int B = index(y, 17);
    y = (y - static_cast<float>(B)) * 10.0f;
    const int R = index(y, 9);
    const int D = index((y - static_cast<float>(R)) * 24.0f, 23);

    QString text;
    text += QChar(65 + A);
    text += QChar(65 + B);
    text += QChar(48 + S);
    text += QChar(48 + R);
    text += QChar(65 + C);
    text += QChar(65 + D);
    return text;
}

bool ReadLocator(const QString& text, float& lon, float& lat) {
    const QString t = text.trimmed().toUpper();
    if (t.size() != 4 && t.size() < 6) return false;
    // The offset of character i from `base`, or -1 when it lies outside base..base + hi.
    auto part = [&t](int i, char base, int hi) {
        if (i >= t.size()) return 0;
        const int code = t[i].unicode() - base;
        return code >= 0 && code <= hi ? code : -1;
    };
    const int A = part(0, 'A', 17), B = part(1, 'A', 17);
    const int S = part(2, '0', 9), R = part(3, '0', 9);
    const int C = part(4, 'A', 23), D = part(5, 'A', 23);
    if (A < 0 || B < 0 || S < 0 || R < 0 || C < 0 || D < 0) return false;
    lon = static_cast<float>(((C + 0.5) / 24 + 10.0 * A + S) * 2 - 180);
    lat = static_cast<float>((D + 0.5) / 24 + 10.0 * B + R - 90);
    return true;
}

}  // namespace orv
