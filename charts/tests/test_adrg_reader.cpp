// ADRG distributions written by GDAL: the headers read back as GDAL wrote them, the tiles covering an
// area painted into a working bitmap equal GDAL's own reading of the image (black pixels excepted),
// and damaged or crafted distributions are refused without reaching outside their folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "AdrgReader.h"
#include "ChartTestTools.h"
#include "OrvLibrary.h"

using namespace orv;
using namespace charttest;

namespace {

constexpr QRgb kWhite = 0xFFFFFFFFu;

// Offsets in the general information file of GDAL's record.
qsizetype GinOffset(const QByteArray& gen) {
    return gen.indexOf("\x1eGIN01") + 1;
}

// Copies a chart folder with its rectangle folders (one level of sub-folders).
bool CopyChart(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QFileInfo& fi : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (fi.isDir()) {
            QDir().mkpath(to + "/" + fi.fileName());
            for (const QFileInfo& f : QDir(fi.filePath()).entryInfoList(QDir::Files))
                if (!QFile::copy(f.filePath(), to + "/" + fi.fileName() + "/" + f.fileName())) return false;
        } else if (!QFile::copy(fi.filePath(), to + "/" + fi.fileName())) {
            return false;
        }
    }
    return true;
}

// GDAL writes one distribution for the whole suite; every test works on its own copy.
class AdrgReaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!HaveTool("gdal_translate")) return;
        master_ = new QTemporaryDir;
        masterDist_ = new Distribution;
        made_ = MakeDistribution(master_->path() + "/chart", "ABCDEF01", 600, 400, 10.0, 50.0, 0.001, 1, *masterDist_);
    }
    static void TearDownTestSuite() {
        delete masterDist_;
        delete master_;
    }
    void SetUp() override {
        if (!HaveTool("gdal_translate")) GTEST_SKIP() << "gdal-bin is not installed";
        lib32::SetLibraryPath(QStringLiteral(ORV_BIN_DIR "/liborvesa32.so"));
        ASSERT_TRUE(tmp.isValid());
        ASSERT_TRUE(made_) << "GDAL could not write the ADRG distribution";
        ASSERT_TRUE(CopyChart(masterDist_->folder, tmp.path() + "/chart"));
        d = *masterDist_;
        d.folder = tmp.path() + "/chart";
        d.rect = d.folder + "/ABCDEF01";
        d.gen = d.rect + "/ABCDEF01.GEN";
        d.img = d.rect + "/ABCDEF01.IMG";
    }
    static QTemporaryDir* master_;
    static Distribution* masterDist_;
    static bool made_;
    QTemporaryDir tmp;
    Distribution d;
};
QTemporaryDir* AdrgReaderTest::master_ = nullptr;
Distribution* AdrgReaderTest::masterDist_ = nullptr;
bool AdrgReaderTest::made_ = false;

TEST_F(AdrgReaderTest, HeaderReadsWhatGdalWrote) {
    const AdrgRead r = ReadAdrgHeader(d.folder);
    ASSERT_TRUE(r.ok) << r.problem.toStdString();
    const AdrgHeader& h = r.header;
    EXPECT_EQ(h.imagePath, d.img);  // found without regard to case
    EXPECT_DOUBLE_EQ(h.AdrgPixelsPerDegreeLon, 1000.0);
    EXPECT_DOUBLE_EQ(h.AdrgPixelsPerDegreeLat, 1000.0);
    EXPECT_FLOAT_EQ(h.AdrgOriginLon, 10.0f);
    EXPECT_FLOAT_EQ(h.AdrgOriginLat, 50.0f);
    EXPECT_EQ(h.AdrgTileRows, 4);
    EXPECT_EQ(h.AdrgTileCols, 5);
    for (int k = 0; k < 20; ++k) EXPECT_EQ(h.AdrgTileMap[k], k + 1);
    // The folder given with a trailing slash is the same folder.
    EXPECT_TRUE(ReadAdrgHeader(d.folder + "/").ok);
}

// The image's own extent at one image pixel per bitmap pixel: every pixel is GDAL's, except black
// ones, which leave the white background.
TEST_F(AdrgReaderTest, PaintedAreaIsGdalsPicture) {
    const AdrgHeader h = ReadAdrgHeader(d.folder).header;
    struct Case {
        const char* what;
        int w, h;
        double lonMin, latMax;  // north-west corner of the box
    } cases[] = {
        {"whole image", 640, 512, 10.0, 50.0},
        {"inside, off the tile grid", 300, 200, 10.1234, 49.9123},
        {"overlapping the north-west edge", 200, 150, 9.95, 50.07},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage work(c.w, c.h, QImage::Format_RGB32);
        work.fill(kWhite);
        const GeoBox box{c.lonMin, c.lonMin + c.w * 0.001, c.latMax - c.h * 0.001, c.latMax};
        const AdrgPaint p = PaintAdrgImage(h, box, work, [] { return true; });
        EXPECT_TRUE(p.painted);
        EXPECT_FALSE(p.stopped);
        const int ox = int(std::lround((c.lonMin - 10.0) * 1000)), oy = int(std::lround((50.0 - c.latMax) * 1000));
        int differ = 0, black = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const int gx = ox + x, gy = oy + y;
                QRgb want = kWhite;
                if (gx >= 0 && gy >= 0 && gx < d.gdal.width() && gy < d.gdal.height()) {
                    const QRgb g = d.gdal.pixel(gx, gy);
                    if ((g & 0xFFFFFF) != 0)
                        want = g;
                    else
                        ++black;
                }
                if (work.pixel(x, y) != want) ++differ;
            }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(black, 0);
    }
}

