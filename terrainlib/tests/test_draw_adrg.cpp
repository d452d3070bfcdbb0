// getadrg: tiles of a real ADRG image written by GDAL are painted at steps 1, 2 and 0.5 and compared
// with GDAL's own RGB reading of the same image; damaged files, tiles beyond the file and impossible
// steps paint nothing.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "test_readers_fixtures.h"

namespace {

using namespace readers_test;

constexpr uint32_t kMarker = 0xFF123456u;  // what the surface holds before painting

// A source picture of 300 x 200 pixels with black pixels, near-black ones and bright colours.
uint8_t SourceSample(int band, int x, int y) {
    if ((x * 7 + y * 3) % 23 == 0) return 0;                 // pure black in every band
    if ((x + y) % 31 == 0) return band == 2 ? 1 : 0;          // almost black: painted
    return static_cast<uint8_t>((x * 3 + y * 5 + band * 70 + (x * y) % 17) % 256);
}

struct AdrgImage {
    std::string img;
    int cols = 0, rows = 0;       // GDAL's size: whole tiles
    std::vector<uint8_t> rgb[3];  // GDAL's reading, band by band, rows from the north
    uint32_t pixel(int x, int y) const {
        const size_t i = static_cast<size_t>(y) * cols + x;
        return 0xFF000000u | (uint32_t(rgb[0][i]) << 16) | (uint32_t(rgb[1][i]) << 8) | rgb[2][i];
    }
    bool black(int x, int y) const {
        const size_t i = static_cast<size_t>(y) * cols + x;
        return (rgb[0][i] | rgb[1][i] | rgb[2][i]) == 0;
    }
};

bool MakeAdrg(const TempDir& dir, AdrgImage& out) {
    const int w = 300, h = 200;
    std::vector<uint8_t> raw;
    for (int b = 0; b < 3; ++b)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) raw.push_back(SourceSample(b, x, y));
    WriteBytes(dir.file("src.raw"), raw);
    std::ofstream hdr(dir.file("src.hdr"));
    hdr << "ENVI\nsamples = " << w << "\nlines = " << h
        << "\nbands = 3\nheader offset = 0\nfile type = ENVI Standard\ndata type = 1\ninterleave = bsq\n"
           "byte order = 0\nmap info = {Geographic Lat/Lon, 1, 1, 10.0, 50.0, 0.001, 0.001, WGS-84}\n";
    hdr.close();
    if (!Run({"gdal_translate", "-q", "-of", "ADRG", dir.file("src.raw"), dir.file("ABCDEF01.GEN")})) return false;
    if (!Run({"gdal_translate", "-q", "-of", "ENVI", "-co", "INTERLEAVE=BSQ", dir.file("ABCDEF01.GEN"),
              dir.file("back.raw")}))
        return false;
    out.img = dir.file("ABCDEF01.IMG");
    out.cols = 384;
    out.rows = 256;
    const auto back = ReadBytes(dir.file("back.raw"));
    const size_t plane = static_cast<size_t>(out.cols) * out.rows;
    if (back.size() != 3 * plane) return false;
    for (int b = 0; b < 3; ++b) out.rgb[b].assign(back.begin() + b * plane, back.begin() + (b + 1) * plane);
    return true;
}

struct Surface {
    std::vector<uint32_t> px;
    OrvSurface s{};
    Surface(int w, int h) : px(static_cast<size_t>(w) * h, kMarker) { s = {w, h, w, px.data()}; }
    uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * s.width + x]; }
    bool untouched() const {
        for (uint32_t p : px)
            if (p != kMarker) return false;
        return true;
    }
};

class GetAdrgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!HaveGdal()) return;
        dir_ = new TempDir;
        image_ = new AdrgImage;
        ready_ = MakeAdrg(*dir_, *image_);
    }
    static void TearDownTestSuite() {
        delete image_;
        delete dir_;
    }
    void SetUp() override {
        if (!HaveGdal()) GTEST_SKIP() << "gdal-bin is not installed";
        ASSERT_TRUE(ready_) << "GDAL could not write or read the ADRG image";
    }
    static TempDir* dir_;
    static AdrgImage* image_;
    static bool ready_;
};
TempDir* GetAdrgTest::dir_ = nullptr;
AdrgImage* GetAdrgTest::image_ = nullptr;
bool GetAdrgTest::ready_ = false;

