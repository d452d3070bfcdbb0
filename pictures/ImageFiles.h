// Image files: every picture read through the picture reader (PictureReader.h); JPEG, TIFF and PNG
// written through FreeImage, BMP through Qt.
#pragma once

#include <QImage>
#include <QString>

namespace orv {

// The file's extension, lower case, from its real length ("" when the name has none).
QString PictureExtension(const QString& path);

// Any picture the reader takes. width or height <= 0: the whole image; otherwise a width x height
// window whose top-left pixel is image pixel (x, y) (parts beyond the image stay black).
// False, with `out` untouched, for a file that is missing, unrecognised or undecodable, or whose
// size or decode cost (read from its headers before any pixel is decoded) is beyond the program's
// limits; `error` then says why (a size refusal says "too large" with the size and the limit).
bool LoadImageFile(QImage& out, const QString& path, int x, int y, int width, int height,
                   QString* error = nullptr);

// Writes the image as JPEG (jpg, jpeg; good quality), TIFF (tif, tiff) or PNG (png), extension
// compared without regard to case. Written in one piece: a failed save leaves an old file whole.
// False for any other extension (error left empty) or when the write failed (error says why).
bool SaveImageFile(const QImage& image, const QString& path, QString* error = nullptr);

// The whole picture of a file, whatever its name says; fails with a message in `error`.
bool LoadToolkitImage(QImage& out, const QString& path, QString* error = nullptr);
// Qt's BMP writer (atomic).
bool SaveBmpFile(const QImage& image, const QString& path, QString* error = nullptr);

}  // namespace orv
