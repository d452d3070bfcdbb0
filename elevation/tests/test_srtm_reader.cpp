// SRTM tiles: names, sample decoding, sizes, bilinear reading, voids, and the real tile N57E011
// compared with GDAL's reading of it.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

#include "HgtReader.h"
#include "MapData.h"
#include "ScriptedAnswers.h"
#include "SourcesSupport.h"
#include "SrtmLayer.h"
#include "Task.h"

using namespace orv;

TEST(HgtTile, NamesFromTheSouthWestCorner) {
    struct Case {
        int lat, lon;
        const char* name;
    };
    const Case cases[] = {{45, -74, "N45W074.hgt"}, {57, 11, "N57E011.hgt"},    {0, 0, "N00E000.hgt"},
                          {-1, -1, "S01W001.hgt"},  {-90, -180, "S90W180.hgt"}, {89, 179, "N89E179.hgt"}};
    for (const Case& c : cases) EXPECT_EQ(HgtTileName(c.lat, c.lon), c.name);
}

TEST(HgtTile, SamplesAreBigEndianTwosComplement) {
    struct Case {
        uint8_t high, low;
        int value;
    };
    const Case cases[] = {
        {0x80, 0x00, -32768}, {0xFF, 0xFF, -1}, {0x7F, 0xFF, 32767}, {0x01, 0x02, 258}, {0, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(DecodeHgtSample(c.high, c.low), c.value);
}

namespace {
class HgtReaderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(testkit::WriteFile(path, bytes));
        return path;
    }
    QTemporaryDir dir;
};

int Ramp(int k, int r) {
    return 3 * k - 2 * r + 100;
}
}  // namespace

TEST_F(HgtReaderTest, OneSamplePerCellCopiesTheTileNorthUp) {
    const QString file =
        write("t.hgt", testkit::MakeHgtTile([](int k, int r) { return (k * 7 + r * 13) % 2000 - 500; }));
    ElevationGrid grid(1201, 1201);
    ASSERT_EQ(ReadHgtTile(file, 0, 0, 1, 1, grid, nullptr), HgtReadResult::Read);
    // Row 0 of the grid is the south: tile row r lands on grid row 1200 - r. The last tile row and
    // column have no neighbour to interpolate with and stay untouched.
    for (int r : {0, 1, 600, 1199})
        for (int k : {0, 5, 777, 1199})
            EXPECT_EQ(grid.at(k, 1200 - r), (k * 7 + r * 13) % 2000 - 500) << k << "," << r;
    EXPECT_EQ(grid.at(1200, 600), 0);
    EXPECT_EQ(grid.at(600, 0), 0);
}

TEST_F(HgtReaderTest, HalfStepsInterpolateBetweenSamples) {
    const QString file = write("ramp.hgt", testkit::MakeHgtTile(Ramp));
    ElevationGrid grid(50, 40);
    // Tile's west edge at column 4, north edge 3 rows below the grid's top; two cells per sample.
    ASSERT_EQ(ReadHgtTile(file, 4, 3, 0.5f, 0.5f, grid, nullptr), HgtReadResult::Read);
    const int h1 = grid.upperY();
    for (int c = 4; c < 50; c += 5)
        for (int r = 3; r <= h1; r += 4) {
            const double k = (c - 4) * 0.5, row = (r - 3) * 0.5;
            EXPECT_EQ(grid.at(c, h1 - r), std::nearbyint(3 * k - 2 * row + 100)) << c << "," << r;
        }
    // West of the tile and north of it nothing is written.
    EXPECT_EQ(grid.at(3, h1 - 10), 0);
    EXPECT_EQ(grid.at(10, h1 - 2), 0);
}

