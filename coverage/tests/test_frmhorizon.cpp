// The visual horizon window: what it shows when it opens, Apply's plot and heights, the read-out by
// click and arrow keys with the cursor moved to the horizon point, an observer off the map, the
// manual scale, the export with its dialog and the text viewer, Copy, Enter and Esc, and the scale
// boxes saved when the window closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "CommonDialogs.h"
#include "CoverageWorld.h"
#include "Paths.h"
#include "PicCursor.h"
#include "PictureSurface.h"
#include "ReportViewer.h"
#include "ScriptedAnswers.h"
#include "Settings.h"
#include "VisualHorizon.h"
#include "frmHorizon.h"

using namespace orv;
using namespace orv::covtest;

namespace {

class HorizonWindow : public ::testing::Test {
protected:
    void SetUp() override {
        StartCoverageWorld();
        ResetHorizon();
        CurrentUnit = 1;
        CoverageRecord.SensorHeight = 10;
        CoverageRecord.TargetHeight = 2;
        SetReportFileViewer([this](const QString& path) {
            viewed << path;
            return true;
        });
    }
    void TearDown() override {
        SetDialogRunner({});
        SetReportFileViewer({});
        lib32::Unload();
    }
    // A press on the plot at column x.
    static void ClickAt(frmHorizon& w, int x) {
        QTest::mouseClick(w.picture, Qt::LeftButton, Qt::NoModifier, QPoint(x, 100));
    }

    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
    QStringList viewed;
};

TEST_F(HorizonWindow, TheWindowOpensWithTheObserverItsElevationAndTheStoredScale) {
    Units(2).Elevation = 456.5f;
    CurrentUnit = 2;
    WriteSetting("AngleMin", "-3,5");
    frmHorizon w;
    EXPECT_EQ(w.windowTitle(), "Visual Horizon");
    EXPECT_EQ(w.observerList->count(), Units.upper() + 1);
    EXPECT_EQ(w.observerList->currentIndex(), 1);
    EXPECT_EQ(w.elevationLabel->text(), "456.5");
    EXPECT_EQ(w.sensorHeightBox->text(), "10");
    EXPECT_EQ(w.targetHeightBox->text(), "2");
    // The scale boxes hold the stored texts as they were written.
    EXPECT_EQ(w.angleMinBox->text(), "-3,5");
    EXPECT_EQ(w.angleMaxBox->text(), "10");
    EXPECT_TRUE(w.automaticCheck->isChecked());
    EXPECT_FALSE(w.angleMinBox->isEnabled());
    w.automaticCheck->click();
    EXPECT_TRUE(w.angleMinBox->isEnabled());
    EXPECT_TRUE(w.angleMaxBox->isEnabled());
    // Choosing the cursor shows the cursor's elevation.
    CursorElevation = 77;
    w.observerList->setCurrentIndex(w.observerList->count() - 1);
    w.observerClick();
    EXPECT_EQ(w.elevationLabel->text(), "77");
    EXPECT_EQ(Horizon.PlotLeft, 0);
}

TEST_F(HorizonWindow, ApplyPlotsTheHorizonWithItsScaleAndCaptions) {
    frmHorizon w;
    w.sensorHeightBox->setText("0");       // clamped to 0.1 m
    w.targetHeightBox->setText("100000");  // clamped to 99999 m
    w.apply();
    EXPECT_FLOAT_EQ(CoverageRecord.SensorHeight, 0.1f);
    EXPECT_FLOAT_EQ(CoverageRecord.TargetHeight, 99999);
    EXPECT_EQ(Horizon.PlotLeft, 84);
    EXPECT_EQ(Horizon.PlotTop, 20);
    EXPECT_FLOAT_EQ(Horizon.ObserverLon, Units(1).Longitude);
    EXPECT_FLOAT_EQ(Horizon.ObserverElevation, Units(1).Elevation);
    const QStringList& texts = w.plotTexts();
    EXPECT_TRUE(texts.contains("Elevation Angle (Degree) versus True North Azimuth (Degree)"));
    for (const char* az : {"0", "20", "180", "360"}) EXPECT_TRUE(texts.contains(az)) << az;
    // Eleven scale lines, each labelled on both sides, at whole tens of degrees around the angles.
    const HorizonScale s =
        AutomaticHorizonScale(Horizon.largest, Horizon.smallest, Horizon.SmoothEarthHorizon);
    EXPECT_EQ(texts.count(QString::number(s.bottom, 'f', 2)), 2);
    EXPECT_EQ(texts.count(QString::number(s.top, 'f', 2)), 2);
    // The curve is drawn in blue.
    bool blue = false;
    const QImage img = w.picture->kept();
    for (int y = 20; y <= 220 && !blue; ++y) blue = img.pixel(84 + 90, y) == qRgb(0, 0, 255);
    EXPECT_TRUE(blue);
}

TEST_F(HorizonWindow, TheManualScaleTakesTheBoxes) {
    frmHorizon w;
    w.automaticCheck->click();
    w.angleMinBox->setText("5");
    w.angleMaxBox->setText("3");
    w.apply();
    // Top 5.001: the lines 0.0001 degree apart from 5 up, all labelled 5.00 on both sides.
    EXPECT_EQ(w.plotTexts().mid(0, 22), QStringList(22, "5.00"));
}

TEST_F(HorizonWindow, TheReadoutFollowsClicksAndArrowsAndMovesTheCursorToTheHorizonPoint) {
    frmHorizon w;
    w.show();
    // Before a plot: nothing to read.
    ClickAt(w, 150);
    EXPECT_TRUE(w.readoutLabel->text().isEmpty());
    EXPECT_FALSE(w.picture->Line1.visible);

    w.apply();
    ClickAt(w, 84 + 45);
    EXPECT_EQ(w.readoutLabel->text(), HorizonReadout(Horizon, 45));
    EXPECT_TRUE(w.readoutLabel->text().startsWith(
        QString::fromUtf8(" Azimuth = 045\u00B0  Elevation angle at horizon = ")));
    EXPECT_TRUE(w.picture->Line1.visible);
    EXPECT_EQ(w.picture->Line1.line, QLine(129, 20, 129, 220));
    EXPECT_NEAR(CursorLat, Horizon.HorizonLat[45], 1e-5);
    EXPECT_NEAR(CursorLon, Horizon.HorizonLon[45], 1e-5);

    QTest::keyClick(w.picture, Qt::Key_Right);
    EXPECT_EQ(w.picture->Line1.line.x1(), 130);
    EXPECT_EQ(w.readoutLabel->text(), HorizonReadout(Horizon, 46));
    QTest::keyClick(w.picture, Qt::Key_Left);
    QTest::keyClick(w.picture, Qt::Key_Left);
    EXPECT_EQ(w.readoutLabel->text(), HorizonReadout(Horizon, 44));
    // Left of the plot reads azimuth 0, right of it 360.
    ClickAt(w, 10);
    EXPECT_TRUE(w.readoutLabel->text().startsWith(QString::fromUtf8(" Azimuth = 000\u00B0")));
    ClickAt(w, 520);
    EXPECT_TRUE(w.readoutLabel->text().startsWith(QString::fromUtf8(" Azimuth = 360\u00B0")));

    // With the cursor as observer the cursor stays where it is.
    w.observerList->setCurrentIndex(w.observerList->count() - 1);
    CursorLon = MapInfo.lon;
    CursorLat = 46.5f;
    w.apply();
    ClickAt(w, 84 + 200);
    EXPECT_FLOAT_EQ(CursorLon, MapInfo.lon);
    EXPECT_FLOAT_EQ(CursorLat, 46.5f);
}

TEST_F(HorizonWindow, AnObserverOffTheMapLeavesNoPlotAndNothingToExport) {
    Units(1).Longitude = 30;
    frmHorizon w;
    w.apply();
    EXPECT_EQ(Horizon.PlotLeft, 0);
    int dialogs = 0;
    SetDialogRunner([&dialogs](QDialog&) {
        ++dialogs;
        return int(QDialog::Rejected);
    });
    w.exportHorizon();
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(viewed.isEmpty());
}

TEST_F(HorizonWindow, AnObserverBelowSeaLevelHasALevelSmoothEarthHorizon) {
    Units(1).Elevation = -60;
    for (int16_t& h : MapGrid.cells()) h = static_cast<int16_t>(h - 500);
    Horizon.SmoothEarthHorizon = -1.5;  // left by an earlier observer
    frmHorizon w;
    w.apply();
    EXPECT_EQ(Horizon.SmoothEarthHorizon, 0.0);
    EXPECT_EQ(Horizon.PlotLeft, 84);
}

TEST_F(HorizonWindow, ExportWritesTheTableOfTheLastApplyAndOpensIt) {
    frmHorizon w;
    w.apply();
    // The list changed after Apply: the export names the entry now chosen.
    w.observerList->setCurrentIndex(w.observerList->count() - 1);
    const QString file = ws.file("east ridge.txt");
    QString title, initial;
    SetDialogRunner([&](QDialog& d) {
        auto* fd = qobject_cast<QFileDialog*>(&d);
        EXPECT_NE(fd, nullptr);
        if (!fd) return int(QDialog::Rejected);
        title = fd->windowTitle();
        initial = fd->selectedFiles().value(0);
        fd->selectFile(file);
        return int(QDialog::Accepted);
    });
    w.exportButton->click();
    EXPECT_EQ(title, "Export horizon to file");
    EXPECT_TRUE(initial.startsWith(UserDataFolder())) << initial.toStdString();
    EXPECT_EQ(viewed, QStringList{file});
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes, HorizonExportBytes(Horizon, "Cursor", 10, 2));
    EXPECT_EQ(bytes.count("\r\n"), 363);

