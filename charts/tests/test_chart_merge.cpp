// The chart sources merged into a map picture through the merge contract: an ADRG distribution
// written by GDAL, a CADRG frame from the independent writer and a calibrated map land where their
// georeference puts them; missing and damaged charts are said, never "Completed."; 3D views are
// refused.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>

#include "AdrgReader.h"
#include "AppSettings.h"
#include "ChartMerge.h"
#include "ChartTestTools.h"
#include "ClaimingPng.h"
#include "MapData.h"
#include "MergeSources.h"
#include "OrvLibrary.h"
#include "PicGeometry.h"
#include "PictureOpen.h"
#include "PictureReader.h"
#include "PictureWarp.h"
#include "RecordingTaskView.h"
#include "ScriptedAnswers.h"
#include "Task.h"
#include "frmPic.h"

using namespace orv;
using namespace charttest;

namespace {

constexpr QRgb kGrey = 0xFF808080u;

// True when every channel of `got` lies within the reference's values around (x, y) (`radius` pixels
// each way; black pixels read as `black`): the warp blends the source pixels around the place it takes.
bool NearPixel(const QImage& ref, double x, double y, QRgb got, QRgb black, int radius = 1) {
    int lo[3] = {256, 256, 256}, hi[3] = {-1, -1, -1};
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const int rx = int(std::floor(x)) + dx, ry = int(std::floor(y)) + dy;
            if (rx < 0 || ry < 0 || rx >= ref.width() || ry >= ref.height()) continue;
            QRgb want = ref.pixel(rx, ry);
            if ((want & 0xFFFFFF) == 0) want = black;
            const int c[3] = {qRed(want), qGreen(want), qBlue(want)};
            for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
        }
    const int g[3] = {qRed(got), qGreen(got), qBlue(got)};
    for (int k = 0; k < 3; ++k)
        if (g[k] < lo[k] - 1 || g[k] > hi[k] + 1) return false;
    return true;
}

class ChartMergeTest : public ::testing::Test {
protected:
    void SetUp() override {
        lib32::SetLibraryPath(QStringLiteral(ORV_BIN_DIR "/liborvesa32.so"));
        ASSERT_TRUE(dir.isValid());
        ResetMapData();
        ResetPictureOpen();
        TaskState = 0;
        MergeContrast = MergeBrightness = 1;
        SetKeepDrawingQuestion([this](PictureSurface* box, const QString& what) {
            asked << what;
            box->commit();
            return true;
        });
        SetTaskView(&view);
        answers.setFallback(MsgResult::Ok);
    }
    void TearDown() override {
        for (frmPic* w : PictureWindows()) delete w;
        SetKeepDrawingQuestion(nullptr);
        SetTaskView(nullptr);
        AdrgDrive.clear();
        TaskState = 0;
    }
    frmPic* Target(int w, int h, float lonW, float lonE, float latS, float latN) {
        frmPic* p = NewPictureWindow();
        QImage grey(w, h, QImage::Format_RGB32);
        grey.fill(kGrey);
        p->Picture1->setKept(grey);
        p->Pictype = PicMap;
        GeoCorners{lonW, latN, lonE, latN, lonE, latS, lonW, latS}.applyTo(*p);
        ActivatePictureWindow(p);
        return p;
    }
    // Every pixel of a north-up target against the reference picture georeferenced by its north-west
    // corner and pixel size; returns how many do not match.
    int Mismatches(frmPic* p, const QImage& ref, double west, double north, double stepLon, double stepLat,
                   QRgb black, int radius) {
        const QImage img = p->Picture1->kept();
        const int W = img.width(), H = img.height();
        int bad = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const double lon = p->lon1 + (p->lon2 - p->lon1) * x / (W - 1);
                const double lat = p->lat1 - (p->lat1 - p->lat4) * y / (H - 1);
                if (!NearPixel(ref, (lon - west) / stepLon, (north - lat) / stepLat, img.pixel(x, y), black, radius)) {
                    if (bad < 3)
                        ADD_FAILURE() << x << "," << y << " got " << std::hex << img.pixel(x, y) << " ref "
                                      << ref.pixel(int((lon - west) / stepLon), int((north - lat) / stepLat)) << std::dec
                                      << " at " << (lon - west) / stepLon << "," << (north - lat) / stepLat;
                    ++bad;
                }
            }
        return bad;
    }

    QTemporaryDir dir;
    testkit::ScriptedAnswers answers;
    testkit::RecordingTaskView view;
    QStringList asked;
};

