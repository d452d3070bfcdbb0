// Reading, checking and writing the main window's placement.
#include "Placement.h"

#include "Settings.h"

namespace orv {

bool PlacementAccepted(const Placement& p, double screenWidth, double screenHeight) {
    return p.width > 0 && p.height > 0 && p.left >= 0 && p.top >= 0 && p.left < screenWidth &&
           p.top < screenHeight && p.height < screenHeight;
}

std::optional<Placement> ReadPlacement() {
    Placement p;
    double* fields[] = {&p.left, &p.top, &p.width, &p.height};
    const char* keys[] = {"MainLeft", "MainTop", "MainWidth", "MainHeight"};
    const double defaults[] = {1000, 1000, 6500, 6500};
    for (int i = 0; i < 4; ++i) {
        const QString text = ReadSetting(keys[i], QString::number(defaults[i]));
        auto v = LocaleNumber(text);
        if (!v) return std::nullopt;
        *fields[i] = *v;
    }
    return p;
}

void WritePlacement(const Placement& p, bool normal) {
    const double fields[] = {p.left, p.top, p.width, p.height};
    const char* keys[] = {"MainLeft", "MainTop", "MainWidth", "MainHeight"};
    for (int i = 0; i < 4; ++i)
        WriteSetting(keys[i], normal ? FloatText(static_cast<float>(fields[i])) : QStringLiteral("0"));
}

}  // namespace orv
