// The city list file and its list items.
#include "CityList.h"

#include <QFile>
#include <cmath>

#include "CoordText.h"
#include "Paths.h"
#include "TextLineReader.h"
#include "Utilities.h"

namespace orv {

QString CityName;

namespace {
// The name column is two characters wider than the name handed back: characters 21 and 22 show in
// the list, but ReadCityItem drops them.
constexpr int kItemNameWidth = 22;
constexpr int kCityNameWidth = 20;
// Latitude (10 characters), a blank and longitude (11 characters) at the end of every item.
constexpr int kItemPositionWidth = 22;
// ReadCityItem recognises an item by this length, so a change to either column must be made in
// CityItemText as well.
constexpr int kItemWidth = kItemNameWidth + kItemPositionWidth;

// Only ASCII digits count. QChar::isDigit also accepts digits of other scripts, for which
// subtracting '0' gives a wrong value.
bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Two or three digits of an item's column, or -1.
int Digits(const QString& text, qsizetype from, qsizetype count) {
    // The caller must make sure the columns lie inside the text. Since no sign is accepted, -1
    // cannot be mistaken for a value.
    int v = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        if (!IsDigit(text[i])) return -1;
        v = v * 10 + (text[i].unicode() - '0');
    }
    return v;
}
}  // namespace

// Upper and lower case are equal here, but a blank before the word is not skipped. An empty header
// counts as west-positive.
bool CityListEastPositive(const QString& header) {
    return header.startsWith(QLatin1String("Orvessa"), Qt::CaseInsensitive);
}

double PlainNumber(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t'))) ++i;
    QByteArray number;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        number += char(text[i++].unicode());
    bool digits = false, point = false;
    for (; i < n; ++i) {
        if (IsDigit(text[i])) {
            digits = true;
        } else if (text[i] == QLatin1Char('.') && !point) {
            // A second point ends the number: "1.2.3" gives 1.2.
            point = true;
        } else {
            break;
        }
        number += char(text[i].unicode());
    }
    if (!digits) return 0;
    // An exponent counts only when digits follow it.
    if (i < n && QStringLiteral("EeDd").contains(text[i])) {
        qsizetype j = i + 1;
        QByteArray exponent = "e";
        if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            exponent += char(text[j++].unicode());
        if (j < n && IsDigit(text[j])) {
            while (j < n && IsDigit(text[j])) exponent += char(text[j++].unicode());
            number += exponent;
        }
    }
    bool ok = false;
    const double v = number.toDouble(&ok);
    // A number too large for a double, such as 1e999, becomes an infinity with its sign, which
    // ParseCityLine then rejects by its range check.
    return ok ? v : (number.startsWith('-') ? -HUGE_VAL : HUGE_VAL);
}

std::optional<City> ParseCityLine(const QString& line, double lonSign) {
    QString plain = line;
    plain.remove(QLatin1Char('"'));
    const QStringList fields = plain.split(QLatin1Char(','));
    if (fields.size() < 4) return std::nullopt;
    City city;
    city.lat = PlainNumber(fields[1]);
    // A sign of -1 turns a west-positive 73.5 into -73.5, so City is east-positive whichever kind
    // of file it came from.
    city.lon = lonSign * PlainNumber(fields[2]);
    // A position no coordinate text can show would make an item of another width.
    if (!(std::abs(city.lat) <= 90) || !(std::abs(city.lon) <= 180)) return std::nullopt;
    city.name = fields[3].trimmed();
    return city;
}

QString CityItemText(const City& city) {
    // leftJustified pads but does not cut, hence left first. An overlong name would make an item
    // that ReadCityItem refuses.
    const QString name = city.name.left(kItemNameWidth).leftJustified(kItemNameWidth, QLatin1Char(' '));
    return name + FormatLatDms(static_cast<float>(city.lat)) + QLatin1Char(' ') +
           FormatLonDms(static_cast<float>(city.lon));
}

bool ReadCityItem(const QString& item, float& lon, float& lat, QString& name) {
    // This check also makes every fixed column index below valid.
    if (item.size() != kItemWidth) return false;
    const QString p = item.right(kItemPositionWidth);
    // Columns of "DD°MM'SS"H DDD°MM'SS"H", counted from 0.
    const int latDeg = Digits(p, 0, 2), latMin = Digits(p, 3, 2), latSec = Digits(p, 6, 2);
    const int lonDeg = Digits(p, 11, 3), lonMin = Digits(p, 15, 2), lonSec = Digits(p, 18, 2);
    if (latDeg < 0 || latMin < 0 || latSec < 0 || lonDeg < 0 || lonMin < 0 || lonSec < 0) return false;
    // 48°51'24" gives 48 + 0.85 + 0.00667, about 48.8567.
    double la = latDeg + latMin / 60.0 + latSec / 3600.0;
    double lo = lonDeg + lonMin / 60.0 + lonSec / 3600.0;
    // The sign is applied to the finished sum, so 0°30' south becomes -0.5 although its degrees
    // are 0. Any letter but N counts as south.
    if (p[9] != QLatin1Char('N')) la = -la;
    if (p[21] != QLatin1Char('E')) lo = -lo;
    // The outputs are written only after every check has passed, so a false result leaves them
    // untouched. The name keeps its padding blanks.
    lat = static_cast<float>(la);
    lon = static_cast<float>(lo);
    name = item.left(kCityNameWidth);
    return true;
}

CityListRead ReadCityList(const QString& path) {
    CityListRead out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return out;
    if (file.size() > MaxCityListBytes) {
        out.error = QStringLiteral("%1: the file is %2 bytes long; a city list holds at most %3 bytes, so it is not "
                                   "one.")
                        .arg(path)
                        .arg(file.size())
                        .arg(MaxCityListBytes);
        return out;
    }
    // Read in bounded steps: a line longer than a city line is never held whole.
    TextLineReader reader(file, MaxCityLineBytes);
    double sign = 1.0;
    QByteArray raw;
    for (;;) {
        const TextLineReader::Result got = reader.next(raw);
        if (got == TextLineReader::Result::End) break;
        if (got == TextLineReader::Result::Failed) {
            out.error = path + QStringLiteral(": the file cannot be read (") + reader.errorString() + QLatin1Char(')');
            break;
        }
        if (got == TextLineReader::Result::TooLong) {
            out.error = QStringLiteral("%1, line %2: the line is longer than the %3 characters of a city list line: "
                                       "the list ends before it.")
                            .arg(path)
                            .arg(reader.lineNumber())
                            .arg(MaxCityLineBytes);
            break;
        }
        // Latin-1 maps each byte to one character, so no byte sequence is refused.
        const QString line = QString::fromLatin1(raw);
        // The first line sets the sign for all that follow and is never taken as a city.
        if (reader.lineNumber() == 1) {
            sign = CityListEastPositive(line) ? 1.0 : -1.0;
            continue;
        }
        // A line that does not parse is skipped without an error, and reading goes on.
        if (const auto city = ParseCityLine(line, sign)) out.items << CityItemText(*city);
    }
    return out;
}

// The error text is lost here: a refused file looks the same as an empty list.
QStringList ReadCityListItems(const QString& path) {
    return ReadCityList(path).items;
}

QString CityListPath() {
    return FindDataFile(QStringLiteral("cities.dat"));
}

void ResetCityList() {
    CityName.clear();
}

}  // namespace orv
