// A walk through the commands that bring outside pictures and georeferences in, on the sample project,
// each with the bad or missing input a new user meets: every command either does its work or says
// why not in a message, changes nothing on refusal, and never asks the keep question over a picture
// on which nothing was drawn. Servers are on loopback.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>

#include "AppSettings.h"
#include "CommonDialogs.h"
#include "KeepDrawing.h"
#include "LoopbackHttp.h"
#include "MapData.h"
#include "MapRequests.h"
#include "MergeSources.h"
#include "ProgramHooks.h"
#include "SampleProgram.h"
#include "ScriptedAnswers.h"
#include "Startup.h"
#include "StatusStrip.h"
#include "Task.h"
#include "frmKeep.h"
#include "frmMain.h"
#include "frmMerge.h"
#include "frmPic.h"

using namespace orv;
using testkit::LoopbackHttp;

namespace {

using testkit::kSampleNet;

QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage Solid(int w, int h, QRgb colour) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

class OutsideSourcesWalk : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testkit::PrepareProgram(); }
    void SetUp() override {
        ASSERT_TRUE(QFile::exists(kSampleNet));
        ASSERT_TRUE(http.listening());
        // The keep question is answered as `keepAnswer` says, and recorded.
        SetKeepDialogRunner([this](QDialog& d) {
            keepQuestions << d.windowTitle();
            if (auto* keep = qobject_cast<frmKeep*>(&d)) keep->answer(keepAnswer)->click();
            return int(QDialog::Accepted);
        });
        answers.setFallback(MsgResult::Ok);
        main = testkit::StartOnSample();
        ASSERT_NE(main, nullptr);
        main->show();
        QApplication::processEvents();
        ASSERT_FALSE(PictureWindows().empty());
        map = PictureWindows().front();
        ActivatePictureWindow(map);
        ResetMapServiceSettings();
        LandCoverFile.clear();
    }
    void TearDown() override {
        SetMergeDialogRunner({});
        SetKeepDialogRunner({});
        SetDialogRunner({});
        ResetMapServiceSettings();
        LandCoverFile.clear();
        AdrgDrive.clear();
        main.reset();
    }
    void run(const char* name, int index = 0) {
        Command c = FindCommand(QString::fromLatin1(name));
        ASSERT_TRUE(c) << name;
        c(index);
        QApplication::processEvents();
    }
    // The merge window over the sample map, set up by `choose` and applied; what it showed at
    // opening is recorded.
    void merge(const std::function<void(frmMerge&)>& choose) {
        SetMergeDialogRunner([&](frmMerge& w) {
            openedOn = w.SourceIndex;
            openedOnEnabled = w.sourceOptions[size_t(w.SourceIndex)]->isEnabled() &&
                              w.sourceOptions[size_t(w.SourceIndex)]->isChecked();
            openedWithMode = false;
            for (QRadioButton* b : w.modeOptions) openedWithMode = openedWithMode || b->isChecked();
            if (choose) choose(w);
            w.ApplyClick();
            stayedOpen = w.result() != QDialog::Accepted;
            return w.result();
        });
        ActivatePictureWindow(map);
        run("mnuEditMerge");
    }
    QString status() const { return main->statusStrip()->statusLabel()->text(); }
    // The picture windows a user sees.
    int shownWindows() const {
        int n = 0;
        for (QMdiSubWindow* w : main->mdiArea()->subWindowList())
            if (w->isVisible()) ++n;
        return n;
    }
    void clear() {
        answers.clear();
        keepQuestions.clear();
        main->statusStrip()->statusLabel()->clear();
    }

    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
    std::unique_ptr<frmMain> main;
    frmPic* map = nullptr;
    LoopbackHttp http;
    QStringList keepQuestions;
    int keepAnswer = KeepInActualPicture;
    int openedOn = 0;
    bool openedOnEnabled = false, openedWithMode = false, stayedOpen = false;
};

// With no server set, the window opens on a source that can run, with an operation chosen; Apply
// on the land cover without a file says so and leaves the window open.
TEST_F(OutsideSourcesWalk, MergeWindowOpensOnASourceThatCanRun) {
    const QImage before = map->Picture1->currentImage();
    clear();
    merge(nullptr);
    EXPECT_TRUE(openedOnEnabled) << "opened on source " << openedOn;
    EXPECT_TRUE(openedWithMode);
    EXPECT_TRUE(MergeSourceAvailable(int16_t(openedOn)));
    EXPECT_EQ(openedOn, SourceLandCover);  // the first of the list that runs without a server
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_TRUE(answers.last().startsWith("No land cover file is chosen")) << answers.last().toStdString();
    EXPECT_TRUE(keepQuestions.isEmpty());
    EXPECT_EQ(map->Picture1->currentImage(), before);
}

