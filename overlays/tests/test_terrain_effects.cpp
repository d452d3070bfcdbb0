// Terrain effects on synthetic grids: a ridge's shadow, a flood basin, contour edges and blends, the
// grey rule, peak ties, and the effects painted on a picture with their keep questions and refusals.
#include <algorithm>
#include <cmath>
#include <vector>

#include "MapData.h"
#include "OverlayWorld.h"
#include "PicCursor.h"
#include "PicDraw.h"
#include "TerrainEffects.h"
#include "TerrainEffectsRun.h"

using namespace orv;

namespace {

// Picture pixel (x, y) of a grid of height H stands for cell (x, H - 1 - y).
int16_t& Cell(ElevationGrid& g, int x, int y) {
    return g.at(x, g.upperY() - y);
}

ElevationGrid Ridge() {
    ElevationGrid g(41, 41);
    for (int x = 0; x < 41; ++x) Cell(g, x, 10) = 500;
    return g;
}

}  // namespace

TEST(Shadow, RidgeShadesTheGroundAwayFromTheLight) {
    const ElevationGrid g = Ridge();
    const auto at = [](const std::vector<uint8_t>& m, int x, int y) { return m[size_t(y) * 41 + size_t(x)]; };
    // Light from the north: the shadow falls south of the ridge, about 500 / tan 15 = 1866 m long.
    const std::vector<uint8_t> north = ShadowMask(g, 0, 15, 100);
    ASSERT_EQ(north.size(), 41u * 41u);
    EXPECT_EQ(at(north, 20, 5), 0);
    EXPECT_EQ(at(north, 20, 15), 1);
    EXPECT_EQ(at(north, 20, 21), 1);  // sampled between rows, the crest is a little lower
    EXPECT_EQ(at(north, 20, 33), 0);
    // Light from the south: the shadow lies north of the ridge.
    const std::vector<uint8_t> south = ShadowMask(g, 180, 15, 100);
    EXPECT_EQ(at(south, 20, 5), 1);
    EXPECT_EQ(at(south, 20, 15), 0);
    // A sun overhead casts nothing.
    const std::vector<uint8_t> overhead = ShadowMask(g, 0, 90, 100);
    EXPECT_EQ(std::count(overhead.begin(), overhead.end(), 1), 0);
    // A grid of one row or one column does nothing; Stop empties the mask.
    EXPECT_TRUE(ShadowMask(ElevationGrid(41, 1), 0, 15, 100).empty());
    EXPECT_TRUE(ShadowMask(ElevationGrid(1, 41), 0, 15, 100).empty());
    EXPECT_TRUE(ShadowMask(g, 0, 15, 100, [](int, int) { return false; }).empty());
}

TEST(Shadow, AnyThreadCountMarksTheSameCells) {
    // Ridges of several heights and directions on a slope, so that shadows cross and overlap.
    ElevationGrid g(321, 211);  // large enough for 0 to mean every core
    for (int x = 0; x <= g.upperX(); ++x)
        for (int y = 0; y <= g.upperY(); ++y) {
            double e = 40 + 0.3 * x + 0.2 * y;
            e += 600 * std::exp(-std::pow(y - 60 - 0.2 * x, 2) / 18);
            e += 350 * std::exp(-std::pow(x - 180 + 0.5 * y, 2) / 30);
            e += 250 * std::exp(-(std::pow(x - 70, 2) + std::pow(y - 150, 2)) / 200);
            Cell(g, x, y) = int16_t(std::lround(e));
        }
    struct {
        double azimuth, elevation;
    } suns[] = {{0, 15}, {37, 8}, {135, 25}, {222, 4}, {300, 12}};
    for (const auto& sun : suns) {
        const std::vector<uint8_t> one = ShadowMask(g, sun.azimuth, sun.elevation, 90, {}, 1);
        ASSERT_EQ(one.size(), size_t(321) * 211);
        const auto shaded = std::count(one.begin(), one.end(), 1);
        EXPECT_GT(shaded, 1000) << sun.azimuth;
        EXPECT_LT(shaded, 321 * 211 / 2) << sun.azimuth;
        for (int threads : {2, 3, 8, 0}) {
            // The rays are reported on this thread, every one once and in order.
            std::vector<int> told;
            const std::vector<uint8_t> many = ShadowMask(
                g, sun.azimuth, sun.elevation, 90,
                [&](int r, int rays) {
                    told.push_back(r);
                    return r < rays;
                },
                threads);
            EXPECT_TRUE(many == one) << sun.azimuth << " on " << threads << " threads";
            ASSERT_FALSE(told.empty());
            for (size_t i = 0; i < told.size(); ++i) ASSERT_EQ(told[i], int(i));
        }
    }
    // Stop part-way on many threads: the march ends there and the mask is empty.
    int last = -1;
    EXPECT_TRUE(ShadowMask(g, 37, 8, 90, [&](int r, int) { return (last = r) < 20; }, 4).empty());
    EXPECT_EQ(last, 20);
}

