// The 3D perspective picture and its dialog: a cone's summit cell drawn where the projection puts it,
// the window's members and numbering, and the dialog's loading, clamps, labels and Cancel.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include "AppSettings.h"
#include "RecordingTaskView.h"
#include "ScriptedAnswers.h"
#include "View3DWorld.h"
#include "NetworkLines.h"
#include "frm3Dpic.h"

using namespace orv;
using namespace orv::v3test;

namespace {

// Every test starts on the cone map and draws through Draw. MakeCone has to follow StartWorld,
// which allocates the grid it fills, and the library is unloaded only after the picture windows
// are gone.
class Picture3DTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartWorld();
        SetTaskView(&rec);
        // 500 m at post (50, 50), falling to 0 at 40 posts: 20 posts out the ground is at 250 m.
        MakeCone(500, 40);
        Picture3DThreads = 1;
    }
    void TearDown() override {
        for (frmPic* w : PictureWindows()) delete w;
        SetTaskView(nullptr);
        TaskState = 0;
        lib32::Unload();
    }
    // Each call opens one more source picture and, as NewPicture3D is set, asks for a new 3D
    // window. The result is null unless the last window in the list is a 3D picture.
    frmPic* Draw(float theta) {
        // Only the four cells around the summit are red.
        CurrentPicture = SourcePicture(
            [](int x, int y) { return (x == 49 || x == 50) && (y == 49 || y == 50) ? qRgb(255, 0, 0) : qRgb(0, 120, 0); });
        SetView3D(false);
        // Set after SetView3D so that these values win. The offsets are half the size, which puts
        // the view's origin at the centre of the picture.
        View3D.width = 600, View3D.height = 400, View3D.ofx = 300, View3D.ofy = 200;
        View3D.theta = theta;
        View3D.amplx = 10;
        NewPicture3D = true;
        Draw3DPicture();
        for (frmPic* w : PictureWindows())
            if (w->Pictype == Pic3D && w == PictureWindows().back()) return w;
        return nullptr;
    }
    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
    testkit::RecordingTaskView rec;
};

TEST_F(Picture3DTest, ConeSummitIsDrawnWhereItsCellProjects) {
    for (float theta : {0.0f, 200.0f}) {
        frmPic* w = Draw(theta);
        ASSERT_NE(w, nullptr);
        const QImage img = w->Picture1->kept();
        ASSERT_EQ(img.size(), QSize(600, 400));
        int top = -1;
        // Rows run downwards, so the first row with a red pixel is the highest. Without any red,
        // top stays -1 and the assertion below stops the test.
        for (int y = 0; y < img.height() && top < 0; ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) == qRgb(255, 0, 0)) {
                    top = y;
                    break;
                }
        ASSERT_GE(top, 0) << theta;
        // The summit's row, projected with the picture's own view; no post of the red cells lies
        // higher on the picture by more than a pixel.
        const ViewTerms3DRecord t = WindowViewTerms3D(*w);
        int32_t sx, summit;
        ASSERT_TRUE(Project3D(t, 50, 50, MapGrid.at(50, 50), sx, summit));
        int highest = summit;
        // The red cells have their corners at posts 49 to 51. The posts beside the summit are only
        // about 12 m lower, so the topmost red row can stand for the summit only if none of them
        // projects above it.
        for (int y = 49; y <= 51; ++y)
            for (int x = 49; x <= 51; ++x) {
                int32_t px, py;
                ASSERT_TRUE(Project3D(t, float(x), float(y), MapGrid.at(x, y), px, py));
                highest = std::min(highest, int(py));
            }
        EXPECT_LE(summit - highest, 1) << theta;
        EXPECT_NEAR(top, summit, 1) << theta;
        // Well above where flat ground at the centre would be drawn.
        EXPECT_LT(top, 200 - 20) << theta;
        EXPECT_EQ(w->Source, "3D picture");
        EXPECT_EQ(w->w3, 100);
        EXPECT_EQ(w->theta, theta);
        EXPECT_FLOAT_EQ(w->PicData::size, kHeightKm);
        EXPECT_EQ(rec.status.last(), "Completed.");
    }
}

TEST_F(Picture3DTest, NewPicturesAreNumberedThroughTheRun) {
    frmPic* first = Draw(10);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->filename, "Pic3D1.bmp");
    delete first;
    // The first window is already deleted, yet the number goes on to 2: it does not depend on the
    // windows still open.
    frmPic* second = Draw(10);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->filename, "Pic3D2.bmp");
}

