// The DTED layer with cells written by GDAL: a level-0 cell at 80 N (one profile in six, as the
// producer's zone rule gives) and a level-1 cell at 50 S, read through the library and compared with
// GDAL's reading of the same posts; folder forms, the alternative naming and missing cells.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

#include "DtedLayer.h"
#include "MapData.h"
#include "ScriptedAnswers.h"
#include "SourcesSupport.h"
#include "Task.h"

using namespace orv;

namespace {

struct Cell {
    int lat, lon;
    int level;
    int lonLines, latPoints;         // as the producer lays the cell out
    int (*value)(int col, int row);  // col west to east, row from the north
    QString name;                    // dted/E010/N80.DT0
};

int Ramp0(int col, int row) {
    return 37 * col - 3 * row - 150;
}
int Ramp1(int col, int row) {
    return 2 * col - row / 2 + 100;
}

// Writes a cell with GDAL from a raw raster laid on the cell's posts.
bool MakeCell(const QString& root, const Cell& c, QString* error) {
    QTemporaryDir work;
    QByteArray raw(2 * c.lonLines * c.latPoints, '\0');
    for (int r = 0; r < c.latPoints; ++r)
        for (int k = 0; k < c.lonLines; ++k) {
            const auto v = static_cast<uint16_t>(static_cast<int16_t>(c.value(k, r)));
            raw[2 * (r * c.lonLines + k)] = static_cast<char>(v & 0xFF);
            raw[2 * (r * c.lonLines + k) + 1] = static_cast<char>(v >> 8);
        }
    const QString rawPath = work.filePath("cell.raw"), vrt = work.filePath("cell.vrt");
    const double rx = 1.0 / (c.lonLines - 1), ry = 1.0 / (c.latPoints - 1);
    if (!testkit::WriteFile(rawPath, raw) ||
        !testkit::WriteRawVrt(vrt, rawPath, c.lonLines, c.latPoints, "Int16",
                              {c.lon - rx / 2, rx, 0, c.lat + 1 + ry / 2, 0, -ry})) {
        *error = "fixture files";
        return false;
    }
    const QString out = root + "/" + c.name;
    QDir().mkpath(QFileInfo(out).path());
    if (!testkit::RunTool("gdal_translate",
                          {"-q", "-of", "DTED", "-co", QStringLiteral("LEVEL=%1").arg(c.level), vrt, out})) {
        *error = "gdal_translate failed";
        return false;
    }
    return true;
}

class DtedLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        ResetMapData();
        ResetTaskState();
    }

    // Builds a map inside `c` and compares every cell with the bilinear of GDAL's posts.
    void checkAgainstGdal(const Cell& c, const QString& file, double lon, double lat, int w, int h) {
        const auto [lonLines, latPoints] = testkit::GdalSize(file);
        ASSERT_EQ(lonLines, c.lonLines) << "GDAL laid the cell out differently";
        ASSERT_EQ(latPoints, c.latPoints);
        testkit::SetUpMap(lon, lat, 20, w, h);
        ASSERT_TRUE(ExtractDted(root.path()));
        const double lon1 = MapBounds.lon1, lat3 = MapBounds.lat3;
        const double dLon = double(MapBounds.lon3) - lon1, dLat = double(MapBounds.lat1) - lat3;
        const int w1 = MapGrid.upperX(), h1 = MapGrid.upperY();
        ASSERT_GT(lon1, c.lon);
        ASSERT_LT(MapBounds.lon3, c.lon + 1);
        // Grid column of the cell's western profile, grid row of its southern post.
        const int x0 = static_cast<int>(std::floor((c.lon - lon1) / dLon * w1));
        const int y0 = static_cast<int>(std::floor((c.lat - lat3) / dLat * h1));
        // Profiles and posts per grid cell, from the cell's real layout.
        const double stepX = dLon * (lonLines - 1) / w1, stepY = dLat * (latPoints - 1) / h1;

        std::vector<std::pair<int, int>> cells, posts;
        for (int x = 0; x <= w1; x += 3)
            for (int y = 0; y <= h1; y += 4) {
                cells.push_back({x, y});
                const int k = static_cast<int>(std::floor((x - x0) * stepX));
                const int p = static_cast<int>(std::floor((y - y0) * stepY));  // post from the south
                const int row = latPoints - 1 - p;
                posts.insert(posts.end(), {{k, row}, {k + 1, row}, {k, row - 1}, {k + 1, row - 1}});
            }
        const auto gdal = testkit::GdalPixelValues(file, posts);
        ASSERT_EQ(gdal.size(), posts.size());
        for (size_t n = 0; n < cells.size(); ++n) {
            const auto [x, y] = cells[n];
            const double sx = (x - x0) * stepX, sy = (y - y0) * stepY;
            const double fx = sx - std::floor(sx), fy = sy - std::floor(sy);
            const double* v = &gdal[4 * n];  // west-south, east-south, west-north, east-north
            const double expected =
                (v[0] * (1 - fy) + v[2] * fy) * (1 - fx) + (v[1] * (1 - fy) + v[3] * fy) * fx;
            EXPECT_NEAR(MapGrid.at(x, y), std::trunc(expected), 1.01) << "cell " << x << "," << y;
        }
    }

    QTemporaryDir root;
    testkit::ScriptedAnswers answers;
};

const Cell kNorth{80, 10, 0, 21, 121, Ramp0, "dted/E010/N80.DT0"};
const Cell kSouth{-50, 10, 1, 1201, 1201, Ramp1, "dted/E010/S50.DT1"};

}  // namespace

