// Opening a picture into a picture window and saving a window's picture.
#pragma once

#include <QString>
#include <functional>
#include <QStringList>

namespace orv {

class frmPic;

// Opens or reuses a picture window for `path` with `kind` (-1 blank map-sized picture, 0 as found,
// 1 map, 2 ordinary picture) and makes it the current picture. An empty path opens a blank
// picture named "Picture<n>.bmp". A file that is not where its path says is looked for in the
// folder of the networks file in use, then in the program folder. A missing file with kind >= 0
// does nothing.
// Returns the window, or null when nothing was opened.
frmPic* OpenPicture(const QString& path, int16_t kind);

// Saves a window's kept picture and its side files; caption and filename follow a new name.
// False when nothing of it was written (the reason has been shown).
bool SavePicture(frmPic* window, const QString& path);

// Gives `window` a new untitled name "Map#<n>.bmp" (no folder, no file): a map drawn anew into a
// window must not take over the file of the picture it replaces. A window that already has such a
// name keeps it.
void NameAsNewMapPicture(frmPic* window);
// Whether a new picture named `name` would take over another picture's file: a file of that name
// is there (where OpenPicture would find it), or a picture window other than `except` shows a
// picture of that name.
bool PictureNameTaken(const QString& name, const frmPic* except);
// Whether `name` is an untitled map picture name given by NameAsNewMapPicture.
bool IsNewMapPictureName(const QString& name);

// Back to the start values: the generated-name counters (tests).
void ResetPictureOpen();

}  // namespace orv
