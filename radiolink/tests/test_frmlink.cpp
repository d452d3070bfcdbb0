// The radio link window: pair and net selection, the frames, Apply, the task guard, and its ties to
// the rest of the program (map cursor, conversion tool, busy state, poll timer, unit renumbering).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>

#include "AppSettings.h"
#include "ConnectNetworkWindows.h"
#include "ConnectRadioLink.h"
#include "EventWait.h"
#include "LinkModel.h"
#include "LinkProfile.h"
#include "LinkTestWorld.h"
#include "MapData.h"
#include "NetModel.h"
#include "NetworksFile.h"
#include "OrvLibrary.h"
#include "PicCursor.h"
#include "ProgramHooks.h"
#include "ScriptedAnswers.h"
#include "Settings.h"
#include "Task.h"
#include "UnitOverlays.h"
#include "frmConversion.h"
#include "frmExport.h"
#include "frmLink.h"
#include "frmMain.h"
#include "frmUnit.h"

using namespace orv;

namespace {

class LinkWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        linktest::StartLinkTestWorld();
        DefaultHeightA = 10;
        DefaultHeightB = 20;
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
        SetLinkTaskBusy(false);
        SetLinkUnitPressHandler(nullptr);
        SetLinkOnMapsDrawer(nullptr);
        ResetProgramHooks();
        ClearNewProjectSteps();
        RemoveUnitNumberVariable(&LinkUnitA);
        RemoveUnitNumberVariable(&LinkUnitB);
        lib32::Unload();
    }
    frmLink* Open(int a, int b) {
        LinkUnitA = static_cast<int16_t>(a);
        LinkUnitB = static_cast<int16_t>(b);
        w = LinkWindow();
        w->show();
        return w;
    }
    QPointer<frmLink> w;  // the window deletes itself when it closes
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

// Role code 3 has no role name: the role labels keep what they showed.
TEST_F(LinkWindowTest, RoleCodeThreeLeavesTheRoleLabelsAlone) {
    Nets(2).Topology = 1;  // star: "Master", "Slave"
    Membership(1, 2) = MemberBit | 1;
    Membership(2, 1) = Membership(2, 2) = MemberBit | 3;
    LinkNet = 1;
    Open(1, 2);
    ASSERT_EQ(w->netList()->count(), 2);
    ASSERT_EQ(w->netList()->currentIndex(), 0);
    EXPECT_EQ(w->valueLabel(0), "Command");
    EXPECT_EQ(w->valueLabel(10), "Subordinate");
    w->selectNet(1);
    ASSERT_EQ(LinkNet, 2);
    EXPECT_EQ(w->valueLabel(0), "Command");
    EXPECT_EQ(w->valueLabel(10), "Subordinate");
    // A named role in the same net is shown.
    Membership(2, 2) = MemberBit | 1;
    w->selectNet(0);
    w->selectNet(1);
    EXPECT_EQ(w->valueLabel(0), "Command");
    EXPECT_EQ(w->valueLabel(10), "Slave");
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
    w->heightBox(1)->setText("abc");  // not a number: refused, the height it showed stays
    w->apply();
    EXPECT_EQ(DefaultHeightA, 12.5f);
    EXPECT_EQ(DefaultHeightB, 20.0f);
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
    EXPECT_DOUBLE_EQ(Unpacked(LinkParams).HeightA, 15.0);
    w->frequencyBox(0)->setText("x");
    w->frequencyBox(1)->setText("y");
    w->apply();
    EXPECT_EQ(Nets(1).MinFrequency, 100000.0f);  // unreadable: unchanged
}

