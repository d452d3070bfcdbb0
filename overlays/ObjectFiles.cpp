// Readers of the object formats and the object editor's document forms.
#include "ObjectFiles.h"

#include <QBuffer>
#include <cmath>

#include "CityList.h"
#include "PicText.h"

namespace orv {

// The city list is a label file: the city window reads it within the object readers' bounds.
static_assert(MaxCityLineBytes == MaxObjectLineBytes && MaxCityListBytes == MaxObjectDocumentBytes);

namespace {

// Shared by the line file header and the style section of text objects. The error texts spell out
// the same 255, so they must change with it.
constexpr int kMaxPenWidth = 255;

QString FileLine(const QString& name, int line, const QString& what) {
    return name + QStringLiteral(", line ") + QString::number(line) + QStringLiteral(": ") + what;
}

// A field that must be a number as a whole (blanks around it allowed).
std::optional<double> WholeNumber(const QString& field) {
    bool ok = false;
    const double v = field.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The range is tested before the cast because converting a negative, NaN or too large double to
// uint32_t is undefined. A fraction within the range is rounded, so 255.6 becomes 256.
std::optional<uint32_t> DecimalColour(double v) {
    if (!(v >= 0) || !(v <= double(kMaxObjectColour))) return std::nullopt;
    return uint32_t(std::nearbyint(v));
}

std::optional<uint32_t> HexColour(const QString& field) {
    bool ok = false;
    const QString t = field.trimmed();
    // Eight digits are let through so that a colour may carry leading zeros: "00FF0000" passes,
    // while "1000000" is refused below for its value.
    if (t.isEmpty() || t.size() > 8) return std::nullopt;
    const uint32_t v = t.toUInt(&ok, 16);
    if (!ok || v > kMaxObjectColour) return std::nullopt;
    return v;
}

QString NumberItem(double v) {
    if (v == 0) v = 0;  // no "-0"
    return QString::number(v, 'g', 15);
}

}  // namespace

// Quotes do not protect a comma: "a,b",1 gives three fields. The result has at least one field
// even for an empty line, which is why callers may read field 0 without a check.
QStringList ObjectFields(const QString& line) {
    QString plain = line;
    plain.remove(QLatin1Char('"'));
    return plain.split(QLatin1Char(','));
}

QStringList ObjectTextLines(const QByteArray& bytes) {
    QStringList lines = pictext::SplitLines(bytes);
    // A last line end gives no further (empty) line.
    if (!lines.isEmpty() && lines.last().isEmpty() && (bytes.endsWith('\n') || bytes.endsWith('\r')))
        lines.removeLast();
    return lines;
}

namespace {

// Where the bytes of one line stop being text: the index of the first control byte other than a
// tab, or -1. A closing end-of-file mark (a last byte 0x1A of the file) is text.
qsizetype NonTextAt(const QByteArray& line, bool lastLine) {
    for (qsizetype i = 0; i < line.size(); ++i) {
        // Without the unsigned cast, bytes from 0x80 up could be negative where char is signed,
        // and accented letters would count as control bytes.
        const auto c = static_cast<unsigned char>(line[i]);
        if (c < 32 && c != '\t' && !(c == 0x1A && lastLine && i + 1 == line.size())) return i;
    }
    return -1;
}

const QString kNotText = QStringLiteral("the file holds bytes that are not text: it is not an object file");

}  // namespace

QString ObjectTextFault(const QByteArray& bytes, const QString& name) {
    int line = 1;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // A CR counts as a line end here when no LF follows it, so a CR LF pair raises the line
        // number once, at the LF.
        if (c == '\n' || (c == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) {
            ++line;
            continue;
        }
        // Tabs, line ends and a closing end-of-file mark are text; other control bytes are not.
        if (c < 32 && c != '\t' && c != '\r' && !(c == 0x1A && i + 1 == bytes.size()))
            return FileLine(name, line, kNotText);
    }
    return QString();
}

ObjectLineSource::ObjectLineSource(QIODevice& device, const QString& name)
    : reader_(device, MaxObjectLineBytes), name_(name) {}

// Gives the held line first, otherwise a fresh one from take. For the lines "a", "", "b" the
// second call reads ahead to "b", holds it and returns the empty line; for "a", "" the second call
// finds nothing behind the empty line and returns false. number_ counts the lines handed out, so
// it stays right while the reader is one line ahead.
bool ObjectLineSource::nextBytes(QByteArray& line) {
    if (held_) {
        held_ = false;
        line = heldLine_;
    } else if (!take(line)) {
        return false;
    }
    ++number_;
    if (line.isEmpty()) {
        // An empty last line is no line of the file (a data line of a text-object section would
        // read as a point at 0, 0), as the object readers have always taken it.
        QByteArray after;
        // If the look-ahead meets a fault or a stop instead of the end, the empty line is still
        // given out. The next call then returns false, because take stays closed after either.
        if (take(after)) {
            held_ = true;
            heldLine_ = after;
        } else if (error_.isEmpty() && !stopped_) {
            return false;
        }
    }
    return true;
}

bool ObjectLineSource::take(QByteArray& line) {
    // Faults and stops are final: after one, the device is not read again and the first error text
    // is kept.
    if (!error_.isEmpty() || stopped_) return false;
    switch (reader_.next(line)) {
        case TextLineReader::Result::Line:
            // The pause is asked after the line has been read, so when it answers false that line
            // is dropped. The test for an unset function comes first, since calling an empty
            // std::function throws.
            if (pause_ && reader_.lineNumber() % 4096 == 0 && !pause_()) {
                stopped_ = true;
                return false;
            }
            return true;
        case TextLineReader::Result::End:
            return false;
        case TextLineReader::Result::TooLong:
            // Uses the reader's own line number, not number_: the faulty line has not been handed
            // out and may have been met while reading ahead.
            error_ = FileLine(name_, reader_.lineNumber(),
                              QStringLiteral("the line is longer than the %1 characters of an object file line: "
                                             "it is not an object file")
                                  .arg(MaxObjectLineBytes));
            return false;
        case TextLineReader::Result::Failed:
            error_ = name_ + QStringLiteral(": the file cannot be read (") + reader_.errorString() +
                     QLatin1Char(')');
            return false;
    }
    return false;
}

bool ObjectLineSource::next(QString& line) {
    QByteArray raw;
    if (!nextBytes(raw)) return false;
    line = pictext::FromCp1252(raw);
    return true;
}

// Reads all six header lines on construction. Each early return leaves ended_ set, so nextPoint
// gives nothing, while drawable, styled and counted show how far the header was good. Returns for
// a wrong number of fields or a plain end of file leave the error empty; a bad width or colour
// sets it.
LineFileReader::LineFileReader(QIODevice& device, const QString& name) : lines_(device, name) {
    LineFileData& d = header_;
    ended_ = true;  // until the header is whole
    QString line;
    // A file that ends inside the header draws nothing; a fault there is said.
    const auto next = [&] {
        if (lines_.next(line)) return true;
        d.error = lines_.error();
        return false;
    };
    if (!next()) return;
    if (ObjectFields(line).size() != 1) return;
    d.drawable = true;
    for (int k = 2; k <= 5; ++k)
        if (!next()) return;
    const QStringList style = ObjectFields(line);
    // The width is the second field and the colour the third. A shorter style line ends the header
    // without an error and leaves drawable set.
    if (style.size() < 3) return;
    const auto width = WholeNumber(style[1]);
    // The range must be checked before the conversion to int further down, which is undefined for
    // values an int cannot hold.
    if (!width || *width < 0 || *width > kMaxPenWidth) {
        d.error = FileLine(name, 5, QStringLiteral("the pen width is not a number of 0 to 255"));
        return;
    }
    const auto colourValue = WholeNumber(style[2]);
    const auto colour = colourValue ? DecimalColour(*colourValue) : std::nullopt;
    if (!colour) {
        d.error = FileLine(name, 5, QStringLiteral("the colour is not a 24-bit colour number"));
        return;
    }
    d.styled = true;
    d.penWidth = int(std::nearbyint(*width));
    d.colour = *colour;
    if (!next()) return;
    const QStringList countFields = ObjectFields(line);
    if (countFields.size() != 1) return;
    d.counted = true;
    // The count is a whole number of points; a fraction rounds to the nearest one.
    d.count = std::nearbyint(PlainNumber(countFields[0]));
    ended_ = false;
}

bool LineFileReader::nextPoint(LinePoint& p) {
    // The count only limits the points: they are read as they come.
    if (ended_ || !(taken_ < header_.count)) return false;
    QString line;
    if (!lines_.next(line)) {
        // Stored in the header record because error() reads it from there. At a plain end of file
        // the text is empty.
        header_.error = lines_.error();
        ended_ = true;
        return false;
    }
    const QStringList f = ObjectFields(line);
    // A short line ends the points quietly, even when the count promises more.
    if (f.size() < 3) {
        ended_ = true;
        return false;
    }
    p.lat = PlainNumber(f[0]);
    p.lon = PlainNumber(f[1]);
    // Any code other than 1 continues the current segment.
    p.startsSegment = PlainNumber(f[2]) == 1;
    ++taken_;
    return true;
}

LineFileData ParseLineFile(const QByteArray& bytes, const QString& name) {
    // QBuffer takes a pointer to a byte array it could write to, so the const input is copied.
    // Copy and buffer are declared before the reader because it goes on reading from them.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    LineFileReader reader(buffer, name);
    LineFileData d = reader.header();
    LinePoint p;
    while (reader.nextPoint(p)) d.points.push_back(p);
    // The header was copied before the points were read, so a fault met among them has to be
    // fetched again here.
    d.error = reader.error();
    return d;
}

LabelFileReader::LabelFileReader(QIODevice& device, const QString& name, bool cityList)
    : lines_(device, name), cityList_(cityList) {}

// Loops until a line yields a label, passing over lines of fewer than four fields. A bad colour
// ends the whole reading, and labels already given stay valid. The entry may be partly filled when
// false is returned, so use it after true only.
bool LabelFileReader::next(LabelEntry& e) {
    QString line;
    while (!ended_) {
        if (!lines_.next(line)) {
            error_ = lines_.error();
            ended_ = true;
            return false;
        }
        // Decided before the field count is tested, because a header line of one field is skipped
        // as data further down and would otherwise go unnoticed.
        if (first_) {
            first_ = false;
            eastPositive_ = line.startsWith(QLatin1String("Orvessa"), Qt::CaseInsensitive);
        }
        // Without the header word, longitudes in the file count west as positive: 2.35 there
        // becomes -2.35 in the entry.
        const double sign = eastPositive_ ? 1.0 : -1.0;
        const QStringList f = ObjectFields(line);
        if (f.size() < 4) continue;
        // Callers pass the same entry again and again; without the reset, a label without place or
        // box fields would inherit those of the label before it.
        e = LabelEntry{};
        e.line = lines_.lineNumber();
        const auto colour = HexColour(f[0]);
        if (!colour) {
            error_ = FileLine(lines_.name(), e.line, QStringLiteral("the colour is not a 24-bit hexadecimal colour"));
            ended_ = true;
            return false;
        }
        e.colour = *colour;
        if (cityList_) {
            // The city window's reading of the same line.
            const auto city = ParseCityLine(line, sign);
            // A line that ParseCityLine refuses is skipped, whereas a bad colour in the same list
            // has already ended the reading above.
            if (!city) continue;
            e.lat = city->lat, e.lon = city->lon, e.text = city->name;
        } else {
            e.lat = PlainNumber(f[1]);
            e.lon = sign * PlainNumber(f[2]);
            e.text = f[3].trimmed();
        }
        if (f.size() > 4) {
            const double p = PlainNumber(f[4]);
            // Numbers other than 1 to 4, fractions included, fall back to BelowRight, so the cast
            // meets valid enum values only.
            e.place = (p == 1 || p == 2 || p == 3 || p == 4) ? LabelPlace(int(p)) : LabelPlace::BelowRight;
        }
        if (!cityList_ && f.size() > 5 && !f[5].isEmpty()) {
            // Compared without trimming, so the field must be exactly -1 to drop the box. A
            // missing or empty field keeps the Inverse default.
            if (f[5] == QLatin1String("-1")) {
                e.box = LabelBox::None;
            } else {
                const auto box = HexColour(f[5]);
                if (!box) {
                    error_ = FileLine(lines_.name(), e.line,
                                      QStringLiteral("the box colour is not a 24-bit hexadecimal colour"));
                    ended_ = true;
                    return false;
                }
                e.box = LabelBox::Colour;
                e.boxColour = *box;
            }
        }
        return true;
    }
    return false;
}

LabelFileData ParseLabelFile(const QByteArray& bytes, const QString& name, bool cityList) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    LabelFileReader reader(buffer, name, cityList);
    LabelFileData d;
    LabelEntry e;
    while (reader.next(e)) d.labels.push_back(e);
    // Taken after the loop because the reader learns it from the first line. For an empty file it
    // stays true.
    d.eastPositive = reader.eastPositive();
    d.error = reader.error();
    return d;
}

TextObjectReader::TextObjectReader(QIODevice& device, const QString& name) : lines_(device, name) {}

// A small state machine: section_ lasts between calls and decides how a data line is read. Style
// and note markers and END just change the state and the loop goes on, while BEGIN LINE yields a
// step of its own so that the caller can start a new polyline. Lines outside a section are
// skipped.
bool TextObjectReader::next(TextObjectStep& s) {
    QString text;
    while (!ended_) {
        if (!lines_.next(text)) {
            error_ = lines_.error();
            ended_ = true;
            return false;
        }
        QStringList f = ObjectFields(text);
        if (f.size() > 5) f = f.mid(0, 5);
        const int line = lines_.lineNumber();
        // Only the first field is compared, trimmed and in upper case, so " begin line ,x" opens a
        // line section too.
        const QString key = f[0].trimmed().toUpper();
        s = TextObjectStep{};
        s.line = line;
        if (key == QLatin1String("BEGIN STYLE")) {
            section_ = StyleSection;
        } else if (key == QLatin1String("BEGIN LINE")) {
            section_ = LineSection;
            s.kind = TextObjectStep::LineStart;
            return true;
        } else if (key == QLatin1String("BEGIN SYMBOL") || key == QLatin1String("BEGIN NOTE")) {
            section_ = NoteSection;
        } else if (key == QLatin1String("END")) {
            section_ = NoSection;
        } else if (section_ != NoSection) {
            // Gives an empty text for a missing field, so a short data line cannot index past the
            // end of the list.
            const auto field = [&f](int k) { return k < f.size() ? f[k] : QString(); };
            if (section_ == StyleSection) {
                s.kind = TextObjectStep::Style;
                const auto colour = DecimalColour(PlainNumber(field(0)));
                const auto box = DecimalColour(PlainNumber(field(3)));
                const double width = PlainNumber(field(1));
                // The box colour must be valid even when the style switches the box off.
                if (!colour || !box) {
                    error_ = FileLine(lines_.name(), line, QStringLiteral("a colour is not a 24-bit colour number"));
                    ended_ = true;
                    return false;
                }
                // The negated form refuses NaN as well, which must not reach the conversion to int
                // below.
                if (!(width >= 0 && width <= kMaxPenWidth)) {
                    error_ = FileLine(lines_.name(), line,
                                      QStringLiteral("the pen width is not a number of 0 to 255"));
                    ended_ = true;
                    return false;
                }
                s.colour = *colour;
                s.penWidth = int(std::nearbyint(width));
                s.box = PlainNumber(field(2)) != 0;
                s.boxColour = *box;
            } else {
                s.kind = section_ == LineSection ? TextObjectStep::Point : TextObjectStep::Note;
                s.lat = PlainNumber(field(0));
                s.lon = PlainNumber(field(1));
                // The split has already cut at commas, so a note's text ends at its first comma
                // and has lost its double quotes.
                s.text = field(2);
            }
            return true;
        }
    }
    return false;
}

TextObjectData ParseTextObjects(const QByteArray& bytes, const QString& name) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TextObjectReader reader(buffer, name);
    TextObjectData d;
    TextObjectStep s;
    while (reader.next(s)) d.steps.push_back(s);
    // Steps read before a failure stay in the result, so callers have to check the error as well
    // as the list.
    d.error = reader.error();
    return d;
}

