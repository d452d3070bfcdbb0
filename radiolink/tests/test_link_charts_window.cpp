// The Range and Distribution views of the radio link window on a link computed by its Profile view
// through the real propagation library.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <cmath>

#include "AppSettings.h"
#include "LinkCharts.h"
#include "LinkModel.h"
#include "LinkProfile.h"
#include "LinkTestWorld.h"
#include "MapData.h"
#include "NetModel.h"
#include "OrvLibrary.h"
#include "PicCursor.h"
#include "ProgramHooks.h"
#include "ScriptedAnswers.h"
#include "Settings.h"
#include "Task.h"
#include "frmLink.h"

using namespace orv;

namespace {

// The propagation block is packed and GoogleTest compares by reference, so its floating-point
// fields are compared as copies (double{...}): a reference to a misaligned field is undefined.

class LinkChartsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        linktest::StartLinkTestWorld();
        // A 200 m ridge across the map between longitudes 12.5 and 13.
        for (int row = 0; row < 81; ++row)
            for (int col = 20; col <= 24; ++col) MapGrid.at(col, row) = 300;
        AllocNetworks(1, 4, 1);
        // Unit 1 west of the ridge, unit 2 beyond it, unit 3 one cell from unit 1; unit 4 in no net.
        const float lon[] = {11.0f, 15.0f, 11.125f, 16.0f};
        for (int u = 1; u <= 4; ++u) {
            Units(u).Longitude = lon[u - 1];
            Units(u).Latitude = 55.0f;
            Units(u).Elevation = 100;
        }
        for (int u = 1; u <= 3; ++u) Membership(1, u) = MemberBit;
        Systems(1).TxPower = 10;
        Systems(1).AntennaGain = 0;
        Systems(1).LineLoss = 0;
        Systems(1).RxThreshold = -107;
        Systems(1).AntennaHeight = 10;
        Nets(1).TimePercent = 90;
        Nets(1).LocationPercent = 90;
        Nets(1).SituationPercent = 90;
    }
    void TearDown() override {
        delete w;
        SetLinkTaskBusy(false);
        SetLinkOnMapsDrawer(nullptr);
        ResetProgramHooks();
        lib32::Unload();
    }
    void Open(int a, int b) {
        LinkUnitA = static_cast<int16_t>(a);
        LinkUnitB = static_cast<int16_t>(b);
        w = LinkWindow();
        w->show();
    }
    // Sets the transmitter power so that the system gain is `gain` dB, and redraws the profile.
    void GainOf(double gain) {
        Systems(1).TxPower = static_cast<float>(std::pow(10.0, (gain - 137.0) / 10.0));
        w->menu2_Click(1);
    }
    bool PictureEmpty() const {
        const QImage& img = w->picture();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y).rgb() != ChartBackground.rgb()) return false;
        return true;
    }
    bool PictureHas(const QColor& c) const {
        const QImage& img = w->picture();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y).rgb() == c.rgb()) return true;
        return false;
    }

    QPointer<frmLink> w;
    testkit::TempWorkspace workspace;
    testkit::ScriptedAnswers answers;
};

