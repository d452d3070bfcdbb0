// The GLOBE layer: choosing the tile file, tiles at 80 N and 50 S and a map astride 50 N compared
// with GDAL's reading of the same samples at each grid point's position on the tile (placed on
// whole grid lines), ocean samples, tiles of the wrong size, missing tiles and the wrap at 180
// degrees.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

#include "GlobeLayer.h"
#include "MapData.h"
#include "ScriptedAnswers.h"
#include "SourcesSupport.h"
#include "Task.h"

using namespace orv;

namespace {

constexpr int kCols = 10800;

struct Band {
    int top;
    int rows;
};
Band BandOf(char letter) {
    const int i = (letter - 'A') / 4;
    return {std::min(90, 100 - 50 * i), (i == 0 || i == 3) ? 4800 : 6000};
}
int WestOf(char letter) {
    return 90 * ((letter - 'A') % 4) - 180;
}

class GlobeLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ResetMapData();
        ResetTaskState();
    }

    // A tile file (sparse, zero elsewhere) with a ramp over the given area, and an ESRI header
    // beside it so that GDAL reads the same file.
    QString makeTile(const QString& name, char letter, double lon0, double lon1, double lat0, double lat1,
                     int ocean = 0) {
        const Band band = BandOf(letter);
        const int west = WestOf(letter);
        const QString path = dir.path() + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_TRUE(f.resize(qint64(band.rows) * kCols * 2));
        const int r0 = std::max(0, static_cast<int>((band.top - lat1) * 120) - 2);
        const int r1 = std::min(band.rows - 1, static_cast<int>((band.top - lat0) * 120) + 2);
        const int c0 = std::max(0, static_cast<int>((lon0 - west) * 120) - 2);
        const int c1 = std::min(kCols - 1, static_cast<int>((lon1 - west) * 120) + 2);
        for (int r = r0; r <= r1; ++r) {
            QByteArray row(2 * (c1 - c0 + 1), '\0');
            for (int c = c0; c <= c1; ++c) {
                const int v = (ocean && c < (c0 + c1) / 2) ? ocean : 7 * (c - c0) + 3 * (r - r0) + 20;
                row[2 * (c - c0)] = static_cast<char>(v & 0xFF);
                row[2 * (c - c0) + 1] = static_cast<char>((v >> 8) & 0xFF);
            }
            EXPECT_TRUE(f.seek((qint64(r) * kCols + c0) * 2));
            EXPECT_EQ(f.write(row), row.size());
        }
        f.close();
        const double d = 1.0 / 120;
        const QString hdr = QStringLiteral(
                                "BYTEORDER I\nLAYOUT BIL\nNROWS %1\nNCOLS 10800\nNBANDS 1\nNBITS 16\n"
                                "PIXELTYPE SIGNEDINT\nULXMAP %2\nULYMAP %3\nXDIM %4\nYDIM %4\n")
                                .arg(band.rows)
                                .arg(west + d / 2, 0, 'f', 14)
                                .arg(band.top - d / 2, 0, 'f', 14)
                                .arg(d, 0, 'f', 14);
        EXPECT_TRUE(testkit::WriteFile(dir.path() + "/" + name + ".hdr", hdr.toLatin1()));
        // GDAL opens the header's companion under a ".bil" name: link one to the same data.
        EXPECT_TRUE(QFile::link(path, dir.path() + "/" + name + ".bil"));
        return dir.path() + "/" + name + ".bil";
    }

    // Compares grid points lying on `letter`'s tile with GDAL's samples at their positions on the
    // tile, whose west and north edges lie on whole grid columns and rows (the nearest ones).
    int checkTile(char letter, const QString& gdalFile) {
        const Band band = BandOf(letter);
        const int west = WestOf(letter);
        const double lon1 = MapBounds.lon1, lat1 = MapBounds.lat1, lat3 = MapBounds.lat3;
        const int w1 = MapGrid.upperX(), h1 = MapGrid.upperY();
        const double dLon = (double(MapBounds.lon3) - lon1) / w1;
        const double dLat = (lat1 - lat3) / h1;
        const double x0 = std::nearbyint((west - lon1) / dLon), y0 = std::nearbyint((lat1 - band.top) / dLat);
        std::vector<std::pair<int, int>> cells, samples;
        std::vector<std::pair<double, double>> at;
        for (int x = 0; x <= w1; x += 2)
            for (int y = 0; y <= h1; y += 2) {
                const double sx = (x - x0) * dLon * 120 - 0.5;
                const double sy = (h1 - y - y0) * dLat * 120 - 0.5;
                // Points within a sample of the tile's edges are left to the edge rules.
                if (sx < 1 || sy < 1 || sx > kCols - 2 || sy > band.rows - 2) continue;
                const int kx = static_cast<int>(std::floor(sx)), ky = static_cast<int>(std::floor(sy));
                cells.push_back({x, y});
                at.push_back({sx - kx, sy - ky});
                samples.insert(samples.end(), {{kx, ky}, {kx + 1, ky}, {kx, ky + 1}, {kx + 1, ky + 1}});
            }
        const auto gdal = testkit::GdalPixelValues(gdalFile, samples);
        EXPECT_EQ(gdal.size(), samples.size());
        if (gdal.size() != samples.size()) return 0;
        for (size_t n = 0; n < cells.size(); ++n) {
            const auto [fx, fy] = at[n];
            const double* v = &gdal[4 * n];
            const double expected =
                ((1 - fx) * v[0] + fx * v[1]) * (1 - fy) + fy * ((1 - fx) * v[2] + fx * v[3]);
            EXPECT_NEAR(MapGrid.at(cells[n].first, cells[n].second), expected, 0.51)
                << letter << " cell " << cells[n].first << "," << cells[n].second;
        }
        return static_cast<int>(cells.size());
    }

    QTemporaryDir dir;
    testkit::ScriptedAnswers answers;
};

}  // namespace

