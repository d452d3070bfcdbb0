// Map pictures drawn offscreen through the library: tiles, colours by scale and mode, commit,
// new windows, stops and the members written.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPainter>
#include <cmath>
#include <utility>

#include "ColorLegend.h"
#include "ColorScale.h"
#include "MapData.h"
#include "MapPicture.h"
#include "MapTiles.h"
#include "OrvLibrary.h"
#include "PictureOpen.h"
#include "PictureSurface.h"
#include "RecordingTaskView.h"
#include "ScriptedAnswers.h"
#include "Task.h"
#include "frmPic.h"

using namespace orv;

namespace {

// Elevations of the test map: the northern rows (high y) stand at `north`, the rest at `south`.
void FlatHalves(int width, int height, int16_t north, int16_t south) {
    MapGrid.allocate(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) MapGrid.at(x, y) = y >= height / 2 ? north : south;
}

class MapPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        lib32::SetLibraryPath(QStringLiteral(ORV_BIN_DIR "/liborvesa32.so"));
        ResetMapData();
        ResetColorScales();
        ResetMapPicture();
        ResetPictureOpen();
        ApplyElevationDefaults();
        LegendCorner = 0;
        TaskState = 0;
        SetTaskView(&rec);
        MapInfo.Mapmode = 5;
        MapInfo.bri = 100;  // full brightness, no relief shading on flat ground
        MapInfo.con = 0;
        MapInfo.minx = 0;
        MapInfo.maxx = 1000;
        for (int k = 0; k <= 10; ++k) ElevationThresholds[k] = int16_t(100 * k);
        MapBounds.lon1 = MapBounds.lon4 = 11, MapBounds.lon2 = MapBounds.lon3 = 12;
        MapBounds.lat1 = MapBounds.lat2 = 58, MapBounds.lat3 = MapBounds.lat4 = 57;
        CurrentMapFile = "/maps/test.map";
    }
    void TearDown() override {
        for (frmPic* w : PictureWindows()) delete w;
        SetTaskView(nullptr);
        TaskState = 0;
    }
    static QRgb Colour(uint32_t c) { return qRgb(RedOf(c), GreenOf(c), BlueOf(c)); }
    // Full brightness reaches the band colour within one level (the brightness scale is 2.55 per
    // percent in single precision).
    static ::testing::AssertionResult Near(QRgb got, uint32_t want) {
        if (std::abs(qRed(got) - RedOf(want)) <= 1 && std::abs(qGreen(got) - GreenOf(want)) <= 1 &&
            std::abs(qBlue(got) - BlueOf(want)) <= 1)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "pixel " << qRed(got) << "," << qGreen(got) << "," << qBlue(got) << " for " << RedOf(want)
               << "," << GreenOf(want) << "," << BlueOf(want);
    }
    testkit::ScriptedAnswers answers;
    testkit::RecordingTaskView rec;
};

}  // namespace

TEST_F(MapPictureTest, StratifiedColoursFollowTheScaleNorthUp) {
    ASSERT_TRUE(lib32::Load()) << lib32::LastError().toStdString();
    ColorStratified = 1;
    FlatHalves(300, 200, 450, 150);  // bands 5 and 2
    frmPic* w = OpenPicture("", -1);
    ASSERT_TRUE(DrawMapPicture(w, true));
    const QImage& img = w->Picture1->kept();
    ASSERT_EQ(img.size(), QSize(300, 200));
    // The north half is at the top of the picture; pixels inside the halves away from the edge.
    EXPECT_TRUE(Near(img.pixel(150, 20), ElevationColors[5]));
    EXPECT_TRUE(Near(img.pixel(150, 180), ElevationColors[2]));
    EXPECT_TRUE(Near(img.pixel(299, 199), ElevationColors[2]));  // last tile, last pixel
    EXPECT_EQ(TaskPartDone, 2);                                  // 2 x 1 tiles
    EXPECT_EQ(TaskState, 0);
    EXPECT_EQ(rec.lastStatus(), "Completed.");
}

