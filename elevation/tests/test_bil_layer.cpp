// The BIL layer: header and world-file reading, rasters written by GDAL (at 80 N and 50 S, 16-bit
// and 8-bit) compared with GDAL's samples, side files found from the last dot, short data files
// refused, overlapping rasters, and Stop.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "BilLayer.h"
#include "MapData.h"
#include "ScriptedAnswers.h"
#include "SourcesSupport.h"
#include "Task.h"

using namespace orv;

// Checks the two BIL text parsers on literal input, then the whole layer on rasters made for each
// test. The layer tests share a fixture that owns a temporary folder and resets the global map and
// task state. They write a raster with GDAL, set up the map, run the layer and look at the grid.
// The comparison with GDAL must come after the layer run, because it relies on the map bounds the
// layer computes.
TEST(BilHeader, KeysValuesAndRefusals) {
    struct Case {
        const char* text;
        bool accepted;
        int rows, cols, bits;
    };
    // A header without NBITS is expected to give 16 bits. "10.6abc" gives 11 rows, so the leading
    // number is read, the rest ignored and the value rounded. Zeros in the refused cases are
    // fillers that are not compared.
    const Case cases[] = {
        {"NROWS 10\nNCOLS 20\n", true, 10, 20, 16},
        {"nrows   10\r\nncols\t 20  \r\nnbits 8\r\n", true, 10, 20, 8},  // CR dropped, case ignored
        {"NROWS\t10\nNCOLS 20\n", true, 0, 20, 16},            // TAB dropped: key and value run together
        {"NROWS 10\nNCOLS 20\nNROWS 12\n", true, 12, 20, 16},  // the last value counts
        {"NROWS 10.6abc\nNCOLS 3\n", true, 11, 3, 16},
        {"BYTEORDER I\nLAYOUT BIL\nNBANDS 1\nNROWS 2\nNCOLS 2\n", true, 2, 2, 16},
        {"NROWS 2\nNCOLS 2", true, 2, 2, 16},  // last line without its end
        {"BYTEORDER M\nNROWS 2\nNCOLS 2\n", false, 0, 0, 0},
        {"LAYOUT BIP\nNROWS 2\nNCOLS 2\n", false, 0, 0, 0},
        {"NBITS 32\nNROWS 2\nNCOLS 2\n", false, 0, 0, 0},
        {"NBANDS 3\nNROWS 2\nNCOLS 2\n", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto h = ParseBilHeader(c.text);
        ASSERT_EQ(h.has_value(), c.accepted);
        if (!h) continue;
        EXPECT_EQ(h->rows, c.rows);
        EXPECT_EQ(h->cols, c.cols);
        EXPECT_EQ(h->bits, c.bits);
    }
}

TEST(BilWorld, LinesOneFourFiveSix) {
    // Lines two and three are skipped: line one gives A, four gives E, five C and six F. Blanks
    // and a CR around a number do no harm.
    const BilWorld w = ParseBilWorld("0.01\n0\n0\n-0.02\n 10.005 \r\n45.99");  // last line without LF
    EXPECT_DOUBLE_EQ(w.A, 0.01);
    EXPECT_DOUBLE_EQ(w.E, -0.02);
    EXPECT_DOUBLE_EQ(w.C, 10.005);
    EXPECT_DOUBLE_EQ(w.F, 45.99);
    // With only three lines there is no fourth to read, and E stays 0.
    const BilWorld shortFile = ParseBilWorld("0.01\n0\n0\n");
    EXPECT_EQ(shortFile.E, 0);
}

namespace {

// The corner is the outer edge of the first pixel, not its centre, so users of this struct shift
// by half of `res`. The plain function pointer accepts only lambdas without captures.
struct Raster {
    double west, north, res;  // upper-left corner and pixel size in degrees
    int cols, rows;
    const char* type;  // "Int16" or "Byte"
    int (*value)(int col, int row);
};

// The different slopes and signs make swapped axes or a flipped row order show up. Over kSouth the
// lowest value is 200 - 4 * 239 = -756, which stays above the -1000 used as no data below.
int Ramp(int col, int row) {
    return 6 * col - 4 * row + 200;
}
// Runs through the full byte range, so samples above 127 would expose a signed reading: column 85
// of row 0 gives 255, column 86 wraps to 2.
int Bytes(int col, int row) {
    return (col * 3 + row * 5) % 256;
}

class BilLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The map and the task state are globals; the Stop test, for one, leaves TaskState at 0.
        ResetMapData();
        ResetTaskState();
    }

    // Writes `name` (a path relative to the test folder, ending in ".bil") with GDAL and its world
    // file; returns the data file's path.
    QString make(const QString& name, const Raster& r, bool worldLastLineEnd = true) {
        // Holds the raw samples and the VRT only until GDAL has converted them; the folder goes
        // away on return.
        QTemporaryDir work;
        const int bytes = QByteArray(r.type) == "Byte" ? 1 : 2;
        QByteArray raw(bytes * r.cols * r.rows, '\0');
        for (int y = 0; y < r.rows; ++y)
            for (int x = 0; x < r.cols; ++x) {
                // Going through int16_t keeps negative samples in two's complement. The low byte
                // is stored first, to match the LSB order declared in the VRT; 8-bit rasters keep
                // only that byte.
                const auto v = static_cast<uint16_t>(static_cast<int16_t>(r.value(x, y)));
                const qint64 i = qint64(y) * r.cols + x;
                if (bytes == 1) {
                    raw[i] = static_cast<char>(v & 0xFF);
                } else {
                    raw[2 * i] = static_cast<char>(v & 0xFF);
                    raw[2 * i + 1] = static_cast<char>(v >> 8);
                }
            }
        const QString rawPath = work.filePath("r.raw"), vrt = work.filePath("r.vrt");
        EXPECT_TRUE(testkit::WriteFile(rawPath, raw));
        EXPECT_TRUE(testkit::WriteRawVrt(vrt, rawPath, r.cols, r.rows, r.type,
                                         {r.west, r.res, 0, r.north, 0, -r.res}));
        const QString out = dir.path() + "/" + name;
        QDir().mkpath(QFileInfo(out).path());
        // GDAL's EHdr driver writes the ".hdr" next to the data file, so the header under test is
        // GDAL's own.
        EXPECT_TRUE(testkit::RunTool("gdal_translate", {"-q", "-of", "EHdr", vrt, out}).has_value());
        // A world file places the centre of the upper-left pixel, hence the half pixel: kSouth
        // gets 10 + 1/480 and -49 - 1/480. The fourth line is negative because rows run south.
        QString world = QStringLiteral("%1\n0\n0\n%2\n%3\n%4")
                            .arg(r.res, 0, 'g', 17)
                            .arg(-r.res, 0, 'g', 17)
                            .arg(r.west + r.res / 2, 0, 'g', 17)
                            .arg(r.north - r.res / 2, 0, 'g', 17);
        if (worldLastLineEnd) world += "\n";
        EXPECT_TRUE(testkit::WriteFile(out.left(out.lastIndexOf('.') + 1) + "blw", world.toLatin1()));
        return out;
    }

    // Compares every few cells of the map with the bilinear of GDAL's samples.
    void checkAgainstGdal(const QString& file, const Raster& r) {
        // The grid's x = 0 is the west edge and y = 0 the south edge, so positions are counted
        // from lon1 and lat3.
        const double lon1 = MapBounds.lon1, lat3 = MapBounds.lat3;
        const double dLon = (double(MapBounds.lon3) - lon1) / MapGrid.upperX();
        const double dLat = (double(MapBounds.lat1) - lat3) / MapGrid.upperY();
        const double C = r.west + r.res / 2, F = r.north - r.res / 2;
        std::vector<std::pair<int, int>> cells, samples;
        std::vector<std::pair<double, double>> at;
        for (int x = 0; x <= MapGrid.upperX(); x += 3)
            for (int y = 0; y <= MapGrid.upperY(); y += 2) {
                // Positions in samples, counted from the centre of the upper-left pixel, with rows
                // running south. In kSouth, 10.5 E gives (10.5 - 10 - 1/480) * 240 = 119.5, so kx
                // is 119 and the fraction 0.5.
                const double sx = (lon1 + x * dLon - C) / r.res, sy = (lat3 + y * dLat - F) / -r.res;
                const int kx = static_cast<int>(std::floor(sx)), ky = static_cast<int>(std::floor(sy));
                // The right and lower neighbours are needed too, so the last column and row cannot
                // be a base. A failed ASSERT leaves only this method, and the calling test goes
                // on.
                ASSERT_TRUE(kx >= 0 && ky >= 0 && kx < r.cols - 1 && ky < r.rows - 1)
                    << "map outside the raster";
                cells.push_back({x, y});
                at.push_back({sx - kx, sy - ky});
                // Four samples per cell: upper left, upper right, lower left, lower right. The
                // loop below relies on this order and finds those of cell n from index 4 * n.
                samples.insert(samples.end(), {{kx, ky}, {kx + 1, ky}, {kx, ky + 1}, {kx + 1, ky + 1}});
            }
        const auto gdal = testkit::GdalPixelValues(file, samples);
        // One missing value would shift all later groups of four, so the sizes must agree before
        // indexing.
        ASSERT_EQ(gdal.size(), samples.size());
        for (size_t n = 0; n < cells.size(); ++n) {
            const auto [fx, fy] = at[n];
            const double* v = &gdal[4 * n];
            const double expected =
                (v[0] * (1 - fx) + v[1] * fx) * (1 - fy) + (v[2] * (1 - fx) + v[3] * fx) * fy;
            // The layer works in single precision positions: within a metre of the exact bilinear.
            EXPECT_NEAR(MapGrid.at(cells[n].first, cells[n].second), expected, 1.0)
                << "cell " << cells[n].first << "," << cells[n].second;
        }
    }

    int countEqual(int16_t v) const { return std::count(MapGrid.cells().begin(), MapGrid.cells().end(), v); }

    QTemporaryDir dir;
    testkit::ScriptedAnswers answers;
};

