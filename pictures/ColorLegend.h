// The colour legend box drawn on a picture.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace orv {

// Title of the legend of a kind; thresholdUnit is the signal unit of the coverage windows
// (1 dBm, 2 µV, 3 dBµV/m, other S-units).
QString LegendTitle(int16_t kind, int16_t thresholdUnit);
// The twelve cell labels: "<", then the lower bound of each colour.
QStringList LegendLabels(int16_t kind);

// Draws the legend of LegendKind at LegendCorner onto `surface` (the picture's drawing layer),
// then records LastLegendKind and returns LegendKind to 0. `windowBri` is the picture's
// brightness, taken from the map when still 0 (interpolated elevation legends only). Returns the
// part of the surface it may have painted (every changed pixel lies in it).
QRect DrawLegend(QImage& surface, float& windowBri, int16_t thresholdUnit);

}  // namespace orv
