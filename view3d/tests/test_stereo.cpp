// The stereo picture and the stereo cursor: parallax clamps, mark places, hiding on other pictures,
// the picture made from the source and never taken as a source itself.
#include <gtest/gtest.h>

#include "PolarCoverageRun.h"
#include "RecordingTaskView.h"
#include "ScriptedAnswers.h"
#include "StereoPicture.h"
#include "View3DWorld.h"

using namespace orv;
using namespace orv::v3test;

namespace {

TEST(StereoCursorModel, ParallaxClampsAndMarkPlaces) {
    StereoCursorState s;
    for (int i = 0; i < 50; ++i) StepStereoCursor(s, 0, 0, 1, true);
    EXPECT_EQ(s.parallax, 30);
    for (int i = 0; i < 50; ++i) StepStereoCursor(s, 0, 0, -1, true);
    EXPECT_EQ(s.parallax, -10);
    StepStereoCursor(s, 100, 50, 7, false);  // absolute: the parallax stays
    EXPECT_EQ(s.parallax, -10);
    struct Case {
        float p;
        int red, cyan;
    };
    for (const Case& c : {Case{3, -2, -5}, Case{-3, -5, -2}, Case{0, -4, -4}, Case{30, 11, -19}}) {
        s.parallax = c.p;
        const StereoMarkPlaces m = StereoMarks(s);
        EXPECT_EQ(m.left[0], 100 + c.red) << c.p;
        EXPECT_EQ(m.left[1], 100 + c.cyan) << c.p;
        EXPECT_EQ(m.left[2], m.left[0] - 1);
        EXPECT_EQ(m.left[3], m.left[1] - 1);
        EXPECT_EQ(m.top[0], 46);
        EXPECT_EQ(m.top[2], 45);
    }
}

class StereoPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartWorld();
        SetTaskView(&rec);
        SetStereoCursorMover(MoveStereoCursor);
        MakeCone(10, 30);
        MapInfo.minx = 0, MapInfo.maxx = 10;  // scale 1: the summit's parallax is 20
        source = SourcePicture([](int, int) { return qRgb(255, 255, 255); });
    }
    void TearDown() override {
        SetStereoCursorMover({});
        for (frmPic* w : PictureWindows()) delete w;
        SetTaskView(nullptr);
        TaskState = 0;
        lib32::Unload();
    }
    frmPic* source = nullptr;
    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
    testkit::RecordingTaskView rec;
};

TEST_F(StereoPictureTest, MadeFromTheSourceAndNeverASourceItself) {
    MakeStereoPicture();
    frmPic* stereo = PictureWindows().back();
    ASSERT_NE(stereo, source);
    EXPECT_EQ(stereo->Source, "Stereoscopic view (Red and Blue)");
    EXPECT_EQ(stereo->Pictype, PicMap);
    EXPECT_EQ(stereo->lon2, source->lon2);
    EXPECT_EQ(rec.lastStatus(), "Completed.");
    EXPECT_EQ(stereo->Picture1->kept().pixel(50, 50), qRgb(254, 254, 254));
    // Only the stereo picture open: the search offers to draw a new source.
    delete source;
    ActivatePictureWindow(stereo);
    answers.setFallback(MsgResult::No);
    EXPECT_FALSE(FindSourcePicture());
    EXPECT_EQ(answers.last(), "No valid 2D picture source found\r\nDraw one?");
}

TEST_F(StereoPictureTest, ThePictureShowsAsItDraws) {
    // At each step of the bar, how many rows of the new picture show something.
    std::vector<int> shownRows;
    rec.onPercent = [&](int percent) {
        if (percent <= 0 || percent >= 100 || PictureWindows().back() == source) return;
        const QImage img = PictureWindows().back()->Picture1->currentImage();
        int rows = 0;
        for (int y = 0; y < img.height(); ++y) rows += img.pixel(img.width() / 2, y) != qRgb(0, 0, 0);
        shownRows.push_back(rows);
    };
    MakeStereoPicture();
    rec.onPercent = nullptr;
    EXPECT_EQ(rec.lastStatus(), "Completed.");
    ASSERT_GE(shownRows.size(), 3u);
    EXPECT_TRUE(std::is_sorted(shownRows.begin(), shownRows.end()));
    EXPECT_GT(std::count_if(shownRows.begin(), shownRows.end(),
                            [&](int n) { return n > 0 && n < MapGrid.height(); }),
              1);
}

TEST_F(StereoPictureTest, CursorShowsOnStereoPicturesOnly) {
    MakeStereoPicture();
    frmPic* stereo = PictureWindows().back();
    stereo->KeyDown(107, 0);  // keypad plus
    stereo->KeyDown(107, 0);
    stereo->KeyDown(107, 0);
    EXPECT_EQ(StereoCursor.parallax, 3);
    stereo->PictureMouseDown(Qt::LeftButton, 0, 40, 30);
    EXPECT_EQ(StereoCursor.x, 40);
    EXPECT_EQ(StereoCursor.parallax, 3);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(stereo->Picture1->Shape1[i].visible);
    EXPECT_EQ(stereo->Picture1->Shape1[0].rect, QRect(38, 26, 9, 9));
    EXPECT_EQ(stereo->Picture1->Shape1[3].rect, QRect(34, 25, 11, 11));
    // The red mark ORs red into the picture, the cyan ring ANDs red away.
    const QImage shown = stereo->Picture1->shownImage();
    EXPECT_EQ(qRed(shown.pixel(38, 30)), 255);
    // On the map picture the marks hide and the position stays.
    source->Picture1->Shape1[0].visible = true;
    source->PictureMouseDown(Qt::LeftButton, 0, 70, 70);
    EXPECT_FALSE(source->Picture1->Shape1[0].visible);
    EXPECT_EQ(StereoCursor.x, 40);
}

}  // namespace
