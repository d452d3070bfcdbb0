// Reading, checking and writing the main window's placement.
#include "Placement.h"

#include <algorithm>
#include <cmath>

#include "Settings.h"
#include "SettingsStore.h"

namespace orv {

namespace {
// Moves the main window's placement between the settings store and a Placement in twips, and
// judges or computes one. Reading and writing pair these keys by position with left, top, width
// and height, so the order here must match both field arrays. Numbers pass through the locale
// conversions of Settings.
const char* const kKeys[] = {"MainLeft", "MainTop", "MainWidth", "MainHeight"};
const char* const kStateKey = "MainState";
}  // namespace

bool PlacementAccepted(const Placement& p, double screenWidth, double screenHeight) {
    // The screen sizes must be in twips too.
    return p.width > 0 && p.height > 0 && p.left >= 0 && p.top >= 0 && p.left < screenWidth &&
           p.height < screenHeight;
}

bool PlacementSaved() {
    return std::any_of(std::begin(kKeys), std::end(kKeys),
                       [](const char* key) { return HasSetting(QString::fromLatin1(key)); });
}

std::optional<Placement> ReadPlacement() {
    Placement p;
    double* fields[] = {&p.left, &p.top, &p.width, &p.height};
    const double defaults[] = {1000, 1000, 6500, 6500};
    for (int i = 0; i < 4; ++i) {
        // An absent key takes its default as text and goes through the same parser.
        const QString text = ReadSetting(kKeys[i], QString::number(defaults[i]));
        auto v = LocaleNumber(text);
        if (!v || !std::isfinite(*v)) return std::nullopt;
        *fields[i] = *v;
    }
    return p;
}

bool PlacementMaximised() {
    // Any other text counts as the normal state.
    return ReadSetting(kStateKey, QStringLiteral("0")).trimmed() == QLatin1String("2");
}

void WritePlacement(const Placement& p, bool maximised) {
    const double fields[] = {p.left, p.top, p.width, p.height};
    for (int i = 0; i < 4; ++i) WriteSetting(kKeys[i], FloatText(static_cast<float>(fields[i])));
    WriteSetting(kStateKey, maximised ? QStringLiteral("2") : QStringLiteral("0"));
}

Placement DefaultPlacement(const QRect& freeArea) {
    // At least one pixel, even for an empty area.
    const int w = std::max(1, freeArea.width() * 3 / 4);
    const int h = std::max(1, freeArea.height() * 3 / 4);
    Placement p;
    // A free area of 1920 by 1040 at 0,0 gives 1440 by 780 pixels, so left is 240 * 15 = 3600 and
    // top 130 * 15 = 1950.
    p.left = double(freeArea.x() + (freeArea.width() - w) / 2) * TwipsPerPixel;
    p.top = double(freeArea.y() + (freeArea.height() - h) / 2) * TwipsPerPixel;
    p.width = double(w) * TwipsPerPixel;
    p.height = double(h) * TwipsPerPixel;
    return p;
}

}  // namespace orv