TEST_F(ChartMergeTest, AdrgChartLandsWhereItsGeoreferencePutsIt) {
    if (!HaveTool("gdal_translate")) GTEST_SKIP() << "gdal-bin is not installed";
    Distribution d;
    ASSERT_TRUE(MakeDistribution(dir.path() + "/charts/n50", "ABCDEF01", 600, 400, 10.0, 50.0, 0.001, 1, d));
    AdrgDrive = dir.path() + "/charts";  // the distribution lies in a sub-folder
    frmPic* p = Target(250, 150, 10.1f, 10.35f, 49.75f, 49.9f);
    MergeAdrg(0, p);
    EXPECT_EQ(asked, QStringList{"ADRG"});
    EXPECT_EQ(view.lastStatus(), "Completed.");
    // The working bitmap is about the picture's size, so each place is resampled twice (nearest into
    // the bitmap, blended by the warp): within two image pixels of where it belongs.
    EXPECT_EQ(Mismatches(p, d.gdal, 10.0, 50.0, 0.001, 0.001, 0xFFFFFFFFu, 2), 0);
}

// A folder without any chart is "not found"; one whose charts are there but damaged names them
// with what is wrong, under a heading that says they cannot be read.
TEST_F(ChartMergeTest, AdrgWithoutAChartSaysSo) {
    AdrgDrive = dir.path();
    frmPic* p = Target(50, 50, 10, 11, 45, 46);
    MergeAdrg(0, p);
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_EQ(answers.shown()[0], "No ADRG file found in\r\n" + dir.path());
    EXPECT_EQ(view.lastStatus(), "No ADRG file found.");

    answers.clear();
    QDir().mkpath(dir.path() + "/broken");
    WriteAll(dir.path() + "/broken/TRANSH01.THF", "not a header");
    MergeAdrg(0, p);
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_TRUE(answers.shown()[0].startsWith("The ADRG charts in " + dir.path() + " cannot be read"))
        << answers.shown()[0].toStdString();
    EXPECT_FALSE(answers.shown()[0].contains("No ADRG file found"));
    EXPECT_TRUE(answers.shown()[0].contains("TRANSH01.THF"));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_NE(view.lastStatus(), "Completed.");
    EXPECT_EQ(p->Picture1->kept().pixel(5, 5), kGrey);
}

// The layout gdal_translate writes: transmittal header, general information and image files all in
// one folder. It is found and merged as the published layout is.
TEST_F(ChartMergeTest, AdrgInTheLayoutGdalWritesIsFound) {
    if (!HaveTool("gdal_translate")) GTEST_SKIP() << "gdal-bin is not installed";
    Distribution d;
    ASSERT_TRUE(MakeDistribution(dir.path() + "/made", "ABCDEF01", 600, 400, 10.0, 50.0, 0.001, 1, d));
    // Back to what gdal_translate left: the three files side by side.
    const QString flat = dir.path() + "/flat";
    QDir().mkpath(flat);
    for (const QString& f : {d.folder + "/TRANSH01.THF", d.gen, d.img})
        ASSERT_TRUE(QFile::copy(f, flat + "/" + QFileInfo(f).fileName()));
    const AdrgRead r = ReadAdrgHeader(flat);
    ASSERT_TRUE(r.ok) << r.problem.toStdString();
    EXPECT_EQ(r.header.imagePath, flat + "/ABCDEF01.IMG");
    AdrgDrive = flat;
    frmPic* p = Target(250, 150, 10.1f, 10.35f, 49.75f, 49.9f);
    MergeAdrg(0, p);
    EXPECT_TRUE(answers.shown().isEmpty()) << answers.shown().join(" | ").toStdString();
    EXPECT_EQ(asked, QStringList{"ADRG"});
    EXPECT_EQ(Mismatches(p, d.gdal, 10.0, 50.0, 0.001, 0.001, 0xFFFFFFFFu, 2), 0);

    // Without the rectangle's files the reason says where the reader looked.
    QFile::remove(flat + "/ABCDEF01.GEN");
    const AdrgRead gone = ReadAdrgHeader(flat);
    EXPECT_FALSE(gone.ok);
    EXPECT_TRUE(gone.problem.contains(flat + "/ABCDEF01/ABCDEF01.gen")) << gone.problem.toStdString();
    EXPECT_TRUE(gone.problem.contains(flat + "/ABCDEF01.gen")) << gone.problem.toStdString();
}