TEST_F(GlobeLayerTest, StandardNamesFirstThenTheFirstFileWithoutExtension) {
    for (const char* n : {"Apple", "a10g.gz", "b.txt", "bravo", "Beta", "C10G", "c_first"})
        ASSERT_TRUE(testkit::WriteFile(dir.filePath(n), "x"));
    QDir(dir.path()).mkdir("d_folder");
    const QString folder = dir.path() + "/";
    EXPECT_EQ(FindGlobeTile(folder, 'A'), folder + "Apple");  // a10g.gz has an extension
    EXPECT_EQ(FindGlobeTile(folder, 'B'), folder + "Beta");   // sorted listing: "Beta" before "bravo"
    EXPECT_EQ(FindGlobeTile(folder, 'C'), folder + "C10G");   // the standard name wins over the listing
    EXPECT_EQ(FindGlobeTile(folder, 'D'), QString());         // folders are not tiles
    EXPECT_EQ(FindGlobeTile(folder, 'E'), QString());
}

TEST_F(GlobeLayerTest, TileAt80North) {
    const QString g = makeTile("c10g", 'C', 9.5, 11.5, 79.8, 80.6);
    testkit::SetUpMap(10.5, 80.2, 20, 31, 41);
    LayerReport report;
    ASSERT_TRUE(ExtractGlobe(dir.path(), &report));
    EXPECT_TRUE(report.clean());
    EXPECT_TRUE(answers.shown().isEmpty());
    EXPECT_GT(checkTile('C', g), 100);
}

TEST_F(GlobeLayerTest, TileAt50South) {
    const QString g = makeTile("O10G", 'O', 10.0, 11.0, -50.5, -49.99);
    testkit::SetUpMap(10.5, -50.25, 20, 31, 31);
    ASSERT_TRUE(ExtractGlobe(dir.path()));
    EXPECT_GT(checkTile('O', g), 100);
}

TEST_F(GlobeLayerTest, TilesLieOnWholeGridColumnsAndRows) {
    // Maps whose tile edges fall between grid lines: the tile is read from the nearest ones, as a
    // direct read from those whole positions gives it.
    struct Case {
        double lon, lat, heightKm;
        int w, h;
    };
    const QString file = makeTile("c10g", 'C', 0.0, 2.5, 50.0, 51.0);
    for (const Case c : {Case{1.03, 50.53, 30, 37, 29}, Case{1.21, 50.4, 50, 23, 19}, Case{1.3, 50.51, 70, 41, 33}}) {
        SCOPED_TRACE(testing::Message() << c.lon << " " << c.lat);
        testkit::SetUpMap(c.lon, c.lat, c.heightKm, c.w, c.h);
        ASSERT_TRUE(ExtractGlobe(dir.path()));
        const double lon1 = MapBounds.lon1, lon3 = MapBounds.lon3, lat1 = MapBounds.lat1, lat3 = MapBounds.lat3;
        const int w1 = MapGrid.upperX(), h1 = MapGrid.upperY();
        const double x0 = (0 - lon1) * w1 / (lon3 - lon1), y0 = (lat1 - 90) * h1 / (lat1 - lat3);
        ElevationGrid direct(c.w, c.h);
        ASSERT_EQ(ReadGlobeTile(dir.filePath("c10g"), 4800, std::nearbyint(x0), std::nearbyint(y0),
                                (lon3 - lon1) / w1 * 120, (lat1 - lat3) / h1 * 120, direct, nullptr),
                  GlobeReadResult::Read);
        EXPECT_TRUE(std::equal(direct.cells().begin(), direct.cells().end(), MapGrid.cells().begin()));
        EXPECT_GT(checkTile('C', file), 20);
    }
}

