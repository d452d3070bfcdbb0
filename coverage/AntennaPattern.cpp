// Reading antenna pattern files and listing the patterns of the pattern folders.
#include "AntennaPattern.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "Paths.h"

namespace orv {

namespace {

// A pattern is 360 short lines; reading stops well beyond what any such file needs, so a huge
// or endless file costs nothing.
constexpr qint64 kMaxPatternBytes = 1 << 20;

// The number at the start of a trimmed line with '.' as decimal mark, 0 when there is none.
double LeadingNumber(const QString& line) {
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)"));
    const QRegularExpressionMatch m = number.match(line);
    if (!m.hasMatch()) return 0.0;
    bool ok = false;
    double v = m.captured(0).toDouble(&ok);
    if (!ok) {
        // Only an exponent beyond the double range fails here: its sign tells which way.
        const QString e = m.captured(2);
        const bool tiny = e.size() > 1 && e.at(1) == QLatin1Char('-');
        const bool negative = line.startsWith(QLatin1Char('-'));
        v = tiny ? 0.0 : (negative ? -HUGE_VAL : HUGE_VAL);
    }
    return v;
}

}  // namespace

bool IsPatternFileName(const QString& name) {
    const QString n = name.trimmed();
    if (n.size() <= 4 || !n.endsWith(QLatin1String(".ant"), Qt::CaseInsensitive)) return false;
    if (n.contains(QLatin1Char('/')) || n.contains(QLatin1Char('\\')) || n.contains(QLatin1Char(':')))
        return false;
    return !n.contains(QLatin1String("..")) && !n.contains(QChar(0));
}

QString FindAntennaPattern(const QString& name) {
    const QString n = name.trimmed();
    if (!IsPatternFileName(n)) return QString();
    for (const QString& folder : {UserDataFolder(), ProgramFolder()}) {
        const QString path = FindCaseInsensitive(folder, n);
        if (!path.isEmpty()) return path;
    }
    return QString();
}

int ReadAntennaPattern(const QString& name, PatternGains& gains) {
    gains.fill(0.0f);
    if (name.trimmed().isEmpty()) return 0;
    const QString path = FindAntennaPattern(name);
    if (path.isEmpty()) return 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    const QByteArray bytes = file.read(kMaxPatternBytes);
    file.close();

    int count = 0;
    qsizetype at = 0;
    while (count < 360 && at < bytes.size()) {
        qsizetype end = at;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
        QString line = QString::fromLatin1(bytes.constData() + at, end - at).trimmed();
        line.replace(QLatin1Char(','), QLatin1Char('.'));
        gains[static_cast<size_t>(count)] =
            static_cast<float>(std::clamp(LeadingNumber(line), -100.0, 100.0));
        ++count;
        // CR LF is one line end; a lone CR or LF is one too.
        if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n')
            ++end;
        at = end + 1;
    }
    return count;
}

QString AntennaPatternFault(const QString& name) {
    if (name.trimmed().isEmpty()) return QString();
    const QString path = FindAntennaPattern(name);
    if (path.isEmpty()) return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("The antenna pattern file ") + path + QStringLiteral(" cannot be read (") +
               file.errorString() + QStringLiteral(").");
    // The lines the reader takes: a short file and lines without a number are read as 0 dB, but
    // bytes that no text holds mean the file is not a pattern at all.
    const QByteArray bytes = file.read(kMaxPatternBytes);
    int line = 0;
    qsizetype at = 0;
    while (line < 360 && at < bytes.size()) {
        qsizetype end = at;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
        for (qsizetype i = at; i < end; ++i) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            if (c < 32 && c != '\t')
                return QStringLiteral("The antenna pattern file ") + path +
                       QStringLiteral(" is not a pattern: line %1 holds bytes that are not text.").arg(line + 1);
        }
        ++line;
        if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ++end;
        at = end + 1;
    }
    return QString();
}

QStringList ListAntennaPatterns() {
    QStringList names;
    QSet<QString> seen{QString::fromLatin1(OmniPatternName)};
    for (const QString& folder : {UserDataFolder(), ProgramFolder()}) {
        for (const QString& entry : ListFolder(folder, QStringLiteral("*.ant"))) {
            const QString lower = entry.toLower();
            if (!IsPatternFileName(lower) || seen.contains(lower)) continue;
            seen.insert(lower);
            names << lower;
        }
    }
    std::sort(names.begin(), names.end());
    names.prepend(QString::fromLatin1(OmniPatternName));
    return names;
}

float PatternGainToward(const PatternGains& gains, double azimuth, double frontAzimuth) {
    const double d = std::nearbyint(azimuth - frontAzimuth);
    if (!std::isfinite(d)) return gains[0];
    double k = std::fmod(d, 360.0);
    if (k < 0) k += 360.0;
    return gains[static_cast<size_t>(k) % 360];
}

}  // namespace orv
