// Tile readers and tile walks given values far out: huge steps and fractional edges handed to the
// SRTM and GLOBE readers, and maps near a pole whose corners lie millions of degrees apart, which
// every tiled layer walks over at most one turn of the globe.
#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

#include "DtedLayer.h"
#include "GlobeLayer.h"
#include "Gtopo30Layer.h"
#include "HgtReader.h"
#include "LayerCommon.h"
#include "MapData.h"
#include "ScriptedAnswers.h"
#include "SourcesSupport.h"
#include "SrtmLayer.h"
#include "Task.h"

using namespace orv;

namespace {

constexpr int16_t kUntouched = 7;

class LayerLimitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ResetMapData();
        ResetSrtmSettings();
        ResetTaskState();
        SRTMinternet = 2;  // local tiles only: nothing is fetched
        answers.setFallback(MsgResult::Ignore);
    }
    void TearDown() override {
        ResetMapData();
        ResetSrtmSettings();
        ResetTaskState();
    }

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(testkit::WriteFile(path, bytes));
        return path;
    }

    // The tile names asked for, without their folders.
    QStringList asked() const {
        QStringList names;
        for (const QString& t : answers.shown()) names << t.section('/', -1);
        return names;
    }

    QTemporaryDir dir;
    testkit::ScriptedAnswers answers;
};

ElevationGrid Filled(int width, int height) {
    ElevationGrid grid(width, height);
    std::fill(grid.cells().begin(), grid.cells().end(), kUntouched);
    return grid;
}

int CountWritten(const ElevationGrid& grid) {
    return static_cast<int>(
        std::count_if(grid.cells().begin(), grid.cells().end(), [](int16_t v) { return v != kUntouched; }));
}

// The largest map the map window makes, 19900 km tall at 89 N and 5000 x 10 cells: its corners lie
// some 2.8 million degrees east and west of its centre.
void WidestMap() {
    testkit::SetUpMap(20.5, 89, 19900, 5000, 10);
}

}  // namespace

TEST_F(LayerLimitsTest, HgtTileWithAFractionalEdgeStartsOnTheTile) {
    // Tile sample (k, r) = 1000 + 10 k + r: the value tells which samples were read.
    const QString file = write("f.hgt", testkit::MakeHgtTile([](int k, int r) { return 1000 + 10 * k + r; }));
    ElevationGrid grid = Filled(20, 20);
    // West edge at column 4.5, north edge at row 3.25 (rows counted from the north): column 4 and
    // row 3 lie outside the tile, before the first sample of a row.
    ASSERT_EQ(ReadHgtTile(file, 4.5f, 3.25f, 1, 1, grid, nullptr), HgtReadResult::Read);
    const int h1 = grid.upperY();
    for (int r = 0; r <= h1; ++r) EXPECT_EQ(grid.at(4, h1 - r), kUntouched) << "row " << r;
    for (int c = 0; c < 20; ++c) EXPECT_EQ(grid.at(c, h1 - 3), kUntouched) << "column " << c;
    // Column 5 lies half a sample, row 4 three quarters of a sample inside the tile.
    EXPECT_EQ(grid.at(5, h1 - 4), std::nearbyint(1000 + 10 * 0.5 + 0.75));
    EXPECT_EQ(grid.at(9, h1 - 8), std::nearbyint(1000 + 10 * 4.5 + 4.75));
}

TEST_F(LayerLimitsTest, HgtTileWithHugeStepsOrEdgesWritesOnlyWhatLiesOnIt) {
    const QString file = write("s.hgt", testkit::MakeHgtTile([](int k, int r) { return 10 * k + r + 1; }));
    const int h1 = 9;
    // One grid step spans the whole tile: only the corner cell on the tile's first sample is written.
    for (float step : {1e6f, 3e38f}) {
        SCOPED_TRACE(step);
        ElevationGrid grid = Filled(10, 10);
        EXPECT_EQ(ReadHgtTile(file, 0, 0, step, step, grid, nullptr), HgtReadResult::Read);
        EXPECT_EQ(CountWritten(grid), 1);
        EXPECT_EQ(grid.at(0, h1), 1);
    }
    // Edges a world away on either side: nothing of the grid lies on the tile.
    for (float edge : {-1e30f, 1e30f, -3e9f, 3e9f}) {
        SCOPED_TRACE(edge);
        ElevationGrid grid = Filled(10, 10);
        EXPECT_EQ(ReadHgtTile(file, edge, 0, 1, 1, grid, nullptr), HgtReadResult::Read);
        EXPECT_EQ(ReadHgtTile(file, 0, edge, 1, 1, grid, nullptr), HgtReadResult::Read);
        EXPECT_EQ(CountWritten(grid), 0);
    }
}

TEST_F(LayerLimitsTest, GlobeTileWithHugeStepsReadsItsEdgesOnly) {
    // A tile of two rows (the least the reader takes): sample c of row r is 100 r + c % 50.
    QByteArray bytes(2 * 21600, '\0');
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 10800; ++c) {
            const int v = 100 * r + c % 50;
            bytes[2 * (r * 10800 + c)] = static_cast<char>(v & 0xFF);
            bytes[2 * (r * 10800 + c) + 1] = static_cast<char>(v >> 8);
        }
    const QString file = write("a10g", bytes);
    ElevationGrid grid = Filled(30, 6);
    ASSERT_EQ(ReadGlobeTile(file, 2, 0, 0, 1e300, 1e300, grid, nullptr), GlobeReadResult::Read);
    // The first column takes the first sample, the second is already past the tile's east edge
    // and takes the last one; nothing further east or south is written.
    const int h1 = grid.upperY();
    EXPECT_EQ(grid.at(0, h1), 0);
    EXPECT_EQ(grid.at(1, h1), 10799 % 50);
    EXPECT_EQ(CountWritten(grid), 4);

    // A row count that cannot hold a pair of rows is refused, whatever the file's size.
    for (int rows : {1, 0, -1}) {
        SCOPED_TRACE(rows);
        const QString small = write("b10g", QByteArray(std::max(0, rows) * 21600, '\0'));
        ElevationGrid g = Filled(4, 4);
        EXPECT_EQ(ReadGlobeTile(small, rows, 0, 0, 1, 1, g, nullptr), GlobeReadResult::Damaged);
        EXPECT_EQ(CountWritten(g), 0);
    }
}

