// The BIL layer of the map build: every single-band BIL raster of a folder, with its header
// ("hdr") and world file ("blw"), resampled bilinearly into the grid.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "LayerCommon.h"

namespace orv {

struct BilHeader {
    int rows = 0;
    int cols = 0;
    int bits = 16;
};
// Parses a header text; empty when BYTEORDER, LAYOUT, NBITS or NBANDS has a value this reader does
// not take. rows and cols are 0 when not given.
std::optional<BilHeader> ParseBilHeader(const QByteArray& text);

struct BilWorld {
    double A = 0;  // pixel width, degrees of longitude
    double E = 0;  // pixel height, degrees of latitude (negative: stored north to south)
    double C = 0;  // longitude of the upper-left pixel's centre
    double F = 0;  // latitude of the upper-left pixel's centre
};
// Parses a world file text (lines 1, 4, 5, 6); a last line without a line end counts.
BilWorld ParseBilWorld(const QByteArray& text);

enum class BilReadResult { Read, Skipped, Damaged, Stopped };

// Reads one raster into MapGrid over MapBounds (task 17's progress). `why` says why a raster
// was skipped or refused.
BilReadResult ReadBilFile(const QString& path, QString* why = nullptr);

// Every ".bil" file of `folder` in listing order (task 17). False when the task was stopped.
bool ExtractBil(const QString& folder, LayerReport* report = nullptr);

}  // namespace orv
