// The side view of a link: terrain raised by the earth bulge, antennas, Fresnel zones, the ground
// coloured by the reception margin, the direct ray and the horizon rays; it also writes the report.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <cstdint>
#include <functional>

namespace orv {

// The grey of the radio link window's picture: every view is drawn on it, and the pale Fresnel
// zones and the yellow ground need it to show.
inline const QColor LinkViewBackground(190, 190, 190);

// Window onto the picture in profile coordinates: x is the profile point index (0 at A), y metres
// above sea level growing upwards.
// A user scale over the picture: x = left at the left edge and left + width at the right edge,
// y = top at the top edge and top + height at the bottom edge. Width or height may be negative,
// which turns that axis round (the profile counts metres upwards).
struct ChartScale {
    double left = 0, top = 0, width = 1, height = 1;
    QPointF toPixel(double x, double y, const QSize& size) const;
    double xFromPixel(double px, int pixelWidth) const;
};

// Result of ShowLinkProfile.
struct LinkProfileResult {
    int16_t n = 0;         // intervals; 0: nothing drawn, nothing changed
    bool modelOk = false;  // the model computed the profile (always false without a net)
    double margin = 0;     // worst reception margin of the run
    QColor lastColor;      // colour of the ground at B, also the map link's colour
    ChartScale scale;
};

// Ground colour for a margin in dB: rounded, green from 3, yellow from -3, red below.
QColor MarginColor(double marginDb);

// Earth-curvature coefficient in metres per km^2; refractivity < 0 means no net (standard earth).
double BulgeCoefficient(double refractivity);

// Draws the link of A and B in `net` (below 1: no shared net) on `picture` (cleared first) and
// fills the report lines. A profile that cannot be built leaves picture and report as they were.
LinkProfileResult ShowLinkProfile(int16_t unitA, int16_t unitB, int16_t net, QImage& picture);

// Where the link goes on the map pictures after a profile is drawn (set by the window layer).
using LinkOnMapsDrawer = std::function<void(int16_t unitA, int16_t unitB, QColor color)>;
void SetLinkOnMapsDrawer(LinkOnMapsDrawer drawer);
// Draws the link of A and B on the map pictures in `color` (nothing while no drawer is set).
void LinkOnMaps(int16_t unitA, int16_t unitB, QColor color);

}  // namespace orv
