// The computed link drawn on every map picture: a bordered line from A to B in the colour of the
// margin at B, with an arrow head at its middle pointing to B.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <cstdint>

namespace orv {

// The link line with its arrow head on `layer`, from pixel a to pixel b.
void DrawLinkArrow(QImage& layer, QPointF a, QPointF b, QColor color);

// Replaces the volatile drawings of every picture window holding both ends by the link, then
// redraws the two units. 3D views are left out until they exist.
void DrawLinkOnMaps(int16_t unitA, int16_t unitB, QColor color);

}  // namespace orv