    // Cancelled: nothing is written or opened.
    viewed.clear();
    SetDialogRunner([](QDialog&) { return int(QDialog::Rejected); });
    w.exportButton->click();
    EXPECT_TRUE(viewed.isEmpty());
}

TEST_F(HorizonWindow, AnExportThatCannotBeWrittenSaysSo) {
    frmHorizon w;
    w.apply();
    const QString file = ws.file("missing folder/horizon.txt");
    SetDialogRunner([&](QDialog& d) {
        if (auto* fd = qobject_cast<QFileDialog*>(&d)) fd->selectFile(file);
        return int(QDialog::Accepted);
    });
    w.exportButton->click();
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_TRUE(answers.last().startsWith("The horizon could not be exported to "))
        << answers.last().toStdString();
    EXPECT_TRUE(answers.last().contains("missing folder/horizon.txt")) << answers.last().toStdString();
    EXPECT_TRUE(viewed.isEmpty());
}

TEST_F(HorizonWindow, CopyEnterAndEsc) {
    frmHorizon w;
    w.show();
    // Enter in a box applies.
    QTest::keyClick(w.targetHeightBox, Qt::Key_Return);
    EXPECT_EQ(Horizon.PlotLeft, 84);
    w.copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              w.picture->kept().convertToFormat(QImage::Format_RGB32));
    w.angleMaxBox->setText("12.5");
    QTest::keyClick(w.sensorHeightBox, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    // Closing wrote the scale boxes as they stand.
    EXPECT_EQ(ReadSetting("AngleMin", ""), "-10");
    EXPECT_EQ(ReadSetting("AngleMax", ""), "12.5");
}

TEST_F(HorizonWindow, ClosingKeepsTheLastPlotsValuesForTheNextOpening) {
    {
        frmHorizon w;
        w.apply();
    }
    const float angle = Horizon.HorizonAngle[100];
    frmHorizon again;
    EXPECT_EQ(Horizon.PlotLeft, 0);
    EXPECT_EQ(Horizon.HorizonAngle[100], angle);
}

}  // namespace
