// Image files: BMP, GIF and JPEG through Qt's readers, everything else through FreeImage.
#pragma once

#include <QImage>
#include <QString>

namespace orv {

// The file's extension, lower case, from its real length ("" when the name has none).
QString PictureExtension(const QString& path);

// Any image FreeImage recognises. width or height <= 0: the whole image; otherwise a width x height
// window whose top-left pixel is image pixel (x, y) (parts beyond the image stay black).
// False, with `out` untouched, for a file that is missing, unrecognised or undecodable, or whose
// size (read from its header before any pixel is decoded) is beyond the program's pixel limit; for
// the last `error` says "too large" with the size.
bool LoadImageFile(QImage& out, const QString& path, int x, int y, int width, int height,
                   QString* error = nullptr);

// Writes the image as JPEG (jpg, jpeg; good quality), TIFF (tif, tiff) or PNG (png), extension
// compared without regard to case. Written in one piece: a failed save leaves an old file whole.
// False for any other extension (error left empty) or when the write failed (error says why).
bool SaveImageFile(const QImage& image, const QString& path, QString* error = nullptr);

// Qt's own readers and BMP writer (atomic). Loading fails with a message in `error`; a picture
// over the program's pixel limit is refused from its header. Qt's readers may allocate as much as
// the program's own limit allows.
bool LoadToolkitImage(QImage& out, const QString& path, QString* error = nullptr);
bool SaveBmpFile(const QImage& image, const QString& path, QString* error = nullptr);
// Raises Qt's reader allocation limit to the program's pixel limit (never lowers it).
void RaiseToolkitImageLimit();

}  // namespace orv
