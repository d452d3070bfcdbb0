// Georeference side files.
#include "SideFiles.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <limits>

#include "MapData.h"
#include "MsgBox.h"
#include "PicText.h"

namespace orv {

QString SideFileBase(const QString& picturePath) {
    const QString name = QFileInfo(picturePath).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || name.isEmpty()) return picturePath + QLatin1Char('.');
    return picturePath.left(picturePath.size() - (name.size() - dot - 1));
}

namespace {

// Side files are a few lines; anything much larger is not one.
constexpr qint64 kMaxSideFile = 64 * 1024;

// Sequential fields of a text: numbers separated by commas, blanks or line ends, quoted texts, and
// whole lines.
class FieldReader {
public:
    explicit FieldReader(QString text) : s_(std::move(text)) {}

    std::optional<QString> line() {
        if (pos_ >= s_.size()) return std::nullopt;
        qsizetype end = pos_;
        while (end < s_.size() && s_[end] != '\r' && s_[end] != '\n') ++end;
        QString l = s_.mid(pos_, end - pos_);
        pos_ = end;
        skipLineEnd();
        return l;
    }

    std::optional<double> number() {
        skipBlanks(true);
        lastField_.clear();
        lastLine_ = int(s_.left(pos_).count(QLatin1Char('\n'))) + 1;
        if (pos_ >= s_.size()) return std::nullopt;
        if (s_[pos_] == '"') {
            lastField_ = s_.mid(pos_, 12);
            return std::nullopt;
        }
        const qsizetype start = pos_;
        while (pos_ < s_.size() && s_[pos_] != ',' && s_[pos_] != ' ' && s_[pos_] != '\t' &&
               s_[pos_] != '\r' && s_[pos_] != '\n')
            ++pos_;
        const QString field = s_.mid(start, pos_ - start);
        lastField_ = field.left(40);
        endField();
        if (field.isEmpty()) return 0.0;
        bool ok = false;
        const double v = field.toDouble(&ok);
        if (!ok || !std::isfinite(v)) return std::nullopt;
        return v;
    }

    // A number as the 32-bit float it is stored in: one beyond the float's range is as damaged as
    // text, since it would be stored as infinity and written back as "inf".
    std::optional<float> single() {
        const auto v = number();
        if (!v || !(std::fabs(*v) <= std::numeric_limits<float>::max())) return std::nullopt;
        return static_cast<float>(*v);
    }

    std::optional<QString> text() {
        skipBlanks(true);
        if (pos_ >= s_.size()) return std::nullopt;
        QString t;
        if (s_[pos_] == '"') {
            const qsizetype close = s_.indexOf(QLatin1Char('"'), pos_ + 1);
            const qsizetype end = close < 0 ? s_.size() : close;
            t = s_.mid(pos_ + 1, end - pos_ - 1);
            pos_ = close < 0 ? s_.size() : close + 1;
        } else {
            const qsizetype start = pos_;
            while (pos_ < s_.size() && s_[pos_] != ',' && s_[pos_] != '\r' && s_[pos_] != '\n') ++pos_;
            t = s_.mid(start, pos_ - start).trimmed();
        }
        endField();
        return t;
    }

    // The last number field read (as text, cut to a few characters) and its line (from 1).
    const QString& lastField() const { return lastField_; }
    int lastLine() const { return lastLine_; }
    bool atEnd() const { return pos_ >= s_.size(); }

private:
    void skipBlanks(bool lineEnds) {
        while (pos_ < s_.size() &&
               (s_[pos_] == ' ' || s_[pos_] == '\t' || (lineEnds && (s_[pos_] == '\r' || s_[pos_] == '\n'))))
            ++pos_;
    }
    void skipLineEnd() {
        if (pos_ < s_.size() && s_[pos_] == '\r') ++pos_;
        if (pos_ < s_.size() && s_[pos_] == '\n') ++pos_;
    }
    // After a field: blanks, then one comma or one line end.
    void endField() {
        skipBlanks(false);
        if (pos_ < s_.size() && s_[pos_] == ',')
            ++pos_;
        else
            skipLineEnd();
    }

