// Map objects drawn on picture windows: the object folders, the line, area and label files in them,
// the city names, and the menu Draw objects.
#pragma once

#include <QString>
#include <QStringList>

namespace orv {

class frmPic;

// The folders a pattern without a folder part is looked for in: the user's and the program's
// "object" folders, the ObjectDrive folder, then one cell folder per whole degree the picture covers
// (ObjectDrive/object/E006/N45/ and so on, west to east, south to north).
QStringList ObjectFolders(const frmPic* window);
// The "object" folder of the ObjectDrive folder, in which the cell folders lie (found without regard
// to case); empty when ObjectDrive is empty.
QString ObjectDriveFolder();
// The cell folder name of a whole-degree cell: "E006/N45", "W001/S01".
QString ObjectCellName(int lon, int lat);

// Draws every object file matching `pattern` (only the first one when the pattern has a folder part)
// onto the window's volatile layer: ".dat" files as labels, others as line files, as areas when
// `filled`. Stops when TaskState drops below 1. Gives the number of files it took up (0 when none
// matched); what ended the reading of a bad one is in LastObjectError().
int DrawObjects(frmPic* window, const QString& pattern, bool filled);
// One label file; a path beginning with "cities" is the program's city list. With `commit` the
// drawing becomes part of the kept picture.
void DrawLabelFile(frmPic* window, bool commit, const QString& path);

// What ended the reading of the last object file that failed ("" when none failed since the reset).
QString LastObjectError();
void ResetObjectErrors();

// The menu Draw objects: 1 filled areas, 2 lines, 3 text labels, 4 cities labels, 5 all.
void DrawObjectsCommand(int index);
// The objects and city names laid over a new map picture.
void DrawMapObjects(frmPic* window, bool commit);

}  // namespace orv
