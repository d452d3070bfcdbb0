// Point elevations from tile files: SRTM tiles made by the test (a plane, so bilinear reading is
// exact), the layer slots from the top down, the size windows, the kept-open file and its idle close,
// GTOPO30 tiles as sparse files, and the real SRTM3 tile against GDAL's reading of its samples.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "DirectElevation.h"
#include "LayerCommon.h"
#include "MapData.h"
#include "ProgramHooks.h"
#include "SourcesSupport.h"

using namespace orv;

namespace {

// A plane over the tile: sample (column k, row r from the north) of a 1201-sample tile.
int Plane(int k, int r) {
    return 2 * k - r + 100;
}
// The plane at a position inside cell (a, o), for a tile of n intervals.
double PlaneAt(double lat, double lon, int a, int o, int n = 1200) {
    const double x = std::min(std::max(lon - o, 0.0), 0.999999) * n;
    const double y = std::min(std::max(a + 1 - lat, 0.0), 0.999999) * n;
    return 2 * x - y + 100;
}

class DirectElevationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ResetMapData();
        ResetDirectElevation();
        for (int i = 0; i < LayerSlotCount; ++i) SourceKind[i] = int16_t(ElevationSource::None);
    }
    void TearDown() override { ResetDirectElevation(); }

    QString path(const QString& rel) const { return dir.path() + "/" + rel; }
    void writeTile(const QString& rel, const std::function<int(int, int)>& value = Plane, int n = 1201) {
        ASSERT_TRUE(testkit::WriteFile(path(rel), testkit::MakeHgtTile(value, n)));
    }
    void slot(int i, ElevationSource kind, const QString& folder) {
        SourceKind[i] = int16_t(kind);
        SourcePath[i] = folder;
    }

    QTemporaryDir dir;
};

}  // namespace

TEST_F(DirectElevationTest, SrtmPlaneReadsExactlyIncludingTheSouthEdge) {
    writeTile("N45W074.hgt");
    struct Case {
        double lat, lon;
    };
    // The last point lies on the tile's south edge: row 1199 with its neighbour 1200, never 1200
    // with a row beyond the file.
    for (const Case c :
         {Case{45.5, -73.5}, Case{45.9999, -73.0001}, Case{45.123, -73.987}, Case{45.0, -73.5}}) {
        float e = 0;
        ASSERT_TRUE(SrtmHeight(c.lat, c.lon, e, dir.path())) << c.lat << " " << c.lon;
        EXPECT_NEAR(e, PlaneAt(c.lat, c.lon, 45, -74), 1e-3) << c.lat << " " << c.lon;
    }
    float e = 0;
    EXPECT_FALSE(SrtmHeight(46.5, -73.5, e, dir.path()));  // no tile N46W074
    EXPECT_EQ(e, -5000.0f);
}

TEST_F(DirectElevationTest, SrtmCandidatePlacesInTheirOrder) {
    const std::vector<QString> places = {"N45W074.hgt", "N45/N45W074.hgt", "srtm/N45W074.hgt",
                                         "srtm/N45/N45W074.hgt"};
    // Each place alone is found; with all four present, the first one answers.
    for (size_t p = 0; p < places.size(); ++p) {
        QTemporaryDir one;
        ASSERT_TRUE(testkit::WriteFile(one.path() + "/" + places[p],
                                       testkit::MakeHgtTile([p](int, int) { return int(10 * (p + 1)); })));
        ResetDirectElevation();
        float e = 0;
        ASSERT_TRUE(SrtmHeight(45.5, -73.5, e, one.path())) << places[p].toStdString();
        EXPECT_FLOAT_EQ(e, 10.0f * (p + 1));
    }
    for (size_t p = places.size(); p-- > 0;)
        writeTile(places[p], [p](int, int) { return int(10 * (p + 1)); });
    float e = 0;
    ASSERT_TRUE(SrtmHeight(45.5, -73.5, e, dir.path()));
    EXPECT_FLOAT_EQ(e, 10.0f);
}