TEST(Shadow, DarkeningAndGreyRule) {
    EXPECT_EQ(Darken(0x808080, 0), 0x808080u);
    EXPECT_EQ(Darken(0x808080, 100), 0u);
    EXPECT_EQ(Darken(0x808080, 150), 0u);
    EXPECT_EQ(Darken(0x808080, -20), 0x808080u);
    EXPECT_EQ(Darken(0x0000FF, 50), 0x000080u);  // 127.5 rounds to the even 128
    struct {
        int r, g, b, v;
    } grey[] = {{0, 200, 0, 220}, {0, 240, 0, 255}, {0, 100, 200, 160}, {0, 0, 200, 120}, {200, 0, 0, 120}, {255, 255, 255, 255}};
    for (const auto& c : grey) EXPECT_EQ(GreyLevel(c.r, c.g, c.b), c.v) << c.r << "," << c.g << "," << c.b;
}

TEST(FloodFill, BasinAndFlatRegions) {
    // A basin of 2 m inside a wall of 10 m, outside ground 0; a deep winding groove would do too.
    ElevationGrid g(20, 20);
    for (int x = 5; x <= 14; ++x)
        for (int y = 5; y <= 14; ++y) g.at(x, y) = (x == 5 || x == 14 || y == 5 || y == 14) ? 10 : 2;
    const std::vector<uint8_t> basin = FloodMask(g, 9, 9, 3);
    EXPECT_EQ(std::count(basin.begin(), basin.end(), 1), 64);  // the 8 x 8 inside
    EXPECT_EQ(basin[0], 0);
    // Up to 11 m the flood runs over the wall and over the whole grid.
    const std::vector<uint8_t> all = FloodMask(g, 9, 9, 9);
    EXPECT_EQ(std::count(all.begin(), all.end(), 1), 400);
    // Flat: only ground of exactly the start's elevation, diagonal contact enough.
    ElevationGrid d(5, 5);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) d.at(i, j) = 1;
    d.at(0, 0) = d.at(1, 1) = d.at(2, 2) = 7;
    d.at(3, 2) = 8;
    const std::vector<uint8_t> flat = FloodMask(d, 0, 0, -1);
    EXPECT_EQ(std::count(flat.begin(), flat.end(), 1), 3);
    // The start is clamped into the grid; a start with no qualifying neighbour floods alone.
    const std::vector<uint8_t> alone = FloodMask(d, 99, -5, -1);
    EXPECT_EQ(alone[size_t(0) * 5 + 4], 1);  // cell (4, 0): elevation 1, with its 1 m neighbours
}

TEST(Contours, EdgesAndBlends) {
    ElevationGrid g(4, 30);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 30; ++y) g.at(x, y) = int16_t(y * 10 - 100);
    EXPECT_TRUE(ContourEdge(g, 2, 15, 50));   // 50 m: class 1 over class 0
    EXPECT_FALSE(ContourEdge(g, 2, 16, 50));
    EXPECT_TRUE(ContourEdge(g, 2, 10, 50));   // 0 m over -10 m: floor gives 0 and -1
    EXPECT_FALSE(ContourEdge(g, 2, 0, 50));   // the south row compares with itself
    // A tiny interval over high ground keeps exact classes.
    ElevationGrid high(2, 2);
    high.at(0, 0) = high.at(1, 0) = 30000;
    high.at(0, 1) = high.at(1, 1) = 30001;
    EXPECT_TRUE(ContourEdge(high, 1, 1, 0.0001));
    EXPECT_FALSE(ContourEdge(high, 1, 0, 0.0001));
    EXPECT_EQ(ContourBlend(0xFFFFFF, 0, true), 0x808080u);
    EXPECT_EQ(ContourBlend(0x123456, 0xFFFFFF, false), 0x123456u);
    EXPECT_EQ(ContourBlend(0x123456, 0, false), 0u);
}

