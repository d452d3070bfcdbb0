// Reading, checking and writing the main window's placement.
#include "Placement.h"

#include <cmath>

#include "Settings.h"
#include "SettingsStore.h"

namespace orv {

namespace {
const char* const kKeys[] = {"MainLeft", "MainTop", "MainWidth", "MainHeight"};
}  // namespace

bool PlacementAccepted(const Placement& p, double screenWidth, double screenHeight) {
    return p.width > 0 && p.height > 0 && p.left >= 0 && p.top >= 0 && p.left < screenWidth &&
           p.height < screenHeight;
}

std::optional<Placement> ReadPlacement() {
    Placement p;
    double* fields[] = {&p.left, &p.top, &p.width, &p.height};
    const double defaults[] = {1000, 1000, 6500, 6500};
    for (int i = 0; i < 4; ++i) {
        const QString text = ReadSetting(kKeys[i], QString::number(defaults[i]));
        auto v = LocaleNumber(text);
        if (!v || !std::isfinite(*v)) return std::nullopt;
        *fields[i] = *v;
    }
    return p;
}

void WritePlacement(const Placement& p) {
    const double fields[] = {p.left, p.top, p.width, p.height};
    for (int i = 0; i < 4; ++i) WriteSetting(kKeys[i], FloatText(static_cast<float>(fields[i])));
}

void WriteMaximisedPlacement() {
    for (const char* key : kKeys) WriteSetting(key, QStringLiteral("0"));
}

}  // namespace orv
