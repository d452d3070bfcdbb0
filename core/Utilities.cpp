// Small shared routines: numeric boxes, path parts, comma-separated lines, temporary folder, coverage log.
#include "Utilities.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <algorithm>
#include <cmath>

#include "MsgBox.h"
#include "Paths.h"
#include "Settings.h"

namespace orv {

// Converts between text and values for the rest of the program: number boxes, padded numbers, path
// parts, separated lines and log entries. The box functions share a property kept on the box
// itself: ReadNumberBoxKeeping and SetTextSelected store the last number there, and
// ReadNumberBoxKeeping returns to it when the text does not parse. ReadCsvFields passes one line
// from ReadTextLine to SplitCsvFields.
QString TempFolder;

namespace {
// The last number a box held, kept on the box: text that is not a number leaves it in force.
constexpr char kLastNumber[] = "orvLastNumber";

// Shows the box's text red when it is not taken as it stands, black otherwise; returns `value`
// clamped to min..max.
double MarkAndClamp(QLineEdit* box, double min, double max, double value, bool refused) {
    QPalette pal = box->palette();
    const QColor colour = (refused || value < min || value > max) ? QColor(255, 0, 0) : QColor(0, 0, 0);
    if (pal.color(QPalette::Text) != colour) {
        pal.setColor(QPalette::Text, colour);
        box->setPalette(pal);
    }
    // The box keeps its text while the caller gets the limit: 150 in a 0 to 100 box turns red and
    // returns 100.
    return Max(min, Min(max, value));
}
}  // namespace

// Text that is not a number counts as 0 here, and it turns red only if 0 lies outside the limits.
double ReadNumberBox(double min, double max, QLineEdit* box) {
    if (!box) return Max(min, Min(max, 0.0));
    return MarkAndClamp(box, min, max, LocaleNumber(box->text()).value_or(0.0), false);
}

// If the box last held 12 and now reads "12x", this returns 12 with the text in red. An empty box
// gives 0 and is not refused, but the stored number stays.
double ReadNumberBoxKeeping(double min, double max, QLineEdit* box) {
    if (!box) return Max(min, Min(max, 0.0));
    const QString text = box->text();
    const std::optional<double> parsed = LocaleNumber(text);
    double value = 0.0;
    bool refused = false;
    if (parsed) {
        value = *parsed;
        // Stored before clamping, so a later call with other limits starts from the number as
        // typed.
        box->setProperty(kLastNumber, value);
    } else if (!text.trimmed().isEmpty()) {
        // Not a number: the value stays what it was, and the box shows that its text is not taken.
        refused = true;
        const QVariant last = box->property(kLastNumber);
        value = last.isValid() ? last.toDouble() : 0.0;
    }
    return MarkAndClamp(box, min, max, value, refused);
}

bool NumberBoxRefused(const QLineEdit* box) {
    return box && !box->text().trimmed().isEmpty() && !LocaleNumber(box->text());
}

QString NumberText(double value) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

// Pads the whole part with zeros and never cuts it; the sign is not counted in intDigits. With 3
// digits and 2 decimals, -3.14159 gives "-003.14".
QString FixedDigits(double value, int intDigits, int decimals) {
    if (!std::isfinite(value)) return QLocale::c().toString(value);
    QString text = QString::number(std::fabs(value), 'f', decimals);
    QString whole = text, fraction;
    if (const qsizetype dot = text.indexOf(QLatin1Char('.')); dot >= 0) {
        whole = text.left(dot);
        fraction = text.mid(dot + 1);
    }
    if (whole.size() < intDigits) whole = QString(intDigits - whole.size(), QLatin1Char('0')) + whole;
    // Looks at the rounded digits, so that -0.001 with 2 decimals does not come out as a negative
    // zero.
    const bool zero = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == '0' || c == '.'; });
    QString out = (value < 0 && !zero) ? QStringLiteral("-") + whole : whole;
    if (decimals > 0) out += QLatin1Char('.') + fraction;
    return out;
}

