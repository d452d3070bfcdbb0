// Position datagrams, monitor lines and the channel log's name.
#include "PositionDatagram.h"

#include <QHostAddress>
#include <QLocale>
#include <cmath>

#include "CoordText.h"
#include "PicText.h"
#include "Settings.h"

namespace orv {

namespace {

// Packs a unit's position into a fixed-column byte line, reads such a line back, and turns
// received bytes into monitor text and a unit name into a log name. Building and decoding rest on
// the same columns, so a change to a field's width must be made on both sides and in the tab
// positions. Decoding checks the length before anything else, because the digit helpers index the
// bytes without bounds checks, and gives nothing as soon as one field is wrong.
constexpr char kDegree = char(0xB0);
constexpr int kNameLength = 20;

// The tenths forms of the coordinate texts with "." for whatever decimal mark the locale gave.
QString Dotted(QString text) {
    // The decoder accepts only ".", so without this a sender whose locale writes 30,5 would have
    // its lines refused.
    const QString mark = QLocale().decimalPoint();
    if (mark != QLatin1String(".")) text.replace(mark, QStringLiteral("."));
    return text;
}

bool IsControl(QChar c) {
    // Covers 0..31 and 127..159; the no-break space at 160 passes.
    const char16_t u = c.unicode();
    return u < 32 || (u >= 127 && u < 160);
}

bool Digits(const QByteArray& d, int from, int count) {
    for (int i = from; i < from + count; ++i)
        if (d[i] < '0' || d[i] > '9') return false;
    return true;
}

// Callers run Digits over the same columns first, so no sign or blank reaches toInt.
int Number(const QByteArray& d, int from, int count) {
    return d.mid(from, count).toInt();
}

// ddd°mm'ss.s"X from `at` (0-based) with `degreeDigits` degree digits; degrees, or nothing.
std::optional<double> Dms(const QByteArray& d, int at, int degreeDigits, char positive, char negative,
                          double maxDegrees) {
    // For the longitude, at = 5 with three digits puts this at 8 and the letter at 17, just before
    // the tab at 18.
    const int m = at + degreeDigits;  // the degree sign
    if (!Digits(d, at, degreeDigits) || d[m] != kDegree || !Digits(d, m + 1, 2) || d[m + 3] != '\'' ||
        !Digits(d, m + 4, 2) || d[m + 6] != '.' || !Digits(d, m + 7, 1) || d[m + 8] != '"')
        return std::nullopt;
    const char letter = d[m + 9];
    if (letter != positive && letter != negative) return std::nullopt;
    const int degrees = Number(d, at, degreeDigits), minutes = Number(d, m + 1, 2);
    // Seconds are counted in whole tenths, so 59.9 becomes 599, the highest value let through.
    const int tenths = Number(d, m + 4, 2) * 10 + Number(d, m + 7, 1);
    if (minutes > 59 || tenths > 599) return std::nullopt;
    // 012°30'36.0" gives 12 + 0.5 + 360 / 36000 = 12.51.
    const double value = degrees + minutes / 60.0 + tenths / 36000.0;
    // 180°00'00.0" still passes, 180°00'00.1" does not.
    if (value > maxDegrees) return std::nullopt;
    return letter == positive ? value : -value;
}

bool TimeOfDay(const QByteArray& d, int at) {
    if (!Digits(d, at, 2) || d[at + 2] != ':' || !Digits(d, at + 3, 2) || d[at + 5] != ':' ||
        !Digits(d, at + 6, 2))
        return false;
    // Seconds may reach 60, so the leap second 23:59:60 passes.
    return Number(d, at, 2) < 24 && Number(d, at + 3, 2) < 60 && Number(d, at + 6, 2) < 61;
}

QString ThreeDigits(quint32 v) {
    return QString::number(v).rightJustified(3, '0');
}

}  // namespace

QByteArray BuildPositionDatagram(int unit, float longitude, float latitude, const QString& name,
                                 const QString& lastGpsTime) {
    FormatLonDms(longitude);
    FormatLatDms(latitude);
    // Cutting and padding fix the name at 20 characters, and the loop swaps control characters one
    // for one, so a TAB in a name cannot pose as a separator.
    QString cleanName = name.left(kNameLength).leftJustified(kNameLength, QLatin1Char(' '));
    for (QChar& c : cleanName)
        if (IsControl(c)) c = QLatin1Char(' ');
    const QString time = lastGpsTime.isEmpty() ? QStringLiteral("00:00:00") : lastGpsTime;
    // rightJustified pads but does not cut: 7 becomes "0007", while a five-digit unit would shift
    // every later column and the decoder would refuse the line.
    const QString text = QString::number(unit).rightJustified(4, '0') + '\t' + Dotted(LonDmsTenths) + '\t' +
                         Dotted(LatDmsTenths) + '\t' + cleanName + '\t' + time + '\t';
    return pictext::ToCp1252(text).left(100);
}

std::optional<ReceivedPosition> DecodePositionDatagram(const QByteArray& d) {
    if (d.size() != PositionDatagramLength) return std::nullopt;
    for (int tab : {4, 18, 31, 52, 61})
        if (d[tab] != '\t') return std::nullopt;
    if (!Digits(d, 0, 4)) return std::nullopt;
    const auto lon = Dms(d, 5, 3, 'E', 'W', 180.0);
    const auto lat = Dms(d, 19, 2, 'N', 'S', 90.0);
    if (!lon || !lat || !TimeOfDay(d, 53)) return std::nullopt;
    ReceivedPosition p;
    p.name = pictext::FromCp1252(d.mid(32, kNameLength));
    // One control character refuses the whole datagram; BuildPositionDatagram has already blanked
    // them in what it sends.
    for (QChar c : p.name)
        if (IsControl(c)) return std::nullopt;
    p.unit = Number(d, 0, 4);
    p.longitude = static_cast<float>(*lon);
    p.latitude = static_cast<float>(*lat);
    p.time = QString::fromLatin1(d.mid(53, 8));
    return p;
}

QString DatagramText(const QByteArray& datagram) {
    QString text = pictext::FromCp1252(datagram);
    for (QChar& c : text)
        if (IsControl(c) && c != QLatin1Char('\t')) c = QLatin1Char('?');
    return text;
}

QString BuildMonitorLine(const QByteArray& datagram, const QString& ownGpsTime, const QHostAddress& sender,
                         const QTime& localTime) {
    bool ok = false;
    // A sender with no IPv4 form leaves `ok` false and shows as all zeros.
    const quint32 a = sender.toIPv4Address(&ok);
    const QString address = QLatin1Char('[') + ThreeDigits(ok ? (a >> 24) & 255 : 0) + '.' +
                            ThreeDigits(ok ? (a >> 16) & 255 : 0) + '.' +
                            ThreeDigits(ok ? (a >> 8) & 255 : 0) + '.' + ThreeDigits(ok ? a & 255 : 0) + ']';
    // A 62-character datagram gets six dashes; text longer than the padding is not cut and pushes
    // the later fields to the right.
    return DatagramText(datagram).leftJustified(MonitorPadding, QLatin1Char('-')) + '\t' +
           (ownGpsTime.isEmpty() ? QStringLiteral("00:00:00") : ownGpsTime) + '\t' + address + '\t' +
           localTime.toString(QStringLiteral("HH:mm:ss"));
}

int MonitorRow(const QString& line) {
    if (line.startsWith(QLatin1Char('$'))) return 0;
    // "0007" gives row 7; a half goes to the even neighbour in the default rounding mode, so
    // "12.5" gives 12.
    const double v = PointNumber(line.left(4));
    // Four characters hold no more than 9999, but "9e99" is a number too: no row.
    return std::abs(v) < 1e5 ? static_cast<int>(std::nearbyint(v)) : -1;
}

QString MonitorRowText(const QString& line) {
    QString text = line;
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text + QLatin1Char(' ');
}

QString MulticastLogName(const QString& unitName, const QDate& date) {
    const QString trimmed = unitName.trimmed();
    QString part = (trimmed.isEmpty() ? QStringLiteral("Multicast") : trimmed) + QLatin1Char('_') +
                   date.toString(QStringLiteral("MM-dd-yyyy"));
    // The "-" in this set also turns the dashes of the date into "_".
    static const QString unsafe = QStringLiteral("-/\\:*?\"<>|");
    for (QChar& c : part)
        if (unsafe.contains(c) || IsControl(c)) c = QLatin1Char('_');
    // Only the leading run of dots is replaced: "..\HQ" has become ".._HQ" above and ends as
    // "___HQ", while dots further in stay.
    for (QChar& c : part) {
        if (c != QLatin1Char('.')) break;
        c = QLatin1Char('_');
    }
    return QStringLiteral("Log_") + part + QStringLiteral(".txt");
}

}  // namespace orv