const Raster kNorth{10.0, 81.0, 1.0 / 120, 240, 120, "Int16", Ramp};   // 10..12 E, 80..81 N
const Raster kSouth{10.0, -49.0, 1.0 / 240, 240, 240, "Int16", Ramp};  // 10..11 E, 50..49 S

}  // namespace

TEST_F(BilLayerTest, RasterAt80NorthMatchesGdal) {
    const QString file = make("north.bil", kNorth);
    testkit::SetUpMap(11.0, 80.5, 30, 31, 41);
    LayerReport report;
    ASSERT_TRUE(ExtractBil(dir.path(), &report));
    EXPECT_TRUE(report.clean());
    checkAgainstGdal(file, kNorth);
    // SetUpMap leaves zeros, so a cell still at 0 would not have been written; the ramp is 679 at
    // the map's centre.
    EXPECT_EQ(countEqual(0), 0);
}

TEST_F(BilLayerTest, RasterAt50SouthMatchesGdal) {
    const QString file = make("south.bil", kSouth);
    testkit::SetUpMap(10.5, -49.5, 30, 41, 41);
    ASSERT_TRUE(ExtractBil(dir.path()));
    checkAgainstGdal(file, kSouth);
}

TEST_F(BilLayerTest, EightBitRasterWritesEverywhereItCovers) {
    Raster r = kSouth;
    r.type = "Byte";
    r.value = Bytes;
    const QString file = make("bytes.bil", r);
    testkit::SetUpMap(10.5, -49.5, 30, 41, 41);
    // Bytes yields 0 to 255, so -7 cannot come from the raster and marks cells the layer skipped.
    // The fill must follow SetUpMap, which allocates the grid.
    for (auto& v : MapGrid.cells()) v = -7;
    ASSERT_TRUE(ExtractBil(dir.path()));
    EXPECT_EQ(countEqual(-7), 0);
    checkAgainstGdal(file, r);
}

