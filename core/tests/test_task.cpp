// The long-task frame: totals, progress values, the redraw rule, stop requests and the library hook.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>
#include <cmath>

#include "OrvLibrary.h"
#include "Task.h"

using namespace orv;

namespace {

// Records what the task frame shows.
class RecordingView : public TaskView {
public:
    // The calls are counted as well as the last value, so a test can tell a repeated call from
    // none.
    void setBusy(bool b) override {
        busy = b;
        ++busyCalls;
    }
    void setStatusText(const QString& t) override { status = t; }
    void setProgressText(const QString& t) override {
        progressText = t;
        ++progressTextCalls;
    }
    // A percentage of 0 hides the bar, so only values above 0 count as a draw. The redraw tests
    // rely on this: hiding the bar at the end of a task leaves the count as it was.
    void setProgressPercent(int p) override {
        percent = p;
        if (p > 0) ++draws;
    }
    bool statusBarVisible() const override { return barVisible; }
    void clearOverlays() override { ++overlayClears; }

    bool busy = false;
    int busyCalls = 0;
    QString status, progressText;
    int progressTextCalls = 0;
    // The value lies outside 0 to 100, so a bar that was never set differs from one hidden with 0.
    int percent = -1;
    int draws = 0;
    bool barVisible = true;
    int overlayClears = 0;
};

// Each test runs against a recording view and a clock that moves only when the test moves it, so
// the half-second redraw rule is checked without waiting.
class TaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        lib32::SetLibraryPath(QStringLiteral(ORV_BIN_DIR "/liborvesa32.so"));
        ResetTaskState();
        SetTaskView(&view);
        // The clock function reads a member of this fixture, and the view is passed by address.
        // Both must be taken out again in TearDown, before the fixture is destroyed.
        SetTaskClock([this] { return clockMs; });
        // Measures are held outside the fixture, so sizes set by one test would reach the next. A
        // test that needs a size sets it after this point.
        for (auto m : {TaskMeasure::GridUpperX, TaskMeasure::GridUpperY, TaskMeasure::UnitsUpper,
                       TaskMeasure::MergeTargetHeight, TaskMeasure::PictureScaleWidth,
                       TaskMeasure::PictureScaleHeight})
            SetTaskMeasure(m, nullptr);
    }
    void TearDown() override {
        SetTaskView(nullptr);
        SetTaskClock(nullptr);
        // Refresh functions set by the tests capture local variables by reference, so they must
        // not outlive the test body.
        for (int c : {9, 10, 12}) SetTaskRefresh(c, nullptr);
        lib32::callback(nullptr);
        ResetTaskState();
    }
    // The values are upper indices, not counts. Tasks that work in tiles of 256 cover the last
    // index too: 511 gives two tiles and 255 gives one.
    void SetGrid(double upperX, double upperY) {
        SetTaskMeasure(TaskMeasure::GridUpperX, [upperX] { return std::optional<double>(upperX); });
        SetTaskMeasure(TaskMeasure::GridUpperY, [upperY] { return std::optional<double>(upperY); });
    }
    RecordingView view;
    int64_t clockMs = 1000;
};

// The share of the total is rounded to twentieths, ties going to the even one, then held between 5
// and 100. 12.5 of 100 is 2.5 twentieths, rounded to 2, so 10 %; 37.5 is 7.5, rounded to 8, so 40
// %. A total of zero or below counts as 1, so 0.5 shows 50 %.
TEST_F(TaskTest, SetProgressQuantisesToFivePercentSteps) {
    struct Case {
        float total, value;
        int percent;
    };
    const Case cases[] = {{100, 0.0001f, 5}, {100, 99, 100}, {100, 250, 100}, {100, 50, 50}, {100, 12.5f, 10},
                          {100, 37.5f, 40},  {0, 0.5f, 50},  {-3, 0.25f, 25}, {4, 2.5f, 60}, {100, 7.4f, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " of " << c.total);
        TaskStepTotal = c.total;
        // Two neighbouring cases both give 100 %. Without a second between them the later one
        // would not be drawn, and the check would pass on the earlier value.
        clockMs += 1000;
        SetProgress(c.value);
        EXPECT_EQ(view.percent, c.percent);
        EXPECT_EQ(view.progressText, QString::number(c.percent) + "%");
        EXPECT_EQ(ProgressShown(), c.percent);
    }
}

TEST_F(TaskTest, ZeroNegativeOrNanHidesTheBarAndKeepsTheShownPercentage) {
    TaskStepTotal = 100;
    SetProgress(50);
    ASSERT_EQ(view.percent, 50);
    for (float v : {0.0f, -1.0f, std::nanf("")}) {
        // A planted value shows that each call really hides the bar, even when the call before it
        // has already done so.
        view.percent = 77;
        SetProgress(v);
        EXPECT_EQ(view.percent, 0);
        EXPECT_EQ(ProgressShown(), 50);
    }
}

