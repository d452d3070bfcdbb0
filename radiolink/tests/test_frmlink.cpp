// The radio link window: pair and net selection, the frames, Apply, and the task guard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

#include "AppSettings.h"
#include "LinkModel.h"
#include "MapData.h"
#include "NetModel.h"
#include "OrvLibrary.h"
#include "ScriptedAnswers.h"
#include "Task.h"
#include "frmLink.h"

using namespace orv;

namespace {

class LinkWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        lib32::SetLibraryPath(QString(ORV_BIN_DIR) + "/liborvesa32.so");
        ResetNetworks();
        ResetMapData();
        ResetLinkState();
        ResetTaskState();
        MaxPflPts = 999;
        DefaultHeightA = 10;
        DefaultHeightB = 20;
        S9LevelLow = S9LevelHigh = 0;
        SStepLow = 6;
        SStepHigh = 3;
        MapGrid.allocate(81, 81);
        for (int16_t& e : MapGrid.cells()) e = 100;
        MapBounds.lon1 = MapBounds.lon4 = 10.0f;
        MapBounds.lon2 = MapBounds.lon3 = 20.0f;
        MapBounds.lat3 = MapBounds.lat4 = 50.0f;
        MapBounds.lat1 = MapBounds.lat2 = 60.0f;
        MapInfo.heightKm = 80;
        AllocNetworks(2, 10, 10);
        for (int u = 1; u <= 4; ++u) {
            Units(u).Longitude = 11.0f + u * 0.5f;
            Units(u).Latitude = 55.0f;
            Units(u).Elevation = 100;
        }
        // Units 1 and 2 share both nets, unit 3 only net 2, unit 4 none.
        Membership(1, 1) = Membership(1, 2) = MemberBit;
        Membership(2, 1) = Membership(2, 2) = Membership(2, 3) = MemberBit | 1;
        Systems(1).TxPower = 1000;
        Systems(1).AntennaGain = 0;
        Systems(1).LineLoss = 0;
    }
    void TearDown() override {
        delete w;
        lib32::Unload();
    }
    frmLink* Open(int a, int b) {
        LinkUnitA = static_cast<int16_t>(a);
        LinkUnitB = static_cast<int16_t>(b);
        w = LinkWindow();
        w->show();
        return w;
    }
    frmLink* w = nullptr;
    testkit::TempWorkspace workspace;
    testkit::ScriptedAnswers answers;
};

TEST_F(LinkWindowTest, LoadsThePairAndItsCommonNets) {
    LinkNet = 2;
    Open(1, 2);
    ASSERT_EQ(w->netList()->count(), 2);
    EXPECT_EQ(w->netList()->currentIndex(), 1);  // the last net is taken again
    EXPECT_EQ(LinkNet, 2);
    EXPECT_EQ(LinkUnitA, 1);
    EXPECT_EQ(LinkUnitB, 2);
    EXPECT_GT(Profile[1], 0);
    EXPECT_TRUE(LinkReport[3].contains("Worst reception"));
    // 1000 W stays in W; its EIRP of exactly 1000 W is shown in kW.
    EXPECT_EQ(w->valueLabel(2), "1000 W");
    EXPECT_EQ(w->valueLabel(3), "60 dBm");
    EXPECT_EQ(w->valueLabel(7), "EIRP=1 kW");
    EXPECT_EQ(w->valueLabel(17), "-107 dBm");
    EXPECT_TRUE(w->cursorShown());
    EXPECT_EQ(w->cursorX(), Profile[1]);
    // The far end gives both meters a reading.
    EXPECT_NE(w->meterCaption(1), "S0");
}

