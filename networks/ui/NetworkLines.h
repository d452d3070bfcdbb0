// The radio networks on the picture windows: one line per linked pair of units, coloured by how
// good the link is, with the units drawn over them.
#pragma once

#include <QImage>
#include <QPoint>
#include <cstdint>

namespace orv {

// Network drawing modes.
enum NetDrawMode : int16_t {
    NetDrawAll = 0,        // units and links
    NetDrawUnits = 1,      // units only, no link computation
    NetDrawNeedlines = 2,  // links only
};

// Redraws the networks on every picture window in `mode` (any other value draws all). Links need
// the radio link analysis' computation; without one only the units are drawn.
void DrawNetworks(int16_t mode);

// Paints the line of class 1..6 from a to b on `layer`, over its dark line when `darkBackground`.
void DrawLinkLine(QImage& layer, QPoint a, QPoint b, int linkClass, bool darkBackground);

// Plugs the drawing into the View menu's "Show networks" items (index = mode).
void ConnectNetworkLines();

}  // namespace orv
