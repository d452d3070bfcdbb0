// The datum in use, UTM coordinates and MGRS grid references.
//
// Forward: lon, lat in degrees (any finite values) -> zone, easting, northing in whole metres, by the
// truncated TM series (K1..K5 of TM 5-241, p in units of 10 000 arc-seconds).
// Inverse: grid reference -> lon, lat in degrees via the footpoint latitude and the VII..X terms.
#include "Geodesy.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QStringDecoder>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "Paths.h"

namespace orv {

QString DatumName;
double EllipsoidA = 6378137.0;
double EllipsoidB = 6356752.314;
int16_t MgrsRowOffset = 10;
int32_t UtmZone = 0;
int32_t UtmEasting = 0;
int32_t UtmNorthing = 0;
QString VersionCompany;
QString VersionProduct;
QString VersionDescription;

namespace {

constexpr double kDefaultA = 6378137.0;
constexpr double kDefaultB = 6356752.314;
constexpr double kDegToRad = 0.017453292519943278;
// The built-in datum of the partner edition uses standard lettering; a file without the field
// keeps the older default of 10.
constexpr int16_t kFileDefaultRowOffset = 10;
constexpr qint64 kMaxDatumFileBytes = 64 * 1024;

// Values derived from the axes, recomputed whenever the axes differ from those they were made of.
struct Derived {
    double a = 0, b = 0;
    double e2 = 0, ep2 = 0;
    double A = 0, B = 0, C = 0, D = 0, E = 0;  // meridian-arc coefficients A'..E'
};
Derived g_derived;

void ComputeDerived() {
    const double a = EllipsoidA, b = EllipsoidB;
    Derived d;
    d.a = a;
    d.b = b;
    d.e2 = (a * a - b * b) / (a * a);
    d.ep2 = d.e2 / (1 - d.e2);
    const double n = (a - b) / (a + b);
    const double n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n;
    d.A = a * (1 - n + 5.0 / 4.0 * (n2 - n3) + 81.0 / 64.0 * (n4 - n5));
    d.B = 3.0 * a / 2.0 * (n - n2 + 7.0 / 8.0 * (n3 - n4) + 55.0 / 64.0 * n5);
    d.C = 15.0 * a / 16.0 * (n2 - n3 + 3.0 / 4.0 * (n4 - n5));
    d.D = 35.0 * a / 48.0 * (n3 - n4 + 11.0 / 16.0 * n5);
    d.E = 315.0 * a / 512.0 * (n4 - n5);
    g_derived = d;
}

// A datum file describes the Earth: axes more than a few percent from the standard ones are damage
// (axes of 1e300 m would overflow every grid conversion).
constexpr double kAxisTolerance = 0.05;

bool AxesValid(double a, double b) {
    return std::fabs(a / kDefaultA - 1) <= kAxisTolerance && std::fabs(b / kDefaultB - 1) <= kAxisTolerance &&
           b <= a;
}

const Derived& Current() {
    if (EllipsoidA == 0 || EllipsoidB == 0) LoadDatum(QString());
    if (g_derived.a != EllipsoidA || g_derived.b != EllipsoidB) ComputeDerived();
    return g_derived;
}

// Nearest whole number, halves to even; NaN gives 0 and the value is held within 32 bits.
int32_t RoundToInt32(double v) {
    if (std::isnan(v)) return 0;
    v = std::nearbyint(v);
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

int32_t FloorToInt32(double v) {
    return RoundToInt32(std::floor(v));
}

int64_t FloorMod(int64_t a, int64_t m) {
    int64_t r = a % m;
    return r < 0 ? r + m : r;
}

// Letter number k (1..24) of the grid alphabet; numbers outside are held at the nearest end so a
// nonsense position still gives a text of the usual form.
QChar Letter(int64_t k) {
    if (k < 1) k = 1;
    if (k > 24) k = 24;
    return QLatin1Char(MgrsAlphabet[k - 1]);
}

// Position 1..24 of a character in the grid alphabet, 0 when it is not one of its letters.
int LetterIndex(QChar c) {
    for (int i = 0; i < 24; ++i)
        if (c == QLatin1Char(MgrsAlphabet[i])) return i + 1;
    return 0;
}

// The fields of a sequential comma-separated text: separated by commas or line ends, a field may
// stand in double quotes (and then hold commas), blanks around a field are dropped.
std::vector<QString> SequentialFields(const QString& text, size_t wanted) {
    std::vector<QString> fields;
    const int len = static_cast<int>(text.size());
    int i = 0;
    auto isBlank = [](QChar c) { return c == ' ' || c == '\t'; };
    auto isLineEnd = [](QChar c) { return c == '\r' || c == '\n'; };
    while (i < len && fields.size() < wanted) {
        while (i < len && (isBlank(text[i]) || isLineEnd(text[i]))) ++i;
        if (i >= len) break;
        QString field;
        if (text[i] == '"') {
            ++i;
            while (i < len && text[i] != '"' && !isLineEnd(text[i])) field += text[i++];
            if (i < len && text[i] == '"') ++i;
            while (i < len && text[i] != ',' && !isLineEnd(text[i])) ++i;  // rest up to the separator
        } else {
            while (i < len && text[i] != ',' && !isLineEnd(text[i])) field += text[i++];
            field = field.trimmed();
        }
        if (i < len && text[i] == ',') ++i;
        fields.push_back(field);
    }
    return fields;
}

std::optional<double> PointNumberField(const QString& field) {
    bool ok = false;
    const double v = QLocale::c().toDouble(field.trimmed(), &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

QString DecodeText(const QByteArray& bytes) {
    QStringDecoder decoder("windows-1252");
    if (decoder.isValid()) return decoder.decode(bytes);
    return QString::fromLatin1(bytes);
}

void FillVersionTexts() {
    VersionCompany = QCoreApplication::organizationName().isEmpty() ? QStringLiteral("Orvessa")
                                                                    : QCoreApplication::organizationName();
    VersionProduct = QStringLiteral("ORVESA");
    VersionDescription = QStringLiteral("Radio link planning over real terrain\r\n") + VersionCompany;
}

// Reads the datum fields in order; stops at the first field missing or unreadable.
void ReadDatumFile(const QString& fileName) {
    QFile file(FindDataFile(fileName));
    if (!file.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = file.read(kMaxDatumFileBytes);
    file.close();
    const std::vector<QString> fields = SequentialFields(DecodeText(bytes), 4);
    if (fields.empty()) return;
    DatumName = fields[0];
    // Only a datum named by the file is lettered by its file, so the offset starts at its default.
    MgrsRowOffset = kFileDefaultRowOffset;
    if (fields.size() < 3) return;
    const auto a = PointNumberField(fields[1]);
    const auto b = PointNumberField(fields[2]);
    // A damaged ellipsoid would make every later conversion divide by zero or go imaginary.
    if (!a || !b || !AxesValid(*a, *b)) return;
    EllipsoidA = *a;
    EllipsoidB = *b;
    if (fields.size() < 4) return;
    if (const auto offset = PointNumberField(fields[3])) {
        const double r = std::nearbyint(*offset);
        if (r >= std::numeric_limits<int16_t>::min() && r <= std::numeric_limits<int16_t>::max())
            MgrsRowOffset = static_cast<int16_t>(r);
    }
}

}  // namespace

void LoadDatum(const QString& fileName) {
    FillVersionTexts();
    DatumName = PartnerEdition ? QStringLiteral("WGS 1984") : QString();
    EllipsoidA = kDefaultA;
    EllipsoidB = kDefaultB;
    MgrsRowOffset = PartnerEdition ? 0 : kFileDefaultRowOffset;
    if (!fileName.isEmpty()) ReadDatumFile(fileName);
    ComputeDerived();
}

void ResetGeodesy() {
    LoadDatum(QString());
    UtmZone = UtmEasting = UtmNorthing = 0;
}

void LatLonToUtm(double lon, double lat, double zone) {
    const Derived& d = Current();
    const int32_t z = zone == -1 ? FloorToInt32((lon + 186) / 6) : RoundToInt32(zone);
    UtmZone = z;
    const double phi = lat * kDegToRad;
    const double s = std::sin(phi), c = std::cos(phi), t = std::tan(phi);
    const double nu = d.a / std::sqrt(1 - d.e2 * s * s);
    const double eta2 = d.ep2 * c * c;
    const double phiArc = lat * 0.000290888208666 * 60;
    const double S = d.A * phiArc - d.B * std::sin(2 * phi) + d.C * std::sin(4 * phi) -
                     d.D * std::sin(6 * phi) + d.E * std::sin(8 * phi);
    const double p = (6.0 * z - 183 - lon) * 0.36;
    const double c3 = c * c * c;
    const double K1 = 0.9996 * S;
    const double K2 = 0.00117475143827 * nu * s * c;
    const double K3 = 2.30098863164e-7 * nu * s * c3 * (5 - t * t + 9 * eta2 + 4 * eta2 * eta2);
    const double K4 = 0.048461975 * nu * c;
    const double K5 = 0.00001898451897 * nu * c3 * (1 - t * t + eta2);
    const double p2 = p * p;
    UtmNorthing = RoundToInt32(K1 + K2 * p2 + K3 * p2 * p2);
    UtmEasting = RoundToInt32(500000 - K4 * p - K5 * p2 * p);
}

QString LatLonToMgrs(double lon, double lat) {
    LatLonToUtm(lon, lat, -1);
    const int64_t z = UtmZone;
    const int64_t e = UtmEasting;
    int64_t n = UtmNorthing;
    if (n < 0) n += 10000000;

    // In 64 bits: the band of a latitude far beyond the poles is held at the last band, not overflowed.
    const int64_t band = std::min<int64_t>(int64_t{FloorToInt32(lat / 8)} + 13, 22);
    const int64_t column =
        FloorMod(z - 1, 3) * 8 + FloorToInt32((static_cast<double>(e) - 500000) / 100000) + 5;
    const int64_t rowBase = static_cast<int64_t>(std::floor(static_cast<double>(n) / 100000));
    const int64_t row = 1 + FloorMod(rowBase + 200 + (z % 2 == 0 ? 5 : 0) + MgrsRowOffset, 20);

    auto lastFive = [](int64_t v, int width) {
        QString digits = QString::number(v < 0 ? -v : v).rightJustified(width, '0');
        if (v < 0) digits.prepend('-');
        return digits.right(5);
    };
    QString text = QString::number(z).rightJustified(2, '0');
    text += Letter(band);
    text += ' ';
    text += Letter(column);
    text += Letter(row);
    text += ' ' + lastFive(e, 6) + ' ' + lastFive(n, 7);
    return text;
}

bool MgrsToLatLon(const QString& text, float& lon, float& lat) {
    QString t;
    for (QChar ch : text.toUpper())
        if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) t += ch;

    int c = 0;
    while (c < t.size() && t[c].isDigit()) ++c;
    QString zoneDigits = t.left(c);
    while (zoneDigits.size() > 1 && zoneDigits[0] == '0') zoneDigits.remove(0, 1);
    // More than two significant zone digits can only name a zone outside 1..60.
    if (zoneDigits.size() > 2) return false;
    const int zone = zoneDigits.toInt();  // 0 when there are none
    const int g = static_cast<int>(t.size()) - c - 3;
    // An odd count cannot be split into an easting and a northing of equal precision.
    if (g < 2 || g % 2 != 0 || g > 10) return false;
    const int h = g / 2;
    const QString eastDigits = t.mid(t.size() - 2 * h, h);
    const QString northDigits = t.right(h);
    for (QChar ch : eastDigits + northDigits)
        if (!ch.isDigit()) return false;

    const Derived& d = Current();

    const int bandIndex = LetterIndex(t[c]);
    const int columnIndex = LetterIndex(t[c + 1]);
    const int rowIndex = LetterIndex(t[c + 2]);
    if (bandIndex < 3 || bandIndex > 22 || zone < 1 || zone > 60) return false;
    // Digits or I/O in place of the square letters name no square.
    if (columnIndex == 0 || rowIndex == 0) return false;

    const double eDigits = eastDigits.leftJustified(5, '0').toDouble();
    const double nDigits = northDigits.leftJustified(5, '0').toDouble();
    const double easting = (columnIndex - ((zone - 1) % 3) * 8) * 100000.0 + eDigits;

    const int64_t L = static_cast<int64_t>(std::floor((bandIndex - 13) * 8 * kDegToRad * d.b / 100000));
    const int64_t G = FloorMod(L + 200 + (zone % 2 == 0 ? 5 : 0) + MgrsRowOffset, 20);
    const int64_t J = FloorMod(rowIndex - G - 1 + 20, 20);
    if (J > 9) return false;
    const double northing = static_cast<double>(J + L) * 100000.0 + nDigits;

    double phi = 0;
    for (int i = 0; i < 8; ++i)
        phi = (d.B * std::sin(2 * phi) + northing / 0.9996 - d.C * std::sin(4 * phi) +
               d.D * std::sin(6 * phi) - d.E * std::sin(8 * phi)) /
              d.A;

    const double s = std::sin(phi), co = std::cos(phi), ta = std::tan(phi);
    const double eta2 = d.ep2 * co * co;
    const double nu = d.a / std::sqrt(1 - d.e2 * s * s);
    const double q = (easting - 500000) * 0.000001;
    const double t2 = ta * ta;
    const double eta2t2 = d.ep2 * s * s;
    const double VII = 1.0321495857937e17 * (1 + eta2) * ta / (nu * nu);
    const double VIII = 8.60813167632e27 *
                        (5 + 3 * t2 + 6 * eta2 - 6 * eta2t2 - 3 * eta2 * eta2 - 9 * eta2 * eta2 * t2) * ta /
                        (nu * nu * nu * nu);
    const double IX = 206347345200.0 / (co * nu);
    const double X = 3.441875369e22 * (1 + 2 * t2 + eta2) / (co * nu * nu * nu);

    const double q2 = q * q;
    const double latitude = phi / kDegToRad - (VII * q2 - VIII * q2 * q2) / 3600 + 0.00001;
    const double D = 3.00001 - (IX * q - X * q2 * q) / 3600;
    if (!(D <= 6) || !(D >= 0.000001)) return false;
    const double longitude = 6.0 * zone - 180 - D;
    if (!(latitude > -90 && latitude < 90) || !(longitude >= -180 && longitude < 180)) return false;
    lon = static_cast<float>(longitude);
    lat = static_cast<float>(latitude);
    return true;
}

}  // namespace orv
