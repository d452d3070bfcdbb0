// The interference coverage from its command and window: the picture it needs, a run that paints,
// marks the transmitters and asks to keep, a stop, a model failure with one message and no
// completion, the unit records and the interference mode left alone; the window's unit values,
// nets, time-delay captions, swap and what Apply stores.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ConnectCoverage.h"
#include "ConnectInterference.h"
#include "GridPictureWindow.h"
#include "InterferenceRun.h"
#include "InterferenceWorld.h"
#include "KeepDrawing.h"
#include "Paths.h"
#include "PictureOpen.h"
#include "RecordingTaskView.h"
#include "ScriptedAnswers.h"
#include "Settings.h"
#include "frmInterference.h"
#include "frmPic.h"

using namespace orv;
using namespace orv::covtest;

namespace {

// Fixture for the interference command and its window on a plain grid picture. In this world units
// 1 and 3 transmit and unit 2 is the mobile. The keep question is answered with DoNotKeep by
// default and its caption recorded, so the length of keepCaptions is the number of times it was
// asked.
class InterferenceCommand : public ::testing::Test {
protected:
    void SetUp() override {
        StartInterferenceWorld();
        SetProgramFolder(ws.path());
        ResetPictureOpen();
        SetTaskView(&rec);
        SetKeepDialogRunner([this](QDialog& d) {
            keepCaptions << d.windowTitle();
            KeepChoice = DoNotKeep;
            return int(QDialog::Accepted);
        });
        answers.setFallback(MsgResult::No);
    }
    // Both runners and the task view refer to members of the fixture, so they are detached before
    // it goes. The program folder is reset as well, because the temporary workspace it points to
    // disappears with the fixture.
    void TearDown() override {
        SetCoverageDialogRunner({});
        SetKeepDialogRunner({});
        for (frmPic* w : PictureWindows()) delete w;
        SetTaskView(nullptr);
        TaskState = 0;
        SetProgramFolder(QString());
        lib32::Unload();
    }
    // A grey picture of the map, active.
    frmPic* mapPicture() {
        // The status list is cleared after opening, so an empty list later means that the coverage
        // run reported nothing. TearDown deletes the window.
        frmPic* w = OpenGridPictureWindow(QColor(200, 200, 200));
        rec.status.clear();
        return w;
    }
    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
    testkit::RecordingTaskView rec;
    QStringList keepCaptions;
};

}  // namespace

TEST_F(InterferenceCommand, ARunPaintsMarksAsksAndLeavesTheUnitsAlone) {
    frmPic* map = mapPicture();
    InterferenceMode = 0;
    CovAntDraw = 1;
    // A copy and not a reference, so it still holds the old position if the run moves the unit.
    const UnitRecord mobile = Units(2);
    QImage atQuestion;
    SetKeepDialogRunner([&](QDialog& d) {
        keepCaptions << d.windowTitle();
        atQuestion = map->Picture1->currentImage();
        // The mode is checked while the question is open as well as at the end, so it must already
        // be restored by the time the user is asked.
        EXPECT_EQ(InterferenceMode, 0);
        KeepChoice = KeepInActualPicture;
        return int(QDialog::Accepted);
    });
    ComputeInterferenceCoverage();
    EXPECT_EQ(keepCaptions, QStringList{"Keep interference coverage in picture ?"});
    EXPECT_EQ(rec.lastStatus(), "Completed.");
    ASSERT_FALSE(atQuestion.isNull());
    // The pattern outline of Tx #1: yellow 60 pixels north of it.
    bool yellow = false;
    // Column 56 is tested in rows 59, 60 and 61, which allows the outline to be a pixel off
    // through rounding.
    for (int dy = -1; dy <= 1; ++dy)
        yellow = yellow || atQuestion.pixel(56, 120 - 60 + dy) == qRgb(255, 255, 0);
    EXPECT_TRUE(yellow);
    // Red ("not met") and the fill colour both painted.
    int red = 0;
    // The count is taken from the kept picture, so it also shows that KeepInActualPicture wrote
    // the coverage into it. The loops treat one grid cell as one pixel.
    for (int y = 0; y < kCells; ++y)
        for (int x = 0; x < kCells; ++x) red += map->Picture1->kept().pixel(x, y) == qRgb(200, 0, 0);
    EXPECT_GT(red, 500);
    EXPECT_EQ(InterferenceMode, 0);
    EXPECT_EQ(Units(2).Longitude, mobile.Longitude);
    EXPECT_EQ(Units(2).Latitude, mobile.Latitude);
}

