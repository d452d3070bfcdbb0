// The whole program on the sample project, each command run with the bad input a new user may give
// it: damaged coverage settings and coverage data files, a picture without georeference, an antenna
// pattern that is not text, no program to show the help, a flood height that is no number, a newer
// version offered with neither an updater nor a browser, a route drawn before the best-site search, a second
// coverage over a kept one, redraws with "Networks autoRedraw" ticked and another networks file
// opened over an untouched start. Every command either does its work or says why, in a message that
// names what is wrong; none ends silently with nothing done.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QUrl>
#include <functional>

#include "AntennaPattern.h"
#include "AppSettings.h"
#include "CombinedSettings.h"
#include "CommonDialogs.h"
#include "EffectDialogs.h"
#include "ConnectCoverage.h"
#include "ConnectLiveLinks.h"
#include "ConnectNetworkWindows.h"
#include "KeepDrawing.h"
#include "LinkModel.h"
#include "LoopbackHttp.h"
#include "MapData.h"
#include "MapHistory.h"
#include "NetModel.h"
#include "NetworksFile.h"
#include "OverlayDialogs.h"
#include "Paths.h"
#include "ProgramHooks.h"
#include "ProgramWalk.h"
#include "SampleProgram.h"
#include "ScriptedAnswers.h"
#include "Settings.h"
#include "Startup.h"
#include "StatusStrip.h"
#include "Task.h"
#include "UnitOverlays.h"
#include "VersionCheck.h"
#include "frmBestSites.h"
#include "frmCombine.h"
#include "frmKeep.h"
#include "frmLink.h"
#include "frmMain.h"
#include "frmMerge.h"
#include "frmPic.h"
#include "frmPicPro.h"

using namespace orv;

