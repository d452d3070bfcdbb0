// "CoverageData.txt": the cells of a combined coverage as TAB-separated text (range, mobile and
// fixed units, then latitude, longitude, margin over From in dB and best unit per cell), and the
// signal plot that paints such a file again on any georeferenced picture.
//
// Numbers are written with "." whatever the locale, so that another copy reads them; the reader
// takes "." and ",". Lines end in CR LF; text is 8-bit.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "CellWalker.h"
#include "Progress.h"

class QIODevice;

namespace orv {

inline constexpr const char* CoverageDataFileName = "CoverageData.txt";

// What the export writes.
struct CoverageDataExport {
    int32_t F = 0, T = 0;  // the last fixed unit's terms, tenths of a dB
    int16_t mobile = 0;
    QString mobileName;
    std::vector<std::pair<int16_t, QString>> fixedUnits;  // index, name
    CellGrid grid;
    PicData picture;
    int32_t pictureWidth = 0, pictureHeight = 0;
    const std::vector<int32_t>* BestValue = nullptr;  // y * columns + x
    const std::vector<int16_t>* BestUnit = nullptr;
};

// The header lines: "Range", the mobile, the fixed units, the column titles.
QByteArray CoverageDataHeader(const CoverageDataExport& data);
// The cell lines of row y: every cell inside the selection (by its centre) with a value below the
// no-profile mark, at the point (x0 + h, y0 + h), h = floor(size / 2), when that lies on the picture.
QByteArray CoverageDataRow(const CoverageDataExport& data, int32_t y);
// One cell line.
QByteArray CoverageDataLine(double lat, double lon, int32_t bestValue, int16_t bestUnit);

// How the plot paints: the settings at the time of loading.
struct SignalPlotStyle {
    bool rainbow = false;
    uint32_t color = 0;
    int32_t size = 5;
    std::array<uint32_t, 12> signalColors{};
};

struct SignalPlotOutcome {
    bool hasRange = false;  // the first line is a "Range" line with a range above 0
    double range = 0;       // dB
    int64_t cells = 0;      // cell lines read
    int64_t painted = 0;
    bool stopped = false;
    bool cutShort = false;  // a line that could not be taken apart ended the reading
    int64_t badLine = 0;    // that line's number (1 is the "Range" line)
    bool failed = false;    // the device could not be read to the end
};

// Class of a margin v (dB over From) in a range r: clamp(floor(v / r * 10 + 1), 0, 11).
int SignalPlotClass(double v, double range);

// Reads `file` (of `length` bytes) line by line, in memory that does not grow with the file, and
// paints its cells on `canvas` in mask mode. `toPixel` places a position on the picture (false:
// outside, passed over). A line that is not a cell line ends the reading there (cutShort); blank
// lines that only end the file are no fault. `sink` gets the per cent read every 21 lines; false
// stops.
SignalPlotOutcome PaintSignalPlot(QIODevice& file, qint64 length, const SignalPlotStyle& style,
                                  const std::function<bool(float lon, float lat, float& x, float& y)>& toPixel,
                                  QImage& canvas, const ProgressSink& sink);

}  // namespace orv
