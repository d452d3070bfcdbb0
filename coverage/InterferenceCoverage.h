// The interference coverage engine: at every cell a mobile receiver hears a wanted and an
// interfering transmitter (or, with the time delay, two transmitters of one programme); the cell is
// classed by the minimum signal, the required signal-to-interference ratio and the difference of
// the two signals' arrival times, and filled with its class colour.
//
// The cells are walked by the cartesian cell walker (all cores, painted row by row in order). Both
// transmitters are fixed ends of the walk with their own link state in interference mode; the
// mobile is a position at each cell, so the unit records and the program's InterferenceMode stay
// as they are.
#pragma once

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "CellWalker.h"
#include "PicData.h"
#include "Progress.h"

namespace orv {

// The window's settings, with their defaults beside the keys.
extern QString IntfFile;        // "IntfFile": pattern of Tx #2
extern float IntfAntAzt;        // "IntfAntAzt": front-beam azimuth of Tx #2, degrees
extern uint8_t IntfAntDraw;     // "IntfAntDraw": mark Tx #2 with its pattern afterwards
extern int16_t IntfUnit;        // "IntfUnit": Tx #2
extern float IntfSI;            // "IntfSI": required S/I, dB
extern float IntfAD;            // "IntfAD": acceptable delay, s (0: time delay off)
extern uint32_t IntfColor;      // "IntfColor": "Required S/I is not met"
extern uint32_t IntfADcol;      // "IntfADcol": "S/I is not met, but with acceptable delay"
extern float IntfTO1, IntfTO2;  // "IntfTO1", "IntfTO2": take-off times, s
void ReadInterferenceSettings();
// In the order CovLow, CovAntDraw, IntfAntDraw, IntfFile, IntfAntAzt, IntfUnit, IntfColor, IntfSI,
// IntfAD, IntfADcol, IntfTO1, IntfTO2.
void WriteInterferenceSettings();
void ResetInterferenceSettings();

constexpr double SpeedOfLight = 299792458.0;  // m/s

enum class InterferenceClass : int8_t {
    NotComputed,      // a transmitter gave no profile or the model failed: left unpainted
    MinimumNotMet,    // "Minimum signal is not met": left unpainted
    SIMet,            // "Required S/I is met"
    SINotMet,         // "Required S/I is not met"
    AcceptableDelay,  // "S/I is not met, but with acceptable delay"
};

struct InterferenceCriteria {
    float minimum = 0;          // dB above the mobile's receiver threshold
    float requiredSI = 0;       // dB
    double maxDelayMetres = 0;  // c x acceptable delay; 0 switches the time delay off
};

// The class of a cell from the two levels (dB above the receiver threshold) and the two path
// lengths including the take-off distances (m).
InterferenceClass ClassifyInterference(float s1, float s2, double d1, double d2,
                                       const InterferenceCriteria& c);

// Local Earth radius (m) at latitude `latDeg` on an ellipsoid of axes a and b.
double LocalEarthRadius(double latDeg, double a, double b);

struct InterferenceSetup {
    CellWalkSetup walk;               // ends 0 and 1: Tx #1 and Tx #2
    std::array<float, 2> gain{};      // system gain of each transmitter to the mobile, dB
    std::array<double, 2> radius{};   // antenna distance from the Earth's centre, m
    std::array<double, 2> takeOff{};  // c x take-off time, m
    double mobileRadius = 0;
    double earthRadius = 0;
    InterferenceCriteria criteria;
    std::array<uint32_t, 3> colors{};  // SIMet, SINotMet, AcceptableDelay
    std::array<float, 2> x{}, y{};     // the transmitters' pixels
    std::array<bool, 2> drawPattern{};
};

struct InterferenceSetupResult {
    std::optional<InterferenceSetup> setup;
    // A transmitter off the elevation grid: the run ends without a word.
    bool silent = false;
    QString message;
};

// The set-up from the program-wide inputs (LinkUnitA, IntfUnit, LinkUnitB, LinkNet, CoverageRecord,
// the settings above, CoverageLow, CoverageDrawSize, MapInfo, the ellipsoid) for a picture of
// width x height pixels; `selection` when only its cells count.
InterferenceSetupResult MakeInterferenceSetup(const PicData& picture, int width, int height,
                                              const std::optional<QRect>& selection);

// The class of column x of a computed row.
InterferenceClass ClassifyCell(const InterferenceSetup& setup, const CellRow& row, int32_t x);

struct InterferenceOutcome {
    bool stopped = false;
    bool libraryMissing = false;
    int64_t failedLinks = 0;
    QString failure;
    std::array<int64_t, 5> counts{};  // cells of each class
};

// Walks and paints every row into `canvas` (an opaque image of the picture), masking its pixels.
// `sink` gets the row index after each row; false stops.
InterferenceOutcome RunInterferenceWalk(const InterferenceSetup& setup, QImage& canvas,
                                        const ProgressSink& sink, int threads,
                                        const std::function<void()>& refresh = {});

// The grey discs of 60 pixels and the pattern outlines of the transmitters whose draw flag is set.
void DrawInterferenceMarks(const InterferenceSetup& setup, QImage& canvas);

}  // namespace orv
