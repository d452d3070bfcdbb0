// getmapstat: lowest, highest and mean elevation of a grid, into the map record.
//
// Inputs: the record copy (hmin and hmax start from the caller's presets and are only moved outward;
// hmoy is written); the grid; noData: the value of cells for which no layer had data.
// Result: always 1. Cells equal to noData take no part in hmin, hmax or the mean: the mean is the
// sum of the cells that hold data divided by their number (0 when no cell holds data). After a stop
// it is the mean of the cells visited.
#include "OrvPrimitives.h"
#include "readers_common.h"

extern "C" ORV_EXPORT int32_t getmapstat(OrvMapRecord* record, const OrvGrid* grid, int16_t noData) {
    using namespace orv::lib;
    if (record == nullptr || !IsUsableGrid(grid) || IsEmptyGrid(*grid)) return 1;

    double sum = 0.0;
    int64_t summed = 0;
    float hmin = record->hmin, hmax = record->hmax;
    for (int32_t x = grid->lower[0]; x <= grid->upper[0]; ++x) {
        for (int32_t y = grid->lower[1]; y <= grid->upper[1]; ++y) {
            const int16_t v = GridAt(*grid, x, y);
            if (v == noData) continue;
            sum += v;
            ++summed;
            if (v > hmax) hmax = v;
            if (v < hmin) hmin = v;
        }
        if (!ReportProgress(x)) break;
    }
    record->hmin = hmin;
    record->hmax = hmax;
    record->hmoy = summed > 0 ? static_cast<float>(sum / static_cast<double>(summed)) : 0.0f;
    return 1;
}
