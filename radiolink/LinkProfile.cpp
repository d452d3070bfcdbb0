/*
 * Computes the side view of one link and paints it into the caller's image, leaving its figures in
 * globals that the report reads. ShowLinkProfile extracts the profile, runs the link model when a
 * net is given, settles the vertical scale and then paints from back to front. Point i lies at
 * index i + 3 of Profile, PathLoss and CurvedProfile alike. The model lines of the report wait
 * until the drawing loop has found the worst Fresnel ratio, and the map link comes last because it
 * takes the colour of the ground at B.
 */
#include "LinkProfile.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "AppSettings.h"
#include "GreatCircleProfile.h"
#include "LinkModel.h"
#include "LinkReport.h"
#include "NetModel.h"

namespace orv {

namespace {

// A function-local static is built on first use, so the setter works even when called during the
// start-up of another source file.
LinkOnMapsDrawer& Drawer() {
    static LinkOnMapsDrawer drawer;
    return drawer;
}

const QColor MastColor(128, 0, 128);
const QColor ZoneColor(233, 233, 233);

}  // namespace

void SetLinkOnMapsDrawer(LinkOnMapsDrawer drawer) {
    Drawer() = std::move(drawer);
}

void LinkOnMaps(int16_t unitA, int16_t unitB, QColor color) {
    if (Drawer()) Drawer()(unitA, unitB, color);
}

// Neither extent may be zero. With top 300 and height -300, y = 150 gives -150 / -300 = 0.5, half
// way down the picture.
QPointF ChartScale::toPixel(double x, double y, const QSize& size) const {
    return {(x - left) / width * size.width(), (y - top) / height * size.height()};
}

double ChartScale::xFromPixel(double px, int pixelWidth) const {
    return pixelWidth > 0 ? left + px / pixelWidth * width : left;
}

// Rounding comes before the comparison, so 2.6 dB counts as 3 and is green, while -3.4 dB counts
// as -3 and is still yellow.
QColor MarginColor(double marginDb) {
    const double m = std::nearbyint(marginDb);
    if (m >= 3) return {0, 255, 0};
    if (m >= -3) return {255, 255, 0};
    return {255, 0, 0};
}

// Higher refractivity flattens the bulge: 301 gives about (1 - 0.25) / 12.75 = 0.0588, against
// 0.0784 for the standard earth. Above roughly 550 the coefficient turns negative.
double BulgeCoefficient(double refractivity) {
    if (refractivity < 0) return 1.0 / 12.75;
    return (1.0 - 0.04665 * std::exp(refractivity / 179.3)) / 12.75;
}

LinkProfileResult ShowLinkProfile(int16_t unitA, int16_t unitB, int16_t net, QImage& picture) {
    LinkProfileResult result;
    const bool withNet = net >= 1;
    // With the elevation files in use the profile follows the great circle between the antenna tops.
    const int16_t n = SRTMuse != 0 ? ProfileFromFiles(LinkState, unitA, unitB,
                                                      withNet ? MemberAntennaHeight(net, unitA) : 0.0,
                                                      withNet ? MemberAntennaHeight(net, unitB) : 0.0)
                                   : ProfileFromMap(unitA, unitB);
    if (n <= 0) return result;
    result.n = n;

    // Starts far above any real clearance so that the first inner point replaces it.
    WorstFresnelRatio = 1e12f;
    WorstFresnelKm = 0;
    picture.fill(LinkViewBackground);

    PathLoss.fill(0.0);
    // The units' own elevations replace the extracted end points, so the masts stand on them.
    // ComputePathElevationAngle later reads the same two entries.
    Profile[3] = Units(unitA).Elevation;
    Profile[n + 3] = Units(unitB).Elevation;
    double topA = Profile[3], topB = Profile[n + 3];
    double g = 0;
    if (!withNet) {
        topA += DefaultHeightA;
        topB += DefaultHeightB;
        LinkParams.HeightA = DefaultHeightA;
        LinkParams.HeightB = DefaultHeightB;
    } else {
        // On failure the picture is already cleared and result.n already set, but the scale keeps
        // its defaults and no link goes to the maps.
        if (!LoadLinkParams(unitA, unitB, net)) {
            ReportNoNet();
            return result;
        }
        const LinkMargin m = RunLinkModel(unitA, unitB, net, 0);
        result.modelOk = m.ok;
        result.margin = m.value;
        ReportProfileLines(Units(unitA).Name, Units(unitB).Name);
        topA += LinkParams.HeightA;
        topB += LinkParams.HeightB;
        // A failed run leaves no loss along the path: its ground shows the 1000 dB shortfall.
        g = m.ok ? GainAB : GainAB - FailedLoss;
    }

    const double D = PathDistance;
    const double f = LinkParams.Frequency;
    const double k = BulgeCoefficient(withNet ? LinkParams.Refractivity : -1.0);
    // Flat ground gets 50 m of headroom: 100 to 110 m becomes 100 to 160 m. This also keeps the
    // range above zero, which toPixel divides by.
    if (ProfileMax - ProfileMin < 50.0f) ProfileMax += 50.0f;
    ProfileMax = static_cast<float>(std::max({static_cast<double>(ProfileMax), topA, topB}));
    ProfileMin = static_cast<float>(std::min({static_cast<double>(ProfileMin), topA, topB}));
    // The bulge k * d1 * d2 peaks at mid-path, where both distances are D / 2. Adding that peak
    // leaves room for the raised ground: without a net, 20 km adds 100 / 12.75 = 7.8 m.
    ProfileMax = static_cast<float>(ProfileMax + k * (D / 2) * (D / 2));
    const double range = static_cast<double>(ProfileMax) - ProfileMin;
    ChartScale& s = result.scale;
    // Leaves 2% free at each side, and below an eighth of the range under the lowest point. For
    // heights of 100 to 300 m the top is 375 and the bottom 375 - 300 = 75.
    s.left = -0.02 * n;
    s.width = 1.04 * n;
    s.top = ProfileMax + 0.375 * range;
    s.height = -1.5 * range;  // metres upwards

    QPainter painter(&picture);
    const QSize size = picture.size();
    const auto P = [&](double x, double y) { return s.toPixel(x, y, size); };
    const auto pen = [&](const QColor& c, int w) { painter.setPen(QPen(c, w, Qt::SolidLine, Qt::FlatCap)); };

    // Fresnel zones, earth base line and the bulged ground.
    double pb = 0, pz = topA;
    // Radii at the previous point; they start at zero because the zones close at antenna A.
    double pF[3] = {0, 0, 0};
    const double zoneFactor[3] = {1.0, std::sqrt(2.0), std::sqrt(3.0)};
    for (int i = 1; i <= n; ++i) {
        const double x = static_cast<double>(i) / n;
        const double d1 = x * D, d2 = D - d1;
        const double b = k * d1 * d2;
        const double z = topA * (1 - x) + topB * x;
        // First zone radius in metres from km and MHz: 20 km at 100 MHz gives sqrt(0.25 * 20 /
        // 100) / 0.001827906, about 122 m at mid-path. Zero also switches off the clearance search
        // below.
        const double F1 = f > 0 && D > 0 ? std::sqrt(x * (1 - x) * D / f) / 0.001827906 : 0.0;
        if (withNet) {
            pen(ZoneColor, 1);
            for (int j = 0; j < 3; ++j) {
                const double Fj = F1 * zoneFactor[j];
                painter.drawLine(P(i - 1, pz - pF[j]), P(i, z - Fj));
                painter.drawLine(P(i - 1, pz + pF[j]), P(i, z + Fj));
                pF[j] = Fj;
            }
        }
        pen(Qt::black, 1);
        painter.drawLine(P(i - 1, ProfileMin + pb), P(i, ProfileMin + b));
        pb = b;
        pz = z;
        // The end points stay out because F1 is zero at B; they are copied after the loop without
        // a bulge.
        if (i < n) {
            CurvedProfile[i + 3] = b + Profile[i + 3];
            if (withNet && F1 > 0) {
                // Height of the direct ray above the raised ground in units of F1. A ray at 250 m
                // over ground at 190 m with F1 = 100 m gives 0.6; ground above the ray gives a
                // negative ratio.
                const double c = (z - CurvedProfile[i + 3]) / F1;
                if (c < WorstFresnelRatio) {
                    WorstFresnelRatio = static_cast<float>(c);
                    WorstFresnelKm = static_cast<float>(d1);
                }
            }
        }
    }
    CurvedProfile[3] = Profile[3];
    CurvedProfile[n + 3] = Profile[n + 3];

    // Masts and the ground coloured by the margin A to B.
    pen(MastColor, 2);
    painter.drawLine(P(0, topA), P(0, Profile[3]));
    QPointF at = P(0, Profile[3]);
    QColor color;
    for (int i = 1; i <= n; ++i) {
        // The model starts at the second point: the first keeps its cleared loss and shows the
        // full gain's colour.
        color = withNet ? MarginColor(g - PathLoss[i + 3]) : MarginColor(0.0);
        pen(color, 2);
        const QPointF next = P(i, CurvedProfile[i + 3]);
        painter.drawLine(at, next);
        at = next;
    }
    pen(MastColor, 2);
    painter.drawLine(at, P(n, topB));
    pen(color, 1);
    painter.drawLine(P(n, topB), P(0, topA));
    result.lastColor = color;

    if (withNet) {
        // A file profile brings its own central angle; the grid profile's is derived from its length.
        ReportModelLines(Units(unitA).Name, Units(unitB).Name, result.margin, WorstFresnelRatio,
                         WorstFresnelKm, SRTMuse != 0 ? PathAngle : -1.0);
        // Path length in metres: number of intervals times their spacing.
        const double L = Profile[1] * Profile[2];
        const double gamma = LinkParams.EarthCurvature;
        const double t1 = LinkParams.HorizonAngleA + L * gamma / 2;
        const double t2 = LinkParams.HorizonAngleB + L * gamma / 2;
        if (result.modelOk && LinkParams.LineOfSight == 0 && t1 + t2 != 0 && D > 0) {
            // The horizon rays meet where hA + t1 * s = hB + t2 * (L - s), solved for s and turned
            // into km. With equal tops, both angles 0.01 and L = 20000 m, s = 200 / 0.02 = 10000
            // m, or 10 km.
            const double sKm =
                ((Profile[n + 3] + LinkParams.HeightB) - (Profile[3] + LinkParams.HeightA) + t2 * L) /
                (t1 + t2) / 1000;
            const QPointF cross = P(sKm * n / D, topA + t1 * sKm * 1000);
            if (std::isfinite(cross.x()) && std::isfinite(cross.y())) {
                pen(color, 1);
                painter.drawLine(P(0, topA), cross);
                painter.drawLine(cross, P(n, topB));
            }
        }
    } else {
        ReportNoNet();
    }
    painter.end();
    LinkOnMaps(unitA, unitB, color);
    return result;
}

}  // namespace orv