TEST_F(MapPictureTest, InterpolatedColoursLieBetweenBandColours) {
    ASSERT_TRUE(lib32::Load());
    ColorStratified = 0;
    FlatHalves(64, 64, 650, 150);  // halfway through bands 7 and 2
    frmPic* w = OpenPicture("", -1);
    ASSERT_TRUE(DrawMapPicture(w, true));
    const QImage& img = w->Picture1->kept();
    for (auto [y, band] : {std::pair{5, 7}, std::pair{60, 2}}) {
        const QRgb got = img.pixel(30, y);
        const uint32_t a = ElevationColors[band], b = ElevationColors[band + 1];
        auto between = [](int v, int p, int q) { return v >= std::min(p, q) - 1 && v <= std::max(p, q) + 1; };
        EXPECT_TRUE(between(qRed(got), RedOf(a), RedOf(b))) << band;
        EXPECT_TRUE(between(qGreen(got), GreenOf(a), GreenOf(b))) << band;
        EXPECT_TRUE(between(qBlue(got), BlueOf(a), BlueOf(b))) << band;
        // Not the band's plain colour when the two ends differ.
        if (a != b) EXPECT_NE(got, Colour(a)) << band;
    }
}

TEST_F(MapPictureTest, GreyModeBrightensWithElevation) {
    ASSERT_TRUE(lib32::Load());
    MapInfo.Mapmode = 4;  // grey by elevation
    FlatHalves(40, 40, 900, 100);
    frmPic* w = OpenPicture("", -1);
    ASSERT_TRUE(DrawMapPicture(w, true));
    const QImage& img = w->Picture1->kept();
    const QRgb high = img.pixel(20, 5), low = img.pixel(20, 35);
    EXPECT_EQ(qRed(high), qGreen(high));
    EXPECT_EQ(qRed(low), qBlue(low));
    EXPECT_GT(qGray(high), qGray(low));
}

TEST_F(MapPictureTest, TileCounts) {
    ASSERT_TRUE(lib32::Load());
    const struct { int w, h, tiles; } cases[] = {{256, 256, 1}, {257, 257, 4}, {512, 301, 4}};
    for (const auto& c : cases) {
        FlatHalves(c.w, c.h, 300, 300);
        frmPic* w = OpenPicture("", -1);
        ASSERT_TRUE(DrawMapPicture(w, true));
        EXPECT_EQ(TaskPartDone, c.tiles) << c.w << "x" << c.h;
        // The last column and row are drawn too.
        EXPECT_TRUE(Near(w->Picture1->kept().pixel(c.w - 1, c.h - 1), ElevationColors[4]));
    }
}

TEST_F(MapPictureTest, MembersWrittenOnSuccess) {
    ASSERT_TRUE(lib32::Load());
    FlatHalves(20, 20, 10, 10);
    MapBounds.city = 1;
    MapInfo.c1 = 6, MapInfo.adjust = 2, MapInfo.light = 315, MapInfo.hmin = -2, MapInfo.hmax = 12,
    MapInfo.hmoy = 7;
    frmPic* w = OpenPicture("", -1);
    w->PicIsNew = false;
    ASSERT_TRUE(DrawMapPicture(w, true));
    EXPECT_EQ(w->Pictype, PicMap);
    EXPECT_EQ(w->Source, "/maps/test.map");
    EXPECT_EQ(w->city, 255);
    EXPECT_EQ(w->c1, 6);
    EXPECT_EQ(w->Mapmode, 5);
    EXPECT_FLOAT_EQ(w->lon2, 12.0f);
    EXPECT_FLOAT_EQ(w->lat4, 57.0f);
    EXPECT_FLOAT_EQ(w->hmoy, 7.0f);
    EXPECT_TRUE(w->PicIsNew);
    EXPECT_EQ(w->filename, "Picture1.bmp");  // the name stays
}

TEST_F(MapPictureTest, WithoutCommitTheDrawingStaysOnTheLayerAndTheTaskRuns) {
    ASSERT_TRUE(lib32::Load());
    FlatHalves(30, 30, 450, 450);
    frmPic* w = OpenPicture("", -1);
    QImage old(30, 30, QImage::Format_RGB32);
    old.fill(Qt::magenta);
    w->Picture1->setKept(old);
    EXPECT_TRUE(DrawMapPicture(w, false));
    EXPECT_EQ(TaskState, 1);
    EXPECT_EQ(w->Picture1->kept().pixel(10, 10), qRgb(255, 0, 255));
    EXPECT_TRUE(Near(w->Picture1->currentImage().pixel(10, 10), ElevationColors[5]));
    w->Picture1->clearLayer();
    EXPECT_EQ(w->Picture1->currentImage().pixel(10, 10), qRgb(255, 0, 255));
    EndTask();
}

