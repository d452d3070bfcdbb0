// Test helper: map pictures as a service sends them, encoded here (GIF, JPEG, PNG).
#pragma once

#include <QByteArray>
#include <QImage>

namespace maptest {

// A GIF89a of the picture (at most 256 colours), encoded with fixed 9-bit codes.
QByteArray GifOf(const QImage& image);
// JPEG (quality 95) and PNG of the picture.
QByteArray JpegOf(const QImage& image);
QByteArray PngOf(const QImage& image);
// A picture of one colour.
QImage Solid(int width, int height, QRgb colour);

}  // namespace maptest
