// The map object formats: line files (".plt", polylines or filled areas), label files (".dat") and
// text-object files, read into plain records, and the object editor's document (the file kept line
// by line) with its load and save forms. No drawing here: the picture code draws the records.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "TextLineReader.h"

namespace orv {

// A colour is 0x00BBGGRR; anything above 24 bits is refused by the readers.
constexpr uint32_t kMaxObjectColour = 0xFFFFFF;

// The longest line of an object file: its lines hold a few numbers and a short text (the readers of
// old cut every line of 160 characters or more to nothing). A longer line is not an object line:
// the reading of the file ends there, with that reason.
constexpr qsizetype MaxObjectLineBytes = 1024;
// The most entries the object editor holds: it counts them in 16 bits. With the six header lines of
// a line file, each at the longest line and CR LF, this bounds the file it loads.
constexpr int MaxObjectEntries = 32767;
constexpr qint64 MaxObjectDocumentBytes = (6LL + MaxObjectEntries) * (MaxObjectLineBytes + 2);
// The most points of one filled area: they are held until the area is filled.
constexpr int MaxAreaPoints = 1 << 20;

// A line of an object file split as the readers split it: double quotes dropped, cut at every ",".
QStringList ObjectFields(const QString& line);
// Lines of an 8-bit text (CR LF, CR or LF ends), decoded as Windows-1252.
QStringList ObjectTextLines(const QByteArray& bytes);

struct LinePoint {
    double lat = 0;
    double lon = 0;
    bool startsSegment = false;  // code 1
};

struct LineFileData {
    bool drawable = false;   // first line of exactly one field
    bool styled = false;     // fifth line of at least three fields, width and colour valid
    int penWidth = 1;        // pixels
    uint32_t colour = 0;
    bool counted = false;    // sixth line of exactly one field
    double count = 0;        // the point count it gives
    std::vector<LinePoint> points;  // at most `count`, ended early by a line of fewer than 3 fields
    QString error;           // empty, or what ended the reading, with the line number
};
// Why `bytes` cannot be an object file of any kind ("<name>, line <n>: ..."), empty when they can:
// control bytes other than tabs and line ends are not text.
QString ObjectTextFault(const QByteArray& bytes, const QString& name);

// `name` only goes into the error text.
LineFileData ParseLineFile(const QByteArray& bytes, const QString& name);

// Position of a label's text against its point.
enum class LabelPlace : int { BelowRight = 0, AboveRight = 1, AboveLeft = 2, BelowLeft = 3, Centred = 4 };
enum class LabelBox { Inverse, None, Colour };

struct LabelEntry {
    uint32_t colour = 0;
    double lat = 0;
    double lon = 0;  // east positive (already negated for a file without the header)
    QString text;    // trimmed
    LabelPlace place = LabelPlace::BelowRight;
    LabelBox box = LabelBox::Inverse;  // Inverse: the inverse-colour box unless drawing transparent
    uint32_t boxColour = 0;
    int line = 0;  // 1-based line number in the file
};

struct LabelFileData {
    bool eastPositive = true;  // first line begins with the product name
    std::vector<LabelEntry> labels;
    QString error;
};
// A city list takes no coloured boxes (field 6 is ignored) and its positions and names are read as
// the city window reads them.
LabelFileData ParseLabelFile(const QByteArray& bytes, const QString& name, bool cityList);

// The lines of an object file read in bounded steps (never the whole file at once), decoded as
// Windows-1252. A line longer than MaxObjectLineBytes or a failed read ends the lines, with the
// reason in `error` ("<name>, line <n>: ...").
class ObjectLineSource {
public:
    ObjectLineSource(QIODevice& device, const QString& name);
    // The next line; false at the end of the file or at a fault.
    bool next(QString& line);
    // The next line's raw bytes, for callers that check them first.
    bool nextBytes(QByteArray& line);
    int lineNumber() const { return number_; }
    const QString& error() const { return error_; }
    const QString& name() const { return name_; }
    // Called every 4096 lines, so that a long file lets the window's events run; when it answers
    // false the lines end there (no error).
    void setPause(std::function<bool()> pause) { pause_ = std::move(pause); }

private:
    // One line from the file, faults and pauses taken care of.
    bool take(QByteArray& line);