// Half the image's resolution: bitmap pixel (x, y) takes image pixel (2x, 2y).
TEST_F(AdrgReaderTest, ScaledDownTakesTheNearestPixel) {
    const AdrgHeader h = ReadAdrgHeader(d.folder).header;
    QImage work(320, 256, QImage::Format_RGB32);
    work.fill(kWhite);
    PaintAdrgImage(h, GeoBox{10.0, 10.64, 49.488, 50.0}, work, [] { return true; });
    int differ = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 320; ++x) {
            const QRgb g = d.gdal.pixel(2 * x, 2 * y);
            if (work.pixel(x, y) != ((g & 0xFFFFFF) ? g : kWhite)) ++differ;
        }
    EXPECT_EQ(differ, 0);
}

// The tile index map: the "N" flag numbers tiles in file order, a 0 leaves its place white, a
// number beyond the image file is refused.
TEST_F(AdrgReaderTest, TileIndexMapEdits) {
    QByteArray gen = ReadAll(d.gen);
    const qsizetype G = GinOffset(gen);
    ASSERT_GT(G, 0);
    // The index map: after the second field terminator that follows the image name.
    qsizetype p = gen.indexOf('\x1e', G + 285) + 1;
    p = gen.indexOf('\x1e', p) + 1;
    ASSERT_EQ(gen.mid(p, 10), QByteArray("0000100002"));
    QByteArray edited = gen;
    edited.replace(p + 5, 5, "00000");    // place (1, 0): no tile
    edited.replace(p + 10, 5, "00000");   // place (2, 0): no tile
    edited.replace(p + 15, 5, "00000");   // place (3, 0): no tile
    WriteAll(d.gen, edited);
    const AdrgHeader h = ReadAdrgHeader(d.folder).header;
    EXPECT_EQ(h.tileAt(0, 0), 1);
    EXPECT_EQ(h.tileAt(1, 0), 0);
    EXPECT_EQ(h.tileAt(2, 0), 0);
    EXPECT_EQ(h.tileAt(3, 0), 0);
    EXPECT_EQ(h.tileAt(4, 0), 5);
    QImage work(640, 512, QImage::Format_RGB32);
    work.fill(kWhite);
    PaintAdrgImage(h, GeoBox{10.0, 10.64, 49.488, 50.0}, work, [] { return true; });
    for (int y = 0; y < 128; ++y)
        for (int x = 128; x < 512; ++x) ASSERT_EQ(work.pixel(x, y), kWhite) << x << "," << y;

    // A tile the image does not hold: the image was cut short, or its index is damaged. The whole
    // distribution is refused, the image named.
    for (const char* beyond : {"99999", "00021"}) {
        SCOPED_TRACE(beyond);
        QByteArray bad = gen;
        bad.replace(p + 10, 5, beyond);
        WriteAll(d.gen, bad);
        const AdrgRead r = ReadAdrgHeader(d.folder);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.problem.startsWith("ABCDEF01.IMG: the image is cut short: it holds 20 of the"))
            << r.problem.toStdString();
    }

    QByteArray flagN = gen;
    flagN[G + 297] = 'N';
    flagN.truncate(G + 300);  // no index map at all
    WriteAll(d.gen, flagN);
    const AdrgRead n = ReadAdrgHeader(d.folder);
    ASSERT_TRUE(n.ok);
    for (int k = 0; k < 20; ++k) EXPECT_EQ(n.header.AdrgTileMap[k], k + 1);
}

