// The combined coverage from its command and its window: a mobile, a net and two fixed units run
// with frames and the data export, the export painted again as a signal plot, the settings saved
// and loaded; the window's rules (selection mode, ranges per signal unit, clamped boxes, legend
// thresholds, the unit frame); a stop and the refused range.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "AppSettings.h"
#include "CellWalker.h"
#include "ColorScale.h"
#include "CombinedCoverageRun.h"
#include "CombinedSettings.h"
#include "CommonDialogs.h"
#include "ConnectCoverage.h"
#include "ConnectOverlays.h"
#include "CoverageWorld.h"
#include "KeepDrawing.h"
#include "MapPicture.h"
#include "Paths.h"
#include "PictureOpen.h"
#include "PictureSurface.h"
#include "ProgramHooks.h"
#include "RecordingTaskView.h"
#include "ScriptedAnswers.h"
#include "Utilities.h"
#include "frmCombine.h"
#include "frmPic.h"

using namespace orv;
using namespace orv::covtest;

namespace {

class CombinedCommand : public ::testing::Test {
protected:
    void SetUp() override {
        StartCoverageWorld();
        ResetCombinedSettings();
        ResetMapPicture();
        ResetPictureOpen();
        ApplyElevationDefaults();
        for (int k = 0; k <= 10; ++k) ElevationThresholds[k] = int16_t(250 + 50 * k);
        MapInfo.Mapmode = 0;
        MapInfo.bri = 100;
        MapInfo.minx = 0;
        MapInfo.maxx = 1000;
        LegendCorner = 0;
        SetTaskView(&rec);
        QFile::remove(CovLogPath());
        Units(3) = Units(1);
        Units(3).Longitude = WestEdge() + 0.04f;
        Units(3).Latitude = 46.57f;
        Units(3).Name = FixedName("North site", UnitRecord::NameLength);
        Membership(1, 3) = MemberBit;
        MemberSystem(1, 3) = 1;
        CoverageDrawSize = 10;
        SetKeepDialogRunner([this](QDialog&) {
            ++keepQuestions;
            KeepChoice = KeepInActualPicture;
            return int(QDialog::Accepted);
        });
    }
    void TearDown() override {
        SetCoverageDialogRunner({});
        SetKeepDialogRunner({});
        SetDialogRunner(nullptr);
        for (frmPic* w : PictureWindows()) delete w;
        SetTaskView(nullptr);
        TaskState = 0;
        lib32::Unload();
    }
    frmPic* drawnMap() {
        frmPic* w = OpenPicture(QString(), -1);
        EXPECT_TRUE(DrawMapPicture(w, true));
        ActivatePictureWindow(w);
        rec.status.clear();
        return w;
    }
    // Every file dialog answers with `path`.
    static void chooseFile(const QString& path) {
        SetDialogRunner([path](QDialog& d) {
            if (auto* f = qobject_cast<QFileDialog*>(&d)) f->selectFile(path);
            return int(QDialog::Accepted);
        });
    }
    // The window opened by the command is handed to `act`.
    void answerWindow(std::function<void(frmCombine&)> act) {
        SetCoverageDialogRunner([act](QDialog& d) {
            if (auto* w = qobject_cast<frmCombine*>(&d)) act(*w);
            return d.result();
        });
    }
    QString covlog() {
        QFile f(CovLogPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
    testkit::RecordingTaskView rec;
    int keepQuestions = 0;
};

TEST_F(CombinedCommand, RunWithFramesExportReloadAndSettings) {
    frmPic* map = drawnMap();
    const QImage before = map->Picture1->currentImage();
    const UnitRecord mobile = Units(2);
    const QString data = ws.file("CoverageData.txt");
    chooseFile(data);
    answerWindow([](frmCombine& w) {
        w.mobileList->setCurrentIndex(1);
        w.netList->setCurrentIndex(0);
        w.unitList->item(0)->setCheckState(Qt::Checked);
        w.unitList->item(2)->setCheckState(Qt::Checked);
        w.unitOptions[1]->click();
        w.fromBox->setText("-100");
        w.toBox->setText("-60");
        w.framesCheck->click();
        w.rasterCheck->click();
        w.applyButton->click();
    });
    OpenCombinedCoverage();

    EXPECT_EQ(CombinedMobile, 2);
    EXPECT_EQ(CombinedNet, 1);
    EXPECT_EQ(UnitFlags(1) & 1, 1);
    EXPECT_EQ(UnitFlags(3) & 1, 1);
    EXPECT_TRUE(answers.shown().isEmpty()) << answers.shown().join('|').toStdString();
    EXPECT_EQ(keepQuestions, 1);
    // The coverage, then the export as a task of its own.
    ASSERT_GE(rec.status.size(), 2);
    EXPECT_TRUE(rec.status.contains(TaskStatusText(11) + " with " + Units(1).Name));
    EXPECT_TRUE(rec.status.contains(TaskStatusText(11) + " with " + Units(3).Name));
    EXPECT_TRUE(rec.status.contains(TaskStatusText(11) + " combined"));
    EXPECT_TRUE(rec.status.contains(TaskStatusText(11) + " combined (Saving data to file)"));
    EXPECT_EQ(rec.lastStatus(), "Completed.");
    // The area went to the log; the export's own task end replaced it in the status bar.
    const QString log = covlog();
    EXPECT_TRUE(log.contains("Combined cartesian coverage\r\nArea covered is ")) << log.toStdString();
    EXPECT_TRUE(log.contains(" square km on " + map->caption())) << log.toStdString();
    // Kept in the picture, with a frame per fixed unit.
    EXPECT_NE(map->Picture1->kept(), before);
    const QString frames = UserDataFolder() + "frames001/";
    EXPECT_TRUE(QFile::exists(frames + "cov0001.bmp"));
    EXPECT_TRUE(QFile::exists(frames + "cov0002.bmp"));
    EXPECT_FALSE(QFile::exists(frames + "cov0003.bmp"));
    // The mobile is where it was.
    EXPECT_EQ(Units(2).Longitude, mobile.Longitude);
    EXPECT_EQ(Units(2).Latitude, mobile.Latitude);

    QFile f(data);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    f.close();
    EXPECT_TRUE(text.startsWith("Range\t40.0dB\r\nMobile unit\t2\t"));
    EXPECT_TRUE(text.contains("Fixed unit\t1\t"));
    EXPECT_TRUE(text.contains("Fixed unit\t3\tNorth site\r\n"));
    EXPECT_GT(text.count("\r\n"), 400);

    // The export painted again on a fresh copy of the map.
    frmPic* other = drawnMap();
    const QImage plain = other->Picture1->currentImage();
    keepQuestions = 0;
    answerWindow([](frmCombine& w) { w.loadDataButton->click(); });
    OpenCombinedCoverage();
    EXPECT_EQ(keepQuestions, 1);
    EXPECT_NE(other->Picture1->kept(), plain);
    EXPECT_EQ(rec.lastStatus(), "Completed.");

    // Settings saved, changed, loaded back.
    const QString cov = ws.file("set.cov");
    chooseFile(cov);
    answerWindow([](frmCombine& w) {
        w.saveSettingsButton->click();
        w.reject();
    });
    OpenCombinedCoverage();
    ASSERT_TRUE(QFile::exists(cov));
    UnitFlags(1) = 0;
    UnitFlags(3) = 0;
    CombinedRange[1] = {-120.0f, -20.0f};
    CoverageDrawSize = 3;
    bool checked[3] = {};
    answerWindow([&](frmCombine& w) {
        w.loadSettingsButton->click();
        for (int i = 0; i < 3; ++i) checked[i] = w.unitList->item(i)->checkState() == Qt::Checked;
        EXPECT_EQ(w.unitList->count(), Units.upper());
        w.reject();
    });
    OpenCombinedCoverage();
    EXPECT_TRUE(checked[0]);
    EXPECT_FALSE(checked[1]);
    EXPECT_TRUE(checked[2]);
    EXPECT_FLOAT_EQ(CombinedRange[1][0], -100.0f);
    EXPECT_FLOAT_EQ(CombinedRange[1][1], -60.0f);
    EXPECT_EQ(CoverageDrawSize, 10);
}

TEST_F(CombinedCommand, WindowRules) {
    frmPic* map = drawnMap();
    CurrentPicture = map;
    CombinedNet = 1;
    CombinedMobile = 2;
    UnitFlags(1) = UnitSelectedFlag;
    {
        frmCombine w;
        EXPECT_FALSE(w.modeOptions[1]->isEnabled());
        EXPECT_TRUE(w.modeOptions[0]->isChecked());
        EXPECT_EQ(CoverageSelectionOnly, 0);
        EXPECT_TRUE(w.unitFrame->isVisibleTo(&w));  // unit 1: checked and a member
        // Ranges per signal unit, clamped into each unit's bounds.
        w.unitOptions[1]->click();
        w.fromBox->setText("-250");
        EXPECT_FLOAT_EQ(CombinedRange[1][0], -200.0f);
        w.unitOptions[0]->click();
        EXPECT_EQ(w.fromBox->text().toStdString(), "1");
        w.unitOptions[1]->click();
        EXPECT_EQ(w.fromBox->text().toStdString(), "-200");
        w.drawSizeBox->setText("2.5");
        EXPECT_EQ(CoverageDrawSize, 2);
        w.drawSizeBox->setText("60");
        EXPECT_EQ(CoverageDrawSize, 50);
        // Unit 4 is no member of the net: no frame for it, checked or not.
        w.unitList->setCurrentRow(3);
        w.unitList->item(3)->setCheckState(Qt::Checked);
        EXPECT_FALSE(w.unitFrame->isVisibleTo(&w));
        // A stored pattern name that is no entry of the list becomes "omni.ant".
        UnitAntennaFile(1) = "OMNI.ANT";
        w.unitList->setCurrentRow(0);
        EXPECT_EQ(UnitAntennaFile(1).toStdString(), "omni.ant");
        w.heightBox->setText("33");
        EXPECT_FLOAT_EQ(MemberHeight(1, 1), 33.0f);
    }
    // A visible selection chooses "Selection"; the uV thresholds are spaced logarithmically.
    map->Picture1->Shape2.visible = true;
    map->Picture1->Shape2.rect = QRect(10, 10, 50, 50);
    frmCombine w;
    EXPECT_TRUE(w.modeOptions[1]->isChecked());
    EXPECT_EQ(CoverageSelectionOnly, 1);
    w.unitOptions[2]->click();
    w.fromBox->setText("1");
    w.toBox->setText("100");
    w.rainbowCheck->setChecked(true);
    w.apply();
    const float expected[] = {1, 1.58f, 2.51f, 3.98f, 6.31f, 10, 15.85f, 25.12f, 39.81f, 63.1f, 100};
    for (int i = 0; i <= 10; ++i) EXPECT_FLOAT_EQ(SignalThresholds[static_cast<size_t>(i)], expected[i]) << i;
    EXPECT_EQ(LegendKind, 1);
    EXPECT_TRUE(CombinedRainbow);
    EXPECT_EQ(w.next(), frmCombine::Next::Compute);
}

TEST_F(CombinedCommand, StopAndRefusedRange) {
    frmPic* map = drawnMap();
    CurrentPicture = map;
    CombinedNet = 1;
    CombinedMobile = 2;
    UnitFlags(1) = UnitSelectedFlag;
    UnitFlags(3) = UnitSelectedFlag;
    CombinedSignalUnit = 1;
    int statusSeen = 0;
    rec.onStatus = [&](const QString& s) {
        if (s.contains(" with ")) ++statusSeen;
    };
    rec.onPercent = [&](int) {
        if (statusSeen == 2) TaskState = 0;  // Stop during the second unit
    };
    ComputeCombinedCoverage();
    EXPECT_EQ(rec.lastStatus(), "Stopped by user.");
    EXPECT_EQ(keepQuestions, 0);
    EXPECT_FALSE(covlog().contains("Combined"));

    rec.onStatus = nullptr;
    rec.onPercent = nullptr;
    rec.status.clear();
    CombinedRange[1] = {-80.0f, -80.0f};
    ComputeCombinedCoverage();
    EXPECT_EQ(answers.last().toStdString(), "From and To are equal: there is no range of signal to paint.");
    EXPECT_TRUE(rec.status.isEmpty());
}

// A coverage data file that paints nothing, or is damaged, is refused whole: the picture stays as it
// was, no keep question is asked, and the message names the file and what is wrong with it.
TEST_F(CombinedCommand, SignalPlotFilesThatPaintNothingAreRefusedWithTheirReason) {
    frmPic* map = drawnMap();
    CurrentPicture = map;
    const QByteArray cell = " 46.50000\t 008.10000\t 012.5\t1\r\n";
    const QByteArray far = " 12.00000\t 100.00000\t 012.5\t1\r\n";
    const QByteArray head = "Range\t40.0dB\r\nMobile unit\t2\tCar\r\nFixed unit\t1\tHill\r\nLatitude\tLongitude\tRx(dB)\tBest unit\r\n";
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"empty.txt", QByteArray(), "line 1 is not a \"Range\" line"},
        {"letter.txt", "Dear user,\r\nthis is a letter.\r\n", "line 1 is not a \"Range\" line"},
        {"zero.txt", "Range\t0.0dB\r\n" + cell, "line 1 is not a \"Range\" line"},
        {"headonly.txt", head, "it holds no cells"},
        {"cut.txt", head + cell + " 46.51000\t 008.1\r\n" + cell, "line 6 is not a cell line"},
        {"blank.txt", head + cell + "\r\n" + cell, "line 6 is not a cell line"},
        {"elsewhere.txt", head + far + far, "none of its 2 cells lies on this picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = ws.file(QString::fromLatin1(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        const QImage before = map->Picture1->currentImage();
        keepQuestions = 0;
        answers.clear();
        LoadSignalPlot(path);
        EXPECT_EQ(keepQuestions, 0);
        EXPECT_TRUE(answers.last().contains(path)) << answers.last().toStdString();
        EXPECT_TRUE(answers.last().contains(QLatin1String(c.reason))) << answers.last().toStdString();
        EXPECT_EQ(map->Picture1->currentImage(), before);
        EXPECT_NE(rec.lastStatus(), "Completed.");
        EXPECT_EQ(TaskState, 0);
    }
    // A sound file is painted and asked about; blank lines that only end it are no fault.
    const QString good = ws.file("good.txt");
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(head + cell + "\r\n\r\n");
    f.close();
    keepQuestions = 0;
    answers.clear();
    LoadSignalPlot(good);
    EXPECT_EQ(keepQuestions, 1);
    EXPECT_TRUE(answers.shown().isEmpty()) << answers.shown().join('|').toStdString();
}

// The cartesian coverages need a picture placed on the earth over the map in memory; otherwise they
// say why before any window opens, and nothing is painted.
TEST_F(CombinedCommand, CartesianCoveragesSayWhyAPictureCannotHoldThem) {
    frmPic* map = drawnMap();
    int windows = 0;
    SetCoverageDialogRunner([&](QDialog& d) {
        ++windows;
        return d.result();
    });
    frmPic* plain = OpenPicture(QString(), -1);
    plain->Pictype = PicNone;
    frmPic* elsewhere = OpenPicture(QString(), -1);
    static_cast<PicData&>(*elsewhere) = static_cast<const PicData&>(*map);
    for (float* lon : {&elsewhere->lon1, &elsewhere->lon2, &elsewhere->lon3, &elsewhere->lon4}) *lon += 20.0f;
    const struct {
        frmPic* picture;
        const char* reason;
    } pictures[] = {{plain, "has no georeference"}, {elsewhere, "outside the elevation map in memory"}};
    const struct {
        const char* name;
        std::function<void()> run;
    } commands[] = {{"the combined cartesian coverage", [] { OpenCombinedCoverage(); }},
                    {"the interference coverage", [] { FindCommand("mnuCov(2)")(2); }},
                    {"the best-site search", [] { FindCommand("mnuCov(4)")(4); }}};
    ConnectCoverage();
    for (const auto& p : pictures) {
        for (const auto& c : commands) {
            SCOPED_TRACE(std::string(c.name) + " / " + p.reason);
            ActivatePictureWindow(p.picture);
            const QImage before = p.picture->Picture1->currentImage();
            answers.clear();
            windows = 0;
            c.run();
            EXPECT_EQ(windows, 0);
            ASSERT_EQ(answers.shown().size(), 1);
            EXPECT_TRUE(answers.last().contains(QLatin1String(c.name))) << answers.last().toStdString();
            EXPECT_TRUE(answers.last().contains(QLatin1String(p.reason))) << answers.last().toStdString();
            EXPECT_TRUE(answers.last().contains(p.picture->caption())) << answers.last().toStdString();
            EXPECT_EQ(p.picture->Picture1->currentImage(), before);
        }
    }
    // On the map itself the window opens.
    ActivatePictureWindow(map);
    answers.clear();
    OpenCombinedCoverage();
    EXPECT_EQ(windows, 1);
    EXPECT_TRUE(answers.shown().isEmpty());
}

TEST_F(CombinedCommand, APatternThatIsNotTextOrNoFixedUnitOnTheMapRefusesTheRun) {
    frmPic* map = drawnMap();
    CurrentPicture = map;
    CombinedNet = 1;
    CombinedMobile = 2;
    CombinedSignalUnit = 1;
    UnitFlags(1) = UnitSelectedFlag | UnitPatternFlag;
    // A picture saved under a pattern's name: bytes that are not text on line 1.
    QFile f(UserDataFolder() + "picture.ant");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("BM\x36\x00\x00\x00\x00\x00-3\r\n-3\r\n", 16));
    f.close();
    UnitAntennaFile(1) = "picture.ant";
    const QImage before = map->Picture1->currentImage();
    ComputeCombinedCoverage();
    EXPECT_TRUE(answers.last().contains(UserDataFolder() + "picture.ant")) << answers.last().toStdString();
    EXPECT_TRUE(answers.last().contains("line 1 holds bytes that are not text")) << answers.last().toStdString();
    EXPECT_TRUE(answers.last().contains(Units(1).Name.trimmed())) << answers.last().toStdString();
    EXPECT_EQ(keepQuestions, 0);
    EXPECT_TRUE(rec.status.isEmpty());
    EXPECT_EQ(map->Picture1->currentImage(), before);

