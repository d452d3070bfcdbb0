// The one picture reader of the program: every picture that comes in (a file opened or named at
// start, the clipboard, a merge source's download, a calibrated map) goes through it.
//
// The reader tells the format by content, whatever the file is called, and sizes the picture from
// its headers before it decodes a pixel: the width and height kept, and the memory the decode takes
// at its peak (the kept picture, 32 bits a pixel, plus what the decoder holds beside it: a JPEG's
// coefficients when it has several scans, a TIFF's largest strip or tile, a PNG's row buffers).
// A picture over the pixel limit, or whose decode would pass the memory budget, is refused before
// anything is allocated, with a message naming its size and the limit. Formats that cannot be sized
// without decoding them are refused. Decoders write straight into the kept picture, row by row, so
// a picture at the limit takes little more than the picture itself; the formats read through the
// image library (TGA, PCX, PNM, PSD, ICO, Sun raster) take the library's bitmap beside it.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <atomic>
#include <cstdint>

class QIODevice;

namespace orv {

// The largest picture read, in pixels (1.6 GB at 32 bits).
constexpr qint64 kPictureReadPixelLimit = 400LL * 1000 * 1000;
// The most memory one decode may take, the kept picture included: a quarter more than a picture at
// the pixel limit takes at 32 bits.
constexpr qint64 kPictureDecodeBudget = kPictureReadPixelLimit * 4 * 5 / 4;

// What the headers of a picture say.
struct PictureInfo {
    QString format;         // "PNG", "JPEG", "GIF", "BMP", "TIFF", "BigTIFF", "SGI", "TGA", "PCX",
                            // "PNM", "PSD", "ICO", "RAS"; empty: unknown
    qint64 width = 0;       // the picture as kept (a GIF: its logical screen)
    qint64 height = 0;
    qint64 decodeBytes = 0;  // memory the decode takes at its peak, the kept picture included
    QString refusal;         // why it is not decoded (empty when it may be)
};

// Progress and Stop between a decode and whoever waits for it (another thread may read and set them).
struct PictureDecodeControl {
    std::atomic<bool> stop{false};
    std::atomic<int> permille{0};  // share of the decode done, 0..1000
};

// The outcome of a decode.
struct PictureRead {
    QImage image;     // RGB32, the kept picture; null on failure
    QString error;    // why it failed, ending with the picture's name (empty on success)
    bool stopped = false;  // the decode was stopped (image null, error empty)
    bool ok() const { return !image.isNull(); }
};

// The headers of the picture in `in` (read from its current start; the device is left anywhere).
// `name` ends the refusal messages.
PictureInfo ProbePicture(QIODevice& in, const QString& name);
PictureInfo ProbePictureFile(const QString& path);

// Decodes the picture in `in` after sizing it. `extraBytes` is memory the caller adds beside the
// decode (a window cut from it), counted against the budget.
PictureRead DecodePicture(QIODevice& in, const QString& name, PictureDecodeControl* control = nullptr,
                          qint64 extraBytes = 0);
PictureRead DecodePictureFile(const QString& path, PictureDecodeControl* control = nullptr, qint64 extraBytes = 0);
PictureRead DecodePictureBytes(const QByteArray& bytes, const QString& name,
                               PictureDecodeControl* control = nullptr);

// How many decodes began in this run (sizing alone does not count): what a caller that must decode a
// picture once can be checked against.
qint64 PictureDecodesBegun();

// The refusal of a picture of width x height pixels when it is beyond the pixel limit (empty when
// it is not); `name` ends it.
QString PictureSizeRefusalFor(qint64 width, qint64 height, const QString& name);

}  // namespace orv
