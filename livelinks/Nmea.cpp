// NMEA 0183: sentence assembly, RMC/GGA decoding and the simulated RMC sentence.
#include "Nmea.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace orv {

// Turns a byte stream into checked NMEA sentences, decodes their position, and builds an RMC
// sentence for the opposite direction. NmeaAssembler::feed collects one character at a time and
// reports when a sentence is complete; DecodeNmea then gives a whole fix or nothing, and
// NmeaStatusText formats that fix. The checksum is the XOR of the characters between "$" and "*",
// computed here for output and kept as a running value in feed for input.
uint8_t NmeaChecksum(QByteArrayView body) {
    uint8_t x = 0;
    for (char c : body) x ^= static_cast<uint8_t>(c);
    return x;
}

// Padded to two digits: 10 gives "0A".
QByteArray NmeaHex(uint8_t checksum) {
    return QByteArray::number(checksum, 16).toUpper().rightJustified(2, '0');
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The checksum characters after the "*": up to two hexadecimal digits, reading stops at the first
// other character; none reads as 0.
int ChecksumAt(const QByteArray& text, int pos) {
    // "4A" gives 4 * 16 + 10 = 74.
    int value = 0;
    for (int i = pos; i < pos + 2 && i < text.size(); ++i) {
        const int d = HexDigit(text[i]);
        if (d < 0) break;
        value = value * 16 + d;
    }
    return value;
}

// Compares with '0' to '9' instead of using isDigit, which would also accept the digits of other
// scripts.
bool AllDigits(QStringView s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// ddmm[.mmm] (latitude, 2 degree digits) or dddmm[.mmm] (longitude, 3): degrees, or nothing when the
// field is no such number or lies beyond `maxDegrees`.
std::optional<double> Coordinate(const QString& field, int degreeDigits, double maxDegrees) {
    // For "4807.038" with two degree digits, the whole part "4807" has the required four
    // characters. Degrees are 48 and minutes 7.038, which gives 48 + 7.038 / 60 = 48.1173.
    const qsizetype dot = field.indexOf('.');
    const QStringView whole = dot < 0 ? QStringView(field) : QStringView(field).left(dot);
    if (whole.size() != degreeDigits + 2 || !AllDigits(whole)) return std::nullopt;
    if (dot >= 0) {
        const QStringView fraction = QStringView(field).mid(dot + 1);
        if (!fraction.isEmpty() && !AllDigits(fraction)) return std::nullopt;
    }
    const double degrees = whole.left(degreeDigits).toInt();
    const double minutes = QStringView(field).mid(degreeDigits).toString().toDouble();
    // Minutes of 60 or more refuse the field; "4860.0" is not read as 49 degrees.
    if (!(minutes < 60.0)) return std::nullopt;
    const double value = degrees + minutes / 60.0;
    if (value > maxDegrees) return std::nullopt;
    return value;
}

// hhmmss[.sss] within a day; "hh:mm:ss".
std::optional<QString> UtcTime(const QString& field) {
    // The fraction must be digits but is then left out: "123519.50" gives "12:35:19".
    const qsizetype dot = field.indexOf('.');
    const QStringView whole = dot < 0 ? QStringView(field) : QStringView(field).left(dot);
    if (whole.size() != 6 || !AllDigits(whole)) return std::nullopt;
    if (dot >= 0) {
        const QStringView fraction = QStringView(field).mid(dot + 1);
        if (!fraction.isEmpty() && !AllDigits(fraction)) return std::nullopt;
    }
    const int h = whole.left(2).toInt(), m = whole.mid(2, 2).toInt(), s = whole.mid(4, 2).toInt();
    if (h > 23 || m > 59 || s > 60) return std::nullopt;  // 60: a leap second
    return whole.left(2).toString() + ':' + whole.mid(2, 2).toString() + ':' + whole.mid(4, 2).toString();
}

// The leading number of a field, "." as decimal point; 0 when there is none.
double FieldNumber(const QString& field) {
    // Collects sign, digits and one decimal point, so an exponent is not read: "1e5" gives 1. A
    // lone sign fails the conversion and gives 0.
    qsizetype i = 0;
    QString n;
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) n += field[i++];
    while (i < field.size() && field[i].isDigit()) n += field[i++];
    if (i < field.size() && field[i] == '.') {
        n += field[i++];
        while (i < field.size() && field[i].isDigit()) n += field[i++];
    }
    bool ok = false;
    const double v = n.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

// "000.0": at least three integer digits, one decimal, the locale's decimal mark.
QString Tenths(double v, const QLocale& locale) {
    // 41.48 becomes "41.5", then "041", the locale's mark and "5".
    QString t = QString::number(v, 'f', 1);
    const qsizetype dot = t.indexOf('.');
    t = t.left(dot).rightJustified(3, '0') + locale.decimalPoint() + t.mid(dot + 1);
    return t;
}

}  // namespace

// StarPos is 0 until the "*", then the offset in Text where the checksum digits begin, and -1 once
// a sentence is completed. The star itself is not stored: "$GP*17" leaves "$GP17" with StarPos 3,
// and 'G' XOR 'P' is hexadecimal 17, so the sum matches.
NmeaAssembler::Result NmeaAssembler::feed(char byte, bool checkSum) {
    // Either line end completes a sentence. After CR LF the second one finds no open sentence and
    // is ignored.
    if (byte == '\n') byte = '\r';
    // A "$" restarts the assembly at any point, so a sentence cut short is discarded when the next
    // begins.
    if (byte == '$') {
        Text = QByteArrayLiteral("$");
        Xor = 0;
        StarPos = 0;
        inSentence_ = true;
        return Result::None;
    }
    if (!inSentence_) return Result::None;
    if (byte == '*') {
        StarPos = static_cast<int16_t>(Text.size());
        return Result::None;
    }
    if (byte == '\r') {
        // Without a star there is no checksum to compare, so a line end alone completes nothing.
        if (StarPos <= 0) return Result::None;
        const int sum = ChecksumAt(Text, StarPos);
        inSentence_ = false;
        if (checkSum && sum != Xor) return Result::Dropped;
        StarPos = -1;
        return Result::Completed;
    }
    // char may be signed; as uint8_t, bytes above 127 fail the range test instead of turning
    // negative.
    const auto b = static_cast<uint8_t>(byte);
    // Control characters never enter a sentence, so they never reach the log either.
    if (Text.size() < MaxLength && b >= 32 && b < 127) Text.append(byte);
    // Characters kept out of Text still count, so the sum covers what was received up to the star.
    if (StarPos == 0) Xor = static_cast<int16_t>(Xor ^ b);
    return Result::None;
}

void NmeaAssembler::reset() {
    Text.clear();
    Xor = 0;
    StarPos = 0;
    inSentence_ = false;
}

std::optional<NmeaFix> DecodeNmea(const QString& sentence, bool useGga) {
    const QString kind = sentence.mid(1, 5).toUpper();
    NmeaFix fix;
    if (kind == QLatin1String("GPRMC") && !useGga)
        fix.rmc = true;
    else if (kind == QLatin1String("GPGGA") && useGga)
        fix.rmc = false;
    else
        return std::nullopt;
    const qsizetype comma = sentence.indexOf(',');
    if (comma < 0) return std::nullopt;
    // Padded or cut to exactly 20 fields, so the fixed indexes below stay valid for a short
    // sentence.
    QStringList fields = sentence.mid(comma + 1).split(',');
    if (fields.size() > 20) fields.resize(20);
    while (fields.size() < 20) fields.append(QString());

    // k is the index of the latitude letter, with its number before it and the longitude pair
    // after it. RMC has a status field after the time, which moves the position one place further
    // than in GGA.
    const int k = fix.rmc ? 3 : 2;
    // RMC must carry status "A", and GGA a fix quality above 0.
    if (fix.rmc ? fields[1] != QLatin1String("A") : !(FieldNumber(fields[5]) > 0)) return std::nullopt;
    if (fields[k - 1].isEmpty() || fields[k + 1].isEmpty()) return std::nullopt;

    const auto lat = Coordinate(fields[k - 1], 2, 90.0);
    const auto lon = Coordinate(fields[k + 1], 3, 180.0);
    const QString latLetter = fields[k].toUpper(), lonLetter = fields[k + 2].toUpper();
    if (!lat || !lon) return std::nullopt;
    if (!(latLetter.isEmpty() || latLetter == QLatin1String("N") || latLetter == QLatin1String("S")))
        return std::nullopt;
    if (!(lonLetter.isEmpty() || lonLetter == QLatin1String("E") || lonLetter == QLatin1String("W")))
        return std::nullopt;
    // An empty time is accepted and leaves utc empty, but a malformed one refuses the whole
    // sentence.
    if (!fields[0].isEmpty()) {
        const auto t = UtcTime(fields[0]);
        if (!t) return std::nullopt;
        fix.utc = *t;
    }
    // South and west are negative. A missing letter counts as north for latitude and as west for
    // longitude: "01131.000" gives 11.5167 with "E" and -11.5167 with "W" or none.
    fix.latitude = static_cast<float>(latLetter == QLatin1String("S") ? -*lat : *lat);
    fix.longitude = static_cast<float>(lonLetter == QLatin1String("E") ? *lon : -*lon);
    if (fix.rmc) {
        fix.speedKnots = FieldNumber(fields[6]);
        fix.course = FieldNumber(fields[7]);
    }
    return fix;
}

QString NmeaStatusText(const NmeaFix& fix, const QLocale& locale) {
    QString text = (fix.utc.isEmpty() ? QStringLiteral("00:00:00") : fix.utc) + QStringLiteral("UTC");
    if (fix.rmc) {
        // Knots to km/h: 22.4 * 1.852 = 41.48, shown as "041.5". The limits keep three integer
        // digits.
        const double kmh = std::clamp(fix.speedKnots * 1.852, 0.0, 999.0);
        const double course = std::clamp(fix.course, 0.0, 360.0);
        text += QLatin1Char(' ') + Tenths(kmh, locale) + QStringLiteral("km/hr ") + Tenths(course, locale) +
                QChar(0xB0);
    }
    return text;
}

namespace {
// Whole degrees with `degreeDigits` digits and minutes "mm.mm"; minutes that round to 60.00 carry.
QByteArray DegreesMinutes(double absolute, int degreeDigits) {
    double whole = std::floor(absolute);
    // Rounds in hundredths of a minute before splitting. 48.1173 gives 704, so "4807.04"; 11.99999
    // rounds to 6000 and carries to 12 degrees, so no field reads 60.00 minutes.
    double hundredths = std::nearbyint((absolute - whole) * 6000.0);
    if (hundredths >= 6000.0) {
        whole += 1;
        hundredths -= 6000.0;
    }
    const int h = static_cast<int>(hundredths);
    return QByteArray::number(static_cast<int>(whole)).rightJustified(degreeDigits, '0') +
           QByteArray::number(h / 100).rightJustified(2, '0') + '.' +
           QByteArray::number(h % 100).rightJustified(2, '0');
}
}  // namespace

QByteArray BuildSimulatedRmc(float latitude, float longitude, const QDateTime& utc) {
    const double lat = latitude, lon = longitude;
    // An unusable position gives an empty array, which the caller must be ready for.
    if (!std::isfinite(lat) || !std::isfinite(lon) || std::abs(lat) > 90.0 || std::abs(lon) > 180.0)
        return {};
    const QDateTime t = utc.toUTC();
    // The letters carry the sign, so the numbers are absolute values. Speed and course stay empty,
    // which DecodeNmea reads as 0.
    QByteArray body = "GPRMC," + t.toString(QStringLiteral("HHmmss")).toLatin1() + ",A," +
                      DegreesMinutes(std::abs(lat), 2) + ',' + (lat >= 0 ? 'N' : 'S') + ',' +
                      DegreesMinutes(std::abs(lon), 3) + ',' + (lon >= 0 ? 'E' : 'W') + ",,," +
                      t.toString(QStringLiteral("ddMMyy")).toLatin1() + ",016.2,W";
    // The checksum covers body alone, the same span that feed sums between "$" and "*".
    return '$' + body + '*' + NmeaHex(NmeaChecksum(body)) + "\r\n";
}

}  // namespace orv