// The sources that cannot work on the sample map: each is refused with its reason, nothing drawn,
// no keep question, no "Completed.".
TEST_F(OutsideSourcesWalk, SourcesThatCannotWorkSayWhy) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        int source;
        const char* says;
        QString chartFolder = {};  // the ADRG - CADRG folder typed in the window
        bool cadrg = false;        // "Compressed (CADRG)" ticked
    };
    const QString flatFolder = ws.file("empty-charts");
    QDir().mkpath(flatFolder);
    // A chart folder whose only ADRG distribution is damaged.
    const QString damagedAdrg = ws.file("damaged-adrg");
    QDir().mkpath(damagedAdrg + "/n50");
    {
        QFile thf(damagedAdrg + "/n50/TRANSH01.THF");
        ASSERT_TRUE(thf.open(QIODevice::WriteOnly));
        thf.write("not a transmittal header");
    }
    // A CADRG folder that holds only a frame cut short, over the sample map.
    const QString cutCadrg = ws.file("cut-cadrg");
    QDir().mkpath(cutCadrg + "/zone1");
    {
        const float lonW = MapBounds.lon1, lonE = MapBounds.lon2, latN = MapBounds.lat1, latS = MapBounds.lat4;
        const QString corners = QStringLiteral("%1 %2 %1 %3 %4 %3 %4 %2")
                                    .arg(double(latN) + 0.1, 0, 'f', 4)
                                    .arg(double(lonW) - 0.1, 0, 'f', 4)
                                    .arg(double(lonE) + 0.1, 0, 'f', 4)
                                    .arg(double(latS) - 0.1, 0, 'f', 4);
        QProcess writer;
        writer.start(QStringLiteral("python3"), {QStringLiteral(ORV_SOURCE_DIR "/charts/tests/cadrg_writer.py"),
                                                 ws.file("whole.ntf"), ws.file("whole.ppm"), "--corners", corners});
        ASSERT_TRUE(writer.waitForFinished(60000));
        ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
        QFile whole(ws.file("whole.ntf"));
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        QFile cut(cutCadrg + "/zone1/frame1.ntf");
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        cut.write(whole.read(2000));
    }
    // The end of the first task of a run lays the network links over the map picture: let that
    // happen before the pictures are compared.
    BeginTask(1);
    EndTask();
    QApplication::processEvents();
    const Case cases[] = {
        {"ADRG folder without charts", [&] { AdrgDrive = flatFolder; }, SourceAdrg, "No ADRG file found in",
         flatFolder},
        {"ADRG folder with a damaged chart", [] {}, SourceAdrg, "cannot be read", damagedAdrg},
        {"CADRG folder with only a cut frame", [] {}, SourceAdrg, "cannot be read", cutCadrg, true},
        {"Toporama outside Canada", [this] { MapServices.toporama = http.url(QString()); }, SourceToporama,
         "Toporama sheets cover Canada only"},
        {"land cover file missing", [this] { LandCoverFile = ws.file("none.img"); }, SourceLandCover,
         "cannot be read"},
        {"Terraserver refusing every tile", [this] { MapServices.terraserver = http.url(QString()); },
         SourceTerraserver, "No TerraServerUSA tile could be had"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetMapServiceSettings();
        c.setUp();
        const QImage before = map->Picture1->currentImage();
        clear();
        merge([&](frmMerge& w) {
            if (c.source == SourceAdrg) {
                w.adrgFolderEdit->setText(c.chartFolder);
                w.compressedCheck->setChecked(c.cadrg);
            }
            w.SourceClick(c.source);
        });
        ASSERT_FALSE(answers.shown().isEmpty());
        EXPECT_TRUE(answers.shown().join(" | ").contains(QString::fromLatin1(c.says)))
            << answers.shown().join(" | ").toStdString();
        // Charts that are there are never "not found".
        if (!c.chartFolder.isEmpty() && c.chartFolder != flatFolder)
            EXPECT_FALSE(answers.shown().join(" | ").contains("file found")) << answers.shown().join(" | ").toStdString();
        EXPECT_TRUE(keepQuestions.isEmpty());
        EXPECT_NE(status(), "Completed.");
        EXPECT_EQ(map->Picture1->currentImage(), before);
        EXPECT_EQ(TaskState, 0);
    }
    // Without a server the tiled sources cannot be chosen at all.
    ResetMapServiceSettings();
    TerraserverPath.clear();
    ToporamaPath.clear();
    EXPECT_FALSE(MergeSourceAvailable(SourceToporama));
    EXPECT_FALSE(MergeSourceAvailable(SourceTerraserver));
}