// Rounds to a whole count of hundred-thousandths and sets the point by cutting the digit string: 6
// gives "600000" and so "6.00000". Working on digits keeps the separator independent of any
// locale.
QString FixNbr(float x) {
    const double scaled = std::nearbyint(double(x) * 100000.0);
    if (!std::isfinite(scaled)) return QStringLiteral(".00000");
    // Taken from the rounded value, so -0.000001, which rounds to zero, is written without a minus
    // sign.
    const bool negative = scaled < 0;
    QString digits = QString::number(std::fabs(scaled), 'f', 0);
    // Padding guarantees five digits for the cut below: 0.00123 scales to 123, becomes "00123" and
    // then ".00123".
    if (digits.size() < 5) digits = digits.rightJustified(5, QLatin1Char('0'));
    return (negative ? QStringLiteral("-") : QString()) + digits.left(digits.size() - 5) + QLatin1Char('.') +
           digits.right(5);
}

ObjectKind ObjectKindOfPath(const QString& path) {
    return path.endsWith(QLatin1String("plt"), Qt::CaseInsensitive) ? ObjectKind::Line : ObjectKind::Label;
}

// The lines match what the readers expect: the fifth line of a line file carries width 1 and
// colour 0 in its second and third fields, and the sixth is the count that saving rewrites. The
// label header starts with the word that makes LabelFileReader take longitudes as east positive.
ObjectDocument NewObjectDocument(ObjectKind kind, const QString& stamp) {
    ObjectDocument doc;
    doc.kind = kind;
    if (kind == ObjectKind::Line) {
        doc.lines = {QStringLiteral("OziExplorer Track Point File Version 2.1"), QStringLiteral("WGS 84"),
                     QStringLiteral("Altitude is in Feet"), QStringLiteral("Reserved 3"),
                     QStringLiteral("0,1,0,") + stamp, QStringLiteral("0")};
        doc.firstData = 6;
    } else {
        doc.lines = {QStringLiteral("Orvessa Labels")};
        doc.firstData = 1;
    }
    return doc;
}

