// Where the subsystems plug into the core: start-up steps, exit steps, the start file, the menu
// commands, the tool windows and the closing of windows. A step with nothing plugged in is skipped.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace orv {

// Points of the start-up sequence, in the order they run.
enum class StartupStep {
    NewProject,      // the default project
    SettingsA,       // the other subsystems' keys of the first settings group
    AfterStartFile,  // first picture window state, cursor to the map centre
    StartLinks,      // socket layer (arms the poll timer) and GPS input
    PacketNode,      // the packet-node link
    SignalColours,   // the default signal colours and the colour file
    SettingsD,       // the other subsystems' keys of the last settings group
    VersionCheck,    // run when WWWstart is set
};
void AddStartupHook(StartupStep step, std::function<void()> hook);
void RunStartupHooks(StartupStep step);

// Points of the exit sequence.
enum class ExitStep {
    ColourFiles,  // write the colour file keys at their place among the exit keys
    CloseFiles,   // close every file the program holds open
    CloseLinks,   // GPS port, multicast socket, socket layer
};
void AddExitHook(ExitStep step, std::function<void()> hook);
void RunExitHooks(ExitStep step);

// The start file named on the command line. An opener returns true when it read the file. A file of
// any other kind is refused at start-up without reaching an opener.
enum class StartFileKind { Picture, Map, Networks, Other };
using StartFileOpener = std::function<bool(const QString& path)>;
void SetStartFileOpener(StartFileKind kind, StartFileOpener opener);
StartFileOpener GetStartFileOpener(StartFileKind kind);
// Why a file was not opened, in one line for the status bar: an opener that refuses a file notes
// it here, and the start-up shows it after the file's name.
void NoteFileRefusal(const QString& reason);
// The reason noted last (empty when none), forgotten once taken.
QString TakeFileRefusal();

// Menu and toolbar commands by menu item name; `index` is the item's index for indexed items. An
// indexed menu is registered whole ("mnuCov") or item by item ("mnuCov(0)"), so that the items of a
// subsystem not yet built stay disabled. A command that is not registered is shown disabled.
using Command = std::function<void(int index)>;
void RegisterCommand(const QString& name, Command command);
Command FindCommand(const QString& name);

// The tool windows that close whenever a main menu opens, a toolbar command runs or the main
// window is minimised, in this order.
enum class ToolWindow { Grid, Link, MapPro, Custom, Object, Debug };
void SetToolWindowCloser(ToolWindow which, std::function<void()> close);
void CloseToolWindows();
// One of them.
void CloseToolWindow(ToolWindow which);
// The same list without the object editor, which CleanNet asks separately.
void CloseToolWindowsExceptObject();

// Steps of CleanNet before the windows close (object editor question, save prompt): each returns
// 0 to go on or -1 when the user cancelled.
void AddCleanNetStep(std::function<int16_t()> step);
int16_t RunCleanNetSteps();

// Windows that follow the busy state of a task (picture surfaces, the radio link window's menus),
// and the clearing of every picture's volatile layer when a task begins.
void AddBusyHook(std::function<void(bool busy)> hook);
void RunBusyHooks(bool busy);
void AddClearOverlaysHook(std::function<void()> hook);
void RunClearOverlaysHooks();

// Everything above unplugged (tests).
void ResetProgramHooks();

}  // namespace orv
