/*
 * Writes the placed units of the network tables to a TAB-separated text and reads such a text back
 * into records. Export loads the existing list or starts one with the title, appends a line for
 * each placed unit, checks the limits and only then saves the whole text. Import takes the file
 * line by line and collects its results in a UnitListContents, leaving the network tables alone.
 * Both sides recognise a list by the first four letters of its title and share the size limits, so
 * that an export stays within what the import accepts.
 */
#include "UnitList.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <cmath>

#include "NetLimits.h"
#include "Paths.h"
#include "Settings.h"
#include "TextLineReader.h"
#include "Utilities.h"

namespace orv {

namespace {

QByteArray Latin1(const QString& s) {
    return s.toLatin1();
}

// Seven significant digits suit a float: -73.01f widened to double is about -73.010002 and is
// written as -73.01. The decimal sign follows the locale, which is why ReadUnitList passes the
// number fields through CommaToDot; group separators are left out.
QString LocaleSingle(float v) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(double(v), 'g', 7);
}

// "FF00" gives 65280. An empty field, a stray character or a value beyond 32 bits gives nullopt,
// which ends the import at that line.
std::optional<uint32_t> Hex(const QString& field) {
    bool ok = false;
    const uint32_t v = field.trimmed().toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    return v;
}

QString TooLargeUnitList(qint64 size) {
    return QStringLiteral("The file is %1 bytes long; a unit list of %2 units holds at most %3 bytes. This is "
                          "not a unit list.")
        .arg(size)
        .arg(MaxUnitListEntries)
        .arg(MaxUnitListBytes);
}

// Both bounds belong to the range, so the poles and the 180 degree meridian pass; NaN and
// infinities do not.
bool PositionOk(double lat, double lon) {
    return std::isfinite(lat) && std::isfinite(lon) && lat >= -90 && lat <= 90 && lon >= -180 && lon <= 180;
}

}  // namespace

// In Latin-1 the degree sign is the single byte B0. The title must go on starting with "Unit", or
// neither export nor import would recognise the file.
QByteArray UnitListTitle() {
    const QString t = QStringLiteral(
        "Unit name\tEnabled\tLatitude(\u00B0)\tLongitude(\u00B0)\tElevation(m)\tIcon\t"
        "Forecolor\tTransparent\tBackcolor");
    return Latin1(t);
}

// The elevation is written with a point whatever the locale, and with a leading blank when not
// negative: 100 becomes " 100", -5 stays "-5". Colours are upper-case hex without leading zeros,
// so 255 becomes "FF". The field order is the one ReadUnitList reads by index.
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

UnitListExport ExportUnitList(const QString& path, QString* why) {
    const auto fail = [why](const QString& reason) {
        if (why) *why = reason;
        return UnitListExport::Failed;
    };
    QByteArray bytes;
    const QFileInfo existing(path);
    if (existing.exists() && existing.isDir())
        return fail(QStringLiteral("The name is that of a folder, not of a file."));
    // An empty file holds no list yet: the export writes it as it writes a new one.
    if (existing.exists() && existing.size() > 0) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("The unit list cannot be read: ") + f.errorString());
        // The title line decides first, so that a large file of another kind is never read whole.
        if (!f.peek(4).toLower().startsWith("unit")) return UnitListExport::InvalidFile;
        if (f.size() > MaxUnitListBytes) {
            if (why) *why = TooLargeUnitList(f.size());
            return UnitListExport::TooLarge;
        }
        bytes = f.readAll();
        // A read that comes up short counts as failed; otherwise the rewrite would drop the rest
        // of the old list.
        if (f.error() != QFileDevice::NoError || bytes.size() != f.size())
            return fail(QStringLiteral("The unit list cannot be read: ") + f.errorString());
        f.close();
        // A last line without its end must not run into the first appended unit.
        if (!bytes.endsWith('\n') && !bytes.endsWith('\r')) bytes += "\r\n";
    } else {
        bytes = UnitListTitle() + "\r\n";
    }
    // CR LF is in both single counts, so it is taken off once: two CR LF lines give 2 + 2 - 2 = 2.
    // The title is included, hence the `lines - 1` further down.
    qint64 lines = bytes.count('\n') + bytes.count('\r') - bytes.count("\r\n");
    for (int k = 1; k <= Units.upper(); ++k) {
        const UnitRecord& u = Units(k);
        // Position 0, 0 marks a unit that is not placed; ReadUnitList skips such lines in the same
        // way.
        if (u.Latitude == 0 && u.Longitude == 0) continue;
        // The icon table need not hold an entry for every unit; those without one get NoUnitIcon.
        bytes += UnitListLine(u, UnitIcon.contains(k) ? UnitIcon(k) : NoUnitIcon) + "\r\n";
        ++lines;
    }
    // A list the import could no longer read is not written.
    if (lines - 1 > MaxUnitListEntries || bytes.size() > MaxUnitListBytes) {
        if (why)
            *why = QStringLiteral("With this export the unit list would hold %1 lines after its title; a unit "
                                  "list holds at most %2 units. Export into a new file.")
                       .arg(lines - 1)
                       .arg(MaxUnitListEntries);
        return UnitListExport::TooLarge;
    }
    // Written through a temporary file beside it: a failed write leaves the old list whole.
    QString error;
    if (!SaveFileAtomic(path, bytes, &error))
        return fail(QStringLiteral("The unit list could not be written: ") + error);
    return UnitListExport::Done;
}

