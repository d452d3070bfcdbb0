// The cell walk shared by the cartesian coverages (combined, interference, best sites): the picture
// (or its selection) cut into square cells, and for every cell one terrain profile and one model run
// at the far end of each link between the cell and a fixed end.
//
// How it runs. Rows of cells are the jobs of an OrderedPool: each worker thread has its own link
// state per fixed end (copies of the end's loaded state), computes whole rows, and the calling
// thread (the window thread) receives the rows in order, top to bottom, and paints them with the
// engine's own `paintRow`. Nothing a worker reads changes during a walk: the picture's corners are
// copied into the set-up, and the moving end is a position, not a unit record, so the unit table
// (and a unit moved by a live position meanwhile) is never touched. One thread and N threads
// therefore hand the same rows to `paintRow`, and the painted picture is the same byte for byte.
//
// Geometry, in 32-bit integers throughout:
//   nx = N(W / size) - 1, ny = N(H / size) - 1 (N: nearest, halves to even); -1 when no cell fits.
//   Cell (x, y) is the box (x*size, y*size) .. (x*size + size, y*size + size), its centre
//   (x*size + size/2, y*size + size/2). With a selection a cell is inside when
//   left <= centre x < right and top <= centre y < bottom: the centre alone decides, in every pass.
//   A cell whose centre PixelToLonLat reports outside the picture is not computed.
//
// Use:
//   CellWalkSetup s;
//   s.grid = CellGrid::Make(W, H, CoverageDrawSize);  s.grid.select(rect) when only the selection;
//   s.picture = *pic; s.pictureWidth = W; s.pictureHeight = H;
//   CellLinkEnd end; ... LoadLinkParams(end.link, a, b, net); s.ends.push_back(end);
//   CellWalkOutcome out = WalkCells(s, [&](const CellRow& row) { ...paint row.y... }, sink, threads);
#pragma once

#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "AntennaPattern.h"
#include "LinkModel.h"
#include "PicData.h"
#include "Progress.h"

namespace orv {

// Whether the cartesian coverages cover only the picture's selection rectangle (16-bit Boolean,
// not stored). The cell side is CoverageDrawSize (AppSettings.h, "CombSize").
extern int16_t CoverageSelectionOnly;

// The cells of a picture of W x H pixels.
struct CellGrid {
    int32_t size = 1;          // side of a cell in pixels (CoverageDrawSize), at least 1
    int32_t nx = -1, ny = -1;  // highest column and row index
    bool selectionOnly = false;
    int32_t left = 0, right = 0, top = 0, bottom = 0;  // selection edges in pixels (right, bottom excluded)

    // nx and ny of a W x H picture; a size below 1 counts as 1.
    static CellGrid Make(int32_t width, int32_t height, int32_t size);
    // Restricts the walk to the cells whose centre lies in `selection` (pixels).
    void select(const QRect& selection);

    int32_t columns() const { return nx + 1; }
    int32_t rows() const { return ny + 1; }
    int64_t cells() const { return static_cast<int64_t>(columns()) * rows(); }
    int32_t x0(int32_t x) const { return x * size; }
    int32_t y0(int32_t y) const { return y * size; }
    double centreX(int32_t x) const { return x0(x) + size * 0.5; }
    double centreY(int32_t y) const { return y0(y) + size * 0.5; }
    QRect box(int32_t x, int32_t y) const { return {x0(x), y0(y), size, size}; }
    // Whether a row, a column, a cell lies in the selection (always without one).
    bool rowInside(int32_t y) const;
    bool columnInside(int32_t x) const;
    bool inside(int32_t x, int32_t y) const { return rowInside(y) && columnInside(x); }
};

// A fixed end of the links of a walk: a unit standing still while the other end of its link visits
// every cell.
struct CellLinkEnd {
    int16_t unit = 0;    // the fixed unit
    int16_t mobile = 0;  // the unit whose place the cells take
    int16_t net = 0;
    // The fixed unit's position and ground elevation (m).
    float longitude = 0, latitude = 0;
    // The fixed end's first (or last) profile elevation is set to this after each profile; empty
    // leaves the grid's value.
    std::optional<float> groundElevation;
    // True: the profile runs from the fixed unit (the model's A end) to the cell (B). False: from the
    // cell (A) to the fixed unit (B).
    bool fixedIsA = true;
    // The fixed unit's antenna pattern and front-beam azimuth; the gain is looked up toward the cell.
    PatternGains pattern{};
    float antennaAzimuth = 0;
    // The link state loaded for the pair (LoadLinkParams with A and B as above); every worker
    // computes on a copy. Units A and B of the model run are those of the load.
    LinkContext link;
};

// One link of one cell.
struct CellLink {
    bool profile = false;  // false: no profile (the cell lies in the fixed unit's grid cell, or off the grid)
    bool ok = false;       // the model ran; on a failure totalLoss is 1000 dB
    float totalLoss = 0;   // dB at the far end
    float patternGain = 0;  // dB of the fixed unit's pattern toward the cell
    double pathAzimuth = 0;  // degrees from the profile's A end to its B end
    double pathMetres = 0;   // length along the profile: intervals x interval length
    int16_t failure = 0;     // index into CellLinkFailures when !ok (0 = none)
};
// Why a model run failed, by CellLink::failure.
QString CellLinkFailureText(int16_t failure);

// One link on its own (the walk calls it for each cell and end): the profile from the grid between
// the fixed end and (lon, lat), the fixed ground set, one model run at the far end on `ctx`.
CellLink ComputeCellLink(const CellLinkEnd& end, LinkContext& ctx, float lon, float lat);

// A row handed to the painter.
struct CellRow {
    int32_t y = 0;
    int ends = 0;
    // Per column: 1 when the cell was computed (inside the selection and on the picture).
    std::vector<uint8_t> computed;
    std::vector<float> lon, lat;  // the cell centres' positions (valid where computed)
    std::vector<CellLink> links;  // column * ends + end
    bool isComputed(int32_t x) const { return computed[static_cast<size_t>(x)] != 0; }
    const CellLink& at(int32_t x, int end) const {
        return links[static_cast<size_t>(x) * static_cast<size_t>(ends) + static_cast<size_t>(end)];
    }
};

struct CellWalkSetup {
    CellGrid grid;
    // The picture whose pixels the cells are, and its size in pixels.
    PicData picture;
    int32_t pictureWidth = 0, pictureHeight = 0;
    std::vector<CellLinkEnd> ends;
};

struct CellWalkOutcome {
    bool stopped = false;
    int32_t rowsDone = 0;  // rows handed to paintRow
    int64_t failedLinks = 0;
    int16_t firstFailure = 0;
    // The library could not be bound: nothing was walked (the caller shows "DLL error").
    bool libraryMissing = false;
};

// Walks every row of the set-up's grid. `paintRow` runs on the calling thread for rows 0..ny in
// order; after each, `sink`(y) is asked whether to go on (false stops the walk, the workers finish
// the row in hand). While rows are still being computed the sink is also called with the last row
// painted, so that the window keeps answering. `threads`: 0 every core, 1 the calling thread only.
// Binds the library for the threads itself.
CellWalkOutcome WalkCells(const CellWalkSetup& setup, const std::function<void(const CellRow&)>& paintRow,
                          const ProgressSink& sink, int threads);

}  // namespace orv
