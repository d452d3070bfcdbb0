// Calibrated raster maps of an outside mapping program: the ".cal" side file with nine calibration
// points on a 3 x 3 grid of meridians and parallels, the four quads of that grid, and the position
// of a place in a quad's rectangle of the map.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace orv {

// The calibration of one map picture. Point n (0-based here) lies in grid row n / 3 and column n % 3,
// at map pixel (CalPointX[n] / CalTwipsX, CalPointY[n] / CalTwipsY).
struct CalFile {
    int32_t CalTwipsX = 0, CalTwipsY = 0;  // file units per map pixel; 0 while no side file was read
    std::array<int32_t, 9> CalPointX{}, CalPointY{};
    std::array<float, 3> CalColumnLon{};  // longitude of grid columns 1..3
    std::array<float, 3> CalRowLat{};     // latitude of grid rows 1..3
};

// The side file's name: the picture's path without its last four characters, "_", the path's last
// three characters and ".cal" (area.gif -> area_gif.cal).
QString CalSideFileName(const QString& picturePath);

// The number at the end of a side-file line: the trailing run of characters other than those below
// "0" (except ".", "-", "+" and ","), with "," read as ".", read as a number from its start (0 when
// it does not begin with one).
double CalLineValue(const QString& line);

// Reads the picture's side file (found without regard to case in the picture's folder). A side file
// that cannot be opened leaves the units per pixel at 0; a value that cannot be kept (beyond 32 bits,
// not finite) ends the reading, and what was read stays.
CalFile ReadCalFile(const QString& picturePath);

// One quad of the grid: its rectangle of the map in pixels and the positions of the rectangle's
// corners (top-left, top-right, bottom-right, bottom-left).
struct CalQuad {
    int32_t x0 = 0, y0 = 0;
    float CalQuadWidth = 0, CalQuadHeight = 0;
    std::array<float, 4> CalQuadLon{}, CalQuadLat{};
};

// The quad of grid column i and row j (0 or 1). Nothing when two calibration values that must differ
// coincide (a division by zero) or a result is not finite.
std::optional<CalQuad> MakeCalQuad(const CalFile& cal, int i, int j);

// The pixel (whole numbers) of a place in the quad's rectangle, counted from its top-left pixel;
// places outside the quad give pixels outside the rectangle. False, with x and y unchanged, when the
// quad's corners make the conversion divide by zero.
bool CalToPixel(const CalQuad& quad, float lon, float lat, float& x, float& y);
// The same position with its fractions, as the merge warps with it (rounding to whole pixels moves
// each quad's part of the map by up to half a map pixel, which opens seams between the quads).
bool CalToQuadPosition(const CalQuad& quad, double lon, double lat, double& x, double& y);

}  // namespace orv