TEST_F(DirectElevationTest, FolderSpellingsAndNameCaseReachTheSameTile) {
    writeTile("tiles/n45w074.HGT");
    const QString base = path("tiles");
    for (const QString& folder :
         {base, base + "/", "  " + base + "  ", QString(base + "/").replace('/', '\\')}) {
        ResetDirectElevation();
        float e = 0;
        EXPECT_TRUE(SrtmHeight(45.5, -73.5, e, folder)) << folder.toStdString();
        EXPECT_NEAR(e, PlaneAt(45.5, -73.5, 45, -74), 1e-3);
    }
}

TEST_F(DirectElevationTest, SouthWestCellNames) {
    // 0.5 S, 0.5 W lies in the cell S01W001 for SRTM and DTED alike.
    writeTile("S01W001.hgt");
    float e = 0;
    ASSERT_TRUE(SrtmHeight(-0.5, -0.5, e, dir.path()));
    EXPECT_NEAR(e, PlaneAt(-0.5, -0.5, -1, -1), 1e-3);
}

TEST_F(DirectElevationTest, SrtmSizeWindowsChooseTheSampleSpacing) {
    // 3601 samples a row: the plane is read with 3600 intervals.
    writeTile("N45W074.hgt", Plane, 3601);
    float e = 0;
    ASSERT_TRUE(SrtmHeight(45.25, -73.75, e, dir.path()));
    EXPECT_NEAR(e, PlaneAt(45.25, -73.75, 45, -74, 3600), 1e-3);

    // A file of exactly 3,000,000 bytes is no tile; one of 2,600,000 bytes is read as far as it goes.
    QByteArray b = testkit::MakeHgtTile(Plane);
    ASSERT_TRUE(testkit::WriteFile(path("N10E010.hgt"), b + QByteArray(3000000 - b.size(), '\0')));
    EXPECT_FALSE(SrtmHeight(10.5, 10.5, e, dir.path()));
    ASSERT_TRUE(testkit::WriteFile(path("N11E010.hgt"), b.left(2600000)));
    EXPECT_TRUE(SrtmHeight(11.9, 10.5, e, dir.path()));
    EXPECT_NEAR(e, PlaneAt(11.9, 10.5, 11, 10), 1e-3);
    EXPECT_FALSE(SrtmHeight(11.05, 10.5, e, dir.path()));  // rows beyond the short file
    EXPECT_EQ(e, -5000.0f);
}

TEST_F(DirectElevationTest, VoidSampleLeavesThePointToTheNextSlot) {
    writeTile("top/N45W074.hgt", [](int k, int r) { return k == 600 && r == 600 ? -32768 : 500; });
    writeTile("low/N45W074.hgt", [](int, int) { return 7; });
    slot(3, ElevationSource::SRTM, path("top"));
    slot(1, ElevationSource::SRTM, path("low"));
    float e = 0;
    // Column 600, row 600 is among the four samples of this point.
    EXPECT_EQ(FileHeight(45.5 + 0.0001, -73.5 + 0.0001, e), 1);
    EXPECT_FLOAT_EQ(e, 7.0f);
    EXPECT_EQ(FileHeight(45.8, -73.8, e), 3);
    EXPECT_FLOAT_EQ(e, 500.0f);
}

TEST_F(DirectElevationTest, SlotsFromTheTopDownAndNoData) {
    mapNoData = -77;
    float e = 0;
    EXPECT_EQ(FileHeight(45.5, -73.5, e), -1);  // every slot None
    EXPECT_FLOAT_EQ(e, -77.0f);

    writeTile("srtm0/N45W074.hgt");
    slot(0, ElevationSource::SRTM, path("srtm0"));
    slot(4, ElevationSource::GLOBE, path("srtm0"));  // kinds without a point reader are passed over
    slot(2, ElevationSource::BIL, path("srtm0"));
    EXPECT_EQ(FileHeight(45.5, -73.5, e), 0);
    EXPECT_NEAR(e, PlaneAt(45.5, -73.5, 45, -74), 0.006);
    EXPECT_EQ(FileHeight(20.5, -73.5, e), -1);
    EXPECT_FLOAT_EQ(e, -77.0f);
}