// A street-map server answering PNG is merged as a GIF answer is.
TEST_F(OutsideSourcesWalk, StreetMapAnsweredInPngIsMerged) {
    MapServices.mapQuest = http.url(QString());
    http.setFallback([](const QString&) {
        LoopbackHttp::Answer a;
        a.body = Encoded(Solid(64, 64, qRgb(0, 0, 230)), "PNG");
        return a;
    });
    clear();
    merge([](frmMerge& w) {
        w.SourceClick(SourceMapQuest);
        w.ModeClick(0);
    });
    EXPECT_TRUE(answers.shown().isEmpty()) << answers.shown().join(" | ").toStdString();
    EXPECT_EQ(keepQuestions, QStringList{"Keep MapQuest in picture ?"});
    EXPECT_EQ(QColor(map->Picture1->kept().pixel(150, 150)), QColor(0, 0, 230));
    EXPECT_EQ(status(), "Completed.");
}

// A street-map server that answers with a page, or with nothing: the message names what came back
// (not the connection, which worked); no keep question, nothing drawn, no "Completed.".
TEST_F(OutsideSourcesWalk, StreetMapAnsweredWithAPageOrNothingNamesIt) {
    MapServices.mapQuest = http.url(QString());
    const struct {
        const char* name;
        LoopbackHttp::Answer answer;
        const char* says;
    } cases[] = {
        {"page", [] {
             LoopbackHttp::Answer a;
             a.body = "<html><head><title>Quota</title></head><body>Daily quota exceeded</body></html>";
             a.contentType = "text/html; charset=UTF-8";
             return a;
         }(), "text/html; charset=UTF-8"},
        {"nothing", LoopbackHttp::Answer{}, "without any data"},
    };
    // The end of the first task of a run lays the network links over the map picture: let that
    // happen before the pictures are compared.
    BeginTask(1);
    EndTask();
    QApplication::processEvents();
    const QImage before = map->Picture1->currentImage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        http.setFallback([&c](const QString&) { return c.answer; });
        clear();
        merge([](frmMerge& w) { w.SourceClick(SourceMapQuest); });
        ASSERT_EQ(answers.shown().size(), 1) << answers.shown().join(" | ").toStdString();
        EXPECT_TRUE(answers.last().contains(QString::fromLatin1(c.says))) << answers.last().toStdString();
        EXPECT_FALSE(answers.last().contains("connexion")) << answers.last().toStdString();
        if (QByteArray(c.name) == "page")
            EXPECT_TRUE(answers.last().contains("Quota Daily quota exceeded")) << answers.last().toStdString();
        EXPECT_TRUE(keepQuestions.isEmpty());
        EXPECT_NE(status(), "Completed.");
        EXPECT_EQ(map->Picture1->currentImage(), before);
    }
}

// A street map whose chunked answer is cut short after a whole picture (a chunk size that cannot be
// read, which Qt takes for the closing chunk): a broken download, said as one; nothing is merged,
// no keep question, no "Completed.".
TEST_F(OutsideSourcesWalk, AChunkedAnswerCutShortIsABrokenDownload) {
    MapServices.mapQuest = http.url(QString());
    const QByteArray png = Encoded(Solid(64, 64, qRgb(0, 0, 230)), "PNG");
    http.setFallback([png](const QString&) {
        LoopbackHttp::Answer a;
        a.raw = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n" +
                QByteArray::number(png.size(), 16) + "\r\n" + png + "\r\nffffffffffffffff\r\nthe rest\r\n0\r\n\r\n";
        return a;
    });
    BeginTask(1);
    EndTask();
    QApplication::processEvents();
    const QImage before = map->Picture1->currentImage();
    clear();
    merge([](frmMerge& w) {
        w.SourceClick(SourceMapQuest);
        w.ModeClick(0);
    });
    ASSERT_EQ(answers.shown().size(), 1) << answers.shown().join(" | ").toStdString();
    EXPECT_EQ(answers.last(), "Unabled to get Map picture\nPlease verify your internet connexion");
    EXPECT_TRUE(keepQuestions.isEmpty());
    EXPECT_NE(status(), "Completed.");
    EXPECT_EQ(map->Picture1->currentImage(), before);
}

