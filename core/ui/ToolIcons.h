// The toolbar's pictures. The standard actions (new, open, save, properties, previous, next, print,
// copy, paste, stop) take the desktop's icon theme where it has them; everything else, and every
// standard action the theme lacks, is the program's own drawing, an SVG file among its resources,
// made at any size so that it stays sharp at 16 and 24 pixels and on screens of any pixel density.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace orv {

// The picture of toolbar icon `icon` (0..29) at `side` pixels (device-independent), for a screen of
// `devicePixelRatio`.
QPixmap ToolIconPixmap(int icon, int side, qreal devicePixelRatio = 1.0);
// The picture with sizes 16, 24, 32 and 48; Qt makes the greyed look of a disabled command.
QIcon ToolIcon(int icon);
// The resource path of one of the program's own drawings ("radio-link" ->
// ":/toolbar/radio-link.svg").
QString ToolDrawingPath(const QString& name);

}  // namespace orv
