// The library's exports called with raw arguments: every number straight from the input (the
// propagation block and the map record byte for byte), grids and surfaces of any bounds, with
// storage of the size their bounds announce, as the interface requires of its callers.
#include <QFile>
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "PropagationParams.h"
#include "orvesa32.h"

using namespace orv;

namespace {

// A grid with raw bounds and storage to match.
struct RawGrid {
    // g.elements points into cells, so a copy of this struct would still point at the original's
    // storage.
    OrvGrid g{};
    std::vector<int16_t> cells;

    explicit RawGrid(FuzzedDataProvider& in) {
        // The dimension count varies from 0 to 3, but two pairs of bounds are filled whatever it
        // is.
        g.dims = in.ConsumeIntegralInRange<int32_t>(0, 3);
        int64_t count = 1;
        for (int d = 0; d < 2; ++d) {
            const int32_t extent = in.ConsumeIntegralInRange<int32_t>(-1, 40);  // -1: upper below lower
            int32_t lower =
                in.ConsumeBool() ? in.ConsumeIntegral<int32_t>() : in.ConsumeIntegralInRange(-3, 3);
            // Bounds the interface can express: upper = lower + extent - 1 within 32 bits.
            lower = static_cast<int32_t>(
                std::clamp<int64_t>(lower, int64_t{INT32_MIN} + 2, int64_t{INT32_MAX} - 40));
            g.lower[d] = lower;
            g.upper[d] = static_cast<int32_t>(int64_t{lower} + extent - 1);
            // A negative extent counts as 0 cells; otherwise two extents of -1 would multiply to
            // one cell.
            count *= std::max(extent, 0);
        }
        // At least one cell is kept, so that an empty grid still has a real address for its
        // elements.
        cells.resize(static_cast<size_t>(std::max<int64_t>(count, 1)));
        // Once the input has run out, ConsumeIntegral returns the lowest value of the type, so the
        // remaining cells become -32768.
        for (int16_t& c : cells) c = in.ConsumeIntegral<int16_t>();
        g.elements = cells.data();
    }
};

int32_t gStopAfter = -1;
int32_t gCalls = 0;
// A negative limit returns 1 without counting. With a limit of 2, calls one and two return 1 and
// later ones 0; a limit of 0 returns 0 from the first call.
int32_t Hook(int32_t) {
    return gStopAfter < 0 || ++gCalls <= gStopAfter ? 1 : 0;
}

// T must be trivially copyable, since its bytes are overwritten directly. Arrays work as well,
// because T is then deduced as the whole array type.
template <typename T>
void Raw(FuzzedDataProvider& in, T& out) {
    const std::vector<uint8_t> bytes = in.ConsumeBytes<uint8_t>(sizeof(T));
    // ConsumeBytes may return fewer bytes than asked for; zeroing first gives the tail a fixed
    // value, so the same input repeats the same run.
    std::memset(&out, 0, sizeof(T));
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!bytes.empty()) std::memcpy(&out, bytes.data(), bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    // The counter outlives a run, so it is reset here to keep the result independent of earlier
    // inputs.
    gCalls = 0;
    gStopAfter = in.ConsumeBool() ? in.ConsumeIntegralInRange<int32_t>(0, 50) : -1;
    callback(in.ConsumeBool() ? Hook : nullptr);

    switch (in.ConsumeIntegralInRange<int>(0, 5)) {
        case 0: {  // LR
            // Elevations start at index 3, so 1003 of them end at index 1005, the last of the 1006
            // entries.
            std::vector<double> profile(1006), loss(1006);
            profile[1] = fuzz::Value<double>(in, 0, 1100);
            profile[2] = fuzz::Value<double>(in, 0, 2000);
            // The number of elevations filled is drawn separately from the count in profile[1], so
            // the two may disagree; entries not filled stay 0.
            const size_t points = in.ConsumeIntegralInRange<size_t>(0, 1003);
            for (size_t i = 3; i < 3 + points; ++i) profile[i] = fuzz::Value<double>(in, -500, 9000);
            PropagationParams params;
            Raw(in, params);
            // The copy must be taken before the call. The comparison starts at index 2 and works
            // on bytes, so even a changed sign of zero would be noticed.
            const std::vector<double> before = profile;
            LR(profile.data(), loss.data(), &params);
            // The point count and the computed points are written back; the step and elevations
            // must come back as they were.
            for (size_t i = 2; i < profile.size(); ++i)
                fuzz::Check(std::memcmp(&profile[i], &before[i], sizeof(double)) == 0,
                            "LR did not restore the profile");
            break;
        }
        case 1: {  // fastdraw
            OrvMapRecord record;
            Raw(in, record);
            RawGrid grid(in);
            OrvSurface surface{};
            surface.width = in.ConsumeIntegralInRange<int32_t>(-1, 48);
            surface.height = in.ConsumeIntegralInRange<int32_t>(-1, 48);
            // The stride is counted in pixels and is at least the width, with up to 4 spare pixels
            // per row. A width of -1 counts as 0 here.
            surface.stride = std::max(surface.width, 0) + in.ConsumeIntegralInRange<int32_t>(0, 4);
            std::vector<uint32_t> pixels(static_cast<size_t>(std::max(surface.stride, 1)) *
                                         static_cast<size_t>(std::max(surface.height, 1)));
            surface.pixels = pixels.data();
            // Values are drawn into variables before the call because the evaluation order of
            // function arguments is unspecified, and a different order would assign the input
            // bytes differently.
            const auto x0 = in.ConsumeIntegral<int16_t>(), y0 = in.ConsumeIntegral<int16_t>();
            const auto x1 = in.ConsumeIntegral<int16_t>(), y1 = in.ConsumeIntegral<int16_t>();
            int16_t thresholds[11], red[12], green[12], blue[12];
            Raw(in, thresholds);
            Raw(in, red);
            Raw(in, green);
            Raw(in, blue);
            const auto interpolate = in.ConsumeIntegral<int16_t>();
            const float contourStep = fuzz::Value<float>(in, -100, 1000);
            fastdraw(&record, &grid.g, &surface, x0, y0, x1, y1, thresholds, red, green, blue, interpolate,
                     contourStep);
            // This gets the same surface after fastdraw, so it starts from whatever pixels that
            // call left.
            colortest(&surface);
            translate(in.ConsumeIntegral<intptr_t>());
            break;
        }
        case 2: {  // getterrain
            // Both grids are drawn independently, so their bounds need not overlap or have the
            // same size.
            RawGrid dst(in);
            RawGrid src(in);
            const auto x0 = in.ConsumeIntegral<int32_t>(), y0 = in.ConsumeIntegral<int32_t>();
            const float stepX = fuzz::Value<float>(in, 0, 8), stepY = fuzz::Value<float>(in, 0, 8);
            getterrain(&dst.g, &src.g, x0, y0, stepX, stepY);
            break;
        }
        case 3: {  // getmapstat
            OrvMapRecord record;
            Raw(in, record);
            RawGrid grid(in);
            getmapstat(&record, &grid.g, in.ConsumeIntegral<int16_t>());
            break;
        }
        case 4: {  // getdted over a small file
            RawGrid grid(in);
            const auto alt = in.ConsumeIntegral<int32_t>();
            const auto x0 = in.ConsumeIntegral<int32_t>(), y0 = in.ConsumeIntegral<int32_t>();
            const float stepX = fuzz::Value<float>(in, 0, 40), stepY = fuzz::Value<float>(in, 0, 40);
            // The file takes all the remaining input, so every other argument has to be drawn
            // before it.
            const QString file = fuzz::WriteFile(
                QStringLiteral("cell.dt1"), QByteArray::fromStdString(in.ConsumeRemainingBytesAsString()));
            // The temporary from encodeName lives until the end of this statement, which keeps the
            // path pointer valid during the call.
            getdted(&grid.g, QFile::encodeName(file).constData(), alt, x0, y0, stepX, stepY);
            break;
        }
        case 5: {  // gettopo30 over a small file
            RawGrid grid(in);
            // The origin is fractional here and kept within 10000 either way, unlike the raw
            // 32-bit origin given to getdted.
            const double x0 = fuzz::Value<double>(in, -1e4, 1e4), y0 = fuzz::Value<double>(in, -1e4, 1e4);
            const double stepX = fuzz::Value<double>(in, 0, 40), stepY = fuzz::Value<double>(in, 0, 40);
            const auto antarctic = in.ConsumeIntegral<uint8_t>();
            const QString file = fuzz::WriteFile(
                QStringLiteral("tile.dem"), QByteArray::fromStdString(in.ConsumeRemainingBytesAsString()));
            gettopo30(&grid.g, QFile::encodeName(file).constData(), x0, y0, stepX, stepY, antarctic);
            break;
        }
    }
    // Each case breaks to this point, so the hook does not stay registered after the run.
    callback(nullptr);
    return 0;
}
