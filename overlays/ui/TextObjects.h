// The text-object import: lines, symbols and notes of a text file drawn on a picture window.
#pragma once

#include <QString>

namespace orv {

class frmPic;

// Draws the file on the window's picture (made CurrentPicture) as task 1 and asks the keep question;
// a file that cannot be read or holds a bad value ends the task saying where, without the question.
void ImportTextObjects(frmPic* window, const QString& path);
// The menu item: asks for the file, then imports it on the active picture window.
void ImportTextObjectsCommand();

}  // namespace orv