TEST_F(BilLayerTest, NoDataLeavesTheEarlierValue) {
    Raster r = kSouth;
    r.value = [](int col, int row) { return col < 120 ? -1000 : 300; };  // west half is no data
    make("holes.bil", r);
    testkit::SetUpMap(10.5, -49.5, 30, 41, 41);
    for (auto& v : MapGrid.cells()) v = -7;
    ASSERT_TRUE(ExtractBil(dir.path()));
    // The halves meet at 10.5 E, the middle of the map. Only the outer columns are checked for
    // exact values; near the seam the test makes no claim.
    EXPECT_EQ(MapGrid.at(0, 20), -7);
    EXPECT_EQ(MapGrid.at(40, 20), 300);
    EXPECT_GT(countEqual(-7), 0);
    EXPECT_GT(countEqual(300), 0);
}

TEST_F(BilLayerTest, SideFilesAreFoundFromTheLastDot) {
    // A folder with a dot in its name, and a file name with several dots.
    const QString file = make("dem.old/area.v2.bil", kSouth);
    // Confirms that GDAL named the header from the last dot; `make` names the world file the same
    // way.
    EXPECT_TRUE(QFile::exists(dir.path() + "/dem.old/area.v2.hdr"));
    testkit::SetUpMap(10.5, -49.5, 30, 41, 41);
    LayerReport report;
    ASSERT_TRUE(ExtractBil(dir.path() + "/dem.old", &report));
    EXPECT_TRUE(report.clean());
    checkAgainstGdal(file, kSouth);
}

