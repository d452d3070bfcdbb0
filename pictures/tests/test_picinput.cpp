// Picture window input: window switching, Esc, cursor keys, selections and zoom pictures.
#include <gtest/gtest.h>

#include <QLocale>

#include "GdalTools.h"
#include "MapData.h"
#include "PicCursor.h"
#include "PictureOpen.h"
#include "RecordingTaskView.h"
#include "ScriptedAnswers.h"
#include "Task.h"
#include "frmPic.h"

using namespace orv;

namespace {

// These tests build picture windows in memory and call their mouse and key handlers directly with
// pixel positions and key codes, so no real window events are involved. What a handler did is then
// read from the window's shapes and selection text, from the recorded status lines and questions,
// and from globals such as the cursor position and TaskState. Those globals and the window list
// outlive a single test, so SetUp resets them and TearDown deletes the windows. Questions are
// answered from a script, which has to be filled before the press that asks.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        ResetMapData();
        ResetCursor();
        ResetPictureOpen();
        TaskState = 0;
        SetTaskView(&rec);
        SetMouseCoordinatesSource(nullptr);
    }
    void TearDown() override {
        // The windows go first, while rec is still registered as the task view; rec itself is
        // destroyed only after TearDown.
        for (frmPic* w : PictureWindows()) delete w;
        SetTaskView(nullptr);
        TaskState = 0;
    }
    // A north-up map picture 201 x 101, 0.01 degree per pixel.
    frmPic* Map(const QString& name = "/pics/chart.png") {
        frmPic* w = NewPictureWindow();
        w->Picture1->setKept(pictest::TestPattern(201, 101));
        w->Pictype = PicMap;
        // Corners 1 to 4 run clockwise from the top left and belong to the outermost pixels, so
        // the step is the span over the pixel count less one: 2 degrees / 200 across and 1 degree
        // / 100 down.
        w->lon1 = w->lon4 = 5, w->lon2 = w->lon3 = 7, w->lat1 = w->lat2 = 46, w->lat3 = w->lat4 = 45;
        w->filename = name;
        return w;
    }
    // A press followed by one move with the button held. No release is sent, so whatever the tests
    // see has been set by the move.
    void Drag(frmPic* w, int x0, int y0, int x1, int y1) {
        w->PictureMouseDown(Qt::LeftButton, 0, float(x0), float(y0));
        w->PictureMouseMove(Qt::LeftButton, 0, float(x1), float(y1));
    }
    testkit::RecordingTaskView rec;
    testkit::ScriptedAnswers answers;
};

}  // namespace

TEST_F(InputTest, SelectionNeedsFourAcrossOrSixDown) {
    frmPic* w = Map();
    // Either limit is enough on its own, and the sign of the movement does not count: (4, 5)
    // passes by its width alone, (0, 6) by its height alone, and (-4, 0) passes although it runs
    // backwards.
    const struct {
        int dx, dy;
        bool shown;
    } cases[] = {{3, 5, false}, {4, 5, true}, {0, 6, true}, {-3, -5, false}, {-4, 0, true}};
    for (const auto& c : cases) {
        // The cases share one window, so the fourth also shows that a new press drops the
        // selection left by the third.
        Drag(w, 100, 50, 100 + c.dx, 50 + c.dy);
        EXPECT_EQ(w->Picture1->Shape2.visible, c.shown) << c.dx << "," << c.dy;
        if (c.shown) {
            EXPECT_TRUE(w->selectionText.startsWith(
                QStringLiteral(" Selection W=%1 H=%2 D=").arg(std::abs(c.dx)).arg(std::abs(c.dy))))
                << w->selectionText.toStdString();
            // The rectangle is stored with its smaller coordinates first: dragging from (100, 50)
            // by (-4, 0) gives left 96, top 50, width 4, height 0.
            EXPECT_EQ(w->Picture1->Shape2.rect, QRect(std::min(100, 100 + c.dx), std::min(50, 50 + c.dy),
                                                      std::abs(c.dx), std::abs(c.dy)));
            EXPECT_TRUE(rec.lastStatus().endsWith(w->selectionText));
        } else {
            EXPECT_TRUE(w->selectionText.isEmpty());
        }
    }
}