TEST_F(InterferenceCommand, AStopSkipsTheMarksAndTheQuestion) {
    mapPicture();
    CoverageDrawSize = 4;
    rec.onPercent = [](int percent) {
        // The run looks at TaskState while it works, so clearing it from the progress callback
        // acts as a stop. The last status then tells a stop apart from a completed run.
        if (percent >= 20) TaskState = 0;
    };
    ComputeInterferenceCoverage();
    EXPECT_EQ(rec.lastStatus(), "Stopped by user.");
    EXPECT_TRUE(keepCaptions.isEmpty());
}

TEST_F(InterferenceCommand, AModelFailureGivesOneMessageAndNoCompletion) {
    mapPicture();
    // With both ends of the net's band at 0 the model has no usable frequency. The failure could
    // recur at every cell, yet exactly one message may appear.
    Nets(1).MinFrequency = Nets(1).MaxFrequency = 0;
    ComputeInterferenceCoverage();
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_TRUE(answers.last().startsWith("The propagation model could not compute "))
        << answers.last().toStdString();
    // The whole status list is searched, so a "Completed." that was later overwritten would fail
    // too.
    EXPECT_FALSE(rec.status.contains("Completed."));
    EXPECT_EQ(rec.lastStatus(), "Coverage incomplete.");
}

TEST_F(InterferenceCommand, ATransmitterOffTheGridStartsNothing) {
    mapPicture();
    // One degree beyond the northern edge puts Tx #1 off the grid. The run ends silently, before
    // any status, message or question.
    Units(1).Latitude = kNorth + 1;
    ComputeInterferenceCoverage();
    EXPECT_TRUE(rec.status.isEmpty());
    EXPECT_TRUE(answers.shown().isEmpty());
    EXPECT_TRUE(keepCaptions.isEmpty());
}

TEST_F(InterferenceCommand, TheCommandNeedsAMapPictureAndRunsAfterApply) {
    int shown = 0;
    SetCoverageDialogRunner([&](QDialog& d) {
        ++shown;
        if (auto* w = qobject_cast<frmInterference*>(&d)) w->applyButton->click();
        return int(QDialog::Accepted);
    });
    // Called once without a picture and once with one. Only the second call may open the window,
    // and the click on Apply inside the runner then leads to the run and its single question.
    OpenInterference();
    EXPECT_EQ(shown, 0);  // no picture
    mapPicture();
    OpenInterference();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(keepCaptions.size(), 1);
    EXPECT_EQ(ReadSetting("IntfUnit", ""), "3");
}

TEST_F(InterferenceCommand, TheMinimumSignalInEachUnit) {
    mapPicture();
    // The setting is kept in dBm and converted for display: -107 dBm shows as 1.000 microvolt
    // under option 2. A stored 40 is not accepted as a level and shows as -107.0, while -90 is
    // shown unchanged.
    const struct {
        float low;
        int option;
        const char* shown;
    } cases[] = {{-107, 0, "1"}, {-107, 3, "50"}, {-107, 2, "1.000"}, {40, 1, "-107.0"}, {-90, 1, "-90.0"}};
    for (const auto& c : cases) {
        WriteSettingFloat("CovLow", c.low);  // the window reads it when it opens
        frmInterference w;
        w.unitOptions[static_cast<size_t>(c.option)]->click();
        EXPECT_EQ(w.minimumBox->text(), c.shown) << c.low << " " << c.option;
    }
    // Apply in microvolts: 1 uV is -107 dBm, 0 is clamped to 1e-20 uV and then to -200 dBm.
    for (const auto& [text, want] : {std::pair{"1", -107.0f}, std::pair{"0", -200.0f}}) {
        // Zero has no logarithm, hence the small floor: 20 log10(1e-20) - 107 gives -507 dBm,
        // which the lower limit raises to -200.
        frmInterference w;
        w.unitOptions[2]->click();
        w.minimumBox->setText(text);
        ASSERT_TRUE(w.apply());
        EXPECT_FLOAT_EQ(CoverageLow, want) << text;
        EXPECT_EQ(CoverageRecord.ThresholdUnit, 2);
    }
}