// An image cut short is refused whole and named in a message; nothing is merged or asked.
TEST_F(ChartMergeTest, AdrgImageCutShortIsNamed) {
    if (!HaveTool("gdal_translate")) GTEST_SKIP() << "gdal-bin is not installed";
    Distribution d;
    ASSERT_TRUE(MakeDistribution(dir.path() + "/cut", "ABCDEF01", 600, 400, 10.0, 50.0, 0.001, 1, d));
    QFile img(d.img);
    ASSERT_TRUE(img.resize(2048 + 3 * 49152 + 100));  // 3 of the 20 tiles, and part of a fourth
    AdrgDrive = d.folder;
    frmPic* p = Target(100, 60, 10.1f, 10.35f, 49.75f, 49.9f);
    MergeAdrg(0, p);
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_TRUE(answers.last().startsWith("The ADRG charts in " + d.folder + " cannot be read"))
        << answers.last().toStdString();
    EXPECT_TRUE(answers.last().contains("ABCDEF01.IMG: the image is cut short")) << answers.last().toStdString();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_NE(view.lastStatus(), "Completed.");
    EXPECT_EQ(p->Picture1->currentImage().pixel(50, 30), kGrey);
}

// Charts that lie beside the picture: the message says that none covers it, no question is asked.
TEST_F(ChartMergeTest, AdrgBesideThePictureSaysSo) {
    if (!HaveTool("gdal_translate")) GTEST_SKIP() << "gdal-bin is not installed";
    Distribution d;
    ASSERT_TRUE(MakeDistribution(dir.path() + "/away", "ABCDEF01", 600, 400, 10.0, 50.0, 0.001, 1, d));
    AdrgDrive = d.folder;
    frmPic* p = Target(100, 60, 20, 21, 30, 31);
    MergeAdrg(0, p);
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_TRUE(answers.last().startsWith("No tile of the ADRG charts in")) << answers.last().toStdString();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(p->Picture1->currentImage().pixel(50, 30), kGrey);
}

TEST_F(ChartMergeTest, CadrgFramesAreDecodedAndWarped) {
    const QString root = dir.path() + "/rpf";
    QDir().mkpath(root + "/cgnc/zone1");
    const QString py = QFileInfo::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    ASSERT_TRUE(charttest::Run(py, {ORV_SOURCE_DIR "/charts/tests/cadrg_writer.py", root + "/cgnc/zone1/frame1.ntf",
                         dir.path() + "/frame1.ppm", "--ic", "M4", "--absent", "14", "--seed", "11"}));
    WriteAll(root + "/cgnc/zone1/broken.ntf", ReadAll(root + "/cgnc/zone1/frame1.ntf").left(2000));
    WriteAll(root + "/a.toc", "not a frame");
    AdrgDrive = root;
    frmPic* p = Target(300, 300, 10.1f, 10.4f, 50.1f, 50.4f);
    MergeCadrg(0, p);
    EXPECT_EQ(asked, QStringList{"CADRG"});
    ASSERT_EQ(answers.shown().size(), 1);  // the damaged frame is named
    EXPECT_TRUE(answers.shown()[0].contains("broken.ntf"));
    EXPECT_TRUE(view.status.contains("Merging pictures...frame1.ntf"));
    const QImage frame = QImage(dir.path() + "/frame1.ppm", "PPM").convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(Mismatches(p, frame, 10.0, 50.5, 0.5 / 1535, 0.5 / 1535, 0, 1), 0);
}

