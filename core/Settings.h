// Settings: the two store operations and the reading and writing conversions.
// Each subsystem reads and writes its own keys through these, with the defaults next to the keys.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace orv {

// Stored text of `key`, or `fallback` when the key is absent.
QString ReadSetting(const QString& key, const QString& fallback);
void WriteSetting(const QString& key, const QString& text);

// Conversions of stored texts.
// Point number: blanks ignored, longest leading number with '.' as decimal point; no number gives 0.
double PointNumber(const QString& text);
// The same reading, empty when the text holds no leading number.
std::optional<double> LeadingPointNumber(const QString& text);
// Locale number: the user's locale (and, for files written elsewhere, the C locale); empty when the
// text is not a number.
std::optional<double> LocaleNumber(const QString& text);
// Boolean: "True"/"False" in any case, or a number (0 False); empty for any other text.
std::optional<bool> BooleanValue(const QString& text);

// Typed reads. A stored value that cannot be read takes `fallback`. lo..hi clamps after conversion.
int16_t ReadSettingPoint16(const QString& key, int16_t fallback, int16_t lo = INT16_MIN,
                           int16_t hi = INT16_MAX);
int32_t ReadSettingPoint32(const QString& key, int32_t fallback, int32_t lo = INT32_MIN,
                           int32_t hi = INT32_MAX);
int16_t ReadSettingLocale16(const QString& key, int16_t fallback);
int32_t ReadSettingLocale32(const QString& key, int32_t fallback);
float ReadSettingLocaleFloat(const QString& key, float fallback);
bool ReadSettingBool(const QString& key, bool fallback);

// Writing forms: "True"/"False"; 32-bit floats as the shortest locale text up to 7 significant digits.
QString BoolText(bool value);
QString FloatText(float value);
void WriteSettingBool(const QString& key, bool value);
void WriteSettingInt(const QString& key, int64_t value);
void WriteSettingFloat(const QString& key, float value);

}  // namespace orv
