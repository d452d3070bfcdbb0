// The HAAT report: the settings of its radial pattern, the sampling along the radials and the text
// of "Haat.txt".
#include "HaatReport.h"

#include <QLocale>
#include <cmath>

#include "AppSettings.h"
#include "CoordText.h"
#include "DirectElevation.h"
#include "MapData.h"
#include "Paths.h"
#include "Settings.h"
#include "Utilities.h"

namespace orv {

namespace {

constexpr double kDegree = 0.017453292519943278;

// A stored setting: a point number whatever the user's locale (a comma written by another copy is
// read as the decimal mark), clamped to its box's bounds; absent or unreadable gives the default.
double StoredNumber(const QString& key, double fallback, double lo, double hi) {
    QString text = ReadSetting(key, QString());
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    const std::optional<double> v = LeadingPointNumber(text);
    if (!v || !std::isfinite(*v)) return fallback;
    return Max(lo, Min(hi, *v));
}

// A text made with a point, in the user's decimal mark.
QString UserDecimal(QString text) {
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1String(".")) text.replace(QLatin1Char('.'), point);
    return text;
}

// The shortest text of a number with at most `digits` significant digits, in the user's decimal.
QString Shortest(double value, int digits) {
    return UserDecimal(QString::number(value, 'g', digits));
}

QString Azimuth3(float az) {
    return QStringLiteral("%1").arg(static_cast<long long>(std::nearbyint(az)), 3, 10, QLatin1Char('0'));
}

// Two decimals, a tie going to the even digit.
double RoundCents(double v) {
    return std::nearbyint(v * 100.0) / 100.0;
}

QString Dashes() {
    return QString(60, QLatin1Char('-'));
}

}  // namespace

HaatPattern UsaHaatPattern() {
    return HaatPattern{45, 3.218688f, 5, 3.218688f};
}

HaatPattern EuroHaatPattern() {
    return HaatPattern{10, 3, 5, 3};
}

QString HaatSettingText(double value) {
    QString text = QString::number(value, 'g', 15);
    if (value >= 0) text.prepend(QLatin1Char(' '));
    return text;
}

HaatPattern ReadHaatSettings() {
    HaatPattern p;
    p.azimuthStep = static_cast<float>(StoredNumber(QStringLiteral("HaatAzt"), 45, 1, 90));
    p.distanceStep = static_cast<float>(StoredNumber(QStringLiteral("HaatDis"), 3.218688, 0.1, 100));
    p.points = static_cast<int>(std::nearbyint(StoredNumber(QStringLiteral("HaatNbr"), 5, 1, 500)));
    p.startDistance = static_cast<float>(StoredNumber(QStringLiteral("HaatMin"), 3.218688, 0.1, 500));
    return p;
}

void WriteHaatSettings(const HaatPattern& p) {
    // Through their shortest float texts, so that 3.218688 is stored as written, not as 3.21868801.
    const auto single = [](float v) { return QString::number(v, 'g', 7).toDouble(); };
    WriteSetting(QStringLiteral("HaatAzt"), HaatSettingText(single(p.azimuthStep)));
    WriteSetting(QStringLiteral("HaatDis"), HaatSettingText(single(p.distanceStep)));
    WriteSetting(QStringLiteral("HaatNbr"), HaatSettingText(p.points));
    WriteSetting(QStringLiteral("HaatMin"), HaatSettingText(single(p.startDistance)));
}

std::optional<float> HaatSample(double lat, double lon) {
    if (!std::isfinite(lat) || !std::isfinite(lon) || std::fabs(lat) > 90 || std::fabs(lon) > 540)
        return std::nullopt;
    float elevation = 0;
    if (SRTMuse != 0) {
        if (FileHeight(lat, lon, elevation) >= 0) return elevation;
        return std::nullopt;
    }
    float col = 0, row = 0;
    if (GetElevationAt(static_cast<float>(lon), static_cast<float>(lat), col, row, elevation))
        return elevation;
    return std::nullopt;
}

