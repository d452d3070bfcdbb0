// The save-networks window: which lines it lists and checks, where names without a folder go, when
// it asks for a name, and what it answers its caller through the task state.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "AppSettings.h"
#include "CommonDialogs.h"
#include "ConnectNetworkWindows.h"
#include "MapData.h"
#include "NetModel.h"
#include "Paths.h"
#include "PicData.h"
#include "ScriptedAnswers.h"
#include "Task.h"
#include "PictureSurface.h"
#include "frmPic.h"
#include "frmSaveNet.h"

using namespace orv;
using orv::testkit::ScriptedAnswers;
using orv::testkit::TempWorkspace;

namespace {

class SaveNetTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldDir_ = QDir::currentPath();
        QDir::setCurrent(ws.path());
        ResetNetworks();
        ResetMapData();
        AllocNetworks(2, 10, 10);
        CurrentNetFile = QStringLiteral("default.net");
        CurrentMapFile = QStringLiteral("default.map");
        MapChanged = false;
        TaskState = 1;
        SetDialogRunner([this](QDialog& d) {
            auto* fd = qobject_cast<QFileDialog*>(&d);
            if (!fd) return int(QDialog::Rejected);
            asked << fd->windowTitle();
            filters << fd->nameFilters().join(QLatin1Char(';'));
            const QStringList sel = fd->selectedFiles();
            starts << (sel.isEmpty() ? QString() : QFileInfo(sel.first()).fileName());
            return int(QDialog::Rejected);
        });
    }
    void TearDown() override {
        for (frmPic* w : PictureWindows()) delete w;
        SetDialogRunner({});
        QDir::setCurrent(oldDir_);
        ResetNetworks();
        ResetMapData();
        TaskState = 0;
    }
    static void touch(const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    // The project's own networks file, as the program opened it.
    static void opened(const QString& path) {
        touch(path);
        NoteOpenedForWriting(WritableKind::Networks, path);
    }
    static QList<bool> checks(const frmSaveNet& w) {
        QList<bool> r;
        for (int i = 0; i < w.fileList->count(); ++i) r << (w.fileList->item(i)->checkState() == Qt::Checked);
        return r;
    }
    TempWorkspace ws;
    QStringList asked, filters, starts;

private:
    QString oldDir_;
};

TEST_F(SaveNetTest, AnExistingNetworksFileInTheCurrentFolderIsSavedWithoutAsking) {
    opened(ws.file("default.net"));
    touch(ws.file("default.map"));
    frmSaveNet w;
    EXPECT_EQ(w.headingLabel->text(), QStringLiteral("Save the following files related to default.net"));
    EXPECT_EQ(checks(w), (QList<bool>{true, false}));
    w.yesButton->click();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_GT(QFileInfo(ws.file("default.net")).size(), 0);
    EXPECT_EQ(TaskState, 1);
}

TEST_F(SaveNetTest, AMissingFileAsksForANameAndACancelEndsEverything) {
    MapChanged = true;
    touch(ws.file("default.map"));
    NoteOpenedForWriting(WritableKind::Map, ws.file("default.map"));  // the project's map, as read
    frmSaveNet w;
    EXPECT_EQ(checks(w), (QList<bool>{true, true}));
    w.yesButton->click();
    ASSERT_EQ(asked, QStringList{"Save networks"});
    EXPECT_EQ(starts.first(), QStringLiteral("default.net"));
    EXPECT_TRUE(filters.first().contains(QStringLiteral("*.net")));
    EXPECT_EQ(TaskState, 0);
    EXPECT_FALSE(QFile::exists(ws.file("default.net")));
}

// A networks line left unticked is left out as the user chose: the ticked files are saved and the
// caller goes on.
TEST_F(SaveNetTest, AnUntickedNetworksLineIsLeftOutAndTheCallerGoesOn) {
    opened(ws.file("default.net"));
    touch(ws.file("default.map"));
    NoteOpenedForWriting(WritableKind::Map, ws.file("default.map"));
    MapChanged = true;
    frmSaveNet w;
    EXPECT_EQ(checks(w), (QList<bool>{true, true}));
    w.fileList->item(0)->setCheckState(Qt::Unchecked);
    w.yesButton->click();
    EXPECT_EQ(TaskState, 1);
    EXPECT_EQ(QFileInfo(ws.file("default.net")).size(), 0);
    EXPECT_GT(QFileInfo(ws.file("default.map")).size(), 0);
    EXPECT_FALSE(MapChanged);
}

