// Point elevations from DTED cells: cells written by GDAL (level 0 at 45 N and at 80 N, level 1 at
// 50 S) compared with GDAL's own reading of the posts, and hand-made cells without a header read by
// their size and latitude band, with sign-magnitude posts.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>

#include "DirectElevation.h"
#include "MapData.h"
#include "SourcesSupport.h"

using namespace orv;

namespace {

struct Cell {
    int lat, lon, level;
    int lonLines, latPoints;  // as GDAL lays the cell out
    QString name;
};

int Ramp(int col, int row) {
    return 3 * col - 2 * row + 40 + (col * row) % 7;
}

// Writes a cell with GDAL from a raw raster on the cell's posts (row 0 at the north).
bool MakeCell(const QString& root, const Cell& c) {
    QTemporaryDir work;
    QByteArray raw(2 * c.lonLines * c.latPoints, '\0');
    for (int r = 0; r < c.latPoints; ++r)
        for (int k = 0; k < c.lonLines; ++k) {
            const auto v = static_cast<uint16_t>(static_cast<int16_t>(Ramp(k, r)));
            raw[2 * (r * c.lonLines + k)] = static_cast<char>(v & 0xFF);
            raw[2 * (r * c.lonLines + k) + 1] = static_cast<char>(v >> 8);
        }
    const QString rawPath = work.filePath("cell.raw"), vrt = work.filePath("cell.vrt");
    const double rx = 1.0 / (c.lonLines - 1), ry = 1.0 / (c.latPoints - 1);
    if (!testkit::WriteFile(rawPath, raw) ||
        !testkit::WriteRawVrt(vrt, rawPath, c.lonLines, c.latPoints, "Int16",
                              {c.lon - rx / 2, rx, 0, c.lat + 1 + ry / 2, 0, -ry}))
        return false;
    const QString out = root + "/" + c.name;
    QDir().mkpath(QFileInfo(out).path());
    return testkit::RunTool("gdal_translate",
                            {"-q", "-of", "DTED", "-co", QStringLiteral("LEVEL=%1").arg(c.level), vrt, out})
        .has_value();
}

// A headerless cell of `lines` longitude lines and 121 posts each, every post `value` except the
// posts (line, post) listed in `special`.
QByteArray HeaderlessLevel0(int lines, uint16_t value, const std::vector<std::pair<int, int>>& special,
                            uint16_t specialValue) {
    const int posts = 121, record = 2 * posts + 12;
    QByteArray b(3428 + lines * record, '\0');
    const auto put = [&](int line, int post, uint16_t v) {
        const int at = 3428 + line * record + 8 + 2 * post;
        b[at] = static_cast<char>(v >> 8);
        b[at + 1] = static_cast<char>(v & 0xFF);
    };
    for (int k = 0; k < lines; ++k)
        for (int p = 0; p < posts; ++p) put(k, p, value);
    for (const auto& [k, p] : special) put(k, p, specialValue);
    return b;
}

class DirectDtedTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        ResetMapData();
        ResetDirectElevation();
        for (int i = 0; i < LayerSlotCount; ++i) SourceKind[i] = int16_t(ElevationSource::None);
    }
    void TearDown() override { ResetDirectElevation(); }

    // DtedHeight at points spread over the cell against the bilinear of GDAL's posts.
    void compareWithGdal(const Cell& c) {
        const QString file = root.path() + "/" + c.name;
        const auto [lines, points] = testkit::GdalSize(file);
        ASSERT_EQ(lines, c.lonLines) << "GDAL laid the cell out differently";
        ASSERT_EQ(points, c.latPoints);
        std::vector<std::pair<double, double>> where;  // (lat, lon)
        for (double fy : {0.013, 0.27, 0.5, 0.731, 0.998})
            for (double fx : {0.004, 0.31, 0.77, 0.9999}) where.push_back({c.lat + fy, c.lon + fx});
        std::vector<std::pair<int, int>> pixels;
        for (const auto& [lat, lon] : where) {
            const int k = int((lon - c.lon) * (lines - 1)), p = int((lat - c.lat) * (points - 1));
            const int row = points - 1 - p;  // GDAL rows from the north
            pixels.insert(pixels.end(), {{k, row}, {k + 1, row}, {k, row - 1}, {k + 1, row - 1}});
        }
        const auto gdal = testkit::GdalPixelValues(file, pixels);
        ASSERT_EQ(gdal.size(), pixels.size()) << "gdallocationinfo failed";
        for (size_t i = 0; i < where.size(); ++i) {
            const auto [lat, lon] = where[i];
            const double x = (lon - c.lon) * (lines - 1), y = (lat - c.lat) * (points - 1);
            const double fx = x - std::floor(x), fy = y - std::floor(y);
            const double* v = &gdal[4 * i];  // west-south, east-south, west-north, east-north
            const double expected =
                ((1 - fx) * v[0] + fx * v[1]) * (1 - fy) + fy * ((1 - fx) * v[2] + fx * v[3]);
            float e = 0;
            ASSERT_TRUE(DtedHeight(lat, lon, e, root.path())) << lat << " " << lon;
            EXPECT_NEAR(e, expected, 1e-3) << lat << " " << lon;
        }
    }

    QTemporaryDir root;
};

}  // namespace