TEST_F(TaskTest, SamePercentageRedrawsOnlyAfterHalfASecond) {
    TaskStepTotal = 100;
    SetProgress(30);
    EXPECT_EQ(view.draws, 1);
    clockMs += 200;
    // 31 of 100 is 6.2 twentieths, which rounds to the 30 % already shown, so it counts as the
    // same percentage.
    SetProgress(31);
    EXPECT_EQ(view.draws, 1);
    clockMs += 300;  // exactly 0.5 s: not yet past
    SetProgress(30);
    EXPECT_EQ(view.draws, 1);
    clockMs += 1;
    SetProgress(30);
    EXPECT_EQ(view.draws, 2);
    SetProgress(40);  // a new percentage draws at once
    EXPECT_EQ(view.draws, 3);
}

// The call at 1000 ms shows nothing but still starts the half second. The one at 1100 ms is
// therefore held back although the bar is visible again, and the one at 1600 ms draws.
TEST_F(TaskTest, HiddenStatusBarChangesNothingButStillCountsAsDrawn) {
    TaskStepTotal = 100;
    view.barVisible = false;
    SetProgress(50);
    EXPECT_EQ(view.draws, 0);
    EXPECT_EQ(view.progressTextCalls, 0);
    view.barVisible = true;
    clockMs += 100;
    SetProgress(50);
    EXPECT_EQ(view.draws, 0);
    clockMs += 500;
    SetProgress(50);
    EXPECT_EQ(view.draws, 1);
}

// Both tasks start at 5 % with no time between them. By the redraw rule alone the second 5 % would
// be dropped and the bar would stay hidden.
TEST_F(TaskTest, ATaskBegunRightAfterAnotherShowsItsFirstStep) {
    BeginTask(3);
    EXPECT_EQ(view.percent, 5);
    EndTask();
    EXPECT_EQ(view.percent, 0);
    BeginTask(3);  // same clock: within half a second of the last draw
    EXPECT_EQ(view.percent, 5);
    EXPECT_EQ(view.progressText, "5%");
    EndTask();
}

