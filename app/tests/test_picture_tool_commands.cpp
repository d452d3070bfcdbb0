// The picture tools through the main window's commands on the sample project: none of them is greyed,
// copy and paste keep the georeference (whole picture and selection), a foreign picture pastes as a
// plain pasted picture, "Redraw last legend" and "Picture properties" on a picture of its own, and
// printing to a PDF file when no printer is installed.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QMdiArea>
#include <QMimeData>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include "AppSettings.h"
#include "ColorScale.h"
#include "CommonDialogs.h"
#include "KeepDrawing.h"
#include "MapBuild.h"
#include "MapData.h"
#include "MapPicture.h"
#include "Paths.h"
#include "PictureClipboard.h"
#include "PictureOpen.h"
#include "PictureSurface.h"
#include "ProgramHooks.h"
#include "RecordingTaskView.h"
#include "SampleProgram.h"
#include "ScriptedAnswers.h"
#include "Settings.h"
#include "Startup.h"
#include "Task.h"
#include "WorldMap.h"
#include "frmCustom.h"
#include "frmKeep.h"
#include "frmMain.h"
#include "frmPic.h"
#include "frmPicPro.h"
#include "frmPrint.h"
#include "frmSaveNet.h"

using namespace orv;

namespace {

using testkit::kSampleNet;

class PictureToolCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ConnectProgram();
        SetSplashMs(0);
    }
    void SetUp() override {
        // Every drawing is kept in its picture when the keep question comes.
        SetKeepDialogRunner([](QDialog& d) {
            if (auto* keep = qobject_cast<frmKeep*>(&d)) keep->answer(KeepInActualPicture)->click();
            return int(QDialog::Accepted);
        });
        ASSERT_TRUE(QFile::exists(kSampleNet));
        answers.setFallback(MsgResult::No);
        main = testkit::StartOnSample();
        ASSERT_NE(main, nullptr);
        main->show();
        QApplication::processEvents();
        ASSERT_FALSE(PictureWindows().empty());
        map = PictureWindows().front();
        ActivatePictureWindow(map);
    }
    void TearDown() override {
        SetDialogRunner(nullptr);
        SetKeepDialogRunner({});
        main.reset();
    }
    void run(const char* name) {
        Command c = FindCommand(QString::fromLatin1(name));
        ASSERT_TRUE(c) << name;
        c(0);
        QApplication::processEvents();
    }

    testkit::ScriptedAnswers answers;
    std::unique_ptr<frmMain> main;
    frmPic* map = nullptr;
};

TEST_F(PictureToolCommands, NoPictureCommandStaysGreyed) {
    main->refreshCommands();
    for (const char* name : {"mnuFileNewPic", "mnuFilePic", "mnuFilePrint", "mnuEditCopy", "mnuEditPaste",
                             "mnuEditPasteNew", "mnuFitpic", "mnuRot", "mnuLegend", "mnuFixmap", "mnuOrtho",
                             "mnuProject", "mnuViewWorld", "mnuViewFull"}) {
        QAction* a = main->action(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_TRUE(a->isEnabled()) << name;
    }
}

TEST_F(PictureToolCommands, CopyAndPasteAsNewKeepTheGeoreference) {
    ASSERT_EQ(map->Pictype, PicMap);
    run("mnuEditCopy");
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data && data->hasImage());
    EXPECT_EQ(data->text().count('\t'), 10);
    run("mnuEditPasteNew");
    frmPic* pasted = ActivePicture();
    ASSERT_NE(pasted, map);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->Pictype, PicMap);
    EXPECT_EQ(pasted->Source, map->Source);
    EXPECT_NEAR(pasted->lon1, map->lon1, 1e-5);
    EXPECT_NEAR(pasted->lat3, map->lat3, 1e-5);
    EXPECT_EQ(pasted->Picture1->kept(), map->Picture1->currentImage());
}

TEST_F(PictureToolCommands, ASelectionCopiesAsACalibratedPictureOfItsOuterPixels) {
    PictureSurface* s = map->Picture1;
    s->Shape2.rect = QRect(10, 20, 30, 15);
    s->Shape2.visible = s->Line3.visible = true;
    run("mnuEditCopy");
    EXPECT_FALSE(s->Shape2.visible);
    EXPECT_FALSE(s->Line3.visible);
    run("mnuEditPasteNew");
    frmPic* pasted = ActivePicture();
    ASSERT_NE(pasted, map);
    EXPECT_EQ(pasted->Pictype, PicCalibrated);
    EXPECT_EQ(pasted->Source, "Selection");
    EXPECT_EQ(pasted->Picture1->kept().size(), QSize(30, 15));
    float lon = 0, lat = 0;
    PixelToLonLat(map, 39, 34, lon, lat);
    EXPECT_NEAR(pasted->lon3, lon, 1e-5);
    EXPECT_NEAR(pasted->lat3, lat, 1e-5);
}