TEST_F(LayerLimitsTest, SrtmWalkOverAMapWiderThanTheGlobeVisitsEachTileOnce) {
    // 300 km tall at 89 N, 5000 x 10 cells: the map spans some 86 000 degrees of longitude in
    // three tile rows. The walk covers one turn from the map's west edge: each of the 360 tile
    // columns of a row, the first of them twice when the turn ends inside it.
    testkit::SetUpMap(20.5, 89, 300, 5000, 10);
    EXPECT_TRUE(ExtractSrtm(dir.path()));
    const QStringList names = asked();
    const QSet<QString> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), 3 * 360);
    EXPECT_LE(names.size(), 3 * 361);
    EXPECT_EQ(names.size(), TaskPartTotal);
    for (const QString& n : distinct)
        EXPECT_TRUE(n.startsWith("N87") || n.startsWith("N88") || n.startsWith("N89")) << n.toStdString();
    EXPECT_TRUE(distinct.contains("N88W180.hgt"));
    EXPECT_TRUE(distinct.contains("N88E179.hgt"));
}

TEST_F(LayerLimitsTest, EveryTiledLayerPlansAtMostTheTilesOfTheGlobe) {
    // The widest map: corners at some 2.8 million degrees. The first question is answered Abort, so
    // the plan is seen without the walk; before the clipping it held 519 million tile visits.
    constexpr int kGlobeTiles = 361 * 180;
    WidestMap();
    answers.push(MsgResult::Abort);
    EXPECT_FALSE(ExtractSrtm(dir.path()));
    EXPECT_GT(TaskPartTotal, 0);
    EXPECT_LE(TaskPartTotal, kGlobeTiles);
    EXPECT_EQ(answers.shown().size(), 1);

    ResetTaskState();
    answers.clear();
    answers.push(MsgResult::Abort);
    WidestMap();
    EXPECT_FALSE(ExtractDted(dir.path()));
    EXPECT_GT(TaskPartTotal, 0);
    EXPECT_LE(TaskPartTotal, kGlobeTiles);
    EXPECT_EQ(answers.shown().size(), 1);

    // GTOPO30 and GLOBE are walked whole: at most ten GTOPO30 tiles (40 degrees wide) and five
    // GLOBE tiles (90 degrees) a row.
    ResetTaskState();
    answers.clear();
    WidestMap();
    EXPECT_TRUE(ExtractGtopo30(dir.path()));
    const QStringList gtopo = asked();
    EXPECT_FALSE(gtopo.isEmpty());
    EXPECT_LE(gtopo.size(), 4 * 10);
    for (const QString& n : gtopo) {
        const int west = n.mid(1, 3).toInt();
        EXPECT_LE(west, 180) << n.toStdString();
    }

    ResetTaskState();
    answers.clear();
    WidestMap();
    EXPECT_TRUE(ExtractGlobe(dir.path()));
    EXPECT_FALSE(answers.shown().isEmpty());
    EXPECT_LE(answers.shown().size(), 4 * 5);
}

TEST_F(LayerLimitsTest, TileWalksEndForCornersWhereATileWidthIsLost) {
    // A centre and height no window or file lets through, handed to the layers directly: the
    // corners lie some 2e18 degrees east, where adding a tile's width to a double changes nothing.
    // Each walk still ends after at most one turn of tiles a row.
    const auto farMap = [] { testkit::SetUpMap(2e18, 0, 1e16, 20, 20); };
    farMap();
    ASSERT_TRUE(ComputeMapCorners(MapInfo));
    ASSERT_GT(MapBounds.lon3, MapBounds.lon1);
    ASSERT_EQ(double(MapBounds.lon1) + 90.0, double(MapBounds.lon1));

    EXPECT_TRUE(ExtractGlobe(dir.path()));
    EXPECT_FALSE(answers.shown().isEmpty());
    EXPECT_LE(answers.shown().size(), 4 * 5);

    ResetTaskState();
    answers.clear();
    farMap();
    EXPECT_TRUE(ExtractGtopo30(dir.path()));
    EXPECT_FALSE(answers.shown().isEmpty());
    EXPECT_LE(answers.shown().size(), 4 * 10);
}

TEST(TileWalkColumns, CountedFromTheFirstColumnUpToOneTurnAndOneMore) {
    const struct {
        double firstWest, east, width;
        int columns;
    } cases[] = {
        {-180, -100, 90, 1}, {-180, 180, 90, 4},  {0, 90, 90, 1},        {0, 90.5, 90, 2},
        {0, 0, 90, 0},       {10, 0, 90, 0},      {-180, 180, 40, 9},    {-200, 180, 40, 10},
        {2e18, 2e18 + 1e6, 90, 5}, {0, 1e300, 60, 7}, {std::nan(""), 0, 90, 0}, {0, std::nan(""), 90, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TileWalkColumns(c.firstWest, c.east, c.width), c.columns) << c.firstWest << " " << c.east;
}
