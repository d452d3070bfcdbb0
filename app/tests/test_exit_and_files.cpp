// File > Exit on the sample project as a new user meets it, with the work a user makes there: the
// exit ends the program, the files beside the program are left as they were, and every picture
// holding work (a drawn map, a pasted picture, the 3D, stereo and observation views) is in the save
// list, ticked, and saved where the user says.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <functional>

#include "AppSettings.h"
#include "CommonDialogs.h"
#include "ConnectNetworkWindows.h"
#include "MapData.h"
#include "MapPicture.h"
#include "NetModel.h"
#include "ObservationView.h"
#include "Picture3D.h"
#include "PictureOpen.h"
#include "PictureStore.h"
#include "PictureSurface.h"
#include "ProgramHooks.h"
#include "SampleProgram.h"
#include "ScriptedAnswers.h"
#include "Settings.h"
#include "StereoPicture.h"
#include "Task.h"
#include "View3D.h"
#include "frmMain.h"
#include "frmPic.h"
#include "frmPicPro.h"
#include "frmMapPro.h"
#include "frmSaveNet.h"
#include "HgtTile.h"
#include "MapFileCodec.h"
#include "SideFiles.h"

using namespace orv;

namespace {

using testkit::kSampleNet;

const QString kExitQuestion = QStringLiteral("Are you sure you want to terminate Orvessa program?");

// What the save list showed: each line's name and whether it was ticked.
struct ListShown {
    QStringList files;
    QList<bool> ticked;
    QString leftOut;
};

class ExitAndFiles : public ::testing::Test {
public:
    static void SetUpTestSuite() { testkit::PrepareProgram(); }
    void SetUp() override {
        ASSERT_TRUE(QFile::exists(kSampleNet));
        sampleFolder = QFileInfo(kSampleNet).absolutePath();
        sample = digest();
        mine = ws.file("mine");
        ASSERT_TRUE(QDir().mkpath(mine));
        answers.setFallback(MsgResult::No);
        // A file dialog is answered with `chosen` when set, else with the same file name in the
        // user's own folder.
        SetDialogRunner([this](QDialog& d) {
            auto* f = qobject_cast<QFileDialog*>(&d);
            if (!f) return int(QDialog::Rejected);
            const QString name = QFileInfo(f->selectedFiles().value(0)).fileName();
            asked << f->windowTitle() + QLatin1Char(' ') + name;
            f->selectFile(chosen.isEmpty() ? mine + QLatin1Char('/') + name : chosen);
            chosen.clear();
            return int(QDialog::Accepted);
        });
    }
    void TearDown() override {
        SetDialogRunner(nullptr);
        SetNetworkDialogRunner({});
        main.reset();
        QApplication::processEvents();
    }

    QByteArray digest() const {
        QByteArray all;
        for (const char* name : {"Sample.net", "Sample.map", "Sample.bmp", "Sample.dat"}) {
            QFile f(sampleFolder + "/" + name);
            if (f.open(QIODevice::ReadOnly)) all += QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
        }
        return all;
    }