TEST_F(TaskTest, BeginTaskSetsTextAndTotalPerCode) {
    SetGrid(1200, 600);
    SetTaskMeasure(TaskMeasure::UnitsUpper, [] { return std::optional<double>(41); });
    SetTaskMeasure(TaskMeasure::MergeTargetHeight, [] { return std::optional<double>(333); });
    SetTaskMeasure(TaskMeasure::PictureScaleWidth, [] { return std::optional<double>(800); });
    SetTaskMeasure(TaskMeasure::PictureScaleHeight, [] { return std::optional<double>(255); });
    // This is set once for the whole table: codes 6, 13 and 14 take their total from it, so
    // neither the start nor the end of a task may clear it.
    TaskPartTotal = 9;
    struct Case {
        int16_t code;
        const char* text;
        float total;  // negative: kept as it was
    };
    const Case cases[] = {
        {1, "Drawing 2D map picture...", 5 * 3},
        {2, "Extracting GTOPO30 data...", 600},
        {3, "Opening map file...", 512},
        {4, "Performing map statistics...", 1200},
        {6, "Extracting DTED data...", 9},
        {7, "Drawing 3D map picture...", 1200 * 600},
        {9, "Drawing observation picture...", -1},
        {10, "Merging pictures...", 333},
        {11, "Computing coverage data ...", -1},
        {12, "Drawing 2D stereo picture...", 600},
        {13, "Merging Quo Vadis map...", 9},
        {14, "Extracting SRTM data...", 9},
        {15, "Forcing gray scale...", 4 * 1},
        {16, "Extracting GLOBE data...", 600},
        {17, "Extracting BIL data...", 600},
        {18, "Modifying 2D picture...", 600},
        {19, "Getting file from internet...", 100},
        {20, "Extracting elevation data and computing network links...", 41},
        {30, "Reading picture...", 100},
        {5, "unchanged", -1},
        {8, "unchanged", -1},
        {21, "unchanged", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The marker total and marker text show which codes leave the old values alone. Codes 9
        // and 11 set a text but no total; 5, 8 and 21 set neither.
        TaskStepTotal = 12345;
        view.status = "unchanged";
        BeginTask(c.code);
        EXPECT_EQ(TaskState, c.code);
        EXPECT_EQ(TaskStatusText(c.code), c.text == std::string("unchanged") ? QString() : QString(c.text));
        EXPECT_EQ(view.status, QString::fromLatin1(c.text));
        EXPECT_FLOAT_EQ(TaskStepTotal, c.total < 0 ? 12345 : c.total);
        EXPECT_TRUE(view.busy);
        // Ending each task makes the next one start from idle instead of as a nested task.
        EndTask();
    }
}

// The grid width answers with an empty value and the other measures are not set at all. Either way
// the total stays as it was, rather than becoming zero.
TEST_F(TaskTest, MissingOrEmptySizesLeaveTheTotal) {
    SetTaskMeasure(TaskMeasure::GridUpperX, [] { return std::optional<double>(); });
    for (int16_t code : {1, 4, 7, 10, 15, 20}) {
        SCOPED_TRACE(code);
        TaskStepTotal = 77;
        BeginTask(code);
        EXPECT_FLOAT_EQ(TaskStepTotal, 77);
        EndTask();
    }
}

TEST_F(TaskTest, ProgressValuesOfPartTasks) {
    // Code 14, four tiles, two done, step 600 of a grid whose W is 1200: 2.5 of 4 is 62.5 %,
    // 12.5 steps of twenty round to 12: the bar shows 60 %.
    SetGrid(1200, 800);
    TaskPartTotal = 4;
    BeginTask(14);
    // The count of finished parts is set after BeginTask, because a task begun from idle resets it
    // to 0.
    TaskPartDone = 2;
    clockMs += 1000;
    EXPECT_EQ(ProgressCallback(600), 1);
    EXPECT_EQ(view.percent, 60);
    // Code 13 divides by H; code 1 by 256 tiles.
    BeginTask(13);
    clockMs += 1000;
    ProgressCallback(400);
    EXPECT_EQ(view.percent, 5 * std::nearbyint(20 * 2.5 / 4));
    EndTask();
    SetGrid(511, 255);
    BeginTask(1);
    ASSERT_FLOAT_EQ(TaskStepTotal, 2);
    TaskPartDone = 1;
    clockMs += 1000;
    ProgressCallback(128);  // not a multiple of 20: no update
    EXPECT_EQ(view.percent, 5);
    ProgressCallback(120);
    // One finished tile plus 120/256 is about 1.47 of 2 tiles, or 14.7 twentieths, which rounds to
    // 15: the bar shows 75 %.
    EXPECT_EQ(view.percent, 5 * std::nearbyint(20 * (1 + 120 / 256.0) / 2));
    EndTask();
}

// With a width of 0 the share of the current part cannot be computed. The bar keeps its first 5 %,
// and the return value of 1 lets the task go on.
TEST_F(TaskTest, PartTaskWithoutGridDimensionsSkipsTheUpdate) {
    SetGrid(0, 0);
    TaskPartTotal = 4;
    BeginTask(14);
    clockMs += 1000;
    EXPECT_EQ(ProgressCallback(600), 1);
    EXPECT_EQ(view.percent, 5);
    EndTask();
}

TEST_F(TaskTest, ProgressUpdatesAtEveryTwentiethStep) {
    int refreshes = 0;
    SetTaskRefresh(10, [&] { ++refreshes; });
    SetTaskMeasure(TaskMeasure::MergeTargetHeight, [] { return std::optional<double>(1000); });
    BeginTask(10);
    for (int step = 0; step < 1000; ++step) ASSERT_EQ(ProgressCallback(step), 1);
    // Updates come at steps 0, 20 and so on up to 980, which makes 50. The clock stands still
    // here, so the picture refresh does not depend on the redraw rule for the bar. Step 980 is
    // 19.6 twentieths, which already rounds to 100 %.
    EXPECT_EQ(refreshes, 50);
    EXPECT_EQ(view.percent, 100);
    EndTask();
    EXPECT_EQ(view.status, "Completed.");
    EXPECT_EQ(view.progressText, "Ready");
    EXPECT_FALSE(view.busy);
    EXPECT_EQ(TaskState, 0);
}

TEST_F(TaskTest, StopRequestSeenAtTheNextProgressCall) {
    BeginTask(19);
    int stoppedAt = -1;
    for (int step = 0; step < 100; ++step) {
        // The request is queued, so it takes effect only when the progress call lets the event
        // loop run. Step 37 is no multiple of 20, which shows that stop requests are looked for
        // between updates too.
        if (step == 37)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { TaskState = 0; }, Qt::QueuedConnection);
        if (ProgressCallback(step) == 0) {
            stoppedAt = step;
            break;
        }
    }
    EXPECT_EQ(stoppedAt, 37);
    // TaskState is already 0 here, and that is how EndTask tells a stopped task from a completed
    // one.
    EndTask();
    EXPECT_EQ(view.status, "Stopped by user.");
    EXPECT_EQ(view.progressText, "Ready");
    EXPECT_FALSE(TaskProgressSink()(0));
}

