// The network editing windows: the commands that open them and the way they run their own dialogs.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "CommonDialogs.h"

class QDialog;

namespace orv {

// Registers the menu and toolbar commands of the unit, networks properties, new networks, save
// networks and network manager windows, the save prompt of a project about to be replaced, and
// each of these windows (with the unit import) by name in the window registry.
void ConnectNetworkWindows();

// After the networks properties window: the networks drawn again when the main window redraws them
// automatically, else the maps cleared of their network drawings.
void RedrawAfterNetworkProperties();

// Runs a modal window of these commands (the unit window and the dialogs it opens). By default
// the window is executed; tests install a runner that works the window and returns its result.
int RunNetworkDialog(QDialog& dialog);
void SetNetworkDialogRunner(DialogRunner runner);

// Variables elsewhere that hold a unit number (the link window's two units, the combined mobile
// unit): sorting and moving the units renumber them with the units. CurrentUnit always follows.
void AddUnitNumberVariable(int16_t* variable);
void RemoveUnitNumberVariable(int16_t* variable);
const std::vector<int16_t*>& UnitNumberVariables();

}  // namespace orv