TEST_F(InputTest, DistanceAndAzimuth) {
    frmPic* w = Map();
    // Straight down: due south, 0.5 degree of latitude.
    Drag(w, 100, 0, 100, 50);
    EXPECT_TRUE(w->selectionText.endsWith(" Az=180.0°")) << w->selectionText.toStdString();
    EXPECT_TRUE(w->selectionText.contains(" D=55.563km"))
        << w->selectionText.toStdString();  // 6367 km * pi / 360
    // Due east along the top row.
    Drag(w, 0, 0, 100, 0);
    // The azimuth is the one at the starting point. Over 1 degree of longitude at 46 N it falls
    // short of 90 by about half the difference times the sine of the latitude: 0.5 x 0.72 = 0.36,
    // hence 89.6.
    EXPECT_TRUE(w->selectionText.contains(" Az=89.6°"))
        << w->selectionText.toStdString();  // great circle leaves east
    // Both ends at the same position: no distance, no azimuth.
    frmPic* point = Map();
    // All four corners now share 5 E, 46 N. Width and height are counted in pixels, so they still
    // appear.
    point->lon2 = point->lon3 = 5, point->lat3 = point->lat4 = 46;
    Drag(point, 10, 10, 30, 30);
    EXPECT_EQ(point->selectionText, " Selection W=20 H=20");
}

TEST_F(InputTest, RightPressOutsideASelectionDoesNothing) {
    frmPic* w = Map();
    Drag(w, 20, 20, 60, 60);
    // The drag has moved the cursor already, so it is put at a known place. Column 150 lies at 5 +
    // 1.5 = 6.5 degrees, which makes an unwanted move by the next press visible.
    MoveCursor(6.0f, 45.5f);
    const float lon = CursorLon;
    w->PictureMouseDown(Qt::RightButton, 0, 150, 90);
    EXPECT_TRUE(w->Picture1->Shape2.visible);
    EXPECT_EQ(CursorLon, lon);
    EXPECT_TRUE(answers.shown().isEmpty());
    // Shift-right moves the far corner to the pressed point, even outside.
    w->PictureMouseDown(Qt::RightButton, 1, 150, 90);
    // The corner where the drag began stays at (20, 20); the size follows from the pressed point,
    // 150 - 20 = 130 and 90 - 20 = 70.
    EXPECT_EQ(w->Picture1->Shape2.rect, QRect(20, 20, 130, 70));
}

TEST_F(InputTest, ZoomPictureFromASelection) {
    frmPic* w = NewPictureWindow();
    w->Picture1->setKept(pictest::TestPattern(404, 303));  // 0.99 of it: 400 x 300
    w->Pictype = PicMap;
    // 403 steps over 4.03 degrees and 302 over 3.02 keep the scale at 0.01 degree per pixel both
    // ways.
    w->lon1 = w->lon4 = 0, w->lon2 = w->lon3 = 4.03f, w->lat1 = w->lat2 = 3.02f, w->lat3 = w->lat4 = 0;
    w->filename = "/pics/area.png";
    w->Picture1->Shape2.visible = true;
    w->Picture1->Shape2.rect = QRect(10, 20, 100, 50);
    // The question is asked inside the mouse handler, so its answer must be waiting before the
    // press.
    answers.push(MsgResult::Yes);
    w->PictureMouseDown(Qt::RightButton, 0, 50, 40);
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_EQ(answers.last(), "Create a \"zoom\" picture from selection?");
    // New windows are appended to the list, which puts the zoom picture at index 1 behind its
    // source.
    ASSERT_EQ(PictureWindows().size(), 2u);
    frmPic* n = PictureWindows()[1];
    EXPECT_EQ(n->Picture1->ScaleWidth(), 400);
    EXPECT_EQ(n->Picture1->ScaleHeight(), 300);
    EXPECT_EQ(n->Pictype, PicCalibrated);
    EXPECT_EQ(n->Source, "Zoom of area.png");
    // Left edge and width kept; 75 high with its top at 8 (45 - 37.5, half to even).
    float lon = 0, lat = 0;
    PixelToLonLat(w, 10, 8, lon, lat);
    EXPECT_FLOAT_EQ(n->lon1, lon);
    EXPECT_FLOAT_EQ(n->lat1, lat);
    // The far corner is the last pixel inside the adjusted selection: column 10 + 100 - 1 = 109
    // and row 8 + 75 - 1 = 82. The height of 75 comes from fitting the width of 100 to the new
    // picture's 4:3 shape.
    PixelToLonLat(w, 109, 82, lon, lat);
    EXPECT_FLOAT_EQ(n->lon3, lon);
    EXPECT_FLOAT_EQ(n->lat3, lat);
    // The press then goes on as an ordinary one on the source window.
    EXPECT_FALSE(w->Picture1->Shape2.visible);
    // Declining makes nothing.
    w->Picture1->Shape2.visible = true;
    answers.push(MsgResult::No);
    w->PictureMouseDown(Qt::RightButton, 0, 50, 40);
    EXPECT_EQ(PictureWindows().size(), 2u);
    EXPECT_TRUE(w->Picture1->Shape2.visible);
}

