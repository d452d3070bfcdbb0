// Image files: read through the picture reader; FreeImage writes through memory, so no temporary
// file is ever left behind and the target is replaced in one rename.
#include "ImageFiles.h"

#include <FreeImage.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <algorithm>
#include <climits>
#include <cstring>

#include "Paths.h"
#include "PictureReader.h"

namespace orv {
namespace {

// Loading hands a file to the picture reader and passes on either its whole picture or a window
// copied out of it. Saving first builds the complete encoded file in memory, through FreeImage or
// Qt, and then gives the bytes to SaveFileAtomic, so an encoding failure never reaches the target
// path. The functions keep no state between calls. The two holder types free FreeImage's bitmap
// and memory stream on every return path, including the early failures.
struct DibHolder {
    FIBITMAP* dib = nullptr;
    ~DibHolder() {
        if (dib) FreeImage_Unload(dib);
    }
};

struct MemHolder {
    FIMEMORY* mem = nullptr;
    ~MemHolder() {
        if (mem) FreeImage_CloseMemory(mem);
    }
};

}  // namespace

// The folder part is dropped before the search, so a dot in a folder name is not taken for the
// extension. Only the text after the last dot counts: "a.tar.GZ" gives "gz", and a name ending in
// a dot gives an empty string.
QString PictureExtension(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

bool LoadImageFile(QImage& out, const QString& path, int x, int y, int width, int height, QString* error) {
    if (error) error->clear();
    if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
    const bool whole = width <= 0 || height <= 0;
    if (!whole) {
        // The requested window is checked before the file is decoded, because the window needs its
        // own allocation whatever the size of the file's picture.
        if (const QString why = PictureSizeRefusalFor(width, height, path); !why.isEmpty()) {
            if (error) *error = why;
            return false;
        }
    }
    // The window is cut from the whole picture: both are held at once.
    const PictureRead read = DecodePictureFile(path, nullptr, whole ? 0 : qint64(width) * height * 4);
    if (!read.ok()) {
        if (error) *error = read.error;
        return false;
    }
    if (whole) {
        out = read.image;
        return true;
    }
    QImage img(width, height, QImage::Format_RGB32);
    if (img.isNull()) return false;
    img.fill(Qt::black);
    const QImage& src = read.image;
    // Columns are clipped once for all rows. With x = -10, width = 100 and a source 50 wide,
    // source columns 0 to 49 land in window columns 10 to 59. When the window misses the source
    // sideways, from is not below to and no row is copied.
    const int from = std::max(0, x), to = std::min(src.width(), x + width);
    for (int row = 0; row < height && from < to; ++row) {
        const int srcRow = y + row;
        if (srcRow < 0 || srcRow >= src.height()) continue;
        // Both offsets count four bytes a pixel, so the copy relies on the reader's picture being
        // 32-bit like the window.
        std::memcpy(img.scanLine(row) + size_t(from - x) * 4, src.constScanLine(srcRow) + size_t(from) * 4,
                    size_t(to - from) * 4);
    }
    out = img;
    return true;
}

bool SaveImageFile(const QImage& image, const QString& path, QString* error) {
    if (error) error->clear();
    const QString ext = PictureExtension(path);
    FREE_IMAGE_FORMAT fif;
    int flags = 0;
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) {
        fif = FIF_JPEG;
        flags = JPEG_QUALITYGOOD;
    } else if (ext == QLatin1String("tif") || ext == QLatin1String("tiff")) {
        fif = FIF_TIFF;
    } else if (ext == QLatin1String("png")) {
        fif = FIF_PNG;
    } else {
        return false;
    }
    if (image.isNull()) {
        if (error) *error = QStringLiteral("There is no picture to save.");
        return false;
    }
    // 24-bit B, G, R rows, top row first.
    QImage bgr = image.convertToFormat(QImage::Format_BGR888);
    // The bitmap is built from rows of bytesPerLine bytes, which include Qt's padding; the last
    // argument, TRUE, says that the first row is the top one.
    DibHolder dib;
    dib.dib = FreeImage_ConvertFromRawBits(bgr.bits(), bgr.width(), bgr.height(), int(bgr.bytesPerLine()), 24,
                                           FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, TRUE);
    MemHolder mem;
    mem.mem = FreeImage_OpenMemory();
    if (!dib.dib || !mem.mem || !FreeImage_SaveToMemory(fif, dib.dib, mem.mem, flags)) {
        if (error) *error = QStringLiteral("The picture could not be encoded for ") + path;
        return false;
    }
    BYTE* data = nullptr;
    DWORD size = 0;
    if (!FreeImage_AcquireMemory(mem.mem, &data, &size) || !data) {
        if (error) *error = QStringLiteral("The picture could not be encoded for ") + path;
        return false;
    }
    // The acquired data still belongs to the memory stream. The QByteArray makes its own copy, and
    // mem has to stay open until that is done.
    return SaveFileAtomic(path, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), error);
}

bool LoadToolkitImage(QImage& out, const QString& path, QString* error) {
    if (error) error->clear();
    const PictureRead read = DecodePictureFile(path);
    if (!read.ok()) {
        if (error) *error = read.error;
        return false;
    }
    out = read.image;
    return true;
}

bool SaveBmpFile(const QImage& image, const QString& path, QString* error) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    // Converting to 24-bit RGB drops any alpha channel before the BMP is written.
    if (image.isNull() || !writer.write(image.convertToFormat(QImage::Format_RGB888))) {
        if (error) *error = QStringLiteral("The picture could not be written as BMP: ") + path;
        return false;
    }
    buffer.close();
    return SaveFileAtomic(path, bytes, error);
}

}  // namespace orv
