// Flights: frame counts (ties to even, capped at 9999, refused beyond 16 bits), frame names, the
// frame files a new flight deletes (its own only), a recorded flight, and the player's states.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "Paths.h"
#include "RecordingTaskView.h"
#include "ScriptedAnswers.h"
#include "View3DWorld.h"
#include "frmAnimate.h"

using namespace orv;
using namespace orv::v3test;

namespace {

TEST(FlightFrames, CountsNamesAndCap) {
    struct Case {
        double metres;
        float rate, speed;
        int count;
    };
    for (const Case& c : {Case{30000, 3, 500, 180}, Case{100000, 3, 10, 30000}, Case{2.5, 1, 1, 2},
                          Case{3.5, 1, 1, 4}, Case{100, 3, 0.5f, 300}, Case{100, 3, 1000, 0}}) {
        const auto n = FlightFrameCount(c.metres, c.rate, c.speed);
        ASSERT_TRUE(n.has_value());
        EXPECT_EQ(*n, c.count) << c.metres;
    }
    EXPECT_FALSE(FlightFrameCount(1e9, 10, 1).has_value());
    EXPECT_FALSE(FlightFrameCount(std::nan(""), 3, 500).has_value());
    EXPECT_EQ(FlightFramesDrawn(30000), 9999);
    EXPECT_EQ(FlightFramesDrawn(180), 180);
    EXPECT_EQ(FlightFramesDrawn(-3), 1);
    EXPECT_EQ(FlightFrameName(1), "flig0001.bmp");
    EXPECT_EQ(FlightFrameName(180), "flig0180.bmp");
    EXPECT_EQ(FlightFrameName(9999), "flig9999.bmp");
}

TEST(FlightFrames, OnlyNumberedFramesAreDeleted) {
    testkit::TempWorkspace ws;
    QDir().mkpath(ws.file("f"));
    for (const char* name : {"flig0001.bmp", "FLIG0002.BMP", "flight.bmp", "flig12.bmp", "flig0003.bmp.txt"}) {
        QFile f(ws.file("f/") + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(FlightFrameFiles(ws.file("f")), (QStringList{"FLIG0002.BMP", "flig0001.bmp"}));
    EXPECT_TRUE(DeleteFlightFrames(ws.file("f")));
    EXPECT_EQ(QDir(ws.file("f")).entryList(QDir::Files, QDir::Name),
              (QStringList{"flig0003.bmp.txt", "flig12.bmp", "flight.bmp"}));
}

TEST(FlightPlayerStates, PlaysPausesAtTheEndAndReplaysInTheTaskState) {
    TaskState = 0;
    FlightPlayer p;
    const int frames = 180;
    std::vector<int> shown;
    auto load = [&](int f) {
        if (f > frames) return false;
        shown.push_back(f);
        return true;
    };
    p.start();
    EXPECT_EQ(TaskState, 1);  // busy while playing
    EXPECT_EQ(p.caption(), "Pause");
    for (int i = 0; i < 500 && p.state() == FlightPlayer::State::Playing; ++i) p.tick(load);
    EXPECT_EQ(p.state(), FlightPlayer::State::Paused);
    EXPECT_EQ(TaskState, 2);
    EXPECT_EQ(p.maximum(), 181);
    EXPECT_EQ(shown.back(), 180);
    EXPECT_EQ(int(shown.size()), 180);
    EXPECT_EQ(p.caption(), "Play");
    // Paused: ticks do nothing; the bar shows a chosen frame at once; past the last it stays.
    p.tick(load);
    EXPECT_EQ(int(shown.size()), 180);
    p.seek(42, load);
    EXPECT_EQ(shown.back(), 42);
    p.seek(181, load);
    EXPECT_EQ(p.maximum(), 181);
    EXPECT_EQ(p.state(), FlightPlayer::State::Paused);
    // Play at the end starts over at frame 1.
    p.button();
    EXPECT_EQ(p.state(), FlightPlayer::State::Playing);
    EXPECT_EQ(TaskState, 1);
    EXPECT_EQ(p.value(), 1);
    p.tick(load);
    EXPECT_EQ(shown.back(), 1);
    p.button();
    EXPECT_EQ(p.state(), FlightPlayer::State::Paused);
    EXPECT_EQ(TaskState, 2);
    p.stop();  // the window closed
    EXPECT_EQ(p.state(), FlightPlayer::State::Stopped);
    EXPECT_EQ(TaskState, 0);
    EXPECT_EQ(FlightPlayer::periodMs(3), 333);
    EXPECT_EQ(FlightPlayer::periodMs(100), 100);
    EXPECT_EQ(FlightPlayer::periodMs(0), 10000);
}

TEST(FlightPlayerStates, StopEndsItAndAnotherTaskIsLeftAlone) {
    TaskState = 0;
    FlightPlayer p;
    int loads = 0;
    auto load = [&](int) {
        ++loads;
        return true;
    };
    p.start();
    p.tick(load);
    EXPECT_EQ(loads, 1);
    // Stop (or Esc in a picture window) clears TaskState: the next period ends the player.
    TaskState = 0;
    p.tick(load);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(p.state(), FlightPlayer::State::Stopped);
    EXPECT_EQ(p.caption(), "Play");
    // A task that begins afterwards is not taken for the player.
    TaskState = 1;
    p.tick(load);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(p.state(), FlightPlayer::State::Stopped);
    p.button();  // nor does the button take the program from it
    p.stop();
    EXPECT_EQ(TaskState, 1);
    TaskState = 0;
    // Play after the stop plays on from where it was.
    p.button();
    EXPECT_EQ(TaskState, 1);
    EXPECT_EQ(p.state(), FlightPlayer::State::Playing);
    p.tick(load);
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(p.value(), 3);
    // While another task runs the player waits: no frame, no step, the task's code untouched.
    TaskState = 18;
    p.tick(load);
    p.button();
    p.seek(10, load);
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(p.state(), FlightPlayer::State::Waiting);
    EXPECT_EQ(TaskState, 18);
    p.stop();  // closing the window does not stop that task
    EXPECT_EQ(TaskState, 18);
    EXPECT_EQ(p.state(), FlightPlayer::State::Stopped);
    TaskState = 0;
}

class FlightRecording : public ::testing::Test {
protected:
    void SetUp() override {
        StartWorld();
        SetUserDataFolder(ws.path());
        SetTaskView(&rec);
        PlaceUnitAt(1, 50, 5, "Alpha");
        PlaceUnitAt(2, 50, 95, "Bravo");
        SourcePicture([](int, int) { return qRgb(0, 200, 0); });
        // A profile of another pair: the flight takes its own path, not this one.
        Profile[1] = 900;
        Profile[2] = 100;
        FlightSpeed = 1000;  // 10 km (0.09 degree of latitude) in 10 s at 3 frames a second: 30
                             // frames
    }
    void TearDown() override {
        CloseAnimationWindow();
        QCoreApplication::processEvents();
        for (frmPic* w : PictureWindows()) delete w;
        SetTaskView(nullptr);
        TaskState = 0;
        lib32::Unload();
    }
    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
    testkit::RecordingTaskView rec;
};

TEST_F(FlightRecording, FramesAreSavedAndPlayedBack) {
    QDir().mkpath(FlightFolder());
    for (const char* name : {"flig0400.bmp", "notes.bmp"}) {
        QFile f(QDir(FlightFolder()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    answers.push(MsgResult::Yes);
    QStringList captions;
    frmAnimate* w = AnimationWindow();
    CreateFlight(40, 1, 2, 0, false);
    EXPECT_EQ(answers.last(), "Overwrite flig BMP files ?");
    const int n = int(std::nearbyint(3 * 2 * MapEarthRadiusKm * 1000 * std::asin(std::sin(0.09 * M_PI / 360)) / 1000));
    ASSERT_EQ(n, 30);
    EXPECT_EQ(FlightFrameFiles(FlightFolder()).size(), n);
    EXPECT_TRUE(QFile::exists(QDir(FlightFolder()).filePath("flig0030.bmp")));
    EXPECT_FALSE(QFile::exists(QDir(FlightFolder()).filePath("flig0400.bmp")));
    EXPECT_TRUE(QFile::exists(QDir(FlightFolder()).filePath("notes.bmp")));
    EXPECT_EQ(rec.lastStatus(), "Completed.");
    EXPECT_EQ(w->windowTitle(), "Animation");

    w->play(3);
    EXPECT_EQ(TaskState, 1);  // the program is busy while the flight plays
    for (int i = 0; i < 40 && w->player().state() == FlightPlayer::State::Playing; ++i) w->tick();
    EXPECT_EQ(w->player().state(), FlightPlayer::State::Paused);
    EXPECT_EQ(TaskState, 2);
    EXPECT_EQ(w->frameBar->maximum(), 31);
    EXPECT_EQ(w->playButton->text(), "Play");
    QImage last;
    ASSERT_TRUE(last.load(QDir(FlightFolder()).filePath("flig0030.bmp")));
    EXPECT_EQ(w->shown().convertToFormat(QImage::Format_RGB32), last.convertToFormat(QImage::Format_RGB32));

    // Play again, then the program's Stop: the next period ends the player and its timer.
    w->playButton->click();
    EXPECT_EQ(TaskState, 1);
    EXPECT_EQ(w->playButton->text(), "Pause");
    TaskState = 0;
    w->tick();
    EXPECT_EQ(w->player().state(), FlightPlayer::State::Stopped);
    EXPECT_EQ(w->playButton->text(), "Play");
    EXPECT_EQ(w->frameBar->value(), 1);
    // The button plays on from there; Esc closes the window and ends the busy state.
    w->playButton->click();
    EXPECT_EQ(TaskState, 1);
    w->tick();
    EXPECT_EQ(w->frameBar->value(), 2);
    QPointer<frmAnimate> alive = w;
    QTest::keyClick(w, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(TaskState, 0);
    EXPECT_FALSE(alive && alive->isVisible());
}

TEST_F(FlightRecording, DecliningTheOverwriteKeepsTheOldFrames) {
    QDir().mkpath(FlightFolder());
    QFile f(QDir(FlightFolder()).filePath("flig0001.bmp"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    answers.push(MsgResult::No);
    CreateFlight(40, 1, 2, 0, false);
    EXPECT_EQ(FlightFrameFiles(FlightFolder()), QStringList{"flig0001.bmp"});
    EXPECT_EQ(QFileInfo(f).size(), 0);
    EXPECT_EQ(rec.lastStatus(), "Stopped by user.");
}

}  // namespace