// Creating windows activates none of them, which is why the first PgDn picks the first window
// instead of stepping to the second. Ctrl with a digit counts windows from 1 in the order they
// were made.
TEST_F(InputTest, SwitchingWindowsHasNoWrapAround) {
    frmPic* a = Map();
    frmPic* b = Map();
    frmPic* c = Map();
    a->KeyDown(34, 0);  // PgDn with no active picture: the first
    EXPECT_EQ(ActivePicture(), a);
    a->KeyDown(33, 0);  // PgUp in the first: nothing
    EXPECT_EQ(ActivePicture(), a);
    a->KeyDown(34, 0);
    EXPECT_EQ(ActivePicture(), b);
    b->KeyDown(48 + 3, 2);  // Ctrl+3
    EXPECT_EQ(ActivePicture(), c);
    c->KeyDown(34, 0);  // PgDn in the last: nothing
    EXPECT_EQ(ActivePicture(), c);
    c->KeyDown(48 + 4, 2);  // Ctrl+4 with three windows: nothing
    EXPECT_EQ(ActivePicture(), c);
    c->KeyDown(48 + 1, 2);
    EXPECT_EQ(ActivePicture(), a);
}

TEST_F(InputTest, EscStopsATaskOrClearsTheDrawings) {
    frmPic* w = Map();
    // qRgb gives an opaque pixel, so its alpha tells whether the drawing layer was wiped: 255
    // while it stands, 0 once it is cleared.
    w->Picture1->layer().setPixel(5, 5, qRgb(1, 2, 3));
    w->Picture1->Shape2.visible = true;
    // With a task running, Esc only resets TaskState and leaves drawings and selection alone. A
    // second Esc, now without a task, clears both.
    TaskState = 1;
    w->KeyDown(27, 0);
    EXPECT_EQ(TaskState, 0);
    EXPECT_EQ(qAlpha(w->Picture1->layer().pixel(5, 5)), 255);
    EXPECT_TRUE(w->Picture1->Shape2.visible);
    w->KeyDown(27, 0);
    EXPECT_EQ(qAlpha(w->Picture1->layer().pixel(5, 5)), 0);
    EXPECT_FALSE(w->Picture1->Shape2.visible);
}