TEST_F(MapPictureTest, NoWindowOrDrawToNewPictureOpensANewOne) {
    ASSERT_TRUE(lib32::Load());
    FlatHalves(16, 16, 100, 100);
    frmPic* given = OpenPicture("", -1);
    given->Source = "untouched";
    DrawToNewPicture = true;
    ASSERT_TRUE(DrawMapPicture(given, true));
    EXPECT_EQ(given->Source, "untouched");
    ASSERT_EQ(PictureWindows().size(), 2u);
    EXPECT_EQ(PictureWindows()[1]->filename, "Picture2.bmp");
    EXPECT_EQ(CurrentPicture, PictureWindows()[1]);
    DrawToNewPicture = false;
    ASSERT_TRUE(DrawMapPicture(nullptr, true));
    EXPECT_EQ(PictureWindows().size(), 3u);
}

TEST_F(MapPictureTest, StopBeforeTheFirstTileChangesNothing) {
    ASSERT_TRUE(lib32::Load());
    FlatHalves(30, 30, 100, 100);
    frmPic* w = OpenPicture("", 2);
    w->Pictype = PicCalibrated;
    w->Source = "before";
    rec.onStatus = [](const QString& t) {
        if (t == TaskStatusText(1)) TaskState = 0;  // the user stops at once
    };
    EXPECT_FALSE(DrawMapPicture(w, true));
    EXPECT_EQ(w->Pictype, PicCalibrated);
    EXPECT_EQ(w->Source, "before");
    EXPECT_EQ(w->lon1, 0.0f);
    EXPECT_EQ(TaskPartDone, 0);
    EXPECT_EQ(rec.lastStatus(), "Stopped by user.");
}

TEST_F(MapPictureTest, LegendOnlyInColourModeWithACorner) {
    ASSERT_TRUE(lib32::Load());
    FlatHalves(300, 120, 450, 450);
    const struct {
        int16_t mode, corner;
        bool legend;
    } cases[] = {{5, 1, true}, {5, 0, false}, {4, 1, false}};
    for (const auto& c : cases) {
        MapInfo.Mapmode = c.mode;
        LegendCorner = c.corner;
        LastLegendKind = 0;
        frmPic* w = OpenPicture("", -1);
        ASSERT_TRUE(DrawMapPicture(w, true));
        EXPECT_EQ(LastLegendKind == 1, c.legend) << c.mode << "/" << c.corner;
        // The legend's outline sits at (3, 3) and is kept with the map.
        EXPECT_EQ(w->Picture1->kept().pixel(3, 3) == qRgb(0, 0, 0), c.legend) << c.mode << "/" << c.corner;
    }
}

// Rolling terrain with a sea, so that shading, colours and contours all show.
void Hills(int width, int height) {
    MapGrid.allocate(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double v = 800 * std::sin(x * 0.021) * std::cos(y * 0.017) + 300 + (x * 11 + y * 5) % 37;
            MapGrid.at(x, y) = static_cast<int16_t>(v < 0 ? 0 : v);
        }
}

TEST_F(MapPictureTest, OneWorkerAndAllCoresDrawTheSamePicture) {
    ASSERT_TRUE(lib32::Load());
    Hills(613, 530);  // 3 x 3 tiles, the last ones cut
    MapInfo.con = 50;
    MapInfo.bri = 60;
    MapInfo.heightKm = 40;
    for (int16_t mode : {0, 1, 5})
        for (uint8_t contours : {0, 15}) {
            SCOPED_TRACE(::testing::Message() << "mode " << mode << " contours " << int(contours));
            MapInfo.Mapmode = mode;
            MapInfo.c1 = contours;
            QImage one;
            for (int threads : {1, 2, 4, 8, 0}) {
                MapDrawingThreads = threads;
                frmPic* w = OpenPicture("", -1);
                ASSERT_TRUE(DrawMapPicture(w, true));
                EXPECT_EQ(TaskPartDone, 9) << threads << " workers";
                if (threads == 1) {
                    one = w->Picture1->kept();
                    EXPECT_EQ(one.size(), QSize(613, 530));
                } else {
                    EXPECT_EQ(w->Picture1->kept(), one) << threads << " workers";
                }
            }
        }
}

