// The long-task frame: busy state, status texts, the progress bar and the stop request.
#include "Task.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cmath>
#include <map>

#include "OrvLibrary.h"
#include "Utilities.h"

namespace orv {

// Frames one long task at a time: BeginTask stores the code in TaskState and picks a step total,
// the working loop reports through ProgressCallback, and EndTask restores the view and returns to
// idle. TaskState doubles as the stop request, so once it is set to 0 the next callback answers 0.
// A step becomes a value in ProgressValueFor, and SetProgress divides that by TaskStepTotal to get
// the percentage. The view, measures, refreshes and clock are installed from outside, and the code
// copes when one is absent.
int16_t TaskState = 0;
float TaskStepTotal = 0;
int32_t TaskPartTotal = 0;
int32_t TaskPartDone = 0;
int32_t LibraryVersion = 0;

namespace {

TaskView* gView = nullptr;
// A function-local static is built on first use, so a measure can be installed even while other
// globals are still being initialised.
std::map<TaskMeasure, TaskMeasureFn>& Measures() {
    static std::map<TaskMeasure, TaskMeasureFn> m;
    return m;
}
std::map<int, std::function<void()>>& Refreshes() {
    static std::map<int, std::function<void()>> m;
    return m;
}
std::function<int64_t()>& Clock() {
    static std::function<int64_t()> c;
    return c;
}

// Depth of the KeepOverlays scopes now open.
int gOverlaysKept = 0;

int16_t gProgressShown = 0;
// Starts at the lowest value, so that a first clock reading of 0 is already past it.
int64_t gProgressNextTime = std::numeric_limits<int64_t>::min();
// Set when the bar is hidden: the next value shows it again even when its percentage is the one
// drawn last, so a task begun right after another still shows its first step.
bool gBarHidden = true;

int64_t Now() {
    if (Clock()) return Clock()();
    static QElapsedTimer timer;
    if (!timer.isValid()) timer.start();
    return timer.elapsed();
}

// A measure that is not installed, has no value or is infinite or NaN comes back empty, so callers
// need a single check.
std::optional<double> Measure(TaskMeasure which) {
    auto it = Measures().find(which);
    if (it == Measures().end() || !it->second) return std::nullopt;
    auto v = it->second();
    if (v && !std::isfinite(*v)) return std::nullopt;
    return v;
}

// Queued handlers run inside this call, a Stop click among them, so TaskState may have changed
// when it returns.
void RunQueuedEvents() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void Refresh(int code) {
    auto it = Refreshes().find(code);
    if (it != Refreshes().end() && it->second) it->second();
}

// Tiles of 256 x 256 over a surface whose upper bounds (or sizes) are x and y.
std::optional<double> TileCount(std::optional<double> x, std::optional<double> y) {
    if (!x || !y || *x < 0 || *y < 0) return std::nullopt;
    // Floor plus one counts the tiles when x is an upper bound: 511 gives 2 and 512 gives 3, so
    // bounds of 511 and 512 make 6 tiles.
    return (std::floor(*x / 256) + 1) * (std::floor(*y / 256) + 1);
}

// The total must be in the same unit as the values ProgressValueFor gives for that code: tiles for
// 1, parts for 6, 13 and 14. TaskPartTotal is read once, when the task begins, so it has to be set
// before BeginTask.
std::optional<double> StepTotalFor(int code) {
    switch (code) {
        case 1:
            return TileCount(Measure(TaskMeasure::GridUpperX), Measure(TaskMeasure::GridUpperY));
        case 2:
        case 12:
        case 16:
        case 17:
        case 18:
            return Measure(TaskMeasure::GridUpperY);
        case 3:
            return 512;
        case 4:
            return Measure(TaskMeasure::GridUpperX);
        case 6:
        case 13:
        case 14:
            return TaskPartTotal;
        case 7: {
            auto w = Measure(TaskMeasure::GridUpperX), h = Measure(TaskMeasure::GridUpperY);
            if (!w || !h) return std::nullopt;
            return *w * *h;
        }
        case 10:
            return Measure(TaskMeasure::MergeTargetHeight);
        case 15:
            return TileCount(Measure(TaskMeasure::PictureScaleWidth),
                             Measure(TaskMeasure::PictureScaleHeight));
        case 19:
            return 100;
        case 20:
            return Measure(TaskMeasure::UnitsUpper);
        case 30:
            return 100;
        default:
            return std::nullopt;
    }
}

// Part done plus the fraction of the current part over `bound` steps; empty without a usable bound.
std::optional<double> PartProgress(int32_t step, TaskMeasure bound) {
    auto b = Measure(bound);
    // A bound of 0 would divide by zero. With 2 parts done and step 300 of 1200 the result is
    // 2.25.
    if (!b || *b <= 0) return std::nullopt;
    return TaskPartDone + step / *b;
}

std::optional<double> ProgressValueFor(int code, int32_t step) {
    switch (code) {
        case 1:
            // 256 steps make up one tile: with 3 tiles done, step 128 gives 3.5.
            return step / 256.0 + TaskPartDone;
        case 6:
        case 14:
            return PartProgress(step, TaskMeasure::GridUpperX);
        case 13:
            return PartProgress(step, TaskMeasure::GridUpperY);
        case 9:
            Refresh(9);
            // Each part done counts for half the total: with a total of 1000 and one part done,
            // step 200 gives 700.
            return step + static_cast<double>(TaskStepTotal) * TaskPartDone * 0.5;
        case 10:
        case 12:
            Refresh(code);
            return step;
        default:
            return step;
    }
}

}  // namespace

QString TaskStatusText(int code) {
    switch (code) {
        case 1:
            return QStringLiteral("Drawing 2D map picture...");
        case 2:
            return QStringLiteral("Extracting GTOPO30 data...");
        case 3:
            return QStringLiteral("Opening map file...");
        case 4:
            return QStringLiteral("Performing map statistics...");
        case 6:
            return QStringLiteral("Extracting DTED data...");
        case 7:
            return QStringLiteral("Drawing 3D map picture...");
        case 9:
            return QStringLiteral("Drawing observation picture...");
        case 10:
            return QStringLiteral("Merging pictures...");
        case 11:
            return QStringLiteral("Computing coverage data ...");
        case 12:
            return QStringLiteral("Drawing 2D stereo picture...");
        case 13:
            return QStringLiteral("Merging Quo Vadis map...");
        case 14:
            return QStringLiteral("Extracting SRTM data...");
        case 15:
            return QStringLiteral("Forcing gray scale...");
        case 16:
            return QStringLiteral("Extracting GLOBE data...");
        case 17:
            return QStringLiteral("Extracting BIL data...");
        case 18:
            return QStringLiteral("Modifying 2D picture...");
        case 19:
            return QStringLiteral("Getting file from internet...");
        case 20:
            return QStringLiteral("Extracting elevation data and computing network links...");
        case 30:
            return QStringLiteral("Reading picture...");
        default:
            return QString();
    }
}

void BeginTask(int16_t code) {
    RunQueuedEvents();
    // Overlays are cleared only when starting from idle; a task begun while another code is still
    // set leaves them alone.
    if (code != 11 && TaskState == 0 && gOverlaysKept == 0 && gView) gView->clearOverlays();
    if (gView) gView->setBusy(true);
    LibraryVersion = lib32::callback(&ProgressCallback);
    // Must come before TaskState is overwritten: a task begun inside a running one keeps the count
    // of parts already done.
    if (TaskState == 0) TaskPartDone = 0;
    TaskState = code;
    const QString text = TaskStatusText(code);
    if (!text.isEmpty()) {
        if (gView) gView->setStatusText(text);
        // Codes 9 and 11 keep the TaskStepTotal already in place, so their callers have to supply
        // it.
        if (code != 9 && code != 11) {
            if (auto total = StepTotalFor(code)) TaskStepTotal = static_cast<float>(*total);
        }
    }
    // Any value above 0 shows the bar, and the lower limit in SetProgress turns this tiny one into
    // 5%.
    SetProgress(0.0001f);
}

void EndTask() {
    // TaskState is tested before EndTaskSaying clears it; 0 here means a stop was requested during
    // the task.
    EndTaskSaying(TaskState != 0 ? QStringLiteral("Completed.") : QStringLiteral("Stopped by user."));
}

void EndTaskSaying(const QString& statusText) {
    if (gView) {
        gView->setBusy(false);
        gView->setProgressPercent(0);
        gView->setStatusText(statusText);
        gView->setProgressText(QStringLiteral("Ready"));
    }
    // Besides emptying the bar this sets gBarHidden, so the next task's first step is drawn even
    // at an unchanged percentage.
    SetProgress(0);
    TaskState = 0;
}

KeepOverlays::KeepOverlays() {
    // A counter rather than a flag, so that scopes can nest and the outermost one decides when
    // clearing resumes.
    ++gOverlaysKept;
}

KeepOverlays::~KeepOverlays() {
    --gOverlaysKept;
}

// Events run first, so a Stop click takes effect in this very call. The bar moves only at
// multiples of 20, but the answer is worked out at every step: code 13 gives 1, a stopped task 0.
int32_t ProgressCallback(int32_t step) {
    RunQueuedEvents();
    if (step % 20 == 0) {
        if (auto value = ProgressValueFor(TaskState, step)) SetProgress(static_cast<float>(*value));
    }
    return Min<int32_t>(TaskState, 1);
}

void SetProgress(float value) {
    // Written as a negation so that NaN also hides the bar instead of reaching the rounding below.
    if (!(value > 0)) {
        if (gView) gView->setProgressPercent(0);
        gBarHidden = true;
        return;
    }
    // Without a total the value itself is taken as the fraction. Value 300 of 1200 gives 0.25,
    // scaled to 5, hence 25%; the limits 1 and 20 keep the result within 5 to 100 in steps of 5.
    const double fraction = TaskStepTotal > 0 ? static_cast<double>(value) / TaskStepTotal : value;
    const double scaled = Max(1.0, Min(20.0, fraction * 20));
    const auto percent = static_cast<int16_t>(5 * std::nearbyint(scaled));
    const int64_t now = Now();
    // An unchanged percentage is redrawn only after more than 500 ms, while a changed one goes
    // through at once.
    if (percent == gProgressShown && now <= gProgressNextTime && !gBarHidden) return;
    gProgressNextTime = now + 500;
    gProgressShown = percent;
    gBarHidden = false;
    // The percentage is recorded before this test, so ProgressShown follows the task even with no
    // view or a hidden status bar.
    if (!gView || !gView->statusBarVisible()) return;
    gView->setProgressPercent(percent);
    gView->setProgressText(QString::number(percent) + QLatin1Char('%'));
}

ProgressSink TaskProgressSink() {
    return [](int step) { return ProgressCallback(step) > 0; };
}

void SetTaskView(TaskView* view) {
    // Only the pointer is kept: the view must outlive its use here or be replaced by null first.
    gView = view;
}
TaskView* CurrentTaskView() {
    return gView;
}

void SetTaskMeasure(TaskMeasure which, TaskMeasureFn fn) {
    Measures()[which] = std::move(fn);
}
void SetTaskRefresh(int code, std::function<void()> fn) {
    Refreshes()[code] = std::move(fn);
}
void SetTaskClock(std::function<int64_t()> clock) {
    Clock() = std::move(clock);
}
int16_t ProgressShown() {
    return gProgressShown;
}

// The clock and the KeepOverlays depth also stay: scopes still open will count that depth down
// themselves.
void ResetTaskState() {
    TaskState = 0;
    TaskStepTotal = 0;
    TaskPartTotal = 0;
    TaskPartDone = 0;
    LibraryVersion = 0;
    gProgressShown = 0;
    gProgressNextTime = std::numeric_limits<int64_t>::min();
    gBarHidden = true;
}

}  // namespace orv
