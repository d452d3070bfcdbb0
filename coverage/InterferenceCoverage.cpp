// The interference coverage: settings, set-up, the class of a cell, the walk and the pattern marks.
#include "InterferenceCoverage.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "AntennaPattern.h"
#include "AppSettings.h"
#include "ColorScale.h"
#include "CoverageSettings.h"
#include "Geodesy.h"
#include "LinkModel.h"
#include "MapData.h"
#include "NetModel.h"
#include "PicTransform.h"
#include "Settings.h"
#include "SignalScale.h"

namespace orv {

// Classes the cells of a picture by how the signals of two transmitters compare at a mobile
// receiver, and paints the classes over the map. MakeInterferenceSetup gathers the program-wide
// inputs into one InterferenceSetup or refuses the run. RunInterferenceWalk then hands its walk
// part to WalkCells and, row by row, sends the columns through ClassifyCell, which turns link
// results into levels and path lengths for ClassifyInterference. DrawInterferenceMarks needs the
// same set-up and a canvas, so it can follow the walk. In the paired arrays index 0 is LinkUnitA
// and index 1 is IntfUnit, and that order must match the walk's ends.
QString IntfFile = QStringLiteral("omni.ant");
float IntfAntAzt = 0;
uint8_t IntfAntDraw = 0;
int16_t IntfUnit = 3;
float IntfSI = 10;
float IntfAD = 0;
uint32_t IntfColor = 255;
uint32_t IntfADcol = 65535;
float IntfTO1 = 0, IntfTO2 = 0;

void ReadInterferenceSettings() {
    // CoverageLow and CovAntDraw are the polar coverage's own variables and keys, so reading here
    // replaces the values that engine sees too.
    CoverageLow = ReadSettingLocaleFloat(QStringLiteral("CovLow"), -107);
    CovAntDraw = static_cast<uint8_t>(ReadSettingPoint16(QStringLiteral("CovAntDraw"), 0, 0, 255));
    IntfAntDraw = static_cast<uint8_t>(ReadSettingPoint16(QStringLiteral("IntfAntDraw"), 0, 0, 255));
    IntfFile = ReadSetting(QStringLiteral("IntfFile"), QStringLiteral("omni.ant"));
    IntfAntAzt = ReadSettingLocaleFloat(QStringLiteral("IntfAntAzt"), 0);
    IntfUnit = ReadSettingPoint16(QStringLiteral("IntfUnit"), 3);
    IntfSI = ReadSettingLocaleFloat(QStringLiteral("IntfSI"), 10);
    IntfAD = ReadSettingLocaleFloat(QStringLiteral("IntfAD"), 0);
    IntfColor = static_cast<uint32_t>(ReadSettingPoint32(QStringLiteral("IntfColor"), 255, 0, 0xFFFFFF));
    IntfADcol = static_cast<uint32_t>(ReadSettingPoint32(QStringLiteral("IntfADcol"), 65535, 0, 0xFFFFFF));
    IntfTO1 = ReadSettingLocaleFloat(QStringLiteral("IntfTO1"), 0);
    IntfTO2 = ReadSettingLocaleFloat(QStringLiteral("IntfTO2"), 0);
}

void WriteInterferenceSettings() {
    WriteSettingFloat(QStringLiteral("CovLow"), CoverageLow);
    WriteSettingInt(QStringLiteral("CovAntDraw"), CovAntDraw);
    WriteSettingInt(QStringLiteral("IntfAntDraw"), IntfAntDraw);
    WriteSetting(QStringLiteral("IntfFile"), IntfFile);
    WriteSettingFloat(QStringLiteral("IntfAntAzt"), IntfAntAzt);
    WriteSettingInt(QStringLiteral("IntfUnit"), IntfUnit);
    WriteSettingInt(QStringLiteral("IntfColor"), IntfColor);
    WriteSettingFloat(QStringLiteral("IntfSI"), IntfSI);
    WriteSettingFloat(QStringLiteral("IntfAD"), IntfAD);
    WriteSettingInt(QStringLiteral("IntfADcol"), IntfADcol);
    WriteSettingFloat(QStringLiteral("IntfTO1"), IntfTO1);
    WriteSettingFloat(QStringLiteral("IntfTO2"), IntfTO2);
}

// CoverageLow and CovAntDraw are left alone here, although the read and write functions above
// handle them.
void ResetInterferenceSettings() {
    IntfFile = QStringLiteral("omni.ant");
    IntfAntAzt = 0;
    IntfAntDraw = 0;
    IntfUnit = 3;
    IntfSI = 10;
    IntfAD = 0;
    IntfColor = 255;
    IntfADcol = 65535;
    IntfTO1 = IntfTO2 = 0;
}

InterferenceClass ClassifyInterference(float s1, float s2, double d1, double d2,
                                       const InterferenceCriteria& c) {
    // Without the time delay the roles are fixed: s1 is wanted and s2 interferes. With it either
    // transmitter may serve, so the ratio loses its sign. With 10 dB required and both levels
    // above the minimum, s1 = 10 and s2 = 25 give -15, not met, in the first mode but 15, met, in
    // the second.
    const bool timeDelay = c.maxDelayMetres > 0;
    if (!timeDelay) {
        if (s1 < c.minimum) return InterferenceClass::MinimumNotMet;
        const float ratio = s1 - s2;
        return ratio >= c.requiredSI ? InterferenceClass::SIMet : InterferenceClass::SINotMet;
    }
    // One transmitter above the minimum is enough here, as both carry the same programme.
    if (s1 < c.minimum && s2 < c.minimum) return InterferenceClass::MinimumNotMet;
    const float ratio = std::fabs(s1 - s2);
    if (ratio >= c.requiredSI) return InterferenceClass::SIMet;
    // A path difference exactly at the limit is still acceptable. With a limit of 2998 m, 2000 m
    // gives AcceptableDelay and 3500 m gives SINotMet.
    return std::fabs(d1 - d2) > c.maxDelayMetres ? InterferenceClass::SINotMet
                                                 : InterferenceClass::AcceptableDelay;
}

// Polar form of the ellipse, with the latitude taken as the angle at the centre: the equator gives
// a, a pole gives b, and 45 degrees on the usual Earth axes gives about 6367.4 km. Both axes must
// be above zero, which MakeInterferenceSetup checks first.
double LocalEarthRadius(double latDeg, double a, double b) {
    const double phi = latDeg * 3.14159265358979 / 180.0;
    return 1.0 / std::sqrt(std::pow(std::sin(phi) / b, 2) + std::pow(std::cos(phi) / a, 2));
}

InterferenceSetupResult MakeInterferenceSetup(const PicData& picture, int width, int height,
                                              const std::optional<QRect>& selection) {
    InterferenceSetupResult result;
    const std::array<int16_t, 2> tx{LinkUnitA, IntfUnit};
    const int16_t mobile = LinkUnitB, net = LinkNet;
    // The three units must differ and both links must have valid indexes. The negated comparisons
    // also refuse an ellipsoid axis that is not a number.
    if (tx[0] == tx[1] || tx[0] == mobile || tx[1] == mobile || !LinkIndexesValid(tx[0], mobile, net) ||
        !LinkIndexesValid(tx[1], mobile, net) || !(EllipsoidA > 0) || !(EllipsoidB > 0)) {
        result.silent = true;
        return result;
    }
    InterferenceSetup s;
    s.earthRadius = LocalEarthRadius(MapInfo.lat, EllipsoidA, EllipsoidB);
    // Seconds become metres here: 0.00001 s gives about 2998 m. Zero, negative or non-finite input
    // gives 0, which ClassifyInterference and ClassifyCell take as time delay off.
    s.criteria.maxDelayMetres = IntfAD > 0 && std::isfinite(IntfAD) ? SpeedOfLight * IntfAD : 0.0;
    s.criteria.requiredSI = IntfSI;
    const std::array<float, 2> takeOff{IntfTO1, IntfTO2};
    const std::array<float, 2> azimuth{CoverageRecord.AntennaAzimuth, IntfAntAzt};
    for (int i = 0; i < 2; ++i) {
        const UnitRecord& u = Units(tx[static_cast<size_t>(i)]);
        float col = 0, row = 0, elev = 0;
        // Only the success of this call matters; the elevation used later comes from the unit
        // record.
        if (!GetElevationAt(u.Longitude, u.Latitude, col, row, elev)) {
            result.silent = true;
            return result;
        }
        LonLatToPixel(picture, width, height, u.Longitude, u.Latitude, s.x[static_cast<size_t>(i)],
                      s.y[static_cast<size_t>(i)]);
        // The take-off time becomes extra path length, so ClassifyCell can simply add it to the
        // geometric distance. A negative time counts as zero.
        s.takeOff[static_cast<size_t>(i)] =
            std::isfinite(takeOff[static_cast<size_t>(i)])
                ? SpeedOfLight * std::max(0.0f, takeOff[static_cast<size_t>(i)])
                : 0.0;
    }
    s.drawPattern = {CovAntDraw != 0, IntfAntDraw != 0};

    // The trimmed name is written back to the shared record, while IntfFile is trimmed only in the
    // local copy.
    CoverageRecord.AntennaFile = CoverageRecord.AntennaFile.trimmed();
    const std::array<QString, 2> patterns{CoverageRecord.AntennaFile, IntfFile.trimmed()};
    // A pattern file that cannot be read or is not text would be taken as omnidirectional: refused.
    for (const QString& pattern : patterns) {
        const QString fault = AntennaPatternFault(pattern);
        if (!fault.isEmpty()) {
            result.message = fault + QStringLiteral("\r\nChoose another pattern or mend the file.");
            return result;
        }
    }
    s.walk.grid = CellGrid::Make(width, height, CoverageDrawSize);
    if (selection) s.walk.grid.select(*selection);
    s.walk.picture = picture;
    s.walk.pictureWidth = width;
    s.walk.pictureHeight = height;
    for (int i = 0; i < 2; ++i) {
        const int16_t t = tx[static_cast<size_t>(i)];
        CellLinkEnd end;
        end.unit = t;
        end.mobile = mobile;
        end.net = net;
        end.longitude = Units(t).Longitude;
        end.latitude = Units(t).Latitude;
        end.groundElevation = Units(t).Elevation;
        // The transmitter is the A side of its link and the mobile the B side. That is why GainAB,
        // HeightA for the transmitter and HeightB for the mobile are taken below.
        end.fixedIsA = true;
        end.antennaAzimuth = azimuth[static_cast<size_t>(i)];
        // With no pattern file named, these zeros stay as the gains.
        end.pattern.fill(0.0f);
        if (!patterns[static_cast<size_t>(i)].isEmpty())
            ReadAntennaPattern(patterns[static_cast<size_t>(i)], end.pattern);
        if (!LoadLinkParams(end.link, t, mobile, net)) {
            result.silent = true;
            return result;
        }
        // The model's interference mode, for this run's own link states only.
        end.link.LinkParams.InterferenceMode = 1;
        // Gain and height must be taken before the end is moved into the walk, which leaves `end`
        // without dependable contents.
        s.gain[static_cast<size_t>(i)] = static_cast<float>(end.link.GainAB);
        s.radius[static_cast<size_t>(i)] = Units(t).Elevation + s.earthRadius + end.link.LinkParams.HeightA;
        s.walk.ends.push_back(std::move(end));
    }
    // One radius serves the whole walk. Either end could supply HeightB, since both links were
    // loaded for the same mobile.
    s.mobileRadius = Units(mobile).Elevation + s.earthRadius + s.walk.ends[1].link.LinkParams.HeightB;
    std::array<float, 6> terms{};
    const LinkContext& first = s.walk.ends[0].link;
    // Only terms[4], the From threshold on the scale of the cell levels, is used from this result.
    LinkBudgetTerms(terms, tx[0], mobile, net, CoverageRecord.ThresholdUnit, true, false, CoverageLow,
                    CoverageHigh, static_cast<float>(first.LinkParams.Frequency), first.LinkParams.Frequency);
    // A threshold that is not a number would fail each "below minimum" test and let weak cells
    // through as if the minimum were met.
    if (!std::isfinite(terms[4])) {
        result.message = QStringLiteral("The minimum signal is not a number the coverage can use.");
        return result;
    }
    s.criteria.minimum = terms[4];
    // Same order as the colour indexes in RunInterferenceWalk: met, not met, acceptable delay.
    s.colors = {CoverageRecord.FillColor, IntfColor, IntfADcol};
    result.setup = std::move(s);
    return result;
}

InterferenceClass ClassifyCell(const InterferenceSetup& s, const CellRow& row, int32_t x) {
    if (!row.isComputed(x)) return InterferenceClass::NotComputed;
    std::array<float, 2> level{};
    std::array<double, 2> distance{};
    for (int i = 0; i < 2; ++i) {
        const CellLink& l = row.at(x, i);
        // A transmitter without a computed link leaves the cell unclassed: never the last cell's values.
        if (!l.profile || !l.ok) return InterferenceClass::NotComputed;
        // All in dB: a gain of 150, a loss of 140 and a pattern gain of -3 give a level of 7.
        level[static_cast<size_t>(i)] = s.gain[static_cast<size_t>(i)] - l.totalLoss + l.patternGain;
        if (s.criteria.maxDelayMetres > 0) {
            // The ground path divided by the Earth radius is the angle at the Earth's centre, and
            // the law of cosines then gives the straight distance between the antennas. At path 0
            // with radii of 6371100 and 6371010 m it gives 90 m. The lower bound of zero keeps a
            // rounding error from putting a negative number under the root.
            const double theta = l.pathMetres / s.earthRadius;
            const double ri = s.radius[static_cast<size_t>(i)], rm = s.mobileRadius;
            distance[static_cast<size_t>(i)] =
                std::sqrt(std::max(0.0, ri * ri + rm * rm - 2.0 * ri * rm * std::cos(theta))) +
                s.takeOff[static_cast<size_t>(i)];
        }
    }
    return ClassifyInterference(level[0], level[1], distance[0], distance[1], s.criteria);
}

InterferenceOutcome RunInterferenceWalk(const InterferenceSetup& s, QImage& canvas, const ProgressSink& sink,
                                        int threads, const std::function<void()>& refresh) {
    InterferenceOutcome out;
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing, false);
    // A bitwise AND keeps the map visible through the fill: a pixel of 200, 200, 200 under pure
    // red becomes 200, 0, 0. It can only clear bits, so painting again over an already painted
    // canvas adds to the old colours instead of replacing them.
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    // Without a pen a rectangle covers just its own box; an outline would spill into the
    // neighbouring cells.
    p.setPen(Qt::NoPen);
    const CellGrid& g = s.walk.grid;
    const CellWalkOutcome walked = WalkCells(
        s.walk,
        [&](const CellRow& row) {
            for (int32_t x = 0; x < g.columns(); ++x) {
                const InterferenceClass c = ClassifyCell(s, row, x);
                // Counted before the colour is chosen, so the unpainted classes appear in the
                // totals too. The enum value is the index, so a new class needs a larger array.
                ++out.counts[static_cast<size_t>(c)];
                uint32_t color = 0;
                switch (c) {
                    case InterferenceClass::SIMet:
                        color = s.colors[0];
                        break;
                    case InterferenceClass::SINotMet:
                        color = s.colors[1];
                        break;
                    case InterferenceClass::AcceptableDelay:
                        color = s.colors[2];
                        break;
                    default:
                        // Goes on to the next column, leaving the map pixels of this cell
                        // untouched.
                        continue;
                }
                p.setBrush(QColor(RedOf(color), GreenOf(color), BlueOf(color)));
                p.drawRect(g.box(x, row.y));
            }
            if (refresh) refresh();
        },
        sink, threads);
    // After a stop the rows painted so far stay on the canvas.
    out.stopped = walked.stopped;
    out.libraryMissing = walked.libraryMissing;
    out.failedLinks = walked.failedLinks;
    out.failure = CellLinkFailureText(walked.firstFailure);
    return out;
}

