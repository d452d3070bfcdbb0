// Readers of the object formats and the object editor's document forms.
#include "ObjectFiles.h"

#include <cmath>

#include "CityList.h"
#include "PicText.h"

namespace orv {

namespace {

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

std::optional<uint32_t> DecimalColour(double v) {
    if (!(v >= 0) || !(v <= double(kMaxObjectColour))) return std::nullopt;
    return uint32_t(std::nearbyint(v));
}

std::optional<uint32_t> HexColour(const QString& field) {
    bool ok = false;
    const QString t = field.trimmed();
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

QString ObjectTextFault(const QByteArray& bytes, const QString& name) {
    int line = 1;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\n' || (c == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) {
            ++line;
            continue;
        }
        // Tabs, line ends and a closing end-of-file mark are text; other control bytes are not.
        if (c < 32 && c != '\t' && c != '\r' && !(c == 0x1A && i + 1 == bytes.size()))
            return FileLine(name, line, QStringLiteral("the file holds bytes that are not text: it is not an object file"));
    }
    return QString();
}

LineFileData ParseLineFile(const QByteArray& bytes, const QString& name) {
    LineFileData d;
    const QStringList lines = ObjectTextLines(bytes);
    if (lines.isEmpty() || ObjectFields(lines[0]).size() != 1) return d;
    d.drawable = true;
    if (lines.size() < 5) return d;
    const QStringList style = ObjectFields(lines[4]);
    if (style.size() < 3) return d;
    const auto width = WholeNumber(style[1]);
    if (!width || *width < 0 || *width > kMaxPenWidth) {
        d.error = FileLine(name, 5, QStringLiteral("the pen width is not a number of 0 to 255"));
        return d;
    }
    const auto colourValue = WholeNumber(style[2]);
    const auto colour = colourValue ? DecimalColour(*colourValue) : std::nullopt;
    if (!colour) {
        d.error = FileLine(name, 5, QStringLiteral("the colour is not a 24-bit colour number"));
        return d;
    }
    d.styled = true;
    d.penWidth = int(std::nearbyint(*width));
    d.colour = *colour;
    if (lines.size() < 6) return d;
    const QStringList countFields = ObjectFields(lines[5]);
    if (countFields.size() != 1) return d;
    d.counted = true;
    // The count is a whole number of points; a fraction rounds to the nearest one.
    d.count = std::nearbyint(PlainNumber(countFields[0]));
    // The points grow as they are read: the count only limits them.
    for (qsizetype i = 6; i < lines.size() && double(d.points.size()) < d.count; ++i) {
        const QStringList f = ObjectFields(lines[i]);
        if (f.size() < 3) break;
        LinePoint p;
        p.lat = PlainNumber(f[0]);
        p.lon = PlainNumber(f[1]);
        p.startsSegment = PlainNumber(f[2]) == 1;
        d.points.push_back(p);
    }
    return d;
}

LabelFileData ParseLabelFile(const QByteArray& bytes, const QString& name, bool cityList) {
    LabelFileData d;
    const QStringList lines = ObjectTextLines(bytes);
    if (lines.isEmpty()) return d;
    d.eastPositive = lines[0].startsWith(QLatin1String("Orvessa"), Qt::CaseInsensitive);
    const double sign = d.eastPositive ? 1.0 : -1.0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringList f = ObjectFields(lines[i]);
        if (f.size() < 4) continue;
        LabelEntry e;
        e.line = int(i + 1);
        const auto colour = HexColour(f[0]);
        if (!colour) {
            d.error = FileLine(name, e.line, QStringLiteral("the colour is not a 24-bit hexadecimal colour"));
            return d;
        }
        e.colour = *colour;
        if (cityList) {
            // The city window's reading of the same line.
            const auto city = ParseCityLine(lines[i], sign);
            if (!city) continue;
            e.lat = city->lat, e.lon = city->lon, e.text = city->name;
        } else {
            e.lat = PlainNumber(f[1]);
            e.lon = sign * PlainNumber(f[2]);
            e.text = f[3].trimmed();
        }
        if (f.size() > 4) {
            const double p = PlainNumber(f[4]);
            e.place = (p == 1 || p == 2 || p == 3 || p == 4) ? LabelPlace(int(p)) : LabelPlace::BelowRight;
        }
        if (!cityList && f.size() > 5 && !f[5].isEmpty()) {
            if (f[5] == QLatin1String("-1")) {
                e.box = LabelBox::None;
            } else {
                const auto box = HexColour(f[5]);
                if (!box) {
                    d.error = FileLine(name, e.line, QStringLiteral("the box colour is not a 24-bit hexadecimal colour"));
                    return d;
                }
                e.box = LabelBox::Colour;
                e.boxColour = *box;
            }
        }
        d.labels.push_back(e);
    }
    return d;
}