TEST_F(InputTest, ADisabledSurfaceTakesNoMouseInputButEscStillStops) {
    // The busy state of a task disables every picture; a map drawing disables its own.
    for (const bool busy : {true, false}) {
        SCOPED_TRACE(busy ? "task" : "surface");
        frmPic* w = Map();
        // The second window tells the two ways of disabling apart: SetPicturesBusy reaches it too,
        // setEnabled on one surface does not.
        frmPic* other = Map("/pics/other.png");
        Drag(w, 20, 20, 60, 60);
        MoveCursor(6.0f, 45.5f);
        const float lon = CursorLon, lat = CursorLat;
        const QRect selection = w->Picture1->Shape2.rect;
        TaskState = 11;
        if (busy)
            SetPicturesBusy(true);
        else
            w->Picture1->setEnabled(false);
        EXPECT_FALSE(w->Picture1->isEnabled());
        EXPECT_EQ(other->Picture1->isEnabled(), !busy);

        // A zoom offer made by mistake would be accepted, and so show up both as a question and as
        // a third window.
        answers.setFallback(MsgResult::Yes);
        w->PictureMouseDown(Qt::RightButton, 0, 40, 40);  // inside the selection: no zoom offer
        w->PictureMouseDown(Qt::LeftButton, 0, 150, 90);  // no cursor move, no new drag
        w->PictureMouseMove(Qt::LeftButton, 0, 190, 95);
        w->PictureMouseDown(Qt::RightButton, 1, 150, 90);  // no corner move
        EXPECT_TRUE(answers.shown().isEmpty());
        EXPECT_EQ(PictureWindows().size(), 2u);
        EXPECT_EQ(CursorLon, lon);
        EXPECT_EQ(CursorLat, lat);
        EXPECT_TRUE(w->Picture1->Shape2.visible);
        EXPECT_EQ(w->Picture1->Shape2.rect, selection);

        // Keys are still handled while the surface is disabled; otherwise a running task could not
        // be stopped from its picture.
        w->KeyDown(27, 0);
        EXPECT_EQ(TaskState, 0);
        if (busy)
            SetPicturesBusy(false);
        else
            w->Picture1->setEnabled(true);
        EXPECT_TRUE(w->Picture1->isEnabled());
        EXPECT_TRUE(other->Picture1->isEnabled());
        w->PictureMouseDown(Qt::LeftButton, 0, 150, 90);
        EXPECT_NE(CursorLon, lon);
        answers.clear();
        // Each pass expects exactly two windows, so this pass must not leave its own behind.
        for (frmPic* f : PictureWindows()) delete f;
    }
}

TEST_F(InputTest, ArrowKeysStepOnePixelAndStopAtTheEdge) {
    frmPic* w = Map();
    // Column 199 is the last but one of 0 to 200, leaving room for one step right. Line1 carries
    // the cursor's column and Line2 its row.
    w->PictureMouseDown(Qt::LeftButton, 0, 199, 50);
    EXPECT_EQ(w->Picture1->Line1.line.x1(), 199);
    w->KeyDown(39, 0);  // right
    EXPECT_EQ(w->Picture1->Line1.line.x1(), 200);
    EXPECT_FLOAT_EQ(CursorLon, 7.0f);
    w->KeyDown(39, 0);  // beyond the edge: the cursor stays
    EXPECT_EQ(w->Picture1->Line1.line.x1(), 200);
    EXPECT_FLOAT_EQ(CursorLon, 7.0f);
    w->KeyDown(38, 0);  // up
    EXPECT_EQ(w->Picture1->Line2.line.y1(), 49);
    // Row 49 lies at 46 - 49 x 0.01 = 45.51; the step up works although the step right before it
    // was refused.
    EXPECT_FLOAT_EQ(CursorLat, 45.51f);
}

TEST_F(InputTest, MouseCoordinatesOnlyWhenThePositionChanges) {
    frmPic* w = Map();
    bool on = true;
    // The lambda holds a reference to the flag, so changing the flag later switches the
    // coordinates off without setting a new source.
    SetMouseCoordinatesSource([&] { return on; });
    w->PictureMouseMove(Qt::NoButton, 0, 100, 50);
    EXPECT_FALSE(rec.status.isEmpty());
    rec.status.clear();
    w->PictureMouseMove(Qt::NoButton, 0, 100, 50);
    EXPECT_TRUE(rec.status.isEmpty());
    on = false;
    // The position does change here, so only the source's answer can keep the status line empty.
    w->PictureMouseMove(Qt::NoButton, 0, 120, 50);
    EXPECT_TRUE(rec.status.isEmpty());
}