TEST_F(LinkWindowTest, AHeightThatIsNotANumberIsRefusedAndTheOldHeightStays) {
    Open(1, 2);
    ASSERT_EQ(LinkNet, 1);
    w->heightBox(0)->setText("15");
    w->heightBox(1)->setText("7");
    w->apply();
    ASSERT_EQ(MemberHeight(1, 1), 15.0f);
    // The window shows the heights again after Apply; "abc" typed over one changes nothing.
    w->heightBox(0)->setText("abc");
    w->apply();
    EXPECT_EQ(MemberHeight(1, 1), 15.0f);
    EXPECT_EQ(MemberHeight(1, 2), 7.0f);
    EXPECT_DOUBLE_EQ(Unpacked(LinkParams).HeightA, 15.0);
    EXPECT_EQ(w->heightBox(0)->text(), "15");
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

// The window sees every key first: the keys of its table are its own wherever the focus is, every
// other key goes on to the control.
TEST_F(LinkWindowTest, TheWindowsKeysAreTakenFromEveryControl) {
    Open(1, 2);
    ASSERT_EQ(LinkNet, 1);
    const double n = Profile[1];
    ASSERT_GT(Profile[2], 0);
    const double worst = std::nearbyint(WorstFresnelKm / Profile[2] * 1000);
    ASSERT_NE(worst, n);
    const auto press = [](QWidget* target, int key, const QString& text = QString()) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(target, &e);
    };
    // Up in a unit list jumps to the worst clearance; the list keeps its unit.
    press(w->txList(), Qt::Key_Up);
    EXPECT_EQ(w->cursorX(), worst);
    EXPECT_EQ(w->txList()->currentIndex(), 0);
    // Left and Right in a box move the profile cursor, not the caret.
    QLineEdit* box = w->heightBox(0);
    box->setText("15");
    box->setCursorPosition(1);
    press(box, Qt::Key_Right);
    EXPECT_EQ(w->cursorX(), worst + 0.5);
    press(box, Qt::Key_Left);
    press(box, Qt::Key_Left);
    EXPECT_EQ(w->cursorX(), worst - 0.5);
    EXPECT_EQ(box->cursorPosition(), 1);
    // Other keys reach the control: a digit is typed, Down picks the next unit.
    press(box, Qt::Key_7, "7");
    EXPECT_EQ(box->text(), "175");
    press(w->rxList(), Qt::Key_Down);
    EXPECT_EQ(w->rxList()->currentIndex(), 2);
    // Enter in a box applies; Esc from a list closes the window.
    w->selectUnits(0, 1);
    w->heightBox(1)->setText("9");
    press(w->heightBox(1), Qt::Key_Return);
    EXPECT_EQ(MemberHeight(LinkNet, 2), 9.0f);
    press(w->netList(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(LinkWindowTest, CopyJoinsTheReportLines) {
    Open(1, 2);
    w->copy();
    const QString text = QGuiApplication::clipboard()->text();
    EXPECT_EQ(text, LinkReport[0] + "\r\n" + LinkReport[1] + "\r\n" + LinkReport[2] + "\r\n" + LinkReport[3]);
    EXPECT_FALSE(text.endsWith("\r\n"));
}

void DoubleClick(QWidget* box) {
    const QPointF pos(box->width() / 2.0, box->height() / 2.0);
    QMouseEvent e(QEvent::MouseButtonDblClick, pos, box->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(box, &e);
}

TEST_F(LinkWindowTest, LoadingMovesTheMapCursorToTheReceiver) {
    Units(3).Latitude = 55.5f;
    Open(1, 3);
    EXPECT_FLOAT_EQ(CursorLon, Units(3).Longitude);
    EXPECT_FLOAT_EQ(CursorLat, 55.5f);
    // Choosing another pair in the open window leaves the cursor where it is.
    w->selectUnits(1, 0);
    EXPECT_FLOAT_EQ(CursorLon, Units(3).Longitude);
}

TEST_F(LinkWindowTest, WindowEndsJustBelowTheNetFrame) {
    Open(1, 2);
    QApplication::processEvents();
    const QRect net = w->netFrame()->geometry();
    EXPECT_EQ(w->height() - (net.y() + net.height()), 50 / 15);
    // Fixed size: the user cannot stretch it.
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_GE(w->width(), 9555 / 15);
}

TEST_F(LinkWindowTest, DoubleClickOnAHeightBoxConvertsFeet) {
    Open(1, 2);
    ASSERT_EQ(LinkNet, 1);
    QString caption;
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<frmConversion*>(QApplication::activeModalWidget());
        if (!d) return;
        opened = true;
        caption = d->quantityFrame->title();
        d->otherValueEdit->setText("100");
        d->toMetricButton->click();  // feet to metres
        d->applyButton->click();
    });
    DoubleClick(w->heightBox(1));
    ASSERT_TRUE(opened);
    EXPECT_EQ(caption, "Height");
    EXPECT_EQ(w->heightBox(1)->text(), "30.48");
    w->apply();
    EXPECT_FLOAT_EQ(MemberHeight(1, 2), 30.48f);

    // The frequency boxes hold no height: a double-click there opens nothing.
    bool other = false;
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<frmConversion*>(QApplication::activeModalWidget())) {
            other = true;
            d->reject();
        }
    });
    DoubleClick(w->frequencyBox(0));
    QApplication::processEvents();
    EXPECT_FALSE(other);
}

