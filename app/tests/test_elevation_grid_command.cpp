// View > Elevation grid on the sample project: the cursor moves fill the grid window with the 25
// cells around the cursor and its zoom view with the map picture around it; the menu item, its
// toolbar icon, the window's close box, Esc and the tool-window rule switch it as a user sees.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "CoordText.h"
#include "MapData.h"
#include "PicCursor.h"
#include "ProgramHooks.h"
#include "SampleProgram.h"
#include "ScriptedAnswers.h"
#include "Startup.h"
#include "ToolStrip.h"
#include "frmGrid.h"
#include "frmMain.h"
#include "frmPic.h"

using namespace orv;

namespace {

using testkit::kSampleNet;

void ConnectOnce() {
    ConnectProgram();
}

// Lets a window closed with WA_DeleteOnClose go.
void Settle() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class ElevationGridCommand : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ConnectOnce();
        SetSplashMs(0);
    }
    void SetUp() override {
        ASSERT_TRUE(QFile::exists(kSampleNet));
        answers.setFallback(MsgResult::No);
        ResetElevationGrid();
        main = testkit::StartOnSample();
        ASSERT_NE(main, nullptr);
        main->showNormal();
        main->resize(1200, 750);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        Settle();
        item = main->action(QStringLiteral("mnuViewGrid"));
        ASSERT_NE(item, nullptr);
        ASSERT_FALSE(MapGrid.empty());
    }
    void TearDown() override {
        ResetElevationGrid();
        main.reset();
    }

    // The window's 25 cells as they stand.
    static std::vector<QString> Shown(const frmGrid* grid) {
        std::vector<QString> v;
        for (const QLabel* l : grid->cellLabels) v.push_back(l->text());
        return v;
    }
    // The sample map's own cells around (col, row), read straight from the grid.
    static std::vector<QString> Around(int col, int row) {
        std::vector<QString> v;
        for (int dy = 2; dy >= -2; --dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int c = col + dx, r = row + dy;
                v.push_back(MapGrid.contains(c, r) ? QString::number(MapGrid.at(c, r)) : QStringLiteral("-"));
            }
        return v;
    }
    // Longitude of column `col` and latitude of row `row` of the map.
    static float ColumnLon(double col) {
        return float(MapBounds.lon1 + col / MapGrid.upperX() * (MapBounds.lon2 - MapBounds.lon1));
    }
    static float RowLat(double row) {
        return float(MapBounds.lat3 + row / MapGrid.upperY() * (MapBounds.lat2 - MapBounds.lat3));
    }

    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
    std::unique_ptr<frmMain> main;
    QAction* item = nullptr;
};

TEST_F(ElevationGridCommand, TheMenuItemAndItsIconAreAliveAndTheStartShowsTheGrid) {
    EXPECT_TRUE(item->isEnabled());
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(main->toolStrip()->iconEnabled(19));
    // The start put the cursor on the map centre, which filled and showed the window.
    frmGrid* grid = ElevationGridWindow();
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->isVisible());
    EXPECT_EQ(Shown(grid), Around(CursorCol, CursorRow));
    EXPECT_EQ(grid->cellLabels[12]->text(), QString::number(MapGrid.at(CursorCol, CursorRow)));
    EXPECT_EQ(grid->positionLabel->text(), FormatLatDms(CursorLat) + "  " + FormatLonDms(CursorLon));
    EXPECT_EQ(grid->locatorLabel->text(), FormatLocator(CursorLon, CursorLat));
}

TEST_F(ElevationGridCommand, EveryCursorMoveFillsItAndCellsOffTheMapShowADash) {
    MoveCursor(ColumnLon(7), RowLat(11));
    frmGrid* grid = ElevationGridWindow();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(CursorCol, 7);
    EXPECT_EQ(CursorRow, 11);
    EXPECT_EQ(Shown(grid), Around(7, 11));
    // On the western edge, Left moves the cursor off the map: three western columns are off it.
    MoveCursor(ColumnLon(0), RowLat(40));
    QTest::keyClick(grid, Qt::Key_Left);
    const std::vector<QString> shown = Shown(grid);
    for (int k = 0; k < 25; ++k) EXPECT_EQ(shown[size_t(k)] == "-", k % 5 <= 2) << k;
    EXPECT_EQ(shown[13], QString::number(MapGrid.at(0, 40)));
    EXPECT_FLOAT_EQ(CursorLon, ColumnLon(-1));
    // A click on the cell shown two columns east of the middle brings the cursor onto that cell.
    QTest::mouseClick(grid->cellLabels[14], Qt::LeftButton);
    EXPECT_EQ(CursorCol, 1);
    EXPECT_EQ(CursorRow, 40);
    EXPECT_EQ(grid->cellLabels[12]->text(), QString::number(MapGrid.at(1, 40)));
}

