// The ".cov" settings file: the text writer, the text reader and the old binary reader.
#include "CoverageFile.h"

#include <QHash>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "Angles.h"
#include "AntennaPattern.h"
#include "AppSettings.h"
#include "CombinedSettings.h"
#include "NetModel.h"
#include "PicText.h"
#include "Utilities.h"

namespace orv {

namespace {

const QByteArray kEnd("\r\n");

QByteArray Bytes(const QString& text) {
    return text.toLatin1();
}

// A name read from the file: no double quotes, no control characters, trimmed.
QString CleanName(const QString& text) {
    QString out;
    for (const QChar c : text)
        if (c != QLatin1Char('"') && c.unicode() >= 32) out += c;
    return out.trimmed();
}

double Number(QString text) {
    CommaToDot(text);
    return pictext::LeadingNumber(text).value_or(0.0);
}

// An azimuth brought into [0, 360) as the float it is kept in (a value that is not a number becomes
// 0): a value just below 360 that rounds to 360 as a float, or as the text the file keeps it in, is
// 0, so that a saved file reads back the same.
float Wrap360(double a) {
    if (!std::isfinite(a)) return 0.0f;
    const auto f = static_cast<float>(WrapDegrees360(a));
    if (f >= 360.0f) return 0.0f;
    // Only a value this close to 360 can round to it in the seven digits the file keeps.
    if (f > 359.999f && pictext::FloatItem(f).toDouble() >= 360.0) return 0.0f;
    return f;
}

bool SignalUnitValid(double v) {
    return v >= 0 && v <= 3;
}

int16_t DrawSizeFrom(double v) {
    return static_cast<int16_t>(std::clamp(std::nearbyint(std::isfinite(v) ? v : 1.0), 1.0, 50.0));
}

QString PatternFrom(const QString& text) {
    const QString name = text.trimmed();
    return IsPatternFileName(name) ? name : QString();
}

// The old binary form, read front to back with every count checked against what is left.
class BinaryReader {
public:
    explicit BinaryReader(const QByteArray& b) : b_(b) {}
    bool has(qsizetype n) const { return n >= 0 && at_ + n <= b_.size(); }
    qsizetype left() const { return b_.size() - at_; }
    template <typename T>
    bool read(T& v) {
        if (!has(sizeof(T))) return false;
        v = qFromLittleEndian<T>(b_.constData() + at_);
        at_ += sizeof(T);
        return true;
    }
    bool readFloat(float& v) {
        uint32_t bits = 0;
        if (!read(bits)) return false;
        std::memcpy(&v, &bits, sizeof v);
        return true;
    }
    // An array record of 32-bit floats: dimensions (must be 1), count, lower bound, elements.
    bool readArray(std::vector<float>& values, int32_t& lower) {
        int16_t dims = 0;
        int32_t count = 0;
        if (!read(dims) || dims != 1 || !read(count) || !read(lower)) return false;
        if (count < 0 || count > left() / 4) return false;
        values.resize(static_cast<size_t>(count));
        for (float& v : values) readFloat(v);
        return true;
    }
    QByteArray take(qsizetype n) {
        QByteArray out = b_.mid(at_, n);
        at_ += n;
        return out;
    }

private:
    const QByteArray& b_;
    qsizetype at_ = 0;
};

// What a file sets, gathered whole before anything is taken over.
struct Loaded {
    int16_t drawSize = 0;
    std::optional<int16_t> signalUnit;
    std::array<std::optional<float>, 8> ranges;  // From and To of unit 0, then of unit 1, ...
    std::optional<uint32_t> color;
    int16_t net = 0, mobile = 0;  // 0: left as it is
    NetTable1<int32_t> flags;
    NetTable1<float> azimuths;
    NetTable1<QString> patterns;
};

void TakeOver(Loaded& l) {
    CoverageDrawSize = l.drawSize;
    if (l.signalUnit) CombinedSignalUnit = *l.signalUnit;
    for (size_t i = 0; i < 8; ++i)
        if (l.ranges[i]) CombinedRange[i / 2][i % 2] = *l.ranges[i];
    if (l.color) CombinedColor = *l.color;
    if (l.net != 0) CombinedNet = l.net;
    if (l.mobile != 0) CombinedMobile = l.mobile;
    UnitFlags = std::move(l.flags);
    UnitAntennaAzimuth = std::move(l.azimuths);
    UnitAntennaFile = std::move(l.patterns);
}

Loaded StartFromCurrent() {
    Loaded l;
    l.flags = UnitFlags;
    l.azimuths = UnitAntennaAzimuth;
    l.patterns = UnitAntennaFile;
    return l;
}

CoverageFileRead Refused(const QString& reason) {
    CoverageFileRead r;
    r.error = reason;
    return r;
}

CoverageFileRead LoadBinary(const QByteArray& bytes) {
    const QString cut = QStringLiteral("the file ends before its %1 (the file is cut short).");
    BinaryReader r(bytes);
    float marker = 0;
    int16_t drawSize = 0, signalUnit = 0, net = 0, mobile = 0;
    std::array<float, 8> ranges{};
    uint32_t color = 0;
    if (!r.readFloat(marker) || !r.read(drawSize) || !r.read(signalUnit))
        return Refused(cut.arg(QStringLiteral("signal unit")));
    for (float& v : ranges)
        if (!r.readFloat(v)) return Refused(cut.arg(QStringLiteral("signal ranges")));
    if (!r.read(color) || !r.read(net) || !r.read(mobile)) return Refused(cut.arg(QStringLiteral("net and mobile")));

    Loaded l = StartFromCurrent();
    l.drawSize = DrawSizeFrom(drawSize);
    if (SignalUnitValid(signalUnit)) l.signalUnit = signalUnit;
    for (size_t u = 0; u < 4; ++u) {
        if (std::isfinite(ranges[u])) l.ranges[u * 2] = ranges[u];
        if (std::isfinite(ranges[u + 4])) l.ranges[u * 2 + 1] = ranges[u + 4];
    }
    l.color = color & 0xFFFFFFu;
    if (Nets.contains(net)) l.net = net;
    if (Units.contains(mobile)) l.mobile = mobile;

    // The per-unit arrays apply to the units that exist, by their stored index.
    std::vector<float> flags, azimuths;
    int32_t flagsLower = 0, azimuthLower = 0;
    if (!r.readArray(flags, flagsLower)) return Refused(cut.arg(QStringLiteral("unit flags")));
    for (size_t i = 0; i < flags.size(); ++i) {
        const int64_t unit = static_cast<int64_t>(flagsLower) + static_cast<int64_t>(i);
        if (unit < 1 || unit > l.flags.upper() || !std::isfinite(flags[i])) continue;
        l.flags(static_cast<int>(unit)) = static_cast<int32_t>(std::clamp(std::nearbyint(flags[i]), 0.0f, 255.0f));
    }
    if (!r.readArray(azimuths, azimuthLower)) return Refused(cut.arg(QStringLiteral("antenna azimuths")));
    for (size_t i = 0; i < azimuths.size(); ++i) {
        const int64_t unit = static_cast<int64_t>(azimuthLower) + static_cast<int64_t>(i);
        if (unit < 1 || unit > l.azimuths.upper() || !std::isfinite(azimuths[i])) continue;
        l.azimuths(static_cast<int>(unit)) = static_cast<float>(Wrap360(azimuths[i]));
    }
    // The pattern names run to the end of the file; one cut inside its length or its letters is not
    // a whole name.
    for (int u = 1; u <= l.patterns.upper() && r.left() > 0; ++u) {
        int16_t length = 0;
        if (!r.read(length) || length < 0 || !r.has(length))
            return Refused(cut.arg(QStringLiteral("antenna pattern of unit %1").arg(u)));
        if (length > 0) l.patterns(u) = PatternFrom(QString::fromLatin1(r.take(length)));
    }
    TakeOver(l);
    CoverageFileRead done;
    done.loaded = true;
    return done;
}

// Units by their trimmed name without regard to case; a name held by several units gives them all.
QHash<QString, QList<int16_t>> UnitsByName() {
    QHash<QString, QList<int16_t>> byName;
    byName.reserve(Units.upper());
    for (int u = 1; u <= Units.upper(); ++u) byName[Units(u).Name.trimmed().toCaseFolded()].append(static_cast<int16_t>(u));
    return byName;
}

int16_t FindNetByName(const QString& name) {
    int16_t found = 0;
    for (int n = 1; n <= Nets.upper(); ++n)
        if (Nets(n).Name.trimmed().compare(name, Qt::CaseInsensitive) == 0) found = static_cast<int16_t>(n);
    return found;
}

// The number a line holds, or nothing when it does not begin with one.
std::optional<double> LineNumber(QString text) {
    CommaToDot(text);
    return pictext::LeadingNumber(text.trimmed());
}

CoverageFileRead LoadText(const QByteArray& bytes, const ProgressSink& sink) {
    if (bytes.isEmpty()) return Refused(QStringLiteral("the file is empty."));
    QStringList lines = QString::fromLatin1(bytes).split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    const auto line = [&](qsizetype i) { return i < lines.size() ? lines[i] : QString(); };
    const std::optional<double> marker = LineNumber(line(0));
    if (!marker || static_cast<float>(*marker) != 1223.122f)
        return Refused(QStringLiteral("line 1 does not hold 1223.122: this is not a coverage settings file."));

    if (lines.size() < 3)
        return Refused(QStringLiteral("the file ends at line %1 before the net and the mobile unit (the file is cut "
                                      "short).")
                           .arg(lines.size()));
    CoverageFileRead read;
    const QString netName = CleanName(line(1));
    const int16_t net = FindNetByName(netName);
    if (net == 0) {
        read.loaded = true;
        read.messages << QStringLiteral("Net ") + netName + QStringLiteral(" not found");
        return read;
    }
    const QHash<QString, QList<int16_t>> byName = UnitsByName();
    const QString mobileName = CleanName(line(2));
    const QList<int16_t> mobiles = byName.value(mobileName.toCaseFolded());
    if (mobiles.isEmpty()) {
        read.loaded = true;
        read.messages << QStringLiteral("Mobile ") + mobileName + QStringLiteral(" not found");
        return read;
    }

    // The fixed part is whole and each of its lines holds what it should.
    if (lines.size() < 15)
        return Refused(QStringLiteral("the file ends at line %1; a coverage settings file has at least 15 lines "
                                      "(the file is cut short).")
                           .arg(lines.size()));
    std::array<double, 15> numbers{};
    for (int i = 3; i < 15; ++i) {
        if (i == 13) continue;
        const std::optional<double> v = LineNumber(line(i));
        if (!v || !std::isfinite(*v))
            return Refused(QStringLiteral("line %1 does not hold a number (\"%2\").").arg(i + 1).arg(line(i).left(40)));
        numbers[static_cast<size_t>(i)] = *v;
    }
    bool hexOk = false;
    const uint32_t color = line(13).trimmed().toUInt(&hexOk, 16);
    if (!hexOk) return Refused(QStringLiteral("line 14 does not hold a colour (\"%1\").").arg(line(13).left(40)));
    const double stated = std::nearbyint(numbers[14]);
    const qsizetype available = lines.size() - 15;
    if (stated < 0 || stated > 1e9)
        return Refused(QStringLiteral("line 15 does not hold a count of fixed units (\"%1\").").arg(line(14).left(40)));
    const auto n = static_cast<qsizetype>(stated);
    if (n > available)
        return Refused(QStringLiteral("line 15 names %1 fixed units but only %2 lines follow (the file is cut short).")
                           .arg(n)
                           .arg(available));

    Loaded l = StartFromCurrent();
    l.net = net;
    l.mobile = mobiles.back();
    const double signalUnit = std::nearbyint(numbers[3]);
    if (SignalUnitValid(signalUnit)) l.signalUnit = static_cast<int16_t>(signalUnit);
    l.drawSize = DrawSizeFrom(numbers[4]);
    for (size_t i = 0; i < 8; ++i) {
        const double v = numbers[5 + i];
        if (std::fabs(v) <= 1e30) l.ranges[i] = static_cast<float>(v);
    }
    l.color = color & 0xFFFFFFu;

    // One look-up per unit line: the time grows with the length of the file, not with the file's
    // lines times the network's units.
    qsizetype found = 0;
    for (qsizetype k = 0; k < n; ++k) {
        if ((k & 0xFFF) == 0xFFF && !Report(sink, static_cast<int>(k * 100 / n))) {
            read.stopped = true;
            read.error = QStringLiteral("stopped by the user; nothing was loaded.");
            return read;
        }
        QString text = lines[15 + k];
        text.remove(QLatin1Char('"'));
        QStringList fields = text.split(QLatin1Char('\t'));
        if (fields.size() > 6) fields = fields.mid(0, 6);
        if (fields.size() < 3) continue;
        const auto it = byName.constFind(fields[0].trimmed().toCaseFolded());
        if (it == byName.cend()) continue;
        const double flag = LineNumber(fields[1]).value_or(0.0);
        const double twice = std::isfinite(flag) ? std::clamp(std::nearbyint(2.0 * flag), -1e9, 1e9) : 0.0;
        const int32_t bits = (static_cast<int64_t>(twice) & 2) | UnitSelectedFlag;
        const double azimuth = Wrap360(LineNumber(fields[2]).value_or(0.0));
        const QString pattern = fields.size() > 3 ? PatternFrom(fields[3]) : QString();
        for (const int16_t u : *it) {
            if (u > l.flags.upper() || u > l.azimuths.upper() || u > l.patterns.upper()) continue;
            l.flags(u) = bits;
            l.azimuths(u) = static_cast<float>(azimuth);
            l.patterns(u) = pattern;
            ++found;
        }
    }
    Report(sink, 100);
    TakeOver(l);
    read.loaded = true;
    if (found < n) read.messages << QString::number(n - found) + QStringLiteral(" units are missing");
    return read;
}

}  // namespace

QByteArray CoverageFileText() {
    if (!Nets.contains(CombinedNet) || !Units.contains(CombinedMobile)) return {};
    QByteArray out;
    out += Bytes(pictext::FloatItem(CoverageFileMarker)) + kEnd;
    out += Bytes(Nets(CombinedNet).Name.leftJustified(NetRecord::NameLength, QLatin1Char(' '), true)) + kEnd;
    out += Bytes(Units(CombinedMobile).Name.trimmed()) + kEnd;
    out += QByteArray::number(CombinedSignalUnit) + kEnd;
    out += QByteArray::number(CoverageDrawSize) + kEnd;
    for (const auto& r : CombinedRange)
        for (float v : r) out += Bytes(pictext::FloatItem(v)) + kEnd;
    out += QByteArray::number(CombinedColor & 0xFFFFFFu, 16).toUpper().rightJustified(6, '0') + kEnd;
    int n = 0;
    for (int u = 1; u <= UnitFlags.upper() && u <= Units.upper(); ++u)
        if ((UnitFlags(u) & UnitSelectedFlag) != 0) ++n;
    out += QByteArray::number(n) + kEnd;
    for (int u = 1; u <= UnitFlags.upper() && u <= Units.upper(); ++u) {
        if ((UnitFlags(u) & UnitSelectedFlag) == 0) continue;
        out += Bytes(Units(u).Name.trimmed()) + '\t' + ((UnitFlags(u) & UnitPatternFlag) != 0 ? "1" : "0") + '\t' +
               Bytes(pictext::FloatItem(UnitAntennaAzimuth(u))) + '\t' + Bytes(UnitAntennaFile(u)) + '\t' + kEnd;
    }
    return out;
}

CoverageFileRead ReadCoverageFile(const QByteArray& bytes, const ProgressSink& sink) {
    if (bytes.size() >= 4) {
        float marker = 0;
        const uint32_t bits = qFromLittleEndian<uint32_t>(bytes.constData());
        std::memcpy(&marker, &bits, sizeof marker);
        if (bits == 0x4498E3EAu || marker == CoverageFileMarker) return LoadBinary(bytes);
    }
    return LoadText(bytes, sink);
}

bool LoadCoverageFile(const QByteArray& bytes, QStringList& messages) {
    const CoverageFileRead read = ReadCoverageFile(bytes, {});
    messages << read.messages;
    return read.loaded;
}

}  // namespace orv
