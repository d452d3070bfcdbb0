// The main window's saved placement: whether it can be used, in twips (15 per pixel).
#pragma once

#include <QRect>
#include <QString>
#include <optional>

namespace orv {

constexpr int TwipsPerPixel = 15;

struct Placement {
    double left = 1000, top = 1000, width = 6500, height = 6500;  // twips
};

// A placement is used, and written, only when it has a size, starts on the screen and fits its
// height: width > 0, height > 0, 0 <= left < screen width, 0 <= top < screen height and
// height < screen height.
bool PlacementAccepted(const Placement& p, double screenWidth, double screenHeight);
// Reads "MainLeft", "MainTop", "MainWidth", "MainHeight"; empty when none was saved or any of
// them is unreadable.
std::optional<Placement> ReadPlacement();
// Writes the four keys (locale float texts) when the placement is accepted on the screen;
// otherwise leaves the saved one as it is. True when written.
bool WritePlacement(const Placement& p, double screenWidth, double screenHeight);
// Where the main window goes without a usable saved placement: three quarters of the screen's
// free area (pixels) each way, centred on it.
Placement DefaultPlacement(const QRect& freeArea);

}  // namespace orv
