// The polar coverage engine: radials cast from the centre unit over the elevation grid, one model
// run per radial on the engine's own link state, each point's cell of the polar grid painted by the
// received signal (one colour between two thresholds, rainbow classes, contour lines at the lower
// threshold), and the covered area.
//
// Radials are computed on worker threads (each with its own link state and profile) and painted in
// radial order on the caller's thread, so the picture, the area and the log line are the same for
// any number of threads.
#pragma once

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "AntennaPattern.h"
#include "LinkModel.h"
#include "Progress.h"

namespace orv {

// Worker threads of a coverage run: 0 uses every core, 1 computes on the calling thread.
extern int CoverageThreads;
int CoverageThreadCount();

// Everything a sweep needs, taken from the program-wide inputs when the run starts, so that nothing
// a worker reads can change under it.
struct PolarSetup {
    // Grid and picture: last column W and row H, map height, the centre unit's pixel.
    int W = 0, H = 0;
    float heightKm = 0;
    float x0 = 0, y0 = 0;
    // Radials 0..N at `azimuths` (degrees), each with `points` points `step` pixels apart.
    int N = 0;
    std::vector<float> azimuths;
    float azimuthStep = 0;
    int points = 0;
    float step = 0;
    // A sweep that goes round meets the first radial's wedge again: the radials from there on are
    // left out, and the last one painted ends at the first one's left edge, so that every azimuth is
    // painted and counted once whatever the step.
    bool closesCircle = false;
    int painted = 0;        // radials 0..painted - 1 are painted
    float lastWidth = 0;    // degrees, the wedge of radial painted - 1
    float wedgeWidth(int r) const { return r == painted - 1 ? lastWidth : azimuthStep; }
    float minRangeKm = 0;
    float antennaAzimuth = 0;
    PatternGains pattern{};
    // The link: the loaded state of centre (A) and mobile (B) in the net, the centre's ground.
    int16_t unitA = 0, unitB = 0, net = 0;
    float centreElevation = 0;
    LinkContext link;
    float gain = 0;  // GainBA when the mobile transmits, else GainAB
    std::array<float, 6> terms{};
    float frequency = 0;  // MHz, as the S-meter reads it
    // Painting.
    int16_t thresholdUnit = 0;
    bool fillArea = false;
    uint32_t fillColor = 0;  // 0 = rainbow classes
    bool contourLine = false;
    uint32_t contourColor = 0;
    float coverageLow = 0, coverageHigh = 0;
    std::array<uint32_t, 12> signalColors{};
    bool copyMode = false;  // cells replace the pixels instead of masking them

    double stepMetres() const { return static_cast<double>(step) * heightKm / H * 1000.0; }
};

// The set-up of a run from the program-wide inputs (CoverageRecord, the coverage settings,
// LinkUnitA/B, LinkNet, MapGrid, MapInfo, MaxPflPts, SignalColors) for a centre unit at picture
// pixel (x0, y0). Empty without a message when the units or the net are missing or the same; empty
// with a message when the thresholds leave nothing to paint between them or the model cannot run.
struct PolarSetupResult {
    std::optional<PolarSetup> setup;
    QString message;
};
PolarSetupResult MakePolarSetup(float x0, float y0, bool copyMode);

// One computed radial: the signal margin in dB above the receiving unit's threshold at points
// 1..count (index k - 1), or the model's failure.
struct PolarRadial {
    int count = 0;
    bool ok = true;
    QString failure;
    std::vector<float> level;
};
// Computes radial r on `link` (a copy of the set-up's loaded state, owned by the caller).
PolarRadial ComputePolarRadial(const PolarSetup& setup, int r, LinkContext& link);

// What the cell of a point at `level` (dB above the receiving unit's threshold) gets when cells are
// filled: in rainbow mode every cell is painted in its class colour (0..11) and counts from class 1
// on (S-units: from S1 on); in one colour a cell is painted and counted when From <= level < To.
struct CellPaint {
    bool painted = false;
    bool counted = false;
    int signalClass = -1;  // -1 in one colour
    uint32_t color = 0;
};
CellPaint PolarCellPaint(const PolarSetup& setup, float level);

struct PolarOutcome {
    double areaKm2 = 0;
    int radialsPainted = 0;
    bool stopped = false;
    int failedRadials = 0;
    QString failure;  // the first model failure
};

// Sweeps every radial into `canvas` (an opaque image of the picture, painted in place). `sink` is
// called after each painted radial with its index; false stops the sweep within one radial's time.
// `refresh` runs every 10 radials. `threads` as CoverageThreads.
PolarOutcome RunPolarSweep(const PolarSetup& setup, QImage& canvas, const ProgressSink& sink, int threads,
                           const std::function<void()>& refresh = {});

// Marks the centre unit with its pattern: a darkened disc of 60 pixels and the outline, 3 pixels a dB.
void DrawPatternMark(const PolarSetup& setup, QImage& canvas);
// Its two parts at any pixel: the grey disc (mask mode), and the yellow outline of the pattern.
void DrawPatternDisc(QImage& canvas, double x0, double y0);
void DrawPatternOutline(QImage& canvas, double x0, double y0, const PatternGains& pattern, float antennaAzimuth);

// "Area covered is <n> square km".
QString CoveredAreaText(double areaKm2);
// The coverage log entry of a polar run.
QString PolarLogText(const QString& centreName, double areaKm2, const QString& caption);

}  // namespace orv
