// The program's windows and dialogs by name, so that tests can open every one of them (the layout
// check walks this list): each subsystem registers a factory for each window it owns.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

namespace orv {

struct WindowFactory {
    QString name;                          // the window's class name, e.g. "frmNet"
    std::function<QWidget*()> make;        // builds the window filled as its command would open it
};

// Adds or replaces the factory of `name`.
void RegisterWindow(const QString& name, std::function<QWidget*()> make);
const std::vector<WindowFactory>& RegisteredWindows();
void ResetWindowRegistry();

}  // namespace orv
