// The decoders behind the picture reader (PictureReader.h), one per format. Each sizes its picture
// from the headers (`Probe...`: true when the bytes are of its format; the size, the decode's peak
// memory and any refusal go into `info`) and decodes into a kept picture already allocated at that
// size (`Decode...`), writing every pixel as opaque RGB.
#pragma once

#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdint>

#include "PictureReader.h"

class QIODevice;

namespace orv::picreader {

// What every decode holds beside the picture and its own buffers: library states, colour tables,
// a file buffer and a few rows.
constexpr qint64 kDecoderOverhead = 16LL << 20;

// Header arithmetic: products and sums of sizes that stop at a quarter of the range (anything that
// large is refused), and numbers read from bytes in either order.
inline qint64 Mul(qint64 a, qint64 b) {
    if (a <= 0 || b <= 0) return 0;
    if (a > INT64_MAX / b) return INT64_MAX / 4;
    return a * b;
}
inline qint64 Add(qint64 a, qint64 b) {
    return a > INT64_MAX / 4 || b > INT64_MAX / 4 ? INT64_MAX / 4 : a + b;
}
inline uint16_t Le16(const uchar* p) {
    return uint16_t(p[0] | p[1] << 8);
}
inline uint32_t Le32(const uchar* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t Be16(const uchar* p) {
    return uint16_t(p[0] << 8 | p[1]);
}
inline uint32_t Be32(const uchar* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Progress and Stop for one decode.
class Progress {
public:
    explicit Progress(PictureDecodeControl* control) : control_(control) {}
    // `permille` of the decode is done; false when the decode is to stop.
    bool step(qint64 permille) {
        if (!control_) return true;
        control_->permille.store(int(std::clamp<qint64>(permille, 0, 1000)), std::memory_order_relaxed);
        return !control_->stop.load(std::memory_order_relaxed);
    }
    bool stopRequested() const { return control_ && control_->stop.load(std::memory_order_relaxed); }

private:
    PictureDecodeControl* control_;
};

// How a decode ended: done, stopped, or failed with a short reason ("the file ends early").
struct Outcome {
    bool stopped = false;
    QString fault;  // empty when the picture was decoded
    static Outcome Done() { return {}; }
    static Outcome Stopped() { return {true, {}}; }
    static Outcome Fault(const QString& why) { return {false, why}; }
};

bool ProbePng(QIODevice& in, PictureInfo& info);
bool ProbeJpeg(QIODevice& in, PictureInfo& info);
bool ProbeTiff(QIODevice& in, PictureInfo& info);
bool ProbeGif(QIODevice& in, PictureInfo& info);
bool ProbeBmp(QIODevice& in, PictureInfo& info);
bool ProbeSgi(QIODevice& in, PictureInfo& info);

// The formats read through the image library (PictureFreeImage.cpp): TGA, PCX, PNM (PBM, PGM,
// PPM), PSD, ICO and Sun raster, sized from their own headers. `format` is the probe's name.
bool ProbeLibraryFormat(QIODevice& in, PictureInfo& info);
Outcome DecodeLibraryFormat(QIODevice& in, const QString& format, QImage& out, Progress& progress);
// The image library's name of the format of `in` (empty when it knows none).
QString LibraryFormatName(QIODevice& in);

Outcome DecodePng(QIODevice& in, QImage& out, Progress& progress);
Outcome DecodeJpeg(QIODevice& in, QImage& out, Progress& progress, qint64 memoryLeft);
Outcome DecodeTiff(QIODevice& in, QImage& out, Progress& progress);
Outcome DecodeGif(QIODevice& in, QImage& out, Progress& progress);
Outcome DecodeBmp(QIODevice& in, QImage& out, Progress& progress);
Outcome DecodeSgi(QIODevice& in, QImage& out, Progress& progress);

}  // namespace orv::picreader
