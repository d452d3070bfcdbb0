// The long-task frame: one task at a time, a status text, a progress bar and a Stop request.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "Progress.h"

namespace orv {

// Program-wide task state. TaskState 0 is idle; setting it to 0 is the stop request.
extern int16_t TaskState;
extern float TaskStepTotal;
extern int32_t TaskPartTotal;
extern int32_t TaskPartDone;
extern int32_t LibraryVersion;

// Status text of a task code ("Drawing 2D map picture..." for 1), empty for codes without one.
QString TaskStatusText(int code);

void BeginTask(int16_t code);
void EndTask();
// EndTask with `statusText` in place of "Completed." or "Stopped by user.": for a task whose outcome
// is neither (a start file that is not there, a coverage whose model runs failed).
void EndTaskSaying(const QString& statusText);

// While one of these lives, a task that begins leaves the drawings over the pictures (units, net
// lines, cursor) as they are: for tasks that draw nothing on the pictures, such as the network
// report's link table, so that the map shows afterwards what it showed before.
class KeepOverlays {
public:
    KeepOverlays();
    ~KeepOverlays();
    KeepOverlays(const KeepOverlays&) = delete;
    KeepOverlays& operator=(const KeepOverlays&) = delete;
};
// The progress function shared with the library: lets queued events run, updates the bar at every
// 20th step and returns 1 to go on, 0 to stop.
int32_t ProgressCallback(int32_t step);
void SetProgress(float value);

// A ProgressSink that forwards to ProgressCallback, for engines that take one.
ProgressSink TaskProgressSink();

// What the task frame shows and disables; the main window installs its implementation.
class TaskView {
public:
    virtual ~TaskView() = default;
    virtual void setBusy(bool busy) = 0;                    // menus, toolbar, picture surfaces, Stop
    virtual void setStatusText(const QString& text) = 0;    // Label2
    virtual void setProgressText(const QString& text) = 0;  // Label1
    virtual void setProgressPercent(int percent) = 0;       // 0 hides the bar
    virtual bool statusBarVisible() const = 0;
    virtual void clearOverlays() {}
};
void SetTaskView(TaskView* view);
TaskView* CurrentTaskView();

// The sizes the task totals and progress values are made from. Each subsystem installs the ones it
// owns; a size that is not installed or not available (empty) leaves the total as it was and skips
// the progress update that needs it.
enum class TaskMeasure {
    GridUpperX,          // W: upper bound of the map grid's first dimension
    GridUpperY,          // H: upper bound of its second dimension
    UnitsUpper,          // upper bound of the unit table
    MergeTargetHeight,   // height of the merge target in its scale units
    PictureScaleWidth,   // scale width of the current picture's surface
    PictureScaleHeight,  // scale height of the current picture's surface
};
using TaskMeasureFn = std::function<std::optional<double>()>;
void SetTaskMeasure(TaskMeasure which, TaskMeasureFn fn);
// A picture refresh that the progress of task `code` does before each update (codes 9, 10, 12).
void SetTaskRefresh(int code, std::function<void()> fn);

// The clock of the redraw rule, in milliseconds (tests install their own; null restores the real one).
void SetTaskClock(std::function<int64_t()> clock);
// The percentage SetProgress last drew.
int16_t ProgressShown();
// Back to the idle start values; keeps the view, measures and refreshes (tests).
void ResetTaskState();

}  // namespace orv
