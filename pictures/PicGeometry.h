// The geometry of the picture tools: corners and sizes of rotated, projected and orthorectified
// pictures, the user georeference by centre and size, picture areas, map fitting and print placement.
// Plain computations on PicData; the windows apply them.
#pragma once

#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <optional>

#include "PicData.h"

namespace orv {

// Radius of the sphere the picture tools measure on.
constexpr double kPictureEarthRadiusKm = 6367.0;

// A new picture never exceeds these: larger results are scaled down with their shape kept (their
// corners do not depend on their size, so only the resolution drops).
constexpr int kMaxPictureSide = 16384;
constexpr double kMaxPicturePixels = 40.0e6;
// w x h rounded to whole pixels (at least 1 x 1) within the limits above.
QSize CapPictureSize(double w, double h);

// A picture window holds its picture and a drawing layer of the same size, 8 bytes a pixel: a
// picture of more pixels than this (10 000 x 10 000, 800 MB) is refused before it is made.
constexpr double kMaxWindowPicturePixels = 100.0e6;
// Why a picture of w x h pixels cannot be made (its size and the memory it would take), or empty.
QString PictureSizeRefusal(double w, double h);

// The corner members only.
struct GeoCorners {
    float lon1 = 0, lat1 = 0, lon2 = 0, lat2 = 0, lon3 = 0, lat3 = 0, lon4 = 0, lat4 = 0;
    static GeoCorners Of(const PicData& p);
    void applyTo(PicData& p) const;
};

// Rotation by `angleDeg` clockwise of a W x H picture: the turned bounding box (W', H') and the new
// picture's four corners as positions in the old picture's pixels.
struct RotationPlan {
    double boxWidth = 0, boxHeight = 0;
    float x[4] = {}, y[4] = {};
};
RotationPlan PlanRotation(int W, int H, float angleDeg);
QSize RotatedPictureSize(const RotationPlan& plan, float stretch);

// A new picture: its kind, corners and size.
struct NewPicturePlan {
    int16_t kind = PicCalibrated;
    GeoCorners corners;
    QSize size;
};
// Projection of a kind 1 or 2 picture of W x H pixels: nothing when it has no corners or spans more
// than 180 degrees of longitude.
std::optional<NewPicturePlan> PlanProjection(const PicData& a, int W, int H);
// Orthorectification of a kind 2 picture: nothing for other kinds, no corners, more than 180 degrees
// of longitude or no latitude span.
std::optional<NewPicturePlan> PlanOrthorectify(const PicData& a, int W, int H);

// North-oriented corners of a plain latitude-longitude picture around a centre with a vertical size,
// one pixel stepping the same angle of longitude across as of latitude down. Nothing when the size is not a number or spans less than
// 0.0001 degree, the centre lies at a pole, or the corners would leave the globe.
std::optional<GeoCorners> CentreSizeCorners(double lonC, double latC, double sizeKm, int scaleWidth,
                                            int scaleHeight);
// Four corners worth calibrating a picture with: every value finite and in range, and spanning some
// longitude and some latitude.
bool UsableCorners(const GeoCorners& c);
// Top and bottom along parallels, left and right along meridians (tolerance spread / 200, at least
// 0.00002 degree).
bool IsNorthRectangle(const PicData& p);

// Distance in km between two positions on the picture tools' sphere, across the date line.
double GroundDistanceKm(double lonP, double latP, double lonQ, double latQ);
// Ground area of a kind 1 or 2 picture in km2: width along its middle row times height along its
// middle column; 0 when it cannot be measured.
double PictureAreaKm2(const PicData& p, int scaleWidth, int scaleHeight);

// What "Fit map to picture/selection" enters into the map properties: the centre, the size in pixels
// and the north-south extent in km. Nothing for other kinds or no latitude extent.
struct MapFitFromPicture {
    double lon = 0, lat = 0;
    int width = 0, height = 0;
    double heightKm = 0;
};
std::optional<MapFitFromPicture> FitMapToPictureValues(const PicData& p, int scaleWidth, int scaleHeight,
                                                       const std::optional<QRect>& selection);

// Printing: the picture's aspect a (width / height) decides the orientation (landscape above 1), and
// the picture fills the printable area in one direction from its top-left corner.
bool PrintLandscape(double aspect);
QRectF PrintTarget(double aspect, const QRectF& printable);
// The preview box of the printer dialog: its interior keeps the picture's aspect within the list's
// width and the preview's design height (2 pixels of border each way).
QSize PrintPreviewSize(double aspect, int listWidth, int designHeight);

}  // namespace orv
