// The elevation grid window: the 25 cells around the cursor, its placement on the screen (also
// with the zoom view), the cell clicks, the arrow keys, the picture-window keys and its closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <vector>

#include "MapData.h"
#include "frmGrid.h"

using namespace orv;

namespace {

// A map of 10 columns and 8 rows whose cell (x, y) holds 100 x + y, so that every cell tells where
// it is; its corners put column x at longitude 10 + x / 10 and row y at latitude 50 + y / 10.
void MakeFixtureMap() {
    MapGrid.allocate(10, 8);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 8; ++y) MapGrid.at(x, y) = static_cast<int16_t>(100 * x + y);
    MapBounds = {};
    MapBounds.lon1 = MapBounds.lon4 = 10.0f;
    MapBounds.lon2 = MapBounds.lon3 = 10.9f;
    MapBounds.lat1 = MapBounds.lat2 = 50.7f;
    MapBounds.lat3 = MapBounds.lat4 = 50.0f;
}

std::vector<QString> Texts(const std::array<QString, 25>& a) {
    return {a.begin(), a.end()};
}

std::vector<QString> Rows(std::initializer_list<const char*> cells) {
    std::vector<QString> v;
    for (const char* c : cells) v.push_back(QString::fromLatin1(c));
    return v;
}

TEST(ElevationGridCells, TheTwentyFiveValuesAroundTheCursorNorthRowFirst) {
    MakeFixtureMap();
    EXPECT_EQ(Texts(GridCellTexts(4, 3)), Rows({"205", "305", "405", "505", "605",  //
                                                "204", "304", "404", "504", "604",  //
                                                "203", "303", "403", "503", "603",  //
                                                "202", "302", "402", "502", "602",  //
                                                "201", "301", "401", "501", "601"}));
}

TEST(ElevationGridCells, CellsOffTheGridShowADash) {
    MakeFixtureMap();
    // The south-west corner: the two western columns and the two southern rows are off the grid.
    EXPECT_EQ(Texts(GridCellTexts(0, 0)), Rows({"-", "-", "2", "102", "202",  //
                                                "-", "-", "1", "101", "201",  //
                                                "-", "-", "0", "100", "200",  //
                                                "-", "-", "-", "-",   "-",    //
                                                "-", "-", "-", "-",   "-"}));
    // The north-east corner.
    EXPECT_EQ(Texts(GridCellTexts(9, 7)), Rows({"-",   "-",   "-",   "-", "-",  //
                                                "-",   "-",   "-",   "-", "-",  //
                                                "707", "807", "907", "-", "-",  //
                                                "706", "806", "906", "-", "-",  //
                                                "705", "805", "905", "-", "-"}));
    // One column west of the map: only the two eastern columns of the window reach it.
    const auto west = GridCellTexts(-1, 3);
    for (int k = 0; k < 25; ++k) {
        const bool onMap = k % 5 >= 3;
        EXPECT_EQ(west[size_t(k)] == "-", !onMap) << k;
    }
    EXPECT_EQ(west[13], QStringLiteral("3"));
    // Three cells beyond an edge, far off beyond any whole number, and on an empty grid: nothing
    // but dashes.
    for (const auto& far : {GridCellTexts(12, 3), GridCellTexts(4, -3), GridCellTexts(1e12, -1e12)})
        for (const QString& t : far) EXPECT_EQ(t, QStringLiteral("-"));
    MapGrid.allocate(0, 0);
    for (const QString& t : GridCellTexts(0, 0)) EXPECT_EQ(t, QStringLiteral("-"));
}

TEST(ElevationGridPlacement, OpensWhereItClosedOrInThePictureAreasBottomRightCorner) {
    const QRect screen(0, 0, 1024, 768);
    const QSize window(200, 150);
    // Without a main window: the bottom-right corner at 97 % and 95 % of the screen.
    EXPECT_EQ(GridWindowPosition(screen, screen, {}, window, 0, 0), QPoint(993 - 200, 730 - 150));
    // Where it closed, in twips.
    EXPECT_EQ(GridWindowPosition(screen, screen, {}, window, 1200, 900), QPoint(80, 60));
    // A place the screen no longer has (a smaller screen, another layout) is brought back onto it.
    EXPECT_EQ(GridWindowPosition(screen, screen, {}, window, 30000, 30000), QPoint(824, 618));
    EXPECT_EQ(GridWindowPosition(screen, screen, {}, window, -3000, -15), QPoint(0, 0));
    // A second screen to the right of the first.
    const QRect right(1024, 0, 800, 600);
    EXPECT_EQ(GridWindowPosition(right, right, {}, window, 0, 0), QPoint(1024 + 776 - 200, 570 - 150));
    // A window larger than the screen keeps its top-left corner on it.
    EXPECT_EQ(KeepOnScreen(screen, QSize(2000, 1000), QPoint(50, 50)), QPoint(0, 0));

    // A main window whose picture area (700 x 500 at 100, 120) lies below its menu bar and toolbar.
    const QRect area(100, 120, 700, 500), bars(92, 60, 716, 58);
    // The bottom-right corner at 97 % and 95 % of the picture area: 100 + 679, 120 + 475.
    EXPECT_EQ(GridWindowPosition(screen, area, bars, window, 0, 0), QPoint(779 - 200, 595 - 150));
    // Where it closed, while that leaves the bars free, also outside the picture area.
    EXPECT_EQ(GridWindowPosition(screen, area, bars, window, 1200, 2700), QPoint(80, 180));
    EXPECT_EQ(GridWindowPosition(screen, area, bars, window, 12300, 1500), QPoint(820, 100));
    // A place over the bars, or one whose bottom row (y 117) touches the toolbar's last row: back into
    // the picture area.
    EXPECT_EQ(GridWindowPosition(screen, area, bars, window, 1500, 1200), QPoint(579, 445));
    EXPECT_EQ(GridWindowPosition(screen, area, bars, window, 4500, (117 - 149) * 15), QPoint(579, 445));
    // A picture area smaller than the window: its top-left corner at the area's.
    EXPECT_EQ(GridWindowPosition(screen, QRect(100, 120, 150, 100), bars, window, 0, 0), QPoint(100, 120));
}

class GridWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetElevationGrid();
        MakeFixtureMap();
        ElevationGridServices s;
        s.cursor = [this] { return cursor; };
        s.moveCursor = [this](float lon, float lat) { moves.push_back({lon, lat}); };
        s.pictureCount = [this] { return pictures; };
        s.activePictureNumber = [this] { return active; };
        s.bringPictureToFront = [this](int n) { fronted.push_back(n); };
        SetElevationGridServices(s);
        cursor = {10.4f, 50.3f, 4, 3};
    }
    void TearDown() override {
        ResetElevationGrid();
        SetElevationGridServices({});
    }
    QRect screenArea() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

    ElevationGridServices::Cursor cursor;
    std::vector<std::pair<float, float>> moves;
    int pictures = 0;
    int active = 0;
    std::vector<int> fronted;
};

TEST_F(GridWindowTest, ClickingACellMovesTheCursorToThatCellsCentre) {
    frmGrid w;
    w.show();
    QTest::mouseClick(w.cellLabels[0], Qt::LeftButton);   // two west, two north
    QTest::mouseClick(w.cellLabels[24], Qt::LeftButton);  // two east, two south
    QTest::mouseClick(w.cellLabels[12], Qt::LeftButton);  // its own cell
    QTest::mouseClick(w.cellLabels[8], Qt::LeftButton);   // one east, one north
    ASSERT_EQ(moves.size(), 4u);
    const std::pair<float, float> want[] = {{10.2f, 50.5f}, {10.6f, 50.1f}, {10.4f, 50.3f}, {10.5f, 50.4f}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(moves[i].first, want[i].first, 1e-5) << i;
        EXPECT_NEAR(moves[i].second, want[i].second, 1e-5) << i;
    }
}

TEST_F(GridWindowTest, ArrowsSnapOneCoordinateToTheNextCellAndKeepTheOther) {
    frmGrid w;
    w.show();
    cursor = {10.0123f, 50.3456f, 0, 3};
    QTest::keyClick(&w, Qt::Key_Left);   // to column -1, off the map
    QTest::keyClick(&w, Qt::Key_Right);  // column 1
    QTest::keyClick(&w, Qt::Key_Up);     // row 4
    QTest::keyClick(&w, Qt::Key_Down);   // row 2
    ASSERT_EQ(moves.size(), 4u);
    EXPECT_NEAR(moves[0].first, 9.9f, 1e-5);
    EXPECT_FLOAT_EQ(moves[0].second, 50.3456f);
    EXPECT_NEAR(moves[1].first, 10.1f, 1e-5);
    EXPECT_FLOAT_EQ(moves[2].first, 10.0123f);
    EXPECT_NEAR(moves[2].second, 50.4f, 1e-5);
    EXPECT_NEAR(moves[3].second, 50.2f, 1e-5);
    // A grid of one column has no cell spacing to step by.
    MapGrid.allocate(1, 8);
    QTest::keyClick(&w, Qt::Key_Left);
    EXPECT_EQ(moves.size(), 4u);
}

// Off the map the cursor keeps its last cell on it; the window shows the cells around the position
// itself, and its clicks and arrows go from what it shows.
TEST_F(GridWindowTest, OffTheMapClicksAndArrowsGoFromTheCellShown) {
    frmGrid w;
    w.show();
    cursor = {9.9f, 50.3f, 0, 3};  // column -1, the cursor's last cell on the map being column 0
    w.showCells(-1, 3);
    QTest::mouseClick(w.cellLabels[13], Qt::LeftButton);  // shows column 0
    QTest::keyClick(&w, Qt::Key_Left);                    // column -2
    QTest::keyClick(&w, Qt::Key_Right);                   // column 0
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_NEAR(moves[0].first, 10.0f, 1e-5);
    EXPECT_NEAR(moves[0].second, 50.3f, 1e-5);
    EXPECT_NEAR(moves[1].first, 9.8f, 1e-5);
    EXPECT_NEAR(moves[2].first, 10.0f, 1e-5);
}

