// The global land-cover raster: the class of one point, the clutter height of a class, and the
// painting of one whole-degree block of classes.
//
// The raster has one byte per cell and no header: 43200 columns by 21600 rows of 30 arc-seconds,
// row 0 just south of 90 N, column 0 just east of 180 W; cell (r, c) lies at byte r * 43200 + c.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

namespace orv {

constexpr int64_t LandCoverColumns = 43200;
constexpr int64_t LandCoverRows = 21600;
// The class where there is no answer.
constexpr uint8_t NoCoverClass = 255;

// Byte offset of the cell holding (lat, lon), both indexes held to the grid.
int64_t CoverCellOffset(float lat, float lon);
// Byte offset of the first cell of the whole-degree block whose south-west corner is (lat, lon).
int64_t CoverBlockOffset(int16_t lat, int16_t lon);

// The class of a point from the raster named by LandCoverFile, which stays open between calls
// (the idle close of the tile files closes it); 255 when there is no raster or it cannot be read.
uint8_t CoverClass(float lat, float lon);
// Clutter height in metres of a class: from "landheight.dat" when the program has one (read once
// per run), else the built-in table; 0 for any class outside 0..13.
float ClutterHeight(int16_t coverClass);
// Colour as red + 256 green + 65536 blue.
uint32_t CoverColor(uint8_t coverClass);
QString CoverName(int16_t coverClass);

// Paints the block whose south-west corner is (lat, lon) into `box`, which becomes 120 x 121
// pixels (row 120 repeats row 119). False when the raster is missing or cannot be read whole.
bool DrawCoverCell(QImage& box, int16_t lat, int16_t lon);

// Forgets the clutter table and closes the raster (tests).
void ResetLandCover();

}  // namespace orv
