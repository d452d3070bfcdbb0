// The HAAT window: what it shows, the presets, the boxes read against their bounds, Apply writing the
// settings and "Haat.txt" in the user data folder and opening it in the viewer, the cursor as the
// centre, a report that cannot be written, Cancel, and a user whose decimal mark is a comma.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include "CoordText.h"
#include "CoverageWorld.h"
#include "HaatReport.h"
#include "Paths.h"
#include "ReportViewer.h"
#include "ScriptedAnswers.h"
#include "Settings.h"
#include "frmHaat.h"

using namespace orv;
using namespace orv::covtest;

namespace {

// Checks the HAAT window from its opening values to the report on disk. The window opens from
// CurrentUnit, CoverageRecord.SensorHeight and the stored settings, so these are set before it is
// built. The presets and the tests change only the boxes; pattern() and antennaHeight() read them
// back clamped. Apply then stores the pattern, writes the report and hands its path to the viewer,
// which the fixture replaces with a recorder that fills viewed.
class HaatWindow : public ::testing::Test {
protected:
    void SetUp() override {
        StartCoverageWorld();
        CurrentUnit = 1;
        CoverageRecord.SensorHeight = 25;
        // The recorder holds a pointer to this fixture, so TearDown has to remove it before the
        // fixture is destroyed.
        SetReportFileViewer([this](const QString& path) {
            viewed << path;
            return true;
        });
    }
    void TearDown() override {
        SetReportFileViewer({});
        // The default locale belongs to the whole process; a German one left behind would change
        // later tests.
        QLocale::setDefault(QLocale::c());
        lib32::Unload();
    }
    static QStringList Boxes(const frmHaat& w) {
        return {w.azimuthStepBox->text(), w.distanceStepBox->text(), w.pointsBox->text(),
                w.startDistanceBox->text()};
    }
    static bool Red(const QLineEdit* box) {
        return box->palette().color(QPalette::Text) == QColor(255, 0, 0);
    }
    // Gives an empty list when there is no report, so tests check the size before they index a
    // line.
    static QStringList ReportLines() {
        QFile f(HaatReportPath());
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromLatin1(f.readAll()).split("\r\n");
    }

    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
    QStringList viewed;
};

TEST_F(HaatWindow, TheWindowShowsTheCentreTheAntennaAndTheStoredPattern) {
    CurrentUnit = 2;
    frmHaat w;
    EXPECT_EQ(w.windowTitle(), "Heigth Above Average Terrain");
    // One entry per unit plus the cursor. Unit n sits at index n - 1, which leaves index upper()
    // for the cursor.
    EXPECT_EQ(w.centreList->count(), Units.upper() + 1);
    EXPECT_EQ(w.centreList->itemText(Units.upper()), "Cursor");
    EXPECT_EQ(w.centreList->currentIndex(), 1);
    EXPECT_EQ(w.antennaHeightBox->text(), " 25");  // the plain form, a blank before it
    EXPECT_EQ(Boxes(w), (QStringList{"45", "3.218688", "5", "3.218688"}));
    EXPECT_FLOAT_EQ(w.antennaHeight(), 25);
    EXPECT_EQ(w.pattern().points, 5);
    // The pattern boxes are selected whole.
    EXPECT_EQ(w.distanceStepBox->selectedText(), "3.218688");
    // Not a unit: the cursor.
    CurrentUnit = 0;
    frmHaat cursor;
    EXPECT_EQ(cursor.centreList->currentText(), "Cursor");
}

TEST_F(HaatWindow, ThePresetsFillThePattern) {
    frmHaat w;
    w.euroButton->click();
    EXPECT_EQ(Boxes(w), (QStringList{"10", "3", "5", "3"}));
    EXPECT_FLOAT_EQ(w.pattern().azimuthStep, 10);
    EXPECT_FLOAT_EQ(w.pattern().startDistance, 3);
    w.usaButton->click();
    EXPECT_EQ(Boxes(w), (QStringList{"45", "3.218688", "5", "3.218688"}));
    EXPECT_FLOAT_EQ(w.pattern().distanceStep, 3.218688f);
}

TEST_F(HaatWindow, BoxesOutsideTheirBoundsTurnRedAndAreUsedClamped) {
    frmHaat w;
    w.azimuthStepBox->setText("200");
    w.distanceStepBox->setText("0.01");
    // 2.5 lies within the bounds, so it does not turn red although it is no whole number; only
    // pattern() rounds it.
    w.pointsBox->setText("2.5");
    w.startDistanceBox->setText("600");
    w.antennaHeightBox->setText("-4");
    EXPECT_TRUE(Red(w.azimuthStepBox));
    EXPECT_TRUE(Red(w.distanceStepBox));
    EXPECT_FALSE(Red(w.pointsBox));
    EXPECT_TRUE(Red(w.startDistanceBox));
    EXPECT_TRUE(Red(w.antennaHeightBox));
    EXPECT_FLOAT_EQ(w.pattern().azimuthStep, 90);
    EXPECT_FLOAT_EQ(w.pattern().distanceStep, 0.1f);
    EXPECT_EQ(w.pattern().points, 2);  // 2.5, the half to the even number
    EXPECT_FLOAT_EQ(w.pattern().startDistance, 500);
    EXPECT_FLOAT_EQ(w.antennaHeight(), 0);
}

TEST_F(HaatWindow, ApplyKeepsThePatternAndWritesAndOpensTheReport) {
    frmHaat w;
    w.centreList->setCurrentIndex(1);
    w.euroButton->click();
    w.pointsBox->setText("3");
    w.applyButton->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(CurrentUnit, 2);
    EXPECT_EQ(ReadSetting("HaatAzt", ""), " 10");
    EXPECT_EQ(ReadSetting("HaatDis", ""), " 3");
    EXPECT_EQ(ReadSetting("HaatNbr", ""), " 3");
    EXPECT_EQ(ReadSetting("HaatMin", ""), " 3");
    EXPECT_TRUE(HaatReportPath().startsWith(UserDataFolder()));
    EXPECT_EQ(viewed, QStringList{HaatReportPath()});
    const QStringList lines = ReportLines();
    ASSERT_GT(lines.size(), 11 + 36 * 5);
    EXPECT_EQ(lines[4], FormatLatDms(Units(2).Latitude) + "," + FormatLonDms(Units(2).Longitude));
    EXPECT_EQ(lines[8], "Antenna height above ground: 25m");
    EXPECT_EQ(lines[11].section('\t', 0, 1), "000\t03.00");
    EXPECT_TRUE(lines[14].startsWith("000\tAverage\t"));
    EXPECT_TRUE(answers.shown().isEmpty());
}

TEST_F(HaatWindow, TheCursorIsTheCentreWhenChosen) {
    CursorLat = 46.48f;
    CursorLon = MapInfo.lon;
    CursorElevation = 333;
    frmHaat w;
    w.centreList->setCurrentIndex(w.centreList->count() - 1);
    w.applyButton->click();
    // The cursor is kept as one past the last unit, matching its place in the list.
    EXPECT_EQ(CurrentUnit, Units.upper() + 1);
    const QStringList lines = ReportLines();
    ASSERT_GT(lines.size(), 10);
    EXPECT_EQ(lines[4], FormatLatDms(46.48f) + "," + FormatLonDms(MapInfo.lon));
    EXPECT_EQ(lines[6], "Ground elevation: 333m");
}

TEST_F(HaatWindow, AReportThatCannotBeWrittenIsReportedAndNotOpened) {
    // A folder of the same name makes opening the report for writing fail without any change of
    // access rights.
    ASSERT_TRUE(QDir().mkpath(HaatReportPath()));  // a folder in the report's place
    frmHaat w;
    w.applyButton->click();
    EXPECT_EQ(answers.shown(), QStringList{"Unable to create Haat report"});
    EXPECT_TRUE(viewed.isEmpty());
}

TEST_F(HaatWindow, CancelKeepsNothing) {
    frmHaat w;
    w.euroButton->click();
    w.cancelButton->click();
    EXPECT_FALSE(QFile::exists(HaatReportPath()));
    // The fallback "none" comes back only if the key was never written.
    EXPECT_EQ(ReadSetting("HaatAzt", "none"), "none");
    EXPECT_TRUE(viewed.isEmpty());
}

TEST_F(HaatWindow, AUserWithADecimalCommaSeesCommasAndTheSettingsKeepPoints) {
    // Set before the window is built, since its boxes are filled on opening. In German the point
    // groups thousands, so reading " 2.125" by the locale would give 2125.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    WriteSetting("HaatDis", " 3.218688");
    CoverageRecord.SensorHeight = 2.125f;
    frmHaat w;
    EXPECT_EQ(w.distanceStepBox->text(), "3,218688");
    // The antenna height keeps its point, and its value is the stored one, not 2125.
    EXPECT_EQ(w.antennaHeightBox->text(), " 2.125");
    EXPECT_FLOAT_EQ(w.antennaHeight(), 2.125f);
    EXPECT_FLOAT_EQ(w.pattern().distanceStep, 3.218688f);
    w.startDistanceBox->setText("1,5");
    w.applyButton->click();
    // The settings pass through the comma form in the box and back without a change, so they stay
    // readable under another locale. Only the boxes and the report use the comma.
    EXPECT_EQ(ReadSetting("HaatDis", ""), " 3.218688");
    EXPECT_EQ(ReadSetting("HaatMin", ""), " 1.5");
    const QStringList lines = ReportLines();
    ASSERT_GT(lines.size(), 12);
    EXPECT_EQ(lines[11].section('\t', 1, 1), "01,50");
}

}  // namespace
