// The combined cartesian coverage engine: set-up from the program-wide inputs, one cell walk per
// fixed unit, the final pass and the covered area.
#include "CombinedCoverage.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "AppSettings.h"
#include "ColorScale.h"
#include "CombinedSettings.h"
#include "LinkModel.h"
#include "MapData.h"
#include "NetModel.h"
#include "PicTransform.h"
#include "PolarCoverage.h"
#include "SignalScale.h"

namespace orv {

namespace {

// Turns the program-wide inputs into a set-up, runs one cell walk per fixed unit and merges the
// results into one best-signal picture with its covered area. MakeCombinedSetup converts the
// thresholds into two integers per unit, F and T; RunCombinedCoverage subtracts F from each cell's
// loss, so values of different units compare as margins over From. CombinedClass and
// CombinedPainted turn such a value into a colour, both in the unit passes and in the final pass.
// The best-value and best-unit grids carry the state from pass to pass, and the marks are meant to
// be drawn once the run is over.
QColor ColorOf(uint32_t c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

// The contains test has to come first: it keeps the lookup from being made for numbers outside the
// table.
bool MemberOf(int16_t net, int16_t unit) {
    return Membership.contains(net, unit) && (Membership(net, unit) & MemberBit) != 0;
}

// The clamp keeps the cast within 32 bits but lets a NaN through, so callers check that their
// terms are finite first.
int32_t Round32(double v) {
    return static_cast<int32_t>(std::clamp(std::nearbyint(v), -2.0e9, 2.0e9));
}

// Cell values stay clear of the two marks whatever the loss.
int32_t CellValue(double c, int32_t F) {
    // The limits are -19998 and 19998, so a computed value always lies below both marks and one
    // comparison with CellNoProfile tells them apart.
    return static_cast<int32_t>(std::clamp<double>(std::nearbyint(c - F), -CellNoProfile + 1, CellNoProfile - 1));
}

// Paints boxes in mask mode: the map stays visible through the colour.
class CellPainter {
public:
    // The painter holds the canvas for its whole life, so assign a new image to the canvas only
    // before one is built or after it is gone.
    explicit CellPainter(QImage& canvas) : p_(&canvas) {
        p_.setRenderHint(QPainter::Antialiasing, false);
        // The colour is ANDed with the pixel beneath: on white the box shows its full colour,
        // while black map lines stay black.
        p_.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        p_.setPen(Qt::NoPen);
    }
    void box(const QRect& r, uint32_t color) { p_.fillRect(r, ColorOf(color)); }
    void diagonal(const QRect& r) {
        p_.setPen(QPen(QColor(255, 0, 0), 1, Qt::SolidLine));
        // The line ends one pixel past the box, since QRect::right() is left + width - 1: a box of
        // side 10 at (20, 30) gets a line to (30, 40).
        p_.drawLine(r.topLeft(), QPoint(r.left() + r.width(), r.top() + r.height()));
        p_.setPen(Qt::NoPen);
    }

private:
    QPainter p_;
};

}  // namespace

// Gathers everything in a local set-up and hands it over only at the end, so any refusal on the
// way leaves result.setup empty.
CombinedSetupResult MakeCombinedSetup(const PicData& picture, int32_t width, int32_t height,
                                      const std::optional<QRect>& selection, double pictureAreaKm2) {
    CombinedSetupResult result;
    const int16_t mobile = CombinedMobile, net = CombinedNet;
    if (!Units.contains(mobile) || !Nets.contains(net) || !MemberOf(net, mobile)) return result;
    // The signal unit indexes the four rows of CombinedRange further down, so it must be checked
    // before that.
    if (CombinedSignalUnit < 0 || CombinedSignalUnit > 3) return result;

    CombinedSetup s;
    s.mobile = mobile;
    s.net = net;
    s.rainbow = LegendKind == 1;
    s.signalUnit = CombinedSignalUnit;
    s.sRange = CombinedRange[0];
    s.color = CombinedColor;
    s.signalColors = SignalColors;
    s.pictureAreaKm2 = pictureAreaKm2;
    s.walk.grid = CellGrid::Make(width, height, CoverageDrawSize);
    if (selection) s.walk.grid.select(*selection);
    s.walk.picture = picture;
    s.walk.pictureWidth = width;
    s.walk.pictureHeight = height;
    // The limit bounds the memory of a run: at 50 million cells the two result grids alone take 6
    // bytes a cell, 300 million bytes.
    if (s.walk.grid.cells() > 50'000'000) {
        result.message = QStringLiteral("The picture holds too many cells: choose a larger draw size.");
        return result;
    }

    const std::array<float, 2> range = CombinedRange[static_cast<size_t>(CombinedSignalUnit)];
    float from = range[0], to = range[1];
    if (!std::isfinite(from) || !std::isfinite(to)) {
        result.message = QStringLiteral("The thresholds are not numbers the coverage can use.");
        return result;
    }
    if (!(from != to)) {
        result.message = QStringLiteral("From and To are equal: there is no range of signal to paint.");
        return result;
    }
    // Microvolts go over to dBm here: 1 uV gives -107 and 100 uV gives -67. Zero and negative
    // values have no logarithm and are refused first. Only the local copies change; CombinedRange
    // stays in uV.
    if (CombinedSignalUnit == SignalMicrovolt) {
        if (!(from > 0) || !(to > 0)) {
            result.message = QStringLiteral("The thresholds are not numbers the coverage can use.");
            return result;
        }
        from = static_cast<float>(20.0 * std::log10(from) - 107.0);
        to = static_cast<float>(20.0 * std::log10(to) - 107.0);
    }

    for (int16_t u = 1; u <= UnitFlags.upper() && u <= Units.upper(); ++u) {
        const int32_t flags = UnitFlags(u);
        if ((flags & UnitSelectedFlag) == 0 || u == mobile || !MemberOf(net, u)) continue;
        const UnitRecord& rec = Units(u);
        // A pattern file that cannot be read or is not text would be taken as omnidirectional: refused.
        const QString fault = AntennaPatternFault(UnitAntennaFile(u));
        if (!fault.isEmpty()) {
            result.message = fault + QStringLiteral("\r\nIt is the pattern of ") + rec.Name.trimmed() +
                             QStringLiteral(": choose another or mend the file.");
            return result;
        }
        // The mark is independent of the coverage: a unit that is skipped further down still gets
        // its disc and outline, provided it falls on the picture.
        if ((flags & UnitPatternFlag) != 0) {
            CombinedMark mark;
            if (LonLatToPixel(picture, width, height, rec.Longitude, rec.Latitude, mark.x, mark.y)) {
                ReadAntennaPattern(UnitAntennaFile(u).trimmed(), mark.pattern);
                mark.antennaAzimuth = UnitAntennaAzimuth(u);
                s.marks.push_back(mark);
            }
        }
        float col = 0, row = 0, elev = 0;
        // The lookup serves only as a test; its results are not used. The profile's fixed end
        // takes the elevation from the unit's record instead.
        if (!GetElevationAt(rec.Longitude, rec.Latitude, col, row, elev)) continue;

        CombinedUnit cu;
        cu.unit = u;
        cu.name = rec.Name;
        CellLinkEnd& e = cu.end;
        e.unit = u;
        e.mobile = mobile;
        e.net = net;
        e.longitude = rec.Longitude;
        e.latitude = rec.Latitude;
        e.groundElevation = rec.Elevation;
        // Must agree with LoadLinkParams below, which is given the fixed unit as A and the mobile
        // as B.
        e.fixedIsA = true;
        // A blank pattern name leaves these zeros, that is 0 dB toward every cell.
        e.pattern.fill(0.0f);
        const QString patternName = UnitAntennaFile(u).trimmed();
        if (!patternName.isEmpty()) ReadAntennaPattern(patternName, e.pattern);
        e.antennaAzimuth = UnitAntennaAzimuth(u);
        // A unit whose link cannot be loaded is left out without a message; the others still run.
        if (!LoadLinkParams(e.link, u, mobile, net)) continue;
        cu.frequency = static_cast<float>(e.link.LinkParams.Frequency);
        cu.gain = static_cast<float>(CombinedDirection == 1 ? e.link.GainBA : e.link.GainAB);
        LinkBudgetTerms(cu.terms, u, mobile, net, CombinedSignalUnit, true, CombinedDirection == 1, from, to,
                        cu.frequency, e.link.LinkParams.Frequency);
        // B minus a threshold is the path loss less antenna pattern gain at which the signal just
        // equals that threshold.
        const double B = static_cast<double>(cu.terms[0]) + cu.terms[1] - cu.terms[2] - cu.terms[3];
        if (!std::isfinite(B) || !std::isfinite(cu.terms[4]) || !std::isfinite(cu.terms[5])) {
            result.message = QStringLiteral("The thresholds are not numbers the coverage can use.");
            return result;
        }
        // With B = 50, terms[4] = -107 and terms[5] = -67, F is 1570 and T is 1170: a stronger
        // signal means less loss, so T lies below F. Thresholds of -107 and -107.04 would both
        // round to 1570, and CombinedClass divides by T - F, hence the test that follows.
        cu.F = Round32(10.0 * (B - cu.terms[4]));
        cu.T = Round32(10.0 * (B - cu.terms[5]));
        // Equal tenths leave no range for the classes (S-units: the scale may merge the codes).
        if (cu.F == cu.T) {
            result.message = QStringLiteral("From and To are equal: there is no range of signal to paint.");
            return result;
        }
        s.fixed.push_back(std::move(cu));
    }
    // The list of fixed units may be empty here; the run then goes straight to the final pass and
    // finds every examined cell uncovered.
    result.setup = std::move(s);
    return result;
}

// In S-units the loss is turned back into a level and read as a meter code, which is then placed
// between the From and To codes. With codes 1 to 40, code 20 gives 19 / 39 * 10 + 1 = 5.87, class
// 6. The other units divide the value directly.
int CombinedClass(const CombinedSetup& s, const CombinedUnit& u, int32_t v) {
    if (v >= CellNoProfile) return 0;
    if (s.signalUnit == SignalSUnit) {
        const float m = static_cast<float>(u.gain - (static_cast<double>(v) + u.F) / 10.0);
        const int16_t S = SMeterValue(m + u.terms[3], m, u.frequency);
        if (S == 0) return 0;
        const double span = static_cast<double>(s.sRange[1]) - s.sRange[0];
        if (!(span != 0)) return S >= s.sRange[1] ? 11 : 0;
        const double c = (S - s.sRange[0]) / span * 10.0 + 1.0;
        return static_cast<int>(std::nearbyint(std::clamp(c, 0.0, 11.0)));
    }
    // With F = 1570 and T = 1170, v = 0 gives class 1, v = -200 gives 6 and v = -400 gives 11,
    // while v = 1, just under From, falls to 0.
    const double c = std::floor(static_cast<double>(v) / (u.T - u.F) * 10.0 + 1.0);
    return static_cast<int>(std::clamp(c, 0.0, 11.0));
}

// The interval is half open: with F = 1570 and T = 1170, v = 0 is painted, but v = 1 and v = -400
// are not. If T is above F, no value passes.
bool CombinedPainted(const CombinedUnit& u, int32_t v) {
    if (v >= CellNoProfile) return false;
    const int64_t c = static_cast<int64_t>(v) + u.F;
    return u.T < c && c <= u.F;
}

// Rows arrive on the calling thread, so the grids are written without locks. An early return
// leaves finalPass false and the area at 0.
CombinedOutcome RunCombinedCoverage(const CombinedSetup& s, const QImage& base, QImage& canvas,
                                    const CombinedHooks& hooks, int threads) {
    CombinedOutcome out;
    const CellGrid& g = s.walk.grid;
    const int32_t columns = std::max<int32_t>(0, g.columns()), rows = std::max<int32_t>(0, g.rows());
    const size_t cells = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    out.BestValue.assign(cells, CellNotComputed);
    out.BestUnit.assign(cells, 0);
    const CombinedUnit* last = nullptr;

    for (size_t i = 0; i < s.fixed.size(); ++i) {
        const CombinedUnit& u = s.fixed[i];
        // Each pass starts from a fresh picture, because colours are ANDed and would otherwise mix
        // with those of the unit before.
        canvas = base;
        if (hooks.beginPass) hooks.beginPass(QStringLiteral(" with ") + u.name);
        if (!Report(hooks.sink, 0)) {
            out.stopped = true;
            return out;
        }
        CellWalkSetup walk = s.walk;
        walk.ends = {u.end};
        CellPainter painter(canvas);
        const auto paintRow = [&](const CellRow& row) {
            for (int32_t x = 0; x < columns; ++x) {
                if (!row.isComputed(x)) continue;
                const size_t at = static_cast<size_t>(row.y) * static_cast<size_t>(columns) + static_cast<size_t>(x);
                const CellLink& l = row.at(x, 0);
                if (!l.profile) {
                    out.BestValue[at] = CellNoProfile;
                    continue;
                }
                // Only the first failure of the whole run leaves its text; later ones are just
                // counted.
                if (!l.ok) {
                    // No value from this unit: the cell stays as the earlier units left it.
                    if (out.failedLinks++ == 0) out.failure = CellLinkFailureText(l.failure);
                    continue;
                }
                // A loss of 120 dB with a pattern gain of -3 dB gives 1230; less an F of 1570 that
                // is -340, a signal 34 dB above From.
                const double c = std::nearbyint(10.0 * (static_cast<double>(l.totalLoss) - l.patternGain));
                const int32_t v = CellValue(c, u.F);
                // Lower means a larger margin over From. The comparison is strict, so on a tie the
                // earlier unit keeps the cell.
                if (v < out.BestValue[at]) {
                    out.BestValue[at] = v;
                    out.BestUnit[at] = u.unit;
                }
                if (s.rainbow)
                    painter.box(g.box(x, row.y), s.signalColors[static_cast<size_t>(CombinedClass(s, u, v))]);
                else if (CombinedPainted(u, v))
                    painter.box(g.box(x, row.y), s.color);
            }
            if (hooks.refresh) hooks.refresh();
        };
        const CellWalkOutcome walked = WalkCells(walk, paintRow, hooks.sink, threads);
        if (walked.libraryMissing) {
            out.libraryMissing = true;
            return out;
        }
        if (walked.stopped) {
            out.stopped = true;
            return out;
        }
        last = &u;
        out.F = u.F;
        out.T = u.T;
        if (hooks.frame) {
            if (!hooks.frame(static_cast<int>(i) + 1)) {
                out.frameFailed = true;
                return out;
            }
            ++out.framesSaved;
        }
    }

    // The final pass: the best value of every examined cell.
    canvas = base;
    if (hooks.beginPass) hooks.beginPass(QStringLiteral(" combined"));
    {
        // The inner block ends the painter's hold on the canvas before the area is worked out.
        CellPainter painter(canvas);
        for (int32_t y = 0; y < rows; ++y) {
            if (g.rowInside(y)) {
                for (int32_t x = 0; x < columns; ++x) {
                    if (!g.columnInside(x)) continue;
                    const size_t at = static_cast<size_t>(y) * static_cast<size_t>(columns) + static_cast<size_t>(x);
                    const int32_t w = out.BestValue[at];
                    ++out.examined;
                    // Cells without a profile are struck through and not added to the uncovered
                    // ones, so they count as covered in the area.
                    if (w == CellNoProfile) {
                        painter.diagonal(g.box(x, y));
                        continue;
                    }
                    if (s.rainbow) {
                        // The unit's own F cancels out in the dB scales: only the distance T - F
                        // matters there. A cell never computed gets class 0 and counts as
                        // uncovered.
                        const int cls = last ? CombinedClass(s, *last, w) : 0;
                        if (cls < 1) ++out.uncovered;
                        painter.box(g.box(x, y), s.signalColors[static_cast<size_t>(cls)]);
                    } else if (last && CombinedPainted(*last, w)) {
                        painter.box(g.box(x, y), s.color);
                    } else {
                        ++out.uncovered;
                    }
                }
            }
            if (hooks.refresh) hooks.refresh();
            if (!Report(hooks.sink, y)) {
                out.stopped = true;
                return out;
            }
        }
    }
    out.finalPass = true;
    if (out.examined > 0) {
        // Only the examined cells count: with a selection the area is that of the selection.
        double area = s.pictureAreaKm2;
        // The selection takes its share of the picture's area, cut to the picture's edges: 500 x
        // 400 pixels out of 1000 x 800 is a quarter, so 200 km2 become 50.
        if (g.selectionOnly && s.walk.pictureWidth > 0 && s.walk.pictureHeight > 0) {
            const double w = std::clamp(g.right, 0, s.walk.pictureWidth) - std::clamp(g.left, 0, s.walk.pictureWidth);
            const double h = std::clamp(g.bottom, 0, s.walk.pictureHeight) - std::clamp(g.top, 0, s.walk.pictureHeight);
            area *= std::max(0.0, w) * std::max(0.0, h) /
                    (static_cast<double>(s.walk.pictureWidth) * s.walk.pictureHeight);
        }
        out.areaKm2 = static_cast<double>(out.examined - out.uncovered) / out.examined * area;
    }
    return out;
}

void DrawCombinedMarks(const CombinedSetup& s, QImage& canvas) {
    // Every disc first, then every outline over them.
    for (const CombinedMark& m : s.marks) DrawPatternDisc(canvas, m.x, m.y);
    // A second loop, so that the disc of one unit cannot cover the outline of a neighbour.
    for (const CombinedMark& m : s.marks) DrawPatternOutline(canvas, m.x, m.y, m.pattern, m.antennaAzimuth);
}

QString CombinedLogText(double areaKm2, const QString& caption) {
    return QStringLiteral("Combined cartesian coverage\r\n") + CoveredAreaText(areaKm2) + QStringLiteral(" on ") +
           caption;
}

}  // namespace orv
