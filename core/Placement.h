// The main window's saved placement: whether it can be used, in twips (15 per pixel).
#pragma once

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
// Reads "MainLeft", "MainTop", "MainWidth", "MainHeight" (defaults 1000, 1000, 6500, 6500); empty
// when any of them does not read as a number.
std::optional<Placement> ReadPlacement();
// Writes the four keys as the user's locale writes numbers.
void WritePlacement(const Placement& p);
// Writes "0" to the four keys: the window was maximised or minimised, and the next start opens
// maximised.
void WriteMaximisedPlacement();

}  // namespace orv