TEST_F(LinkChartsWindowTest, RangePutsTheCursorWhereTheMarginFirstReachesMinusOneDb) {
    Open(1, 2);
    ASSERT_EQ(LinkNet, 1);
    const int n = static_cast<int>(Profile[1]);
    ASSERT_GT(n, 10);
    ASSERT_GT(PathLoss[5], 0);
    // A gain 2 dB short of the loss halfway: the range ends at or before the middle.
    GainOf(PathLoss[static_cast<size_t>(n / 2 + 3)] - 2);
    int expected = n;
    for (int j = 1; j <= n; ++j)
        if (GainAB - PathLoss[static_cast<size_t>(j + 3)] <= -1) {
            expected = j;
            break;
        }
    ASSERT_LT(expected, n);

    w->menu2_Click(5);
    EXPECT_TRUE(w->viewAction(5)->isChecked());
    EXPECT_FALSE(w->viewAction(1)->isChecked());
    EXPECT_TRUE(w->cursorShown());
    EXPECT_EQ(w->cursorX(), expected);
    EXPECT_TRUE(PictureHas(QColor(255, 255, 0)));  // the system gain line
    EXPECT_TRUE(PictureHas(QColor(255, 0, 0)));    // the steps beyond the range

    // A click reads the point under it in the chart's own scale (5 % margins at both ends).
    QLabel* box = nullptr;
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->size() == w->picture().size()) box = l;
    ASSERT_NE(box, nullptr);
    const double px = (10 + 0.05 * n) / (1.1 * n) * box->width();
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(std::floor(px), 100),
                      box->mapToGlobal(QPointF(px, 100)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &click);
    EXPECT_NEAR(w->cursorX(), 10, 1.1 * n / box->width());

    // A gain far above every loss: the range covers the whole path.
    GainOf(200);
    w->menu2_Click(5);
    EXPECT_EQ(w->cursorX(), n);
    EXPECT_FALSE(PictureHas(QColor(255, 0, 0)));
}

TEST_F(LinkChartsWindowTest, DistributionLeavesTheLinkAsTheProfileLeftIt) {
    Open(1, 2);
    GainOf(PathLoss[static_cast<size_t>(Profile[1] + 3)] + 1);
    w->menu2_Click(5);
    const double rangeCursor = w->cursorX();
    const auto loss = PathLoss;
    const double total = LinkParams.TotalLoss;

    w->menu2_Click(6);
    EXPECT_TRUE(w->viewAction(6)->isChecked());
    EXPECT_FALSE(w->cursorShown());
    EXPECT_TRUE(PictureHas(QColor(0, 0, 255)));  // the average signal
    EXPECT_TRUE(PathLoss == loss);
    EXPECT_EQ(double{LinkParams.TotalLoss}, total);
    EXPECT_EQ(double{LinkParams.TimePercent}, 90.0);
    EXPECT_EQ(double{LinkParams.LocationPercent}, 90.0);
    EXPECT_EQ(double{LinkParams.SituationPercent}, 90.0);

    // The range view and its readout read the same losses again.
    w->menu2_Click(5);
    EXPECT_EQ(w->cursorX(), rangeCursor);
    EXPECT_TRUE(answers.shown().isEmpty());
}

TEST_F(LinkChartsWindowTest, NoCommonNetLeavesBothViewsEmpty) {
    Open(1, 4);
    ASSERT_EQ(w->netList()->itemText(0), "No common net");
    for (int view : {5, 6}) {
        w->menu2_Click(view);
        EXPECT_TRUE(PictureEmpty()) << view;
        EXPECT_FALSE(w->cursorShown()) << view;
        EXPECT_TRUE(w->viewAction(view)->isChecked()) << view;
    }
}

TEST_F(LinkChartsWindowTest, OneIntervalGivesAnEmptyRange) {
    Open(1, 3);
    ASSERT_EQ(Profile[1], 1);
    w->menu2_Click(5);
    EXPECT_TRUE(PictureEmpty());
    EXPECT_FALSE(w->cursorShown());
}

TEST_F(LinkChartsWindowTest, ViewsWaitWhileATaskHoldsTheLinkState) {
    Open(1, 2);
    w->menu2_Click(4);
    const QImage details = w->picture();
    TaskState = 1;
    // What the task has put into the shared state must stay as it is.
    LinkParams.TotalLoss = 123.25;
    LinkParams.TimePercent = 12;
    for (int view : {5, 6}) {
        w->menu2_Click(view);
        EXPECT_EQ(double{LinkParams.TotalLoss}, 123.25) << view;
        EXPECT_EQ(double{LinkParams.TimePercent}, 12.0) << view;
        EXPECT_TRUE(w->picture() == details) << view;
    }
    TaskState = 0;
}

}  // namespace
