// The range and signal-distribution charts of the radio link window, drawn from the link state the
// last profile left: path loss along the path against the system gain, and the spread of the
// signal received at the far end around its median.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>
#include <array>
#include <cstdint>

#include "LinkModel.h"
#include "LinkProfile.h"

namespace orv {

// Background of the link window's picture, which clearing restores.
inline const QColor ChartBackground = LinkViewBackground;

// ---- Range ----

// Colour of a step of the loss curve for the margin left there (dB): lime above 3, yellow above -3
// up to 3, red at -3 and below.
QColor RangeStepColor(double marginDb);

// The range point: the first profile point 1..n whose margin gain - loss is -1 dB or less, or n
// when there is none. `pathLoss` is indexed as PathLoss (point i at i + 3); n must be 1..1001.
int RangePoint(const std::array<double, ProfileSize>& pathLoss, int n, double gainDb);

struct RangeChart {
    bool drawn = false;  // false: the picture stays empty and the cursor hidden
    int n = 0;           // profile intervals
    int rangePoint = 0;  // where the cursor goes
    ChartScale scale;    // one unit per profile interval across, dB of path loss downwards
};

// Draws the path loss along the profile of the link `unitA` -> `unitB` in `net` (0: no common net)
// against GainAB onto `picture`. Reads Profile, PathLoss and GainAB, which must be this link's.
RangeChart DrawRangeChart(QImage& picture, int16_t net, int16_t unitA, int16_t unitB);

// ---- Distribution ----

// The four losses the distribution chart is built from, in single precision as the chart works.
struct DistributionInputs {
    float gain = 0;      // system gain A -> B, dB
    float required = 0;  // loss at the receiver at the net's own percentages, dB
    float median = 0;    // loss at 50 %, dB
    float upper = 0;     // loss at 84.1 %, dB
};

struct DistributionChart {
    bool valid = false;  // false: the numbers give no drawable span
    DistributionInputs in;
    float lo = 0, hi = 0;  // span of the chart: hi at the left edge (weak), lo at the right (strong)
    double sigma = 1;      // dB, at least 1
    float margin = 0;      // gain - required, dB
    bool success = false;  // margin >= 0
    QString verdict;       // " Success (Margin = 1.25 dB)" or " Failure (...)"
    ChartScale scale;
};

// Span, spread and verdict for the four losses.
DistributionChart DistributionNumbers(const DistributionInputs& in);

// " Success" or " Failure" with the margin, as printed under the verdict bar.
QString DistributionVerdict(float marginDb);

// Relative probability drawn for the bar at loss x (dB): exp(-(x - median)^2 / (2 sigma^2)).
double DistributionBarHeight(const DistributionChart& chart, double x);

// Draws a chart from DistributionNumbers onto `picture` (cleared first). Does nothing when the
// chart is not valid.
void DrawDistributionChart(QImage& picture, const DistributionChart& chart);

struct DistributionResult {
    bool drawn = false;
    DistributionChart chart;
};

// The distribution of the signal received by `unitB` from `unitA` in `net`: runs the model at 50 %
// and at 84.1 % of time, locations and situations, draws the chart, then puts the net's
// percentages back and runs once more, so that LinkParams and PathLoss are as before. The link
// state must hold the last profile of this pair and net; callers keep it away from running tasks.
DistributionResult DrawSignalDistribution(QImage& picture, int16_t net, int16_t unitA, int16_t unitB);

}  // namespace orv
