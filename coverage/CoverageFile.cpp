// The ".cov" settings file: the text writer, the text reader and the old binary reader.
#include "CoverageFile.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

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
    if (f >= 360.0f || pictext::FloatItem(f).toDouble() >= 360.0) return 0.0f;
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

bool LoadBinary(const QByteArray& bytes) {
    BinaryReader r(bytes);
    float marker = 0;
    int16_t drawSize = 0, signalUnit = 0, net = 0, mobile = 0;
    std::array<float, 8> ranges{};
    uint32_t color = 0;
    if (!r.readFloat(marker) || !r.read(drawSize) || !r.read(signalUnit)) return false;
    for (float& v : ranges)
        if (!r.readFloat(v)) return false;
    if (!r.read(color) || !r.read(net) || !r.read(mobile)) return false;

    // The fixed part is whole: take it over.
    CoverageDrawSize = DrawSizeFrom(drawSize);
    if (SignalUnitValid(signalUnit)) CombinedSignalUnit = signalUnit;
    for (size_t u = 0; u < 4; ++u) {
        if (std::isfinite(ranges[u])) CombinedRange[u][0] = ranges[u];
        if (std::isfinite(ranges[u + 4])) CombinedRange[u][1] = ranges[u + 4];
    }
    CombinedColor = color & 0xFFFFFFu;
    if (Nets.contains(net)) CombinedNet = net;
    if (Units.contains(mobile)) CombinedMobile = mobile;

    // The per-unit arrays apply to the units that exist, by their stored index.
    std::vector<float> flags, azimuths;
    int32_t flagsLower = 0, azimuthLower = 0;
    if (!r.readArray(flags, flagsLower)) return true;
    for (size_t i = 0; i < flags.size(); ++i) {
        const int64_t unit = static_cast<int64_t>(flagsLower) + static_cast<int64_t>(i);
        if (unit < 1 || unit > UnitFlags.upper() || !std::isfinite(flags[i])) continue;
        UnitFlags(static_cast<int>(unit)) =
            static_cast<int32_t>(std::clamp(std::nearbyint(flags[i]), 0.0f, 255.0f));
    }
    if (!r.readArray(azimuths, azimuthLower)) return true;
    for (size_t i = 0; i < azimuths.size(); ++i) {
        const int64_t unit = static_cast<int64_t>(azimuthLower) + static_cast<int64_t>(i);
        if (unit < 1 || unit > UnitAntennaAzimuth.upper() || !std::isfinite(azimuths[i])) continue;
        UnitAntennaAzimuth(static_cast<int>(unit)) = static_cast<float>(Wrap360(azimuths[i]));
    }
    for (int u = 1; u <= UnitAntennaFile.upper(); ++u) {
        int16_t length = 0;
        if (!r.read(length) || length < 0 || !r.has(length)) break;
        if (length > 0) UnitAntennaFile(u) = PatternFrom(QString::fromLatin1(r.take(length)));
    }
    return true;
}

int16_t FindNetByName(const QString& name) {
    int16_t found = 0;
    for (int n = 1; n <= Nets.upper(); ++n)
        if (Nets(n).Name.trimmed().compare(name, Qt::CaseInsensitive) == 0) found = static_cast<int16_t>(n);
    return found;
}

int16_t FindUnitByName(const QString& name) {
    int16_t found = 0;
    for (int u = 1; u <= Units.upper(); ++u)
        if (Units(u).Name.trimmed().compare(name, Qt::CaseInsensitive) == 0) found = static_cast<int16_t>(u);
    return found;
}

bool LoadText(const QByteArray& bytes, QStringList& messages) {
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\n"));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    const auto line = [&](int i) { return i < lines.size() ? lines[i] : QString(); };
    if (static_cast<float>(Number(line(0))) != 1223.122f) return false;

    const QString netName = CleanName(line(1));
    const int16_t net = FindNetByName(netName);
    if (net == 0) {
        messages << QStringLiteral("Net ") + netName + QStringLiteral(" not found");
        return true;
    }
    CombinedNet = net;
    const QString mobileName = CleanName(line(2));
    const int16_t mobile = FindUnitByName(mobileName);
    if (mobile == 0) {
        messages << QStringLiteral("Mobile ") + mobileName + QStringLiteral(" not found");
        return true;
    }
    CombinedMobile = mobile;

    const double signalUnit = std::nearbyint(Number(line(3)));
    if (SignalUnitValid(signalUnit)) CombinedSignalUnit = static_cast<int16_t>(signalUnit);
    CoverageDrawSize = DrawSizeFrom(Number(line(4)));
    for (int i = 0; i < 8; ++i) {
        const double v = Number(line(5 + i));
        if (std::isfinite(v) && std::fabs(v) <= 1e30) CombinedRange[static_cast<size_t>(i / 2)][i % 2] = static_cast<float>(v);
    }
    bool hexOk = false;
    const uint32_t color = line(13).trimmed().toUInt(&hexOk, 16);
    if (hexOk) CombinedColor = color & 0xFFFFFFu;
    // The count cannot exceed the lines that follow it.
    const double stated = std::nearbyint(Number(line(14)));
    const int64_t available = std::max<int64_t>(0, lines.size() - 15);
    const int64_t n = std::clamp<int64_t>(std::isfinite(stated) ? static_cast<int64_t>(std::clamp(stated, -1e12, 1e12)) : 0,
                                          0, available);
    int64_t found = 0;
    for (int64_t k = 0; k < n; ++k) {
        QString text = line(static_cast<int>(15 + k));
        text.remove(QLatin1Char('"'));
        QStringList fields = text.split(QLatin1Char('\t'));
        if (fields.size() > 6) fields = fields.mid(0, 6);
        if (fields.size() < 3) continue;
        const QString name = fields[0].trimmed();
        const double flag = Number(fields[1]);
        const double twice = std::isfinite(flag) ? std::clamp(std::nearbyint(2.0 * flag), -1e9, 1e9) : 0.0;
        const int32_t bits = (static_cast<int64_t>(twice) & 2) | UnitSelectedFlag;
        const double azimuth = Wrap360(Number(fields[2]));
        const QString pattern = fields.size() > 3 ? PatternFrom(fields[3]) : QString();
        for (int u = 1; u <= Units.upper(); ++u) {
            if (Units(u).Name.trimmed().compare(name, Qt::CaseInsensitive) != 0) continue;
            UnitFlags(u) = bits;
            UnitAntennaAzimuth(u) = static_cast<float>(azimuth);
            UnitAntennaFile(u) = pattern;
            ++found;
        }
    }
    if (found < n) messages << QString::number(n - found) + QStringLiteral(" units are missing");
    return true;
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

bool LoadCoverageFile(const QByteArray& bytes, QStringList& messages) {
    if (bytes.size() >= 4) {
        float marker = 0;
        const uint32_t bits = qFromLittleEndian<uint32_t>(bytes.constData());
        std::memcpy(&marker, &bits, sizeof marker);
        if (bits == 0x4498E3EAu || marker == CoverageFileMarker) return LoadBinary(bytes);
    }
    return LoadText(bytes, messages);
}

}  // namespace orv
