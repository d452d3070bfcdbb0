// "Fit map to units": the map centre and north-south extent that take in every placed unit.
#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace orv {

struct UnitPlacement {
    float lon = 0;  // degrees, east positive
    float lat = 0;  // degrees, north positive
    bool enabled = false;
};

struct MapFit {
    float lon = 0;  // centre
    float lat = 0;
    double spanDeg = 0;   // north-south extent in degrees, before the margin
    double heightKm = 0;  // the map's height with a 10 % margin
};

// The box around the enabled units that are placed (a unit at exactly 0, 0 is not), centred, and
// its north-south extent or its east-west extent brought to the proportions of a grid whose upper
// bounds are `upperX` and `upperY`, whichever is larger. Nothing when no extent results (no unit,
// or all at one point) or the grid has no columns to divide by.
std::optional<MapFit> FitMapToUnits(const std::vector<UnitPlacement>& units, int upperX, int upperY);

// The height box's text: kilometres with two decimals, in the user's decimal form.
QString MapFitHeightText(double heightKm);
// A centre coordinate's text as the user reads a single-precision value.
QString MapFitCoordinateText(float degrees);

}  // namespace orv