// CADRG charts that draw nothing on the picture: a folder without frames, one whose only frame is cut
// short, and a frame beside the picture. Each is said; no keep question, no "Completed.", the picture
// as it was.
TEST_F(ChartMergeTest, CadrgThatDrawsNothingSaysWhy) {
    const QString py = QFileInfo::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    const QString made = dir.path() + "/made.ntf";
    ASSERT_TRUE(charttest::Run(py, {ORV_SOURCE_DIR "/charts/tests/cadrg_writer.py", made, dir.path() + "/made.ppm",
                                    "--ic", "C4", "--seed", "3"}));
    const struct {
        const char* name;
        QByteArray frame;  // empty: no frame file at all
        float lonW, lonE, latS, latN;
        const char* says;
    } cases[] = {
        {"no frame", QByteArray(), 10.1f, 10.4f, 50.1f, 50.4f, "No CADRG file found in\r\n"},
        {"only a cut frame", ReadAll(made).left(2000), 10.1f, 10.4f, 50.1f, 50.4f, "The CADRG frames in "},
        {"a frame beside the picture", ReadAll(made), 20.1f, 20.4f, 30.1f, 30.4f, "No CADRG frame in "},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString root = dir.path() + QStringLiteral("/rpf%1").arg(++k);
        QDir().mkpath(root + "/zone");
        WriteAll(root + "/a.toc", "not a frame");
        if (!c.frame.isEmpty()) WriteAll(root + "/zone/frame.ntf", c.frame);
        AdrgDrive = root;
        answers.clear();
        asked.clear();
        frmPic* p = Target(60, 60, c.lonW, c.lonE, c.latS, c.latN);
        const QImage before = p->Picture1->currentImage();
        MergeCadrg(0, p);
        ASSERT_EQ(answers.shown().size(), 1);
        EXPECT_TRUE(answers.last().startsWith(QString::fromLatin1(c.says) + (k == 1 ? root : QString())))
            << answers.last().toStdString();
        if (k == 2) EXPECT_TRUE(answers.last().contains("frame.ntf")) << answers.last().toStdString();
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_NE(view.lastStatus(), "Completed.");
        EXPECT_EQ(p->Picture1->currentImage(), before);
        EXPECT_EQ(TaskState, 0);
    }
}

// A map picture with its side file: the four quads lay the map over the target.
TEST_F(ChartMergeTest, CalibratedMapQuadsLayTheMapOverThePicture) {
    const QImage map = SourcePicture(401, 301, 5);
    const QString path = dir.path() + "/area.png";
    ASSERT_TRUE(map.save(path));
    // lon = 10 + 0.002 x, lat = 50 - 0.001 y; points at columns 0, 200, 400 and rows 0, 150, 300.
    WriteAll(dir.path() + "/area_png.cal",
             "TwipsX 15\r\nTwipsY 15\r\n"
             "c1_x 0\r\nc1_y 0\r\nc2_x 3000\r\nc2_y 0\r\nc3_x 6000\r\nc3_y 0\r\n"
             "c4_x 0\r\nc4_y 2250\r\nc5_x 3000\r\nc5_y 2250\r\nc6_x 6000\r\nc6_y 2250\r\n"
             "c7_x 0\r\nc7_y 4500\r\nc8_x 3000\r\nc8_y 4500\r\nc9_x 6000\r\nc9_y 4500\r\n"
             "c1_lat 50\r\nc2_lat 49.85\r\nc3_lat 49.7\r\nc1_lon 10\r\nc2_lon 10.4\r\nc3_lon 10.8\r\n");
    frmPic* p = Target(200, 160, 10.2f, 10.6f, 49.77f, 49.93f);
    MergeCalibratedMap(path, p, 0);
    EXPECT_EQ(asked, QStringList{"Quo Vadis map"});
    EXPECT_EQ(view.lastStatus(), "Completed.");
    // Pure black map pixels are merged as they are here.
    const QImage img = p->Picture1->kept();
    int bad = 0;
    for (int y = 2; y < 158; ++y)
        for (int x = 2; x < 198; ++x) {
            const double lon = 10.2 + 0.4 * x / 199, lat = 49.93 - 0.16 * y / 159;
            if (!NearPixel(map, (lon - 10) / 0.002, (50 - lat) / 0.001, img.pixel(x, y), 0xFF000000u)) ++bad;
        }
    EXPECT_EQ(bad, 0);
}