TEST_F(ElevationGridCommand, TheMenuItemTheIconTheCloseBoxAndEscSwitchItAsTheUserSees) {
    // A menu opening closes the tool windows; the mark stays, so the item then turns the grid off.
    CloseToolWindows();
    Settle();
    EXPECT_EQ(ElevationGridWindow(), nullptr);
    EXPECT_TRUE(item->isChecked());
    item->trigger();
    Settle();
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(ElevationGridWindow(), nullptr);
    MoveCursor(ColumnLon(20), RowLat(20));
    EXPECT_EQ(ElevationGridWindow(), nullptr);
    // Chosen again, it comes back at the cursor.
    item->trigger();
    Settle();
    ASSERT_NE(ElevationGridWindow(), nullptr);
    EXPECT_EQ(Shown(ElevationGridWindow()), Around(20, 20));

    // The close box turns it off.
    ElevationGridWindow()->close();
    Settle();
    EXPECT_FALSE(item->isChecked());
    MoveCursor(ColumnLon(21), RowLat(20));
    EXPECT_EQ(ElevationGridWindow(), nullptr);
    // The toolbar icon only sets the mark and brings the grid to the cursor.
    main->toolStrip()->onIconClicked(19);
    Settle();
    EXPECT_TRUE(item->isChecked());
    ASSERT_NE(ElevationGridWindow(), nullptr);
    EXPECT_EQ(Shown(ElevationGridWindow()), Around(21, 20));

    // Esc closes it until the next cursor move.
    QTest::keyClick(ElevationGridWindow(), Qt::Key_Escape);
    Settle();
    EXPECT_EQ(ElevationGridWindow(), nullptr);
    EXPECT_TRUE(item->isChecked());
    MoveCursor(ColumnLon(22), RowLat(20));
    ASSERT_NE(ElevationGridWindow(), nullptr);
    EXPECT_TRUE(ElevationGridWindow()->isVisible());
}

TEST_F(ElevationGridCommand, TheZoomViewShowsTheMapPictureAroundTheCursorThreeTimesEnlarged) {
    frmPic* picture = ActivePicture();
    ASSERT_NE(picture, nullptr);
    frmGrid* grid = ElevationGridWindow();
    ASSERT_NE(grid, nullptr);
    MoveCursor(ColumnLon(150), RowLat(150));
    // Zoom on: the view is painted at once from the active picture.
    QTest::mouseClick(grid->zoomButton, Qt::LeftButton);
    ASSERT_TRUE(GridZoom);
    float x = 0, y = 0;
    ASSERT_TRUE(LonLatToPixel(picture, CursorLon, CursorLat, x, y));
    const QImage zoom = grid->zoomPicture();
    ASSERT_EQ(zoom.size(), QSize(150, 150));
    const QImage& kept = picture->Picture1->kept();
    for (const QPoint d : {QPoint(0, 0), QPoint(-25, -25), QPoint(24, 24), QPoint(-7, 13)}) {
        const QPoint source(int(x) + d.x(), int(y) + d.y());
        ASSERT_TRUE(kept.rect().contains(source));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(zoom.pixel(3 * (25 + d.x()) + i, 3 * (25 + d.y()) + i) & 0xFFFFFF,
                      kept.pixel(source) & 0xFFFFFF)
                << d.x() << "," << d.y();
    }
    // At the picture's corner the part beyond its edge stays black.
    grid->toggleZoom();
    ResetCursor();
    MoveCursor(ColumnLon(0), RowLat(MapGrid.upperY()));
    grid->toggleZoom();
    const QImage corner = grid->zoomPicture();
    EXPECT_EQ(corner.pixel(10, 10) & 0xFFFFFF, 0u);
    ASSERT_TRUE(LonLatToPixel(picture, CursorLon, CursorLat, x, y));
    EXPECT_EQ(corner.pixel(76, 76) & 0xFFFFFF, kept.pixel(int(x), int(y)) & 0xFFFFFF);
}

}  // namespace