TEST_F(GridWindowTest, PageKeysAndCtrlDigitsBringAPictureWindowToTheFront) {
    frmGrid w;
    w.show();
    pictures = 3;
    active = 2;
    QTest::keyClick(&w, Qt::Key_PageDown);
    QTest::keyClick(&w, Qt::Key_PageUp);
    QTest::keyClick(&w, Qt::Key_3, Qt::ControlModifier);
    QTest::keyClick(&w, Qt::Key_4, Qt::ControlModifier);  // there is no fourth
    QTest::keyClick(&w, Qt::Key_A, Qt::ControlModifier);  // the seventeenth
    QTest::keyClick(&w, Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(&w, Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(fronted, (std::vector<int>{3, 1, 3}));
    fronted.clear();
    active = 0;  // the active window is none of them
    QTest::keyClick(&w, Qt::Key_PageDown);
    QTest::keyClick(&w, Qt::Key_PageUp);
    EXPECT_EQ(fronted, (std::vector<int>{1}));
    EXPECT_TRUE(moves.empty());
}

TEST_F(GridWindowTest, ShowsTheCellsPositionAndLocator) {
    frmGrid w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Elevation grid (m)"));
    w.showCells(4, 3);
    w.showPosition(10.4f, 50.3f);
    EXPECT_EQ(w.cellLabels[0]->text(), QStringLiteral("205"));
    EXPECT_EQ(w.cellLabels[12]->text(), QStringLiteral("403"));
    EXPECT_EQ(w.cellLabels[24]->text(), QStringLiteral("601"));
    EXPECT_EQ(w.positionLabel->text(), QString::fromUtf8("50°18'00\"N  010°24'00\"E"));
    EXPECT_EQ(w.locatorLabel->text(), QStringLiteral("JO50EH"));
    // The cursor's own cell stands out on white.
    EXPECT_EQ(w.cellLabels[12]->palette().color(QPalette::Window), QColor(Qt::white));
}

TEST_F(GridWindowTest, TurningTheZoomOnAtTheScreensRightEdgeKeepsTheWindowOnTheScreen) {
    const QRect screen = screenArea();
    frmGrid w;
    EXPECT_EQ(w.zoomButton->text(), QStringLiteral(">"));
    EXPECT_FALSE(w.zoomView->isVisible());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const int narrow = w.frameGeometry().width();
    w.move(screen.left() + screen.width() - narrow, screen.top() + 10);
    QApplication::processEvents();
    w.toggleZoom();
    QApplication::processEvents();
    EXPECT_TRUE(GridZoom);
    EXPECT_EQ(w.zoomButton->text(), QStringLiteral("<"));
    EXPECT_TRUE(w.zoomView->isVisible());
    EXPECT_EQ(w.zoomView->size(), QSize(151, 151));
    EXPECT_GT(w.frameGeometry().width(), narrow + 150);
    EXPECT_LE(w.frameGeometry().right(), screen.right());
    EXPECT_GE(w.frameGeometry().left(), screen.left());
    // Turning it on asks the cursor to paint the zoom view where it stands.
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_FLOAT_EQ(moves[0].first, cursor.lon);
    // And off again: back to the cells' width.
    w.toggleZoom();
    QApplication::processEvents();
    EXPECT_FALSE(GridZoom);
    EXPECT_EQ(w.zoomButton->text(), QStringLiteral(">"));
    EXPECT_FALSE(w.zoomView->isVisible());
    EXPECT_EQ(w.frameGeometry().width(), narrow);
}

TEST_F(GridWindowTest, OpensWithTheZoomOnAndStaysOnTheScreen) {
    const QRect screen = screenArea();
    GridZoom = true;
    // Closed near the right edge with the zoom view off, reopened with it on.
    GridWindowLeft = (screen.right() - 20) * 15;
    GridWindowTop = (screen.bottom() - 20) * 15;
    frmGrid w;
    EXPECT_TRUE(w.zoomView->isVisibleTo(&w));
    EXPECT_EQ(w.zoomButton->text(), QStringLiteral("<"));
    EXPECT_TRUE(screen.contains(QRect(w.pos(), w.size()))) << w.pos().x() << "," << w.pos().y();
}

TEST_F(GridWindowTest, ClosingKeepsThePlaceForTheNextOpening) {
    const QRect screen = screenArea();
    {
        frmGrid w;
        w.show();
        w.move(screen.left() + 80, screen.top() + 60);
        QApplication::processEvents();
        w.close();
    }
    EXPECT_EQ(GridWindowLeft, (screen.left() + 80) * 15);
    EXPECT_EQ(GridWindowTop, (screen.top() + 60) * 15);
    frmGrid again;
    EXPECT_EQ(again.pos(), QPoint(screen.left() + 80, screen.top() + 60));
}

TEST_F(GridWindowTest, EscClosesTheWindow) {
    frmGrid* w = OpenElevationGridWindow();
    w->show();
    QTest::keyClick(w, Qt::Key_Escape);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ElevationGridWindow(), nullptr);
    EXPECT_TRUE(moves.empty());
}

}  // namespace