// Aerial tiles at 1 m over the 30 km sample map: only as many tiles as the picture can show are
// asked for, at the resolution it needs.
TEST_F(OutsideSourcesWalk, AerialTilesAskOnlyForWhatThePictureShows) {
    MapServices.terraserver = http.url(QString());
    http.setFallback([](const QString&) {
        LoopbackHttp::Answer a;
        a.body = Encoded(Solid(200, 200, qRgb(250, 250, 250)), "JPEG");
        return a;
    });
    clear();
    merge([](frmMerge& w) {
        w.SourceClick(SourceTerraserver);
        w.ResolutionClick(0);  // "1m"
    });
    const int W = map->Picture1->ScaleWidth(), H = map->Picture1->ScaleHeight();
    const QStringList lines = http.requestLines();
    ASSERT_FALSE(lines.isEmpty());
    // A tile spans more than 50 picture pixels: at most (W / 50 + 3) x (H / 50 + 3) tiles.
    EXPECT_LE(lines.size(), (W / 50 + 3) * (H / 50 + 3));
    for (const QString& line : lines) EXPECT_FALSE(line.contains("&S=10&")) << line.toStdString();
    EXPECT_EQ(keepQuestions, QStringList{"Keep TerraServerUSA in picture ?"});
}

// City labels and objects on the World Map: the reason, no keep question.
TEST_F(OutsideSourcesWalk, CityLabelsOnTheWorldMapSayWhy) {
    run("mnuViewWorld");
    frmPic* world = ActivePicture();
    ASSERT_NE(world, nullptr);
    ASSERT_EQ(world->caption(), "World Map");
    const QImage before = world->Picture1->currentImage();
    clear();
    run("mnuObjects", 4);
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_TRUE(answers.last().contains("not on the World Map")) << answers.last().toStdString();
    EXPECT_TRUE(keepQuestions.isEmpty());
    EXPECT_EQ(world->Picture1->currentImage(), before);
}

// A picture whose side file holds corners that are no positions opens without georeference, and
// the message names the side file.
TEST_F(OutsideSourcesWalk, DamagedSideFilesAreRefusedWithTheirName) {
    for (const char* corner : {"999", "abc", "1e308", "nan"}) {
        SCOPED_TRACE(corner);
        const QString picture = ws.file(QStringLiteral("scan_%1.png").arg(QString::fromLatin1(corner)));
        ASSERT_TRUE(Solid(40, 30, qRgb(10, 200, 10)).save(picture));
        QFile dat(picture.left(picture.size() - 3) + "dat");
        ASSERT_TRUE(dat.open(QIODevice::WriteOnly));
        dat.write("2\r\n5,46\r\n7,46\r\n" + QByteArray(corner) + "," + QByteArray(corner) +
                  "\r\n5,45\r\nscan\r\n");
        dat.close();
        SetDialogRunner([&](QDialog& d) {
            auto* f = qobject_cast<QFileDialog*>(&d);
            if (!f) return int(QDialog::Rejected);
            f->selectFile(picture);
            return int(QDialog::Accepted);
        });
        clear();
        run("mnuFileOpenPic");
        SetDialogRunner({});
        ASSERT_EQ(answers.shown().size(), 1);
        EXPECT_TRUE(answers.last().contains(QFileInfo(dat.fileName()).fileName() + ", line 4"))
            << answers.last().toStdString();
        frmPic* opened = ActivePicture();
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->filename, picture);
        EXPECT_EQ(opened->Pictype, PicNone);
        EXPECT_EQ(opened->lat3, 0);
    }
}

// "Do not keep" after Projection leaves no empty window; keeping it leaves the projected picture.
TEST_F(OutsideSourcesWalk, ProjectionNotKeptLeavesNoEmptyWindow) {
    const int windows = shownWindows();
    keepAnswer = DoNotKeep;
    clear();
    run("mnuProject");
    QApplication::processEvents();
    EXPECT_EQ(keepQuestions, QStringList{"Keep merged picture in picture ?"});
    EXPECT_EQ(shownWindows(), windows);
    keepAnswer = KeepInActualPicture;
    ActivatePictureWindow(map);
    run("mnuProject");
    QApplication::processEvents();
    EXPECT_EQ(shownWindows(), windows + 1);
}

// A picture too large for a picture window is refused before it is made, with its size and memory.
TEST_F(OutsideSourcesWalk, APictureTooLargeIsRefusedBeforeItIsMade) {
    QImage huge(12000, 12000, QImage::Format_Mono);
    ASSERT_FALSE(huge.isNull());
    huge.fill(0);
    QApplication::clipboard()->setImage(huge);
    const int windows = shownWindows();
    const QImage before = map->Picture1->kept();
    clear();
    run("mnuEditPasteNew");
    ActivatePictureWindow(map);
    run("mnuEditPaste");
    ASSERT_EQ(answers.shown().size(), 2);
    EXPECT_TRUE(answers.last().startsWith("The picture would be 12000 x 12000 pixels and take 1.2 GB"))
        << answers.last().toStdString();
    EXPECT_EQ(shownWindows(), windows);
    EXPECT_EQ(map->Picture1->kept(), before);
}