    // The only fixed unit stands off the map: nothing to compute, and that is said.
    UnitAntennaFile(1) = "omni.ant";
    UnitFlags(1) = 0;
    UnitFlags(3) = UnitSelectedFlag;
    Units(3).Longitude = WestEdge() - 1.0f;
    answers.clear();
    ComputeCombinedCoverage();
    EXPECT_TRUE(answers.last().contains("lies on the elevation map in memory")) << answers.last().toStdString();
    EXPECT_EQ(keepQuestions, 0);
    EXPECT_TRUE(rec.status.isEmpty());
    EXPECT_EQ(map->Picture1->currentImage(), before);
}

// A coverage over one kept in the picture would mix both: the user is asked for a fresh map first.
TEST_F(CombinedCommand, ASecondCoverageOverAKeptOneOffersAFreshMap) {
    frmPic* map = drawnMap();
    CurrentPicture = map;
    CombinedNet = 1;
    CombinedMobile = 2;
    CombinedSignalUnit = 1;
    UnitFlags(1) = UnitSelectedFlag;
    const QImage fresh = map->Picture1->kept();
    ComputeCombinedCoverage();
    ASSERT_EQ(keepQuestions, 1);
    const QImage once = map->Picture1->kept();
    ASSERT_NE(once, fresh);
    EXPECT_TRUE(answers.shown().isEmpty()) << answers.shown().join('|').toStdString();

    // Cancel: nothing runs.
    answers.push(MsgResult::Cancel);
    ComputeCombinedCoverage();
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_TRUE(answers.last().contains("already holds a kept coverage")) << answers.last().toStdString();
    EXPECT_TRUE(answers.last().contains("Redraw the map in gray mode first?")) << answers.last().toStdString();
    EXPECT_EQ(keepQuestions, 1);
    EXPECT_EQ(map->Picture1->kept(), once);

    // Yes: the map is drawn afresh and the same coverage over it is the same picture as the first.
    answers.clear();
    answers.push(MsgResult::Yes);
    ComputeCombinedCoverage();
    EXPECT_EQ(answers.shown().size(), 1);
    EXPECT_EQ(keepQuestions, 2);
    EXPECT_EQ(map->Picture1->kept(), once);

    // A signal plot over it asks as well, once the file proved sound; Cancel leaves the picture.
    const QString plot = ws.file("plot.txt");
    QFile f(plot);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Range\t40.0dB\r\nLatitude\tLongitude\tRx(dB)\tBest unit\r\n " +
            QByteArray::number(Units(1).Latitude, 'f', 5) + "\t " + QByteArray::number(Units(1).Longitude, 'f', 5) +
            "\t 012.5\t1\r\n");
    f.close();
    answers.clear();
    answers.push(MsgResult::Cancel);
    LoadSignalPlot(plot);
    EXPECT_EQ(answers.shown().size(), 1);
    EXPECT_TRUE(answers.last().contains("already holds a kept coverage")) << answers.last().toStdString();
    EXPECT_EQ(keepQuestions, 2);
    EXPECT_EQ(map->Picture1->kept(), once);
    EXPECT_EQ(map->Picture1->currentImage(), once);
}

}  // namespace