TEST_F(LinkWindowTest, LongTaskGreysTheMenusAndTheControlsThatCompute) {
    ConnectRadioLink();
    Open(1, 2);
    ASSERT_TRUE(w->applyButton(2)->isEnabled());
    EXPECT_FALSE(w->stopAction()->isVisible());
    TaskState = 20;
    RunBusyHooks(true);
    EXPECT_FALSE(w->editMenu()->menuAction()->isEnabled());
    EXPECT_FALSE(w->viewMenu()->menuAction()->isEnabled());
    EXPECT_FALSE(w->swapAction()->isEnabled());
    EXPECT_TRUE(w->stopAction()->isVisible());
    for (QComboBox* c : {w->txList(), w->rxList(), w->netList()}) EXPECT_FALSE(c->isEnabled());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(w->applyButton(i)->isEnabled()) << i;
    // The boxes stay open for typing; Esc still reaches the window.
    EXPECT_TRUE(w->heightBox(0)->isEnabled());
    w->stopAction()->trigger();
    EXPECT_EQ(TaskState, 0);

    RunBusyHooks(false);
    EXPECT_TRUE(w->editMenu()->menuAction()->isEnabled());
    EXPECT_TRUE(w->viewMenu()->menuAction()->isEnabled());
    EXPECT_TRUE(w->swapAction()->isEnabled());
    EXPECT_FALSE(w->stopAction()->isVisible());
    for (QComboBox* c : {w->txList(), w->rxList(), w->netList()}) EXPECT_TRUE(c->isEnabled());
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(w->applyButton(i)->isEnabled()) << i;

    // Without a common net the frequency Apply stays off after the task, as before it.
    w->selectUnits(0, 3);
    RunBusyHooks(true);
    RunBusyHooks(false);
    EXPECT_FALSE(w->applyButton(2)->isEnabled());
    EXPECT_TRUE(w->applyButton(0)->isEnabled());

    // A window opened while a task runs starts greyed.
    delete w;
    w = nullptr;
    RunBusyHooks(true);
    Open(1, 2);
    EXPECT_FALSE(w->viewMenu()->menuAction()->isEnabled());
    EXPECT_TRUE(w->stopAction()->isVisible());
    RunBusyHooks(false);
    EXPECT_TRUE(w->viewMenu()->menuAction()->isEnabled());
}

TEST_F(LinkWindowTest, OnlyTheObserveItemsStayDisabled) {
    Open(1, 2);
    EXPECT_TRUE(w->viewAction(1)->isEnabled());
    EXPECT_TRUE(w->viewAction(4)->isEnabled());
    EXPECT_TRUE(w->viewAction(5)->isEnabled());
    EXPECT_TRUE(w->viewAction(6)->isEnabled());
    EXPECT_FALSE(w->observeMenu()->isEnabled());
}

TEST_F(LinkWindowTest, ExportItemRunsTheExportOnTheWindowsPairAndKeepsTheFileName) {
    Open(1, 2);
    QAction* exportItem = nullptr;
    for (QAction* a : w->editMenu()->actions())
        if (a->text() == "&Export to...") exportItem = a;
    ASSERT_NE(exportItem, nullptr);
    ASSERT_TRUE(exportItem->isEnabled());
    const QString file = workspace.file("link.txt");
    QStringList proposed;
    ProfileExportServices s;
    s.runDialog = [](frmExport& d) {
        d.destinationOption(1)->setChecked(true);
        d.apply();
        return int(QDialog::Accepted);
    };
    s.saveFile = [&](QWidget*, const QString& initial) {
        proposed << initial;
        return file;
    };
    s.viewText = [](const QString&) { return true; };
    SetProfileExportServices(s);
    exportItem->trigger();
    ASSERT_TRUE(QFile::exists(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains(Units(1).Name.trimmed().toLatin1()));
    // The window closed and opened again proposes the same file.
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(w.isNull());
    Open(1, 2);
    for (QAction* a : w->editMenu()->actions())
        if (a->text() == "&Export to...") a->trigger();
    ASSERT_EQ(proposed.size(), 2);
    EXPECT_EQ(proposed[1], file);
    SetProfileExportServices({});
}

TEST_F(LinkWindowTest, PollTimerRedrawsWhenAnEndHasMoved) {
    frmMain main;
    main.show();
    ConnectRadioLink();
    ConnectRadioLink();  // connected once however often the hooks are set up
    Open(1, 2);
    ASSERT_TRUE(w->isVisible());
    const double n = Profile[1];
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &left);
    ASSERT_EQ(w->cursorX(), n - 0.5);

    int redraws = 0;
    SetLinkOnMapsDrawer([&](int16_t, int16_t, QColor) { ++redraws; });
    QTimer* timer = main.pollTimer();
    QSignalSpy ticks(timer, &QTimer::timeout);
    timer->start(5);
    // Nothing moved: the cursor stays where the user put it.
    ASSERT_TRUE(ticks.wait(testkit::kEventWaitMs));
    EXPECT_EQ(redraws, 0);
    EXPECT_EQ(w->cursorX(), n - 0.5);

    // The receiver moves one map column away: the next tick draws the link again, once.
    Units(2).Longitude += 10.0f / 80;
    ASSERT_TRUE(ticks.wait(testkit::kEventWaitMs));
    ASSERT_TRUE(ticks.wait(testkit::kEventWaitMs));
    EXPECT_EQ(redraws, 1);
    EXPECT_GT(Profile[1], n);
    EXPECT_EQ(w->cursorX(), Profile[1]);

    // From the Details view a move brings the profile back, drawn anew.
    w->menu2_Click(4);
    ASSERT_FALSE(w->viewAction(1)->isChecked());
    Units(1).Longitude -= 10.0f / 80;
    ASSERT_TRUE(ticks.wait(testkit::kEventWaitMs));
    timer->stop();
    EXPECT_EQ(redraws, 2);
    EXPECT_TRUE(w->viewAction(1)->isChecked());
    delete w;  // owned by the main window, which goes first
}