void DrawInterferenceMarks(const InterferenceSetup& s, QImage& canvas) {
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(128, 128, 128));
    // Both discs come before both outlines, so that where the marks overlap no disc darkens the
    // other's outline. ANDing with 128 leaves a channel at 128 or 0: 200 becomes 128 and 100
    // becomes 0.
    for (int i = 0; i < 2; ++i)
        if (s.drawPattern[static_cast<size_t>(i)])
            p.drawEllipse(QPointF(s.x[static_cast<size_t>(i)], s.y[static_cast<size_t>(i)]), 60.0, 60.0);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setPen(QPen(QColor(255, 255, 0), 1, Qt::SolidLine));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 2; ++i) {
        if (!s.drawPattern[static_cast<size_t>(i)]) continue;
        const CellLinkEnd& e = s.walk.ends[static_cast<size_t>(i)];
        QPoint last;
        // Running to 360 inclusive draws the segment that closes the outline.
        for (int a = 0; a <= 360; ++a) {
            // Three pixels per dB around a 60 pixel circle: 0 dB lies on the disc's edge, -10 dB
            // at 30 pixels, and -20 dB or less at the centre.
            const double rho = std::max(0.0, 3.0 * PatternGainToward(e.pattern, a, e.antennaAzimuth) + 60.0);
            // Turns a clockwise bearing into picture axes with y pointing down: bearing 0 gives an
            // angle of -90 degrees, straight up.
            const double t = (a - 90.0) * 3.14159265358979 / 180.0;
            const QPoint at(
                static_cast<int>(std::nearbyint(s.x[static_cast<size_t>(i)] + rho * std::cos(t))),
                static_cast<int>(std::nearbyint(s.y[static_cast<size_t>(i)] + rho * std::sin(t))));
            if (a == 0)
                p.drawPoint(at);
            else
                p.drawLine(last, at);
            last = at;
        }
    }
}

}  // namespace orv
