// The visual coverage window and command: what the window shows, what Apply stores and how it
// clamps, the target option stored at its click, the plot colours, Cancel and Esc; then the
// command on a map picture: the run that paints and asks to keep, a stop, an observer outside the
// picture, and the commands and windows the main window offers.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "ColorScale.h"
#include "CommonDialogs.h"
#include "ConnectCoverage.h"
#include "ConnectOverlays.h"
#include "ConnectVisual.h"
#include "CoverageWorld.h"
#include "KeepDrawing.h"
#include "MapPicture.h"
#include "NetworksFile.h"
#include "PictureOpen.h"
#include "ProgramHooks.h"
#include "RecordingTaskView.h"
#include "ScriptedAnswers.h"
#include "ToolStrip.h"
#include "VisualCoverage.h"
#include "VisualCoverageRun.h"
#include "WindowRegistry.h"
#include "frmMain.h"
#include "frmPic.h"
#include "frmVisual.h"

using namespace orv;
using namespace orv::covtest;

namespace {

// Fixture for the window on its own: each test sets the shared coverage globals, builds a
// frmVisual, works its boxes and buttons, then reads the same globals to see what was stored. No
// map picture is opened here, so pressing Apply only stores values and makes started() true.
class VisualWindow : public ::testing::Test {
protected:
    void SetUp() override {
        StartCoverageWorld();
        ResetVisualSettings();
        CurrentUnit = 1;
    }
    void TearDown() override {
        // The dialog runner is global and outlasts a test, so an empty one is put back. Otherwise
        // the colour answer installed by one test would also serve the next.
        SetDialogRunner({});
        lib32::Unload();
    }
    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
};

// The record is filled before the window is built, because the constructor copies the values into
// the boxes. Each number is expected in its shortest text, such as "0.25" for 0.25f and "12" for
// 12.
TEST_F(VisualWindow, TheWindowShowsTheCoverageValuesAndTheTargetOption) {
    CoverageSettings& c = CoverageRecord;
    c.SensorHeight = 1.5f;
    c.TargetHeight = 12;
    c.AzimuthMin = 300;
    c.AzimuthMax = 60;
    c.AzimuthStep = 0.5f;
    c.MinRange = 0.25f;
    c.MaxRange = 30;
    c.ContourLine = -1;
    c.FillArea = 0;
    c.ContourColor = Rgb(0, 0, 255);
    c.VisualFillColor = Rgb(0, 255, 0);
    CurrentUnit = 99;  // no unit: the cursor
    frmVisual w;
    EXPECT_EQ(w.windowTitle(), "Visual coverage");
    // The list holds one entry more than there are units: the units come first and the cursor is
    // last. The out-of-range 99 therefore ends as Units.upper() + 1, and the window writes that
    // number back to CurrentUnit.
    ASSERT_EQ(w.observerList->count(), Units.upper() + 1);
    EXPECT_EQ(w.observerList->itemText(0), Units(1).Name.trimmed());
    EXPECT_EQ(w.observerList->currentText(), "Cursor");
    EXPECT_EQ(CurrentUnit, Units.upper() + 1);
    const QStringList texts{w.sensorHeightBox->text(), w.targetHeightBox->text(), w.azimuthMinBox->text(),
                            w.azimuthMaxBox->text(),   w.azimuthStepBox->text(),  w.minRangeBox->text(),
                            w.maxRangeBox->text(),     w.angleMinBox->text(),     w.angleMaxBox->text()};
    // The start values of the angle window show as they are.
    EXPECT_EQ(texts, (QStringList{"1.5", "12", "300", "60", "0.5", "0.25", "30", "-90", "90"}));
    EXPECT_TRUE(w.napOption->isChecked());
    EXPECT_EQ(w.targetLabel->text(), "Target height above ground (m)");
    EXPECT_EQ(w.sensorLabel->text(), "Sensor height above ground (m)");
    EXPECT_TRUE(w.contourCheck->isChecked());
    EXPECT_TRUE(w.contourColorButton->isEnabled());
    EXPECT_FALSE(w.fillCheck->isChecked());
    EXPECT_FALSE(w.fillColorButton->isEnabled());
    EXPECT_EQ(w.contourCheck->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(w.fillCheck->palette().color(QPalette::WindowText), QColor(0, 255, 0));

    // The other target option is stored the moment it is clicked, and changes its label.
    w.fixedOption->click();
    EXPECT_FALSE(VisualNapOfEarth);
    EXPECT_EQ(w.targetLabel->text(), "Target elevation above sea level (m)");
    // Cancel does not take back the target option, which was stored at its click. The heights are
    // written by Apply alone, so TargetHeight is still 12.
    w.cancelButton->click();
    EXPECT_FALSE(VisualNapOfEarth);
    EXPECT_FLOAT_EQ(c.TargetHeight, 12);
    EXPECT_FALSE(w.started());
}

TEST_F(VisualWindow, ApplyStoresEveryValueClamped) {
    struct Case {
        QStringList boxes;  // Text1 .. Text9
        std::array<float, 9>
            stored;  // sensor, target, az min, az max, step, min range, max range, angle min, max
    };
    // The two maxima and minima depend on each other in a fixed order. The maximum range is
    // clamped first and then caps the minimum: 50 and 0.5 become 1 and 1, since the maximum may
    // not go below 1. For the angles the minimum comes first and lifts the maximum: 20 and -30
    // become 20 and 20. Azimuths are clamped to 0 to 360 but never ordered, so 300 to 60 stays.
    const Case cases[] = {
        // In range; the sweep through north is accepted.
        {{"10", "2.5", "300", "60", "0.25", "0.5", "40", "-5", "12"},
         {10, 2.5f, 300, 60, 0.25f, 0.5f, 40, -5, 12}},
        // Every bound.
        {{"0", "100000", "-10", "400", "0.001", "0", "5000", "-90", "90"},
         {0.1f, 99999, 0, 360, 0.01f, 0.1f, 1000, -89, 89}},
        {{"0.05", "-3", "45", "45", "11", "50", "0.5", "10", "5"}, {0.1f, 0.1f, 45, 45, 10, 1, 1, 10, 10}},
        // The minimum range above the new maximum, the maximum angle below the new minimum.
        {{"2", "2", "0", "360", "1", "80", "60", "20", "-30"}, {2, 2, 0, 360, 1, 60, 60, 20, 20}},
    };
    for (const Case& k : cases) {
        frmVisual w;
        QLineEdit* boxes[] = {w.sensorHeightBox, w.targetHeightBox, w.azimuthMinBox,
                              w.azimuthMaxBox,   w.azimuthStepBox,  w.minRangeBox,
                              w.maxRangeBox,     w.angleMinBox,     w.angleMaxBox};
        // The boxes array, Case::boxes, Case::stored and the got array below share one order, and
        // a new field must take the same place in all four. Every box is overwritten, so what the
        // previous row left in the record does not reach this one.
        for (int i = 0; i < 9; ++i) boxes[i]->setText(k.boxes[i]);
        w.applyButton->click();
        EXPECT_TRUE(w.started());
        const CoverageSettings& c = CoverageRecord;
        const std::array<float, 9> got{c.SensorHeight, c.TargetHeight, c.AzimuthMin,
                                       c.AzimuthMax,   c.AzimuthStep,  c.MinRange,
                                       c.MaxRange,     VisualAngleMin, VisualAngleMax};
        for (int i = 0; i < 9; ++i)
            EXPECT_FLOAT_EQ(got[i], k.stored[i]) << k.boxes.join(' ').toStdString() << " #" << i;
    }
}

// A box whose text does not parse is skipped, so its old value stays even when it lies outside the
// limits: VisualAngleMax remains 90, although a typed 90 would be stored as 89. The sensor height
// is clamped regardless, which turns the stored 0 into 0.1. The minimum angle box still shows its
// valid "-90" and is therefore stored as -89.
TEST_F(VisualWindow, TextThatIsNoNumberLeavesItsValueAndTheHeightsAreStillClamped) {
    CoverageSettings& c = CoverageRecord;
    c.SensorHeight = 0;  // from a networks file
    c.AzimuthMin = 15;
    c.MaxRange = 25;
    VisualAngleMax = 90;
    frmVisual w;
    for (QLineEdit* box : {w.sensorHeightBox, w.azimuthMinBox, w.maxRangeBox, w.angleMaxBox})
        box->setText("abc");
    w.applyButton->click();
    EXPECT_FLOAT_EQ(c.SensorHeight, 0.1f);
    EXPECT_FLOAT_EQ(c.AzimuthMin, 15);
    EXPECT_FLOAT_EQ(c.MaxRange, 25);
    EXPECT_FLOAT_EQ(VisualAngleMax, 90);
    EXPECT_FLOAT_EQ(VisualAngleMin, -89);
}

TEST_F(VisualWindow, ThePlotChecksEnableTheirColoursWhichApplyStores) {
    CoverageRecord.ContourLine = 0;
    CoverageRecord.ContourColor = Rgb(1, 2, 3);
    frmVisual w;
    EXPECT_FALSE(w.contourColorButton->isEnabled());
    w.contourCheck->click();
    EXPECT_TRUE(w.contourColorButton->isEnabled());
    // The runner stands in for showing a dialog, so no window waits for a user. The cast leaves
    // dialogs other than the colour picker untouched, and Accepted makes the window take the
    // colour.
    SetDialogRunner([](QDialog& d) {
        if (auto* picker = qobject_cast<QColorDialog*>(&d)) picker->setCurrentColor(QColor(200, 10, 20));
        return int(QDialog::Accepted);
    });
    w.contourColorButton->click();
    EXPECT_EQ(w.contourColor(), Rgb(200, 10, 20));
    // Cleared again: the button is disabled, the colour stays and is stored.
    w.contourCheck->click();
    EXPECT_FALSE(w.contourColorButton->isEnabled());
    w.fillCheck->click();  // was ticked
    // Apply stores the tick and the colour separately: ContourLine becomes 0 while ContourColor
    // still takes the new colour, ready for the next time the contour is ticked.
    w.applyButton->click();
    EXPECT_EQ(CoverageRecord.ContourLine, 0);
    EXPECT_EQ(CoverageRecord.FillArea, 0);
    EXPECT_EQ(CoverageRecord.ContourColor, Rgb(200, 10, 20));
}

TEST_F(VisualWindow, EscClosesTheWindowWithoutStoring) {
    frmVisual w;
    // The window has to be shown first, since an unshown one is invisible anyway and the check
    // after the key would prove nothing. The key goes to the edit box, so it must pass from there
    // to the window.
    w.show();
    w.maxRangeBox->setText("7");
    QTest::keyClick(w.maxRangeBox, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.started());
    EXPECT_FLOAT_EQ(CoverageRecord.MaxRange, 100);
}

TEST_F(VisualWindow, ANewNetworksSetBringsBackTheStartValues) {
    // Hooks from earlier tests are dropped before ConnectVisual adds its own, and that must happen
    // before NewNetworks runs. The steps are global, so the last line clears them again.
    ResetProgramHooks();
    ConnectVisual();
    VisualNapOfEarth = false;
    VisualAngleMin = -10;
    VisualAngleMax = 10;
    NewNetworks(false);
    EXPECT_TRUE(VisualNapOfEarth);
    EXPECT_FLOAT_EQ(VisualAngleMin, -90);
    EXPECT_FLOAT_EQ(VisualAngleMax, 90);
    ClearNewProjectSteps();
}

// Fixture for the command on a real picture. OpenVisualCoverage goes through the options window,
// while ComputeVisualCoverage starts the run directly and needs CurrentPicture set by the test.
// The two runners answer the windows, rec collects the status texts, and pixel counts tell what
// was painted and what was kept.
class VisualCommand : public ::testing::Test {
protected:
    void SetUp() override {
        StartCoverageWorld();
        ResetVisualSettings();
        ResetMapPicture();
        ResetPictureOpen();
        ApplyElevationDefaults();
        // Eleven thresholds 50 apart, from 250 at k = 0 through 500 at k = 5 to 750 at k = 10.
        for (int k = 0; k <= 10; ++k) ElevationThresholds[k] = int16_t(250 + 50 * k);
        MapInfo.Mapmode = 0;
        MapInfo.bri = 100;
        MapInfo.minx = 0;
        MapInfo.maxx = 1000;
        LegendCorner = 0;
        SetTaskView(&rec);
        CurrentUnit = 1;
        CoverageRecord.SensorHeight = 10;
        CoverageRecord.AzimuthStep = 1;
        // A message box without a scripted answer gets No, so an unexpected question cannot start
        // any drawing.
        answers.setFallback(MsgResult::No);
    }
    void TearDown() override {
        // The runners hold the fixture's this pointer and the task view is a member of it, so
        // these globals must be emptied before the fixture is destroyed.
        SetCoverageDialogRunner({});
        SetKeepDialogRunner({});
        for (frmPic* w : PictureWindows()) delete w;
        SetTaskView(nullptr);
        TaskState = 0;
        lib32::Unload();
    }
    // Leaves a drawn map whose status list is empty, so that later status checks see the coverage
    // run alone. The window belongs to the picture list and TearDown deletes it. The check is an
    // EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
    frmPic* drawnMap() {
        frmPic* w = OpenPicture(QString(), -1);
        EXPECT_TRUE(DrawMapPicture(w, true));
        rec.status.clear();
        return w;
    }
    // The options window answered with Apply, the keep question with `keep`.
    void answerWindows(int keep) {
        SetCoverageDialogRunner([this](QDialog& d) {
            ++windowsShown;
            if (auto* w = qobject_cast<frmVisual*>(&d)) w->applyButton->click();
            return int(QDialog::Accepted);
        });
        // KeepChoice is set here because no one presses a button in the real window. The lambda
        // copies keep, as it is called after answerWindows has returned.
        SetKeepDialogRunner([this, keep](QDialog& d) {
            keepCaptions << d.windowTitle();
            KeepChoice = static_cast<int16_t>(keep);
            return int(QDialog::Accepted);
        });
    }
    // Counts the pixels whose colour differs. The mask drops the alpha byte, so 0xFF102030 and
    // 0x00102030 count as equal. The loops follow the size of a, so b must be at least as large.
    static int Differing(const QImage& a, const QImage& b) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
        return n;
    }

    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
    testkit::RecordingTaskView rec;
    int windowsShown = 0;
    QStringList keepCaptions;
};

TEST_F(VisualCommand, ARunPaintsTheVisibleAreaAndAsksToKeepIt) {
    frmPic* map = drawnMap();
    const QImage before = map->Picture1->kept();
    answerWindows(KeepInActualPicture);
    OpenVisualCoverage();
    EXPECT_EQ(windowsShown, 1);
    EXPECT_EQ(keepCaptions, QStringList{"Keep coverage in picture ?"});
    EXPECT_EQ(rec.lastStatus(), "Completed.");
    EXPECT_EQ(TaskState, 0);
    // The layer is cleared before the comparison, so the difference must come from what was
    // written into the kept picture.
    map->Picture1->clearLayer();
    EXPECT_GT(Differing(before, map->Picture1->kept()), 1000);
    EXPECT_TRUE(map->PicIsNew);
}

TEST_F(VisualCommand, TheCursorObservesWhenNoUnitIsChosen) {
    frmPic* map = drawnMap();
    answerWindows(DoNotKeep);
    // One past the last unit stands for the cursor, as in the window's list. The run then takes
    // its position from the three Cursor globals, set here by hand because no mouse moves over the
    // map.
    CurrentUnit = static_cast<int16_t>(Units.upper() + 1);
    CursorLon = MapInfo.lon;
    CursorLat = 46.55f;
    CursorElevation = HillAt(120, 150);
    QImage atQuestion;
    // This replaces the runner from answerWindows in order to catch the picture while the question
    // is open, the one moment when the painted area is there and not yet dropped.
    SetKeepDialogRunner([&](QDialog&) {
        atQuestion = map->Picture1->currentImage();
        KeepChoice = DoNotKeep;
        return int(QDialog::Accepted);
    });
    CurrentPicture = map;
    ComputeVisualCoverage();
    ASSERT_FALSE(atQuestion.isNull());
    // Painted around the cursor's pixel, 30 rows above the middle; not kept afterwards.
    EXPECT_GT(Differing(atQuestion, map->Picture1->kept()), 500);
    EXPECT_EQ(Differing(map->Picture1->currentImage(), map->Picture1->kept()), 0);
}

TEST_F(VisualCommand, AStopEndsTheRunWithoutTheQuestion) {
    frmPic* map = drawnMap();
    answerWindows(KeepInActualPicture);
    // A full circle takes 7200 steps at 0.05 degrees instead of 360, which leaves plenty of run
    // after the 10 percent mark for the stop to act on.
    CoverageRecord.AzimuthStep = 0.05f;
    // The callback comes from inside the run, so setting TaskState to 0 here is seen by the loop
    // that is still working.
    rec.onPercent = [](int percent) {
        if (percent >= 10) TaskState = 0;  // the Stop button
    };
    CurrentPicture = map;
    ComputeVisualCoverage();
    EXPECT_EQ(rec.lastStatus(), "Stopped by user.");
    EXPECT_TRUE(keepCaptions.isEmpty());
}

TEST_F(VisualCommand, AnObserverOutsideThePictureDoesNothing) {
    frmPic* map = drawnMap();
    answerWindows(KeepInActualPicture);
    // Far east of the map. The run must give up before its first status text, so the checks expect
    // no status, question or message and an unchanged picture.
    Units(1).Longitude = 20;
    CurrentPicture = map;
    ComputeVisualCoverage();
    EXPECT_TRUE(rec.status.isEmpty());
    EXPECT_TRUE(keepCaptions.isEmpty());
    EXPECT_TRUE(answers.shown().isEmpty());
    EXPECT_EQ(Differing(map->Picture1->currentImage(), map->Picture1->kept()), 0);
}

// The fallback No declines the offer, so the command ends before its options window.
TEST_F(VisualCommand, WithoutAPictureTheCommandOffersToDrawOne) {
    answerWindows(DoNotKeep);
    OpenVisualCoverage();
    EXPECT_EQ(answers.shown(), QStringList{"No valid 2D picture source found\r\nDraw one?"});
    EXPECT_EQ(windowsShown, 0);
}

TEST_F(VisualCommand, TheMainWindowOffersTheCommandsAndRegistersTheWindows) {
    // Hooks and registry are emptied first, so that what is found below comes from the two connect
    // calls. Those come before frmMain is built, since its menu and tool strip are checked as
    // constructed.
    ResetProgramHooks();
    ResetWindowRegistry();
    ConnectOverlays();
    ConnectCoverage();
    frmMain main;
    for (const char* name : {"mnuVisualCoverage", "mnuHorizon", "mnuHaat"})
        EXPECT_TRUE(main.action(name)->isEnabled()) << name;
    for (int i = 0; i < ToolIconCount; ++i) {
        const QString tip = QString::fromLatin1(ToolIcons()[static_cast<size_t>(i)].tooltip);
        if (tip == "Visual coverage" || tip == "Visual horizon") {
            EXPECT_TRUE(main.toolStrip()->iconEnabled(i)) << tip.toStdString();
        }
    }
    QStringList names;
    for (const WindowFactory& f : RegisteredWindows()) {
        names << f.name;
        if (f.name == "frmVisual" || f.name == "frmHorizon" || f.name == "frmHaat") {
            // The factory hands over a new window without a parent to delete it, so the test does
            // so itself.
            QWidget* w = f.make();
            EXPECT_EQ(w->objectName(), f.name);
            delete w;
        }
    }
    // The loop above passes silently over a name that was never registered; this check makes such
    // a gap fail.
    for (const char* name : {"frmVisual", "frmHorizon", "frmHaat"}) EXPECT_TRUE(names.contains(name)) << name;
    ClearNewProjectSteps();
}

}  // namespace