TEST(Peak, TiesGoWestThenSouthAndEmptyFindsNothing) {
    ElevationGrid g(10, 10);
    g.at(3, 7) = g.at(3, 2) = g.at(8, 1) = 900;
    const auto p = FindPeakCell(g, 0, 9, 0, 9);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->col, 3);
    EXPECT_EQ(p->row, 2);
    const auto part = FindPeakCell(g, 4, 99, -5, 9);  // clamped to the grid
    EXPECT_EQ(part->col, 8);
    EXPECT_FALSE(FindPeakCell(g, 5, 4, 0, 9));
    EXPECT_FALSE(FindPeakCell(ElevationGrid(), 0, 9, 0, 9));
}

class EffectPictureTest : public testkit::OverlayWorld {
protected:
    void SetUp() override {
        OverlayWorld::SetUp();
        MapGrid.allocate(101, 51);
        for (int x = 0; x < 101; ++x)
            for (int y = 0; y < 51; ++y) MapGrid.at(x, y) = int16_t(x * 10);
        CurrentPicture = window;
    }
};

TEST_F(EffectPictureTest, StratifyPaintsTheBandAndItsSelection) {
    Stratify(200, 300, 0xFF);
    EXPECT_EQ(keepQuestions, QStringList{"Keep colors in picture ?"});
    EXPECT_EQ(shown(25, 10), QColor(255, 0, 0));
    EXPECT_EQ(shown(19, 10), kGround);
    EXPECT_EQ(shown(31, 10), kGround);
    window->Picture1->clearLayer();
    window->Picture1->Shape2.visible = true;
    window->Picture1->Shape2.rect = QRect(0, 0, 101, 5);
    Stratify(0, 10000, 0xFF00);
    EXPECT_EQ(shown(50, 4), QColor(0, 255, 0));
    EXPECT_EQ(shown(50, 5), kGround);
    window->Picture1->clearLayer();
    Stratify(300, 200, 0xFF);  // low above high: nothing, still asked
    EXPECT_EQ(keepQuestions.size(), 3);
    EXPECT_EQ(window->Picture1->currentImage(), window->Picture1->kept());
}

TEST_F(EffectPictureTest, ContourRefusesAZeroIntervalAndNamesTheInterval) {
    DrawContour(0, 0xFF, true);
    EXPECT_TRUE(keepQuestions.isEmpty());
    EXPECT_NE(rec.lastStatus(), "Completed.");
    EXPECT_EQ(TaskState, 0);
    DrawContour(100, 0xFFFFFF, false);  // white multiplied keeps the pixel
    EXPECT_EQ(keepQuestions, QStringList{"Keep " + QLocale().toString(100.0, 'f', 2) + " (m) contour in picture ?"});
    EXPECT_EQ(shown(10, 20), kGround);
    EXPECT_EQ(shown(9, 20), kGround);
}

TEST_F(EffectPictureTest, FloodFromTheCursorAndPeakSearch) {
    CursorCol = 30, CursorRow = 20;
    Flood(0xFF0000, 0);  // up to 300 m: columns 0..30
    EXPECT_EQ(keepQuestions, QStringList{"Keep color in picture ?"});
    EXPECT_EQ(shown(30, 0), QColor(0, 0, 255));
    EXPECT_EQ(shown(31, 0), kGround);

    MapBounds.lon1 = MapBounds.lon4 = 10, MapBounds.lon2 = MapBounds.lon3 = 14;
    MapBounds.lat1 = MapBounds.lat2 = 50, MapBounds.lat3 = MapBounds.lat4 = 48;
    window->Picture1->Shape2.visible = true;
    window->Picture1->Shape2.rect = QRect(20, 10, 20, 20);
    FindPeak(window);
    EXPECT_NEAR(CursorLon, 10 + 40 * 0.04, 1e-4);  // the selection's east edge
}

TEST_F(EffectPictureTest, GreyScaleMarksTheMapAndShadowNeedsTwoRows) {
    window->Mapmode = 5;
    ForceGrayScale();
    EXPECT_EQ(keepQuestions, QStringList{"Keep gray scale in picture ?"});
    const int v = GreyLevel(kGround.red(), kGround.green(), kGround.blue());
    EXPECT_EQ(shown(60, 30), QColor(v, v, v));
    EXPECT_EQ(window->Mapmode, 0);

    MapGrid.allocate(101, 1);
    keepQuestions.clear();
    DrawShadow(15, 30);
    EXPECT_TRUE(keepQuestions.isEmpty());
    EXPECT_EQ(TaskState, 0);
}