    QString s_;
    qsizetype pos_ = 0;
    QString lastField_;
    int lastLine_ = 0;
};

// Why a corner field cannot be taken: "<file>, line n: <what> ..." (empty when it can).
QString CornerFault(const QString& path, const FieldReader& r, const std::optional<float>& v, bool latitude,
                    double limit) {
    const QString where = QFileInfo(path).fileName() + QStringLiteral(", line %1: ").arg(r.lastLine());
    const QString what = latitude ? QStringLiteral("the corner latitude") : QStringLiteral("the corner longitude");
    const QString outside = where + what + QStringLiteral(" ") + r.lastField() +
                            QStringLiteral(" lies outside -%1 to %1").arg(QString::number(limit, 'f', 0));
    if (!v) {
        if (r.lastField().isEmpty()) return where + what + QStringLiteral(" is missing");
        bool number = false;
        const double d = r.lastField().toDouble(&number);
        if (number && std::isfinite(d)) return outside;  // beyond a single-precision number
        return where + what + QStringLiteral(" \"") + r.lastField() + QStringLiteral("\" is not a number");
    }
    if (!(std::fabs(*v) <= limit))
        return outside;
    return QString();
}

std::optional<QString> ReadSmallFile(const QString& path) {
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) return std::nullopt;
    return pictext::FromCp1252(f.read(kMaxSideFile));
}

}  // namespace

bool ReadCalibrationFile(const QString& path, Georef& out, QString* error) {
    if (error) error->clear();
    const auto content = ReadSmallFile(path);
    if (!content) return false;
    FieldReader r(*content);
    Georef g;
    // Values after the corners that are damaged end the reading there: what was read is used and
    // the rest stays zero. The corners themselves are the georeference: a corner that is not a
    // position refuses the whole file, with the reason.
    auto done = [&] {
        out = g;
        return true;
    };
    auto refuse = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    const auto first = r.line();
    if (!first) return done();
    g.kind = pictext::RoundTo16(pictext::LeadingNumber(*first).value_or(0)).value_or(0);
    // A calibrated picture's corners are positions on the globe; a map's computed corners may lie far
    // beyond a turn of longitude near a pole.
    const bool calibrated = g.kind == PicCalibrated;
    const double lonLimit = calibrated ? 540 : MaxCornerLongitude;
    const double latLimit = calibrated ? 90 : MaxCornerLatitude;
    for (size_t k = 0; k < g.corners.size(); k += 2) {
        // A file of a picture without corners (a kind other than map or calibrated) may end here.
        if (g.kind != PicMap && g.kind != PicCalibrated && r.atEnd()) return done();
        const auto lon = r.single();
        if (const QString f = CornerFault(path, r, lon, false, lonLimit); !f.isEmpty()) return refuse(f);
        g.corners[k] = *lon;
        const auto lat = r.single();
        if (const QString f = CornerFault(path, r, lat, true, latLimit); !f.isEmpty()) return refuse(f);
        g.corners[k + 1] = *lat;
    }
    const auto src = r.line();
    if (!src) return done();
    g.source = *src;
    if (g.kind != PicMap && g.kind != Pic3D) return done();
    for (float& e : g.extra) {
        const auto v = r.single();
        if (!v) return done();
        e = *v;
    }
    if (const auto t = r.text()) g.text = *t;
    return done();
}

bool ReadAdrFile(const QString& path, Georef& out, QString* error) {
    if (error) error->clear();
    const auto content = ReadSmallFile(path);
    if (!content) return false;
    FieldReader r(*content);
    Georef g;
    g.kind = PicCalibrated;
    float west1 = 0, lat1 = 0, west3 = 0, lat3 = 0;
    const auto src = r.line();
    if (!src) {
        if (error) *error = QFileInfo(path).fileName() + QStringLiteral(": the file is empty");
        return false;
    }
    g.source = *src;
    float* fields[] = {&west1, &lat1, &west3, &lat3};
    for (int k = 0; k < 4; ++k) {
        const auto v = r.single();
        const QString f = CornerFault(path, r, v, k % 2 == 1, k % 2 == 1 ? 90 : 540);
        if (!f.isEmpty()) {
            if (error) *error = f;
            return false;
        }
        *fields[k] = *v;
    }
    const float lon1 = -west1, lon3 = -west3;
    g.corners = {lon1, lat1, lon3, lat1, lon3, lat3, lon1, lat3};
    out = g;
    return true;
}

void ApplyGeoref(PicData& p, const Georef& g) {
    p.Pictype = g.kind;
    p.lon1 = g.corners[0], p.lat1 = g.corners[1], p.lon2 = g.corners[2], p.lat2 = g.corners[3];
    p.lon3 = g.corners[4], p.lat3 = g.corners[5], p.lon4 = g.corners[6], p.lat4 = g.corners[7];
    const auto& e = g.extra;
    auto byte = [](float v) {
        return uint8_t(std::clamp(std::nearbyint(std::isfinite(v) ? v : 0.0f), 0.0f, 255.0f));
    };
    if (p.Pictype == PicMap) {
        p.Mapmode = pictext::RoundTo16(e[0]).value_or(0);
        p.maxx = e[1], p.minx = e[2], p.light = e[3], p.con = e[4], p.bri = e[5];
        p.c1 = byte(e[6]), p.adjust = byte(e[7]), p.city = byte(e[8]);
        p.hmin = e[9], p.hmax = e[10], p.hmoy = e[11];
        p.ObjDrive = g.text;
    } else if (p.Pictype == Pic3D) {
        p.amplx = e[0], p.phi = e[1], p.theta = e[2], p.disto = e[3], p.aper = e[4], p.size = e[5];
        p.ofx = e[6], p.ofy = e[7], p.w3 = e[8], p.h3 = e[9], p.q3 = e[10], p.hmoy = e[11];
    }
}

