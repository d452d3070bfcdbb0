// gettopo30: fills an elevation grid from one GTOPO30 tile by bilinear resampling of its samples.
//
// Inputs: grid (written in place, only where the four surrounding samples are valid); the tile file
// (".dem": no header, 16-bit big-endian two's-complement samples, northernmost row first, each row
// west to east; 4800 x 6000, or 7200 x 3600 for an antarctic tile); x0: grid column of the tile's
// first sample column; y0: grid row, counted from the north edge of the grid, of its first sample row;
// stepX, stepY: source samples per grid cell (> 0); antarctic: only the low byte counts.
// Result: 1, or 0 when a step is 0 or less, a position is not a number, or the file does not open.
// A sample of -32768 reads as 0; a sample is valid when above -1000, so the ocean value -9999 is
// never written.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "OrvPrimitives.h"
#include "readers_common.h"

namespace orv::lib {
namespace {

inline int DecodeSample(uint8_t hi, uint8_t lo) {
    const auto v = static_cast<int16_t>(static_cast<uint16_t>((hi << 8) | lo));
    return v == -32768 ? 0 : v;
}

inline bool IsValidSample(int v) {
    return v > -1000;
}

class RowReader {
public:
    RowReader(InputFile& file, int samples)
        : file_(file), samples_(samples), raw_(2 * static_cast<size_t>(samples)) {}

    bool Read(int64_t row, std::vector<int>& out) {
        if (!file_.ReadAt(row * static_cast<int64_t>(raw_.size()), raw_.data(), raw_.size())) return false;
        out.resize(samples_);
        for (int i = 0; i < samples_; ++i) out[i] = DecodeSample(raw_[2 * i], raw_[2 * i + 1]);
        return true;
    }

private:
    InputFile& file_;
    int samples_;
    std::vector<uint8_t> raw_;
};

// First grid index (counted from 0) and first source position of one axis.
struct AxisStart {
    int64_t index;
    double position;
};
inline AxisStart StartOf(double origin, double step) {
    const double first = std::max(std::trunc(origin), 0.0);
    const double pos = std::floor(-origin * step);
    return {first > 4.0e9 ? static_cast<int64_t>(4.0e9) : static_cast<int64_t>(first),
            pos >= 0.0 ? pos : 0.0};
}

}  // namespace
}  // namespace orv::lib

extern "C" ORV_EXPORT int32_t gettopo30(OrvGrid* grid, const char* fileName, double x0, double y0,
                                        double stepX, double stepY, uint8_t antarctic) {
    using namespace orv::lib;
    if (!(stepX > 0.0) || !(stepY > 0.0) || !std::isfinite(stepX) || !std::isfinite(stepY)) return 0;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !IsUsableGrid(grid)) return 0;
    InputFile file(fileName);
    if (!file.IsOpen()) return 0;
    if (IsEmptyGrid(*grid)) return 1;

    const int samples = antarctic != 0 ? 7200 : 4800;
    const int rows = antarctic != 0 ? 3600 : 6000;
    const int64_t width = GridWidth(*grid), height = GridHeight(*grid);
    const AxisStart col0 = StartOf(x0, stepX);
    const AxisStart row0 = StartOf(y0, stepY);

    RowReader reader(file, samples);
    std::vector<int> a, b;
    int64_t loaded = -1;  // source row held in `a`

    int64_t r = row0.index;
    double sy = row0.position;
    while (r < height && sy < rows) {
        const double kd = std::floor(sy);
        const auto k = static_cast<int64_t>(kd);
        const bool hasNext = sy < rows - 1;  // on the last row, B repeats A
        if (loaded >= 0 && k == loaded + 1) {
            std::swap(a, b);
            if (hasNext) {
                if (!reader.Read(k + 1, b)) break;
            } else {
                b = a;
            }
        } else if (loaded < 0 || k != loaded) {
            if (!reader.Read(k, a)) break;
            if (hasNext) {
                if (!reader.Read(k + 1, b)) break;
            } else {
                b = a;
            }
        }
        loaded = k;

        const double fy = sy - kd;
        const int32_t gy = grid->upper[1] - static_cast<int32_t>(r);
        double sx = col0.position;
        for (int64_t c = col0.index; c < width && sx < samples; ++c, sx += stepX) {
            const auto kx = static_cast<int>(std::floor(sx));
            const int kx1 = std::min(kx + 1, samples - 1);
            const double fx = sx - kx;
            const int a0 = a[kx], a1 = a[kx1], b0 = b[kx], b1 = b[kx1];
            if (!IsValidSample(a0) || !IsValidSample(a1) || !IsValidSample(b0) || !IsValidSample(b1))
                continue;
            const double v = (b1 * fx + b0 * (1.0 - fx)) * fy + (a1 * fx + a0 * (1.0 - fx)) * (1.0 - fy);
            GridAt(*grid, grid->lower[0] + static_cast<int32_t>(c), gy) = static_cast<int16_t>(std::trunc(v));
        }

        sy += stepY;
        ++r;
        if (!ReportProgress(static_cast<int32_t>(r))) break;
    }
    return 1;
}