// A task begun while another runs changes the code and the text but keeps the finished parts and
// does not clear the overlays again. There is no stack of tasks: one EndTask returns to idle, and
// the next start resets the parts.
TEST_F(TaskTest, NestedTaskKeepsPartsAndOverlays) {
    BeginTask(14);
    EXPECT_EQ(view.overlayClears, 1);
    TaskPartDone = 3;
    BeginTask(19);
    EXPECT_EQ(view.overlayClears, 1);
    EXPECT_EQ(TaskPartDone, 3);
    EXPECT_EQ(view.status, "Getting file from internet...");
    EndTask();
    EXPECT_EQ(TaskState, 0);
    BeginTask(11);  // coverage keeps the overlays
    EXPECT_EQ(view.overlayClears, 1);
    EXPECT_EQ(TaskPartDone, 0);
    EndTask();
}

// EndTaskSaying cleans up as EndTask does, but puts the caller's text in place of the usual one.
TEST_F(TaskTest, AFailedTaskNamesItsFailureInsteadOfCompleted) {
    BeginTask(11);
    ProgressCallback(20);
    EndTaskSaying("Coverage incomplete.");
    EXPECT_EQ(view.status, "Coverage incomplete.");
    EXPECT_EQ(view.progressText, "Ready");
    EXPECT_FALSE(view.busy);
    EXPECT_EQ(view.percent, 0);
    EXPECT_EQ(TaskState, 0);
}

// Idle and stopped are the same state, TaskState 0, so an EndTask without a running task reports a
// stop.
TEST_F(TaskTest, EndTaskWhileIdleReportsStopped) {
    EndTask();
    EXPECT_EQ(view.status, "Stopped by user.");
    EXPECT_EQ(view.progressText, "Ready");
    EXPECT_EQ(view.percent, 0);
}

// BeginTask also reads the library's version. When the library cannot be loaded the version
// becomes -1, and the task can still be begun and ended.
TEST_F(TaskTest, BeginTaskRegistersTheProgressFunctionWithTheLibrary) {
    BeginTask(4);
    EXPECT_EQ(LibraryVersion, OrvInterfaceVersion);
    EXPECT_TRUE(TaskProgressSink()(1));
    EndTask();
    lib32::SetLibraryPath(QStringLiteral(ORV_BIN_DIR "/no-such-library.so"));
    BeginTask(4);
    EXPECT_EQ(LibraryVersion, -1);
    EndTask();
    lib32::SetLibraryPath(QStringLiteral(ORV_BIN_DIR "/liborvesa32.so"));
}

}  // namespace

namespace {
// Stop requested during a library loop: the library's per-column progress call sees it at once.
TEST_F(TaskTest, StopDuringALibraryLoopEndsItAtTheNextColumn) {
    constexpr int kColumns = 200, kRows = 3;
    std::vector<int16_t> cells(kColumns * kRows);
    // Every cell holds its own column number, so the highest value found tells how far the library
    // got.
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kColumns; ++x)
            cells[static_cast<size_t>(y * kColumns + x)] = static_cast<int16_t>(x);
    OrvGrid grid{};
    grid.dims = 2;
    grid.upper[0] = kColumns - 1;
    grid.upper[1] = kRows - 1;
    grid.elements = cells.data();
    struct Case {
        int stopAtUpdate;  // 0: never
        int updates;
        float hmax;
    };
    // Updates come at the columns 0, 20, 40, ...; a stop at the third is seen at column 40.
    const Case cases[] = {{0, kColumns / 20, kColumns - 1}, {3, 3, 40}, {1, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stopAtUpdate);
        int updates = 0;
        SetTaskRefresh(9, [&] {
            // The count is raised before it is compared, so a stop value of 0 never matches. The
            // refresh runs before the state is checked, so the same progress call already reports
            // the stop.
            if (++updates == c.stopAtUpdate) TaskState = 0;
        });
        BeginTask(9);  // a code whose progress refreshes a picture first
        ASSERT_EQ(LibraryVersion, OrvInterfaceVersion);
        OrvMapRecord record{};
        // The limits start reversed, at the ends of the 16-bit range, so the first cell read
        // replaces both.
        record.hmin = 32767;
        record.hmax = -32768;
        lib32::getmapstat(&record, &grid, -9999);
        EXPECT_EQ(updates, c.updates);
        EXPECT_EQ(record.hmax, c.hmax);
        EndTask();
        EXPECT_EQ(view.status, c.stopAtUpdate ? "Stopped by user." : "Completed.");
    }
}
}  // namespace
