// Data options: opening from the settings, the extraction method and its rules, the record count,
// Apply / Cancel, and the propagation model's speed report.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

#include "AppSettings.h"
#include "MapData.h"
#include "ScriptedAnswers.h"
#include "Settings.h"
#include "Task.h"
#include "frmData.h"

using namespace orv;

namespace {

// Exercises the data options dialog frmData and the speed measurement it starts. The dialog fills
// its fields from the globals and the stored settings when it is constructed, so tests set those
// first; Apply writes to both, and Cancel to neither. The record count shown is one more than
// MaxPflPts. The last tests cover the timing rounds, the text made from them and the button that
// runs them.
const QColor kRed(255, 0, 0);

class DataOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        ResetAppSettings();
        ResetMapData();
        ResetTaskState();
        // An odd starting value, so that the 158 shown in the dialog can be told from a default or
        // a limit.
        MaxPflPts = 157;
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    testkit::TempWorkspace workspace;
    testkit::ScriptedAnswers answers;
};

TEST_F(DataOptionsTest, OpensOnTheMethodAndReloadsTheSlotsFromTheSettings) {
    SRTMuse = 2;
    mapNoData = -12;
    // The stored setting for this slot is 9, so the 5 expected below shows that the dialog reloads
    // the slot and does not keep the 1 held in memory.
    SourceKind[3] = 1;
    WriteSetting("DRV3", "/Tiles/DTED");
    WriteSetting("DATASOURCE3", "9");
    WriteSetting("DATASOURCE1", "2");
    frmData d;
    EXPECT_EQ(d.windowTitle(), QString("Data options"));
    EXPECT_TRUE(d.methodOptions[1]->isChecked());
    EXPECT_TRUE(d.rulesFrame->isVisibleTo(&d));
    EXPECT_TRUE(d.noLinkWithoutDataCheck->isChecked());
    EXPECT_EQ(d.layerPathEdits[3]->text(), QString("/Tiles/DTED"));
    EXPECT_EQ(SourcePath[3], QString("/Tiles/DTED"));
    EXPECT_EQ(d.layerKindCombos[3]->currentIndex(), 5);  // held to the known kinds
    EXPECT_EQ(SourceKind[3], 5);
    EXPECT_EQ(d.layerKindCombos[1]->currentIndex(), 2);
    // Slot 0 has no stored path, so the default path is shown.
    EXPECT_EQ(d.layerPathEdits[0]->text(), DefaultSourcePath());
    EXPECT_EQ(d.noDataElevationEdit->text(), QString("-12"));
    EXPECT_EQ(d.recordsEdit->text(), QString("158"));
    d.applyButton->click();
    EXPECT_EQ(ReadSetting("SRTMuse", ""), QString("2"));
    // The dialog shows 158 but 157 is stored, so opening and applying without a change leaves the
    // count as it was.
    EXPECT_EQ(ReadSetting("MaxPflPts", ""), QString("157"));
}

TEST_F(DataOptionsTest, MethodDecidesWhatApplySaves) {
    struct Case {
        int16_t start;
        int option;
        bool check;
        int16_t srtmUse;
        bool rulesSaved;
    };
    // The first option gives 0 whatever the check box says. The second gives 1, or 2 when the box
    // is ticked, and only then are the no-data height and the slots saved.
    const Case cases[] = {{2, 0, true, 0, false}, {0, 1, false, 1, true}, {0, 1, true, 2, true}};
    for (const Case& c : cases) {
        testkit::TempWorkspace fresh;
        SRTMuse = c.start;
        mapNoData = 0;
        frmData d;
        d.methodOptions[static_cast<size_t>(c.option)]->setChecked(true);
        EXPECT_EQ(d.rulesFrame->isVisibleTo(&d), c.option == 1);
        d.noLinkWithoutDataCheck->setChecked(c.check);
        d.noDataElevationEdit->setText("-9999");
        // The blanks around the path are removed on saving, while the blank inside it and the
        // letter case are kept.
        d.layerPathEdits[2]->setText("  /Data/Mixed Case ");
        d.layerKindCombos[2]->setCurrentIndex(4);
        d.recordsEdit->setText("300");
        d.applyButton->click();
        EXPECT_EQ(SRTMuse, c.srtmUse);
        EXPECT_EQ(ReadSetting("SRTMuse", ""), QString::number(c.srtmUse));
        EXPECT_EQ(MaxPflPts, 299);
        EXPECT_EQ(ReadSetting("MaxPflPts", ""), QString("299"));
        // The default "unset" comes back when Apply wrote no such key, which tells an unsaved
        // value from a saved one.
        EXPECT_EQ(ReadSetting("mapNoData", "unset"), c.rulesSaved ? QString("-9999") : QString("unset"));
        EXPECT_EQ(ReadSetting("DRV2", "unset"),
                  c.rulesSaved ? QString("/Data/Mixed Case") : QString("unset"));
        EXPECT_EQ(ReadSetting("DATASOURCE2", "unset"), c.rulesSaved ? QString("4") : QString("unset"));
        EXPECT_EQ(mapNoData, c.rulesSaved ? -9999 : 0);
    }
}