// Damaged and crafted files: each is refused with a reason, none is read outside the chart folder.
TEST_F(AdrgReaderTest, DamagedAndCraftedDistributionsAreRefused) {
    const QByteArray thf = ReadAll(d.folder + "/TRANSH01.THF");
    const QByteArray gen = ReadAll(d.gen);
    const qsizetype V = thf.indexOf("\x1eVTH01") + 1, G = GinOffset(gen);
    ASSERT_GT(V, 0);
    // A rectangle outside the chart folder, with a valid distribution there to be found.
    ASSERT_TRUE(CopyChart(d.folder, tmp.path() + "/other"));
    QDir().mkpath(d.folder + "/sub");

    struct Case {
        const char* what;
        QByteArray thf, gen;
    };
    auto withName = [&](const QByteArray& name) {
        QByteArray t = thf;
        t.replace(V + 245, 8, name.leftJustified(8, ' ', true));
        return t;
    };
    auto withGen = [&](qsizetype at, const QByteArray& text) {
        QByteArray g = gen;
        g.replace(G + at, text.size(), text);
        return g;
    };
    const Case cases[] = {
        {"no record tag", QByteArray(thf).replace("VTH01", "VTH02"), gen},
        {"a zero byte before the tag", QByteArray(thf).insert(10, '\0'), gen},
        {"name cut short", thf.left(V + 250), gen},
        {"name leaving the folder", withName("../other"), gen},
        {"name with a path", withName("sub/x"), gen},
        {"no general information record", thf, QByteArray(gen).replace("GIN01", "GIX01")},
        {"general information cut short", thf, gen.left(G + 200)},
        {"letters in the pixel count", thf, withGen(136, "00A60000")},
        {"zero pixels per degree", thf, withGen(144, "00000000")},
        {"origin out of range", thf, withGen(152, "+2000000.00")},
        {"image name with a path", thf, withGen(285, "../x/a.IMG  ")},
        {"image missing", thf, withGen(285, "NOSUCH01.IMG")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(d.folder + "/TRANSH01.THF", c.thf);
        WriteAll(d.gen, c.gen);
        const AdrgRead r = ReadAdrgHeader(d.folder);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.problem.isEmpty());
    }
    // No transmittal header: no distribution, nothing to report.
    QFile::remove(d.folder + "/TRANSH01.THF");
    const AdrgRead none = ReadAdrgHeader(d.folder);
    EXPECT_FALSE(none.ok);
    EXPECT_TRUE(none.problem.isEmpty());
}

// A chart folder of several distributions: the sub-folders that hold one, sorted; links to folders and
// hidden folders are not followed; a damaged one is reported.
TEST_F(AdrgReaderTest, FoldersOfDistributions) {
    const QString root = tmp.path() + "/root";
    ASSERT_TRUE(CopyChart(d.folder, root + "/b_second"));
    ASSERT_TRUE(CopyChart(d.folder, root + "/A_first"));
    ASSERT_TRUE(CopyChart(d.folder, root + "/.hidden"));
    ASSERT_TRUE(QFile::link(d.folder, root + "/c_link"));
    ASSERT_TRUE(ReadAdrgHeader(root + "/c_link").ok);  // a distribution, reached through a link
    QDir().mkpath(root + "/d_damaged");
    WriteAll(root + "/d_damaged/transh01.thf", "no tags here");
    QStringList problems;
    const QStringList found = FindAdrgFolders(root, &problems);
    EXPECT_EQ(found, QStringList({root + "/A_first", root + "/b_second"}));
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].startsWith("transh01.thf")) << problems[0].toStdString();
    // A folder that holds a distribution itself is the only one.
    EXPECT_EQ(FindAdrgFolders(root + "/A_first"), QStringList({root + "/A_first"}));
}

// Scales that make tiles vanishingly small or immense, and empty boxes: the work is bounded by the
// tile grid, nothing loops.
TEST_F(AdrgReaderTest, ExtremeScalesEndAtOnce) {
    const AdrgHeader h = ReadAdrgHeader(d.folder).header;
    struct Case {
        const char* what;
        GeoBox box;
        int w, h;
    } cases[] = {
        {"the whole globe in a small bitmap", {-180, 180, -90, 90}, 300, 200},
        {"a millionth of a degree in a big bitmap", {10.2, 10.200001, 49.8, 49.800001}, 2000, 2000},
        {"empty box", {10.2, 10.2, 49.8, 49.9}, 100, 100},
        {"inverted box", {10.3, 10.2, 49.8, 49.9}, 100, 100},
        {"far away", {-170, -169, -10, -9}, 100, 100},
        {"not a number", {std::nan(""), 10.3, 49.8, 49.9}, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage work(c.w, c.h, QImage::Format_RGB32);
        work.fill(kWhite);
        int places = 0;
        PaintAdrgImage(h, c.box, work, [&] { return ++places < 100000; });
        EXPECT_LE(places, 20);
    }
}

TEST_F(AdrgReaderTest, StopEndsThePaintingAtOnce) {
    const AdrgHeader h = ReadAdrgHeader(d.folder).header;
    QImage work(640, 512, QImage::Format_RGB32);
    work.fill(kWhite);
    int places = 0;
    const AdrgPaint p = PaintAdrgImage(h, GeoBox{10.0, 10.64, 49.488, 50.0}, work, [&] { return ++places < 3; });
    EXPECT_TRUE(p.stopped);
    EXPECT_EQ(places, 3);
    EXPECT_EQ(work.pixel(400, 10), kWhite);  // the fourth tile was never painted
}

}  // namespace
