/*
 * Converts between watts, microvolts and dBm, and keeps the shared system library as plain text.
 * Reading goes through ReadRadioSystemLibrary, which turns each group of six lines into one
 * LibrarySystem; the name list and the lookup filter its result. Adding and removing read the
 * whole list, change it in memory and hand it to WriteLibrary, which replaces the file in one
 * step. Nothing is cached between calls, so each call sees the file as it is on disk.
 */
#include "RadioSystems.h"

#include <QFile>
#include <cmath>

#include "Paths.h"
#include "Utilities.h"

namespace orv {

// Scales up, rounds to a whole number and scales back: 0.125 at 2 decimals becomes 12.5, then 12,
// then 0.12.
double RoundDecimals(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::nearbyint(value * scale) / scale;
}

// 1 W gives 0 + 30 = 30 dBm. Zero watts gives minus infinity and a negative power NaN, so callers
// need a positive value for a usable number.
double WattToDbm(double watt) {
    return 10.0 * std::log10(watt) + 30.0;
}
double DbmToWatt(double dbm) {
    return std::pow(10.0, (dbm - 30.0) / 10.0);
}
// The factor is 20 because the input is a voltage: 1 µV gives -107 dBm and 10 µV gives -87 dBm.
double MicroVoltToDbm(double microVolt) {
    return 20.0 * std::log10(microVolt) - 107.0;
}
double DbmToMicroVolt(double dbm) {
    return std::pow(10.0, (dbm + 107.0) / 20.0);
}

QString RadioSystemLibraryPath() {
    return FindDataFile(QStringLiteral("radiosys.dat"));
}

QList<LibrarySystem> ReadRadioSystemLibrary(const QString& path) {
    QList<LibrarySystem> systems;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return systems;
    while (!f.atEnd()) {
        const QString name = ReadTextLine(f).trimmed();
        if (name.isEmpty()) continue;
        // The five lines after the name are taken as they come, blank ones too, since an empty
        // field still holds its place in the group.
        QStringList values;
        while (values.size() < 5 && !f.atEnd()) values << ReadTextLine(f);
        LibrarySystem s;
        // Must be set before the padding below, which brings the size to five in either case.
        s.Complete = values.size() == 5;
        while (values.size() < 5) values << QString();
        s.Name = name;
        s.TxPower = values[0].trimmed();
        s.RxThreshold = values[1].trimmed();
        s.LineLoss = values[2].trimmed();
        s.AntennaGain = values[3].trimmed();
        // Height and cable loss share the last line: "10 TAB 0.05" gives height 10 and loss 0.05.
        // Without a TAB the whole line is the height and the loss stays empty.
        const qsizetype tab = values[4].indexOf(QLatin1Char('\t'));
        if (tab < 0) {
            s.AntennaHeight = values[4].trimmed();
        } else {
            s.AntennaHeight = values[4].left(tab).trimmed();
            s.CableLoss = values[4].mid(tab + 1).remove(QLatin1Char('\t')).trimmed();
        }
        systems << s;
    }
    return systems;
}

QStringList RadioSystemLibraryNames(const QString& path) {
    QStringList names;
    for (const LibrarySystem& s : ReadRadioSystemLibrary(path))
        if (s.Complete) names << s.Name;
    return names;
}

bool FindRadioSystem(const QString& path, const QString& name, LibrarySystem& out) {
    bool found = false;
    // The loop runs on after a match, so a later system of the same name overwrites `out`; with no
    // match `out` is left untouched.
    for (const LibrarySystem& s : ReadRadioSystemLibrary(path))
        if (s.Complete && s.Name == name.trimmed()) {
            out = s;
            found = true;
        }
    return found;
}

namespace {

bool WriteLibrary(const QString& path, const QList<LibrarySystem>& systems) {
    QByteArray bytes;
    // An empty field still writes its line end, which keeps the groups six lines long.
    auto line = [&bytes](const QString& text) { bytes += text.trimmed().toLatin1() + "\r\n"; };
    for (const LibrarySystem& s : systems) {
        line(s.Name);
        line(s.TxPower);
        line(s.RxThreshold);
        line(s.LineLoss);
        line(s.AntennaGain);
        bytes += s.AntennaHeight.trimmed().toLatin1() + '\t' + s.CableLoss.trimmed().toLatin1() + "\r\n";
    }
    return SaveFileAtomic(path, bytes);
}

}  // namespace

LibraryChange AddRadioSystem(const QString& path, const LibrarySystem& system, QString* existing) {
    const QList<LibrarySystem> old = ReadRadioSystemLibrary(path);
    const QString name = system.Name.trimmed();
    // Incomplete systems count here too, although FindRadioSystem passes over them.
    for (const LibrarySystem& s : old)
        if (s.Name.compare(name, Qt::CaseInsensitive) == 0) {
            if (existing) *existing = s.Name;
            return LibraryChange::Exists;
        }
    if (QFile::exists(path)) {
        // A library that cannot be read must not be replaced by one holding only the new system.
        QFile probe(path);
        if (!probe.open(QIODevice::ReadOnly)) return LibraryChange::Failed;
    }
    QList<LibrarySystem> systems = old;
    systems << system;
    return WriteLibrary(path, systems) ? LibraryChange::Done : LibraryChange::Failed;
}

LibraryChange RemoveRadioSystem(const QString& path, const QString& name) {
    if (!QFile::exists(path)) return LibraryChange::NotFound;
    // An unreadable file reads as an empty list, so without this probe it would be reported as
    // NotFound.
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly)) return LibraryChange::Failed;
    probe.close();
    QList<LibrarySystem> systems = ReadRadioSystemLibrary(path);
    const qsizetype before = systems.size();
    systems.removeIf(
        [&](const LibrarySystem& s) { return s.Name.compare(name.trimmed(), Qt::CaseInsensitive) == 0; });
    // An unchanged count means no name matched, and the file is not rewritten.
    if (systems.size() == before) return LibraryChange::NotFound;
    return WriteLibrary(path, systems) ? LibraryChange::Done : LibraryChange::Failed;
}

}  // namespace orv
