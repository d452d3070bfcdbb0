// Text forms of the picture files: 8-bit Windows-1252 text, CR LF lines, "."-decimal numbers.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace orv::pictext {

QByteArray ToCp1252(const QString& text);
QString FromCp1252(const QByteArray& bytes);

// Lines of an 8-bit text, each without its CR LF, CR or LF end.
QStringList SplitLines(const QByteArray& bytes);

// A 32-bit float with at most 7 significant digits, "." as decimal mark, no blanks.
QString FloatItem(float value);
// A double in its shortest form up to 15 significant digits, "." as decimal mark.
QString DoubleItem(double value);

// The leading decimal number of a text (blanks skipped, "." or "," as decimal mark, exponent
// allowed); nullopt when the text does not begin with a number.
std::optional<double> LeadingNumber(const QString& text);

// Rounds half to even and clamps into the 16-bit range; non-finite values give nullopt.
std::optional<int16_t> RoundTo16(double value);

}  // namespace orv::pictext