namespace {

// The object editor's loading, one line at a time.
class DocumentLoader {
public:
    explicit DocumentLoader(ObjectKind kind) : keep_(kind == ObjectKind::Line ? 4 : 6) {
        doc_.kind = kind;
        doc_.firstData = kind == ObjectKind::Line ? 6 : 1;
    }
    // Cleans one line and appends it to the document. The order matters: the header decision comes
    // first because it sets negate_, which already applies to the line that triggered it, and
    // trimming comes before the missing fields are added.
    void add(const QString& line) {
        const ObjectKind kind = doc_.kind;
        QStringList f = ObjectFields(line);
        if (f.size() > 10) return;
        // The first line of more than one field settles the question once. With nothing kept
        // before it the file has no header, so one is put in; otherwise the lines already kept
        // count as headers and firstData points behind them.
        if (kind == ObjectKind::Label && !headerDecided_ && f.size() > 1) {
            headerDecided_ = true;
            // The first line kept decides, so that blank lines before it do not change the reading.
            if (doc_.lines.isEmpty()) {
                doc_.lines << QStringLiteral("Orvessa labels");
                negate_ = true;
                doc_.firstData = 1;
            } else {
                doc_.firstData = int(doc_.lines.size());
            }
        }
        if (f.size() > keep_) f = f.mid(0, keep_);
        for (QString& s : f) s = s.trimmed();
        // Field 2 is the longitude. It is turned to east positive because the header put in above
        // declares the file to be so.
        if (negate_ && f.size() >= 3) f[2] = NumberItem(0 - PlainNumber(f[2]));
        QString rebuilt = f.join(QLatin1Char(','));
        // Completes a label to six fields: "FF,1,2" becomes "FF,1,2, ,0 ,-1", that is a blank
        // text, place 0 and no box. The blanks stand before the commas so that the last field is
        // exactly -1, which LabelFileReader compares untrimmed.
        if (kind == ObjectKind::Label && f.size() >= 3 && f.size() <= 5) {
            if (f.size() == 3) rebuilt += QLatin1Char(',');
            if (f.size() <= 4) rebuilt += QStringLiteral(" ,0");
            rebuilt += QStringLiteral(" ,-1");
        }
        // Drops blank lines, but a line of bare commas is not blank and is kept.
        if (rebuilt.trimmed().isEmpty()) return;
        doc_.lines << rebuilt;
    }
    int entries() const { return ObjectEntryCount(doc_); }
    ObjectDocument finish() {
        if (doc_.kind == ObjectKind::Line && doc_.lines.size() < 6) {
            // A truncated header is completed with the lines of a new file, so that saving keeps
            // every line where it was.
            const ObjectDocument fresh = NewObjectDocument(ObjectKind::Line, QString());
            for (qsizetype i = doc_.lines.size(); i < 6; ++i) doc_.lines << fresh.lines[i];
        }
        return doc_;
    }

private:
    ObjectDocument doc_;
    int keep_;
    bool headerDecided_ = false;
    bool negate_ = false;
};

}  // namespace

