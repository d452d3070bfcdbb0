// Open map from the File menu: the map is read and the message names the grid size, but no picture
// is drawn until "New picture" draws it into a window of the grid's size with the map's corners; a
// file that is no map leaves the current map and opens no picture.
#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "CommonDialogs.h"
#include "ConnectPictures.h"
#include "MapData.h"
#include "MapFileCodec.h"
#include "MapHistory.h"
#include "PictureOpen.h"
#include "PictureSurface.h"
#include "ProgramHooks.h"
#include "ScriptedAnswers.h"
#include "frmPic.h"
#include "frmPicPro.h"

using namespace orv;

namespace {

// The map, its history, the pictures and the command table are global, so each test starts from
// reset state and clears it again afterwards. Tests write a map into a temporary folder, choose
// the answer the next dialog will give, then run a menu command by its name and read the globals
// and the recorded messages.
class OpenMapCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ResetMapData();
        ResetPictureOpen();
        ResetMapHistory();
        ConnectPictures();
    }
    void TearDown() override {
        // The runner is dropped first because a test may have installed one that refers to its own
        // local variables, which are gone by now.
        SetDialogRunner(nullptr);
        ResetProgramHooks();
        for (frmPic* w : PictureWindows()) delete w;
        ResetMapData();
        ResetMapHistory();
    }
    // The file dialog answers with `path`.
    static void chooseFile(const QString& path) {
        // The path is captured by value because the dialog opens only after this function has
        // returned. The runner stays in force until another replaces it, and accepts dialogs of
        // other kinds without touching them.
        SetDialogRunner([path](QDialog& d) {
            if (auto* f = qobject_cast<QFileDialog*>(&d)) f->selectFile(path);
            return int(QDialog::Accepted);
        });
    }
    // Writes a readable map file and hands back its path, with the corners computed for it in
    // `corners` for later comparison. Heights differ by column and row: a 123 by 77 grid runs from
    // -26 (x 0, y 76) to 416 (x 122, y 0), well within 16 bits.
    QString writeMap(const QString& name, int w, int h, MapCorners& corners) {
        ElevationGrid grid(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) grid.at(x, y) = int16_t(50 + 3 * x - y);
        MapRecord record;
        record.lon = -3.2f;
        record.lat = 40.1f;
        record.heightKm = 8;
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(ComputeCorners(record, w, h, corners));
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is flushed and closed when `f` goes out of scope on return, before a command
        // reads it.
        f.write(EncodeMapFile(grid, record, corners));
        return path;
    }

    // "New picture", its properties applied as they open.
    static void newPicture() {
        // Queued before the command runs, because the modal properties window blocks the call
        // below; the timer then fires inside that window's own event loop.
        QTimer::singleShot(0, [] {
            if (auto* d = qobject_cast<frmPicPro*>(QApplication::activeModalWidget())) d->applyButton->click();
        });
        ASSERT_TRUE(FindCommand("mnuFileNewPic"));
        FindCommand("mnuFileNewPic")(0);
    }

    QTemporaryDir dir;
    testkit::ScriptedAnswers answers;
};

TEST_F(OpenMapCommand, ReadsTheMapReportsTheGridSizeAndLeavesTheDrawingToNewPicture) {
    MapCorners corners;
    const QString path = writeMap("plain.map", 123, 77, corners);
    chooseFile(path);
    ASSERT_TRUE(FindCommand("mnuFileOpenMap"));
    FindCommand("mnuFileOpenMap")(0);

    ASSERT_EQ(answers.shown().size(), 1) << answers.shown().join(" | ").toStdString();
    EXPECT_TRUE(answers.last().endsWith(
        "plain.map\r\nWidth= 123\r\nHeight= 77\r\nElevation data was successfully loaded"))
        << answers.last().toStdString();
    EXPECT_EQ(MapGrid.width(), 123);
    EXPECT_EQ(MapGrid.height(), 77);
    // Checked before New picture runs, so the window counted below can only come from that
    // command.
    EXPECT_TRUE(PictureWindows().empty());

    newPicture();
    const auto windows = PictureWindows();
    ASSERT_EQ(windows.size(), 1u);
    const frmPic* f = windows.front();
    EXPECT_EQ(f->Pictype, PicMap);
    EXPECT_EQ(f->Picture1->ScaleWidth(), 123);
    EXPECT_EQ(f->Picture1->ScaleHeight(), 77);
    // The corners have passed through the map file and the picture, so they are compared as floats
    // with those computed when the file was written.
    EXPECT_FLOAT_EQ(f->lon1, corners.lon1);
    EXPECT_FLOAT_EQ(f->lat1, corners.lat1);
    EXPECT_FLOAT_EQ(f->lon3, corners.lon3);
    EXPECT_FLOAT_EQ(f->lat3, corners.lat3);
    EXPECT_EQ(f->Source, path);

    // Opening the map again leaves the picture as it is and opens no other.
    chooseFile(path);
    FindCommand("mnuFileOpenMap")(0);
    EXPECT_EQ(PictureWindows().size(), 1u);
}

