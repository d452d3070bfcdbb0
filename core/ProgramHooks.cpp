// The registries behind the subsystem hooks.
#include "ProgramHooks.h"

#include <utility>

#include <QHash>
#include <map>
#include <vector>

namespace orv {
namespace {
// Keeps callbacks that subsystems register and runs them when the core reaches the matching point.
// Step hooks pile up in lists and run in the order added, while openers, commands and tool window
// closers have one slot per key, where a later registration replaces the earlier. Everything sits
// in the single Registry behind R(), which has no lock, so threads must not use it concurrently.
struct Registry {
    std::map<StartupStep, std::vector<std::function<void()>>> startup;
    std::map<ExitStep, std::vector<std::function<void()>>> exit;
    std::map<StartFileKind, StartFileOpener> openers;
    QString refusal;  // why the last opener did not read its file
    QHash<QString, Command> commands;
    std::map<ToolWindow, std::function<void()>> toolWindows;
    std::vector<std::function<int16_t()>> cleanNet;
    std::vector<std::function<void(bool)>> busy;
    std::vector<std::function<void()>> overlays;
};
Registry& R() {
    static Registry r;
    return r;
}
void RunAll(const std::vector<std::function<void()>>& hooks) {
    // A hook may register another; run the ones present when the step began.
    const auto copy = hooks;
    for (const auto& h : copy)
        if (h) h();
}
}  // namespace

void AddStartupHook(StartupStep step, std::function<void()> hook) {
    R().startup[step].push_back(std::move(hook));
}
void RunStartupHooks(StartupStep step) {
    // Indexing a step without hooks creates an empty list, so nothing runs.
    RunAll(R().startup[step]);
}

void AddExitHook(ExitStep step, std::function<void()> hook) {
    R().exit[step].push_back(std::move(hook));
}
void RunExitHooks(ExitStep step) {
    RunAll(R().exit[step]);
}

void SetStartFileOpener(StartFileKind kind, StartFileOpener opener) {
    R().openers[kind] = std::move(opener);
}
StartFileOpener GetStartFileOpener(StartFileKind kind) {
    auto it = R().openers.find(kind);
    // An empty function means no opener; callers test it before calling.
    return it == R().openers.end() ? StartFileOpener() : it->second;
}

void NoteFileRefusal(const QString& reason) {
    R().refusal = reason;
}
QString TakeFileRefusal() {
    // Reads and clears in one step, so an old reason cannot be reported for a later file.
    return std::exchange(R().refusal, QString());
}

void RegisterCommand(const QString& name, Command command) {
    // Lower-cased here and in FindCommand, so "mnuCov" and "MNUCOV" are the same command.
    R().commands[name.toLower()] = std::move(command);
}
Command FindCommand(const QString& name) {
    return R().commands.value(name.toLower());
}

void SetToolWindowCloser(ToolWindow which, std::function<void()> close) {
    R().toolWindows[which] = std::move(close);
}

void CloseToolWindow(ToolWindow which) {
    auto it = R().toolWindows.find(which);
    if (it != R().toolWindows.end() && it->second) it->second();
}

namespace {
void CloseTools(bool withObject) {
    // This list sets the closing order, not the map.
    for (ToolWindow w : {ToolWindow::Grid, ToolWindow::Link, ToolWindow::MapPro, ToolWindow::Custom,
                         ToolWindow::Object, ToolWindow::Debug}) {
        if (w == ToolWindow::Object && !withObject) continue;
        auto it = R().toolWindows.find(w);
        if (it != R().toolWindows.end() && it->second) it->second();
    }
}
}  // namespace

void CloseToolWindows() {
    CloseTools(true);
}
void CloseToolWindowsExceptObject() {
    CloseTools(false);
}

void AddCleanNetStep(std::function<int16_t()> step) {
    R().cleanNet.push_back(std::move(step));
}
int16_t RunCleanNetSteps() {
    // Stops at the first step that returns non-zero, and later steps do not run. The loop walks
    // the live list, so a step must not add another: growing the vector would invalidate the
    // iteration.
    for (const auto& s : R().cleanNet)
        if (s && s() != 0) return -1;
    return 0;
}

void AddBusyHook(std::function<void(bool busy)> hook) {
    R().busy.push_back(std::move(hook));
}
void RunBusyHooks(bool busy) {
    // Copied for the same reason as in RunAll: a hook may add another while the loop runs.
    const auto copy = R().busy;
    for (const auto& h : copy)
        if (h) h(busy);
}
void AddClearOverlaysHook(std::function<void()> hook) {
    R().overlays.push_back(std::move(hook));
}
void RunClearOverlaysHooks() {
    RunAll(R().overlays);
}

void ResetProgramHooks() {
    // Also drops a refusal reason not yet taken.
    R() = Registry();
}

}  // namespace orv