// The quads of a calibrated map join without a seam: a picture that shows the map enlarged (2.4 target
// pixels to a map pixel) is merged as one warp of the whole map by its exact georeference would
// merge it, in Copy and in the averaging operation (where a pixel drawn by two quads would show).
TEST_F(ChartMergeTest, CalibratedMapQuadsJoinWithoutSeams) {
    // Smooth colours far from the target's grey: a pixel left out or drawn twice stands out.
    QImage map(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) map.setPixel(x, y, qRgb(255 - x / 2, 30 + y / 2, 20 + (x + y) / 20));
    const QString path = dir.path() + "/zoom.png";
    ASSERT_TRUE(map.save(path));
    // lon = 10 + 0.002 (x - 20), lat = 50 - 0.001 (y - 10); points at columns 20, 190, 380 and rows
    // 10, 160, 290, in units of 1/15 pixel.
    WriteAll(dir.path() + "/zoom_png.cal",
             "TwipsX 15\r\nTwipsY 15\r\n"
             "c1_x 300\r\nc1_y 150\r\nc2_x 2850\r\nc2_y 150\r\nc3_x 5700\r\nc3_y 150\r\n"
             "c4_x 300\r\nc4_y 2400\r\nc5_x 2850\r\nc5_y 2400\r\nc6_x 5700\r\nc6_y 2400\r\n"
             "c7_x 300\r\nc7_y 4350\r\nc8_x 2850\r\nc8_y 4350\r\nc9_x 5700\r\nc9_y 4350\r\n"
             "c1_lat 50\r\nc2_lat 49.85\r\nc3_lat 49.72\r\nc1_lon 10\r\nc2_lon 10.34\r\nc3_lon 10.72\r\n");
    for (int16_t mode : {int16_t(0), int16_t(5)}) {
        SCOPED_TRACE(mode);
        frmPic* p = Target(600, 450, 10.1f, 10.6f, 49.76f, 49.95f);
        // The reference: the whole map in one warp, its corners placed by the map's own relation.
        QImage reference = p->Picture1->kept().convertToFormat(QImage::Format_RGB32);
        auto mapX = [](double lon) { return float(20 + (lon - 10) / 0.002); };
        auto mapY = [](double lat) { return float(10 + (50 - lat) / 0.001); };
        OrvSurface dst{600, 450, int32_t(reference.bytesPerLine() / 4), reinterpret_cast<uint32_t*>(reference.bits())};
        QImage source = map.convertToFormat(QImage::Format_RGB32);
        OrvSurface src{400, 300, int32_t(source.bytesPerLine() / 4), reinterpret_cast<uint32_t*>(source.bits())};
        const float w = mapX(double(10.1f)), e = mapX(double(10.6f)), n = mapY(double(49.95f)), s = mapY(double(49.76f));
        lib32::callback(nullptr);  // no task runs: nothing to stop the reference warp
        lib32::mergemultiply(&dst, 0, 0, 600, 450, &src, w, n, e, n, e, s, w, s, mode, 1, 1);

        asked.clear();
        const qint64 decodes = PictureDecodesBegun();
        MergeCalibratedMap(path, p, mode);
        EXPECT_EQ(asked, QStringList{"Quo Vadis map"});
        // All four quads lie over the picture: the map is decoded once for them all.
        EXPECT_EQ(PictureDecodesBegun() - decodes, 1);
        const QImage got = p->Picture1->kept();
        int bad = 0;
        for (int y = 0; y < 450; ++y)
            for (int x = 0; x < 600; ++x) {
                const QRgb a = got.pixel(x, y), b = reference.pixel(x, y);
                const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                        std::abs(qBlue(a) - qBlue(b))});
                if (d > 4) {
                    if (bad < 3) ADD_FAILURE() << x << "," << y << " got " << std::hex << a << " reference " << b;
                    ++bad;
                }
            }
        EXPECT_EQ(bad, 0);
        delete p;
    }
}

