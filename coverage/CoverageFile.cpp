// The ".cov" settings file: the text writer, the text reader and the old binary reader.
#include "CoverageFile.h"

#include <QBuffer>
#include <QHash>
#include <QIODevice>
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
#include "TextLines.h"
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

// The old binary form, read front to back from the device with every count checked against what is
// left of the file; arrays are taken in blocks, so that no count makes it hold more than a block.
class BinaryReader {
public:
    BinaryReader(QIODevice& d, qint64 size) : d_(d), size_(size) {}
    qint64 left() const { return size_ - d_.pos(); }
    bool has(qint64 n) const { return n >= 0 && n <= left(); }
    bool bytes(char* to, qint64 n) {
        while (n > 0) {
            const qint64 got = d_.read(to, n);
            if (got <= 0) return false;
            to += got;
            n -= got;
        }
        return true;
    }
    template <typename T>
    bool read(T& v) {
        char raw[sizeof(T)];
        if (!bytes(raw, sizeof(T))) return false;
        v = qFromLittleEndian<T>(raw);
        return true;
    }
    bool readFloat(float& v) {
        uint32_t bits = 0;
        if (!read(bits)) return false;
        std::memcpy(&v, &bits, sizeof v);
        return true;
    }
    // An array record of 32-bit floats: dimensions (must be 1), count, lower bound, elements. Each
    // element goes to `take`(index, value); the count must fit what is left of the file.
    template <typename Take>
    bool readArray(int32_t& lower, Take take) {
        int16_t dims = 0;
        int32_t count = 0;
        if (!read(dims) || dims != 1 || !read(count) || !read(lower)) return false;
        if (count < 0 || count > left() / 4) return false;
        constexpr int32_t kBlock = 4096;
        std::array<char, kBlock * 4> block;
        for (int32_t first = 0; first < count; first += kBlock) {
            const int32_t n = std::min(kBlock, count - first);
            if (!bytes(block.data(), qint64{n} * 4)) return false;
            for (int32_t i = 0; i < n; ++i) {
                float v = 0;
                const uint32_t bits = qFromLittleEndian<uint32_t>(block.data() + i * 4);
                std::memcpy(&v, &bits, sizeof v);
                take(first + i, v);
            }
        }
        return true;
    }

private:
    QIODevice& d_;
    qint64 size_;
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

CoverageFileRead LoadBinary(QIODevice& file, qint64 size) {
    const QString cut = QStringLiteral("the file ends before its %1 (the file is cut short).");
    BinaryReader r(file, size);
    int16_t drawSize = 0, signalUnit = 0, net = 0, mobile = 0;
    std::array<float, 8> ranges{};
    uint32_t color = 0;
    if (!r.read(drawSize) || !r.read(signalUnit)) return Refused(cut.arg(QStringLiteral("signal unit")));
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
    int32_t lower = 0;
    const auto unitAt = [&](int32_t i) { return static_cast<int64_t>(lower) + i; };
    if (!r.readArray(lower, [&](int32_t i, float v) {
            const int64_t unit = unitAt(i);
            if (unit < 1 || unit > l.flags.upper() || !std::isfinite(v)) return;
            l.flags(static_cast<int>(unit)) = static_cast<int32_t>(std::clamp(std::nearbyint(v), 0.0f, 255.0f));
        }))
        return Refused(cut.arg(QStringLiteral("unit flags")));
    if (!r.readArray(lower, [&](int32_t i, float v) {
            const int64_t unit = unitAt(i);
            if (unit < 1 || unit > l.azimuths.upper() || !std::isfinite(v)) return;
            l.azimuths(static_cast<int>(unit)) = Wrap360(v);
        }))
        return Refused(cut.arg(QStringLiteral("antenna azimuths")));
    // The pattern names run to the end of the file; one cut inside its length or its letters is not
    // a whole name.
    QByteArray name;
    for (int u = 1; u <= l.patterns.upper() && r.left() > 0; ++u) {
        int16_t length = 0;
        if (!r.read(length) || length < 0 || !r.has(length))
            return Refused(cut.arg(QStringLiteral("antenna pattern of unit %1").arg(u)));
        if (length == 0) continue;
        name.resize(length);
        if (!r.bytes(name.data(), length)) return Refused(cut.arg(QStringLiteral("antenna pattern of unit %1").arg(u)));
        l.patterns(u) = PatternFrom(QString::fromLatin1(name));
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

// A colour line: the hexadecimal digits at its start, 0 when there are none; more digits than a
// 32-bit value holds give nothing (the colour stays).
std::optional<uint32_t> HexColor(const QString& text) {
    const QString t = text.trimmed();
    uint64_t v = 0;
    int digits = 0;
    for (const QChar c : t) {
        const int d = c.unicode() < 128 ? QByteArray("0123456789abcdef").indexOf(static_cast<char>(c.toLower().unicode())) : -1;
        if (d < 0) break;
        if (v == 0 && d == 0) continue;  // leading zeros
        if (++digits > 8) return std::nullopt;
        v = v * 16 + static_cast<uint64_t>(d);
    }
    return static_cast<uint32_t>(v);
}

// How often the unit lines report their progress: a few milliseconds of reading.
constexpr int64_t kLinesPerReport = 4096;

CoverageFileRead LoadText(QIODevice& file, qint64 size, const ProgressSink& sink) {
    TextLines lines(file, TextLines::Ends::LineFeed);
    QByteArray raw;
    int64_t read = 0;  // lines read so far
    const auto next = [&](QString& text) {
        if (!lines.next(raw)) return false;
        ++read;
        text = QString::fromLatin1(raw);
        return true;
    };
    const auto unreadable = [&] {
        return Refused(QStringLiteral("it cannot be read (") + file.errorString() + QStringLiteral(")."));
    };
    QString text;
    if (!next(text)) return lines.failed() ? unreadable() : Refused(QStringLiteral("the file is empty."));
    const std::optional<double> marker = LineNumber(text);
    if (!marker || static_cast<float>(*marker) != 1223.122f)
        return Refused(QStringLiteral("line 1 does not hold 1223.122: this is not a coverage settings file."));

    QString netLine, mobileLine;
    if (!next(netLine) || !next(mobileLine)) {
        if (lines.failed()) return unreadable();
        return Refused(QStringLiteral("the file ends at line %1 before the net and the mobile unit (the file is cut "
                                      "short).")
                           .arg(read));
    }
    CoverageFileRead result;
    const QString netName = CleanName(netLine);
    const int16_t net = FindNetByName(netName);
    if (net == 0) {
        result.loaded = true;
        result.messages << QStringLiteral("Net ") + netName + QStringLiteral(" not found");
        return result;
    }
    const QHash<QString, QList<int16_t>> byName = UnitsByName();
    const QString mobileName = CleanName(mobileLine);
    const QList<int16_t> mobiles = byName.value(mobileName.toCaseFolded());
    if (mobiles.isEmpty()) {
        // The net is taken before the mobile is looked for.
        CombinedNet = net;
        result.loaded = true;
        result.messages << QStringLiteral("Mobile ") + mobileName + QStringLiteral(" not found");
        return result;
    }

    // Lines 4 to 15: a line that does not begin with a number is 0.
    std::array<QString, 15> fixed;
    for (size_t i = 3; i < 15; ++i) {
        if (next(fixed[i])) continue;
        if (lines.failed()) return unreadable();
        return Refused(QStringLiteral("the file ends at line %1; a coverage settings file has at least 15 lines "
                                      "(the file is cut short).")
                           .arg(read));
    }
    const auto number = [&](size_t i) { return LineNumber(fixed[i]).value_or(0.0); };
    Loaded l = StartFromCurrent();
    l.net = net;
    l.mobile = mobiles.back();
    const double signalUnit = std::nearbyint(number(3));
    if (SignalUnitValid(signalUnit)) l.signalUnit = static_cast<int16_t>(signalUnit);
    l.drawSize = DrawSizeFrom(number(4));
    for (size_t i = 0; i < 8; ++i) {
        const double v = number(5 + i);
        if (std::fabs(v) <= 1e30) l.ranges[i] = static_cast<float>(v);
    }
    if (const std::optional<uint32_t> color = HexColor(fixed[13])) l.color = *color & 0xFFFFFFu;
    const int64_t n = static_cast<int64_t>(std::clamp(std::nearbyint(number(14)), 0.0, 1e15));

    // One look-up per unit line: the time grows with the length of the file, not with the file's
    // lines times the network's units.
    int64_t found = 0;
    for (int64_t k = 0; k < n; ++k) {
        if (k % kLinesPerReport == kLinesPerReport - 1 &&
            !Report(sink, static_cast<int>(size > 0 ? std::clamp<qint64>(lines.consumed() * 100 / size, 0, 100) : 100))) {
            result.stopped = true;
            result.error = QStringLiteral("stopped by the user; nothing was loaded.");
            return result;
        }
        if (!next(text)) {
            if (lines.failed()) return unreadable();
            return Refused(QStringLiteral("line 15 names %1 fixed units but only %2 lines follow (the file is cut "
                                          "short).")
                               .arg(n)
                               .arg(k));
        }
        text.remove(QLatin1Char('"'));
        QStringList fields = text.split(QLatin1Char('\t'));
        if (fields.size() > 6) fields = fields.mid(0, 6);
        if (fields.size() < 3) continue;
        const auto it = byName.constFind(fields[0].trimmed().toCaseFolded());
        if (it == byName.cend()) continue;
        const double flag = LineNumber(fields[1]).value_or(0.0);
        const double twice = std::isfinite(flag) ? std::clamp(std::nearbyint(2.0 * flag), -1e9, 1e9) : 0.0;
        const int32_t bits = (static_cast<int64_t>(twice) & 2) | UnitSelectedFlag;
        const float azimuth = Wrap360(LineNumber(fields[2]).value_or(0.0));
        const QString pattern = fields.size() > 3 ? PatternFrom(fields[3]) : QString();
        for (const int16_t u : *it) {
            if (u > l.flags.upper() || u > l.azimuths.upper() || u > l.patterns.upper()) continue;
            l.flags(u) = bits;
            l.azimuths(u) = azimuth;
            l.patterns(u) = pattern;
            ++found;
        }
    }
    Report(sink, 100);
    TakeOver(l);
    result.loaded = true;
    if (found < n) result.messages << QString::number(n - found) + QStringLiteral(" units are missing");
    return result;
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

CoverageFileRead ReadCoverageFile(QIODevice& file, const ProgressSink& sink) {
    const qint64 size = file.size();
    if (size > MaxCoverageFileBytes)
        return Refused(QStringLiteral("it is too large (%1 bytes) to be a coverage settings file.").arg(size));
    if (!file.seek(0)) return Refused(QStringLiteral("it cannot be read (") + file.errorString() + QStringLiteral(")."));
    BinaryReader head(file, size);
    uint32_t bits = 0;
    if (head.read(bits)) {
        float marker = 0;
        std::memcpy(&marker, &bits, sizeof marker);
        if (bits == 0x4498E3EAu || marker == CoverageFileMarker) return LoadBinary(file, size);
    }
    if (!file.seek(0)) return Refused(QStringLiteral("it cannot be read (") + file.errorString() + QStringLiteral(")."));
    return LoadText(file, size, sink);
}

CoverageFileRead ReadCoverageFile(const QByteArray& bytes, const ProgressSink& sink) {
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return ReadCoverageFile(buffer, sink);
}

bool LoadCoverageFile(const QByteArray& bytes, QStringList& messages) {
    const CoverageFileRead read = ReadCoverageFile(bytes, {});
    messages << read.messages;
    return read.loaded;
}

}  // namespace orv