UnitListContents ReadUnitList(const QString& path) {
    UnitListContents out;
    QFile f(path);
    if (!QFile::exists(path) || !f.open(QIODevice::ReadOnly)) return out;
    out.found = true;
    // Clears what was gathered so far, so a refused file never hands over part of its units.
    // `found` stays true, which tells a refusal from a file that could not be opened.
    const auto refuse = [&out](const QString& why) {
        out.count = 0;
        out.refused = 0;
        out.units.clear();
        out.error = why;
        return out;
    };
    if (f.size() > MaxUnitListBytes) return refuse(TooLargeUnitList(f.size()));
    TextLineReader reader(f, MaxUnitListLineBytes);
    bool first = true;
    for (;;) {
        QByteArray raw;
        const TextLineReader::Result got = reader.next(raw);
        if (got == TextLineReader::Result::End) break;
        if (got == TextLineReader::Result::Failed)
            return refuse(QStringLiteral("The unit list cannot be read: ") + reader.errorString());
        if (got == TextLineReader::Result::TooLong)
            return refuse(QStringLiteral("Line %1 is longer than the %2 characters of a unit list line: this is "
                                         "not a unit list.")
                              .arg(reader.lineNumber())
                              .arg(MaxUnitListLineBytes));
        const QString line = QString::fromLatin1(raw);
        QStringList fields = line.isEmpty() ? QStringList() : line.split(QLatin1Char('\t'));
        if (first) {
            first = false;
            // A wrong title leaves an empty result with `found` true and no error text.
            if (!line.isEmpty() && !line.left(4).toLower().startsWith(QStringLiteral("unit"))) break;
            // An empty first line takes the title's place; reading goes on with the next line.
            continue;
        }
        if (fields.size() < 9) continue;
        for (int i = 2; i <= 4; ++i) CommaToDot(fields[i]);
        const double lat = PointNumber(fields[2]);
        const double lon = PointNumber(fields[3]);
        // Tested before the range check, so an unplaced unit is skipped without counting as
        // refused.
        if (lat == 0 && lon == 0) continue;
        const double elevation = PointNumber(fields[4]);
        if (!PositionOk(lat, lon) || !UnitElevationRange.contains(elevation)) {
            ++out.refused;
            continue;
        }
        // Checked only when a further valid unit turns up: exactly 32767 units pass, and the next
        // one refuses the whole file. Skipped and refused lines do not count.
        if (out.count == MaxUnitListEntries)
            return refuse(QStringLiteral("The unit list holds more than %1 units, more than a unit list holds; "
                                         "line %2 is the first unit beyond them.")
                              .arg(MaxUnitListEntries)
                              .arg(reader.lineNumber()));
        ImportedUnit iu;
        UnitRecord& u = iu.unit;
        u.Name = FixedName(fields[0], UnitRecord::NameLength);
        // Only the exact text "0" switches a unit off; anything else, even an empty field, gives
        // -1.
        u.Enabled = fields[1] == QStringLiteral("0") ? 0 : -1;
        u.Latitude = static_cast<float>(lat);
        u.Longitude = static_cast<float>(lon);
        u.Elevation = static_cast<float>(elevation);
        // Clamped before the cast, so 300 becomes 255 and -4 becomes 0 rather than wrapping round.
        iu.icon = static_cast<uint8_t>(std::nearbyint(Max(0.0, Min(255.0, PointNumber(fields[5])))));
        u.Locked = 0;
        // Added before the colours and style are parsed, so a break below still leaves this unit
        // in the list. `last` refers into the vector and is valid only until the next push_back.
        out.units.push_back(iu);
        ++out.count;
        ImportedUnit& last = out.units.back();
        const auto fore = Hex(fields[6]);
        if (!fore) break;
        last.unit.ForeColor = *fore;
        const auto style = LocaleNumber(fields[7]);
        // The bound keeps the conversion to a 64-bit integer defined. Of the result only the low
        // byte is kept, so 257 becomes 1 and -1 becomes 255.
        if (!style || !std::isfinite(*style) || std::fabs(*style) > 9e15) break;
        last.unit.Style = static_cast<uint8_t>(static_cast<int64_t>(std::nearbyint(*style)) & 0xFF);
        const auto back = Hex(fields[8]);
        if (!back) break;
        last.unit.BackColor = *back;
    }
    return out;
}

}  // namespace orv