TEST_F(ChartMergeTest, CalibratedMapFailuresAreSaid) {
    frmPic* p = Target(50, 50, 10, 11, 45, 46);
    MergeCalibratedMap(dir.path() + "/none.png", p, 0);
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_TRUE(answers.shown()[0].startsWith("The map picture is not there:"));
    EXPECT_NE(view.lastStatus(), "Completed.");
    // A picture that cannot be decoded: every quad over the target is left out.
    WriteAll(dir.path() + "/bad.png", "not a picture");
    WriteAll(dir.path() + "/bad_png.cal",
             "c1_x 0\nc2_x 50\nc3_x 100\nc4_x 0\nc5_x 50\nc6_x 100\nc7_x 0\nc8_x 50\nc9_x 100\n"
             "c1_y 0\nc2_y 0\nc3_y 0\nc4_y 50\nc5_y 50\nc6_y 50\nc7_y 100\nc8_y 100\nc9_y 100\n"
             "c1_lat 46\nc2_lat 45.5\nc3_lat 45\nc1_lon 10\nc2_lon 10.5\nc3_lon 11\n");
    MergeCalibratedMap(dir.path() + "/bad.png", p, 0);
    EXPECT_EQ(view.lastStatus(), "The map picture cannot be loaded.");
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(p->Picture1->kept().pixel(5, 5), kGrey);
    // A picture whose header claims more pixels than the program holds is refused from its header
    // (never decoded for any quad), and said with its size.
    ASSERT_TRUE(testkit::WriteClaimingPng(dir.path() + "/huge.png", 60000, 60000));
    WriteAll(dir.path() + "/huge_png.cal", ReadAll(dir.path() + "/bad_png.cal"));
    answers.clear();
    MergeCalibratedMap(dir.path() + "/huge.png", p, 0);
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_TRUE(answers.shown()[0].contains("too large (60000 x 60000 pixels; the limit is 400 million pixels)")) << answers.shown()[0].toStdString();
    EXPECT_EQ(view.lastStatus(), "The map picture cannot be loaded.");
    EXPECT_EQ(p->Picture1->kept().pixel(5, 5), kGrey);
}

// The merge contract's target check holds for every chart source, the calibrated map included.
TEST_F(ChartMergeTest, ThreeDViewsAreRefusedAndTheSourcesArePluggedIn) {
    frmPic* v = Target(50, 50, 10, 11, 45, 46);
    v->Pictype = Pic3D;
    AdrgDrive = dir.path();
    view.status.clear();
    MergeAdrg(0, v);
    MergeCadrg(0, v);
    MergeCalibratedMap(dir.path() + "/x.png", v, 0);
    EXPECT_FALSE(view.status.contains("Merging pictures..."));
    EXPECT_FALSE(view.status.contains("Merging Quo Vadis map..."));
    EXPECT_EQ(TaskState, 0);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(answers.shown().isEmpty());
    ConnectCharts();
    EXPECT_TRUE(MergeSourceAvailable(SourceQuoVadis));
    EXPECT_TRUE(MergeSourceAvailable(SourceAdrg));
}

}  // namespace
