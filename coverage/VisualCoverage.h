// The visual coverage engine: radials fanned out from an observer over the elevation grid, each
// walked one cell at a time keeping the steepest terrain slope seen so far, a cell visible when a
// target on it is seen at least as steeply, beyond the minimum range and inside an elevation-angle
// window. Visible cells are filled in one colour, the borders between visible and hidden cells can
// be drawn as contour lines.
//
// Line of sight over a sphere of 6375 km without refraction: at ground distance d metres the
// terrain lies d^2 / 12 750 000 m below the observer's horizontal.
//
// A sweep runs in batches of radials, each on every thread it uses (the caller's among them): the
// radials of a batch are walked, then the picture is painted in bands of rows, each band painting
// every radial of the batch in order but only where it reaches the band's rows. So every pixel
// sees the same writes in the same order as on one thread, and the picture is the same byte for
// byte for any number of threads; the threads meet twice a batch, not once a radial.
#pragma once

#include <QImage>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "Progress.h"

namespace orv {

// The visual coverage's own inputs beside CoverageRecord. They live while the program runs and take
// their start values at start-up and with every new networks set.
extern bool VisualNapOfEarth;  // true: the target rides TargetHeight above its ground; false: above sea level
extern float VisualAngleMin;   // degrees, window of the elevation angle the target is seen under
extern float VisualAngleMax;
void ResetVisualSettings();  // true, -90, 90

// Whether sweeps walk and paint eight radials or steps at a time with AVX2 where the processor has
// it (the default); false takes the plain path every processor has, which gives the same pictures.
extern bool VisualUsesAvx2;

// Earth drop over a sphere of 6375 km: metres per square metre of ground distance.
constexpr float VisualCurvature = 1.0f / 12750000.0f;

// Everything a sweep needs, taken when the run starts.
struct VisualSetup {
    // Grid and picture: last column W and row H (pixel row y is grid row H - y), map height.
    int W = 0, H = 0;
    float heightKm = 0;
    float x0 = 0, y0 = 0;        // the observer's pixel
    float observerAltitude = 0;  // m above sea level: ground + SensorHeight
    // Radials 0..N at `azimuths` (degrees, a 32-bit sum that may pass 360).
    int N = 0;
    std::vector<float> azimuths;
    float halfStep = 0;
    int steps = 0;         // steps per radial, one pixel each
    int firstVisible = 0;  // first step that may be visible
    float stepMetres = 0;  // ground distance of one step in the slope computation
    bool napOfEarth = true;
    float targetHeight = 0;  // m above the ground, or above sea level
    float tanMin = 0, tanMax = 0;
    // Painting.
    bool fillArea = false;
    uint32_t fillColor = 0;  // 0x00BBGGRR
    bool contourLine = false;
    uint32_t contourColor = 0;
    bool copyMode = false;  // cells replace the pixels instead of masking them
};

// The set-up for an observer at picture pixel (x0, y0) with its ground elevation, from
// CoverageRecord, the visual settings, MapGrid and MapInfo. Empty when the grid, the map height or
// the sweep cannot give a run (no grid, an azimuth step that is not a positive number, more
// radials than a sweep can hold).
std::optional<VisualSetup> MakeVisualSetup(float x0, float y0, float groundElevation, bool copyMode);

// One radial's visibility flags for steps 1..size (1 visible); the radial ends where it leaves the
// grid, so the vector may be shorter than setup.steps.
std::vector<uint8_t> ComputeVisualRadial(const VisualSetup& setup, int r);

struct VisualOutcome {
    int radialsPainted = 0;
    bool stopped = false;
};

// Sweeps radials 0..N into `canvas` (an opaque image of the picture, painted in place). `sink` hears
// every tenth radial once its batch is painted; false stops the sweep there. Batches end on a
// tenth radial: radial 0 alone, then ten, ten, twenty and twice as many each time up to about two
// million steps, so that an early Stop is heard after a few radials. `refresh` runs with each
// report. `threads` 0 uses every core, or fewer for a sweep too small to pay for them (a quarter
// of a million steps a thread).
VisualOutcome RunVisualSweep(const VisualSetup& setup, QImage& canvas, const ProgressSink& sink, int threads,
                             const std::function<void()>& refresh = {});

// The workers a sweep of `setup` computes its radials on when `threads` are asked for.
int VisualSweepWorkers(const VisualSetup& setup, int threads);

}  // namespace orv