// The map picture as its steps give it, each over the whole picture: the window's picture (black,
// or the one it holds when the drawing is not committed) widened grey to the map's size, the tiles
// drawn on one thread on a transparent layer and painted over it, then the legend on a transparent
// layer painted over that (committed), or the legend on the tiles' layer and that layer over the
// picture (not committed).
QImage StepByStep(const MapTileJob& job, const QImage& before, bool commit, float bri) {
    const int W = MapGrid.upperX() + 1, H = MapGrid.upperY() + 1;
    QImage picture(W, H, QImage::Format_RGB32);
    picture.fill(QColor(128, 128, 128));
    QPainter(&picture).drawImage(0, 0, before);
    QImage layer(W, H, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    // The library's progress function is out of the way meanwhile, as the drawing takes it out.
    lib32::callback(nullptr);
    DrawMapTiles(
        job, lib32::fastdrawExport(), 1, layer, 0u, [](int, int, const OrvMapRecord&) {},
        [] { return true; });
    lib32::callback(&ProgressCallback);
    const bool legend = MapInfo.Mapmode == 5 && LegendCorner > 0;
    if (commit) {
        QPainter(&picture).drawImage(0, 0, layer);
        layer.fill(Qt::transparent);
    }
    if (legend) {
        LegendKind = 0;
        DrawLegend(layer, bri, 0);
    }
    QPainter(&picture).drawImage(0, 0, layer);
    return picture;
}

TEST_F(MapPictureTest, TheWindowShowsAndKeepsWhatTheStepsGive) {
    ASSERT_TRUE(lib32::Load());
    MapInfo.con = 50;
    MapInfo.bri = 60;
    MapInfo.heightKm = 40;
    MapInfo.c1 = 15;
    // A small picture, and one on a mapping of its own (4 MB or more), 3 x 3 and 5 x 5 tiles cut.
    for (QSize size : {QSize(613, 530), QSize(1100, 1030)}) {
        Hills(size.width(), size.height());
        for (int16_t corner : {0, 1, 4}) {
            LegendCorner = corner;
            const MapTileJob job = MapTileJobOfTheMap();
            const OrvMapRecord record = MapInfo.toLibrary();
            QImage black(1, 1, QImage::Format_RGB32);
            black.fill(Qt::black);
            const QImage committed = StepByStep(job, black, true, MapInfo.bri);
            for (int threads : {1, 2, 4, 8, 0}) {
                SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height() << " corner "
                                                  << corner << ", " << threads << " workers");
                MapInfo.fromLibrary(record);
                MapDrawingThreads = threads;
                frmPic* w = OpenPicture("", -1);
                ASSERT_TRUE(DrawMapPicture(w, true));
                PictureSurface* s = w->Picture1;
                EXPECT_TRUE(s->layerBlank());
                EXPECT_EQ(s->grab().toImage().convertToFormat(QImage::Format_RGB32), committed);
                EXPECT_EQ(s->kept(), committed);
                EXPECT_EQ(s->currentImage(), committed);
                EXPECT_EQ(w->DrawnMapKey, s->kept().cacheKey());
                delete w;
            }
            // Not committed: over the picture the window held, which stays kept.
            MapInfo.fromLibrary(record);
            MapDrawingThreads = 0;
            frmPic* w = OpenPicture("", -1);
            QImage held(300, 700, QImage::Format_RGB32);
            held.fill(Qt::magenta);
            w->Picture1->setKept(held);
            const QImage shown = StepByStep(job, held, false, MapInfo.bri);
            MapInfo.fromLibrary(record);
            EXPECT_TRUE(DrawMapPicture(w, false));
            EXPECT_EQ(w->Picture1->currentImage(), shown) << corner;
            QImage widened(size, QImage::Format_RGB32);
            widened.fill(QColor(128, 128, 128));
            QPainter(&widened).drawImage(0, 0, held);
            EXPECT_EQ(w->Picture1->kept(), widened) << corner;
            EndTask();
            delete w;
        }
    }
}

