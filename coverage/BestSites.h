// The best-site search: every cell of the picture rated as a site for the centre unit by the number
// of mobile positions a link from the cell reaches (margin above 0 dB at the mobile's end), and the
// cells painted in classes of the percentage served against a minimum percentage.
//
// The cells of one position are computed row by row on worker threads, each with its own link
// state, and handed back in order on the caller's thread, which counts, reports progress and stops;
// the counts are the same for any number of threads.
#pragma once

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "CellWalker.h"
#include "LinkModel.h"
#include "Progress.h"

namespace orv {

// The cells and positions of a search, taken on the caller's thread before it starts. Each mobile
// position is a fixed end of the cell walk: the unit that stands there (`unit`), its place, the
// ground elevation put at the mobile's end of every profile (none: the grid's), and the link loaded
// for the centre unit (A, at the cells) and that unit (B) in the net.
struct BestSitesSetup {
    int16_t centre = 0, net = 0;
    CellGrid grid;
    int columns = 0, rows = 0;
    // Per cell (row-major): rated (its centre on the picture and inside the selection), and the
    // position of its centre.
    std::vector<uint8_t> rated;
    std::vector<float> longitude, latitude;
    std::vector<CellLinkEnd> positions;

    size_t cell(int c, int r) const { return static_cast<size_t>(r) * static_cast<size_t>(columns) + c; }
};

// Lays the cells of `grid` (with its selection) over a picture: `toLonLat` gives the position of a
// pixel and whether it lies on the picture.
void LayBestSitesCells(BestSitesSetup& setup, const CellGrid& grid,
                       const std::function<bool(float x, float y, float& lon, float& lat)>& toLonLat);

struct BestSitesOutcome {
    std::vector<int32_t> reach;  // per cell, positions reached
    int used = 0;                // positions whose every row was computed
    bool stopped = false;
    int64_t modelRuns = 0;
    int failedRuns = 0;
    QString failure;  // the first model failure
};

// Runs the search. `sink` gets the progress in percent (1..100) after every row of cells; false
// stops within a row's time. `onPosition`(k, served) runs after each position with the cells
// reached from it (1 = reached), k counting from 1. `threads` as CoverageThreads.
BestSitesOutcome RunBestSites(
    const BestSitesSetup& setup, const ProgressSink& sink, int threads,
    const std::function<bool(int k, const std::vector<uint8_t>& served)>& onPosition = {});

// Class 0..11 of a cell that serves `percent` of the positions against the minimum `minPercent`.
int BestSitesClass(double percent, double minPercent);
// The legend's thresholds between the classes.
std::array<float, 11> BestSitesThresholds(double minPercent);

// Paints every rated cell in its class colour, masking the picture's pixels (nothing without a
// position used).
void PaintBestSites(const BestSitesSetup& setup, const BestSitesOutcome& outcome, double minPercent,
                    const std::array<uint32_t, 12>& colors, QImage& canvas);

// Fills the cells served from one position in `color` (the frame pictures).
void PaintServedCells(const BestSitesSetup& setup, const std::vector<uint8_t>& served, uint32_t color,
                      QImage& canvas);

}  // namespace orv
