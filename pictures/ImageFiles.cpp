// Image files. FreeImage reads and writes through memory, so no temporary file is ever left behind
// and the target is replaced in one rename.
#include "ImageFiles.h"

#include <FreeImage.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <climits>
#include <cstring>

#include "Paths.h"

namespace orv {
namespace {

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

// Larger pictures than this are refused rather than allocated (about 1.6 GB at 32 bits).
constexpr qint64 kMaxPixels = 400LL * 1000 * 1000;
// Qt's readers refuse any image over their own allocation limit (128 MB by default, about 33
// million pixels); it is raised to the program's limit at 32 bits a pixel, in whole megabytes.
constexpr int kToolkitAllocationMb = int((kMaxPixels * 4 + (1 << 20) - 1) >> 20);

bool TooLarge(qint64 width, qint64 height) {
    return width > 0 && height > 0 && width * height > kMaxPixels;
}

void SayTooLarge(QString* error, qint64 width, qint64 height, const QString& path) {
    if (error)
        *error = QStringLiteral("The picture is too large (%1 x %2 pixels): ").arg(width).arg(height) + path;
}

// The size a picture file declares, read from its header without decoding a pixel; invalid when
// neither FreeImage nor Qt can tell it without decoding.
QSize DeclaredSize(FREE_IMAGE_FORMAT fif, const QByteArray& name, const QString& path) {
    if (FreeImage_FIFSupportsNoPixels(fif)) {
        DibHolder header;
        header.dib = FreeImage_Load(fif, name.constData(), FIF_LOAD_NOPIXELS);
        if (!header.dib) return QSize(0, 0);  // not even a header: the full load fails as well
        return QSize(int(std::min<unsigned>(FreeImage_GetWidth(header.dib), INT_MAX)),
                     int(std::min<unsigned>(FreeImage_GetHeight(header.dib), INT_MAX)));
    }
    QImageReader reader(path);
    return reader.size();
}

}  // namespace

QString PictureExtension(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

bool LoadImageFile(QImage& out, const QString& path, int x, int y, int width, int height, QString* error) {
    if (error) error->clear();
    const QByteArray name = QFile::encodeName(path);
    if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
    const FREE_IMAGE_FORMAT fif = FreeImage_GetFileType(name.constData(), 16);
    if (fif == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(fif)) return false;
    // The size first: a header may claim far more pixels than memory holds.
    const QSize declared = DeclaredSize(fif, name, path);
    if (TooLarge(declared.width(), declared.height())) {
        SayTooLarge(error, declared.width(), declared.height(), path);
        return false;
    }
    DibHolder src;
    // JPEG: the accurate decoder, not the fast one FreeImage picks by default.
    src.dib = FreeImage_Load(fif, name.constData(), fif == FIF_JPEG ? JPEG_ACCURATE : 0);
    if (!src.dib || !FreeImage_HasPixels(src.dib)) return false;
    const int w = int(FreeImage_GetWidth(src.dib));
    const int h = int(FreeImage_GetHeight(src.dib));
    if (w <= 0 || h <= 0) return false;
    if (TooLarge(w, h)) {
        SayTooLarge(error, w, h, path);
        return false;
    }
    DibHolder rgb;
    rgb.dib = FreeImage_ConvertTo32Bits(src.dib);
    if (!rgb.dib) return false;

    const bool whole = width <= 0 || height <= 0;
    const int outW = whole ? w : width;
    const int outH = whole ? h : height;
    if (TooLarge(outW, outH)) {
        SayTooLarge(error, outW, outH, path);
        return false;
    }
    const int sx = whole ? 0 : x;
    const int sy = whole ? 0 : y;
    QImage img(outW, outH, QImage::Format_RGB32);
    if (img.isNull()) return false;
    img.fill(Qt::black);
    // FreeImage keeps rows bottom-up; its 32-bit pixels are B, G, R, A in memory like RGB32.
    for (int row = 0; row < outH; ++row) {
        const int srcRow = sy + row;
        if (srcRow < 0 || srcRow >= h) continue;
        const int from = std::max(0, sx);
        const int to = std::min(w, sx + outW);
        if (from >= to) continue;
        const auto* line = reinterpret_cast<const uint32_t*>(FreeImage_GetScanLine(rgb.dib, h - 1 - srcRow));
        auto* dst = reinterpret_cast<uint32_t*>(img.scanLine(row));
        for (int c = from; c < to; ++c) dst[c - sx] = line[c] | 0xFF000000u;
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
    return SaveFileAtomic(path, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), error);
}

void RaiseToolkitImageLimit() {
    if (QImageReader::allocationLimit() < kToolkitAllocationMb)
        QImageReader::setAllocationLimit(kToolkitAllocationMb);
}

bool LoadToolkitImage(QImage& out, const QString& path, QString* error) {
    RaiseToolkitImageLimit();
    QImageReader reader(path);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (size.isValid() && TooLarge(size.width(), size.height())) {
        SayTooLarge(error, size.width(), size.height(), path);
        return false;
    }
    QImage img = reader.read();
    if (img.isNull()) {
        if (error) *error = reader.errorString() + QStringLiteral(": ") + path;
        return false;
    }
    out = img.convertToFormat(QImage::Format_RGB32);
    return true;
}

bool SaveBmpFile(const QImage& image, const QString& path, QString* error) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    if (image.isNull() || !writer.write(image.convertToFormat(QImage::Format_RGB888))) {
        if (error) *error = QStringLiteral("The picture could not be written as BMP: ") + path;
        return false;
    }
    buffer.close();
    return SaveFileAtomic(path, bytes, error);
}

}  // namespace orv
