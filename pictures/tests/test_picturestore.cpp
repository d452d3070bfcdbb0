// Saving pictures with their side files, finding georeferences and picture paths.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "GdalTools.h"
#include "ImageFiles.h"
#include "PictureStore.h"
#include "RecordingTaskView.h"
#include "ScriptedAnswers.h"
#include "Task.h"

using namespace orv;

namespace {

// Saves a small picture under different names in a temporary workspace, then checks which files
// appeared, which questions were asked and how the picture's data changed. Answers are queued
// before a call and the messages shown are read after it, so a test that saves several times
// clears them in between. The remaining tests look up georeferences, resolve paths and load images
// from files they write themselves.
class PictureStoreTest : public ::testing::Test {
protected:
    void SetUp() override { SetTaskView(&recorder); }
    void TearDown() override { SetTaskView(nullptr); }
    QByteArray read(const QString& name) {
        QFile f(ws.file(name));
        // A file that cannot be opened reads as empty, so checks on its content fail instead of
        // stopping the test.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void write(const QString& name, const QByteArray& bytes) {
        QFile f(ws.file(name));
        // A failed assertion leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    bool exists(const QString& name) { return QFile::exists(ws.file(name)); }
    static PicData Picture(int16_t kind) {
        PicData p;
        p.Pictype = kind;
        // An upright box from 5 to 7 east and 45 to 46 north, with the corners clockwise from the
        // top left.
        p.lon1 = p.lon4 = 5, p.lon2 = p.lon3 = 7, p.lat1 = p.lat2 = 46, p.lat3 = p.lat4 = 45;
        p.Source = "test";
        // A name that no test saves to, so any change of it shows that the save renamed the
        // picture.
        p.filename = "/old/name.bmp";
        p.PicIsNew = true;
        return p;
    }
    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
    testkit::RecordingTaskView recorder;
    QImage image = pictest::TestPattern(30, 20);
};

}  // namespace

TEST_F(PictureStoreTest, CalibratedPictureAsPng) {
    PicData p = Picture(PicCalibrated);
    const SaveOutcome out = SavePictureFiles(p, image, ws.file("b.png"));
    EXPECT_TRUE(out.imageWritten && out.sideFilesWritten && out.renamed);
    EXPECT_TRUE(exists("b.png"));
    // The kind, four corner lines and the source text, one line each.
    EXPECT_EQ(read("b.dat").count("\r\n"), 6);
    EXPECT_FALSE(exists("b.inf"));
    EXPECT_FALSE(exists("b.geo"));
    EXPECT_EQ(p.filename, ws.file("b.png"));
    EXPECT_FALSE(p.PicIsNew);
    EXPECT_TRUE(answers.shown().isEmpty());
}

TEST_F(PictureStoreTest, MapPictureAsBmpWritesAllSideFiles) {
    PicData p = Picture(PicMap);
    SavePictureFiles(p, image, ws.file("m.bmp"));
    EXPECT_TRUE(exists("m.bmp"));
    EXPECT_EQ(read("m.dat").count("\r\n"), 19);
    EXPECT_EQ(read("m.inf").count("\r\n"), 3);
    EXPECT_EQ(read("m.geo").count("\r\n"), 4);
    // Ties the last pixel of the 30 by 20 picture, 29,19, to the third corner at 7,45. Pixel
    // positions count from 0, so 30,20 would be off by one.
    EXPECT_TRUE(read("m.geo").contains("TIEPOINT\t29\t19\t 7\t 45\r\n"));
    ASSERT_FALSE(recorder.status.isEmpty());
    EXPECT_EQ(recorder.status.first(), "m.bmp has been saved");
    EXPECT_EQ(recorder.status.last(), "m.dat has been saved");
    QImage back;
    ASSERT_TRUE(LoadToolkitImage(back, ws.file("m.bmp")));
    EXPECT_EQ(back.pixel(13, 7), image.pixel(13, 7));
}

TEST_F(PictureStoreTest, UpperCaseExtensionSavesJpeg) {
    PicData p = Picture(PicCalibrated);
    SavePictureFiles(p, image, ws.file("x.JPG"));
    // JPEG data starts with these bytes, which shows that the upper-case extension chose the
    // format and not just the name.
    EXPECT_TRUE(read("x.JPG").startsWith("\xFF\xD8\xFF"));
    EXPECT_TRUE(exists("x.dat"));
    EXPECT_FALSE(p.PicIsNew);
}

TEST_F(PictureStoreTest, DatOnlyWritesSideFilesAndKeepsTheName) {
    PicData p = Picture(PicMap);
    const SaveOutcome out = SavePictureFiles(p, image, ws.file("m.dat"));
    EXPECT_FALSE(out.imageWritten);
    EXPECT_TRUE(out.sideFilesWritten);
    EXPECT_FALSE(out.renamed);
    EXPECT_EQ(p.filename, "/old/name.bmp");
    EXPECT_EQ(read("m.dat").count("\r\n"), 19);
    EXPECT_TRUE(exists("m.inf"));
    EXPECT_TRUE(p.PicIsNew);  // the picture itself is still unsaved
}

// A calibration file chosen by name in the save dialog was asked about there: it is replaced
// without a second "Overwrite" question.
TEST_F(PictureStoreTest, ACalibrationFileChosenByNameIsNotAskedAboutTwice) {
    write("c.dat", "old calibration\r\n");
    PicData p = Picture(PicCalibrated);
    const SaveOutcome out = SavePictureFiles(p, image, ws.file("c.dat"));
    EXPECT_TRUE(answers.shown().isEmpty()) << answers.shown().join(" | ").toStdString();
    EXPECT_TRUE(out.sideFilesWritten);
    // The kind is on the first line, 2 for a calibrated picture, so the old text has been
    // replaced.
    EXPECT_TRUE(read("c.dat").startsWith("2\r\n"));
}

// A calibration file beside the picture that places this same picture: declining to overwrite it
// leaves the picture written and the side files as they were.
TEST_F(PictureStoreTest, DecliningOverwriteKeepsTheSideFiles) {
    PicData p = Picture(PicMap);
    SavePictureFiles(p, image, ws.file("c.png"));
    const QByteArray calibration = read("c.dat");
    // A precondition: with a file that places another picture, the question would come first and
    // declining would stop the picture as well.
    ASSERT_TRUE(HoldsGeorefOf(ws.file("c.dat"), p));
    // Removed so that their presence or absence afterwards tells what the second save wrote.
    QFile::remove(ws.file("c.png"));
    QFile::remove(ws.file("c.inf"));
    answers.clear();
    answers.push(MsgResult::No);
    // The first save cleared the flag, so it is set again to see the second one clear it.
    p.PicIsNew = true;
    SavePictureFiles(p, image, ws.file("c.png"));
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_EQ(answers.last(), "Overwrite " + ws.file("c.dat") + "?");
    EXPECT_TRUE(exists("c.png"));
    EXPECT_EQ(read("c.dat"), calibration);
    EXPECT_FALSE(exists("c.inf"));
    EXPECT_FALSE(p.PicIsNew);
}

// A calibration file beside the picture that places another picture (other corners, another kind,
// or one that cannot be read): it is asked about before anything is written, so that the picture
// never lies beside another one's corners. No writes neither file; Yes writes both.
TEST_F(PictureStoreTest, ACalibrationFileOfAnotherPictureIsAskedAboutFirst) {
    // The second case has the right corners and source text and differs only in its first line, 2
    // where a map picture is saved. Matching corners alone are therefore not enough.
    struct Case {
        const char* what;
        QByteArray calibration;
    } cases[] = {
        {"other corners", "2\r\n15,50\r\n16,50\r\n16,49\r\n15,49\r\nElsewhere\r\n"},
        {"another kind", "2\r\n5,46\r\n7,46\r\n7,45\r\n5,45\r\ntest\r\n"},
        {"unreadable", "old calibration\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
            QFile::remove(ws.file("c.png"));
            QFile::remove(ws.file("c.inf"));
            // Written anew in each pass, because the Yes pass before it replaced both files.
            write("c.png", "the old picture");
            write("c.dat", c.calibration);
            PicData p = Picture(PicMap);
            ASSERT_FALSE(HoldsGeorefOf(ws.file("c.dat"), p));
            answers.clear();
            answers.push(answer);
            const SaveOutcome out = SavePictureFiles(p, image, ws.file("c.png"));
            ASSERT_EQ(answers.shown().size(), 1);
            EXPECT_EQ(answers.last(), "Overwrite " + ws.file("c.dat") + "?");
            const bool yes = answer == MsgResult::Yes;
            EXPECT_EQ(out.imageWritten, yes);
            EXPECT_EQ(out.sideFilesWritten, yes);
            // Comparing two truth values checks both answers in one line: the old bytes must
            // remain after No and be gone after Yes.
            EXPECT_EQ(read("c.png") == "the old picture", !yes);
            EXPECT_EQ(read("c.dat") == c.calibration, !yes);
            EXPECT_EQ(exists("c.inf"), yes);
            EXPECT_EQ(p.PicIsNew, !yes);
            if (yes) EXPECT_TRUE(HoldsGeorefOf(ws.file("c.dat"), p));
        }
    }
}

TEST_F(PictureStoreTest, UnknownFormatAsksBeforeWritingSideFiles) {
    // Each pass starts without the side file, so finding it afterwards depends on that pass's
    // answer alone.
    for (auto [answer, written] : {std::pair{MsgResult::No, false}, std::pair{MsgResult::Yes, true}}) {
        QFile::remove(ws.file("g.dat"));
        answers.clear();
        answers.push(answer);
        PicData p = Picture(PicCalibrated);
        SavePictureFiles(p, image, ws.file("g.gif"));
        ASSERT_EQ(answers.shown().size(), 1);
        EXPECT_EQ(answers.last(), ws.file("g.gif") + " picture is not recognized\nSave .dat file anyway?");
        EXPECT_FALSE(exists("g.gif"));
        EXPECT_EQ(exists("g.dat"), written);
        EXPECT_TRUE(p.PicIsNew);  // no picture was written either way
    }
}

TEST_F(PictureStoreTest, FailedSaveIsReportedAndLeavesThePictureUnsaved) {
    // The folder does not exist, so the image cannot be created in either format.
    for (const char* name : {"nowhere/p.bmp", "nowhere/p.png"}) {
        answers.clear();
        PicData p = Picture(PicMap);
        const SaveOutcome out = SavePictureFiles(p, image, ws.file(name));
        EXPECT_FALSE(out.imageWritten) << name;
        EXPECT_TRUE(p.PicIsNew) << name;
        EXPECT_EQ(p.filename, "/old/name.bmp") << name;
        // One message only: the failure is reported, and no question about side files follows it.
        EXPECT_EQ(answers.shown().size(), 1) << name;
    }
}

TEST_F(PictureStoreTest, GeorefLookup) {
    // a.jpeg and a.jpg share a.dat; with a.dat and a.adr both present only a.dat counts.
    write("a.dat", "2\r\n1,2\r\n3,4\r\n5,6\r\n7,8\r\nfrom dat\r\n");
    write("a.adr", "from adr\r\n1,2\r\n3,4\r\n");
    // The extension is replaced whatever its case, and a name without one gets it added, so all
    // four names lead to a.dat.
    for (const char* name : {"a.jpeg", "a.jpg", "a.PNG", "a"}) {
        const auto g = FindGeoref(ws.file(name));
        ASSERT_TRUE(g.has_value()) << name;
        EXPECT_EQ(g->source, "from dat") << name;
    }
    // With the first choice gone, the same lookup falls through to the .adr file, which has its
    // source text on the first line and is taken as calibrated.
    QFile::remove(ws.file("a.dat"));
    const auto g = FindGeoref(ws.file("a.gif"));
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->source, "from adr");
    EXPECT_EQ(g->kind, PicCalibrated);
    EXPECT_FALSE(FindGeoref(ws.file("other.gif")).has_value());
}