    void start(const QString& commandLine) {
        main = StartProgram(commandLine);
        ASSERT_NE(main, nullptr);
        main->show();
        QApplication::processEvents();
    }
    void startOnSample() {
        start(QLatin1Char('"') + kSampleNet + QLatin1Char('"'));
        ASSERT_FALSE(PictureWindows().empty());
        ActivatePictureWindow(PictureWindows().front());
    }
    void run(const char* name) {
        QAction* a = main->action(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
        QApplication::processEvents();
    }

    // File > Exit, Yes to the question and then the answers `then`; the save list, when it shows,
    // is recorded and answered by `answer` (its Yes button when none). True when the program ended.
    bool exitProgram(std::function<void(frmSaveNet&)> answer = {}, const QList<MsgResult>& then = {}) {
        list.reset();
        SetNetworkDialogRunner([this, answer](QDialog& d) {
            if (auto* w = qobject_cast<frmSaveNet*>(&d)) {
                ListShown shown;
                shown.files = w->files();
                for (int i = 0; i < w->fileList->count(); ++i)
                    shown.ticked << (w->fileList->item(i)->checkState() == Qt::Checked);
                shown.leftOut = w->leftOutLabel->isHidden() ? QString() : w->leftOutLabel->text();
                list = shown;
                if (answer)
                    answer(*w);
                else
                    w->yesButton->click();
            }
            return d.result();
        });
        QSignalSpy exited(main.get(), &frmMain::exited);
        answers.push(MsgResult::Yes);
        for (MsgResult a : then) answers.push(a);
        run("mnuFileExit");
        return exited.count() == 1;
    }

    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
    std::unique_ptr<frmMain> main;
    QString sampleFolder, mine, chosen;
    QByteArray sample;
    QStringList asked;
    std::optional<ListShown> list;
};

// A new user's first exit, untouched or after the work the sample invites: Yes ends the program,
// the sample's files stay as shipped (their lines unticked, and said so), and each new picture is
// ticked and saved under the name the user gives.
TEST_F(ExitAndFiles, OnTheSampleExitYesEndsTheProgramAndSavesTheNewPictures) {
    struct Case {
        const char* what;
        std::function<void(ExitAndFiles&)> work;
        QStringList saved;  // pictures the list saves into the user's folder
    };
    const std::vector<Case> cases = {
        {"untouched", [](ExitAndFiles&) {}, {}},
        {"File > New picture",
         [](ExitAndFiles& t) {
             QTimer::singleShot(0, [] {
                 if (auto* d = qobject_cast<frmPicPro*>(QApplication::activeModalWidget())) d->applyButton->click();
             });
             t.run("mnuFileNewPic");
         },
         {"Picture1.bmp"}},
        {"Edit > Paste as new picture",
         [](ExitAndFiles& t) {
             QImage foreign(25, 17, QImage::Format_RGB32);
             foreign.fill(qRgb(10, 200, 30));
             QGuiApplication::clipboard()->setImage(foreign);
             t.run("mnuEditPasteNew");
         },
         {"Picture1.bmp"}},
        {"Edit > Paste over the sample picture",
         [](ExitAndFiles& t) {
             QImage foreign(25, 17, QImage::Format_RGB32);
             foreign.fill(qRgb(200, 10, 30));
             QGuiApplication::clipboard()->setImage(foreign);
             t.run("mnuEditPaste");
         },
         {}},
        {"a stereo picture", [](ExitAndFiles&) { MakeStereoPicture(); }, {"Picture1.bmp"}},
        {"a 3D picture",
         [](ExitAndFiles&) {
             CurrentPicture = PictureWindows().front();
             SetView3D(false);
             View3D.width = 300, View3D.height = 200, View3D.ofx = 150, View3D.ofy = 100;
             NewPicture3D = true;
             Draw3DPicture();
         },
         {"Pic3D1.bmp"}},
        {"an observation view",
         [](ExitAndFiles&) {
             CurrentPicture = PictureWindows().front();
             DrawToNewPicture = true;
             DrawObservationView(ObservationCanvas{}, 1, 1, 2, 40, false, 0);
             DrawToNewPicture = false;
         },
         {"View1.bmp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetPictureOpen();
        ResetPicture3D();
        ResetObservationViews();
        startOnSample();
        const size_t before = PictureWindows().size();
        c.work(*this);
        QApplication::processEvents();
        EXPECT_EQ(PictureWindows().size(), before + size_t(c.saved.size()));
        asked.clear();
        answers.clear();
        EXPECT_TRUE(exitProgram());
        EXPECT_EQ(answers.shown().value(0), kExitQuestion);
        EXPECT_EQ(answers.shown().size(), 1) << answers.shown().join(" | ").toStdString();
        if (!c.saved.isEmpty() || QString(c.what).contains("Paste over")) {
            ASSERT_TRUE(list.has_value());
            // The sample's own files first, unticked, with the reason; the new pictures ticked.
            ASSERT_EQ(list->files.size(), 2 + int(before) + c.saved.size());
            for (int i = 0; i < 2 + int(before); ++i) EXPECT_FALSE(list->ticked[i]) << list->files[i].toStdString();
            for (int i = 2 + int(before); i < list->files.size(); ++i) EXPECT_TRUE(list->ticked[i]);
            EXPECT_TRUE(list->leftOut.contains(QFileInfo(kSampleNet).fileName() + " (shipped with the program)"))
                << list->leftOut.toStdString();
        }
        QStringList dialogs;
        for (const QString& name : c.saved) {
            dialogs << "Save picture " + name;
            EXPECT_GT(QFileInfo(mine + "/" + name).size(), 0) << name.toStdString();
            QFile::remove(mine + "/" + name);
            QFile::remove(mine + "/" + QFileInfo(name).completeBaseName() + ".dat");
        }
        EXPECT_EQ(asked, dialogs);
        EXPECT_EQ(digest(), sample);
        main.reset();
        QApplication::processEvents();
    }
}

// A file's bytes, to tell whether it was written.
QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A map file of 60 x 40 cells of a slope, around (11.9 E, 57.7 N), 10 km high.
void WriteMapFile(const QString& path) {
    ElevationGrid grid(60, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) grid.at(x, y) = int16_t(20 + x + y);
    MapRecord record;
    record.lon = 11.9f;
    record.lat = 57.7f;
    record.heightKm = 10;
    MapCorners corners;
    ASSERT_TRUE(ComputeCorners(record, 60, 40, corners));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(EncodeMapFile(grid, record, corners));
}

// A map file opened with File > Open map, then another map built from it with Map properties >
// Apply: the file holds another map now, so the exit list leaves it unticked (and says so); ticked
// by the user it is replaced only after the question for that file. The new map's picture takes
// the map's own picture name and is saved where the user says.
TEST_F(ExitAndFiles, AMapBuiltAfterOpeningAMapFileNeverReplacesItUnasked) {
    const QString tiles = ws.file("tiles");
    ASSERT_TRUE(QDir().mkpath(tiles));
    ASSERT_TRUE(testkit::WriteHgtTile(tiles + "/N57E011.hgt", 58, 11, [](double, double) { return 75; }));
    const QString gbg = ws.file("maps/gbg.map");
    ASSERT_TRUE(QDir().mkpath(ws.file("maps")));
    WriteMapFile(gbg);
    const QByteArray opened = Bytes(gbg);
    struct Case {
        const char* what;
        bool tick;
        MsgResult overwrite;
        bool replaced, ended;
    } cases[] = {
        {"left as listed", false, MsgResult::No, false, true},
        {"ticked, replacing answered Yes", true, MsgResult::Yes, true, true},
        {"ticked, replacing answered No", true, MsgResult::No, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetPictureOpen();
        ASSERT_TRUE(QFile::remove(gbg));
        WriteMapFile(gbg);
        startOnSample();
        chosen = gbg;
        run("mnuFileOpenMap");
        ASSERT_EQ(CurrentMapFile, gbg);
        run("mnuFileMap");
        frmMapPro* pro = MapPropertiesWindow();
        ASSERT_NE(pro, nullptr);
        pro->longitudeEdit->setText("11.5");
        pro->latitudeEdit->setText("57.5");
        pro->widthCellsEdit->setText("30");
        pro->heightCellsEdit->setText("20");
        pro->heightKmEdit->setText("8");
        pro->layerKindCombos[0]->setCurrentIndex(1);
        pro->layerPathEdits[0]->setText(tiles);
        pro->applyButton->click();
        QApplication::processEvents();
        ASSERT_EQ(MapGrid.width(), 30);
        ASSERT_EQ(MapGrid.at(10, 10), 75);
        // The new map's picture: the map's own picture name, no file of that name being there.
        frmPic* drawn = PictureWindows().back();
        EXPECT_EQ(drawn->filename, "gbg.bmp");
        EXPECT_EQ(drawn->caption(), "../gbg.bmp");

        asked.clear();
        answers.clear();
        const bool ended = exitProgram(
            [&c](frmSaveNet& w) {
                if (c.tick) w.fileList->item(1)->setCheckState(Qt::Checked);
                w.yesButton->click();
            },
            c.tick ? QList<MsgResult>{c.overwrite} : QList<MsgResult>{});
        ASSERT_TRUE(list.has_value());
        ASSERT_EQ(list->files.size(), 4);
        EXPECT_EQ(list->files[1], gbg);
        EXPECT_EQ(list->ticked, (QList<bool>{false, false, false, true}));
        EXPECT_TRUE(list->leftOut.contains(gbg + " (holds another map)")) << list->leftOut.toStdString();
        EXPECT_EQ(ended, c.ended);
        EXPECT_EQ(Bytes(gbg) != opened, c.replaced);
        if (c.tick) EXPECT_EQ(answers.shown().value(1), "Overwrite " + gbg + "?");
        if (!c.ended) EXPECT_EQ(answers.last(), NotSavedText({gbg}));
        EXPECT_EQ(asked.filter("Save picture").value(0), "Save picture gbg.bmp");
        EXPECT_EQ(digest(), sample);
        QFile::remove(mine + "/gbg.bmp");
        QFile::remove(mine + "/gbg.dat");
        main.reset();
        QApplication::processEvents();
    }
}

// A picture saved under a name of the user's, then replaced by Edit > Paste: it takes the
// clipboard's georeference, or none, never keeping its old corners. Its file holds another picture
// now: the exit list leaves it unticked; ticked, the picture and its calibration file are written
// together after the questions, and declining the calibration file writes neither.
TEST_F(ExitAndFiles, APictureReplacedByPasteIsNeverSavedBesideItsOldCorners) {
    const QString work = ws.file("work");
    ASSERT_TRUE(QDir().mkpath(work));
    const QString png = work + "/gbgpic.png", dat = work + "/gbgpic.dat";
    // The clipboard's georeference text: corners of another place, kind 2, its source.
    const QString georef = QStringLiteral("012.00000\t58.00000\t012.10000\t58.00000\t012.10000\t57.90000\t"
                                          "012.00000\t57.90000\t02\tElsewhere\t");
    struct Case {
        const char* what;
        bool withGeoref, tick;
        MsgResult picture, calibration;
        bool written, ended;
    } cases[] = {
        {"left as listed", true, false, MsgResult::No, MsgResult::No, false, true},
        {"ticked, both replaced", true, true, MsgResult::Yes, MsgResult::Yes, true, true},
        {"ticked, the calibration file declined", true, true, MsgResult::Yes, MsgResult::No, false, false},
        {"a picture without georeference, both replaced", false, true, MsgResult::Yes, MsgResult::Yes, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(png);
        QFile::remove(dat);
        startOnSample();
        frmPic* pic = ActivePicture();
        ASSERT_NE(pic, nullptr);
        chosen = png;
        run("mnuFileSavePic");
        ASSERT_TRUE(QFile::exists(png));
        ASSERT_TRUE(QFile::exists(dat));
        const QByteArray savedPng = Bytes(png), savedDat = Bytes(dat);
        ASSERT_TRUE(HoldsGeorefOf(dat, *pic));

        QImage foreign(25, 17, QImage::Format_RGB32);
        foreign.fill(qRgb(10, 20, 200));
        auto* data = new QMimeData;
        data->setImageData(foreign);
        if (c.withGeoref) data->setText(georef);
        QGuiApplication::clipboard()->setMimeData(data);
        answers.clear();
        run("mnuEditPaste");
        EXPECT_TRUE(answers.shown().isEmpty());
        EXPECT_EQ(pic->Picture1->kept().size(), QSize(25, 17));
        EXPECT_EQ(pic->Pictype, PicCalibrated);
        EXPECT_FLOAT_EQ(pic->lon1, c.withGeoref ? 12.0f : 0.0f);
        EXPECT_FLOAT_EQ(pic->lat3, c.withGeoref ? 57.9f : 0.0f);
        EXPECT_FALSE(HoldsGeorefOf(dat, *pic));

        answers.clear();
        const bool ended = exitProgram(
            [&c](frmSaveNet& w) {
                if (c.tick) w.fileList->item(2)->setCheckState(Qt::Checked);
                w.yesButton->click();
            },
            c.tick ? QList<MsgResult>{c.picture, c.calibration} : QList<MsgResult>{});
        ASSERT_TRUE(list.has_value());
        ASSERT_EQ(list->files.size(), 3);
        EXPECT_EQ(list->files[2], png);
        EXPECT_FALSE(list->ticked[2]);
        EXPECT_TRUE(list->leftOut.contains(png + " (holds another picture)")) << list->leftOut.toStdString();
        if (c.tick)
            EXPECT_EQ(answers.shown().mid(1, 2), (QStringList{"Overwrite " + png + "?", "Overwrite " + dat + "?"}));
        EXPECT_EQ(ended, c.ended);
        EXPECT_EQ(Bytes(png) != savedPng, c.written);
        EXPECT_EQ(Bytes(dat) != savedDat, c.written);
        if (c.written) {
            // The calibration file on disk places the pasted picture, as the clipboard said.
            Georef g;
            ASSERT_TRUE(ReadCalibrationFile(dat, g));
            EXPECT_EQ(g.kind, PicCalibrated);
            EXPECT_FLOAT_EQ(g.corners[0], c.withGeoref ? 12.0f : 0.0f);
            EXPECT_FLOAT_EQ(g.corners[5], c.withGeoref ? 57.9f : 0.0f);
            EXPECT_EQ(g.source, c.withGeoref ? "Elsewhere" : "Pasted picture");
        }
        if (!c.ended) EXPECT_EQ(answers.last(), NotSavedText({png}));
        EXPECT_EQ(digest(), sample);
        main.reset();
        QApplication::processEvents();
    }
}

// A start file that is not read leaves the empty project in memory: the title and the save list
// name it, never the last project (a real file beside the program that was not read). A networks
// file named without a dot, "mynet", is read as the networks file it is.
TEST_F(ExitAndFiles, AfterAStartFileThatIsNotReadTheWindowNamesTheEmptyProject) {
    WriteSetting("LastProject", kSampleNet);
    WriteSetting("Previous0", kSampleNet);
    const QString junk = ws.file("junknet");
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a networks file\r\n");
    }
    const QString mynet = ws.file("mynet");
    ASSERT_TRUE(QFile::copy(kSampleNet, mynet));
    struct Case {
        QString file;
        QString current;
    } cases[] = {
        {ws.file("missing.net"), "default.net"},
        {junk, "default.net"},
        {mynet, mynet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        answers.clear();
        start(c.file);
        EXPECT_EQ(CurrentNetFile, c.current);
        EXPECT_EQ(main->windowTitle(), "../" + QFileInfo(c.current).fileName() + " - Orvessa");
        // Ctrl+S: the save list offers the project in memory under its own name.
        list.reset();
        SetNetworkDialogRunner([this](QDialog& d) {
            if (auto* w = qobject_cast<frmSaveNet*>(&d)) {
                ListShown shown;
                shown.files = w->files();
                list = shown;
                w->cancelButton->click();
            }
            return d.result();
        });
        run("mnuFileSaveAll");
        ASSERT_TRUE(list.has_value());
        EXPECT_EQ(list->files.value(0), c.current);
        EXPECT_EQ(digest(), sample);
        main.reset();
        QApplication::processEvents();
    }
}

}  // namespace