TEST_F(GlobeLayerTest, MapAstride50NorthReadsTwoBands) {
    const QString c = makeTile("c10g", 'C', 10.0, 11.0, 49.0, 51.0);
    const QString gTile = makeTile("g10g", 'G', 10.0, 11.0, 49.0, 51.0);
    testkit::SetUpMap(10.5, 50.0, 40, 31, 41);
    ASSERT_TRUE(ExtractGlobe(dir.path()));
    EXPECT_TRUE(answers.shown().isEmpty());
    EXPECT_GT(checkTile('C', c), 50);
    EXPECT_GT(checkTile('G', gTile), 50);
    // No seam: every cell was written by one of the two tiles.
    EXPECT_EQ(std::count(MapGrid.cells().begin(), MapGrid.cells().end(), 0), 0);
}

TEST_F(GlobeLayerTest, OceanKeepsTheLowerLayer) {
    makeTile("c10g", 'C', 10.0, 11.0, 79.8, 80.6, -500);
    testkit::SetUpMap(10.5, 80.2, 20, 31, 41);
    for (auto& v : MapGrid.cells()) v = -3;
    ASSERT_TRUE(ExtractGlobe(dir.path()));
    EXPECT_EQ(MapGrid.at(0, 20), -3);  // west half of the area is ocean
    EXPECT_NE(MapGrid.at(30, 20), -3);
}

TEST_F(GlobeLayerTest, WronglySizedTileIsReportedAndNotRead) {
    ASSERT_TRUE(testkit::WriteFile(dir.filePath("c10g"), QByteArray(21600 * 10, '\x01')));
    testkit::SetUpMap(10.5, 80.2, 20, 31, 41);
    LayerReport report;
    EXPECT_TRUE(ExtractGlobe(dir.path(), &report));
    EXPECT_EQ(report.problems.size(), 1);
    EXPECT_EQ(std::count(MapGrid.cells().begin(), MapGrid.cells().end(), 0), 31 * 41);
}

TEST_F(GlobeLayerTest, MissingTilesAndTheWrapAt180) {
    testkit::SetUpMap(180.0, 45.0, 50, 20, 20);
    answers.setFallback(MsgResult::Ignore);
    EXPECT_TRUE(ExtractGlobe(dir.path()));
    EXPECT_EQ(answers.shown(), (QStringList{"GLOBE file not found.\n" + dir.path() + "/H*",
                                            "GLOBE file not found.\n" + dir.path() + "/E*"}));

    answers.clear();
    answers.push(MsgResult::Abort);
    EXPECT_FALSE(ExtractGlobe(dir.path()));
    EXPECT_EQ(answers.shown().size(), 1);

    answers.clear();
    IGNMIS = true;
    EXPECT_TRUE(ExtractGlobe(dir.path()));
    EXPECT_TRUE(answers.shown().isEmpty());
}

TEST_F(GlobeLayerTest, PointsBeforeTheFirstSampleCentreTakeTheFirstSample) {
    // Grid finer than the samples: points before the first sample centre take the first sample.
    ElevationGrid grid(40, 40);
    const QString path = dir.filePath("e10g");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(qint64(GlobeTileBytes)));
    QByteArray row(2 * kCols, '\0');
    for (int c = 0; c < kCols; ++c) row[2 * c] = static_cast<char>(c % 100);
    for (int r = 0; r < 3; ++r) ASSERT_EQ(f.write(row), row.size());
    f.close();
    // Four grid columns and rows per sample, tile corner at grid (8, 8).
    ASSERT_EQ(ReadGlobeTile(path, 6000, 8, 8, 0.25, 0.25, grid, nullptr), GlobeReadResult::Read);
    const int h1 = grid.upperY();
    EXPECT_EQ(grid.at(7, h1 - 10), 0);  // west of the tile: untouched
    EXPECT_EQ(grid.at(8, h1 - 10), 0);  // at the edge: the first sample (0)
    EXPECT_EQ(grid.at(9, h1 - 10), 0);  // still before the first centre
    // Column 12 lies halfway between samples 0 and 1 (0.5 rounds to even 0), 13 three quarters on.
    EXPECT_EQ(grid.at(12, h1 - 10), 0);
    EXPECT_EQ(grid.at(13, h1 - 10), 1);
    EXPECT_EQ(grid.at(14, h1 - 10), 1);
    EXPECT_EQ(grid.at(18, h1 - 10), 2);
}