TEST_F(DirectElevationTest, AnswerIsRoundedToTwoDecimals) {
    writeTile("N45W074.hgt", [](int k, int) { return k; });
    slot(2, ElevationSource::SRTM, dir.path());
    // Along a row the samples are their column, so the elevation is x = (lon + 74) * 1200.
    struct Case {
        double offset;
        float rounded;
    };
    for (const Case c : {Case{0.3337139, 400.46f}, Case{0.33371, 400.45f}, Case{0.5, 600.0f}}) {
        float e = 0;
        ASSERT_EQ(FileHeight(45.5, -74 + c.offset, e), 2);
        EXPECT_FLOAT_EQ(e, c.rounded) << c.offset;
    }
}

TEST_F(DirectElevationTest, KeptOpenUntilIdleThenReopened) {
    writeTile("N45W074.hgt");
    writeTile("N46W074.hgt", [](int, int) { return 3; });
    float e1 = 0, e2 = 0;
    ASSERT_TRUE(SrtmHeight(45.5, -73.5, e1, dir.path()));
    EXPECT_TRUE(TileFileOpen(TileReader::Srtm));
    CloseIdleTileFiles(TileClockNow() + 1);  // used a second ago: stays
    EXPECT_TRUE(TileFileOpen(TileReader::Srtm));
    CloseIdleTileFiles(TileClockNow() + 7);
    EXPECT_FALSE(TileFileOpen(TileReader::Srtm));
    ASSERT_TRUE(SrtmHeight(45.5, -73.5, e2, dir.path()));
    EXPECT_EQ(e1, e2);
    EXPECT_TRUE(TileFileOpen(TileReader::Srtm));

    // Another tile replaces the open one; a point nowhere leaves none open, and the next call with
    // a covered point finds its tile again.
    ASSERT_TRUE(SrtmHeight(46.5, -73.5, e1, dir.path()));
    EXPECT_FLOAT_EQ(e1, 3.0f);
    EXPECT_FALSE(SrtmHeight(47.5, -73.5, e1, dir.path()));
    EXPECT_FALSE(TileFileOpen(TileReader::Srtm));
    EXPECT_TRUE(SrtmHeight(46.5, -73.5, e1, dir.path()));

    // A tile replaced on disk while closed is read afresh.
    CloseIdleTileFiles(TileClockNow() + 7);
    writeTile("N46W074.hgt", [](int, int) { return 9; });
    EXPECT_TRUE(SrtmHeight(46.5, -73.5, e1, dir.path()));
    EXPECT_FLOAT_EQ(e1, 9.0f);
}

TEST_F(DirectElevationTest, MapBuildLayerAndExitCloseTheFiles) {
    ConnectDirectElevation();
    writeTile("N45W074.hgt");
    float e = 0;
    ASSERT_TRUE(SrtmHeight(45.5, -73.5, e, dir.path()));
    CloseTileFileOf(ElevationSource::DTED);
    EXPECT_TRUE(TileFileOpen(TileReader::Srtm));
    CloseTileFileOf(ElevationSource::SRTM);
    EXPECT_FALSE(TileFileOpen(TileReader::Srtm));
    // The program's exit closes every file it holds.
    ASSERT_TRUE(SrtmHeight(45.5, -73.5, e, dir.path()));
    RunExitHooks(ExitStep::CloseFiles);
    EXPECT_FALSE(TileFileOpen(TileReader::Srtm));
    SetTileFileCloser({});
    ResetProgramHooks();
}