TEST_F(DataOptionsTest, RecordCountIsHeldToItsRange) {
    const struct {
        const char* text;
        int32_t maxPflPts;
        bool red;
    } cases[] = {
        {"2000", 999, true}, {"10", 49, true}, {"50", 49, false}, {"1000", 999, false}, {"x", 49, true}};
    // The count is held to 50 to 1000 records, so MaxPflPts ends between 49 and 999: "2000" gives
    // 999 and "10" gives 49. Text that is no number takes the lower limit. The red colour only
    // warns, and Apply still works.
    for (const auto& c : cases) {
        frmData d;
        d.recordsEdit->setText(c.text);
        EXPECT_EQ(d.recordsEdit->palette().color(QPalette::Text) == kRed, c.red) << c.text;
        d.applyButton->click();
        EXPECT_EQ(MaxPflPts, c.maxPflPts) << c.text;
    }
}

TEST_F(DataOptionsTest, GlobeAndBilSlotsShowRedButAreSaved) {
    SRTMuse = 1;
    frmData d;
    for (int kind = 0; kind < 6; ++kind) {
        d.layerKindCombos[3]->setCurrentIndex(kind);
        // Kinds 4 and 5 turn both the kind and the path red, and going back to a lower kind would
        // clear the colour.
        const bool red = kind >= 4;
        EXPECT_EQ(d.layerKindCombos[3]->palette().color(QPalette::ButtonText) == kRed, red) << kind;
        EXPECT_EQ(d.layerPathEdits[3]->palette().color(QPalette::Text) == kRed, red) << kind;
    }
    d.layerKindCombos[3]->setCurrentIndex(4);
    d.applyButton->click();
    EXPECT_EQ(SourceKind[3], 4);
    EXPECT_EQ(ReadSetting("DATASOURCE3", ""), QString("4"));
}

TEST_F(DataOptionsTest, CancelKeepsTheValues) {
    SRTMuse = 1;
    frmData d;
    d.methodOptions[0]->setChecked(true);
    d.recordsEdit->setText("500");
    d.noDataElevationEdit->setText("77");
    d.cancelButton->click();
    // The edits above change only the dialog's widgets, so after a rejection the globals and the
    // stored settings must be untouched.
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(SRTMuse, 1);
    EXPECT_EQ(MaxPflPts, 157);
    EXPECT_EQ(mapNoData, 0);
    EXPECT_EQ(ReadSetting("SRTMuse", "unset"), QString("unset"));
}

TEST_F(DataOptionsTest, PerformanceReportIsRelativeToTheLastRound) {
    const std::vector<double> times = {0.5, 1.0, 2.0, 4.0};
    const QString report = PerformanceReport(times);
    QStringList lines = report.split("\r\n");
    ASSERT_EQ(lines.size(), 7);  // title, header, four rounds, empty after the last line end
    EXPECT_EQ(lines[0], QString("Computer performance"));
    EXPECT_EQ(lines[1], QString("Nbr of points\tRelative computing time"));
    for (size_t k = 0; k < times.size(); ++k) {
        // Each round adds 50 points and its time is divided by that of the last: the first line is
        // 50 with 0.5 / 4.0 = 0.125, and the last is 200 with 1.000.
        const QString expected =
            QString::number(50 * (k + 1)) + "\t\t" + QString::number(times[k] / times.back(), 'f', 3);
        EXPECT_EQ(lines[static_cast<int>(k) + 2], expected);
    }
}

TEST_F(DataOptionsTest, MeasurementRunsEveryRoundOrStopsAfterTheBudget) {
    // The budget is too large to run out, so all 20 rounds are done, the last with 20 x 50 = 1000
    // points.
    const std::vector<double> all = MeasureLrTimes(1e9);
    ASSERT_EQ(all.size(), 20u);
    // The lower bound keeps the last time above zero, and the report divides by it.
    for (double t : all) EXPECT_GE(t, 1e-6);
    // A budget already spent ends the test after the round that was running.
    EXPECT_EQ(MeasureLrTimes(0).size(), 1u);
    const QStringList lines = PerformanceReport(all).split("\r\n");
    EXPECT_TRUE(lines[21].startsWith("1000\t\t1.000")) << lines[21].toStdString();
}

TEST_F(DataOptionsTest, PerformanceTestDoesNothingWhileATaskRuns) {
    frmData d;
    // A nonzero TaskState means that a task is running. The button must then show nothing and
    // leave the state alone, because changing it would disturb that task.
    TaskState = 3;
    d.performanceButton->click();
    EXPECT_TRUE(answers.shown().isEmpty());
    EXPECT_EQ(TaskState, 3);
    TaskState = 0;
    d.performanceButton->click();
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_TRUE(answers.last().startsWith("Computer performance")) << answers.last().toStdString();
    // The measurement leaves TaskState at 0 when it is done, so another task can start.
    EXPECT_EQ(TaskState, 0);
}

}  // namespace
