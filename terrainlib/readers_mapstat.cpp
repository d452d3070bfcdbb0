// getmapstat: lowest, highest and mean elevation of a grid, into the map record.
//
// Inputs: the record copy (hmin and hmax start from the caller's presets and are only moved outward;
// hmoy is written); the grid; noData: the value of cells for which no layer had data.
// Result: always 1. Cells equal to noData take no part in hmin and hmax and add nothing to the sum
// of the mean, which is divided by the whole grid's cell count (a cell without data counts as sea
// level, as it does with the default no-data value of 0).
#include "OrvPrimitives.h"
#include "readers_common.h"

extern "C" ORV_EXPORT int32_t getmapstat(OrvMapRecord* record, const OrvGrid* grid, int16_t noData) {
    using namespace orv::lib;
    if (record == nullptr || !IsUsableGrid(grid) || IsEmptyGrid(*grid)) return 1;

    double sum = 0.0;
    float hmin = record->hmin, hmax = record->hmax;
    for (int32_t x = grid->lower[0]; x <= grid->upper[0]; ++x) {
        for (int32_t y = grid->lower[1]; y <= grid->upper[1]; ++y) {
            const int16_t v = GridAt(*grid, x, y);
            if (v == noData) continue;
            sum += v;
            if (v > hmax) hmax = v;
            if (v < hmin) hmin = v;
        }
        if (!ReportProgress(x)) break;
    }
    record->hmin = hmin;
    record->hmax = hmax;
    const double cells = static_cast<double>(GridWidth(*grid)) * static_cast<double>(GridHeight(*grid));
    record->hmoy = static_cast<float>(sum / cells);
    return 1;
}
