// getdted: fills an elevation grid from one DTED cell by bilinear resampling of its posts.
//
// Inputs: grid (written in place, only where the four surrounding posts are valid); the cell file;
// altLayout (non-zero: one more 80-byte record ahead of the header, always 1201 posts per profile);
// x0, y0: grid column of the westernmost profile and grid row of the southernmost post (may be
// negative); stepX, stepY: source posts per grid cell, counted in 3-arc-second posts (> 0).
// Result: 1, or 0 when the file does not open or the arguments cannot describe a fill.
// Posts are 16-bit big-endian sign-magnitude; a post is valid when above -1000, so the void value
// (all bits set) is never written.
#include <cmath>
#include <utility>
#include <vector>

#include "OrvPrimitives.h"
#include "readers_common.h"

namespace orv::lib {
namespace {

constexpr int64_t kDataStart = 3436;      // 3428 bytes of header records + 8-byte record header
constexpr int64_t kAltDataStart = 3516;   // one more 80-byte record ahead of the header
constexpr int64_t kLevelByteOffset = 26;  // third character of the latitude interval ("0030", "0010", "0300")

inline int DecodeSignMagnitude(uint8_t hi, uint8_t lo) {
    const int magnitude = ((hi & 0x7F) << 8) | lo;
    return (hi & 0x80) != 0 ? -magnitude : magnitude;
}

inline bool IsValidPost(int v) {
    return v > -1000;
}

class ProfileReader {
public:
    ProfileReader(InputFile& file, int64_t dataStart, int posts)
        : file_(file), dataStart_(dataStart), posts_(posts), raw_(2 * static_cast<size_t>(posts)) {}

    // Decodes profile k into `out`; false when the file does not hold all of its posts.
    bool Read(int64_t k, std::vector<int>& out) {
        const int64_t recordLength = 2 * static_cast<int64_t>(posts_) + 12;
        if (k < 0 || k > (file_.Length() / recordLength) + 1) return false;
        if (!file_.ReadAt(dataStart_ + k * recordLength, raw_.data(), raw_.size())) return false;
        out.resize(posts_);
        for (int i = 0; i < posts_; ++i) out[i] = DecodeSignMagnitude(raw_[2 * i], raw_[2 * i + 1]);
        return true;
    }

private:
    InputFile& file_;
    int64_t dataStart_;
    int posts_;
    std::vector<uint8_t> raw_;
};

}  // namespace
}  // namespace orv::lib

extern "C" ORV_EXPORT int32_t getdted(OrvGrid* grid, const char* fileName, int32_t altLayout, int32_t x0,
                                      int32_t y0, float stepX, float stepY) {
    using namespace orv::lib;
    // A step of 0 or less (or not a number) would walk backwards or in place through the file and
    // pair posts that do not belong together: nothing sensible can be filled.
    if (!IsUsableGrid(grid) || !(stepX > 0.0f) || !(stepY > 0.0f) || !std::isfinite(stepX) ||
        !std::isfinite(stepY))
        return 0;
    InputFile file(fileName);
    if (!file.IsOpen()) return 0;

    int posts = 1201;
    int64_t dataStart = kAltDataStart;
    if (altLayout == 0) {
        dataStart = kDataStart;
        char level = '\0';
        if (file.ReadAt(kLevelByteOffset, &level, 1)) {
            if (level == '1') {
                posts = 3601;
                stepX = static_cast<float>(stepX * 3.0);
                stepY = static_cast<float>(stepY * 3.0);
            } else if (level == '0') {
                posts = 121;
                stepX = static_cast<float>(stepX * 0.1);
                stepY = static_cast<float>(stepY * 0.1);
            }
        }
    }
    if (IsEmptyGrid(*grid)) return 1;

    const int32_t lbx = grid->lower[0], ubx = grid->upper[0];
    const int32_t lby = grid->lower[1], uby = grid->upper[1];
    ProfileReader reader(file, dataStart, posts);
    std::vector<int> a, b;
    int64_t loaded = -1;  // profile held in `a`, -1 before the first read

    int64_t x = std::max<int64_t>(x0, lbx);
    float sx = std::max(0.0f, static_cast<float>(x - x0) * stepX);
    const int64_t yStart = std::max<int64_t>(y0, lby);
    const float syStart = std::max(0.0f, static_cast<float>(yStart - y0) * stepY);
    const float lastLower = static_cast<float>(posts - 1);

    while (x <= ubx) {
        const double kd = std::floor(static_cast<double>(sx));
        if (kd > static_cast<double>(file.Length())) break;  // far beyond the last profile
        const auto k = static_cast<int64_t>(kd);
        if (loaded >= 0 && k == loaded + 1) {
            std::swap(a, b);
            if (!reader.Read(k + 1, b)) break;
        } else if (loaded < 0 || k != loaded) {
            if (!reader.Read(k, a) || !reader.Read(k + 1, b)) break;
        }
        loaded = k;

        const double fx = static_cast<double>(sx) - kd;
        float sy = syStart;
        for (int64_t y = yStart; y <= uby && sy < lastLower; ++y, sy += stepY) {
            const auto ky = static_cast<int>(std::floor(sy));
            const double fy = static_cast<double>(sy) - ky;
            const int a0 = a[ky], a1 = a[ky + 1], b0 = b[ky], b1 = b[ky + 1];
            if (!IsValidPost(a0) || !IsValidPost(a1) || !IsValidPost(b0) || !IsValidPost(b1)) continue;
            const double v = (b1 * fy + b0 * (1.0 - fy)) * fx + (a1 * fy + a0 * (1.0 - fy)) * (1.0 - fx);
            GridAt(*grid, static_cast<int32_t>(x), static_cast<int32_t>(y)) =
                static_cast<int16_t>(std::trunc(v));
        }

        sx += stepX;
        ++x;
        if (!ReportProgress(static_cast<int32_t>(x))) break;
    }
    return 1;
}
