// The polar coverage window: the thresholds shown in each unit, what Apply stores and clamps, the
// automatic range, the rainbow thresholds, the link azimuth, the nets, the pattern name limit, the
// per-unit memories and the settings saved at every close.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

#include "ConnectCoverage.h"
#include "CoverageWorld.h"
#include "Paths.h"
#include "PictureOpen.h"
#include "ScriptedAnswers.h"
#include "Settings.h"
#include "SignalScale.h"
#include "frmAntenna.h"
#include "frmCoverage.h"
#include "frmPic.h"

using namespace orv;
using namespace orv::covtest;

namespace {

// Drives the polar coverage window through its public widgets and handlers and checks the global
// state it leaves behind. A test puts settings, units and pattern files in place before it builds
// frmCoverage, because the window takes its opening state from them. It then edits boxes and calls
// apply(), which returns false when it refuses, and reads CoverageRecord, CoverageLow,
// CoverageHigh and the link globals. That state outlives the window, so some tests build a second
// one to see what was kept.
class CoverageWindow : public ::testing::Test {
protected:
    void SetUp() override {
        StartCoverageWorld();
        // The temporary workspace becomes the program folder, so the files written by pattern()
        // turn up in the window's pattern list.
        SetProgramFolder(ws.path());
        ResetPictureOpen();
    }
    void TearDown() override {
        // Runners installed by the tests capture locals by reference, so none may stay installed
        // once its test has ended.
        SetCoverageDialogRunner({});
        for (frmPic* w : PictureWindows()) delete w;
        SetProgramFolder(QString());
        lib32::Unload();
    }
    bool red(QLineEdit* box) { return box->palette().color(QPalette::Text) == QColor(255, 0, 0); }
    // ASSERT_TRUE in a void helper leaves only the helper: after a failed open the calling test
    // goes on without the file.
    void pattern(const QString& name) {
        QFile f(ws.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("0\r\n-3\r\n");
    }
    // A picture of the map: pixel (x, y) is grid column x, row 240 - y.
    frmPic* mapPicture() {
        frmPic* w = OpenPicture(QString(), -1);
        w->Pictype = PicMap;
        w->lon1 = w->lon4 = MapBounds.lon1, w->lon2 = w->lon3 = MapBounds.lon2;
        w->lat1 = w->lat2 = MapBounds.lat1, w->lat3 = w->lat4 = MapBounds.lat3;
        CurrentPicture = w;
        return w;
    }
    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
};

// The texts are conversions of one stored range, -107 to -67 dBm. Its 40 dB are a factor of 100 in
// voltage, hence 1.000 to 100.000 uV. The cases end on dBm again, so drift through the rounded
// texts would show.
TEST_F(CoverageWindow, TheStoredThresholdsShowInEveryUnit) {
    frmCoverage w;
    EXPECT_EQ(w.windowTitle(), "Single polar Radio coverage");
    EXPECT_TRUE(w.unitOptions[1]->isChecked());
    struct Case {
        int unit;
        const char *from, *to;
    };
    for (const Case c : {Case{1, "-107.0", "-67.0"}, Case{2, "1.000", "100.000"}, Case{0, "1", "40"},
                         Case{3, "50", "200"}, Case{1, "-107.0", "-67.0"}}) {
        w.unitOptions[static_cast<size_t>(c.unit)]->click();
        EXPECT_EQ(w.fromBox->text(), c.from) << c.unit;
        EXPECT_EQ(w.toBox->text(), c.to) << c.unit;
    }
    // Nothing was stored meanwhile.
    EXPECT_EQ(CoverageLow, -107.0f);
    EXPECT_EQ(CoverageHigh, -67.0f);
    // "Auto set" is offered for dBm and uV only.
    w.unitOptions[0]->click();
    EXPECT_FALSE(w.autoSetCheck->isEnabled());
    w.unitOptions[2]->click();
    EXPECT_TRUE(w.autoSetCheck->isEnabled());
}

// The low end comes from the receiver, the high end is -110 + 40 = -70. The typed ends are not
// used, though their distance, -100 to -60, is the same 40 dB.
TEST_F(CoverageWindow, AutoSetAnchorsTheRangeAtTheReceiverThreshold) {
    Systems(2).RxThreshold = -110;  // the mobile receives
    WriteSetting("CovAutoset", "1");
    frmCoverage w;
    EXPECT_FALSE(w.fromBox->isEnabled());
    w.fromBox->setText("-100");
    w.toBox->setText("-60");
    ASSERT_TRUE(w.apply());
    EXPECT_TRUE(w.started());
    EXPECT_EQ(CoverageLow, -110.0f);
    EXPECT_EQ(CoverageHigh, -70.0f);
    EXPECT_EQ(LinkUnitA, 1);
    EXPECT_EQ(LinkUnitB, 2);
    EXPECT_EQ(LinkNet, 1);
}

TEST_F(CoverageWindow, RainbowThresholds) {
    WriteSetting("CovAutoset", "0");
    struct Case {
        int unit;
        const char *from, *to;
        std::array<float, 11> expected;
    };
    // Eleven thresholds bound ten steps. In dBm they lie 40 / 10 = 4 apart; in uV the ratio is
    // constant, 100^(1/10) = 1.5849, so entry 5 is 10. The tolerance of 1e-4 also demands rounding
    // to two decimals: an unrounded 1.5849 would fail against 1.58.
    const Case cases[] = {
        {2, "1", "100", {1, 1.58f, 2.51f, 3.98f, 6.31f, 10, 15.85f, 25.12f, 39.81f, 63.1f, 100}},
        {1, "-107", "-67", {-107, -103, -99, -95, -91, -87, -83, -79, -75, -71, -67}},
    };
    for (const Case& c : cases) {
        frmCoverage w;
        w.unitOptions[static_cast<size_t>(c.unit)]->click();
        w.fillCheck->setChecked(true);
        w.rainbowCheck->setChecked(true);
        // setChecked emits no clicked signal, so the test calls the click handler itself.
        w.rainbowClick();
        w.fromBox->setText(c.from);
        w.toBox->setText(c.to);
        ASSERT_TRUE(w.apply());
        EXPECT_EQ(CoverageRecord.FillColor, 0u);
        EXPECT_EQ(LegendKind, 1);
        for (size_t i = 0; i < 11; ++i)
            EXPECT_NEAR(SignalThresholds[i], c.expected[i], 1e-4) << c.unit << " " << i;
    }
    EXPECT_NEAR(CoverageLow, -107.0f, 1e-4);
}

// The button takes the thresholds from the boxes without apply(): -100 to -50 gives steps of 5, so
// entry 5 is -100 + 25 = -75. They stay in place although the dialog is rejected.
TEST_F(CoverageWindow, TheRainbowColourButtonOpensTheSignalColoursWithTheThresholds) {
    WriteSetting("CovAutoset", "0");
    frmCoverage w;
    w.unitOptions[1]->click();
    w.fillCheck->setChecked(true);
    w.plotCheckClick(2);
    w.rainbowCheck->setChecked(true);
    w.rainbowClick();
    w.fromBox->setText("-100");
    w.toBox->setText("-50");
    QString shown;
    SetCoverageDialogRunner([&](QDialog& d) {
        shown = d.windowTitle();
        return int(QDialog::Rejected);
    });
    LegendKind = 0;
    w.fillColorButton->click();
    EXPECT_EQ(shown, "Rainbow colors");
    EXPECT_EQ(LegendKind, 1);
    EXPECT_FLOAT_EQ(SignalThresholds[0], -100.0f);
    EXPECT_FLOAT_EQ(SignalThresholds[5], -75.0f);
    EXPECT_FLOAT_EQ(SignalThresholds[10], -50.0f);
}

TEST_F(CoverageWindow, ApplyClampsTheBoxes) {
    frmCoverage w;
    w.azimuthMinBox->setText("200");
    w.azimuthMaxBox->setText("100");
    EXPECT_TRUE(red(w.azimuthMinBox));
    EXPECT_TRUE(red(w.azimuthMaxBox));
    w.azimuthStepBox->setText("0");
    EXPECT_TRUE(red(w.azimuthStepBox));
    // Crossed limits resolve differently: for azimuths the minimum wins and the maximum rises to
    // 200, for ranges the maximum wins and the minimum drops to 20.
    w.minRangeBox->setText("50");
    w.maxRangeBox->setText("20");
    EXPECT_TRUE(red(w.minRangeBox));
    w.antennaAzimuthBox->setText("abc");  // not a number: the stored value stays
    CoverageRecord.AntennaAzimuth = 33;
    ASSERT_TRUE(w.apply());
    EXPECT_EQ(CoverageRecord.AzimuthMin, 200.0f);
    EXPECT_EQ(CoverageRecord.AzimuthMax, 200.0f);  // a single radial
    EXPECT_EQ(CoverageRecord.AzimuthStep, 0.01f);
    EXPECT_EQ(CoverageRecord.MaxRange, 20.0f);
    EXPECT_EQ(CoverageRecord.MinRange, 20.0f);
    EXPECT_EQ(CoverageRecord.AntennaAzimuth, 33.0f);
}

TEST_F(CoverageWindow, TheLinkAzimuthPointsAtTheMobile) {
    frmPic* pic = mapPicture();
    Units(1).Longitude = MapBounds.lon1 + (MapBounds.lon2 - MapBounds.lon1) / 2;
    Units(1).Latitude = 46.5f;
    struct Case {
        float dLon, dLat;
        const char* azimuth;
    };
    // Due east is 90.0 only to one decimal: the great-circle bearing over 0.05 degree at latitude
    // 46.5 is about 89.98. The mobile is moved before each new window is built.
    for (const Case c : {Case{0, 0.05f, "0.0"}, Case{0.05f, 0, "90.0"}, Case{0, -0.05f, "180.0"}}) {
        Units(2).Longitude = Units(1).Longitude + c.dLon;
        Units(2).Latitude = Units(1).Latitude + c.dLat;
        frmCoverage w;
        w.linkAzimuthCheck->click();
        EXPECT_FALSE(w.antennaAzimuthBox->isEnabled());
        EXPECT_EQ(w.antennaAzimuthBox->text(), c.azimuth);
    }
    EXPECT_EQ(CurrentPicture, pic);
}

// Colour 0 doubles as the mark for the rainbow, so black cannot come back as a plain fill.
// Clearing the check box therefore gives yellow.
TEST_F(CoverageWindow, ABlackFillIsTheRainbowNextTime) {
    CoverageRecord.FillColor = 0;
    frmCoverage w;
    EXPECT_TRUE(w.rainbowCheck->isChecked());
    EXPECT_EQ(w.fillColor(), 0u);
    w.rainbowCheck->click();
    EXPECT_EQ(w.fillColor(), Rgb(255, 255, 0));
}

TEST_F(CoverageWindow, ViewPatternStoresTheClampedAzimuthAndShowsTheViewer) {
    pattern("yagi.ant");
    frmCoverage w;
    w.patternList->setCurrentIndex(w.patternList->findText("yagi.ant"));
    // 400 is clamped to 360, not wrapped to 40, and reaches the record without apply().
    w.antennaAzimuthBox->setText("400");
    QString shown;
    SetCoverageDialogRunner([&](QDialog& d) {
        if (auto* v = qobject_cast<frmAntenna*>(&d)) shown = v->patternList->currentText();
        return int(QDialog::Accepted);
    });
    w.viewPatternClick();
    EXPECT_EQ(CoverageRecord.AntennaAzimuth, 360.0f);
    EXPECT_EQ(CoverageRecord.AntennaFile.trimmed(), "yagi.ant");
    EXPECT_EQ(shown, "yagi.ant");
}

TEST_F(CoverageWindow, APatternNameTooLongToKeepIsRefusedWithAMessage) {
    pattern("a_pattern_named_at_length.ant");
    frmCoverage w;
    w.patternList->setCurrentIndex(w.patternList->findText("a_pattern_named_at_length.ant"));
    EXPECT_FALSE(w.apply());
    EXPECT_FALSE(w.started());
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_TRUE(answers.last().contains("longer than 20 characters"));
    EXPECT_EQ(CoverageRecord.AntennaFile.trimmed(), "");
    // Twenty characters fit.
    pattern("twenty_chars_ok1.ant");
    frmCoverage v;
    v.patternList->setCurrentIndex(v.patternList->findText("twenty_chars_ok1.ant"));
    EXPECT_TRUE(v.apply());
    // Compared without trimmed(): a name of the full 20 characters, extension included, must come
    // back exactly.
    EXPECT_EQ(CoverageRecord.AntennaFile, "twenty_chars_ok1.ant");
}

TEST_F(CoverageWindow, UnitsWithoutACommonNet) {
    Units(1).Enabled = 0;
    Units(2).Enabled = 0;
    frmCoverage w;
    // The placeholder counts as an entry, so a filled list does not mean that a net exists:
    // apply() must still refuse, with LinkNet at 0.
    ASSERT_EQ(w.netList->count(), 1);
    EXPECT_EQ(w.netList->itemText(0), "No common net");
    EXPECT_FALSE(w.apply());
    EXPECT_EQ(LinkNet, 0);
    // The same unit twice leaves the list empty.
    Units(1).Enabled = Units(2).Enabled = -1;
    frmCoverage v;
    v.mobileList->setCurrentIndex(0);
    v.unitListsClick();
    EXPECT_EQ(v.netList->count(), 0);
    EXPECT_FALSE(v.apply());
}

// apply() stores the choices before it refuses, so a false result does not mean that the record is
// unchanged.
TEST_F(CoverageWindow, NeitherFillNorContourStoresTheChoicesAndStaysOpen) {
    frmCoverage w;
    w.fillCheck->setChecked(false);
    w.contourCheck->setChecked(false);
    w.unitOptions[3]->click();
    EXPECT_FALSE(w.apply());
    EXPECT_FALSE(w.started());
    EXPECT_EQ(CoverageRecord.ThresholdUnit, 3);
    EXPECT_EQ(CoverageRecord.FillArea, 0);
}

TEST_F(CoverageWindow, ThePatternAndAzimuthAreRememberedPerUnit) {
    pattern("yagi.ant");
    {
        frmCoverage w;
        w.patternList->setCurrentIndex(w.patternList->findText("yagi.ant"));
        w.antennaAzimuthBox->setText("123.5");
        ASSERT_TRUE(w.apply());
    }
    EXPECT_EQ(UnitAntennaFile(1).trimmed(), "yagi.ant");
    EXPECT_EQ(UnitAntennaAzimuth(1), 123.5f);
    frmCoverage again;
    EXPECT_EQ(again.patternList->currentText(), "yagi.ant");
    EXPECT_EQ(again.antennaAzimuthBox->text(), "123.5");
    // Another centre unit without a memory starts on omni.
    again.centreList->setCurrentIndex(2);
    // List index 2 is unit 3: the list counts from 0, the units from 1.
    again.unitListsClick();
    EXPECT_EQ(again.patternList->currentText(), "omni.ant");
}

TEST_F(CoverageWindow, EveryCloseSavesTheSevenSettings) {
    WriteSetting("CovLow", "-99");
    WriteSetting("CovAutoset", "1");
    {
        frmCoverage w;
        w.autoSetCheck->click();
        w.fromBox->setText("-120");
        // reject() saves as well, but from two sources: the check box as it stands, cleared by the
        // click above, and the stored range. The typed -120 was never applied, so CovLow stays
        // -99.
        w.reject();
    }
    EXPECT_EQ(ReadSetting("CovAutoset", ""), "0");
    EXPECT_EQ(ReadSetting("CovLow", ""), "-99");
    EXPECT_EQ(ReadSetting("CovHigh", ""), "-67");
    EXPECT_EQ(ReadSetting("CovDir", ""), "0");
    {
        frmCoverage w;
        w.directionOptions[1]->click();
        w.drawPatternCheck->setChecked(true);
        ASSERT_TRUE(w.apply());
    }
    EXPECT_EQ(ReadSetting("CovDir", ""), "1");
    EXPECT_EQ(ReadSetting("CovAntDraw", ""), "1");
}

}  // namespace
