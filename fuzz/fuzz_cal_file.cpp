// Calibrated maps: the input is the ".cal" side file of a map picture; the calibration is read, its
// four quads formed and places converted to quad pixels.
#include <QImage>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "CalibratedMap.h"
#include "FuzzSupport.h"

using namespace orv;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The input is stored as map_png.cal while the reader is given map.png, so the side file must
    // be found from the picture's name.
    fuzz::WriteFile(QStringLiteral("map_png.cal"), data, size);
    const CalFile cal = ReadCalFile(fuzz::Workspace() + QStringLiteral("map.png"));
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            // A calibration from which this quad cannot be formed is a valid outcome, so the quad
            // is skipped.
            const auto q = MakeCalQuad(cal, i, j);
            if (!q) continue;
            for (int k = 0; k < 4; ++k)
                fuzz::Check(std::isfinite(q->CalQuadLon[size_t(k)]) && std::isfinite(q->CalQuadLat[size_t(k)]),
                            "quad corners are numbers");
            // The calibration points form a 3 by 3 grid: n = 5 takes column 2 and row 1.
            for (int n = 0; n < 9; ++n) {
                // The marker -7 shows whether a failed conversion wrote to its outputs.
                float x = -7, y = -7;
                const float lon = cal.CalColumnLon[size_t(n % 3)], lat = cal.CalRowLat[size_t(n / 3)];
                double px = -7, py = -7;
                const bool exact = CalToQuadPosition(*q, lon, lat, px, py);
                if (CalToPixel(*q, lon, lat, x, y)) {
                    fuzz::Check(std::isfinite(x) && std::isfinite(y), "pixel numbers");
                    // Success here requires success of the unrounded conversion too. With the
                    // default rounding mode, nearbyint takes ties to even: 2.5 gives 2.
                    fuzz::Check(exact && x == float(std::nearbyint(px)) && y == float(std::nearbyint(py)),
                                "the whole pixel is the position rounded");
                } else {
                    fuzz::Check(x == -7 && y == -7, "a failed conversion leaves x and y");
                }
            }
        }
    return 0;
}
