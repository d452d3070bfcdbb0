// Settings: text in the store, and the rules that turn stored texts into values and back.
#include "Settings.h"

#include <QLocale>
#include <cmath>
#include <limits>

#include "SettingsStore.h"

namespace orv {

// Turns stored setting texts into typed values and typed values into text. Typed readers first
// fetch the text through Stored, then parse it by one of two rules: the point rule accepts a
// leading number with '.', the locale rule needs the whole text to be a number. Integers are then
// rounded and saturated by ToInteger. Writers format the value and end in WriteSetting.
QString ReadSetting(const QString& key, const QString& fallback) {
    return ReadSettingText(key, fallback);
}

void WriteSetting(const QString& key, const QString& text) {
    WriteSettingText(key, text);
}

// "1 2.5e3x" becomes "12.5e3x" without its blank; the scan stops at 'x' and the result is 12500.
std::optional<double> LeadingPointNumber(const QString& text) {
    // Blanks may stand anywhere, even inside the digits, as in the data files this rule comes from.
    std::string s;
    s.reserve(text.size());
    for (QChar c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        // A character outside ASCII ends the number, like any other foreign character.
        if (c.unicode() > 127) break;
        s.push_back(static_cast<char>(c.unicode()));
    }
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // Digits on both sides of the point count together, so ".5" and "5." are numbers but "." is
    // not.
    size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    size_t end = i;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // The exponent is taken only when it has digits: "3e+" reads as 3.
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        size_t expDigits = 0;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j, ++expDigits;
        if (expDigits > 0) end = j;
    }
    std::string number = s.substr(0, end);
    if (!number.empty() && number.back() == '.') number.pop_back();
    if (number == "+" || number == "-") return std::nullopt;
    return std::strtod(number.c_str(), nullptr);
}

double PointNumber(const QString& text) {
    return LeadingPointNumber(text).value_or(0.0);
}

std::optional<double> LocaleNumber(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    // The user's locale goes first and wins when both readings are possible: "1.234" is 1234 under
    // a German locale.
    double v = QLocale().toDouble(t, &ok);
    if (!ok) v = QLocale::c().toDouble(t, &ok);
    if (!ok && t.count(',') == 1 && !t.contains('.')) {
        // A file written under a decimal-comma locale, read under a decimal-point one.
        QString dotted = t;
        dotted.replace(',', '.');
        // "12,5" becomes 12.5 here.
        v = QLocale::c().toDouble(dotted, &ok);
    }
    // Texts that parse as infinity or NaN are refused too.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<bool> BooleanValue(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    // Any non-zero number is true, -1 included.
    if (auto v = LocaleNumber(t)) return *v != 0.0;
    return std::nullopt;
}

namespace {

// Rounds halves to even and keeps the result within the variable's width; values beyond it
// saturate so the key's clamp still applies.
template <typename T>
std::optional<T> ToInteger(std::optional<double> v) {
    if (!v || std::isnan(*v)) return std::nullopt;
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    double r = std::nearbyint(*v);
    // The limits are tested before the cast, because casting an out-of-range double is undefined.
    // For int16_t, 70000 gives 32767.
    if (r <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (r >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(r);
}

template <typename T>
T Clamp(T value, T lo, T hi) {
    if (value > hi) value = hi;
    // Tested last, so `lo` wins if the bounds are crossed.
    if (value < lo) value = lo;
    return value;
}

std::optional<QString> Stored(const QString& key) {
    // Presence is asked separately, so a missing key never sends a made-up text through a parser.
    if (!HasSetting(key)) return std::nullopt;
    return ReadSettingText(key, QString());
}

}  // namespace

int16_t ReadSettingPoint16(const QString& key, int16_t fallback, int16_t lo, int16_t hi) {
    auto text = Stored(key);
    int16_t v = fallback;
    if (text) v = ToInteger<int16_t>(LeadingPointNumber(*text)).value_or(fallback);
    // The fallback is clamped as well, so a default outside lo..hi is not returned unchanged.
    return Clamp(v, lo, hi);
}

int32_t ReadSettingPoint32(const QString& key, int32_t fallback, int32_t lo, int32_t hi) {
    auto text = Stored(key);
    int32_t v = fallback;
    if (text) v = ToInteger<int32_t>(LeadingPointNumber(*text)).value_or(fallback);
    return Clamp(v, lo, hi);
}

int16_t ReadSettingLocale16(const QString& key, int16_t fallback) {
    auto text = Stored(key);
    if (!text) return fallback;
    // Unlike the point readers, "12abc" gives the fallback here, not 12.
    return ToInteger<int16_t>(LocaleNumber(*text)).value_or(fallback);
}

int32_t ReadSettingLocale32(const QString& key, int32_t fallback) {
    auto text = Stored(key);
    if (!text) return fallback;
    return ToInteger<int32_t>(LocaleNumber(*text)).value_or(fallback);
}

float ReadSettingLocaleFloat(const QString& key, float fallback) {
    auto text = Stored(key);
    if (!text) return fallback;
    auto v = LocaleNumber(*text);
    if (!v) return fallback;
    const double maxFloat = std::numeric_limits<float>::max();
    // Too large for a float means the fallback, not saturation as with the integers.
    if (std::fabs(*v) > maxFloat) return fallback;
    return static_cast<float>(*v);
}

bool ReadSettingBool(const QString& key, bool fallback) {
    auto text = Stored(key);
    if (!text) return fallback;
    return BooleanValue(*text).value_or(fallback);
}

QString BoolText(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString FloatText(float value) {
    QLocale locale;
    // Without this, 6500 could be written with a thousands separator.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    if (!std::isfinite(value)) return locale.toString(static_cast<double>(value));
    // Zero has no logarithm for the exponent below; negative zero is also written as "0".
    if (value == 0.0f) return QStringLiteral("0");
    // The fewest significant digits (at most seven) that read back as the same float.
    int digits = 7;
    for (int p = 1; p <= 7; ++p) {
        // Format 'e' with p - 1 decimals shows p significant digits. 0.1f already matches at p =
        // 1. If no count matches, seven stay, and the text may read back as a neighbouring float.
        const QString probe = QLocale::c().toString(static_cast<double>(value), 'e', p - 1);
        if (static_cast<float>(probe.toDouble()) == value) {
            digits = p;
            break;
        }
    }
    const QString rounded = QLocale::c().toString(static_cast<double>(value), 'e', digits - 1);
    const double shortest = rounded.toDouble();
    // Taken from the rounded value, since rounding can carry into the next power of ten.
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(shortest))));
    if (exponent >= -5 && exponent < 7) {
        // 12.5 has 3 digits and exponent 1, giving 1 decimal; 6500 has 2 digits and exponent 3,
        // giving -2, raised to 0.
        const int decimals = std::max(0, digits - 1 - exponent);
        return locale.toString(shortest, 'f', decimals);
    }
    // Reached below 0.00001 and from 10000000 upwards.
    return locale.toString(shortest, 'E', digits - 1);
}

void WriteSettingBool(const QString& key, bool value) {
    WriteSetting(key, BoolText(value));
}

void WriteSettingInt(const QString& key, int64_t value) {
    // Plain digits without grouping, whatever the user's locale.
    WriteSetting(key, QString::number(value));
}

void WriteSettingFloat(const QString& key, float value) {
    WriteSetting(key, FloatText(value));
}

}  // namespace orv
