// The land cover merged into a picture: the blocks it visits and where each lands, the legend and
// its corner, a missing raster or nothing under the picture (refused with the reason), and a stop.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "AppSettings.h"
#include "LandCover.h"
#include "LandCoverMerge.h"
#include "MapData.h"
#include "OrvLibrary.h"
#include "PicGeometry.h"
#include "PictureOpen.h"
#include "PictureWarp.h"
#include "RecordingTaskView.h"
#include "ScriptedAnswers.h"
#include "Task.h"
#include "frmPic.h"

using namespace orv;

namespace {

class LandCoverMergeTest : public ::testing::Test {
protected:
    void SetUp() override {
        lib32::SetLibraryPath(QStringLiteral(ORV_BIN_DIR "/liborvesa32.so"));
        ResetMapData();
        ResetPictureOpen();
        ResetLandCover();
        TaskState = 0;
        MergeContrast = MergeBrightness = 1;
        SetKeepDrawingQuestion([this](PictureSurface* box, const QString& what) {
            asked << what;
            box->commit();
            return true;
        });
        SetTaskView(&view);
    }
    void TearDown() override {
        for (frmPic* w : PictureWindows()) delete w;
        SetKeepDrawingQuestion(nullptr);
        SetTaskView(nullptr);
        ResetLandCover();
        LandCoverFile.clear();
        TaskState = 0;
    }
    frmPic* Target(int w, int h, float lonW, float lonE, float latS, float latN) {
        frmPic* p = NewPictureWindow();
        QImage grey(w, h, QImage::Format_RGB32);
        grey.fill(qRgb(128, 128, 128));
        p->Picture1->setKept(grey);
        p->Pictype = PicMap;
        GeoCorners{lonW, latN, lonE, latN, lonE, latS, lonW, latS}.applyTo(*p);
        ActivatePictureWindow(p);
        return p;
    }
    // A full-size sparse raster with whole blocks of one class.
    void MakeRaster(const std::vector<std::tuple<int, int, uint8_t>>& blocks) {
        const QString path = dir.filePath("cover.img");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(f.resize(933120000));
        for (const auto& [lat, lon, cls] : blocks) {
            const qint64 at = CoverBlockOffset(int16_t(lat), int16_t(lon));
            const QByteArray row(120, char(cls));
            for (int y = 0; y < 120; ++y) {
                ASSERT_TRUE(f.seek(at + y * 43200LL));
                ASSERT_EQ(f.write(row), 120);
            }
        }
        LandCoverFile = path;
    }

