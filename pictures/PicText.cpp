// Text forms of the picture files.
#include "PicText.h"

#include <cmath>

namespace orv::pictext {
namespace {

// Windows-1252 0x80..0x9F; 0 marks the five unassigned bytes, read as their Latin-1 code points.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

QByteArray ToCp1252(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        // These code points have the same value in Windows-1252, so they pass through unchanged;
        // 0x80 to 0x9F needs the table.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        char c = '?';
        // U+20AC is entry 0 and gives 0x80. U+0081 gives 0x81 because entry 1 is 0, and FromCp1252
        // turns that byte back into U+0081.
        for (int i = 0; i < 32; ++i)
            if (kHigh[i] == u || (kHigh[i] == 0 && u == 0x80 + i)) c = char(0x80 + i);
        out.append(c);
    }
    return out;
}

QString FromCp1252(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        // Where char is signed, bytes from 0x80 up would be negative and miss the range test
        // below.
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0)
            out.append(QChar(kHigh[b - 0x80]));
        else
            out.append(QChar(b));
    }
    return out;
}

QStringList SplitLines(const QByteArray& bytes) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            lines.append(FromCp1252(bytes.mid(start, i - start)));
            // Steps over the LF of a CR LF pair, which would otherwise add an empty line.
            if (bytes[i] == '\r' && i + 1 < n && bytes[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    // Only an unended last line is left here: "a\r\n\r\nb" gives "a", "" and "b", while "a\r\n"
    // gives just "a".
    if (start < n) lines.append(FromCp1252(bytes.mid(start)));
    return lines;
}

QString FloatItem(float value) {
    if (value == 0.0f) return QStringLiteral("0");  // no "-0"
    // Large or tiny values come out with an exponent: 12345678 gives "1.234568e+07".
    return QString::number(double(value), 'g', 7);
}

QString DoubleItem(double value) {
    if (value == 0.0) return QStringLiteral("0");
    return QString::number(value, 'g', 15);
}

std::optional<double> LeadingNumber(const QString& text) {
    QString s = text.trimmed();
    qsizetype i = 0;
    QString num;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) num += s[i++];
    bool digits = false;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) num += s[i++], digits = true;
    if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
        num += '.';
        ++i;
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) num += s[i++], digits = true;
    }
    // A lone sign or decimal mark is no number.
    if (!digits) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        qsizetype j = i + 1;
        QString ex = QStringLiteral("e");
        if (j < s.size() && (s[j] == '-' || s[j] == '+')) ex += s[j++];
        bool expDigits = false;
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128) ex += s[j++], expDigits = true;
        // An "e" without digits after it belongs to the following text: "5 e" and "5east" both
        // give 5.
        if (expDigits) num += ex;
    }
    bool ok = false;
    const double v = num.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int16_t> RoundTo16(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    // Halves go to even in the default rounding mode: 2.5 gives 2, 3.5 gives 4.
    const double r = std::nearbyint(value);
    // Clamped before the cast, since converting an out-of-range double to int16_t is undefined;
    // 40000 gives 32767.
    if (r < -32768.0) return int16_t(-32768);
    if (r > 32767.0) return int16_t(32767);
    return int16_t(r);
}

}  // namespace orv::pictext
