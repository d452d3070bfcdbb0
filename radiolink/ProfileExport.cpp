// The path profile export file.
#include "ProfileExport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QLocale>
#include <QStringList>
#include <QVersionNumber>
#include <algorithm>
#include <cmath>

#include "GreatCircleProfile.h"
#include "LinkModel.h"
#include "MsgBox.h"
#include "NetFileCodec.h"
#include "NetModel.h"
#include "Paths.h"
#include "Utilities.h"

namespace orv {

int16_t ProfileRecords = 0;

void ResetProfileExport() {
    ProfileRecords = 0;
}

namespace {

// The leading number of `text` the way the old input boxes read it: blanks anywhere are ignored,
// then an optional sign, digits, a dot with decimals and an exponent, as far as they go.
double LeadingNumber(const QString& text) {
    QString s;
    for (const QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') &&
            c != QLatin1Char('\r'))
            s += c;
    qsizetype i = 0;
    const qsizetype n = s.size();
    auto digitAt = [&](qsizetype k) { return k < n && s[k] >= QLatin1Char('0') && s[k] <= QLatin1Char('9'); };
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) ++i;
    bool digits = false;
    while (digitAt(i)) ++i, digits = true;
    if (i < n && s[i] == QLatin1Char('.')) {
        ++i;
        while (digitAt(i)) ++i, digits = true;
    }
    if (!digits) return 0.0;
    qsizetype end = i;
    if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E') || s[i] == QLatin1Char('d') ||
                  s[i] == QLatin1Char('D'))) {
        qsizetype k = i + 1;
        if (k < n && (s[k] == QLatin1Char('+') || s[k] == QLatin1Char('-'))) ++k;
        if (digitAt(k)) {
            while (digitAt(k)) ++k;
            end = k;
        }
    }
    QString number = s.left(end);
    number.replace(QLatin1Char('d'), QLatin1Char('e')).replace(QLatin1Char('D'), QLatin1Char('e'));
    bool ok = false;
    const double v = number.toDouble(&ok);
    if (ok) return v;
    // Only an exponent too large for a double fails here: it stands for a number beyond any limit.
    return number.startsWith(QLatin1Char('-')) ? -HUGE_VAL : HUGE_VAL;
}

QString ProductName() {
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? AppTitle() : name;
}

QString VersionLine() {
    const QVersionNumber v = QVersionNumber::fromString(QCoreApplication::applicationVersion());
    return QStringLiteral("Version %1.%2").arg(v.majorVersion()).arg(v.minorVersion());
}

// Lines 1 to 20: what the records belong to.
QStringList HeaderLines(const UnitRecord& a, const UnitRecord& b, int16_t net) {
    QStringList lines{
        ProductName(),
        VersionLine(),
        QStringLiteral("** Left site data **"),
        QStringLiteral(" Name"),
        QStringLiteral(" Antenna height (m)"),
        QStringLiteral("** Right site data **"),
        QStringLiteral(" Name"),
        QStringLiteral(" Antenna height (m)"),
        QStringLiteral("** Link data **"),
        QStringLiteral(" Frequency (GHz)"),
        QStringLiteral(" Earth curvature factor"),
        QStringLiteral("** Path Profile **"),
        QString::fromUtf8(
            " Records: Distance(km) Elevation(m) Color(0-15) Height(m) PathLoss(dB) [ Latitude(\u00B0) "
            "Longitude(\u00B0) Xmap Ymap RadioBeamElevation(m) Clearance(m) FirstFresnel(m) Ratio ]"),
        QStringLiteral("Start"),
        a.Name.trimmed(),
        NumberLineText(LinkParams.HeightA),
        b.Name.trimmed(),
        NumberLineText(LinkParams.HeightB),
    };
    if (net >= 1) {
        lines << NumberLineText(LinkParams.Frequency / 1000.0)
              << NumberLineText(EarthRadiusFactor(LinkParams.Refractivity));
    } else {
        lines << NumberLineText(0.0) << QStringLiteral("1.333");
    }
    return lines;
}

QByteArray Lines(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) text += line + QStringLiteral("\r\n");
    return ToNetText(text);
}

// One record per point of the link window's profile. The model's end points are the units' own
// ground, which the profile picture also shows, so the ends are set to them first.
QByteArray OriginalRecords(const UnitRecord& a, const UnitRecord& b) {
    const double intervals = Profile[1];
    // Two intervals or fewer make no profile worth exporting; more than the array holds is not one.
    if (!(intervals > 2) || intervals > double(ProfileSize - 4)) return {};
    const int n = static_cast<int>(intervals);
    const double step = Profile[2];
    Profile[3] = a.Elevation;
    Profile[static_cast<size_t>(n + 3)] = b.Elevation;
    QStringList records;
    records.reserve(n + 1);
    const QString tab(QLatin1Char('\t'));
    for (int i = 0; i <= n; ++i) {
        const size_t k = static_cast<size_t>(i + 3);
        records << FixedDigits(i * step / 1000.0, 4, 3) + tab + FixedDigits(Profile[k], 4, 1) + tab +
                       QStringLiteral("0") + tab + QStringLiteral("0") + tab +
                       FixedDigits(std::max(0.0, PathLoss[k]), 3, 1);
    }
    return Lines(records);
}

}  // namespace

int16_t ProfileRecordsFromText(const QString& text) {
    const double v = std::clamp(LeadingNumber(text), double(MinProfileRecords), double(MaxProfileRecords));
    return static_cast<int16_t>(std::nearbyint(v));
}

QString NumberLineText(double value) {
    const QString number = QLocale::c().toString(value, 'g', 15);
    return value < 0 ? number + QLatin1Char(' ') : QLatin1Char(' ') + number + QLatin1Char(' ');
}

double EarthRadiusFactor(double refractivity) {
    return 1.0 / (1.0 - 0.04665 * std::exp(refractivity / 179.3));
}

QByteArray ProfileExportBytes(int16_t unitA, int16_t unitB, int16_t net, QString* error) {
    if (!Units.contains(unitA) || !Units.contains(unitB)) {
        if (error) *error = QStringLiteral("No valid data to export");
        return {};
    }
    const UnitRecord& a = Units(unitA);
    const UnitRecord& b = Units(unitB);
    QByteArray bytes = Lines(HeaderLines(a, b, net));
    if (ProfileRecords > 0) {
        QBuffer file(&bytes);
        file.open(QIODevice::WriteOnly | QIODevice::Append);
        ProfileExportLink link;
        link.hasNet = net >= 1;
        link.frequencyMHz = LinkParams.Frequency;
        link.refractivity = LinkParams.Refractivity;
        // Points the sampling cannot place are written as it decides; what it wrote is kept.
        GetProfileRecords(a.Latitude, a.Longitude, a.Elevation + LinkParams.HeightA, b.Latitude, b.Longitude,
                          b.Elevation + LinkParams.HeightB, ProfileRecords, file, link);
        file.close();
    } else {
        bytes += OriginalRecords(a, b);
    }
    return bytes;
}

bool ExportPathProfile(const QString& path, int16_t unitA, int16_t unitB, int16_t net, QString* error) {
    const QByteArray bytes = ProfileExportBytes(unitA, unitB, net, error);
    if (bytes.isEmpty()) return false;
    return SaveFileAtomic(path, bytes, error);
}

}  // namespace orv