namespace {

QString Pair(float a, float b) {
    return pictext::FloatItem(a) + QLatin1Char(',') + pictext::FloatItem(b);
}

// A text kept on one line (a line break would shift every later field).
QString OneLine(QString s) {
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

QByteArray Lines(const QStringList& lines) {
    return pictext::ToCp1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// Degrees, minutes and hundredths of a minute, all in integers from tenths of a second.
QString InfDms(float value, int degreeDigits, QChar positive, QChar negative) {
    // Held within exact integers: the corners of a map centred close to a pole can lie much further
    // out than any a file may hold, and infinity has no integer at all.
    const double tenths = std::nearbyint(std::fabs(double(value)) * 36000.0);
    const qint64 t = tenths >= 0 ? qint64(std::min(tenths, 9.0e15)) : 0;
    const qint64 deg = t / 36000;
    const qint64 min = (t / 600) % 60;
    const qint64 hundredths = (t % 600) / 6;
    return QStringLiteral("%1.%2.%3%4")
        .arg(deg, degreeDigits, 10, QLatin1Char('0'))
        .arg(min, 2, 10, QLatin1Char('0'))
        .arg(hundredths, 2, 10, QLatin1Char('0'))
        .arg(value < 0 ? negative : positive);
}

// Coordinates of the geo file: a leading blank when not negative.
QString GeoNumber(float v) {
    const QString s = pictext::FloatItem(v);
    return s.startsWith(QLatin1Char('-')) ? s : QLatin1Char(' ') + s;
}

}  // namespace

QString InfLatitude(float lat) {
    return InfDms(lat, 2, QLatin1Char('N'), QLatin1Char('S'));
}
QString InfLongitude(float lon) {
    return InfDms(lon, 3, QLatin1Char('E'), QLatin1Char('W'));
}

QByteArray CalibrationFileBytes(const PicData& p) {
    QStringList l;
    l << QString::number(p.Pictype) << Pair(p.lon1, p.lat1) << Pair(p.lon2, p.lat2) << Pair(p.lon3, p.lat3)
      << Pair(p.lon4, p.lat4) << OneLine(p.Source);
    using pictext::FloatItem;
    if (p.Pictype == PicMap) {
        l << QString::number(p.Mapmode) << FloatItem(p.maxx) << FloatItem(p.minx) << FloatItem(p.light)
          << FloatItem(p.con) << FloatItem(p.bri) << QString::number(p.c1) << QString::number(p.adjust)
          << QString::number(p.city) << FloatItem(p.hmin) << FloatItem(p.hmax) << FloatItem(p.hmoy);
        QString drive = OneLine(p.ObjDrive);
        drive.remove(QLatin1Char('"'));
        l << QLatin1Char('"') + drive + QLatin1Char('"');
    } else if (p.Pictype == Pic3D) {
        for (float v :
             {p.amplx, p.phi, p.theta, p.disto, p.aper, p.size, p.ofx, p.ofy, p.w3, p.h3, p.q3, p.hmoy})
            l << FloatItem(v);
    }
    return Lines(l);
}

QByteArray InfFileBytes(const PicData& p, const QString& fileName) {
    const QString& name = fileName;
    // The title line names the picture without its extension, at most 30 characters.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? name : name.left(dot);
    QStringList l;
    l << InfLatitude(p.lat1) + QStringLiteral(", ") + InfLongitude(p.lon1)
      << InfLatitude(p.lat3) + QStringLiteral(", ") + InfLongitude(p.lon3)
      << AppTitle() + QStringLiteral(" - ") + stem.left(30);
    return Lines(l);
}

QByteArray GeoFileBytes(const PicData& p, const QString& fileName, int width, int height) {
    const QChar tab(QLatin1Char('\t'));
    QStringList l;
    l << QStringLiteral("#FILENAME") + tab + fileName << QStringLiteral("URL") + tab + OneLine(p.filename)
      << QStringList{QStringLiteral("TIEPOINT"), QStringLiteral("0"), QStringLiteral("0"), GeoNumber(p.lon1),
                     GeoNumber(p.lat1)}
             .join(tab)
      << QStringList{QStringLiteral("TIEPOINT"), QString::number(width - 1), QString::number(height - 1),
                     GeoNumber(p.lon3), GeoNumber(p.lat3)}
             .join(tab);
    return Lines(l);
}

}  // namespace orv
