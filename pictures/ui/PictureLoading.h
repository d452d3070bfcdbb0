// Reading pictures for the program's windows. A picture is sized first; one whose decode takes
// little memory is decoded at once, a larger one on a worker thread while the window thread keeps
// answering, shows the progress and honours Stop (a task "Reading picture..." of its own, or the
// task already running, such as a merge).
#pragma once

#include <QByteArray>
#include <QString>

#include "PictureReader.h"

class QMimeData;

namespace orv {

// Decodes above this many bytes leave the window thread.
constexpr qint64 kPictureReadOnWindowThread = 32LL << 20;

// The picture of a file, whatever it is called. `extraBytes` as in DecodePicture.
PictureRead ReadPictureFile(const QString& path, qint64 extraBytes = 0);
// The picture in `bytes` (a clipboard's, a download's); `name` ends the messages.
PictureRead ReadPictureBytes(const QByteArray& bytes, const QString& name);

// The raw picture bytes another program put on the clipboard, in the first image format it offers
// (PNG, BMP, JPEG, GIF, TIFF first); empty when it offers none. Nothing is decoded.
QByteArray ClipboardPictureBytes(const QMimeData* data, QString* format = nullptr);

}  // namespace orv