// Every tile of the image, at steps of 1, gives GDAL's picture pixel for pixel apart from the black
// pixels, which keep what the surface held. The tiles lie in the file row by row, so this also
// checks where the image data begins.
TEST_F(GetAdrgTest, TilesAtStepOneAreGdalsPictureWithoutItsBlackPixels) {
    const AdrgImage& a = *image_;
    Surface out(a.cols + 10, a.rows + 10);
    const int tilesAcross = a.cols / 128, tiles = tilesAcross * (a.rows / 128);
    for (int t = 0; t < tiles; ++t) {
        const int16_t x = static_cast<int16_t>(5 + 128 * (t % tilesAcross));
        const int16_t y = static_cast<int16_t>(5 + 128 * (t / tilesAcross));
        EXPECT_EQ(getadrg(a.img.c_str(), &out.s, static_cast<int16_t>(t), x, y, 1.0f, 1.0f), 2048 + 49152 * t);
    }
    int black = 0, differ = 0;
    for (int y = 0; y < out.s.height; ++y)
        for (int x = 0; x < out.s.width; ++x) {
            const int sx = x - 5, sy = y - 5;
            const bool inside = sx >= 0 && sy >= 0 && sx < a.cols && sy < a.rows;
            uint32_t want = kMarker;
            if (inside && !a.black(sx, sy)) want = a.pixel(sx, sy);
            if (inside && a.black(sx, sy)) ++black;
            if (out.at(x, y) != want) ++differ;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(black, 1000);  // the padding and the black pixels of the source were left out
}

// Steps other than 1: destination pixel (i, j) takes source pixel (trunc(i * colStep),
// trunc(j * rowStep)) of the tile, the steps summed in single precision.
TEST_F(GetAdrgTest, ScaledTilesTakeTheNearestSourcePixel) {
    const AdrgImage& a = *image_;
    struct Case {
        float rowStep, colStep;
        int rows, cols;  // size of the painted block
    } cases[] = {{2.0f, 2.0f, 64, 64}, {0.5f, 0.5f, 256, 256}, {1.5f, 0.75f, 86, 171}, {3.0f, 1.0f, 43, 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "steps " << c.rowStep << " x " << c.colStep);
        Surface out(300, 300);
        const int tile = 4;  // second row, second column
        getadrg(a.img.c_str(), &out.s, tile, 3, 7, c.rowStep, c.colStep);
        int differ = 0;
        float sr = 0;
        for (int j = 0; j < 300 - 7; ++j, sr += c.rowStep) {
            float sc = 0;
            for (int i = 0; i < 300 - 3; ++i, sc += c.colStep) {
                uint32_t want = kMarker;
                if (sr < 128 && sc < 128) {
                    const int gx = 128 + static_cast<int>(sc), gy = 128 + static_cast<int>(sr);
                    if (!a.black(gx, gy)) want = a.pixel(gx, gy);
                }
                if (out.at(3 + i, 7 + j) != want) ++differ;
            }
        }
        EXPECT_EQ(differ, 0);
        // The block's last row and column are painted or black; the ones after them are not reached.
        EXPECT_EQ(static_cast<int>(std::ceil(128 / c.rowStep)), c.rows);
        EXPECT_EQ(static_cast<int>(std::ceil(128 / c.colStep)), c.cols);
    }
}

TEST_F(GetAdrgTest, TilesPartlyOffTheSurfaceAreClipped) {
    const AdrgImage& a = *image_;
    Surface out(100, 100);
    EXPECT_EQ(getadrg(a.img.c_str(), &out.s, 0, -60, -30, 1.0f, 1.0f), 2048);
    for (int y = 0; y < 98; ++y)
        for (int x = 0; x < 68; ++x) {
            const uint32_t want = a.black(x + 60, y + 30) ? kMarker : a.pixel(x + 60, y + 30);
            ASSERT_EQ(out.at(x, y), want) << x << "," << y;
        }
    for (int y = 0; y < 100; ++y) EXPECT_EQ(out.at(68, y), kMarker);
}

// Tiles the file does not hold, damaged files and impossible steps paint nothing and answer 0.
TEST_F(GetAdrgTest, WhatCannotBeReadPaintsNothing) {
    const AdrgImage& a = *image_;
    const std::string shortFile = dir_->file("short.img");
    auto bytes = ReadBytes(a.img);
    bytes.resize(2048 + 49152 + 20000);  // one whole tile and part of the second
    WriteBytes(shortFile, bytes);
    const std::string black = dir_->file("black.img");
    WriteBytes(black, std::vector<uint8_t>(2048 + 49152, 0));

    struct Case {
        const char* what;
        std::string file;
        int16_t tile;
        float rowStep, colStep;
    } cases[] = {
        {"missing file", dir_->file("none.img"), 0, 1, 1},
        {"a folder", dir_->path(), 0, 1, 1},
        {"tile beyond the file", a.img, 6, 1, 1},
        {"tile far beyond the file", a.img, 32767, 1, 1},
        {"negative tile", a.img, -1, 1, 1},
        {"tile cut short", shortFile, 1, 1, 1},
        {"zero row step", a.img, 0, 0, 1},
        {"negative column step", a.img, 0, 1, -2},
        {"not a number", a.img, 0, std::nanf(""), 1},
        {"infinite", a.img, 0, 1, INFINITY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Surface out(200, 200);
        EXPECT_EQ(getadrg(c.file.c_str(), &out.s, c.tile, 0, 0, c.rowStep, c.colStep), 0);
        EXPECT_TRUE(out.untouched());
    }
    Surface out(200, 200);
    EXPECT_EQ(getadrg(shortFile.c_str(), &out.s, 0, 0, 0, 1, 1), 2048);  // the whole first tile is there
    EXPECT_FALSE(out.untouched());
    Surface dark(200, 200);
    EXPECT_EQ(getadrg(black.c_str(), &dark.s, 0, 0, 0, 1, 1), 2048);
    EXPECT_TRUE(dark.untouched());  // an all-black tile leaves the surface as it was
}

// A tiny step cannot keep the painting going beyond the surface: the tile's first pixel fills the
// part of the surface right of and below (x, y).
TEST_F(GetAdrgTest, TinyStepsEndAtTheSurfaceEdge) {
    const AdrgImage& a = *image_;
    Surface out(64, 48);
    EXPECT_EQ(getadrg(a.img.c_str(), &out.s, 1, 10, 8, 1e-30f, 1e-30f), 2048 + 49152);
    const uint32_t first = a.black(128, 0) ? kMarker : a.pixel(128, 0);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(out.at(x, y), (x >= 10 && y >= 8) ? first : kMarker);
}

}  // namespace