TEST_F(PictureStoreTest, ResolvingPaths) {
    write("Chart.PNG", "x");
    QDir(ws.path()).mkpath("project");
    write("project/Inset.gif", "x");
    // Folders searched when the path as given leads nowhere; only the file name is carried over to
    // them.
    const QStringList fallback{ws.file("project")};
    const struct {
        QString given;
        QString found;
    } cases[] = {
        {ws.file("Chart.PNG"), ws.file("Chart.PNG")},
        {"\"" + ws.file("Chart.PNG") + "\"", ws.file("Chart.PNG")},
        {"  " + ws.file("chart.png") + "  ", ws.file("Chart.PNG")},  // other case: the file that is there
        {ws.file("inset.gif"), ws.file("project/Inset.gif")},        // found in a fallback folder
        {ws.file("none.gif"), ""},
        {"", ""},
    };
    // A file found nowhere and an empty path both give an empty result, not the path that was
    // asked for.
    for (const auto& c : cases)
        EXPECT_EQ(ResolvePicturePath(c.given, fallback), c.found) << c.given.toStdString();
}

TEST_F(PictureStoreTest, LoadingByExtension) {
    ASSERT_TRUE(SaveImageFile(image, ws.file("p.png")));
    ASSERT_TRUE(SaveBmpFile(image, ws.file("p.bmp")));
    ASSERT_TRUE(SaveImageFile(image, ws.file("p.tif")));
    for (const char* name : {"p.png", "p.bmp", "p.tif"}) {
        QImage out;
        QString error;
        ASSERT_TRUE(LoadPictureImage(ws.file(name), out, &error)) << name;
        EXPECT_EQ(out.size(), image.size()) << name;
        // The last pixel is compared because a row or column lost in reading would show there
        // first.
        EXPECT_EQ(out.pixel(29, 19), image.pixel(29, 19)) << name;
    }
    // The extension promises a format the content does not have, so the load must fail and say
    // why.
    write("bad.jpg", "not a jpeg");
    QImage out;
    QString error;
    EXPECT_FALSE(LoadPictureImage(ws.file("bad.jpg"), out, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(PictureStoreTest, SheetNamesWithoutSideFiles) {
    // A stand-in decoder: "031h05" is a quarter-degree sheet, "031h" a one-degree sheet.
    SetSheetDecoder([](const QString& name, float& latS, float& lonE) -> float {
        // The comma expression sets the south and east edges and returns its last value, the
        // sheet's height in degrees. The 0 at the end means the name is no sheet.
        if (name.compare("031h05", Qt::CaseInsensitive) == 0) return latS = 43.5f, lonE = -79.0f, 0.25f;
        if (name.compare("031h", Qt::CaseInsensitive) == 0) return latS = 43.0f, lonE = -78.0f, 1.0f;
        return 0.0f;
    });
    const auto quarter = FindGeoref(ws.file("031h05.gif"));
    ASSERT_TRUE(quarter.has_value());
    EXPECT_EQ(quarter->kind, PicCalibrated);
    EXPECT_EQ(quarter->source, "031h05");
    // The sheet is twice as wide as it is high: with 0.25 the north edge is 43.5 + 0.25 = 43.75
    // and the west edge -79 - 0.5 = -79.5.
    const std::array<float, 8> q{-79.5f, 43.75f, -79.0f, 43.75f, -79.0f, 43.5f, -79.5f, 43.5f};
    EXPECT_EQ(quarter->corners, q);
    const auto whole = FindGeoref(ws.file("031h.gif"));
    ASSERT_TRUE(whole.has_value());
    // The same rule with 1.0 gives 44 for the north and -78 - 2 = -80 for the west.
    const std::array<float, 8> w{-80.0f, 44.0f, -78.0f, 44.0f, -78.0f, 43.0f, -80.0f, 43.0f};
    EXPECT_EQ(whole->corners, w);
    EXPECT_FALSE(FindGeoref(ws.file("abcd.gif")).has_value());
    // A calibration file still comes first.
    write("031h.dat", "1\r\n1,2\r\n3,4\r\n5,6\r\n7,8\r\nown\r\n");
    EXPECT_EQ(FindGeoref(ws.file("031h.gif"))->source, "own");
    // The decoder is global and the fixture does not reset it, so it is removed here before other
    // tests look up names.
    SetSheetDecoder(nullptr);
}
