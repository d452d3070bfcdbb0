// The main window's saved placement: whether it can be used, in twips (15 per pixel).
#pragma once

#include <QString>
#include <optional>

namespace orv {

constexpr int TwipsPerPixel = 15;

struct Placement {
    double left = 1000, top = 1000, width = 6500, height = 6500;  // twips
};

// The saved placement is used when it is readable, has a size, starts on the screen and fits its
// height: width > 0, height > 0, 0 <= left < screen width, 0 <= top < screen height and
// height < screen height.
bool PlacementAccepted(const Placement& p, double screenWidth, double screenHeight);
// Reads "MainLeft", "MainTop", "MainWidth", "MainHeight"; empty when any of them is unreadable.
std::optional<Placement> ReadPlacement();
// Writes the four keys (locale float texts), or "0" for all four when `normal` is false.
void WritePlacement(const Placement& p, bool normal);

}  // namespace orv
