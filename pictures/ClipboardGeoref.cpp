// Reading and writing the clipboard's georeference text.
#include "ClipboardGeoref.h"

#include <QStringList>
#include <cmath>

#include "Utilities.h"

namespace orv {
namespace {

// Longer clipboard texts are not georeference texts; only their start is looked at.
constexpr qsizetype kLongestText = 4096;
constexpr qsizetype kLongestSource = 260;

// A corner field: a number with "." or "," as decimal mark, within `limit` degrees; else 0.
float CornerField(const QString& field, double limit) {
    QString t = field.trimmed();
    CommaToDot(t);
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > limit) return 0;
    return static_cast<float>(v);
}

// The leading decimal number of the kind field ("." as decimal mark), rounded; 0 when none.
int16_t KindField(const QString& field) {
    const QString t = field.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == '-' || t[end] == '+')) ++end;
    while (end < t.size() && (t[end].isDigit() || t[end] == '.')) ++end;
    bool ok = false;
    const double v = t.left(std::min<qsizetype>(end, 32)).toDouble(&ok);
    if (!ok || !std::isfinite(v)) return 0;
    const double kind = std::nearbyint(v);
    return kind >= PicNone && kind <= PicObservation ? static_cast<int16_t>(kind) : int16_t(0);
}

}  // namespace

QString FormatClipboardGeoref(const ClipboardGeoref& g) {
    QString source = g.Source;
    for (QChar& c : source)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    QString text;
    const QChar tab('\t');
    const float corners[8] = {g.lon1, g.lat1, g.lon2, g.lat2, g.lon3, g.lat3, g.lon4, g.lat4};
    for (int i = 0; i < 8; ++i) text += FixedDigits(corners[i], i % 2 == 0 ? 3 : 2, 5) + tab;
    text += FixedDigits(g.Pictype, 2, 0) + tab;
    text += source + tab;
    return text;
}

ClipboardGeoref ParseClipboardGeoref(const QString& whole) {
    const QStringList fields = whole.left(kLongestText).split(QLatin1Char('\t'));
    auto field = [&fields](int i) { return i < fields.size() - 1 ? fields[i] : QString(); };
    ClipboardGeoref g;
    float* corners[8] = {&g.lon1, &g.lat1, &g.lon2, &g.lat2, &g.lon3, &g.lat3, &g.lon4, &g.lat4};
    for (int i = 0; i < 8; ++i) *corners[i] = CornerField(field(i), i % 2 == 0 ? 360.0 : 90.0);
    g.Pictype = KindField(field(8));
    g.Source = field(9).left(kLongestSource);
    return g;
}

}  // namespace orv