TEST_F(PictureToolCommands, AForeignPictureAndAnEmptyCopy) {
    QImage foreign(25, 17, QImage::Format_RGB32);
    foreign.fill(qRgb(10, 200, 30));
    QGuiApplication::clipboard()->setImage(foreign);
    run("mnuEditPasteNew");
    frmPic* pasted = ActivePicture();
    ASSERT_NE(pasted, map);
    EXPECT_EQ(pasted->Pictype, PicCalibrated);
    EXPECT_EQ(pasted->Source, "Pasted picture");
    EXPECT_EQ(pasted->lon1, 0);
    EXPECT_EQ(pasted->Picture1->kept().size(), QSize(25, 17));

    // Paste replaces the active picture.
    ActivatePictureWindow(map);
    run("mnuEditPaste");
    EXPECT_EQ(map->Picture1->kept().size(), QSize(25, 17));
    EXPECT_EQ(map->Source, "Pasted picture");

    // With no picture window active, Copy leaves the clipboard empty.
    TaskState = 0;
    QMdiArea* area = main->mdiArea();
    area->setActiveSubWindow(nullptr);
    for (frmPic* w : PictureWindows()) w->frame()->close();
    QApplication::processEvents();
    run("mnuEditCopy");
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(!data || !data->hasImage());
    EXPECT_EQ(TaskState, 0);
}

// Paste over a picture holding unsaved work asks first; a pasted picture, in place or new, counts
// as unsaved, so that the save list offers it.
TEST_F(PictureToolCommands, PasteOverUnsavedWorkAsksAndThePastedPictureIsUnsaved) {
    QImage foreign(25, 17, QImage::Format_RGB32);
    foreign.fill(qRgb(10, 200, 30));
    QGuiApplication::clipboard()->setImage(foreign);
    const QSize before = map->Picture1->kept().size();
    map->PicIsNew = true;
    for (MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
        answers.clear();
        answers.push(answer);
        ActivatePictureWindow(map);
        run("mnuEditPaste");
        EXPECT_EQ(answers.shown(), QStringList{PasteOverUnsavedQuestion(map->caption())});
        EXPECT_EQ(map->Picture1->kept().size(), answer == MsgResult::Yes ? QSize(25, 17) : before);
        EXPECT_TRUE(map->PicIsNew);
    }
    // Without unsaved work it pastes at once, and the result is unsaved.
    map->PicIsNew = false;
    answers.clear();
    run("mnuEditPaste");
    EXPECT_TRUE(answers.shown().isEmpty());
    EXPECT_TRUE(map->PicIsNew);
    run("mnuEditPasteNew");
    frmPic* pasted = ActivePicture();
    ASSERT_NE(pasted, map);
    EXPECT_TRUE(pasted->PicIsNew);
}

// A map built again over the sample project draws into its picture window under a new untitled
// name; the save list then ticks none of the files beside the program, proposes the new picture
// in the user's folder and leaves the sample's files as they were.
TEST_F(PictureToolCommands, AMapRebuiltOverTheSampleTakesANewNameAndNoSampleFileIsTicked) {
    const QString folder = QFileInfo(kSampleNet).absolutePath();
    auto digest = [&folder] {
        QByteArray all;
        for (const char* name : {"Sample.net", "Sample.map", "Sample.bmp", "Sample.dat"}) {
            QFile f(folder + "/" + name);
            if (f.open(QIODevice::ReadOnly))
                all += QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
        }
        return all;
    };
    const QByteArray sample = digest();
    ResetPictureOpen();  // untitled names count from 1
    const QString shownFile = map->filename;
    ASSERT_TRUE(QFileInfo(shownFile).isFile());
    ASSERT_TRUE(GetMapBuildServices().drawMapPicture);
    MapChanged = true;  // as a build leaves it
    for (int build = 0; build < 2; ++build) {
        SCOPED_TRACE(build);
        ASSERT_TRUE(GetMapBuildServices().drawMapPicture(MapPictureName(CurrentMapFile)));
        QApplication::processEvents();
        EXPECT_EQ(ActivePicture(), map);  // the same window, both times
        EXPECT_EQ(map->filename, "Map#1.bmp");
        EXPECT_TRUE(map->writableFile.isEmpty());
        EXPECT_TRUE(map->PicIsNew);
    }
    QStringList proposed;
    SetDialogRunner([&proposed](QDialog& d) {
        if (auto* f = qobject_cast<QFileDialog*>(&d)) proposed << f->selectedFiles().value(0);
        return int(QDialog::Rejected);
    });
    TaskState = 1;
    {
        frmSaveNet w(main.get());
        ASSERT_EQ(w.fileList->count(), 3);
        EXPECT_TRUE(InProgramFolder(w.files()[0]) || InProgramFolder(folder + "/" + w.files()[0]));
        for (int i = 0; i < 2; ++i) EXPECT_EQ(w.fileList->item(i)->checkState(), Qt::Unchecked) << i;
        EXPECT_EQ(w.fileList->item(2)->checkState(), Qt::Checked);
        EXPECT_EQ(w.files()[2], "Map#1.bmp");
        w.yesButton->click();
    }
    ASSERT_EQ(proposed.size(), 1);
    EXPECT_FALSE(InProgramFolder(proposed[0])) << proposed[0].toStdString();
    EXPECT_FALSE(QFileInfo(proposed[0]).absoluteDir().isRoot()) << proposed[0].toStdString();
    EXPECT_EQ(QFileInfo(proposed[0]).fileName(), "Map#1.bmp");
    EXPECT_EQ(TaskState, 0);
    EXPECT_EQ(digest(), sample);
}

