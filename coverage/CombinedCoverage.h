// The combined cartesian coverage engine: for each fixed unit in turn a cell walk of the picture
// paints that unit's own coverage (one frame per unit), keeping per cell the best value and the
// unit that gave it; a final pass paints the best signal of all fixed units and counts the covered
// area.
//
// Cell values are minus ten times the margin over From, in whole tenths of a dB: 0 at From,
// negative above it. They are held in 32 bits, with two marks: CellNotComputed and CellNoProfile.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "AntennaPattern.h"
#include "CellWalker.h"

namespace orv {

constexpr int32_t CellNotComputed = 20000;
constexpr int32_t CellNoProfile = 19999;

// A fixed unit of a run, with what its pass and the classes need.
struct CombinedUnit {
    int16_t unit = 0;
    QString name;  // as stored
    CellLinkEnd end;
    std::array<float, 6> terms{};  // LinkBudgetTerms
    float gain = 0;                // GainAB (mobile receives) or GainBA (mobile transmits)
    float frequency = 0;           // MHz, as the S-meter reads it
    int32_t F = 0, T = 0;          // tenths of a dB: path loss minus gain at From, at To
};

// A unit marked with its pattern after the run.
struct CombinedMark {
    float x = 0, y = 0;
    PatternGains pattern{};
    float antennaAzimuth = 0;
};

struct CombinedSetup {
    CellWalkSetup walk;  // grid and picture; its ends are set per pass
    std::vector<CombinedUnit> fixed;
    std::vector<CombinedMark> marks;
    int16_t mobile = 0, net = 0;
    bool rainbow = false;
    int16_t signalUnit = 1;
    std::array<float, 2> sRange{};  // From and To S-unit codes as entered
    uint32_t color = 0;
    std::array<uint32_t, 12> signalColors{};
    double pictureAreaKm2 = 0;
};

// The set-up from the program-wide inputs (CombinedMobile, CombinedNet, UnitFlags, the patterns,
// the ranges, LegendKind, CoverageDrawSize, CoverageSelectionOnly) on a picture of W x H pixels.
// `selection` is the picture's selection rectangle when only it is covered. Empty without a message
// when the mobile or the net is missing or the mobile is not in the net; empty with a message when
// From and To leave nothing to paint, or when the cells would not fit.
struct CombinedSetupResult {
    std::optional<CombinedSetup> setup;
    QString message;
};
CombinedSetupResult MakeCombinedSetup(const PicData& picture, int32_t width, int32_t height,
                                      const std::optional<QRect>& selection, double pictureAreaKm2);

// Class 0..11 of a cell value v for the unit's terms (rainbow mode); a value never computed is 0.
int CombinedClass(const CombinedSetup& s, const CombinedUnit& u, int32_t v);
// Whether a single-colour cell of value v is painted (From <= signal < To).
bool CombinedPainted(const CombinedUnit& u, int32_t v);

// What the window thread does between the steps of a run.
struct CombinedHooks {
    // A pass begins: the status text gets `suffix` (" with <name>" or " combined").
    std::function<void(const QString& suffix)> beginPass;
    // Progress after each row, and while rows are computed; false stops the run.
    ProgressSink sink;
    // After each fixed unit's pass: save frame `number` (1, 2, ...) of the canvas; false fails the run.
    std::function<bool(int number)> frame;
    // The canvas changed (a row painted).
    std::function<void()> refresh;
};

struct CombinedOutcome {
    bool stopped = false;
    bool finalPass = false;   // the final picture was painted
    bool frameFailed = false;
    bool libraryMissing = false;
    int64_t failedLinks = 0;  // cells whose model run failed (left "not computed" for that unit)
    QString failure;
    int framesSaved = 0;
    // The grids, column-major within rows: index y * columns + x.
    std::vector<int32_t> BestValue;
    std::vector<int16_t> BestUnit;
    int64_t examined = 0, uncovered = 0;
    double areaKm2 = 0;
    // The terms of the last fixed unit computed (the final pass and the export use them).
    int32_t F = 0, T = 0;
};

// Runs every pass on `canvas`: each pass starts from `base` (the picture without drawings).
// `threads` as CoverageThreads.
CombinedOutcome RunCombinedCoverage(const CombinedSetup& setup, const QImage& base, QImage& canvas,
                                    const CombinedHooks& hooks, int threads);

// The grey discs and the pattern outlines of the marked units.
void DrawCombinedMarks(const CombinedSetup& setup, QImage& canvas);

// The coverage log entry of a combined run.
QString CombinedLogText(double areaKm2, const QString& caption);

}  // namespace orv