// This form checks neither size, entry count nor control bytes; the overload for an open device
// does.
ObjectDocument LoadObjectDocument(const QByteArray& bytes, ObjectKind kind) {
    DocumentLoader loader(kind);
    for (const QString& line : ObjectTextLines(bytes)) loader.add(line);
    return loader.finish();
}

std::optional<ObjectDocument> LoadObjectDocument(QIODevice& file, ObjectKind kind, const QString& name,
                                                 QString& error) {
    // A sequential device cannot tell its size in advance, so -1 lets it pass this test and the
    // line and entry limits below have to bound it.
    const qint64 size = file.isSequential() ? -1 : file.size();
    if (size > MaxObjectDocumentBytes) {
        error = name + QStringLiteral(": the file is %1 bytes long; the object editor holds at most %2 entries, "
                                      "a file of at most %3 bytes. It is not an object file the editor can load.")
                           .arg(size)
                           .arg(MaxObjectEntries)
                           .arg(MaxObjectDocumentBytes);
        return std::nullopt;
    }
    ObjectLineSource lines(file, name);
    DocumentLoader loader(kind);
    QByteArray raw;
    int markLine = 0;  // a line that ends in an end-of-file mark, which only the last line may
    while (lines.nextBytes(raw)) {
        // The reader does not say whether a line is the last, so a mark is first accepted at the
        // end of any line. If another line follows, the remembered number shows that the mark was
        // not at the end of the file, and the error names the line of the mark.
        if (markLine > 0 || NonTextAt(raw, true) >= 0) {
            error = FileLine(name, markLine > 0 ? markLine : lines.lineNumber(), kNotText);
            return std::nullopt;
        }
        if (raw.endsWith('\x1A')) markLine = lines.lineNumber();
        loader.add(pictext::FromCp1252(raw));
        // Checked after each line, so an oversized file is given up at the first entry too many
        // and not held whole.
        if (loader.entries() > MaxObjectEntries) {
            error = FileLine(name, lines.lineNumber(),
                             QStringLiteral("the file holds more than the %1 entries the object editor holds")
                                 .arg(MaxObjectEntries));
            return std::nullopt;
        }
    }
    // nextBytes returns false for the end and for a fault alike. Without this test a file cut
    // short by a read error would load as if complete.
    if (!lines.error().isEmpty()) {
        error = lines.error();
        return std::nullopt;
    }
    return loader.finish();
}

// Uses fixed header counts, not firstData. The lower bound of 0 covers a document that does not
// yet have all its header lines.
int ObjectEntryCount(const ObjectDocument& doc) {
    const int headers = doc.kind == ObjectKind::Line ? 6 : 1;
    return std::max(0, int(doc.lines.size()) - headers);
}

QByteArray SaveObjectDocument(const ObjectDocument& doc) {
    QStringList out;
    if (doc.kind == ObjectKind::Label) {
        for (const QString& l : doc.lines) out << l.trimmed();
    } else {
        for (qsizetype i = 0; i < 5 && i < doc.lines.size(); ++i) out << doc.lines[i].trimmed();
        // The stored sixth line is replaced, not copied, so the count follows the edits: a
        // document of eight lines writes 2. Loading pads short line files to six lines, which
        // keeps the count in its place.
        out << QString::number(ObjectEntryCount(doc));
        for (qsizetype i = 6; i < doc.lines.size(); ++i) out << doc.lines[i].trimmed();
    }
    QByteArray bytes;
    // The last line gets its CR LF too; ObjectTextLines takes that as an end and not as one more
    // empty line.
    for (const QString& l : out) bytes += pictext::ToCp1252(l) + "\r\n";
    return bytes;
}

}  // namespace orv
