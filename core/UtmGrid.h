// A UTM grid drawn over a georeferenced map picture, in the zone of the picture's centre.
#pragma once

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace orv {

// What the grid needs of a picture window; the picture window implements it over its surface.
class GridPicture {
public:
    virtual ~GridPicture() = default;
    // 1 north-up map, 2 four-corner calibrated; other kinds get no grid.
    virtual int16_t pictureType() const = 0;
    // Size of the drawing surface in pixels.
    virtual double scaleWidth() const = 0;
    virtual double scaleHeight() const = 0;
    // Corners 1 north-west, 2 north-east, 3 south-east, 4 south-west (index 0..3), degrees.
    virtual std::array<float, 4> cornerLon() const = 0;
    virtual std::array<float, 4> cornerLat() const = 0;
    virtual bool pixelToLonLat(double x, double y, double& lon, double& lat) const = 0;
    virtual bool lonLatToPixel(double lon, double lat, double& x, double& y) const = 0;
    virtual void clearVolatileLayer() = 0;
    // Solid pen of width 1; colour with red in the low byte.
    virtual void drawLine(double x1, double y1, double x2, double y2, uint32_t colour) = 0;
    // The keep question that ends a drawing; true when the drawing became part of the picture.
    virtual bool askKeepDrawing(const QString& noun) = 0;
};

// A picture given by its corners, with its volatile layer as a transparent image: the grid's own
// surface until a picture window offers one, and the surface of the tests.
class CornerImagePicture : public GridPicture {
public:
    CornerImagePicture(int width, int height, int16_t type, std::array<float, 4> lon,
                       std::array<float, 4> lat);

    int16_t pictureType() const override { return type_; }
    double scaleWidth() const override { return layer_.width(); }
    double scaleHeight() const override { return layer_.height(); }
    std::array<float, 4> cornerLon() const override { return lon_; }
    std::array<float, 4> cornerLat() const override { return lat_; }
    // Bilinear in the four corners, u = x / (width - 1), v = y / (height - 1); true inside.
    bool pixelToLonLat(double x, double y, double& lon, double& lat) const override;
    // The inverse: linear for a north-up map, solved by Newton steps for four corners.
    bool lonLatToPixel(double lon, double lat, double& x, double& y) const override;
    void clearVolatileLayer() override;
    void drawLine(double x1, double y1, double x2, double y2, uint32_t colour) override;
    bool askKeepDrawing(const QString& noun) override;

    const QImage& volatileLayer() const { return layer_; }
    // Answers the keep question (default: leave the drawing on the volatile layer).
    std::function<bool(const QString& noun)> keepAnswer;

private:
    QImage layer_;
    int16_t type_;
    std::array<float, 4> lon_;
    std::array<float, 4> lat_;
};

// Draws the grid of 1 km (spacing index below 1) or 10 km lines in `colour` as task 1, then shows
// the north azimuth and asks whether to keep it. Pictures a degree or more wide get a warning and no
// grid; pictures across a zone boundary get a warning and the centre's zone.
void DrawUtmGrid(GridPicture* form, int16_t spacingIndex, uint32_t colour);

}  // namespace orv