TEST_F(Picture3DTest, RedrawGoesIntoTheWindowTakenWhenTheDialogOpened) {
    frmPic* view = Draw(10);
    ASSERT_NE(view, nullptr);
    SetPicture3DTarget(view);
    // A source drawn meanwhile becomes active; the redraw still goes into the 3D picture.
    CurrentPicture = SourcePicture([](int, int) { return qRgb(0, 0, 255); });
    ActivatePictureWindow(CurrentPicture);
    // Draw left this true, which would ask for another window instead of a redraw.
    NewPicture3D = false;
    View3D.theta = 90;
    Draw3DPicture();
    EXPECT_EQ(view->theta, 90);
    EXPECT_EQ(view->filename, "Pic3D1.bmp");
    EXPECT_EQ(CurrentPicture->Pictype, PicMap);
    EXPECT_EQ(CurrentPicture->Picture1->kept().pixel(3, 3), qRgb(0, 0, 255));
}

TEST_F(Picture3DTest, DialogOnAPictureRecentresAndCancelRestores) {
    frmPic* view = Draw(10);
    ASSERT_NE(view, nullptr);
    view->ofx = 123, view->ofy = 45, view->amplx = 2.5f;
    ActivatePictureWindow(view);
    NewPicture3D = false;
    View3D.ofx = 11;
    // Copied before the dialog exists, because its constructor already writes to View3D. Cancel
    // must bring back 11, neither the window's 123 nor the centred 300.
    const View3DRecord before = View3D;
    NetworksElevation = 2000;
    frm3Dpic dialog;
    EXPECT_EQ(dialog.windowTitle(), view->caption() + " properties");
    EXPECT_EQ(View3D.ofx, 300);  // re-centred on the 600-pixel picture
    EXPECT_EQ(View3D.ofy, 200);
    // The window's 2.5 shows as 2 on the bar and as 3 in the label, since the two round
    // differently.
    EXPECT_EQ(dialog.reliefBar->value(), 2);
    EXPECT_EQ(dialog.valueLabels[3]->text(), "Relief exageration 3");
    EXPECT_EQ(dialog.valueLabels[5]->text(), "Networks elevation  2000m");
    EXPECT_EQ(dialog.valueLabels[0]->text(), QString("Horizontal angle 010") + QChar(0xB0));
    dialog.widthEdit->setText("5000");
    // 5000 is cut to 2000 as it is typed, and the offset follows to half of that.
    EXPECT_EQ(View3D.width, 2000);
    EXPECT_EQ(View3D.ofx, 1000);
    EXPECT_EQ(dialog.offsetXBar->maximum(), 2000);
    dialog.reliefBar->setValue(0);
    // The bar's zero gives a small positive factor, so the relief never becomes exactly 0 here.
    EXPECT_FLOAT_EQ(View3D.amplx, 0.001f);
    dialog.cancel();
    EXPECT_EQ(View3D.ofx, before.ofx);
    EXPECT_EQ(View3D.width, before.width);
}

TEST_F(Picture3DTest, UnitsStandOnPolesWithTheirNamesOnTop) {
    frmPic* view = Draw(10);
    ASSERT_NE(view, nullptr);
    // DrawNetworks gets its 3D positions through this hook, which is cleared at the end so that it
    // does not outlast the test.
    SetMapTo3DPicture([](frmPic* w, float lon, float lat, float h, float& x, float& y) {
        return MapTo3DPicture(w, lon, lat, h, x, y);
    });
    // About 28.3 posts from the summit the ground is at 146 m, so the pole runs from there up to
    // 1000 m.
    PlaceUnitAt(1, 30, 30, "Alpha");
    Units(1).Enabled = -1;
    Units(1).BackColor = 0x0000FF;  // red as a colour value
    Units(1).ForeColor = 0xFFFFFF;
    NetworksElevation = 1000;
    DrawNetworks(1);
    float gx, gy, tx, ty;
    ASSERT_TRUE(MapTo3DPicture(view, Units(1).Longitude, Units(1).Latitude, Units(1).Elevation, gx, gy));
    ASSERT_TRUE(MapTo3DPicture(view, Units(1).Longitude, Units(1).Latitude, 1000, tx, ty));
    const QImage shown = view->Picture1->currentImage();
    // The pole's middle, and the name box just above the top of the short pole over it.
    EXPECT_EQ(shown.pixel(int(std::lround((gx + tx) / 2)), int(std::lround((gy + ty) / 2))), qRgb(255, 0, 0));
    float bx, by;
    // The short pole adds a quarter of the height above hmin: 1000 + (1000 - 0) * 0.25 = 1250 m.
    ASSERT_TRUE(MapTo3DPicture(view, Units(1).Longitude, Units(1).Latitude, 1000 + (1000 - MapInfo.hmin) * 0.25f, bx, by));
    int red = 0;
    // Seven pixels two rows above that point; background red and letter white both count, as a
    // letter may cross the row.
    for (int x = int(bx) - 3; x <= int(bx) + 3; ++x) red += shown.pixel(x, int(by) - 2) == qRgb(255, 0, 0) ||
                                                       shown.pixel(x, int(by) - 2) == qRgb(255, 255, 255);
    EXPECT_GT(red, 3);
    SetMapTo3DPicture({});
}

}  // namespace
