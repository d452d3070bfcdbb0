// The toolbar's pictures: one drawing per command in one style, made at any size, so that they stay
// sharp at 16 and 24 pixels and on screens of any pixel density.
#pragma once

#include <QIcon>
#include <QPixmap>

class QPainter;

namespace orv {

// Draws toolbar picture `icon` (0..29) into the square 0..16 of the painter's current coordinates.
void PaintToolIcon(QPainter& p, int icon);
// The picture at `side` pixels (device-independent), for a screen of `devicePixelRatio`.
QPixmap ToolIconPixmap(int icon, int side, qreal devicePixelRatio = 1.0);
// The picture with sizes 16, 24, 32 and 48; Qt makes the greyed look of a disabled command.
QIcon ToolIcon(int icon);

}  // namespace orv