TEST_F(LinkWindowTest, SameUnitClearsAndNoCommonNetUsesDefaults) {
    Open(1, 2);
    w->selectUnits(1, 1);
    EXPECT_EQ(w->netList()->count(), 0);
    EXPECT_EQ(w->meterCaption(0), "S0");
    EXPECT_EQ(w->meterCaption(1), "S0");
    EXPECT_FALSE(w->cursorShown());

    w->selectUnits(0, 3);  // unit 4 shares no net
    ASSERT_EQ(w->netList()->count(), 1);
    EXPECT_EQ(w->netList()->itemText(0), "No common net");
    EXPECT_EQ(LinkNet, 0);
    EXPECT_EQ(LinkReport[0], " Unable to show details");
    EXPECT_EQ(w->heightBox(0)->text(), "10");
    EXPECT_FALSE(w->frequencyBox(0)->isEnabled());
    w->heightBox(0)->setText("12.5");
    w->heightBox(1)->setText("abc");  // not a number: the lower bound
    w->apply();
    EXPECT_EQ(DefaultHeightA, 12.5f);
    EXPECT_EQ(DefaultHeightB, 0.5f);
}

TEST_F(LinkWindowTest, ApplyStoresHeightsAndBoundedFrequencies) {
    Open(1, 2);
    ASSERT_EQ(LinkNet, 1);
    w->heightBox(0)->setText("15");
    w->heightBox(1)->setText("7");
    w->frequencyBox(0)->setText("150000");
    w->frequencyBox(1)->setText("12");
    w->apply();
    EXPECT_EQ(MemberHeight(1, 1), 15.0f);
    EXPECT_EQ(MemberHeight(1, 2), 7.0f);
    EXPECT_EQ(Nets(1).MinFrequency, 100000.0f);
    EXPECT_EQ(Nets(1).MaxFrequency, 100000.0f);  // raised to the minimum
    EXPECT_DOUBLE_EQ(LinkParams.HeightA, 15.0);
    w->frequencyBox(0)->setText("x");
    w->frequencyBox(1)->setText("y");
    w->apply();
    EXPECT_EQ(Nets(1).MinFrequency, 100000.0f);  // unreadable: unchanged
}

TEST_F(LinkWindowTest, SwapExchangesTheEnds) {
    Open(1, 2);
    w->swap();
    EXPECT_EQ(w->txUnit(), 2);
    EXPECT_EQ(w->rxUnit(), 1);
    EXPECT_EQ(LinkUnitA, 2);
    EXPECT_EQ(LinkUnitB, 1);
}

TEST_F(LinkWindowTest, RunningTaskKeepsTheLinkStateAlone) {
    Open(1, 2);
    const auto profile = Profile;
    const QString report = LinkReport[3];
    TaskState = 1;
    w->selectUnits(2, 0);  // unit 3 to unit 1
    w->heightBox(0)->setText("30");
    w->apply();
    RefreshRadioLink();
    w->menu2_Click(1);
    w->cursorAt(1, 0, 3);
    EXPECT_EQ(LinkUnitA, 1);
    EXPECT_EQ(LinkUnitB, 2);
    EXPECT_EQ(Profile, profile);
    EXPECT_EQ(LinkReport[3], report);
    EXPECT_NE(MemberHeight(1, 1), 30.0f);
    TaskState = 0;
    w->selectUnits(2, 0);
    EXPECT_EQ(LinkUnitA, 3);
}

TEST_F(LinkWindowTest, KeysMoveTheCursorByHalfIntervals) {
    Open(1, 2);
    const double n = Profile[1];
    ASSERT_EQ(w->cursorX(), n);
    const auto press = [this](int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        QCoreApplication::sendEvent(w, &e);
    };
    press(Qt::Key_Left);
    EXPECT_EQ(w->cursorX(), n - 0.5);
    press(Qt::Key_Left);
    EXPECT_EQ(w->cursorX(), n - 1.0);
    press(Qt::Key_Right);
    EXPECT_EQ(w->cursorX(), n - 0.5);
    press(Qt::Key_Left, Qt::ShiftModifier);  // to the transmitter
    EXPECT_EQ(w->cursorX(), 0.0);
    press(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(w->cursorX(), n);
}

TEST_F(LinkWindowTest, CopyJoinsTheReportLines) {
    Open(1, 2);
    w->copy();
    const QString text = QGuiApplication::clipboard()->text();
    EXPECT_EQ(text, LinkReport[0] + "\r\n" + LinkReport[1] + "\r\n" + LinkReport[2] + "\r\n" + LinkReport[3]);
    EXPECT_FALSE(text.endsWith("\r\n"));
}

}  // namespace
