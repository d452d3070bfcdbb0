// The GTOPO30 layer: tile names, tiles at 80 N and 50 S read through the library and compared with
// GDAL's reading of the same samples at each grid point's position on the tile (placed on whole
// grid lines; sample centres), the placement itself, missing and wrongly sized tiles.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

#include "Gtopo30Layer.h"
#include "MapData.h"
#include "OrvLibrary.h"
#include "ScriptedAnswers.h"
#include "SourcesSupport.h"
#include "Task.h"

using namespace orv;

TEST(Gtopo30Names, WestEdgeAndNorthEdge) {
    struct Case {
        int west, north;
        const char* name;
    };
    const Case cases[] = {{-180, 90, "W180N90"}, {140, 90, "E140N90"},  {-20, 90, "W020N90"},
                          {-100, 40, "W100N40"}, {20, -10, "E020S10"},  {0, -60, "W000S60"},
                          {-60, -60, "W060S60"}, {120, -60, "E120S60"}, {180, 40, "W180N40"},
                          {-220, -10, "E140S10"}};
    for (const Case& c : cases)
        EXPECT_EQ(Gtopo30TileName(c.west, c.north), c.name) << c.west << "," << c.north;
}

namespace {

constexpr int kCols = 4800, kRows = 6000;

class Gtopo30LayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        ResetMapData();
        ResetTaskState();
    }

    // A tile of the GTOPO30 layout (big-endian, with the usual ".HDR" beside it so that GDAL reads it
    // too), holding a ramp around (lon, lat) and zeros elsewhere.
    QString makeTile(int west, int north, double lon, double lat) {
        const QString name = Gtopo30TileName(west, north);
        const QString dem = root.path() + "/" + name + "/" + name + ".DEM";
        QDir().mkpath(root.path() + "/" + name);
        QFile f(dem);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_TRUE(f.resize(qint64(kCols) * kRows * 2));
        const int r0 = static_cast<int>((north - lat - 0.3) * 120),
                  r1 = static_cast<int>((north - lat + 0.3) * 120);
        const int c0 = static_cast<int>((lon - west - 0.7) * 120),
                  c1 = static_cast<int>((lon - west + 0.7) * 120);
        for (int r = r0; r <= r1; ++r) {
            QByteArray row(2 * (c1 - c0 + 1), '\0');
            for (int c = c0; c <= c1; ++c) {
                const auto v = static_cast<uint16_t>(8 * (c - c0) + 5 * (r - r0) + 10);
                row[2 * (c - c0)] = static_cast<char>(v >> 8);
                row[2 * (c - c0) + 1] = static_cast<char>(v & 0xFF);
            }
            EXPECT_TRUE(f.seek((qint64(r) * kCols + c0) * 2));
            EXPECT_EQ(f.write(row), row.size());
        }
        f.close();
        const double d = 1.0 / 120;
        const QString hdr =
            QStringLiteral(
                "BYTEORDER      M\nLAYOUT         BIL\nNROWS          6000\nNCOLS          4800\n"
                "NBANDS         1\nNBITS          16\nBANDROWBYTES   9600\nTOTALROWBYTES  9600\n"
                "BANDGAPBYTES   0\nNODATA         -9999\nULXMAP         %1\nULYMAP         %2\n"
                "XDIM           %3\nYDIM           %3\n")
                .arg(west + d / 2, 0, 'f', 14)
                .arg(north - d / 2, 0, 'f', 14)
                .arg(d, 0, 'f', 14);
        EXPECT_TRUE(testkit::WriteFile(root.path() + "/" + name + "/" + name + ".HDR", hdr.toLatin1()));
        return dem;
    }

    void checkAgainstGdal(int west, int north, double lon, double lat) {
        const QString dem = makeTile(west, north, lon, lat);
        ASSERT_EQ(testkit::GdalSize(dem), std::make_pair(kCols, kRows));
        testkit::SetUpMap(lon, lat, 20, 31, 41);
        ASSERT_TRUE(ExtractGtopo30(root.path()));
        EXPECT_TRUE(answers.shown().isEmpty());
        const double lon1 = MapBounds.lon1, lat1 = MapBounds.lat1, lat3 = MapBounds.lat3;
        const double dLon = double(MapBounds.lon3) - lon1, dLat = lat1 - lat3;
        const int w1 = MapGrid.upperX(), h1 = MapGrid.upperY();
        // The tile's west and north edges lie on the nearest whole grid column and row.
        const double x0 = std::nearbyint((west - lon1) * w1 / dLon), y0 = std::nearbyint((lat1 - north) * h1 / dLat);

        std::vector<std::pair<int, int>> cells, samples;
        std::vector<std::pair<double, double>> at;
        for (int x = 0; x <= w1; x += 2)
            for (int y = 0; y <= h1; y += 3) {
                // Sample positions of the grid point, counted from the first sample centre.
                const double sx = (x - x0) * dLon / w1 * 120 - 0.5;
                const double sy = (h1 - y - y0) * dLat / h1 * 120 - 0.5;
                const int kx = static_cast<int>(std::floor(sx)), ky = static_cast<int>(std::floor(sy));
                cells.push_back({x, y});
                at.push_back({sx - kx, sy - ky});
                samples.insert(samples.end(), {{kx, ky}, {kx + 1, ky}, {kx, ky + 1}, {kx + 1, ky + 1}});
            }
        const auto gdal = testkit::GdalPixelValues(dem, samples);
        ASSERT_EQ(gdal.size(), samples.size());
        for (size_t n = 0; n < cells.size(); ++n) {
            const auto [fx, fy] = at[n];
            const double* v = &gdal[4 * n];
            const double expected =
                (v[0] * (1 - fx) + v[1] * fx) * (1 - fy) + (v[2] * (1 - fx) + v[3] * fx) * fy;
            ASSERT_GT(expected, 0) << "the ramp does not reach this grid point";
            // Within half a sample on each axis (8 m and 5 m a sample) and the truncation.
            EXPECT_NEAR(MapGrid.at(cells[n].first, cells[n].second), expected, 0.5 * 8 + 0.5 * 5 + 1.01)
                << "cell " << cells[n].first << "," << cells[n].second;
        }
    }

    QTemporaryDir root;
    testkit::ScriptedAnswers answers;
};

}  // namespace