TEST_F(DirectDtedTest, GdalCellsReadAsGdalReadsThem) {
    // Level 0 at 45 N (121 lines, 34,162 bytes: no size window holds it, the header does), level 0
    // at 80 N (GDAL's zone gives 21 lines, not the 31 of a band table), level 1 at 50 S (1201 lines, where a
    // band table by the cell's latitude gives 601).
    const std::vector<Cell> cells = {{45, 10, 0, 121, 121, "dted/E010/N45.DT0"},
                                     {80, -20, 0, 21, 121, "W020/N80.dt0"},
                                     {-50, 10, 1, 1201, 1201, "dted/E010/S50.dt1"}};
    for (const Cell& c : cells) {
        SCOPED_TRACE(c.name.toStdString());
        ASSERT_TRUE(MakeCell(root.path(), c)) << "gdal_translate failed";
        compareWithGdal(c);
    }
}

TEST_F(DirectDtedTest, HeaderlessCellBySizeAndBandWithSignMagnitudePosts) {
    // S55W070: the band of |latitude| 55 has 60 intervals at level 0 (61 lines, 18,922 bytes).
    // The four posts around (line 30, post 60) read 0x8005, that is -5 m.
    const std::vector<std::pair<int, int>> around = {{30, 60}, {30, 61}, {31, 60}, {31, 61}};
    ASSERT_TRUE(testkit::WriteFile(root.path() + "/W070/S55.dt0", HeaderlessLevel0(61, 12, around, 0x8005)));
    float e = 0;
    ASSERT_TRUE(DtedHeight(-55 + 60.5 / 120, -70 + 30.5 / 60, e, root.path()));
    EXPECT_FLOAT_EQ(e, -5.0f);
    ASSERT_TRUE(DtedHeight(-54.2, -69.2, e, root.path()));
    EXPECT_FLOAT_EQ(e, 12.0f);

    // A void post (0xFFFF reads -32767) is no value.
    ASSERT_TRUE(
        testkit::WriteFile(root.path() + "/E011/N55.dt0", HeaderlessLevel0(61, 12, {{10, 10}}, 0xFFFF)));
    EXPECT_FALSE(DtedHeight(55 + 10.5 / 120, 11 + 10.5 / 60, e, root.path()));
    EXPECT_EQ(e, -5000.0f);

    // Without a header, a level-0 cell of 121 lines lies in no size window and is not read.
    ASSERT_TRUE(testkit::WriteFile(root.path() + "/E011/N49.dt0", HeaderlessLevel0(121, 12, {}, 0)));
    EXPECT_FALSE(DtedHeight(49.5, 11.5, e, root.path()));
}

TEST_F(DirectDtedTest, SouthWestCellAndDtedAboveSrtm) {
    // 0.5 S, 0.5 W lies in cell S01W001; slot 4 DTED answers before slot 1 SRTM.
    ASSERT_TRUE(testkit::WriteFile(root.path() + "/dted/dted/W001/S01.dt0",
                                   HeaderlessLevel0(121, 12, {}, 0).left(30000 - 1)));
    ASSERT_TRUE(testkit::WriteFile(root.path() + "/srtm/S01W001.hgt",
                                   testkit::MakeHgtTile([](int, int) { return 80; })));
    SourceKind[4] = int16_t(ElevationSource::DTED);
    SourcePath[4] = root.path() + "/dted";
    SourceKind[1] = int16_t(ElevationSource::SRTM);
    SourcePath[1] = root.path() + "/srtm";
    float e = 0;
    // The cell cut to 29,999 bytes lies in the level-0 window; its southern posts are all there.
    EXPECT_EQ(FileHeight(-0.99, -0.99, e), 4);
    EXPECT_FLOAT_EQ(e, 12.0f);
    // Where the cut cell has no posts, the SRTM slot answers.
    EXPECT_EQ(FileHeight(-0.5, -0.05, e), 1);
    EXPECT_FLOAT_EQ(e, 80.0f);
}