namespace {

using testkit::kSampleNet;

// Takes the documents the program hands to the desktop instead of a viewer.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

class WalkRefusals : public testkit::ProgramWalk {
protected:
    void SetUp() override {
        ProgramWalk::SetUp();
        keepRunner = [this](QDialog& d) {
            if (auto* keep = qobject_cast<frmKeep*>(&d)) preselected << keep->answer(0)->isChecked();
            if (keepAnswer >= 0) KeepChoice = static_cast<int16_t>(keepAnswer);
            return int(QDialog::Accepted);
        };
        for (const char* scheme : {"file", "http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &urls, "open");
    }
    void TearDown() override {
        for (const char* scheme : {"file", "http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        ProgramWalk::TearDown();
    }

    QList<bool> preselected;
    int keepAnswer = -1;
    UrlCatcher urls;
};

// Radio coverage > Combined cartesian: "Load settings" of damaged files and "Load" of coverage data
// files that paint nothing say why and change nothing.
TEST_F(WalkRefusals, CombinedCoverageRefusesDamagedFilesWithTheirReason) {
    startOnSample();
    const auto drawSize = CoverageDrawSize;
    const auto ranges = CombinedRange;
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } settings[] = {
        {"empty.cov", QByteArray(), "empty"},
        {"letter.cov", "Dear user,\r\n", "line 1"},
        {"cut.cov",
         "1223.122\r\n" + Nets(1).Name.toLatin1() + "\r\n" + Units(1).Name.trimmed().toLatin1() + "\r\n1\r\n",
         "cut short"},
    };
    for (const auto& c : settings) {
        SCOPED_TRACE(c.name);
        const QString path = write(QString::fromLatin1(c.name), c.bytes);
        chooseFile(path, [](QDialog& d) {
            if (auto* w = qobject_cast<frmCombine*>(&d)) w->loadSettingsButton->click();
            return int(QDialog::Rejected);
        });
        answers.clear();
        run("mnuCov(1)");
        ASSERT_EQ(answers.shown().size(), 1) << answers.shown().join(" | ").toStdString();
        EXPECT_TRUE(answers.last().contains(path)) << answers.last().toStdString();
        EXPECT_TRUE(answers.last().contains(QLatin1String(c.reason))) << answers.last().toStdString();
        EXPECT_EQ(CoverageDrawSize, drawSize);
        EXPECT_EQ(CombinedRange, ranges);
    }
    const QImage before = map->Picture1->currentImage();
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("Range\t40.0dB\r\nLatitude\tLongitude\tRx(dB)\tBest unit\r\n")}) {
        const QString path = write("CoverageData.txt", bytes);
        chooseFile(path, [](QDialog& d) {
            if (auto* w = qobject_cast<frmCombine*>(&d)) w->loadDataButton->click();
            return d.result();
        });
        answers.clear();
        keepCaptions.clear();
        run("mnuCov(1)");
        EXPECT_TRUE(keepCaptions.isEmpty());
        ASSERT_EQ(answers.shown().size(), 1) << answers.shown().join(" | ").toStdString();
        EXPECT_TRUE(answers.last().contains(path)) << answers.last().toStdString();
        EXPECT_NE(status(), "Completed.");
        EXPECT_EQ(map->Picture1->currentImage(), before);
    }
}

// A new picture window has no georeference: the coverages and the merge window, which need one, say
// so instead of doing nothing.
TEST_F(WalkRefusals, CoveragesOnAPictureWithoutGeoreferenceSayWhy) {
    startOnSample();
    frmPic* plain = nullptr;
    {
        // File > Open picture of a plain picture without side files.
        QImage img(64, 48, QImage::Format_RGB32);
        img.fill(Qt::white);
        const QString path = ws.file("plain.bmp");
        ASSERT_TRUE(img.save(path));
        chooseFile(path);
        run("mnuFileOpenPic");
        for (frmPic* w : PictureWindows())
            if (w != map) plain = w;
    }
    ASSERT_NE(plain, nullptr);
    for (const char* item : {"mnuCov(1)", "mnuCov(2)", "mnuCov(4)", "mnuEditMerge"}) {
        SCOPED_TRACE(item);
        ActivatePictureWindow(plain);
        answers.clear();
        dialogs.clear();
        run(QString::fromLatin1(item));
        EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join(", ").toStdString();
        ASSERT_EQ(answers.shown().size(), 1);
        EXPECT_TRUE(answers.last().contains("has no georeference")) << answers.last().toStdString();
        EXPECT_TRUE(answers.last().contains(plain->caption())) << answers.last().toStdString();
    }
}

// Draw objects > Import from text file of a file that is no text, or whose objects draw nothing: the
// reason, no keep question, no "Completed.", the picture as it was.
TEST_F(WalkRefusals, ImportFromTextFileThatDrawsNothingSaysWhy) {
    startOnSample();
    // The end of the first task of a run lays the network links over the map picture: let that
    // happen before the pictures are compared.
    BeginTask(1);
    EndTask();
    QApplication::processEvents();
    const QImage before = map->Picture1->currentImage();
    const struct {
        const char* name;
        QByteArray bytes;
        const char* says;
    } cases[] = {
        {"photo.txt", QByteArray("\xff\xd8\xff\xe0\0\x10JFIF\0", 11) + QByteArray(500, '\x02'), "not a text file"},
        {"far.txt", "BEGIN NOTE\r\n-45,170,far away\r\n", "None of the lines, symbols and notes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(QString::fromLatin1(c.name), c.bytes);
        chooseFile(path);
        answers.clear();
        keepCaptions.clear();
        run("mnuImpTxt");
        EXPECT_TRUE(keepCaptions.isEmpty()) << keepCaptions.join(", ").toStdString();
        ASSERT_EQ(answers.shown().size(), 1) << answers.shown().join(" | ").toStdString();
        EXPECT_TRUE(answers.last().contains(path)) << answers.last().toStdString();
        EXPECT_TRUE(answers.last().contains(QLatin1String(c.says))) << answers.last().toStdString();
        EXPECT_NE(status(), "Completed.");
        EXPECT_EQ(map->Picture1->currentImage(), before);
    }
}

// Observation views from the radio link window, one after the other: the link line and the units the
// link window drew over the map are not painted into the terrain, so the second view is the first.
TEST_F(WalkRefusals, ObservationViewsShowTheMapWithoutTheLinksDrawings) {
    startOnSample();
    OpenRadioLink(1, 2);
    QPointer<frmLink> link = LinkWindow();
    ASSERT_TRUE(link && link->isVisible());
    QList<QImage> views;
    for (int k = 0; k < 3; ++k) {
        link->observeAction(4)->trigger();  // 40 degrees
        ASSERT_TRUE(WaitIdle(120000));
        ASSERT_TRUE(link);
        views << link->shownPicture();
    }
    // The link window has drawn the link over the map meanwhile.
    ASSERT_NE(map->Picture1->currentImage(), map->Picture1->kept());
    EXPECT_EQ(views[1], views[0]);
    EXPECT_EQ(views[2], views[0]);
    CloseRadioLink();
    QApplication::processEvents();
}

// A pattern file that is not text (a picture saved under a pattern's name), chosen for a fixed
// unit, stops the run before it paints anything, and the message names the file and the line.
TEST_F(WalkRefusals, APatternThatIsNotTextIsNamedAndNothingIsPainted) {
    startOnSample();
    QFile f(UserDataFolder() + "broken.ant");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("-6\r\n-6\r\nGIF89a\x01\x00\x01\x00\r\n", 20));
    f.close();
    const QImage before = map->Picture1->currentImage();
    onDialog = [](QDialog& d) {
        if (auto* w = qobject_cast<frmCombine*>(&d)) {
            w->mobileList->setCurrentIndex(1);
            w->netList->setCurrentIndex(0);
            w->unitList->item(0)->setCheckState(Qt::Checked);
            UnitAntennaFile(1) = "broken.ant";
            w->applyButton->click();
        }
        return d.result();
    };
    run("mnuCov(1)");
    EXPECT_TRUE(keepCaptions.isEmpty());
    ASSERT_FALSE(answers.shown().isEmpty());
    EXPECT_TRUE(answers.last().contains(UserDataFolder() + "broken.ant")) << answers.last().toStdString();
    EXPECT_TRUE(answers.last().contains("line 3 holds bytes that are not text")) << answers.last().toStdString();
    EXPECT_EQ(map->Picture1->currentImage(), before);
    QFile::remove(UserDataFolder() + "broken.ant");
}

// Help > Contents and Search with nothing that can show the manual.
TEST_F(WalkRefusals, HelpWithoutABrowserSaysSo) {
    startOnSample();
    for (const char* scheme : {"file", "http", "https"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", ws.path().toLocal8Bit());
    for (const char* item : {"mnuHelpContents", "mnuHelpSearch"}) {
        SCOPED_TRACE(item);
        answers.clear();
        run(QString::fromLatin1(item));
        ASSERT_EQ(answers.shown().size(), 1);
        EXPECT_TRUE(answers.last().contains("web browser")) << answers.last().toStdString();
    }
    qputenv("PATH", path);
}

// Edit > Flood with "abc" as the height: the box is named and the dialog stays for a correction,
// with the picture and the stored height as they were and no question to keep a drawing of nothing;
// corrected, the flood is drawn.
TEST_F(WalkRefusals, FloodWithAHeightThatIsNoNumberSaysSoAndWaitsForOne) {
    startOnSample();
    WriteSetting(QStringLiteral("FloodHeight"), QStringLiteral("5"));
    const QImage before = map->Picture1->currentImage();
    QStringList afterRefusal;
    bool stayed = false;
    bool pictureKept = false;
    keepAnswer = KeepInActualPicture;
    onDialog = [&](QDialog& d) {
        auto* w = qobject_cast<frmFlood*>(&d);
        if (!w) return int(QDialog::Rejected);
        QTimer::singleShot(0, w, [&, w] {
            w->flatCheck->setChecked(false);
            w->heightEdit->setText(QStringLiteral("abc"));
            w->executeButton->click();
            afterRefusal = answers.shown();
            stayed = w->isVisible();
            pictureKept = map->Picture1->currentImage() == before && keepCaptions.isEmpty() &&
                          ReadSetting(QStringLiteral("FloodHeight"), QString()) == QLatin1String("5");
            w->heightEdit->setText(QStringLiteral("20"));
            w->executeButton->click();
        });
        return d.exec();
    };
    run("mnuFlood");
    ASSERT_EQ(afterRefusal.size(), 1) << afterRefusal.join(" | ").toStdString();
    EXPECT_TRUE(afterRefusal[0].contains("\"Height above (m)\"")) << afterRefusal[0].toStdString();
    EXPECT_TRUE(afterRefusal[0].contains("\"abc\"")) << afterRefusal[0].toStdString();
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(pictureKept);
    // The corrected height floods and asks to keep the drawing.
    EXPECT_EQ(answers.shown().size(), 1) << answers.shown().join(" | ").toStdString();
    EXPECT_EQ(keepCaptions.size(), 1);
    EXPECT_NE(map->Picture1->currentImage(), before);
    EXPECT_EQ(ReadSetting(QStringLiteral("FloodHeight"), QString()), QStringLiteral("20"));
}

// Help > "Check for web update" finds a newer version; Yes with no updater beside the program and no
// browser for the download page: the user is told where to get it, and the program goes on.
TEST_F(WalkRefusals, ANewVersionWithNeitherUpdaterNorBrowserSaysWhereToGetIt) {
    testkit::LoopbackHttp server;
    ASSERT_TRUE(server.listening());
    server.serve("/ovs/version.html", "<p>Version 999.0.0</p>");
    startOnSample();
    ASSERT_FALSE(QFile::exists(UpdaterPath()));
    SetVersionSiteAddresses(server.url("/ovs/"), QString());
    WWWsite1 = true;
    WWWsite2 = false;
    for (const char* scheme : {"file", "http", "https"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", ws.path().toLocal8Bit());
    answers.push(MsgResult::Yes);
    run("mnuHelpCheck");
    qputenv("PATH", path);
    SetVersionSiteAddresses(QString(), QString());
    ASSERT_EQ(answers.shown().size(), 2) << answers.shown().join(" | ").toStdString();
    EXPECT_EQ(answers.shown()[0], "New version 999.0.0 is available. Get new version ?");
    EXPECT_TRUE(answers.last().contains(server.url("/ovs/download.html"))) << answers.last().toStdString();
    EXPECT_TRUE(answers.last().contains("no web browser")) << answers.last().toStdString();
    EXPECT_TRUE(main->isVisible());
}

// Best sites: the route drawn with "Draw", then Apply from the window shown again, paints the search.
TEST_F(WalkRefusals, BestSitesAfterDrawingTheRoutePaints) {
    startOnSample();
    // A track across the middle of the map.
    const float lonW = MapBounds.lon1, lonE = MapBounds.lon2, latN = MapBounds.lat1, latS = MapBounds.lat4;
    QByteArray track =
        "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in Feet\r\nReserved 3\r\n"
        "0,2,255,Track,0,0,2,8421376\r\n3\r\n";
    for (int k = 1; k <= 3; ++k)
        track += QByteArray::number((latN + latS) / 2, 'f', 6) + "," +
                 QByteArray::number(lonW + (lonE - lonW) * k / 4, 'f', 6) + ",0,0,0,,\r\n";
    const QString route = write("walk.plt", track);
    QPointer<frmBestSites> window;
    keepAnswer = KeepInActualPicture;
    // The window runs modally as for the user, who sets the route and presses "Draw" in it.
    onDialog = [&](QDialog& d) {
        auto* w = qobject_cast<frmBestSites*>(&d);
        if (!w) return int(QDialog::Rejected);
        window = w;
        QTimer::singleShot(0, w, [w, route] {
            w->modeOptions[1]->click();
            w->mobileList->setCurrentIndex(1);
            w->rebuildNetList();
            w->routeBox->setText(route);
            w->drawButton->click();
        });
        return d.exec();
    };
    run("mnuCov(4)");
    ASSERT_FALSE(window.isNull());
    ASSERT_TRUE(window->isVisible());
    ASSERT_EQ(keepCaptions, QStringList{"Keep route in picture ?"});
    const QImage withRoute = map->Picture1->kept();
    keepCaptions.clear();
    window->applyButton->click();
    EXPECT_TRUE(WaitIdle(120000));
    EXPECT_EQ(keepCaptions, QStringList{"Keep coverage in picture ?"});
    EXPECT_EQ(status(), "Completed.") << answers.shown().join(" | ").toStdString();
    EXPECT_NE(map->Picture1->kept(), withRoute);
}

// After "Do not keep" the next keep question offers "Keep in actual picture", so that Enter keeps.
TEST_F(WalkRefusals, TheKeepQuestionNeverPreselectsDoNotKeep) {
    startOnSample();
    keepAnswer = DoNotKeep;
    run("mnuCorners");
    ASSERT_EQ(keepCaptions.size(), 1);
    ASSERT_EQ(KeepChoice, DoNotKeep);
    keepAnswer = -1;
    preselected.clear();
    keepCaptions.clear();
    for (const char* item : {"mnuCorners", "mnuDisScale(0)"}) run(QString::fromLatin1(item));
    ASSERT_EQ(keepCaptions.size(), 2);
    for (bool keep : preselected) EXPECT_TRUE(keep);
}

// With "Networks autoRedraw" ticked, the units come back after the map is drawn anew.
TEST_F(WalkRefusals, UnitsComeBackAfterARedrawWithAutoRedraw) {
    startOnSample();
    ASSERT_TRUE(main->action("mnuViewAutoRedraw")->isChecked());
    run("mnuShowNet(0)");
    const int shown = VisibleUnitLabels(map);
    ASSERT_GT(shown, 0);
    // Picture properties > Apply.
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<frmPicPro*>(QApplication::activeModalWidget())) d->applyButton->click();
    });
    run("mnuFilePic");
    EXPECT_EQ(VisibleUnitLabels(map), shown);
    // Force gray scale, kept in the picture.
    keepAnswer = KeepInActualPicture;
    answers.push(MsgResult::Yes);
    run("mnuGrey");
    EXPECT_EQ(VisibleUnitLabels(map), shown);
    // Unticked: the redraw leaves them off.
    main->action("mnuViewAutoRedraw")->trigger();
    ASSERT_FALSE(main->action("mnuViewAutoRedraw")->isChecked());
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<frmPicPro*>(QApplication::activeModalWidget())) d->applyButton->click();
    });
    run("mnuFilePic");
    EXPECT_EQ(VisibleUnitLabels(map), 0);
}

