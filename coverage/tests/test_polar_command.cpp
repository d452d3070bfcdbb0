// The polar coverage from its command: the 2D picture it needs (and the offer to draw one), the
// gray redraw question, a run that paints, asks to keep, reports the area and logs it, a stop, a
// model failure with one message, refused thresholds, and the commands the main window offers.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPushButton>

#include "ColorScale.h"
#include "ConnectCoverage.h"
#include "ConnectOverlays.h"
#include "CoverageWorld.h"
#include "KeepDrawing.h"
#include "MapPicture.h"
#include "Paths.h"
#include "PictureOpen.h"
#include "PolarCoverageRun.h"
#include "ProgramHooks.h"
#include "RecordingTaskView.h"
#include "ScriptedAnswers.h"
#include "ToolStrip.h"
#include "Utilities.h"
#include "WindowRegistry.h"
#include "frmCoverage.h"
#include "frmMain.h"
#include "frmPic.h"

using namespace orv;
using namespace orv::covtest;

namespace {

// Runs the polar coverage command with its windows replaced: runners answer the options and keep
// windows, scripted answers take the message boxes, and a recording task view catches status,
// progress and percent. The command works on program-wide state, so SetUp rebuilds that state and
// TearDown unhooks whatever points into the fixture.
class PolarCommand : public ::testing::Test {
protected:
    void SetUp() override {
        StartCoverageWorld();
        ResetMapPicture();
        ResetPictureOpen();
        ApplyElevationDefaults();
        // Eleven limits 50 apart, from 250 at k = 0 to 750 at k = 10.
        for (int k = 0; k <= 10; ++k) ElevationThresholds[k] = int16_t(250 + 50 * k);
        MapInfo.Mapmode = 0;
        MapInfo.bri = 100;
        MapInfo.minx = 0;
        MapInfo.maxx = 1000;
        LegendCorner = 0;
        SetTaskView(&rec);
        // Over the full circle a step of 2 degrees gives 360 / 2 = 180 radials, the count the
        // failure message is checked for.
        CoverageRecord.MaxRange = 8;
        CoverageRecord.AzimuthStep = 2;
        // The log is a file on disk; removing it lets covlog() see only what the current test
        // wrote.
        QFile::remove(CovLogPath());
    }
    void TearDown() override {
        // The runners capture this fixture, and the task view is one of its members, so both must
        // be unhooked before the fixture is destroyed.
        SetCoverageDialogRunner({});
        SetKeepDialogRunner({});
        for (frmPic* w : PictureWindows()) delete w;
        SetTaskView(nullptr);
        TaskState = 0;
        lib32::Unload();
    }
    // The map drawn into its picture, as opening a map does.
    frmPic* drawnMap() {
        frmPic* w = OpenPicture(QString(), -1);
        EXPECT_TRUE(DrawMapPicture(w, true));
        // Drops what drawing the map reported, so that an empty status list later means the
        // coverage command itself reported nothing.
        rec.status.clear();
        return w;
    }
    // The options window answered with Apply; the keep question with `keep`.
    void answerWindows(int keep) {
        SetCoverageDialogRunner([this](QDialog& d) {
            ++windowsShown;
            // Any other dialog that comes through this runner is counted and accepted without a
            // click.
            if (auto* w = qobject_cast<frmCoverage*>(&d)) w->applyButton->click();
            return int(QDialog::Accepted);
        });
        SetKeepDialogRunner([this, keep](QDialog& d) {
            keepCaptions << d.windowTitle();
            // The choice travels through the global KeepChoice; the return value only says that
            // the window was accepted.
            KeepChoice = static_cast<int16_t>(keep);
            return int(QDialog::Accepted);
        });
    }
    // A log that was never written reads as an empty string, so isEmpty() also holds when there is
    // no file.
    QString covlog() {
        QFile f(CovLogPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    // Counts pixels whose red, green or blue differ; the mask drops the alpha byte. The loops
    // follow the size of a, so b must be at least as large.
    static int Differing(const QImage& a, const QImage& b) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
        return n;
    }

    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
    testkit::RecordingTaskView rec;
    int windowsShown = 0;
    QStringList keepCaptions;
};

TEST_F(PolarCommand, TheSourcePictureIsTheMapsOwn) {
    frmPic* map = drawnMap();
    frmPic* other = OpenPicture(QString(), -1);
    other->Pictype = PicMap;  // the grid's size, but other corners
    other->lon1 = map->lon1 + 0.01f;
    other->lon3 = map->lon3, other->lat1 = map->lat1, other->lat3 = map->lat3;
    // Cleared first, so the pointer checked below can only come from the search.
    CurrentPicture = nullptr;
    EXPECT_TRUE(FindSourcePicture());
    EXPECT_EQ(CurrentPicture, map);
    EXPECT_TRUE(answers.shown().isEmpty());
    // Neither a stereo picture, nor the world map, nor one of another size.
    for (auto spoil :
         {+[](frmPic* w) { w->Source = "Stereo pair"; }, +[](frmPic* w) { w->Source = "World Map"; },
          +[](frmPic* w) {
              QImage img(kCells + 3, kCells, QImage::Format_RGB32);
              w->Picture1->setKept(img);
          }}) {
        // Each round draws a good map, spoils one property and deletes all other pictures,
        // including those from the first half, so the spoiled one is the only candidate left.
        frmPic* w = drawnMap();
        spoil(w);
        for (frmPic* p : PictureWindows())
            if (p != w) delete p;
        // No declines the offer, so the search has to end without a picture; the cleared record
        // then holds this round's question alone.
        answers.setFallback(MsgResult::No);
        answers.clear();
        EXPECT_FALSE(FindSourcePicture());
        ASSERT_EQ(answers.shown().size(), 1);
        EXPECT_EQ(answers.last(), "No valid 2D picture source found\r\nDraw one?");
        delete w;
    }
}

TEST_F(PolarCommand, WithoutAPictureTheCommandOffersToDrawOne) {
    answerWindows(0);
    answers.setFallback(MsgResult::No);
    OpenPolarCoverage();
    EXPECT_EQ(windowsShown, 0);
    EXPECT_TRUE(PictureWindows().empty());

    answers.setFallback(MsgResult::Yes);
    answers.clear();
    // Replaces the Apply runner: the rejected options window ends the command there, leaving only
    // the newly drawn picture to check.
    SetCoverageDialogRunner([this](QDialog&) {
        ++windowsShown;
        return int(QDialog::Rejected);
    });
    OpenPolarCoverage();
    EXPECT_EQ(answers.shown(), QStringList{"No valid 2D picture source found\r\nDraw one?"});
    ASSERT_EQ(PictureWindows().size(), 1u);
    EXPECT_EQ(CurrentPicture, PictureWindows()[0]);
    EXPECT_EQ(windowsShown, 1);
}

TEST_F(PolarCommand, ARunPaintsAsksToKeepAndReportsTheArea) {
    frmPic* map = drawnMap();
    map->Mapmode = 2;  // coloured: the gray redraw is offered
    // No keeps the colours, so the image taken next stays a valid base for counting the pixels the
    // coverage changed.
    answers.setFallback(MsgResult::No);
    const QImage before = map->Picture1->kept();
    answerWindows(KeepInActualPicture);
    OpenPolarCoverage();
    EXPECT_EQ(windowsShown, 1);
    EXPECT_EQ(answers.shown(), QStringList{"Redraw picture in gray mode"});
    EXPECT_EQ(keepCaptions, QStringList{"Keep coverage in picture ?"});
    EXPECT_EQ(rec.lastStatus(), "Completed.");
    ASSERT_TRUE(rec.progressText.startsWith("Area covered is ")) << rec.progressText.toStdString();
    EXPECT_TRUE(rec.progressText.endsWith(" square km"));
    // Kept in the picture: the yellow cells survive a clear of the drawing layer.
    map->Picture1->clearLayer();
    // The range of 8 km is 80 cells of 0.1 km, a disc of about 20,000 cells, so 1000 asks for a
    // real covered area without fixing its shape.
    EXPECT_GT(Differing(before, map->Picture1->kept()), 1000);
    EXPECT_TRUE(map->PicIsNew);
    const QString log = covlog();
    EXPECT_TRUE(log.contains("Polar coverage centered at " + Units(1).Name + "\r\n" + rec.progressText +
                             " on " + map->caption()))
        << log.toStdString();
}

TEST_F(PolarCommand, TheLegendAndThePatternMarkComeBeforeTheQuestion) {
    frmPic* map = drawnMap();
    // Zero selects the rainbow classes instead of one fill colour.
    CoverageRecord.FillColor = 0;
    LegendKind = 1;
    LegendCorner = 1;
    CovAntDraw = 1;
    CoverageLow = -120;
    CoverageHigh = -40;
    QImage atQuestion;
    // The picture has to be taken inside the keep question: with DoNotKeep the drawing is gone
    // once the run returns.
    SetKeepDialogRunner([&](QDialog&) {
        atQuestion = map->Picture1->currentImage();
        KeepChoice = DoNotKeep;
        return int(QDialog::Accepted);
    });
    const QPointF c = CentrePixel();
    // ComputePolarCoverage is called directly, without the command's search for a source, so the
    // test sets the current picture itself.
    CurrentPicture = map;
    ComputePolarCoverage();
    ASSERT_FALSE(atQuestion.isNull());
    // The pattern mark: a yellow outline 60 pixels from the centre unit.
    bool yellow = false;
    // One row either side allows for rounding: a centre at row 120 is looked for in rows 59 to 61.
    for (int dy = -1; dy <= 1; ++dy)
        yellow = yellow || atQuestion.pixel(int(c.x()), int(c.y()) - 60 + dy) == qRgb(255, 255, 0);
    EXPECT_TRUE(yellow);
    EXPECT_EQ(LegendKind, 0);  // the legend was drawn
    // Not kept: the picture shows its map again.
    EXPECT_EQ(Differing(map->Picture1->currentImage(), map->Picture1->kept()), 0);
}

TEST_F(PolarCommand, AStopEndsTheRunWithTheAreaOfTheRadialsDone) {
    frmPic* map = drawnMap();
    answerWindows(KeepInActualPicture);
    // Half a degree makes 720 radials, so the stop falls well inside the run.
    CoverageRecord.AzimuthStep = 0.5f;
    rec.onPercent = [](int percent) {
        // At least 15 rather than exactly 15, because the reported percent may step over a value.
        if (percent >= 15) TaskState = 0;  // the Stop button
    };
    CurrentPicture = map;
    ComputePolarCoverage();
    EXPECT_EQ(rec.lastStatus(), "Stopped by user.");
    EXPECT_TRUE(keepCaptions.isEmpty());
    EXPECT_TRUE(covlog().contains("Area covered is "));
}

TEST_F(PolarCommand, AModelFailureGivesOneMessageAndNoCompletion) {
    frmPic* map = drawnMap();
    answerWindows(KeepInActualPicture);
    Units(1).Elevation = 1e6f;  // ground the model refuses on every radial
    CurrentPicture = map;
    ComputePolarCoverage();
    // All 180 radials fail, yet they share a single message instead of raising one each.
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_TRUE(answers.last().startsWith("The propagation model could not compute 180 of 180 radials"))
        << answers.last().toStdString();
    EXPECT_EQ(rec.lastStatus(), "Coverage incomplete.");
    // Looks through every status reported, not just the last, so a completion that was overwritten
    // later would still be found.
    EXPECT_FALSE(rec.status.contains("Completed."));
    EXPECT_TRUE(keepCaptions.isEmpty());
    EXPECT_TRUE(covlog().isEmpty());
}

TEST_F(PolarCommand, EqualThresholdsAreRefusedBeforeAnyTask) {
    frmPic* map = drawnMap();
    answerWindows(KeepInActualPicture);
    // The rainbow classes divide by the distance between the thresholds, which is zero here; one
    // colour with contour lines would accept equal values.
    CoverageRecord.FillColor = 0;
    CoverageLow = CoverageHigh = -90;
    CurrentPicture = map;
    ComputePolarCoverage();
    EXPECT_EQ(answers.shown().size(), 1);
    EXPECT_TRUE(rec.status.isEmpty());
    EXPECT_EQ(TaskState, 0);
}

TEST_F(PolarCommand, TheMainWindowOffersTheBuiltCommandsAndWindows) {
    ConnectOverlays();
    ConnectCoverage();
    frmMain main;
    EXPECT_TRUE(main.action("mnuCov(0)")->isEnabled());
    EXPECT_TRUE(main.action("mnuCov(1)")->isEnabled());
    EXPECT_TRUE(main.action("mnuAntenna")->isEnabled());
    for (const char* built : {"mnuCov(2)", "mnuCov(4)"}) EXPECT_TRUE(main.action(built)->isEnabled()) << built;
    // The two coverage icons are found by their tooltip, so their place in the strip may change;
    // other icons are not checked.
    for (int i = 0; i < ToolIconCount; ++i) {
        const ToolIconInfo& info = ToolIcons()[static_cast<size_t>(i)];
        const QString tip = QString::fromLatin1(info.tooltip);
        if (tip == "Polar radio coverage" || tip == "Cartesian radio coverage") {
            EXPECT_TRUE(main.toolStrip()->iconEnabled(i)) << tip.toStdString();
        }
    }
    QStringList names;
    for (const WindowFactory& f : RegisteredWindows()) names << f.name;
    for (const char* name : {"frmCoverage", "frmAntenna", "frmCombine", "frmKeep", "frmInterference", "frmBestSites"})
        EXPECT_TRUE(names.contains(name)) << name;
    // The viewer opens modeless from the Tools menu.
    main.runMenuCommand("mnuAntenna");
    bool viewer = false;
    // The menu command hands back no window, so the viewer is searched for by object name among
    // the visible top-level windows, then closed so that it does not stay open for later tests.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmAntenna" && w->isVisible()) {
            viewer = true;
            w->close();
        }
    EXPECT_TRUE(viewer);
}

}  // namespace
