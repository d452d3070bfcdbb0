// Before the first `translate` every ramp is black; the band colours of the "Rainbow" mode do not
// come from the ramps and are painted all the same. Kept in its own executable so that no other
// test has built the ramps yet.
#include <gtest/gtest.h>

#include <vector>

#include "OrvPrimitives.h"
#include "orvesa32.h"

namespace {

TEST(DrawBeforeTranslate, RampModesPaintBlackRainbowPaintsBandColours) {
    std::vector<int16_t> cells = {0, 150, 800, 2000, -20, 40};
    OrvGrid grid{2, {0, 0}, {2, 1}, cells.data()};
    const int16_t thresholds[11] = {-100, 0, 100, 200, 300, 400, 500, 600, 700, 800, 900};
    int16_t red[12], green[12], blue[12];
    for (int i = 0; i < 12; ++i) {
        red[i] = static_cast<int16_t>(20 * i);
        green[i] = static_cast<int16_t>(255 - 20 * i);
        blue[i] = 100;
    }
    for (int16_t mode : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(mode);
        OrvMapRecord rec{};
        rec.heightKm = 10.0f;
        rec.Mapmode = mode;
        rec.con = 0.0f;    // no slope shading
        rec.bri = 200.0f;  // shade about 510: brightness factor held at 1 in the rainbow mode
        rec.minx = -20.0f;
        rec.maxx = 2000.0f;
        std::vector<uint32_t> px(3 * 2, 0x12345678u);
        OrvSurface s{3, 2, 3, px.data()};
        EXPECT_EQ(fastdraw(&rec, &grid, &s, 0, 0, 2, 1, thresholds, red, green, blue, 0, 0.0f), 0);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                const uint32_t got = orv::lib::GetPixel(&s, x, y);
                if (mode != 5) {
                    EXPECT_EQ(got, 0u) << x << "," << y;
                    continue;
                }
                // Full brightness: the pixel is the band colour itself.
                const int e = cells[(1 - y) * 3 + x];
                int band = 0;
                while (band < 11 && e >= thresholds[band]) ++band;
                const uint32_t want = static_cast<uint32_t>(red[band]) |
                                      (static_cast<uint32_t>(green[band]) << 8) |
                                      (static_cast<uint32_t>(blue[band]) << 16);
                EXPECT_EQ(got, want) << x << "," << y;
            }
        }
    }
}

TEST(DrawBeforeTranslate, ColortestPaintsBlackRamps) {
    std::vector<uint32_t> px(256 * 32, 0u);
    OrvSurface s{256, 32, 256, px.data()};
    EXPECT_EQ(colortest(&s), 256);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 256; ++x) ASSERT_EQ(orv::lib::GetPixel(&s, x, y), 0u) << x << "," << y;
}

}  // namespace