    TextLineReader reader_;
    std::function<bool()> pause_;
    bool stopped_ = false;
    // An empty line is only given when another line follows it: the one read ahead waits here.
    bool held_ = false;
    QByteArray heldLine_;
    int number_ = 0;
    QString name_;
    QString error_;
};

// A line or area file read as the drawing reads it: the header (lines 1 to 6) first, then one
// point at a time, at most the count the header gives.
class LineFileReader {
public:
    LineFileReader(QIODevice& device, const QString& name);
    // The header as read: drawable, styled, pen width, colour, counted, count and error; its
    // `points` stay empty.
    const LineFileData& header() const { return header_; }
    // The next point; false after `count` points, at a line of fewer than three fields, at the end
    // of the file or at a fault (then `error()`).
    bool nextPoint(LinePoint& point);
    QString error() const { return header_.error; }
    int lineNumber() const { return lines_.lineNumber(); }
    void setPause(std::function<bool()> pause) { lines_.setPause(std::move(pause)); }

private:
    ObjectLineSource lines_;
    LineFileData header_;
    double taken_ = 0;
    bool ended_ = false;
};

// A label file (or the city list) read one label at a time.
class LabelFileReader {
public:
    LabelFileReader(QIODevice& device, const QString& name, bool cityList);
    // The next label; false at the end of the file or at a failure (then `error()`).
    bool next(LabelEntry& label);
    // Known once the first line is read.
    bool eastPositive() const { return eastPositive_; }
    const QString& error() const { return error_; }
    int lineNumber() const { return lines_.lineNumber(); }
    void setPause(std::function<bool()> pause) { lines_.setPause(std::move(pause)); }

private:
    ObjectLineSource lines_;
    bool cityList_;
    bool first_ = true;
    bool eastPositive_ = true;
    bool ended_ = false;
    QString error_;
};

// One step of a text-object file.
struct TextObjectStep {
    enum Kind { Style, LineStart, Point, Note } kind = Point;
    uint32_t colour = 0;   // Style
    int penWidth = 1;      // Style
    bool box = false;      // Style
    uint32_t boxColour = 0;
    double lat = 0, lon = 0;  // Point, Note
    QString text;             // Note, untrimmed
    int line = 0;
};
struct TextObjectData {
    std::vector<TextObjectStep> steps;
    QString error;  // the reading ended at this failure; steps before it stay
};
TextObjectData ParseTextObjects(const QByteArray& bytes, const QString& name);

// A text-object file read one step at a time.
class TextObjectReader {
public:
    TextObjectReader(QIODevice& device, const QString& name);
    // The next step; false at the end of the file or at a failure (then `error()`).
    bool next(TextObjectStep& step);
    const QString& error() const { return error_; }
    void setPause(std::function<bool()> pause) { lines_.setPause(std::move(pause)); }

private:
    enum Section { NoSection, StyleSection, LineSection, NoteSection };
    ObjectLineSource lines_;
    Section section_ = NoSection;
    bool ended_ = false;
    QString error_;
};

// Five decimals, "." separator, no leading zero: 6 -> "6.00000", -0.5 -> "-.50000", 0 -> ".00000".
QString FixNbr(float x);

// The object editor's document: the file line by line, header lines included.
enum class ObjectKind : int16_t { Line = 0, Label = 1 };
struct ObjectDocument {
    ObjectKind kind = ObjectKind::Line;
    QStringList lines;
    int firstData = 6;  // list index of the first data entry
};
// The kind a path names: ".plt" (any case) a line file, anything else a label file.
ObjectKind ObjectKindOfPath(const QString& path);
// The document a new file starts with; `stamp` is the date and time text of a new line file.
ObjectDocument NewObjectDocument(ObjectKind kind, const QString& stamp);
// A loaded document: lines of more than 10 fields are passed over; line files keep four fields of
// every line, label files six (three to five completed with " ,0" and " ,-1"); a label file without
// the header gets "Orvessa labels" and its longitudes negated; a line file shorter than its six
// header lines is completed with those of a new file.
ObjectDocument LoadObjectDocument(const QByteArray& bytes, ObjectKind kind);
// The same from an open file, read line by line. A file larger than MaxObjectDocumentBytes is
// refused from its size, unread; bytes that are not text, a line longer than an object line or
// more than MaxObjectEntries entries refuse it too. On refusal the result is empty and `error`
// says why ("<name>, line <n>: ..." or "<name>: ...").
std::optional<ObjectDocument> LoadObjectDocument(QIODevice& file, ObjectKind kind, const QString& name,
                                                 QString& error);
// The file bytes (CR LF lines): a line file writes its sixth line as the entry count.
QByteArray SaveObjectDocument(const ObjectDocument& doc);
// Entries: lines after the headers.
int ObjectEntryCount(const ObjectDocument& doc);

}  // namespace orv
