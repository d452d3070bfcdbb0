// Small routines every subsystem uses: min/max and clamping, numeric text boxes, path splitting,
// comma-separated lines, the temporary folder and the coverage log.
#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>
#include <vector>

class QIODevice;
class QLineEdit;

namespace orv {

// Equal values give the second argument.
template <typename T>
constexpr T Min(T a, T b) {
    return a < b ? a : b;
}
template <typename T>
constexpr T Max(T a, T b) {
    return a > b ? a : b;
}

// Reads the box as a number in the user's locale (unreadable text counts as 0), colours the text red
// when the value lies outside min..max and black otherwise, and returns the value clamped.
double ReadNumberBox(double min, double max, QLineEdit* box);
// The same for a box whose value is applied as it is typed or on Apply (antenna heights): text that
// is not a number is refused, shown red, and the value stays the last number the box held (0 when
// it never held one); an empty box counts as 0.
double ReadNumberBoxKeeping(double min, double max, QLineEdit* box);
// True when the box holds text that is not a number.
bool NumberBoxRefused(const QLineEdit* box);
// Writes the value (numbers in the user's locale), trimmed, and selects all of it.
void SetTextSelected(const QVariant& value, QLineEdit* box);
// The locale text SetTextSelected writes for a number.
QString NumberText(double value);
// `value` with at least `intDigits` integer digits (zero padded, never cut) and exactly `decimals`
// decimals, a dot as decimal mark whatever the locale (for files other programs read), and a minus
// sign only when the written value is not zero.
QString FixedDigits(double value, int intDigits, int decimals);

// Splitting at the last '\', '/' or ':' of the trimmed path.
QString DirectoryPart(const QString& path);
QString FileNamePart(const QString& path);
// A file name as window captions show it: "../" and the name, saying that the folder is left out.
QString CaptionedFileName(const QString& fileName);

// Separator kinds of ReadCsvFields.
constexpr int16_t CsvTab = 1;
constexpr int16_t CsvComma = 0;
// Consumes one line of `file` and splits it into `fields` (which keeps its size): double quotes are
// dropped, fields beyond the array are counted but not stored, a line of 160 characters or more is
// not split. Returns the number of fields in the line.
int16_t ReadCsvFields(QIODevice& file, std::vector<QString>& fields, int16_t kind);
// The same for a line already read.
int16_t SplitCsvFields(const QString& line, std::vector<QString>& fields, int16_t kind);
// One line of an 8-bit text file, without its CR, CR LF or LF end; empty at the end or on failure.
QString ReadTextLine(QIODevice& file);

// Every ',' becomes '.', in place.
void CommaToDot(QString& text);

// The system temporary folder with a trailing '/', filled at start-up.
extern QString TempFolder;
QString GetTempDir();

// The coverage log in the user data folder.
QString CovLogPath();
// Appends the title line (title, date MM-DD-YYYY, time HH:MM:SS) and the text; failures are silent.
void AppendCovLog(const QString& text);

}  // namespace orv
