// Observation views over a flat map: the sky above the horizon, the far ground under it, the map
// below, the target mark, a target hidden by a cone, the stereo pair's OR, and the refusals.
#include <gtest/gtest.h>

#include <QPainter>

#include "RecordingTaskView.h"
#include "ScriptedAnswers.h"
#include "View3DWorld.h"

using namespace orv;
using namespace orv::v3test;

namespace {

class Observation : public ::testing::Test {
protected:
    void SetUp() override {
        StartWorld();
        SetTaskView(&rec);
        PlaceUnitAt(1, 50, 5, "Alpha");
        PlaceUnitAt(2, 50, 95, "Bravo");
        DefaultHeightA = DefaultHeightB = 100;
        source = SourcePicture([](int, int) { return qRgb(0, 200, 0); });
    }
    void TearDown() override {
        for (frmPic* w : PictureWindows()) delete w;
        SetTaskView(nullptr);
        TaskState = 0;
        lib32::Unload();
    }
    // A view drawn onto a canvas of 200 x 120 pixels.
    QImage View(bool stereo, int16_t a = 1, int16_t b = 2) {
        QImage out;
        ObservationCanvas c;
        c.size = QSize(200, 120);
        c.show = [&out](const QImage& img, bool final) {
            if (final) out = img;
        };
        DrawToNewPicture = false;
        DrawObservationView(c, 0, a, b, 40, stereo, 0);
        return out;
    }
    frmPic* source = nullptr;
    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
    testkit::RecordingTaskView rec;
};

const QRgb kSky = qRgb(166, 202, 240), kFar = qRgb(20, 100, 20), kGround = qRgb(0, 200, 0);

TEST_F(Observation, FlatMapSkyFarGroundAndTheMark) {
    const QImage v = View(false);
    ASSERT_EQ(v.size(), QSize(200, 120));
    EXPECT_EQ(rec.lastStatus(), "Completed.");
    // Every column: sky on top, then far ground beyond the map, then the map's own ground.
    for (int x = 0; x < 200; x += 7) {
        int y = 0;
        while (y < 120 && v.pixel(x, y) == kSky) ++y;
        EXPECT_GT(y, 0) << x;
        while (y < 120 && v.pixel(x, y) == kFar) ++y;
        for (; y < 120; ++y)
            if (!(x == 100 || (x > 94 && x < 106 && y > 54 && y < 66))) ASSERT_EQ(v.pixel(x, y), kGround) << x << "," << y;
    }
    int farRows = 0;
    for (int y = 0; y < 120; ++y) farRows += v.pixel(0, y) == kFar;
    EXPECT_GT(farRows, 0);
    // The target stands on the ground below the centre: its mast and rings are drawn.
    EXPECT_EQ(v.pixel(100, 61), qRgb(0, 0, 0));
    EXPECT_EQ(v.pixel(105, 60), qRgb(255, 255, 255));
}

TEST_F(Observation, ConeHidesTheTarget) {
    MakeCone(300, 12);
    Units(1).Elevation = MapGrid.at(50, 5);
    Units(2).Elevation = MapGrid.at(50, 95);
    const QImage v = View(false);
    // No mark: the ground at the target's distance rises above the centre.
    EXPECT_EQ(v.pixel(105, 60), kGround);
    EXPECT_EQ(v.pixel(100, 55), kGround);  // the cone fills the centre
}

TEST_F(Observation, StereoPairIsTheOrOfBothEyes) {
    const QImage v = View(true);
    ASSERT_FALSE(v.isNull());
    // Sky: red sky OR cyan sky; the far ground likewise; flat ground is seen by both eyes.
    EXPECT_EQ(v.pixel(3, 0), qRgb(200, 200, 200));
    const int g = int(200 * 0.333333f);
    EXPECT_EQ(v.pixel(100, 119), qRgb(g, g, g));
}

TEST_F(Observation, TheViewShowsAsItDraws) {
    // Mono: one eye over 200 columns; stereo: two, the second ORed over the first as it goes.
    for (const bool stereo : {false, true}) {
        SCOPED_TRACE(stereo ? "stereo" : "mono");
        std::vector<int> drawnColumns;  // of each view shown before the last
        QImage last;
        ObservationCanvas c;
        c.size = QSize(200, 120);
        c.show = [&](const QImage& img, bool final) {
            if (final) return;
            int columns = 0;
            for (int x = 0; x < img.width(); ++x) columns += img.pixel(x, 0) != qRgb(0, 0, 0);
            drawnColumns.push_back(columns);
            last = img;
        };
        DrawToNewPicture = false;
        DrawObservationView(c, 0, 1, 2, 40, stereo, 0);
        EXPECT_EQ(rec.lastStatus(), "Completed.");
        // Shown every 20 columns of each eye, and once more when done.
        ASSERT_GE(drawnColumns.size(), stereo ? 20u : 10u);
        EXPECT_EQ(drawnColumns.back(), 200);
        EXPECT_GT(std::count_if(drawnColumns.begin(), drawnColumns.end(), [](int n) { return n > 0 && n < 200; }),
                  5);
        EXPECT_TRUE(std::is_sorted(drawnColumns.begin(), drawnColumns.begin() + 10));
    }
}

TEST_F(Observation, RefusalsEndTheTaskWithoutDrawing) {
    EXPECT_TRUE(View(false, 1, 1).isNull());
    EXPECT_EQ(rec.lastStatus(), "Stopped by user.");
    Units(2).Longitude = kEast + 1;  // off the source picture
    EXPECT_TRUE(View(false).isNull());
    EXPECT_EQ(TaskState, 0);
}

// The drawings over the map (the link line the link window drew, unit icons) are not the map: a view
// drawn while they show, a second view after a first one included, carries none of their colours.
TEST_F(Observation, TheDrawingsOverTheMapAreNotInTheTerrain) {
    const QRgb road = qRgb(200, 200, 200), patch = qRgb(255, 0, 0);
    for (int view = 1; view <= 2; ++view) {
        SCOPED_TRACE(view);
        // As the link window leaves the map after a view: the link line and the units drawn over it.
        QImage& layer = source->Picture1->layer();
        QPainter p(&layer);
        p.setPen(QPen(QColor(road), 5));
        p.drawLine(50, kCells - 1 - 5, 50, kCells - 1 - 95);
        p.fillRect(QRect(40, 40, 20, 20), QColor(patch));
        p.end();
        ASSERT_EQ(source->Picture1->currentImage().pixel(50, 50), patch);
        const QImage v = View(false);
        ASSERT_EQ(v.size(), QSize(200, 120));
        for (int y = 0; y < v.height(); ++y)
            for (int x = 0; x < v.width(); ++x) {
                const QRgb c = v.pixel(x, y);
                ASSERT_NE(c, road) << x << "," << y;
                ASSERT_NE(c, patch) << x << "," << y;
            }
        EXPECT_EQ(v.pixel(60, 110), kGround);
    }
}

TEST_F(Observation, NewWindowCarriesTheViewsMembers) {
    DrawToNewPicture = true;
    DrawObservationView(ObservationCanvas{}, 0, 1, 2, 40, false, 0);
    DrawToNewPicture = false;
    frmPic* w = PictureWindows().back();
    EXPECT_EQ(w->Pictype, PicObservation);
    EXPECT_EQ(w->filename, "View1.bmp");
    EXPECT_EQ(w->Source, "Observation view from Alpha to Bravo");
    EXPECT_EQ(w->lat2, Units(2).Latitude);
    EXPECT_NE(w->Picture1->kept().pixel(0, 0), qRgb(0, 0, 0));
}

}  // namespace
