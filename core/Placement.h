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

// A saved placement is used when it has a size, starts on the screen and is not as high as the
// screen: width > 0, height > 0, left >= 0, top >= 0, left < screen width and height < screen
// height (the top is not compared with the screen height).
bool PlacementAccepted(const Placement& p, double screenWidth, double screenHeight);
// Whether an exit has written a placement (any of the four keys is present): a first start has none.
bool PlacementSaved();
// Reads "MainLeft", "MainTop", "MainWidth", "MainHeight" (defaults 1000, 1000, 6500, 6500); empty
// when any of them does not read as a number.
std::optional<Placement> ReadPlacement();
// Whether the window was maximised (or minimised) when the placement was written: "MainState" 2.
bool PlacementMaximised();
// Writes the four keys as the user's locale writes numbers, and "MainState": 2 when the window was
// not in its normal state (the placement is then the one it takes when restored), else 0.
void WritePlacement(const Placement& p, bool maximised = false);
// The placement of a start without a usable saved one: three quarters of the free area of the
// screen each way, centred in it.
Placement DefaultPlacement(const QRect& freeArea);

}  // namespace orv
