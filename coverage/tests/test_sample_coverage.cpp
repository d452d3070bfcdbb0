// The polar coverage on the sample project, as a user runs it: the sample networks file opened,
// its map picture found as the coverage's picture, the window applied with a Yagi on the base,
// the picture painted with progress, the coverage kept in a new picture with the same corners, and
// the area in the status bar and in the coverage log.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "AppSettings.h"
#include "ConnectCoverage.h"
#include "CoverageSettings.h"
#include "KeepDrawing.h"
#include "LinkModel.h"
#include "MapData.h"
#include "MapFile.h"
#include "MapPicture.h"
#include "NetModel.h"
#include "NetworksFile.h"
#include "OrvLibrary.h"
#include "PictureOpen.h"
#include "PolarCoverageRun.h"
#include "RecordingTaskView.h"
#include "ScriptedAnswers.h"
#include "Task.h"
#include "Utilities.h"
#include "frmCoverage.h"
#include "frmPic.h"

using namespace orv;

namespace {

TEST(SampleCoverage, APolarCoverageOfTheSampleBaseIsKeptInANewPicture) {
    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
    testkit::RecordingTaskView rec;
    lib32::SetLibraryPath(QString(ORV_BIN_DIR) + "/liborvesa32.so");
    ResetNetworks();
    ResetMapData();
    ResetLinkState();
    ResetPictureOpen();
    ResetCoverageSettings();
    MaxPflPts = 157;  // the program's default
    SetTaskView(&rec);
    SetNetworkServices(PictureWindowServices());
    MapFileServices maps;
    maps.currentNetFile = [] { return CurrentNetFile; };
    SetMapFileServices(maps);
    QFile::remove(CovLogPath());

    ASSERT_TRUE(OpenNetworks(QString(ORV_BIN_DIR) + "/sample/Sample.net"));
    ASSERT_FALSE(PictureWindows().empty());
    ASSERT_TRUE(FindSourcePicture());
    EXPECT_TRUE(answers.shown().isEmpty()) << answers.last().toStdString();
    frmPic* sample = CurrentPicture;
    ASSERT_TRUE(sample->caption().endsWith("Sample.bmp"));

    int maxPercent = 0;
    rec.onPercent = [&](int p) { maxPercent = std::max(maxPercent, p); };
    SetCoverageDialogRunner([](QDialog& d) {
        auto* w = qobject_cast<frmCoverage*>(&d);
        if (!w) return int(QDialog::Rejected);
        w->centreList->setCurrentIndex(w->centreList->findText("Sample Base"));
        w->mobileList->setCurrentIndex(w->mobileList->findText("Sample East"));
        w->unitListsClick();
        w->patternList->setCurrentIndex(w->patternList->findText("yagi5.ant"));
        w->antennaAzimuthBox->setText("45");
        w->unitOptions[1]->click();
        if (w->autoSetCheck->isChecked()) w->autoSetCheck->click();
        w->fromBox->setText("-120.0");
        w->toBox->setText("-30.0");
        w->applyButton->click();
        return int(QDialog::Accepted);
    });
    QString question;
    SetKeepDialogRunner([&](QDialog& d) {
        question = d.windowTitle();
        KeepChoice = KeepInNewPicture;
        return int(QDialog::Accepted);
    });
    OpenPolarCoverage();
    SetCoverageDialogRunner({});
    SetKeepDialogRunner({});

    EXPECT_EQ(LinkNet, 1);
    EXPECT_EQ(CoverageRecord.AntennaFile.trimmed(), "yagi5.ant");
    EXPECT_EQ(question, "Keep coverage in picture ?");
    EXPECT_EQ(rec.lastStatus(), "Completed.");
    EXPECT_GE(maxPercent, 50);
    ASSERT_EQ(PictureWindows().size(), 2u);
    frmPic* kept = PictureWindows()[1];
    EXPECT_TRUE(kept->PicIsNew);
    EXPECT_EQ(kept->Pictype, sample->Pictype);
    for (auto [a, b] : {std::pair{kept->lon1, sample->lon1},
                        {kept->lat1, sample->lat1},
                        {kept->lon3, sample->lon3},
                        {kept->lat3, sample->lat3}})
        EXPECT_EQ(a, b);
    // The sample picture shows its map again; the new one carries the coverage.
    EXPECT_NE(kept->Picture1->kept(), sample->Picture1->currentImage());
    ASSERT_TRUE(rec.progressText.startsWith("Area covered is ")) << rec.progressText.toStdString();
    QFile log(CovLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(log.readAll());
    EXPECT_TRUE(text.contains("Polar coverage centered at Sample Base")) << text.toStdString();
    EXPECT_TRUE(text.contains(rec.progressText + " on " + kept->caption())) << text.toStdString();

    for (frmPic* w : PictureWindows()) delete w;
    SetNetworkServices({});
    SetMapFileServices({});
    SetTaskView(nullptr);
    lib32::Unload();
}

}  // namespace
