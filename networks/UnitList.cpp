#include "UnitList.h"

#include <QFile>
#include <QLocale>
#include <QStringList>
#include <cmath>

#include "Paths.h"
#include "Settings.h"
#include "Utilities.h"

namespace orv {

namespace {

QByteArray Latin1(const QString& s) {
    return s.toLatin1();
}

QString LocaleSingle(float v) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(double(v), 'g', 7);
}

std::optional<uint32_t> Hex(const QString& field) {
    bool ok = false;
    const uint32_t v = field.trimmed().toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    return v;
}

bool PositionOk(double lat, double lon) {
    return std::isfinite(lat) && std::isfinite(lon) && lat >= -90 && lat <= 90 && lon >= -180 && lon <= 180;
}

// The elevations the unit window's box accepts. Anything else is no ground elevation: far outside,
// it would not even fit the unit's single-precision field and would be written back as "inf".
bool ElevationOk(double elevation) {
    return std::isfinite(elevation) && elevation >= MinUnitListElevation && elevation <= MaxUnitListElevation;
}

}  // namespace

QByteArray UnitListTitle() {
    const QString t = QStringLiteral(
        "Unit name\tEnabled\tLatitude(\u00B0)\tLongitude(\u00B0)\tElevation(m)\tIcon\t"
        "Forecolor\tTransparent\tBackcolor");
    return Latin1(t);
}

QByteArray UnitListLine(const UnitRecord& u, uint8_t icon) {
    const QString elevation =
        (u.Elevation < 0 ? QString() : QStringLiteral(" ")) + QString::number(double(u.Elevation), 'g', 7);
    const QStringList fields = {u.Name.trimmed(),
                                u.Enabled != 0 ? QStringLiteral("1") : QStringLiteral("0"),
                                LocaleSingle(u.Latitude),
                                LocaleSingle(u.Longitude),
                                elevation,
                                QString::number(icon),
                                QString::number(u.ForeColor, 16).toUpper(),
                                QString::number(u.Style),
                                QString::number(u.BackColor, 16).toUpper()};
    return Latin1(fields.join(QLatin1Char('\t')));
}

UnitListExport ExportUnitList(const QString& path) {
    QByteArray bytes;
    if (QFile::exists(path)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return UnitListExport::Failed;
        bytes = f.readAll();
        f.close();
        if (bytes.isEmpty()) return UnitListExport::Failed;
        if (!bytes.left(4).toLower().startsWith("unit")) return UnitListExport::InvalidFile;
        // A last line without its end must not run into the first appended unit.
        if (!bytes.endsWith('\n')) bytes += "\r\n";
    } else {
        bytes = UnitListTitle() + "\r\n";
    }
    for (int k = 1; k <= Units.upper(); ++k) {
        const UnitRecord& u = Units(k);
        if (u.Latitude == 0 && u.Longitude == 0) continue;
        bytes += UnitListLine(u, UnitIcon.contains(k) ? UnitIcon(k) : NoUnitIcon) + "\r\n";
    }
    return SaveFileAtomic(path, bytes) ? UnitListExport::Done : UnitListExport::Failed;
}

UnitListContents ReadUnitList(const QString& path) {
    UnitListContents out;
    QFile f(path);
    if (!QFile::exists(path) || !f.open(QIODevice::ReadOnly)) return out;
    out.found = true;
    bool first = true;
    while (!f.atEnd()) {
        const QString line = ReadTextLine(f);
        QStringList fields = line.isEmpty() ? QStringList() : line.split(QLatin1Char('\t'));
        if (first) {
            first = false;
            if (!line.isEmpty() && !line.left(4).toLower().startsWith(QStringLiteral("unit"))) break;
            // An empty first line takes the title's place; reading goes on with the next line.
            continue;
        }
        if (fields.size() < 9) continue;
        for (int i = 2; i <= 4; ++i) CommaToDot(fields[i]);
        const double lat = PointNumber(fields[2]);
        const double lon = PointNumber(fields[3]);
        if (lat == 0 && lon == 0) continue;
        const double elevation = PointNumber(fields[4]);
        if (!PositionOk(lat, lon) || !ElevationOk(elevation)) {
            ++out.refused;
            continue;
        }
        ImportedUnit iu;
        UnitRecord& u = iu.unit;
        u.Name = FixedName(fields[0], UnitRecord::NameLength);
        u.Enabled = fields[1] == QStringLiteral("0") ? 0 : -1;
        u.Latitude = static_cast<float>(lat);
        u.Longitude = static_cast<float>(lon);
        u.Elevation = static_cast<float>(elevation);
        iu.icon = static_cast<uint8_t>(std::nearbyint(Max(0.0, Min(255.0, PointNumber(fields[5])))));
        u.Locked = 0;
        out.units.push_back(iu);
        ++out.count;
        ImportedUnit& last = out.units.back();
        const auto fore = Hex(fields[6]);
        if (!fore) break;
        last.unit.ForeColor = *fore;
        const auto style = LocaleNumber(fields[7]);
        if (!style || !std::isfinite(*style) || std::fabs(*style) > 9e15) break;
        last.unit.Style = static_cast<uint8_t>(static_cast<int64_t>(std::nearbyint(*style)) & 0xFF);
        const auto back = Hex(fields[8]);
        if (!back) break;
        last.unit.BackColor = *back;
    }
    return out;
}

}  // namespace orv