// The project looked at in Networks properties and its map drawn again, nothing changed, then
// File > Open networks: nothing to save. Once a drawing is kept in the map picture, it is offered.
TEST_F(WalkRefusals, OpeningNetworksOverAnUntouchedProjectAsksNothing) {
    startOnSample();
    onDialog = [](QDialog& d) {
        d.accept();
        return int(QDialog::Accepted);
    };
    run("mnuFileNet");
    ASSERT_TRUE(dialogs.contains("orv::frmNet")) << dialogs.join(", ").toStdString();
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<frmPicPro*>(QApplication::activeModalWidget())) d->applyButton->click();
    });
    run("mnuFilePic");
    ASSERT_TRUE(map->PicIsNew);
    chooseFile(kSampleNet);
    dialogs.clear();
    answers.clear();
    run("mnuFileOpenNet");
    EXPECT_FALSE(dialogs.contains("orv::frmSaveNet")) << dialogs.join(", ").toStdString();
    EXPECT_TRUE(answers.shown().isEmpty()) << answers.shown().join(" | ").toStdString();
    EXPECT_EQ(CurrentNetFile, kSampleNet);

    ASSERT_FALSE(PictureWindows().empty());
    map = PictureWindows().front();
    ActivatePictureWindow(map);
    keepAnswer = KeepInActualPicture;
    run("mnuCorners");
    chooseFile(kSampleNet);
    dialogs.clear();
    run("mnuFileOpenNet");
    EXPECT_TRUE(dialogs.contains("orv::frmSaveNet")) << dialogs.join(", ").toStdString();
}

}  // namespace

#include "test_menu_walk_refusals.moc"