TEST_F(InterferenceCommand, NetsNeedThreeDifferentEnabledMembers) {
    mapPicture();
    {
        // The inner block destroys this window before unit 3 is disabled, so the second window
        // counts the nets afresh.
        frmInterference w;
        EXPECT_EQ(w.netCountLabel->text(), "1 common net(s)");
        w.unitLists[1]->setCurrentIndex(0);  // Tx #2 = Tx #1
        // The list was changed from code, so the handler is called directly to recount the nets.
        // With the same unit in both lists the count falls to none and apply() refuses.
        w.unitChoice();
        EXPECT_EQ(w.netCountLabel->text(), "No common net");
        EXPECT_FALSE(w.apply());
    }
    Units(3).Enabled = 0;
    frmInterference w;
    EXPECT_EQ(w.netCountLabel->text(), "No common net");
    EXPECT_FALSE(w.apply());
}

TEST_F(InterferenceCommand, TheTimeDelayCaptionsAndSwap) {
    mapPicture();
    {
        // The global and the stored setting are both zeroed, so the window opens without time
        // delay whichever of them it reads.
        IntfAD = 0;
        WriteSettingFloat("IntfAD", 0);
        frmInterference w;
        EXPECT_TRUE(w.txFrames[0]->title().isEmpty());
        // isHidden is used because the window is never shown: isVisible would be false for every
        // child, whatever the check box does.
        EXPECT_FALSE(w.swapButton->isHidden());
        w.timeDelayCheck->click();
        EXPECT_EQ(w.txFrames[0]->title(), "Tx #1");
        EXPECT_TRUE(w.swapButton->isHidden());
        w.timeDelayCheck->click();
        EXPECT_EQ(w.txFrames[0]->title(), "Wanted");
        EXPECT_EQ(w.txFrames[1]->title(), "Interferer");
    }
    // A stored delay as small as 0.0001 is enough to open the window ticked, with the "Tx"
    // captions already set.
    WriteSettingFloat("IntfAD", 0.0001f);
    frmInterference w;
    EXPECT_TRUE(w.timeDelayCheck->isChecked());
    EXPECT_EQ(w.txFrames[1]->title(), "Tx #2");
    // Unticking brings back the swap button, which is hidden while time delay is on.
    w.timeDelayCheck->click();
    // Swap exchanges units, azimuths and ticks.
    w.azimuthBoxes[0]->setText("10");
    w.azimuthBoxes[1]->setText("20");
    w.drawPatternChecks[0]->setChecked(true);
    w.drawPatternChecks[1]->setChecked(false);
    w.swapButton->click();
    // List index is unit number minus one: the lists held 0 and 2 and now hold 2 and 0, so Apply
    // stores LinkUnitA 3 and IntfUnit 1.
    EXPECT_EQ(w.unitLists[0]->currentIndex(), 2);
    EXPECT_EQ(w.unitLists[1]->currentIndex(), 0);
    EXPECT_EQ(w.azimuthBoxes[0]->text(), "20");
    EXPECT_EQ(w.azimuthBoxes[1]->text(), "10");
    EXPECT_FALSE(w.drawPatternChecks[0]->isChecked());
    EXPECT_TRUE(w.drawPatternChecks[1]->isChecked());
    ASSERT_TRUE(w.apply());
    EXPECT_EQ(LinkUnitA, 3);
    EXPECT_EQ(IntfUnit, 1);
    // With the box unticked Apply stores 0, replacing the 0.0001 that the window was opened with.
    EXPECT_EQ(IntfAD, 0);
}