TEST_F(Gtopo30LayerTest, TileAt80North) {
    checkAgainstGdal(-20, 90, 10.5, 80.2);
}

TEST_F(Gtopo30LayerTest, TileAt50South) {
    checkAgainstGdal(-20, -10, 10.5, -50.2);
}

TEST_F(Gtopo30LayerTest, TilesLieOnWholeGridColumnsAndRows) {
    // Maps whose tile edges fall between grid lines: the library reads the tile from the nearest
    // ones, as a direct call with those whole positions gives it.
    const QString dem = makeTile(-20, 90, 10.5, 80.2);
    struct Case {
        double lon, lat, heightKm;
        int w, h;
    };
    for (const Case c : {Case{10.37, 80.13, 20, 37, 29}, Case{10.61, 80.27, 30, 23, 19}, Case{10.5, 80.2, 25, 41, 33}}) {
        SCOPED_TRACE(testing::Message() << c.lon << " " << c.lat);
        testkit::SetUpMap(c.lon, c.lat, c.heightKm, c.w, c.h);
        ASSERT_TRUE(ExtractGtopo30(root.path()));
        const double lon1 = MapBounds.lon1, lon3 = MapBounds.lon3, lat1 = MapBounds.lat1, lat3 = MapBounds.lat3;
        const int w1 = MapGrid.upperX(), h1 = MapGrid.upperY();
        const double x0 = (-20 - lon1) * w1 / (lon3 - lon1), y0 = (lat1 - 90) * h1 / (lat1 - lat3);
        ElevationGrid direct(c.w, c.h);
        OrvGrid grid = direct.descriptor();
        lib32::callback(nullptr);  // no task runs now: nothing to ask whether to go on
        ASSERT_EQ(lib32::gettopo30(&grid, QFile::encodeName(dem).constData(), std::nearbyint(x0),
                                   std::nearbyint(y0), (lon3 - lon1) / w1 * 120, (lat1 - lat3) / h1 * 120, 0),
                  1);
        EXPECT_TRUE(std::equal(direct.cells().begin(), direct.cells().end(), MapGrid.cells().begin()));
        EXPECT_GT(std::count_if(direct.cells().begin(), direct.cells().end(), [](int16_t v) { return v > 0; }),
                  100);
    }
}

TEST_F(Gtopo30LayerTest, MissingAndWronglySizedTiles) {
    testkit::SetUpMap(10.5, 46.0, 20, 21, 21);
    const QString expected = root.path() + "/W020N90/W020N90.dem";
    answers.push(MsgResult::Retry);
    answers.push(MsgResult::Ignore);
    EXPECT_TRUE(ExtractGtopo30(root.path()));
    EXPECT_EQ(answers.shown(), QStringList(2, "GTOPO30 file not found.\n" + expected));

    answers.clear();
    answers.push(MsgResult::Abort);
    EXPECT_FALSE(ExtractGtopo30(root.path()));
    EXPECT_EQ(TaskState, 0);

    // A tile file that is not a GTOPO30 tile of its row is reported, not read.
    answers.clear();
    QDir().mkpath(root.path() + "/w020n90");
    ASSERT_TRUE(testkit::WriteFile(root.path() + "/w020n90/w020n90.dem", QByteArray(9600 * 10, '\x01')));
    LayerReport report;
    EXPECT_TRUE(ExtractGtopo30(root.path(), &report));
    EXPECT_TRUE(answers.shown().isEmpty());
    ASSERT_EQ(report.problems.size(), 1);
    EXPECT_TRUE(
        std::all_of(MapGrid.cells().begin(), MapGrid.cells().end(), [](int16_t v) { return v == 0; }));
}

TEST_F(Gtopo30LayerTest, TilesAMapNeeds) {
    // Which tiles a map asks for, read from the questions (no tile is present).
    struct Case {
        double lon, lat, heightKm;
        int w, h;
        QStringList tiles;
    };
    const std::vector<Case> cases = {
        {11.5, 46.0, 100, 20, 20, {"W020N90"}},
        {10.0, 40.0, 50, 20, 20, {"W020N90", "W020N40"}},  // astride 40 N
        {20.0, 20.0, 50, 20, 20, {"W020N40", "E020N40"}},  // astride 20 E
        {5.0, -70.0, 50, 20, 20, {"W000S60"}},             // south-polar row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tiles.join(",").toStdString());
        answers.clear();
        answers.setFallback(MsgResult::Ignore);
        testkit::SetUpMap(c.lon, c.lat, c.heightKm, c.w, c.h);
        EXPECT_TRUE(ExtractGtopo30(root.path()));
        QStringList asked;
        for (const QString& text : answers.shown()) asked << text.section('/', -1).section('.', 0, 0);
        EXPECT_EQ(asked, c.tiles);
    }
}