TEST(DtedHeader, NamesInTheirOrder) {
    EXPECT_EQ(DtedCellNames(45, 74), (QStringList{"dted/E074/N45.DT2", "dted/E074/N45.DT1",
                                                  "dted/E0740000/N450000.DT1", "dted/E074/N45.DT0"}));
    EXPECT_EQ(DtedCellNames(-1, -180), (QStringList{"dted/W180/S01.DT2", "dted/W180/S01.DT1",
                                                    "dted/W1800000/S010000.DT1", "dted/W180/S01.DT0"}));
}

TEST_F(DtedLayerTest, CellAt80NorthUsesItsOwnProfileCount) {
    QString error;
    ASSERT_TRUE(MakeCell(root.path(), kNorth, &error)) << error.toStdString();
    const QString file = root.path() + "/" + kNorth.name;
    const auto header = ReadDtedHeader(file, false);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->longitudeLines, 21);
    EXPECT_EQ(header->libraryPosts, 121);
    // 20 intervals a degree at level 0 are 200 profiles a degree in 3" units, not a zone's 300.
    EXPECT_DOUBLE_EQ(DtedLongitudeSpacing(*header), 200.0);
    checkAgainstGdal(kNorth, file, 10.5, 80.5, 21, 41);
    EXPECT_TRUE(answers.shown().isEmpty());
}

TEST_F(DtedLayerTest, CellAt50SouthUsesItsOwnProfileCount) {
    QString error;
    ASSERT_TRUE(MakeCell(root.path(), kSouth, &error)) << error.toStdString();
    const QString file = root.path() + "/" + kSouth.name;
    const auto header = ReadDtedHeader(file, false);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->longitudeLines, 1201);
    checkAgainstGdal(kSouth, file, 10.5, -49.5, 41, 41);
}

TEST_F(DtedLayerTest, AlternativeNamingIsReadInTheAlternativeLayout) {
    QString error;
    ASSERT_TRUE(MakeCell(root.path(), kSouth, &error)) << error.toStdString();
    const QString plain = root.path() + "/" + kSouth.name;
    testkit::SetUpMap(10.5, -49.5, 20, 41, 41);
    ASSERT_TRUE(ExtractDted(root.path()));
    const std::vector<int16_t> fromPlain = MapGrid.cells();

    // The same cell with one more 80-byte record ahead, under the "0000" names.
    QFile in(plain);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray alt = QByteArray(80, ' ') + in.readAll();
    in.close();
    ASSERT_TRUE(QFile::remove(plain));
    ASSERT_TRUE(testkit::WriteFile(root.path() + "/dted/E0100000/S500000.DT1", alt));
    const auto header = ReadDtedHeader(root.path() + "/dted/E0100000/S500000.DT1", true);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->longitudeLines, 1201);

    MapGrid.allocate(41, 41);
    ASSERT_TRUE(ExtractDted(root.path()));
    EXPECT_TRUE(answers.shown().isEmpty());
    EXPECT_EQ(MapGrid.cells(), fromPlain);
}

TEST_F(DtedLayerTest, LayerFolderMayNameTheDtedFolderItselfInAnyCase) {
    QString error;
    Cell upper = kNorth;
    upper.name = "DTED/e010/n80.dt0";  // names compare without case
    ASSERT_TRUE(MakeCell(root.path(), upper, &error)) << error.toStdString();
    for (const QString& folder :
         {root.path(), root.path() + "/", root.path() + "/DTED", root.path() + "/DTED/",
          QString(root.path() + "\\DTED\\").replace('/', '\\')}) {
        SCOPED_TRACE(folder.toStdString());
        testkit::SetUpMap(10.5, 80.5, 20, 21, 41);
        ASSERT_TRUE(ExtractDted(folder));
        EXPECT_TRUE(answers.shown().isEmpty());
        const int nonZero =
            std::count_if(MapGrid.cells().begin(), MapGrid.cells().end(), [](int16_t v) { return v != 0; });
        EXPECT_GT(nonZero, 21 * 41 / 2);
    }
}

TEST_F(DtedLayerTest, MissingAndDamagedCells) {
    testkit::SetUpMap(10.5, 45.5, 20, 21, 21);
    answers.push(MsgResult::Ignore);
    EXPECT_TRUE(ExtractDted(root.path()));
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_EQ(answers.last(), "DTED file not found.\n" + root.path() + "/dted/E010/N45.DT0/1/2");

    answers.clear();
    answers.push(MsgResult::Abort);
    EXPECT_FALSE(ExtractDted(root.path()));
    EXPECT_EQ(TaskState, 0);

    answers.clear();
    IGNMIS = true;
    EXPECT_TRUE(ExtractDted(root.path()));
    EXPECT_TRUE(answers.shown().isEmpty());
    EXPECT_TRUE(
        std::all_of(MapGrid.cells().begin(), MapGrid.cells().end(), [](int16_t v) { return v == 0; }));

    // A file under the cell's name that is no DTED cell is reported, not read.
    ASSERT_TRUE(testkit::WriteFile(root.path() + "/dted/E010/N45.DT1", QByteArray(5000, 'A')));
    LayerReport report;
    EXPECT_TRUE(ExtractDted(root.path(), &report));
    ASSERT_EQ(report.problems.size(), 1);
    EXPECT_TRUE(report.problems[0].contains("N45.DT1"));
    EXPECT_TRUE(
        std::all_of(MapGrid.cells().begin(), MapGrid.cells().end(), [](int16_t v) { return v == 0; }));
}
