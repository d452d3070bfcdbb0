// Plugs the picture windows, the elevation map file and the unit icons into the main window and the
// start-up: the host frame, the settings, the start files, the File menu commands and the clearing of
// the overlays.
#pragma once

#include <QString>
#include <QStringList>

namespace orv {

class frmPic;

void ConnectPictures();
// The picture tools' commands (properties, georeference, printing, clipboard, geometry, world map).
void ConnectPictureTools();

// What "Save picture as..." offers for a picture file name: the name proposed and the filter
// entries, the picture's own type first. Each entry is a description and a pattern.
struct SavePictureChoice {
    QString initialName;
    QStringList descriptions;
    QStringList patterns;
};
SavePictureChoice SavePictureChoiceFor(const QString& filename);

// The message of a map read from the File menu: its path and grid size.
QString MapLoadedMessage(const QString& path, int columns, int rows);

}  // namespace orv
