// The land-cover raster: cell and block offsets on a full-size sparse file, the kept-open file and
// its idle close, the clutter table from "landheight.dat", and the classes in the profile export.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include "AppSettings.h"
#include "DirectElevation.h"
#include "Geodesy.h"
#include "GreatCircleProfile.h"
#include "LandCover.h"
#include "MapData.h"
#include "Paths.h"
#include "SourcesSupport.h"

using namespace orv;

namespace {

// One byte a cell at 120 cells a degree: 43200 columns by 21600 rows, counted from 90 N 180 W.
constexpr qint64 kRasterBytes = 933120000;

// Points the user, program and raster paths into a temporary folder for one test. The land-cover
// state is global and outlives a test, so it is reset on both sides; without that, a height table
// read by one test would still answer in the next.
class LandCoverTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ResetLandCover();
        SetUserDataFolder(dir.filePath("user"));
        SetProgramFolder(dir.filePath("program"));
        QDir().mkpath(dir.filePath("user"));
        QDir().mkpath(dir.filePath("program"));
        raster = dir.filePath("cover.img");
        LandCoverFile.clear();
    }
    void TearDown() override {
        ResetLandCover();
        LandCoverFile.clear();
        SetUserDataFolder(QString());
        SetProgramFolder(QString());
    }
    // A raster of the full size, empty (sparse) but for the bytes given.
    void MakeRaster(const std::vector<std::pair<qint64, uint8_t>>& bytes) {
        QFile f(raster);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Growing the file by resize leaves the unwritten bytes reading as 0, which is the water
        // class; tests count on that for cells they did not set.
        ASSERT_TRUE(f.resize(kRasterBytes));
        for (const auto& [at, v] : bytes) {
            ASSERT_TRUE(f.seek(at));
            const char c = char(v);
            ASSERT_EQ(f.write(&c, 1), 1);
        }
        f.close();
        ASSERT_EQ(QFileInfo(raster).size(), kRasterBytes);
        LandCoverFile = raster;
    }
    void WriteLandHeight(const QByteArray& text) {
        QFile f(dir.filePath("program/landheight.dat"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    QTemporaryDir dir;
    QString raster;
};

TEST_F(LandCoverTest, CellOffsetsReachBothEndsOfTheRaster) {
    const qint64 last = kRasterBytes - 1;
    // Row 5400, column 12600, so offset 233292600.
    const qint64 ottawa = (90 - 45) * 120 * 43200LL + (180 - 75) * 120;  // 45 N 75 W, a cell corner
    MakeRaster({{0, 7}, {last, 13}, {ottawa + 43200 * 5 + 3, 11}});
    struct Case {
        float lat, lon;
        qint64 offset;
        int cls;
    };
    // Latitude -90 and longitude 180 would work out to row 21600 and column 43200, one past the
    // end, so the expected offsets hold them to the last cell, as they do positions off the globe.
    // The 45 N cases aim at cell centres (5.5 rows down, 3.5 columns across gives row 5, column
    // 3), which keeps float rounding from tipping them into a neighbour.
    for (const Case c : {Case{90, -180, 0, 7}, Case{-90, 180, last, 13}, Case{89.999f, -179.999f, 0, 7},
                         Case{100, -200, 0, 7}, Case{-95, 400, last, 13},
                         Case{45.0f - 5.5f / 120, -75.0f + 3.5f / 120, ottawa + 43200 * 5 + 3, 11},
                         Case{45.0f - 5.5f / 120, -75.0f + 4.5f / 120, ottawa + 43200 * 5 + 4, 0}}) {
        SCOPED_TRACE(testing::Message() << c.lat << "," << c.lon);
        EXPECT_EQ(CoverCellOffset(c.lat, c.lon), c.offset);
        EXPECT_EQ(CoverClass(c.lat, c.lon), c.cls);
    }
    EXPECT_EQ(CoverBlockOffset(89, -180), 0);
    // A block is named by its south-west corner: 45 N is block row 89 - 45 = 44 and 74 W is column
    // 106, so 120 * (43200 * 44 + 106) = 228108720. Longitude 180 is held to column 359.
    EXPECT_EQ(CoverBlockOffset(45, -74), 228108720);
    EXPECT_EQ(CoverBlockOffset(-90, 180), 120 * (43200LL * 179 + 359));
}

TEST_F(LandCoverTest, TheRasterStaysOpenUntilIdleAndAMissingOneAnswers255) {
    EXPECT_EQ(CoverClass(45, -75), NoCoverClass);
    MakeRaster({{0, 4}});
    EXPECT_EQ(CoverClass(90, -180), 4);
    EXPECT_TRUE(TileFileOpen(TileReader::LandCover));
    const double used = TileFileLastUse(TileReader::LandCover);
    // The time is passed in, so the idle limit, somewhere between 4 and 6 past the last use, is
    // tested without waiting.
    CloseIdleTileFiles(used + 4);
    EXPECT_TRUE(TileFileOpen(TileReader::LandCover));
    CloseIdleTileFiles(used + 6);
    EXPECT_FALSE(TileFileOpen(TileReader::LandCover));
    // A short (damaged) raster answers 255 beyond its end, without failing.
    QFile f(raster);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(1000));
    f.close();
    EXPECT_EQ(CoverClass(90, -180), 4);
    EXPECT_EQ(CoverClass(-90, 180), NoCoverClass);
    QImage box;
    // The block starts far beyond the 1000 bytes left, so drawing fails and the image stays null.
    EXPECT_FALSE(DrawCoverCell(box, 45, -74));
    EXPECT_TRUE(box.isNull());
}

TEST_F(LandCoverTest, ABlockIsPaintedWithTheClassColoursAndItsLastRowRepeated) {
    const qint64 at = CoverBlockOffset(45, -74);
    // Marks the block's first and last cells of row 0, the second cell of row 119, and the first
    // cell of the row just below the block.
    MakeRaster({{at, 5}, {at + 119, 13}, {at + 43200 * 119 + 1, 11}, {at + 43200 * 120, 12}});
    QImage box;
    ASSERT_TRUE(DrawCoverCell(box, 45, -74));
    ASSERT_EQ(box.size(), QSize(120, 121));
    EXPECT_EQ(box.pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(box.pixel(119, 0), qRgb(0, 255, 255));
    EXPECT_EQ(box.pixel(1, 119), qRgb(247, 165, 255));
    // The byte below this column in the raster is 0, so reading on into the next row would give
    // black here.
    EXPECT_EQ(box.pixel(1, 120), qRgb(247, 165, 255));  // row 120 repeats row 119, not the next block row
    EXPECT_EQ(box.pixel(5, 5), qRgb(0, 0, 0));          // water
    // The earlier raster still exists, so this draw fails only if the changed name is honoured.
    LandCoverFile = dir.filePath("missing.img");
    EXPECT_FALSE(DrawCoverCell(box, 45, -74));
}

TEST_F(LandCoverTest, ClassTable) {
    EXPECT_EQ(CoverName(0), "Water");
    EXPECT_EQ(CoverName(13), "Urban and Built-up");
    EXPECT_EQ(CoverName(14), "");
    // Red is in the lowest byte here, the reverse of qRgb's order.
    EXPECT_EQ(CoverColor(3), 151u + 256u * 191u + 65536u * 71u);
    EXPECT_EQ(CoverColor(200), 128u + 256u * 128u + 65536u * 128u);
    // No landheight.dat exists in this test's program folder, so this is the built-in height.
    EXPECT_EQ(ClutterHeight(2), 15.0f);
    EXPECT_EQ(ClutterHeight(255), 0.0f);
    EXPECT_EQ(ClutterHeight(-1), 0.0f);
}

TEST_F(LandCoverTest, LandHeightFileFillsMissingLinesWithTheLastOne) {
    WriteLandHeight("3\r\n4\r\n5\r\n");
    EXPECT_EQ(ClutterHeight(0), 3.0f);
    EXPECT_EQ(ClutterHeight(1), 4.0f);
    EXPECT_EQ(ClutterHeight(2), 5.0f);
    for (int16_t k = 3; k <= 13; ++k) EXPECT_EQ(ClutterHeight(k), 5.0f) << k;
    EXPECT_EQ(ClutterHeight(255), 0.0f);
    // Read once per run: a later change is not seen.
    WriteLandHeight("9\n");
    EXPECT_EQ(ClutterHeight(0), 3.0f);

    ResetLandCover();
    // The unusable last line still counts as a line: class 3 reads "inf" as 0, and classes 4 to 13
    // repeat that 0 rather than the 2.5 before it.
    WriteLandHeight("abc\n" + QByteArray(5000, '7') + "\n2.5\ninf\n");
    EXPECT_EQ(ClutterHeight(0), 0.0f);  // not a number
    EXPECT_EQ(ClutterHeight(1), 0.0f);  // no height of ground cover
    EXPECT_EQ(ClutterHeight(2), 2.5f);
    EXPECT_EQ(ClutterHeight(3), 0.0f);
    EXPECT_EQ(ClutterHeight(13), 0.0f);
}

TEST_F(LandCoverTest, TheProfileExportCarriesClassAndClutter) {
    ResetMapData();
    ResetDirectElevation();
    for (int i = 0; i < LayerSlotCount; ++i) SourceKind[i] = int16_t(ElevationSource::None);
    EllipsoidA = 6378137.0;
    EllipsoidB = 6356752.314245;
    MaxPflPts = 999;
    SRTMuse = 1;
    ASSERT_TRUE(testkit::WriteFile(dir.filePath("N45W074.hgt"), testkit::MakeHgtTile([](int, int) { return 250; })));
    SourceKind[0] = int16_t(ElevationSource::SRTM);
    SourcePath[0] = dir.path();
    // The whole cell row of the path's latitude, 45.5 N, is urban on the path's first half.
    const qint64 row = qint64((90 - 45.5) * 120);
    std::vector<std::pair<qint64, uint8_t>> bytes;
    // Columns run from 73.9 W to 73.6 W, the middle of the path; starting two cells early keeps
    // the first point inside the run even if the product rounds down.
    for (qint64 c = qint64((180 - 73.9) * 120) - 2; c <= qint64((180 - 73.6) * 120); ++c)
        bytes.push_back({row * 43200 + c, 13});
    MakeRaster(bytes);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The latitude is half a cell south of 45.5 N, the centre of the marked row. Passing 2 gives
    // three lines; the middle one falls at the end of the urban run and is left unchecked.
    ASSERT_TRUE(GetProfileRecords(45.5 - 0.5 / 120, -73.9, 260, 45.5 - 0.5 / 120, -73.3, 260, 2, buffer,
                                  ProfileExportLink{}));
    const QStringList lines = QString::fromLatin1(buffer.data()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].split('\t')[2], "13");
    EXPECT_EQ(lines[0].split('\t')[3], "10");
    EXPECT_EQ(lines[2].split('\t')[2], "0");  // water where nothing was written
    EXPECT_EQ(lines[2].split('\t')[3], "0");
    // TearDown in this fixture resets just the land-cover state and folders, so the elevation
    // globals are put back here.
    ResetDirectElevation();
    SRTMuse = 0;
}

}  // namespace
