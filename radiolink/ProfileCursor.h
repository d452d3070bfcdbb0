// The profile cursor readout of the link window: what the box shows for one profile point, the
// S-meter readings at both ends, and where the map cursor goes; and the S-meter bar itself.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace orv {

struct CursorReadout {
    bool shown = false;  // false: no profile, nothing to read out
    double x = 0;        // cursor position in profile intervals, clamped to 0..n
    double fraction = 0;
    std::array<std::array<QString, 5>, 2> cells;  // [row][column]
    bool marginNegative = false;                  // row 2, column 4 is printed in red
    std::optional<int16_t> smeterTx, smeterRx;    // S-meter codes when the point has a model result
    std::optional<double> cursorLon, cursorLat;   // map cursor position for buttons > 0
};

// The readout for a click at x (profile intervals) with mouse `button` (0 = update only, 1 left,
// 2 right) and `shift` (1 = Shift alone: jump to an end), for the pair and net of the window.
// `requiredField` is the field strength in dBuV/m at the receiver threshold.
CursorReadout ProfileCursorReadout(double x, int16_t button, int16_t shift, int16_t txUnit, int16_t rxUnit,
                                   int16_t net, double requiredField);

// Required field strength at the receiver threshold (dBuV/m) for the receiver in `net`, at the
// frequency in LinkParams. The indexes must be valid.
double RequiredFieldStrength(int16_t net, int16_t rxUnit);

// `value` in the readout's scientific form "0.000E+0".
QString FormatScientific(double value);

// Draws the 12-segment S-meter bar for `value` on `bar` (cleared first) and returns its caption
// and caption colour.
struct SMeterCaption {
    QString text;
    QColor color;
};
SMeterCaption DrawSMeter(QImage& bar, float value);

}  // namespace orv