TextObjectData ParseTextObjects(const QByteArray& bytes, const QString& name) {
    TextObjectData d;
    enum Section { NoSection, StyleSection, LineSection, NoteSection } section = NoSection;
    const QStringList lines = ObjectTextLines(bytes);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QStringList f = ObjectFields(lines[i]);
        if (f.size() > 5) f = f.mid(0, 5);
        const int line = int(i + 1);
        const QString key = f[0].trimmed().toUpper();
        if (key == QLatin1String("BEGIN STYLE")) {
            section = StyleSection;
        } else if (key == QLatin1String("BEGIN LINE")) {
            section = LineSection;
            TextObjectStep s;
            s.kind = TextObjectStep::LineStart;
            s.line = line;
            d.steps.push_back(s);
        } else if (key == QLatin1String("BEGIN SYMBOL") || key == QLatin1String("BEGIN NOTE")) {
            section = NoteSection;
        } else if (key == QLatin1String("END")) {
            section = NoSection;
        } else if (section != NoSection) {
            const auto field = [&f](int k) { return k < f.size() ? f[k] : QString(); };
            TextObjectStep s;
            s.line = line;
            if (section == StyleSection) {
                s.kind = TextObjectStep::Style;
                const auto colour = DecimalColour(PlainNumber(field(0)));
                const auto box = DecimalColour(PlainNumber(field(3)));
                const double width = PlainNumber(field(1));
                if (!colour || !box) {
                    d.error = FileLine(name, line, QStringLiteral("a colour is not a 24-bit colour number"));
                    return d;
                }
                if (!(width >= 0 && width <= kMaxPenWidth)) {
                    d.error = FileLine(name, line, QStringLiteral("the pen width is not a number of 0 to 255"));
                    return d;
                }
                s.colour = *colour;
                s.penWidth = int(std::nearbyint(width));
                s.box = PlainNumber(field(2)) != 0;
                s.boxColour = *box;
            } else {
                s.kind = section == LineSection ? TextObjectStep::Point : TextObjectStep::Note;
                s.lat = PlainNumber(field(0));
                s.lon = PlainNumber(field(1));
                s.text = field(2);
            }
            d.steps.push_back(s);
        }
    }
    return d;
}

QString FixNbr(float x) {
    const double scaled = std::nearbyint(double(x) * 100000.0);
    if (!std::isfinite(scaled)) return QStringLiteral(".00000");
    const bool negative = scaled < 0;
    QString digits = QString::number(std::fabs(scaled), 'f', 0);
    if (digits.size() < 5) digits = digits.rightJustified(5, QLatin1Char('0'));
    return (negative ? QStringLiteral("-") : QString()) + digits.left(digits.size() - 5) + QLatin1Char('.') +
           digits.right(5);
}

ObjectKind ObjectKindOfPath(const QString& path) {
    return path.endsWith(QLatin1String("plt"), Qt::CaseInsensitive) ? ObjectKind::Line : ObjectKind::Label;
}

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

ObjectDocument LoadObjectDocument(const QByteArray& bytes, ObjectKind kind) {
    ObjectDocument doc;
    doc.kind = kind;
    doc.firstData = kind == ObjectKind::Line ? 6 : 1;
    const int keep = kind == ObjectKind::Line ? 4 : 6;
    bool headerDecided = false;
    bool negate = false;
    const QStringList lines = ObjectTextLines(bytes);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QStringList f = ObjectFields(lines[i]);
        if (f.size() > 10) continue;
        if (kind == ObjectKind::Label && !headerDecided && f.size() > 1) {
            headerDecided = true;
            // The first line kept decides, so that blank lines before it do not change the reading.
            if (doc.lines.isEmpty()) {
                doc.lines << QStringLiteral("Orvessa labels");
                negate = true;
                doc.firstData = 1;
            } else {
                doc.firstData = int(doc.lines.size());
            }
        }
        if (f.size() > keep) f = f.mid(0, keep);
        for (QString& s : f) s = s.trimmed();
        if (negate && f.size() >= 3) f[2] = NumberItem(0 - PlainNumber(f[2]));
        QString rebuilt = f.join(QLatin1Char(','));
        if (kind == ObjectKind::Label && f.size() >= 3 && f.size() <= 5) {
            if (f.size() == 3) rebuilt += QLatin1Char(',');
            if (f.size() <= 4) rebuilt += QStringLiteral(" ,0");
            rebuilt += QStringLiteral(" ,-1");
        }
        if (rebuilt.trimmed().isEmpty()) continue;
        doc.lines << rebuilt;
    }
    if (kind == ObjectKind::Line && doc.lines.size() < 6) {
        // A truncated header is completed with the lines of a new file, so that saving keeps every
        // line where it was.
        const ObjectDocument fresh = NewObjectDocument(ObjectKind::Line, QString());
        for (qsizetype i = doc.lines.size(); i < 6; ++i) doc.lines << fresh.lines[i];
    }
    return doc;
}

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
        out << QString::number(ObjectEntryCount(doc));
        for (qsizetype i = 6; i < doc.lines.size(); ++i) out << doc.lines[i].trimmed();
    }
    QByteArray bytes;
    for (const QString& l : out) bytes += pictext::ToCp1252(l) + "\r\n";
    return bytes;
}

}  // namespace orv