TEST_F(OpenMapCommand, AFileThatIsNoMapKeepsTheCurrentMapAndOpensNoPicture) {
    MapCorners corners;
    const QString good = writeMap("good.map", 40, 30, corners);
    chooseFile(good);
    FindCommand("mnuFileOpenMap")(0);
    // A known size of 40 lets the later check tell a kept map from a replaced one.
    ASSERT_EQ(MapGrid.width(), 40);
    for (frmPic* w : PictureWindows()) delete w;
    answers.clear();

    const QString bad = dir.filePath("bad.map");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(64, 'x'));
    // Closed explicitly because `f` is still in scope when the command opens the file, and
    // buffered bytes would not be on disk yet.
    f.close();
    chooseFile(bad);
    FindCommand("mnuFileOpenMap")(0);
    EXPECT_TRUE(PictureWindows().empty());
    EXPECT_EQ(MapGrid.width(), 40);
    EXPECT_EQ(CurrentMapFile, good);
    ASSERT_FALSE(answers.shown().isEmpty());
    EXPECT_EQ(answers.last(), "Failure in loading \r\n" + bad);
}

TEST_F(OpenMapCommand, EachOpenedMapIsAddedToTheMapHistory) {
    MapCorners corners;
    const QString first = writeMap("first.map", 50, 20, corners);
    // The two sizes differ in both directions, so the history entries cannot be mistaken for each
    // other.
    const QString second = writeMap("second.map", 31, 44, corners);
    ASSERT_TRUE(MapHistoryList.entries.empty());

    chooseFile(first);
    FindCommand("mnuFileOpenMap")(0);
    ASSERT_EQ(MapHistoryList.entries.size(), 1u);
    // The index counts from 1: it is 1 with one entry and 2 after the second, so the current entry
    // is the newest.
    EXPECT_EQ(MapHistoryList.index, 1);
    EXPECT_EQ(MapHistoryList.current().name, "first.map");
    EXPECT_EQ(MapHistoryList.current().width, 50);
    EXPECT_EQ(MapHistoryList.current().height, 20);
    EXPECT_FLOAT_EQ(MapHistoryList.current().lon, -3.2f);
    EXPECT_FLOAT_EQ(MapHistoryList.current().lat, 40.1f);

    chooseFile(second);
    FindCommand("mnuFileOpenMap")(0);
    ASSERT_EQ(MapHistoryList.entries.size(), 2u);
    EXPECT_EQ(MapHistoryList.index, 2);
    EXPECT_EQ(MapHistoryList.current().name, "second.map");
    EXPECT_EQ(MapHistoryList.current().width, 31);
    EXPECT_EQ(MapHistoryList.current().height, 44);

    // A file that is no map is not recorded.
    const QString bad = dir.filePath("bad.map");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(64, 'x'));
    f.close();
    chooseFile(bad);
    FindCommand("mnuFileOpenMap")(0);
    EXPECT_EQ(MapHistoryList.entries.size(), 2u);
}

// "Save picture as..." with PNG chosen and a name typed without an extension writes a PNG file of
// that name, not the default BMP.
TEST_F(OpenMapCommand, SavePictureWritesTheChosenTypeUnderItsExtension) {
    MapCorners corners;
    chooseFile(writeMap("shown.map", 60, 40, corners));
    FindCommand("mnuFileOpenMap")(0);
    newPicture();
    ASSERT_EQ(PictureWindows().size(), 1u);
    ActivatePictureWindow(PictureWindows().front());
    answers.clear();

    QStringList offered;
    // Installed only after the map was opened and drawn, as it replaces the runner that chose the
    // map file. The name is typed without an extension, so the ending must come from the selected
    // filter.
    SetDialogRunner([&](QDialog& d) {
        auto* f = qobject_cast<QFileDialog*>(&d);
        if (!f) return int(QDialog::Rejected);
        offered = f->nameFilters();
        f->setDirectory(dir.path());
        f->selectNameFilter("Picture File (PNG) (*.png)");
        f->selectFile("saved");
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(FindCommand("mnuFileSavePic"));
    FindCommand("mnuFileSavePic")(0);
    EXPECT_TRUE(offered.contains("Picture File (PNG) (*.png)")) << offered.join('|').toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("saved.bmp")));
    QFile png(dir.filePath("saved.png"));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    // The eight-byte PNG signature shows that the content is PNG too, not just the file name.
    EXPECT_EQ(png.read(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
    EXPECT_TRUE(PictureWindows().front()->caption().endsWith("saved.png"));
}

}  // namespace

// The pictures follow the busy state of a task: no picture takes mouse input while one runs.
TEST(PicturesAndTasks, EveryPictureIsDisabledWhileATaskRuns) {
    // This test has no fixture, so it resets the hooks and deletes its windows itself.
    ResetProgramHooks();
    ConnectPictures();
    frmPic* a = NewPictureWindow();
    frmPic* b = NewPictureWindow();
    // Busy comes first and idle second, so the pictures are also shown to be enabled again when
    // the task ends.
    for (const bool busy : {true, false}) {
        RunBusyHooks(busy);
        EXPECT_EQ(a->Picture1->isEnabled(), !busy);
        EXPECT_EQ(b->Picture1->isEnabled(), !busy);
    }
    for (frmPic* w : PictureWindows()) delete w;
    ResetProgramHooks();
}
