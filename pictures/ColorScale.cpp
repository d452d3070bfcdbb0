// Colour scales and the colour file.
#include "ColorScale.h"

#include <QFile>
#include <cmath>

#include "MapData.h"
#include "Paths.h"
#include "PicText.h"

namespace orv {

// Holds the elevation and signal colour scales as globals and moves them to and from the colour
// file. ResetColorScales clears them; UpdateElevationColors then loads the elevation colours on
// first need, falling back to the built-in ramp, and spreads the thresholds over the map's range.
// ReadColorFile fills one scale directly in the globals, while saving goes through a
// ColorFileContent snapshot that ColorFileBytes turns into text in the same line order. Legend
// corner and stratification are shared by both scales.
std::array<uint32_t, 12> ElevationColors{};
// Eleven bounds part twelve colours: threshold k is where colour k + 1 begins, and colour 0 lies
// below threshold 0.
std::array<int16_t, 11> ElevationThresholds{};
std::array<uint32_t, 12> SignalColors{};
std::array<float, 11> SignalThresholds{};
// 0 spreads the elevation thresholds over the map's range; other values leave them as they are.
int16_t ColorScaleMode = 0;
int16_t ColorStratified = 0;
// 2 is top right, 3 bottom left, 4 bottom right; other values draw at the top left.
int16_t LegendCorner = 0;
int16_t LegendKind = 0;
int16_t LastLegendKind = 0;
QString ColorFile;
QString ColorFile2;

QString DefaultColorFile() {
    return FindDataFile(QStringLiteral("colors.dat"));
}

// Red sits in the lowest byte: Rgb(255, 50, 90) is 0x5A32FF. Parts are rounded and held within
// 0..255, and a part that is not finite becomes 0.
uint32_t Rgb(double red, double green, double blue) {
    auto part = [](double v) -> uint32_t {
        if (!std::isfinite(v)) return 0;
        const double r = std::nearbyint(v);
        return r <= 0 ? 0u : r >= 255 ? 255u : uint32_t(r);
    };
    return part(red) | (part(green) << 8) | (part(blue) << 16);
}

namespace {

// Colours 1..10, shared by both scales: blue through green to red.
std::array<uint32_t, 12> RampColors() {
    // Each channel is a slope with a floor of 100, cut at 255 by Rgb. Step 1 gives (100, 100,
    // 255), step 5 (100, 255, 100) and step 10 (255, 100, 100). Entries 0 and 11 stay 0 for the
    // callers to fill.
    std::array<uint32_t, 12> c{};
    for (int i = 1; i <= 10; ++i) {
        const double red = std::max(100.0, (i - 5.5) * 128);
        const double green = std::max(100.0, (4.5 - std::fabs(i - 5.5)) * 220);
        const double blue = std::max(100.0, (5.5 - i) * 128);
        c[i] = Rgb(red, green, blue);
    }
    return c;
}

}  // namespace

std::array<uint32_t, 12> DefaultElevationColors() {
    auto c = RampColors();
    c[0] = Rgb(90, 150, 205);
    c[11] = Rgb(255, 255, 255);
    return c;
}

std::array<uint32_t, 12> DefaultSignalColors() {
    auto c = RampColors();
    c[0] = Rgb(255, 255, 255);
    c[11] = Rgb(255, 50, 90);
    return c;
}

void ApplyElevationDefaults() {
    ElevationColors = DefaultElevationColors();
    // Mode 0 also replaces the -1 that a failed read leaves, so that the thresholds are spread
    // again.
    ColorScaleMode = 0;
    LegendCorner = 1;
}

void ApplySignalDefaults() {
    SignalColors = DefaultSignalColors();
}

void ResetColorScales() {
    ElevationColors.fill(0);
    ElevationThresholds.fill(0);
    SignalColors.fill(0);
    SignalThresholds.fill(0);
    ColorScaleMode = 0;
    ColorStratified = 0;
    LegendCorner = 0;
    LegendKind = 0;
    LastLegendKind = 0;
    ColorFile = ColorFile2 = DefaultColorFile();
}

void UpdateElevationColors() {
    // A zero colour 10 marks the scale as not loaded, which is the state ResetColorScales leaves.
    if (ElevationColors[10] == 0) {
        if (!ReadColorFile(ColorFile, 0)) ApplyElevationDefaults();
    }
    const double minx = MapInfo.minx;
    const double maxx = MapInfo.maxx;
    // A flat map (lowest = highest colour elevation) has no range to spread them over: they stay.
    if (ColorScaleMode == 0 && std::isfinite(minx) && std::isfinite(maxx) && maxx > minx) {
        // A map from 0 to 1000 gives 0, 100, 200 and so on up to 1000. A bound for which RoundTo16
        // returns nothing keeps its old value.
        for (int k = 0; k <= 10; ++k) {
            if (auto t = pictext::RoundTo16(minx + (maxx - minx) * k / 10.0)) ElevationThresholds[k] = *t;
        }
    }
}

namespace {

// Up to eight hexadecimal digits, blanks around allowed.
std::optional<uint32_t> HexColor(const QString& line) {
    const QString s = line.trimmed();
    if (s.isEmpty() || s.size() > 8) return std::nullopt;
    bool ok = false;
    const uint32_t v = s.toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    return v;
}

}  // namespace

bool ReadColorFile(const QString& path, int16_t set) {
    // Set before the file is opened, so a failed elevation read leaves the mode at -1. Values are
    // stored as they are read; after a false return the lines before the bad one may already be in
    // place.
    if (set == 0) ColorScaleMode = -1;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return false;
    // A colour file is 27 short lines; anything far larger is not one.
    const QByteArray bytes = file.read(64 * 1024);
    file.close();
    const QStringList lines = pictext::SplitLines(bytes);
    if (lines.isEmpty() || lines[0].trimmed().toLower() != QLatin1String("color file")) return false;

    // Lines 2..14: leading numbers, rounded; no number reads as 0.
    auto whole = [&](int index) -> std::optional<int16_t> {
        // A missing line fails the read, unlike a line without a number.
        if (index >= lines.size()) return std::nullopt;
        return pictext::RoundTo16(pictext::LeadingNumber(lines[index]).value_or(0.0));
    };
    auto mode = whole(1);
    if (!mode) return false;
    if (set == 0) ColorScaleMode = *mode;
    auto strat = whole(2);
    if (!strat) return false;
    if (set == 0) ColorStratified = *strat;
    for (int k = 0; k <= 10; ++k) {
        // Checked for the signal set too, though its thresholds are not taken from the file.
        auto t = whole(3 + k);
        if (!t) return false;
        if (set == 0) ElevationThresholds[k] = *t;
    }
    auto& colors = set == 0 ? ElevationColors : SignalColors;
    for (int k = 0; k <= 11; ++k) {
        const int index = 14 + k;
        if (index >= lines.size()) return false;
        auto c = HexColor(lines[index]);
        if (!c) return false;
        colors[k] = *c;
    }
    (set == 0 ? ColorFile : ColorFile2) = path;
    // The corner line is optional: when it is absent or not a number the present corner stays. It
    // is taken for either set.
    if (lines.size() > 26) {
        bool ok = false;
        const int corner = lines[26].trimmed().toInt(&ok);
        if (ok && corner >= INT16_MIN && corner <= INT16_MAX) LegendCorner = int16_t(corner);
    }
    return true;
}

// The mode comes from the caller instead of ColorScaleMode, and stratification is reduced to 0 or
// 1.
ColorFileContent CurrentColorFileContent(int16_t set, int16_t scaleMode) {
    ColorFileContent c;
    c.scaleMode = scaleMode;
    c.stratified = ColorStratified != 0 ? 1 : 0;
    for (int k = 0; k <= 10; ++k)
        c.thresholds[k] = set == 0 ? double(ElevationThresholds[k]) : double(SignalThresholds[k]);
    c.colors = set == 0 ? ElevationColors : SignalColors;
    c.legendCorner = LegendCorner;
    return c;
}

// Writes 3 + 11 + 12 + 1 = 27 lines, in the order ReadColorFile expects.
QByteArray ColorFileBytes(const ColorFileContent& content) {
    QStringList lines;
    lines << QStringLiteral("Color File") << QString::number(content.scaleMode)
          << QString::number(content.stratified);
    for (double t : content.thresholds) {
        double v = std::isfinite(t) ? t : 0.0;
        // Held to the 16-bit range because ReadColorFile takes thresholds back as int16_t.
        v = std::min(32767.0, std::max(-32768.0, v));
        lines << pictext::DoubleItem(v);
    }
    for (uint32_t c : content.colors)
        lines << QString::number(c, 16).toUpper().rightJustified(6, QLatin1Char('0'));
    lines << QString::number(content.legendCorner);
    return pictext::ToCp1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

bool WriteColorFile(const QString& path, const ColorFileContent& content, QString* error) {
    return SaveFileAtomic(path, ColorFileBytes(content), error);
}

}  // namespace orv
