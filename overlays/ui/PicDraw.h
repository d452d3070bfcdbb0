// Pixel-exact drawing on a picture window's volatile layer: colours as 0x00BBGGRR, the copy pen and
// the mask pen (AND with the shown picture), segment and polygon clipping, and the fonts of the
// overlay drawings.
#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace orv {

class PictureSurface;
class frmPic;

QColor BgrColour(uint32_t bgr);
uint32_t ToBgr(QRgb rgb);
// Each channel 255 where the colour's is below 128, else 0.
uint32_t ContrastColour(uint32_t bgr);

// The pixel as shown (kept picture with the layer over it), 0x00BBGGRR.
uint32_t ShownPixel(const PictureSurface* s, int x, int y);
// An opaque pixel of the layer.
void SetLayerPixel(PictureSurface* s, int x, int y, uint32_t bgr);

// Paints a shape (drawn by `paint` in any opaque colour, without antialiasing) in `bgr`: with the
// copy pen the colour replaces the pixels, with the mask pen each becomes colour AND pixel.
// `bounds` holds the shape (pen width included).
void PaintShape(PictureSurface* s, uint32_t bgr, bool mask, const QRectF& bounds,
                const std::function<void(QPainter&)>& paint);

// The part of the segment inside `r` (Liang-Barsky), or nothing. Non-finite ends give nothing.
std::optional<std::pair<QPointF, QPointF>> ClipSegment(const QRectF& r, QPointF a, QPointF b);
// The polygon cut to `r` (Sutherland-Hodgman); empty when nothing of it lies inside.
std::vector<QPointF> ClipPolygon(const QRectF& r, const std::vector<QPointF>& poly);

// The picture plus a margin of 100 pixels, where object shapes are cut.
QRectF ObjectClipRect(const PictureSurface* s);

// The label font of the settings (DrawFontName, size, bold, italic).
QFont DrawingFont();
// "Small fonts" at 7 points.
QFont SmallFont();
// The font of the window's first unit label (the picture's font when it has none), not italic.
QFont UnitLabelFont(frmPic* window);

// A text box drawn at (x, y): filled first in `boxBgr` when given, then the text in `textBgr`.
void DrawTextAt(PictureSurface* s, const QFont& font, int x, int y, const QString& text, uint32_t textBgr,
                std::optional<uint32_t> boxBgr, int boxExtraW = 0, int boxExtraH = 0);
QSize TextSize(const PictureSurface* s, const QFont& font, const QString& text);

// Lets queued events run (the drawings' yield).
void YieldToEvents();

}  // namespace orv