HaatResult ComputeHaatReport(const HaatInputs& in, const HaatSampler& sample, const QDateTime& now) {
    HaatResult out;
    QStringList lines;
    const QLocale locale;
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QLatin1Char('t'));  // no time zone name
    lines << QStringLiteral("Height Above Average Terrain")
          << QStringLiteral("Report generated at ") + locale.toString(now.time(), timeFormat.trimmed()) +
                 QStringLiteral(", ") + locale.toString(now.date(), QLocale::ShortFormat)
          << Dashes() << QStringLiteral("Antenna geographic coordinates")
          << FormatLatDms(in.latitude) + QLatin1Char(',') + FormatLonDms(in.longitude)
          << FormatLocator(in.longitude, in.latitude)
          << QStringLiteral("Ground elevation: ") + Shortest(in.groundElevation, 7) + QLatin1Char('m')
          << Dashes()
          << QStringLiteral("Antenna height above ground: ") + Shortest(in.antennaHeight, 7) +
                 QLatin1Char('m')
          << Dashes()
          << QString::fromUtf8("Azt(\u00B0)") + QLatin1Char('\t') + QStringLiteral("D(km)") +
                 QLatin1Char('\t') + QStringLiteral("Ground elevation(m)");

    // The antenna elevation is a single; the report computes with the value it prints.
    const float antennaSingle = in.groundElevation + in.antennaHeight;
    const double antenna = QString::number(antennaSingle, 'g', 7).toDouble();
    const auto metres = [](const std::optional<double>& v) {
        return v ? Shortest(*v, 15) + QLatin1Char('m') : QStringLiteral("?");
    };

    const HaatPattern& p = in.pattern;
    const double cosLat = std::cos(in.latitude * kDegree);
    double totalSum = 0;
    int32_t totalCount = 0;
    // A step below one degree is no pattern the window lets through; it would never end.
    if (p.azimuthStep > 0) {
        for (float az = 0; az <= 359.9f; az += p.azimuthStep) {
            double sum = 0;
            int32_t count = 0;
            const QString azText = Azimuth3(az);
            for (int k = 0; k < p.points; ++k) {
                const float d = static_cast<float>(k) * p.distanceStep + p.startDistance;
                const double lat = in.latitude + d / 111.0 * std::cos(az * kDegree);
                const double lon = in.longitude + d / 111.0 / cosLat * std::sin(az * kDegree);
                const std::optional<float> e = sample(lat, lon);
                if (e) {
                    sum += *e;
                    totalSum += *e;
                    ++count;
                    ++totalCount;
                }
                lines << azText + QLatin1Char('\t') + UserDecimal(FixedDigits(d, 2, 2)) + QLatin1Char('\t') +
                             (e ? UserDecimal(FixedDigits(*e, 4, 1)) : QStringLiteral("?"));
            }
            HaatRadial radial;
            radial.azimuth = az;
            if (count > 0) {
                radial.average = RoundCents(sum / count);
                radial.haat = antenna - *radial.average;
            }
            lines << azText + QStringLiteral("\tAverage\t") + metres(radial.average)
                  << azText + QStringLiteral("\tHAAT\t") + metres(radial.haat);
            out.radials.push_back(radial);
        }
    }
    out.samplesFound = totalCount;
    if (totalCount > 5) {
        out.average = RoundCents(totalSum / totalCount);
        out.haat = antenna - *out.average;
    }
    lines << Dashes()
          << QStringLiteral("Antenna elevation above sea level       : ") + Shortest(antennaSingle, 7) +
                 QLatin1Char('m')
          << QStringLiteral("Average ground elevation above sea level: ") + metres(out.average) << Dashes()
          << QStringLiteral("HAAT: ") + metres(out.haat);
    for (const QString& line : lines) out.text += line.toLatin1() + "\r\n";
    return out;
}

QString HaatReportPath() {
    return UserDataFolder() + QStringLiteral("Haat.txt");
}

}  // namespace orv