    QTemporaryDir dir;
    testkit::ScriptedAnswers answers;
    testkit::RecordingTaskView view;
    QStringList asked;
};

TEST_F(LandCoverMergeTest, FourBlocksLandInTheirQuartersOfThePicture) {
    // 45.5 to 46.5 N, 74.5 to 73.5 W touches the blocks (46,-75), (46,-74), (45,-75), (45,-74).
    MakeRaster({{46, -75, 1}, {46, -74, 5}, {45, -75, 11}, {45, -74, 13}});
    frmPic* p = Target(200, 200, -74.5f, -73.5f, 45.5f, 46.5f);
    GetLandCoverMap(0, p, 0);
    const QImage img = p->Picture1->kept();
    EXPECT_EQ(img.pixel(20, 20), qRgb(1, 100, 0));       // north-west: class 1
    EXPECT_EQ(img.pixel(180, 20), qRgb(0, 255, 0));      // north-east: class 5
    EXPECT_EQ(img.pixel(20, 180), qRgb(247, 165, 255));  // south-west: class 11
    EXPECT_EQ(img.pixel(180, 180), qRgb(0, 255, 255));   // south-east: class 13
    EXPECT_EQ(asked, QStringList{"Land Cover"});
    EXPECT_EQ(view.lastStatus(), "Completed.");
    EXPECT_EQ(TaskState, 0);
}

TEST_F(LandCoverMergeTest, OnlyTheTargetLosesItsDrawings) {
    // The main window's part of a task's start: every picture's drawings go, unless kept.
    struct ClearingView : testkit::RecordingTaskView {
        void clearOverlays() override { ClearPictureLayers(); }
    } clearing;
    SetTaskView(&clearing);
    MakeRaster({{45, 10, 5}});
    frmPic* other = Target(50, 50, 20, 21, 45, 46);
    frmPic* p = Target(100, 100, 10, 11, 45, 46);
    for (frmPic* w : {other, p}) {
        w->Picture1->layer().setPixel(30, 30, qRgb(250, 0, 250));
        w->Picture1->Shape2.visible = true;
    }
    GetLandCoverMap(0, p, 0);
    EXPECT_EQ(clearing.lastStatus(), "Completed.");
    EXPECT_EQ(other->Picture1->layer().pixel(30, 30), qRgb(250, 0, 250));
    EXPECT_TRUE(other->Picture1->Shape2.visible);
    EXPECT_EQ(p->Picture1->kept().pixel(30, 30), qRgb(0, 255, 0));
    EXPECT_FALSE(p->Picture1->Shape2.visible);
    SetTaskView(&view);
}

TEST_F(LandCoverMergeTest, TheLegendIsDrawnInItsCorner) {
    MakeRaster({{45, 10, 5}});
    frmPic* p = Target(500, 300, 10, 11, 45, 46);
    GetLandCoverMap(0, p, 2);
    const QImage img = p->Picture1->kept();
    // The legend's frame is black at its outer edge; the rest of the picture shows class 5.
    int left = -1;
    for (int x = 0; x < 500 && left < 0; ++x)
        if (img.pixel(x, 2) == qRgb(0, 0, 0)) left = x;
    ASSERT_GT(left, 250);
    int right = left;
    while (right + 1 < 500 && img.pixel(right + 1, 2) == qRgb(0, 0, 0)) ++right;
    EXPECT_EQ(right, 500 - 4);  // the box's right edge lies at the scale width - 4
    EXPECT_EQ(img.pixel(left + 1, 3), qRgb(255, 255, 255));  // white inner frame
    EXPECT_EQ(img.pixel(10, 150), qRgb(0, 255, 0));
    EXPECT_EQ(img.pixel(left - 2, 150), qRgb(0, 255, 0));
    EXPECT_EQ(asked, QStringList{"Land Cover"});
}

// Without a file, with a file that is not there, or with none of the file's blocks under the
// picture, nothing can be drawn: the user is told why, no task runs or it does not end as done,
// the picture is unchanged and no keep question is asked, with or without a legend.
TEST_F(LandCoverMergeTest, NothingToDrawIsRefusedWithItsReason) {
    struct Case {
        const char* name;
        int file;  // 0 none chosen, 1 missing, 2 a raster cut short before the picture's blocks
        const char* says;
    };
    const Case cases[] = {{"no file", 0, "No land cover file is chosen"},
                          {"missing file", 1, "cannot be read"},
                          {"no block under the picture", 2, "holds no block under this picture"}};
    for (const Case& c : cases) {
        for (int corner : {0, 2}) {
            SCOPED_TRACE(std::string(c.name) + " corner " + std::to_string(corner));
            LandCoverFile.clear();
            if (c.file == 1) LandCoverFile = dir.filePath("none.img");
            if (c.file == 2) {
                // A raster cut short: none of its blocks can be read.
                LandCoverFile = dir.filePath("short.img");
                QFile f(LandCoverFile);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(QByteArray(4096, char(5)));
            }
            answers.clear();
            asked.clear();
            view.status.clear();
            frmPic* p = Target(100, 100, 10, 11, 45, 46);
            GetLandCoverMap(0, p, int16_t(corner));
            ASSERT_EQ(answers.shown().size(), 1);
            EXPECT_TRUE(answers.last().contains(QString::fromLatin1(c.says))) << answers.last().toStdString();
            if (c.file == 1) EXPECT_TRUE(answers.last().contains("none.img"));
            EXPECT_TRUE(asked.isEmpty());
            EXPECT_FALSE(view.status.contains("Completed."));
            EXPECT_EQ(p->Picture1->currentImage().pixel(2, 2), qRgb(128, 128, 128));
            EXPECT_EQ(p->Picture1->currentImage().pixel(90, 10), qRgb(128, 128, 128));
            EXPECT_EQ(TaskState, 0);
        }
    }
}

TEST_F(LandCoverMergeTest, AStopEndsWithoutLegendOrQuestionAndA3DViewIsRefused) {
    MakeRaster({{45, 10, 5}});
    frmPic* p = Target(100, 100, 10, 12, 45, 46);
    view.onPercent = [](int) { TaskState = 0; };
    GetLandCoverMap(0, p, 1);
    view.onPercent = nullptr;
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(view.lastStatus(), "Stopped by user.");
    EXPECT_EQ(p->Picture1->kept().pixel(1, 1), qRgb(128, 128, 128));

    frmPic* v = Target(50, 50, 10, 11, 45, 46);
    v->Pictype = Pic3D;
    view.status.clear();
    GetLandCoverMap(0, v, 1);
    EXPECT_FALSE(view.status.contains("Merging pictures..."));
    EXPECT_EQ(TaskState, 0);
    EXPECT_TRUE(asked.isEmpty());
}

}  // namespace