void SetTextSelected(const QVariant& value, QLineEdit* box) {
    if (!box) return;
    QString text;
    const auto type = value.metaType().id();
    if (type == QMetaType::Double || type == QMetaType::Float)
        text = NumberText(value.toDouble());
    else
        text = value.toString();
    text = text.trimmed();
    // Done before setText, because textChanged handlers run inside that call and may read the box.
    if (const std::optional<double> number = LocaleNumber(text)) box->setProperty(kLastNumber, *number);
    box->setText(text);
    box->setSelection(0, static_cast<int>(text.size()));
}

namespace {
qsizetype LastSeparator(const QString& p) {
    for (qsizetype i = p.size() - 1; i >= 0; --i)
        if (p[i] == '\\' || p[i] == '/' || p[i] == ':') return i;
    return -1;
}
}  // namespace

// Keeps the separator: "C:\maps\a.map" gives "C:\maps\" and "C:a.map" gives "C:". A path that ends
// in a separator gives an empty text.
QString DirectoryPart(const QString& path) {
    const QString p = path.trimmed();
    const qsizetype i = LastSeparator(p);
    if (i < 0 || i == p.size() - 1) return QString();
    return p.left(i + 1);
}

QString FileNamePart(const QString& path) {
    const QString p = path.trimmed();
    const qsizetype i = LastSeparator(p);
    if (i < 0) return p;
    return p.mid(i + 1);
}

QString CaptionedFileName(const QString& fileName) {
    return QStringLiteral("../") + fileName;
}

// An empty line and the end of the file both give an empty text, so callers must check for the end
// themselves.
QString ReadTextLine(QIODevice& file) {
    QByteArray line;
    char c = 0;
    while (file.getChar(&c)) {
        if (c == '\n') break;
        if (c == '\r') {
            char next = 0;
            // Peeks first, so that a byte other than LF after a lone CR stays in the file as the
            // start of the next line.
            if (file.peek(&next, 1) == 1 && next == '\n') file.getChar(&next);
            break;
        }
        line.append(c);
    }
    return QString::fromLatin1(line);
}

int16_t ReadCsvFields(QIODevice& file, std::vector<QString>& fields, int16_t kind) {
    return SplitCsvFields(ReadTextLine(file), fields, kind);
}

// The caller sizes `fields`; surplus fields are counted but not stored, so the result can exceed
// that size. With room for two, a,"b",c stores a and b and returns 3.
int16_t SplitCsvFields(const QString& line, std::vector<QString>& fields, int16_t kind) {
    for (QString& f : fields) f.clear();
    const QChar separator = kind == CsvTab ? QChar('\t') : QChar(',');
    int32_t i = 0;
    // A line of 160 characters or more is not split: all fields stay empty and the result is 1.
    if (line.size() < 160) {
        for (QChar c : line) {
            if (c == separator) {
                ++i;
            } else if (i < static_cast<int32_t>(fields.size()) && c != QChar('"')) {
                fields[static_cast<size_t>(i)].append(c);
            }
        }
    }
    return static_cast<int16_t>(i + 1);
}

void CommaToDot(QString& text) {
    text.replace(QChar(','), QChar('.'));
}

QString GetTempDir() {
    QString t = QDir::tempPath();
    if (t.isEmpty()) return QString();
    // The closing slash lets callers append a file name directly.
    if (!t.endsWith('/')) t += '/';
    return t;
}

QString CovLogPath() {
    return UserDataFolder() + QStringLiteral("covlog.txt");
}

void AppendCovLog(const QString& text) {
    QFile f(CovLogPath());
    // If the log cannot be opened the entry is dropped without telling the caller.
    if (!f.open(QIODevice::Append)) return;
    const QDateTime now = QDateTime::currentDateTime();
    const QString head = AppTitle() + ' ' + now.toString(QStringLiteral("MM-dd-yyyy")) + ' ' +
                         now.toString(QStringLiteral("HH:mm:ss"));
    QByteArray bytes = head.toLatin1() + "\r\n" + text.toLatin1() + "\r\n";
    f.write(bytes);
}

}  // namespace orv