namespace {
// A GTOPO30 tile as a sparse file of the right size with the four samples around (c, r) set.
bool WriteGtopo(const QString& file, int columns, int rows, int c, int r, std::array<int, 4> v) {
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || !f.resize(2LL * columns * rows)) return false;
    const std::array<std::pair<int, int>, 4> at = {{{c, r}, {c + 1, r}, {c, r + 1}, {c + 1, r + 1}}};
    for (int i = 0; i < 4; ++i) {
        const auto s = static_cast<uint16_t>(static_cast<int16_t>(v[i]));
        const char b[2] = {static_cast<char>(s >> 8), static_cast<char>(s & 0xFF)};
        if (!f.seek(2LL * (qint64(at[i].second) * columns + at[i].first)) || f.write(b, 2) != 2) return false;
    }
    return true;
}
}  // namespace

TEST_F(DirectElevationTest, Gtopo30TilesAndTheirCentres) {
    // 45 N, 73 W: tile W100N90 at x = 3239.5, y = 5399.5, halfway between four samples.
    ASSERT_TRUE(WriteGtopo(path("W100N90/W100N90.dem"), 4800, 6000, 3239, 5399, {100, 200, 300, 400}));
    float e = 0;
    ASSERT_TRUE(Gtopo30Height(45, -73, e, dir.path()));
    EXPECT_FLOAT_EQ(e, 250.0f);
    // 70 S, 10 E: the south-polar row, tile W000S60 (a west edge of 0 takes W), 7200 x 3600.
    // x = 10 * 120 - 0.5, y = 10 * 120 - 0.5.
    ASSERT_TRUE(WriteGtopo(path("W000S60/W000S60.dem"), 7200, 3600, 1199, 1199, {-20, -20, 40, 40}));
    ASSERT_TRUE(Gtopo30Height(-70, 10, e, dir.path()));
    EXPECT_FLOAT_EQ(e, 10.0f);
    // The ocean value is no elevation; the slot below answers.
    ASSERT_TRUE(WriteGtopo(path("W100N90/W100N90.dem"), 4800, 6000, 3239, 5399, {-9999, 0, 0, 0}));
    ResetDirectElevation();
    EXPECT_FALSE(Gtopo30Height(45, -73, e, dir.path()));
    EXPECT_EQ(e, -5000.0f);
}

TEST_F(DirectElevationTest, RealSrtm3TileAgainstGdal) {
    const QString folder = QStringLiteral(ORV_TEST_DATA) + "/srtm3";
    const QString file = folder + "/N57E011.hgt";
    if (!QFile::exists(file)) GTEST_SKIP() << "no shared SRTM3 tile";
    slot(4, ElevationSource::SRTM, folder);
    struct Point {
        double lat, lon;
    };
    const std::vector<Point> points = {
        {57.70, 11.97}, {57.123, 11.456}, {57.999, 11.001}, {57.5004, 11.2501}};
    std::vector<std::pair<int, int>> pixels;
    for (const Point& p : points) {
        const int c = int((p.lon - 11) * 1200), r = int((58 - p.lat) * 1200);
        pixels.insert(pixels.end(), {{c, r}, {c + 1, r}, {c, r + 1}, {c + 1, r + 1}});
    }
    const auto gdal = testkit::GdalPixelValues(file, pixels);
    ASSERT_EQ(gdal.size(), pixels.size()) << "gdallocationinfo failed";
    for (size_t i = 0; i < points.size(); ++i) {
        const double x = (points[i].lon - 11) * 1200, y = (58 - points[i].lat) * 1200;
        const double fx = x - std::floor(x), fy = y - std::floor(y);
        const double* v = &gdal[4 * i];
        const double expected = ((1 - fx) * v[0] + fx * v[1]) * (1 - fy) + fy * ((1 - fx) * v[2] + fx * v[3]);
        float e = 0;
        ASSERT_EQ(FileHeight(points[i].lat, points[i].lon, e), 4);
        EXPECT_NEAR(e, expected, 0.006) << points[i].lat << " " << points[i].lon;
    }
}