TEST_F(PictureToolCommands, RedrawLastLegendAndThePropertiesOfAPlainPicture) {
    const QImage original = map->Picture1->kept();
    // Drawn on a map picture of either kind; never on a picture without georeference, nor before
    // any legend was drawn.
    struct Case {
        int16_t kind, lastLegend;
        bool drawn;
    };
    for (const Case c : {Case{PicMap, 0, false}, Case{PicNone, 1, false}, Case{PicMap, 1, true},
                         Case{PicCalibrated, 1, true}}) {
        SCOPED_TRACE(testing::Message() << c.kind << "/" << c.lastLegend);
        map->Picture1->setKept(original);
        map->Pictype = c.kind;
        LastLegendKind = c.lastLegend;
        run("mnuLegend");
        EXPECT_EQ(map->Picture1->kept() != original, c.drawn);  // kept in the picture
        EXPECT_EQ(LastLegendKind, c.lastLegend);
        EXPECT_EQ(TaskState, 0);
    }

    // "Picture properties" on a picture without georeference opens the user georeference, which
    // closes with the other tool windows.
    map->Pictype = PicNone;
    run("mnuFilePic");
    QPointer<frmCustom> custom = main->findChild<frmCustom*>();
    ASSERT_TRUE(custom);
    EXPECT_TRUE(custom->isVisible());
    CloseToolWindows();
    QApplication::processEvents();
    EXPECT_TRUE(!custom || !custom->isVisible());
}

TEST_F(PictureToolCommands, PropertiesOfTheWorldMapDrawTheMapIntoANewPicture) {
    frmPic* world = ShowWorldMap();
    ASSERT_NE(world, nullptr);
    const QImage before = world->Picture1->kept();
    const size_t windows = PictureWindows().size();
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<frmPicPro*>(QApplication::activeModalWidget())) d->applyButton->click();
    });
    run("mnuFilePic");
    ASSERT_EQ(PictureWindows().size(), windows + 1);
    frmPic* drawn = PictureWindows().back();
    EXPECT_EQ(drawn->Pictype, PicMap);
    EXPECT_NE(drawn->Source, "World Map");
    EXPECT_EQ(world->Picture1->kept(), before);
    EXPECT_FALSE(DrawToNewPicture);
    EXPECT_EQ(TaskState, 0);
}

TEST_F(PictureToolCommands, AfterAnExitWhileMaximisedTheMainAndTheFirstPictureWindowOpenMaximised) {
    main.reset();
    QApplication::processEvents();
    testkit::TempWorkspace ws;
    // The placement an exit while maximised leaves behind.
    for (const char* key : {"MainLeft", "MainTop", "MainWidth", "MainHeight"}) WriteSetting(key, "0");
    main = testkit::StartOnSample();
    ASSERT_NE(main, nullptr);
    main->show();
    QApplication::processEvents();
    EXPECT_TRUE(main->isMaximized());
    ASSERT_FALSE(PictureWindows().empty());
    EXPECT_TRUE(PictureWindows().front()->frame()->isMaximized());
    EXPECT_EQ(main->ChildState, 2);
}

TEST_F(PictureToolCommands, PrintPutsTheActivePictureOnTheChosenPrinter) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("page.pdf");
    SetTestPrinter("Test printer", pdf);
    testkit::RecordingTaskView view;
    SetTaskView(&view);
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<frmPrint*>(QApplication::activeModalWidget())) d->printButton->click();
    });
    run("mnuFilePrint");
    SetTaskView(main.get());
    SetTestPrinter(QString(), QString());
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");
    EXPECT_TRUE(view.status.contains("Printing ..."));
    EXPECT_EQ(view.lastStatus(), "Done");
}

TEST_F(PictureToolCommands, PrintWithoutAPrinterSaysSo) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "a printer is installed";
    answers.clear();
    bool dialogShown = false;
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<frmPrint*>(QApplication::activeModalWidget())) {
            dialogShown = true;
            d->reject();
        }
    });
    run("mnuFilePrint");
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(answers.shown(), QStringList{"No printer found"});
}

}  // namespace