TEST_F(MapPictureTest, AWholeDrawingBecomesTheKeptPictureWithoutACopy) {
    ASSERT_TRUE(lib32::Load());
    Hills(700, 600);
    LegendCorner = 2;
    MapDrawingThreads = 4;
    frmPic* w = OpenPicture("", -1);
    const uchar* drawnInto = nullptr;
    rec.onPercent = [&](int) {
        if (!drawnInto) drawnInto = std::as_const(*w->Picture1).layer().constBits();
    };
    ASSERT_TRUE(DrawMapPicture(w, true));
    rec.onPercent = nullptr;
    ASSERT_NE(drawnInto, nullptr);
    EXPECT_EQ(w->Picture1->kept().constBits(), drawnInto);
    // The legend is on it, kept.
    EXPECT_EQ(w->Picture1->kept().pixel(700 - 3, 3), qRgb(0, 0, 0));
    EXPECT_EQ(w->Picture1->currentImage(), w->Picture1->kept());
}

TEST_F(MapPictureTest, StopWhileTheWorkersDraw) {
    ASSERT_TRUE(lib32::Load());
    Hills(1100, 1000);  // 5 x 4 tiles
    MapInfo.Mapmode = 1;
    MapDrawingThreads = 4;
    frmPic* full = OpenPicture("", -1);
    ASSERT_TRUE(DrawMapPicture(full, true));
    const QImage whole = full->Picture1->kept();

    frmPic* w = OpenPicture("", 2);
    w->Pictype = PicCalibrated;
    // The user stops once the bar has moved past the start.
    rec.onPercent = [](int percent) {
        if (percent >= 20 && TaskState != 0) TaskState = 0;
    };
    EXPECT_FALSE(DrawMapPicture(w, true));
    rec.onPercent = nullptr;
    EXPECT_GT(TaskPartDone, 0);
    EXPECT_LT(TaskPartDone, 20);
    EXPECT_EQ(rec.lastStatus(), "Stopped by user.");
    EXPECT_EQ(w->Pictype, PicCalibrated);
    // The tiles done so far show on the drawing layer, the north-west one first; the south-east
    // corner was never drawn.
    const QImage onScreen = w->Picture1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage shown = w->Picture1->currentImage();
    EXPECT_EQ(onScreen, shown);
    EXPECT_EQ(shown.pixel(5, 5), whole.pixel(5, 5));
    EXPECT_NE(shown.pixel(1099, 999), whole.pixel(1099, 999));
    // The picture kept is the new one, grey, with the blank picture's black pixel.
    QImage grey(1100, 1000, QImage::Format_RGB32);
    grey.fill(QColor(128, 128, 128));
    grey.setPixel(0, 0, qRgb(0, 0, 0));
    EXPECT_EQ(w->Picture1->kept(), grey);
    // Drawn again without commit, the task runs on, and the library reports progress through the
    // program's progress function again.
    frmPic* again = OpenPicture("", -1);
    EXPECT_TRUE(DrawMapPicture(again, false));
    EXPECT_EQ(TaskPartDone, 20);
    EXPECT_EQ(again->Picture1->currentImage(), whole);
    bool eventsRan = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&eventsRan] { eventsRan = true; }, Qt::QueuedConnection);
    OrvMapRecord stats = MapInfo.toLibrary();
    OrvGrid grid = MapGrid.descriptor();
    lib32::getmapstat(&stats, &grid, 0);
    EXPECT_TRUE(eventsRan);
    EndTask();
}

TEST_F(MapPictureTest, WithoutTheLibraryTheTilesStayBlack) {
    lib32::SetLibraryPath(QStringLiteral(ORV_BIN_DIR "/no-such-library.so"));
    Hills(600, 300);
    MapDrawingThreads = 8;
    frmPic* w = OpenPicture("", -1);
    EXPECT_TRUE(DrawMapPicture(w, true));
    EXPECT_EQ(TaskPartDone, 6);
    EXPECT_EQ(w->Picture1->kept().pixel(300, 150), qRgb(0, 0, 0));
}

TEST_F(MapPictureTest, NoMapDrawsNothing) {
    MapGrid.allocate(0, 0);
    frmPic* w = OpenPicture("", -1);
    EXPECT_FALSE(DrawMapPicture(w, true));
    EXPECT_EQ(TaskState, 0);
}