TEST_F(BilLayerTest, WorldFileWithoutFinalLineEnd) {
    const QString file = make("w.bil", kSouth, false);
    testkit::SetUpMap(10.5, -49.5, 30, 41, 41);
    ASSERT_TRUE(ExtractBil(dir.path()));
    checkAgainstGdal(file, kSouth);
}

TEST_F(BilLayerTest, DataFileShorterThanItsHeaderIsRefused) {
    const QString file = make("short.bil", kSouth);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Removes one 16-bit sample: 240 * 240 * 2 = 115200 bytes become 115198.
    ASSERT_TRUE(f.resize(f.size() - 2));
    f.close();
    testkit::SetUpMap(10.5, -49.5, 30, 41, 41);
    LayerReport report;
    // A refused raster does not count as a stopped task: the call still returns true, the grid
    // keeps its zeros and the report names the file.
    EXPECT_TRUE(ExtractBil(dir.path(), &report));
    EXPECT_EQ(countEqual(0), 41 * 41);
    ASSERT_EQ(report.problems.size(), 1);
    EXPECT_TRUE(report.problems[0].contains("short.bil"));
}

TEST_F(BilLayerTest, UnacceptableHeadersSkipTheRasterSilently) {
    const QString file = make("skip.bil", kSouth);
    const QString hdr = dir.path() + "/skip.hdr";
    QFile in(hdr);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray original = in.readAll();
    in.close();
    for (const QByteArray& change :
         {QByteArray("BYTEORDER      M\n"), QByteArray("LAYOUT BIP\n"), QByteArray("NBITS 32\n")}) {
        SCOPED_TRACE(change.toStdString());
        // The line is appended, not substituted: GDAL's header already has its own values, and the
        // last value of a key counts. Starting from `original` keeps the changes from adding up.
        ASSERT_TRUE(testkit::WriteFile(hdr, original + change));
        testkit::SetUpMap(10.5, -49.5, 30, 41, 41);
        LayerReport report;
        EXPECT_TRUE(ExtractBil(dir.path(), &report));
        EXPECT_EQ(countEqual(0), 41 * 41);
        EXPECT_TRUE(report.clean());
    }
    ASSERT_TRUE(QFile::remove(dir.path() + "/skip.blw"));
    // The good header comes back first, so the missing world file is the only reason left to skip
    // the raster.
    ASSERT_TRUE(testkit::WriteFile(hdr, original));
    testkit::SetUpMap(10.5, -49.5, 30, 41, 41);
    EXPECT_TRUE(ExtractBil(dir.path()));
    EXPECT_EQ(countEqual(0), 41 * 41);
    EXPECT_TRUE(answers.shown().isEmpty());
}

TEST_F(BilLayerTest, LaterRasterWinsWhereItHasData) {
    Raster low = kSouth;
    low.value = [](int, int) { return 100; };
    Raster high = kSouth;
    // The west half is no data, so there the 100 from a.bil must survive the later b.bil.
    high.value = [](int col, int) { return col < 120 ? -5000 : 900; };
    make("a.bil", low);
    make("b.bil", high);
    testkit::SetUpMap(10.5, -49.5, 30, 41, 41);
    ASSERT_TRUE(ExtractBil(dir.path()));
    // Together the two values fill all 1681 cells, so no cell holds a blend of 900 with -5000 or
    // with 100.
    EXPECT_EQ(countEqual(100) + countEqual(900), 41 * 41);
    EXPECT_EQ(MapGrid.at(0, 0), 100);
    EXPECT_EQ(MapGrid.at(40, 40), 900);
}

TEST_F(BilLayerTest, StopEndsAfterTheCurrentRow) {
    make("a.bil", kSouth);
    make("b.bil", kSouth);
    testkit::SetUpMap(10.5, -49.5, 30, 41, 41);
    // The Stop command, arriving with the first events the layer lets run after its task began.
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        // Events that run before TaskState is 17 change nothing. Stopping the timer makes this a
        // single Stop.
        if (TaskState == 17) {
            TaskState = 0;
            stopper.stop();
        }
    });
    // An interval of 0 fires as soon as events are processed, which happens inside ExtractBil,
    // since the test itself runs no event loop.
    stopper.start(0);
    EXPECT_FALSE(ExtractBil(dir.path()));
    EXPECT_EQ(TaskState, 0);
    // Only the southern row was written.
    for (int x = 0; x <= 40; ++x) EXPECT_NE(MapGrid.at(x, 0), 0) << x;
    // Both rasters hold the same ramp, so zeros here show that neither wrote beyond the first row;
    // a full run would leave about 439 at y = 20.
    for (int y = 1; y <= 40; ++y) EXPECT_EQ(MapGrid.at(20, y), 0) << y;
}
