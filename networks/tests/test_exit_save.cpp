// The exit of the program with unsaved work: the exit question, the save list and the side-file
// question answered Yes go on to the end of the exit; a save that fails stops it and says which
// file was not saved, with everything still open.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include "AppSettings.h"
#include "ConnectNetworkWindows.h"
#include "MapData.h"
#include "NetModel.h"
#include "NetworksFile.h"
#include "Paths.h"
#include "PictureSurface.h"
#include "ProgramHooks.h"
#include "ScriptedAnswers.h"
#include "Task.h"
#include "frmMain.h"
#include "frmPic.h"
#include "frmSaveNet.h"

using namespace orv;

namespace {

const QString kExitQuestion = QStringLiteral("Are you sure you want to terminate Orvessa program?");

class ExitWithSave : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramHooks();
        ResetTaskState();
        ResetNetworks();
        ResetMapData();
        frmMain::SetExitWaitMs(0);
        AllocNetworks(2, 10, 10);
        main = std::make_unique<frmMain>();
        main->show();
        main->armPollTimer();
        SetPictureHost({main->mdiArea(), &main->ChildState});
        ConnectNetworkWindows();
        // The save list answered with its Yes button, as the user would.
        SetNetworkDialogRunner([this](QDialog& d) {
            if (auto* save = qobject_cast<frmSaveNet*>(&d)) {
                listed = save->files();
                save->yesButton->click();
            }
            return d.result();
        });
        // The project's files, as the program opened them.
        CurrentNetFile = ws.file("Project.net");
        touch(CurrentNetFile);
        NoteOpenedForWriting(WritableKind::Networks, CurrentNetFile);
        CurrentMapFile = ws.file("Project.map");
        touch(CurrentMapFile);
        NoteOpenedForWriting(WritableKind::Map, CurrentMapFile);
        // A changed picture with its file and calibration already on disk.
        picture = NewPictureWindow();
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        picture->Picture1->setKept(img);
        picture->filename = ws.file("Project.bmp");
        picture->writableFile = picture->filename;
        picture->PicIsNew = true;
        touch(ws.file("Project.bmp"));
        touch(ws.file("Project.dat"));
        NetChanged = true;
    }
    void TearDown() override {
        SetNetworkDialogRunner({});
        SetPictureHost({});
        main.reset();
        ResetProgramHooks();
        ResetTaskState();
        ResetNetworks();
        ResetMapData();
    }
    static void touch(const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }

    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
    std::unique_ptr<frmMain> main;
    frmPic* picture = nullptr;
    QStringList listed;
};

TEST_F(ExitWithSave, YesToTheListAndToOverwritingGoesOnToTheEnd) {
    int filesClosed = 0;
    AddExitHook(ExitStep::CloseFiles, [&] { ++filesClosed; });
    QSignalSpy exited(main.get(), &frmMain::exited);
    answers.push(MsgResult::Yes);  // the exit question
    answers.push(MsgResult::Yes);  // "Overwrite ...Project.dat?"
    EXPECT_TRUE(main->close());
    EXPECT_EQ(answers.shown(),
              (QStringList{kExitQuestion, QStringLiteral("Overwrite ") + ws.file("Project.dat") + "?"}));
    EXPECT_EQ(listed, (QStringList{ws.file("Project.net"), ws.file("Project.map"), ws.file("Project.bmp")}));
    EXPECT_GT(QFileInfo(ws.file("Project.net")).size(), 0);
    EXPECT_GT(QFileInfo(ws.file("Project.bmp")).size(), 0);
    EXPECT_GT(QFileInfo(ws.file("Project.dat")).size(), 0);
    EXPECT_EQ(filesClosed, 1);
    EXPECT_EQ(exited.count(), 1);
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
}

TEST_F(ExitWithSave, ASaveThatFailsStopsTheExitAndSaysWhichFile) {
    // The networks file's name is taken by a folder: it cannot be written.
    QFile::remove(ws.file("Project.net"));
    ASSERT_TRUE(QDir(ws.path()).mkdir("Project.net"));
    int filesClosed = 0;
    AddExitHook(ExitStep::CloseFiles, [&] { ++filesClosed; });
    QSignalSpy exited(main.get(), &frmMain::exited);
    answers.push(MsgResult::Yes);  // the exit question
    answers.push(MsgResult::Yes);  // "Overwrite ...Project.dat?"
    EXPECT_FALSE(main->close());
    ASSERT_FALSE(answers.shown().isEmpty());
    EXPECT_EQ(answers.last(), NotSavedText({ws.file("Project.net")}));
    EXPECT_TRUE(answers.last().contains(ws.file("Project.net")));
    EXPECT_EQ(filesClosed, 0);
    EXPECT_EQ(exited.count(), 0);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
    EXPECT_TRUE(NetChanged);
    EXPECT_EQ(TaskState, 0);
    // The poll timer runs again for the program that stays.
    EXPECT_TRUE(main->pollTimer()->isActive());
}

TEST_F(ExitWithSave, APictureThatCannotBeWrittenIsNamed) {
    // The picture's name is taken by a folder, so neither the image nor its calibration is written.
    const QString bad = ws.file("Taken.bmp");
    ASSERT_TRUE(QDir(ws.path()).mkdir("Taken.bmp"));
    picture->filename = bad;
    picture->writableFile = bad;
    answers.push(MsgResult::Yes);
    EXPECT_FALSE(main->close());
    EXPECT_EQ(answers.last(), NotSavedText({bad}));
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
}

}  // namespace