TEST_F(LinkWindowTest, SortingUnitsCarriesThePairAlong) {
    ConnectRadioLink();
    LinkUnitA = 1;
    LinkUnitB = 2;
    CurrentUnit = 1;
    ArrangeUnitTables(2);  // unit 1 one place down
    EXPECT_EQ(LinkUnitA, 2);
    EXPECT_EQ(LinkUnitB, 1);
}

TEST_F(LinkWindowTest, ClosingTheToolWindowsClosesItAndKeepsItsPlace) {
    ConnectRadioLink();
    Open(1, 2);
    w->move(30, 40);
    const QPoint at = w->pos();
    CloseToolWindows();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(ReadSetting("LinkLeft", "").toInt(), at.x() * 15);
    EXPECT_EQ(ReadSetting("LinkTop", "").toInt(), at.y() * 15);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());  // it deletes itself on close
}

// The readout over the profile: every cell's text whole, the columns spanning the picture; the
// window's own font unless the texts need a smaller one.
TEST(ProfileReadout, EveryCellShowsWholeAcrossThePicture) {
    CursorReadout r;
    r.cells = {{{"Azimuth=359.9\u00B0", "Elev. angle=-12.345\u00B0", "Obstruction at 11.36km",
                 "Worse Fresnel=-12.3F1", "Distance=123.45km "},
                {"PathLoss=167.8dB", "E field=-12.3dB\u00B5V/m", "Rx level=-123.4dBm",
                 "Rx level=1.23E+05\u00B5V", "Rx Relative=-12.3dB"}}};
    QFont base = QApplication::font();
    QFont large = base;
    large.setPointSizeF(base.pointSizeF() * 1.5);
    struct Case {
        QFont font;
        int width;
        bool smaller;  // the texts need a smaller font than the window's
    };
    for (const Case& c : {Case{base, 1200, false}, Case{large, 1600, false}, Case{base, 500, true}}) {
        SCOPED_TRACE(c.width);
        const ReadoutLayout layout = FitReadout(r, c.width, c.font);
        EXPECT_EQ(layout.font.pointSizeF() < c.font.pointSizeF(), c.smaller);
        const QFontMetrics fm(layout.font);
        int sum = 0;
        for (size_t col = 0; col < 5; ++col) {
            sum += layout.columns[col];
            for (size_t row = 0; row < 2; ++row)
                EXPECT_LE(fm.horizontalAdvance(r.cells[row][col]) + ReadoutPadding, layout.columns[col])
                    << r.cells[row][col].toStdString();
        }
        EXPECT_EQ(sum, c.width);
    }
}

TEST_F(LinkWindowTest, NewProjectOpensOnTheFirstTwoUnitsOfTheFirstNet) {
    ConnectRadioLink();
    ResetLinkState();
    ASSERT_EQ(LinkUnitA, 0);
    // The start-up makes the default project, then reads the networks file over it; the file
    // leaves the pair alone.
    const NetworkModel project = NetModel;
    const ElevationGrid grid = MapGrid;
    const MapCorners bounds = MapBounds;
    const MapRecord info = MapInfo;
    NewNetworks(false);
    EXPECT_EQ(LinkUnitA, 1);
    EXPECT_EQ(LinkUnitB, 2);
    EXPECT_EQ(LinkNet, 1);
    NetModel = project;
    MapGrid = grid;
    MapBounds = bounds;
    MapInfo = info;

    FindCommand("mnuRadioLink")(0);
    w = LinkWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->txUnit(), 1);
    EXPECT_EQ(w->rxUnit(), 2);
    EXPECT_NE(w->txList()->currentIndex(), w->rxList()->currentIndex());
    ASSERT_GE(w->netList()->count(), 1);
    EXPECT_EQ(LinkNet, 1);
    EXPECT_GT(Profile[1], 0);
    EXPECT_TRUE(LinkReport[3].contains("Worst reception"));
}

}  // namespace