// A Quo Vadis picture whose calibration lays it beside the map, and one whose ".cal" file is random
// bytes: each says why nothing was merged, asks no keep question and never ends "Completed."; one
// that lies over the map is merged and asked about.
TEST_F(OutsideSourcesWalk, QuoVadisMapsThatDrawNothingSayWhy) {
    const double lonW = std::min(map->lon1, map->lon4), lonE = std::max(map->lon2, map->lon3);
    const double latS = std::min(map->lat3, map->lat4), latN = std::max(map->lat1, map->lat2);
    ASSERT_GT(lonE, lonW);
    ASSERT_GT(latN, latS);
    // A 300 x 200 map whose calibration grid spans lonW + shift .. lonE + shift and latS .. latN.
    auto writeMap = [this](const QString& name, double west, double east, double south, double north) {
        const QString path = ws.file(name + ".png");
        EXPECT_TRUE(Solid(300, 200, qRgb(250, 20, 20)).save(path, "PNG"));
        QFile cal(ws.file(name + "_png.cal"));
        EXPECT_TRUE(cal.open(QIODevice::WriteOnly));
        const double xs[3] = {0, 150, 299}, ys[3] = {0, 100, 199};
        for (int n = 0; n < 9; ++n)
            cal.write(QStringLiteral("c%1_x %2\r\nc%1_y %3\r\n").arg(n + 1).arg(xs[n % 3]).arg(ys[n / 3]).toLatin1());
        for (int n = 0; n < 3; ++n) {
            cal.write(QStringLiteral("c%1_lat %2\r\n").arg(n + 1).arg(north + (south - north) * n / 2, 0, 'f', 6).toLatin1());
            cal.write(QStringLiteral("c%1_lon %2\r\n").arg(n + 1).arg(west + (east - west) * n / 2, 0, 'f', 6).toLatin1());
        }
        return path;
    };
    const QString beside = writeMap("beside", lonW + 30, lonE + 30, latS, latN);
    const QString random = writeMap("random", lonW, lonE, latS, latN);
    {
        QFile cal(ws.file("random_png.cal"));
        ASSERT_TRUE(cal.open(QIODevice::WriteOnly));
        QByteArray noise(4096, 0);
        quint32 v = 12345;
        for (char& c : noise) c = char((v = v * 1103515245u + 12345u) >> 24);
        cal.write(noise);
    }
    const QString over = writeMap("over", lonW - 0.01, lonE + 0.01, latS - 0.01, latN + 0.01);
    BeginTask(1);
    EndTask();
    QApplication::processEvents();
    struct Case {
        const char* name;
        QString path;
        const char* says;
    } cases[] = {{"map beside the picture", beside, "The map lies outside this picture"},
                 {"calibration of random bytes", random, "places none of its parts"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage before = map->Picture1->currentImage();
        clear();
        merge([&](frmMerge& w) {
            w.Quovadis = c.path;
            w.SourceClick(SourceQuoVadis);
            w.ModeClick(0);
        });
        ASSERT_EQ(answers.shown().size(), 1) << answers.shown().join(" | ").toStdString();
        EXPECT_TRUE(answers.last().contains(QString::fromLatin1(c.says))) << answers.last().toStdString();
        EXPECT_TRUE(answers.last().contains("Nothing was merged")) << answers.last().toStdString();
        EXPECT_TRUE(keepQuestions.isEmpty());
        EXPECT_NE(status(), "Completed.");
        EXPECT_EQ(map->Picture1->currentImage(), before);
        EXPECT_EQ(TaskState, 0);
    }
    clear();
    merge([&](frmMerge& w) {
        w.Quovadis = over;
        w.SourceClick(SourceQuoVadis);
        w.ModeClick(0);
    });
    EXPECT_TRUE(answers.shown().isEmpty()) << answers.shown().join(" | ").toStdString();
    EXPECT_EQ(keepQuestions, QStringList{"Keep Quo Vadis map in picture ?"});
    EXPECT_EQ(status(), "Completed.");
    const QImage merged = map->Picture1->kept();
    EXPECT_EQ(QColor(merged.pixel(merged.width() / 2, merged.height() / 2)), QColor(250, 20, 20));
}

}  // namespace