TEST_F(SaveNetTest, NoGoesOnCancelStops) {
    {
        frmSaveNet w;
        w.noButton->click();
        EXPECT_EQ(TaskState, 1);
    }
    frmSaveNet w;
    w.cancelButton->click();
    EXPECT_EQ(TaskState, 0);
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(SaveNetTest, NewPicturesAreCheckedAndOfferTheirOwnFormatFirst) {
    opened(ws.file("default.net"));
    touch(ws.file("default.map"));
    struct Case {
        const char* name;
        const char* filters;  // as the dialog lists them
    };
    for (const Case c : {Case{"Picture1.bmp", "Picture File (BMP) (*.bmp);Picture File (JPG) (*.jpg)"},
                         Case{"photo.jpg", "Picture File (JPG) (*.jpg);Picture File (BMP) (*.bmp)"}}) {
        SCOPED_TRACE(c.name);
        asked.clear();
        filters.clear();
        frmPic* pic = NewPictureWindow();
        pic->filename = QString::fromLatin1(c.name);
        pic->PicIsNew = true;
        frmPic* world = NewPictureWindow();
        world->setWindowTitle(QStringLiteral("World Map"));
        frmSaveNet w;
        ASSERT_EQ(w.fileList->count(), 3);
        EXPECT_EQ(w.files().last(), QString::fromLatin1(c.name));
        EXPECT_EQ(checks(w), (QList<bool>{true, false, true}));
        TaskState = 1;
        w.yesButton->click();
        ASSERT_EQ(asked, QStringList{"Save picture"});
        // Both formats are offered, the picture's own first.
        EXPECT_EQ(filters.first(), QString::fromLatin1(c.filters));
        EXPECT_EQ(TaskState, 0);
        delete pic;
        delete world;
    }
}

// An existing file the program did not open for writing (a new project's or picture's name that a
// file already has) is left unticked, and replaced only after the user's Yes to "Overwrite".
TEST_F(SaveNetTest, ExistingFilesTheProgramDidNotOpenAreUntickedAndAskedFor) {
    MapChanged = true;
    touch(ws.file("default.net"));
    touch(ws.file("default.map"));
    touch(ws.file("Old.bmp"));
    frmPic* pic = NewPictureWindow();
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(Qt::blue);
    pic->Picture1->setKept(img);
    pic->filename = QStringLiteral("Old.bmp");  // a blank picture that took an existing file's name
    pic->PicIsNew = true;
    {
        frmSaveNet w;
        EXPECT_EQ(checks(w), (QList<bool>{false, false, false}));
        EXPECT_FALSE(w.leftOutLabel->isHidden());
        EXPECT_EQ(w.leftOutLabel->text(), LeftOutText({"  default.net (holds other networks)",
                                                       "  default.map (holds another map)",
                                                       "  Old.bmp (holds another picture)"}));
        // Ticked by the user, a line is no longer named as left out.
        w.fileList->item(1)->setCheckState(Qt::Checked);
        EXPECT_EQ(w.leftOutLabel->text(), LeftOutText({"  default.net (holds other networks)",
                                                       "  Old.bmp (holds another picture)"}));
        w.fileList->item(0)->setCheckState(Qt::Checked);
        w.fileList->item(2)->setCheckState(Qt::Checked);
        EXPECT_TRUE(w.leftOutLabel->isHidden());
    }
    // Ticked by the user, each is asked about; one declined is not saved, and the message says so
    // and how to go on.
    struct Case {
        MsgResult answer;
        bool written;
    } cases[] = {{MsgResult::No, false}, {MsgResult::Yes, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        ScriptedAnswers answers;
        for (int i = 0; i < 3; ++i) answers.push(c.answer);
        TaskState = 1;
        frmSaveNet w;
        for (int i = 0; i < 3; ++i) w.fileList->item(i)->setCheckState(Qt::Checked);
        w.yesButton->click();
        EXPECT_TRUE(asked.isEmpty());  // no name to ask for: each file is there
        ASSERT_GE(answers.shown().size(), 3);
        EXPECT_EQ(answers.shown().mid(0, 3),
                  (QStringList{"Overwrite " + ws.file("default.net") + "?", "Overwrite " + ws.file("default.map") + "?",
                               "Overwrite " + ws.file("Old.bmp") + "?"}));
        for (const char* name : {"default.net", "default.map", "Old.bmp"})
            EXPECT_EQ(QFileInfo(ws.file(name)).size() > 0, c.written) << name;
        EXPECT_EQ(TaskState, c.written ? 1 : 0);  // files not saved: the caller stops
        if (!c.written) {
            ASSERT_EQ(answers.shown().size(), 4);
            EXPECT_EQ(answers.last(),
                      NotSavedText({ws.file("default.net"), ws.file("default.map"), ws.file("Old.bmp")}));
        }
    }
    // Once written at the user's word, they are the program's to replace.
    MapChanged = true;
    pic->PicIsNew = true;
    frmSaveNet w;
    EXPECT_EQ(checks(w), (QList<bool>{true, true, true}));
    delete pic;
}

// Files beside the program (the sample project) are never ticked, whatever their state, and the
// list says why; Yes saves what is ticked and lets the caller go on. "Save networks as..." puts the
// networks under a name of the user's, ticked and saved there without another question.
TEST_F(SaveNetTest, FilesBesideTheProgramAreLeftOutAndTheNetworksMayBeSavedAs) {
    const QString program = ws.file("program/sample");
    ASSERT_TRUE(QDir().mkpath(program));
    SetProgramFolder(ws.file("program"));
    CurrentNetFile = program + "/Sample.net";
    CurrentMapFile = program + "/Sample.map";
    MapChanged = true;
    for (const char* name : {"Sample.net", "Sample.map", "Sample.bmp"}) touch(program + "/" + name);
    NoteOpenedForWriting(WritableKind::Networks, CurrentNetFile);
    NoteOpenedForWriting(WritableKind::Map, CurrentMapFile);
    frmPic* pic = NewPictureWindow();
    pic->filename = program + "/Sample.bmp";
    pic->writableFile = pic->filename;
    pic->PicIsNew = true;
    // A picture of the user's own, not yet saved: it goes, named in the save dialog.
    frmPic* mine = NewPictureWindow();
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(Qt::red);
    mine->Picture1->setKept(img);
    mine->filename = QStringLiteral("Picture1.bmp");
    mine->PicIsNew = true;
    const QString chosen = ws.file("mine/Picture1.bmp");
    QDir().mkpath(ws.file("mine"));
    SetDialogRunner([&](QDialog& d) {
        auto* fd = qobject_cast<QFileDialog*>(&d);
        if (!fd) return int(QDialog::Rejected);
        asked << fd->windowTitle();
        fd->selectFile(fd->windowTitle() == "Save networks" ? ws.file("mine/Mine.net") : chosen);
        return int(QDialog::Accepted);
    });
    {
        frmSaveNet w;
        EXPECT_EQ(checks(w), (QList<bool>{false, false, false, true}));
        EXPECT_EQ(w.leftOutLabel->text(),
                  LeftOutText({"  " + program + "/Sample.net (shipped with the program)",
                               "  " + program + "/Sample.map (shipped with the program)",
                               "  " + program + "/Sample.bmp (shipped with the program)"}));
        w.yesButton->click();
    }
    for (const char* name : {"Sample.net", "Sample.map", "Sample.bmp"})
        EXPECT_EQ(QFileInfo(program + "/" + name).size(), 0) << name;
    EXPECT_GT(QFileInfo(chosen).size(), 0);
    EXPECT_EQ(asked, QStringList{"Save picture"});
    EXPECT_EQ(TaskState, 1);  // the rest was saved: the caller goes on

    // "Save networks as..." from the list.
    asked.clear();
    pic->PicIsNew = true;
    {
        frmSaveNet w;
        ASSERT_EQ(w.saveAsButton->text(), QStringLiteral("Save networks as\u2026"));
        w.saveAsButton->click();
        EXPECT_EQ(w.files()[0], ws.file("mine/Mine.net"));
        EXPECT_EQ(w.fileList->item(0)->text(), ws.file("mine/Mine.net"));
        EXPECT_EQ(checks(w), (QList<bool>{true, false, false, false}));
        EXPECT_EQ(w.headingLabel->text(), "Save the following files related to " + ws.file("mine/Mine.net"));
        w.yesButton->click();
    }
    EXPECT_EQ(asked, QStringList{"Save networks"});
    EXPECT_GT(QFileInfo(ws.file("mine/Mine.net")).size(), 0);
    EXPECT_EQ(CurrentNetFile, ws.file("mine/Mine.net"));
    EXPECT_EQ(QFileInfo(program + "/Sample.net").size(), 0);
    EXPECT_EQ(TaskState, 1);
    SetProgramFolder(QString());
    delete pic;
    delete mine;
}

TEST_F(SaveNetTest, ThePromptShowsOnlyWhenSomethingIsUnsaved) {
    NetChanged = false;
    MapChanged = false;
    ScriptedAnswers answers;
    EXPECT_EQ(SaveNetworksPrompt(), 0);  // nothing unsaved: no window, the caller goes on
    frmPic* pic = NewPictureWindow();
    pic->filename = QStringLiteral("Picture1.bmp");
    pic->PicIsNew = true;
    SetNetworkDialogRunner([](QDialog& d) {
        auto* w = qobject_cast<frmSaveNet*>(&d);
        if (w) w->cancelButton->click();
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(SaveNetworksPrompt(), -1);
    EXPECT_TRUE(NetChanged);
    SetNetworkDialogRunner({});
    delete pic;
}

}  // namespace