TEST_F(HgtReaderTest, VoidsAndDeepSamplesLeaveTheCellAlone) {
    // -32768 is a void; anything below -999 counts as missing too.
    const QString file = write("void.hgt", testkit::MakeHgtTile([](int k, int r) {
                                   if (k == 10 && r == 10) return -32768;
                                   if (k == 20 && r == 20) return -1000;
                                   if (k == 30 && r == 30) return -999;
                                   return 50;
                               }));
    ElevationGrid grid(1201, 1201);
    for (auto& v : grid.cells()) v = 7;
    ASSERT_EQ(ReadHgtTile(file, 0, 0, 1, 1, grid, nullptr), HgtReadResult::Read);
    const int h1 = 1200;
    // Every cell whose 2 x 2 neighbourhood holds the void keeps the earlier value.
    for (auto [k, r] :
         std::vector<std::pair<int, int>>{{10, 10}, {9, 10}, {10, 9}, {9, 9}, {20, 20}, {19, 19}})
        EXPECT_EQ(grid.at(k, h1 - r), 7) << k << "," << r;
    EXPECT_EQ(grid.at(11, h1 - 11), 50);
    EXPECT_EQ(grid.at(30, h1 - 30), -999);  // -999 is an elevation
}

TEST_F(HgtReaderTest, OnlyTheTwoTileSizesAreRead) {
    struct Case {
        qint64 size;
        HgtReadResult expected;
    };
    const Case cases[] = {{2884802, HgtReadResult::Read},    {25934402, HgtReadResult::Read},
                          {3000000, HgtReadResult::Damaged}, {3000001, HgtReadResult::Damaged},
                          {2884801, HgtReadResult::Damaged}, {0, HgtReadResult::Damaged}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        QFile f(dir.filePath("sized.hgt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(f.resize(c.size));
        f.close();
        ElevationGrid grid(20, 20);
        for (auto& v : grid.cells()) v = 9;
        EXPECT_EQ(ReadHgtTile(f.fileName(), 0, 0, 1, 1, grid, nullptr), c.expected);
        const int written = std::count(grid.cells().begin(), grid.cells().end(), 0);
        EXPECT_EQ(written > 0, c.expected == HgtReadResult::Read);  // zeros came from the tile
    }
    ElevationGrid grid(5, 5);
    EXPECT_EQ(ReadHgtTile(dir.filePath("absent.hgt"), 0, 0, 1, 1, grid, nullptr), HgtReadResult::Missing);
}

TEST_F(HgtReaderTest, OneSecondTileIsReadInThreeTimesTheSteps) {
    // A 3601-sample tile: steps given in 3" samples cover the same ground, so a grid made for a 3"
    // tile reads every third sample of the 1" tile.
    QFile f(dir.filePath("one.hgt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(25934402));
    const int n = 3601;
    for (int r : {0, 3, 6, 30}) {
        QByteArray row(2 * n, '\0');
        for (int k = 0; k < n; ++k) {
            row[2 * k] = static_cast<char>((k >> 8) & 0x7F);
            row[2 * k + 1] = static_cast<char>(k & 0xFF);
        }
        ASSERT_TRUE(f.seek(qint64(r) * 2 * n));
        ASSERT_EQ(f.write(row), row.size());
    }
    f.close();
    ElevationGrid grid(12, 12);
    ASSERT_EQ(ReadHgtTile(f.fileName(), 0, 0, 1, 1, grid, nullptr), HgtReadResult::Read);
    const int h1 = grid.upperY();
    for (int c : {1, 2, 7}) EXPECT_EQ(grid.at(c, h1 - 0), 3 * c);  // row 0 from the tile's row 0
    for (int c : {1, 2, 7}) EXPECT_EQ(grid.at(c, h1 - 1), 3 * c);  // rows 3 and 6 hold the same ramp
    for (int c : {1, 4}) EXPECT_EQ(grid.at(c, h1 - 5), 0);         // tile rows 15 and 18 are zero
}

TEST_F(HgtReaderTest, StopEndsAfterTheCurrentRow) {
    const QString file = write("s.hgt", testkit::MakeHgtTile([](int, int) { return 11; }));
    ElevationGrid grid(10, 10);
    std::vector<int> steps;
    EXPECT_EQ(ReadHgtTile(file, 0, 0, 1, 1, grid,
                          [&](int step) {
                              steps.push_back(step);
                              return step < 3;
                          }),
              HgtReadResult::Stopped);
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
    const int h1 = grid.upperY();
    EXPECT_EQ(grid.at(4, h1 - 2), 11);
    EXPECT_EQ(grid.at(4, h1 - 3), 0);
}

TEST(SrtmRealTile, LayerMatchesGdalsReadingOfN57E011) {
    const QString folder = QStringLiteral(ORV_TEST_DATA "/srtm3");
    const QString tile = folder + "/N57E011.hgt";
    ASSERT_TRUE(QFile::exists(tile));
    testkit::ScriptedAnswers answers;
    ResetMapData();
    ResetSrtmSettings();
    ResetTaskState();
    SRTMinternet = 2;  // local files only: nothing may be fetched
    // 20 km north-south over the coast north of Gothenburg, inside the tile; columns and rows differ.
    testkit::SetUpMap(11.78, 57.70, 20, 121, 101);
    ASSERT_TRUE(ExtractSrtm(folder));
    EXPECT_TRUE(answers.shown().isEmpty());

    const double lon1 = MapBounds.lon1, lat1 = MapBounds.lat1;
    const double dLon = double(MapBounds.lon3) - lon1, dLat = lat1 - MapBounds.lat3;
    const int w1 = MapGrid.upperX(), h1 = MapGrid.upperY();
    // The tile's place in the grid and the grid's step in tile samples.
    const float x0 = std::floor((11 - lon1) / dLon * w1), y0 = std::floor((lat1 - 58) / dLat * h1);
    const float stepX = dLon * 1200 / w1, stepY = dLat * 1200 / h1;

    std::vector<std::pair<int, int>> cells, posts;
    for (int c = 0; c <= w1; c += 23)
        for (int r = 0; r <= h1; r += 17) {
            cells.push_back({c, r});
            const int h = static_cast<int>(std::floor((c - x0) * double(stepX)));
            const int e = static_cast<int>(std::floor((r - y0) * double(stepY)));
            posts.insert(posts.end(), {{h, e}, {h + 1, e}, {h, e + 1}, {h + 1, e + 1}});
        }
    const std::vector<double> gdal = testkit::GdalPixelValues(tile, posts);
    ASSERT_EQ(gdal.size(), posts.size()) << "gdallocationinfo did not answer";
    int differing = 0;
    for (size_t n = 0; n < cells.size(); ++n) {
        const auto [c, r] = cells[n];
        const double g = (c - x0) * double(stepX), d = (r - y0) * double(stepY);
        const double P = g - std::floor(g), F = d - std::floor(d);
        const double* v = &gdal[4 * n];
        const double expected = ((1 - P) * v[0] + P * v[1]) * (1 - F) + F * ((1 - P) * v[2] + P * v[3]);
        const int got = MapGrid.at(c, h1 - r);
        EXPECT_NEAR(got, expected, 0.51) << "cell " << c << "," << r;
        differing += std::abs(got - expected) > 0.51;
    }
    EXPECT_EQ(differing, 0);
    // Real terrain: the map is not flat.
    const auto [lo, hi] = std::minmax_element(MapGrid.cells().begin(), MapGrid.cells().end());
    EXPECT_GT(*hi - *lo, 30);
}

namespace {

// The bilinear reading as it was first written, column weights found anew for every row and each
// cell rounded by the library. Kept as the reference of the faster form.
HgtReadResult ReferenceReadHgtTile(const QString& file, float x0, float y0, float stepX, float stepY,
                                   ElevationGrid& grid) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return HgtReadResult::Missing;
    const qint64 size = f.size();
    if (!IsHgtSize(size)) return HgtReadResult::Damaged;
    if (grid.empty() || !(stepX > 0) || !(stepY > 0)) return HgtReadResult::Read;
    int n = 1201;
    if (size == HgtBytes1) {
        n = 3601;
        stepX *= 3;
        stepY *= 3;
    }
    const int last = n - 1;
    const qint64 rowBytes = 2LL * n;
    const int w1 = grid.upperX(), h1 = grid.upperY();
    std::vector<uint8_t> upper(rowBytes), lower(rowBytes);
    int heldRow = -1;
    auto sample = [](const std::vector<uint8_t>& row, int k) { return DecodeHgtSample(row[2 * k], row[2 * k + 1]); };
    const int firstRow = static_cast<int>(std::clamp(std::ceil(double(y0)), 0.0, h1 + 1.0));
    const int firstCol = static_cast<int>(std::clamp(std::ceil(double(x0)), 0.0, w1 + 1.0));
    for (int r = firstRow; r <= h1; ++r) {
        const double d = (r - static_cast<double>(y0)) * stepY;
        if (!(d < last + 1.0)) break;
        const int e = static_cast<int>(std::floor(d));
        const double fy = d - e;
        if (e < last && e > heldRow) {
            if (!f.seek(e * rowBytes) || f.read(reinterpret_cast<char*>(upper.data()), rowBytes) != rowBytes ||
                f.read(reinterpret_cast<char*>(lower.data()), rowBytes) != rowBytes)
                return HgtReadResult::Damaged;
            heldRow = e;
        }
        for (int c = firstCol; c <= w1; ++c) {
            const double g = (c - static_cast<double>(x0)) * stepX;
            if (!(g < last)) break;
            const int h = static_cast<int>(std::floor(g));
            const double fx = g - h;
            if (e < last) {
                const int nw = sample(upper, h), ne = sample(upper, h + 1);
                const int sw = sample(lower, h), se = sample(lower, h + 1);
                if (nw > -1000 && ne > -1000 && sw > -1000 && se > -1000) {
                    const double v = ((1 - fx) * nw + fx * ne) * (1 - fy) + fy * ((1 - fx) * sw + fx * se);
                    grid.at(c, h1 - r) = static_cast<int16_t>(std::nearbyint(v));
                }
            }
        }
        if (e >= last) break;
    }
    return HgtReadResult::Read;
}

}  // namespace

// Whole and fractional tile edges, finer and coarser grids than the tile, both tile sizes, voids
// and values whose interpolation lands on half metres: every cell equals the reference's.
TEST_F(HgtReaderTest, ReadingEqualsTheReferenceOnEveryCell) {
    const auto value = [](int k, int r) {
        if ((k * 31 + r * 17) % 97 == 0) return -32768;  // voids
        return (k * 7919 + r * 104729) % 4001 - 600;
    };
    const QString tile3 = write("t3.hgt", testkit::MakeHgtTile(value));
    const QString tile1 = write("t1.hgt", testkit::MakeHgtTile(value, 3601));
    struct Case {
        const QString* file;
        int width, height;
        float x0, y0, stepX, stepY;
        bool reaches;  // the tile lies partly on the grid
    };
    const Case cases[] = {
        {&tile3, 300, 200, 0, 0, 1, 1, true},
        {&tile3, 300, 200, -40.5f, -10.25f, 2.5f, 3.0f, true},
        {&tile3, 700, 500, 12.75f, 7.5f, 0.5f, 0.5f, true},
        {&tile3, 257, 311, 3.3f, -2.7f, 4.7f, 3.9f, true},
        {&tile3, 90, 80, 60.0f, 50.0f, 0.37f, 0.61f, true},
        {&tile1, 400, 300, 1.5f, 2.25f, 1.0f, 1.0f, true},
        {&tile1, 200, 150, -7.0f, 0.5f, 0.8f, 1.6f, true},
        {&tile3, 50, 40, 60.0f, 0.0f, 1, 1, false},  // east of the grid
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " from " << c.x0 << "," << c.y0
                                        << " step " << c.stepX << " x " << c.stepY);
        ElevationGrid fast(c.width, c.height), reference(c.width, c.height);
        std::fill(fast.cells().begin(), fast.cells().end(), int16_t{-5});
        std::fill(reference.cells().begin(), reference.cells().end(), int16_t{-5});
        ASSERT_EQ(ReadHgtTile(*c.file, c.x0, c.y0, c.stepX, c.stepY, fast, nullptr), HgtReadResult::Read);
        ASSERT_EQ(ReferenceReadHgtTile(*c.file, c.x0, c.y0, c.stepX, c.stepY, reference), HgtReadResult::Read);
        EXPECT_TRUE(fast.cells() == reference.cells());
        const long untouched = std::count(fast.cells().begin(), fast.cells().end(), int16_t{-5});
        EXPECT_EQ(untouched < static_cast<long>(fast.cells().size()), c.reaches);
    }
}
