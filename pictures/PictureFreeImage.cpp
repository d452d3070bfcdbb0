// The formats the picture reader reads through the image library (FreeImage): the library tells
// the format, the reader sizes the picture from the format's own header (width, height and depth,
// and what the library holds beside its bitmap), and only a picture within the limits is handed to
// the library, whose bitmap is then copied row by row into the kept picture.
//
// The headers are checked more strictly than the library checks them: a picture is handed over only
// when its fields agree with each other and with the file's size, so that the library allocates
// what was counted and reads within what the file holds.
#include <FreeImage.h>

#include <QBuffer>
#include <QIODevice>
#include <algorithm>
#include <cstring>
#include <mutex>

#include "PictureCodecs.h"

namespace orv::picreader {
namespace {

// ---------------------------------------------------------------------------------------------------
// The library's I/O over a QIODevice, and its messages.

unsigned ReadProc(void* buffer, unsigned size, unsigned count, fi_handle handle) {
    auto* in = static_cast<QIODevice*>(handle);
    if (size == 0 || count == 0) return 0;
    const qint64 want = qint64(size) * count;
    const qint64 got = in->read(static_cast<char*>(buffer), want);
    return got <= 0 ? 0 : unsigned(got / size);
}
unsigned WriteProc(void*, unsigned, unsigned, fi_handle) {
    return 0;
}
int SeekProc(fi_handle handle, long offset, int origin) {
    auto* in = static_cast<QIODevice*>(handle);
    qint64 to = offset;
    if (origin == SEEK_CUR) to += in->pos();
    else if (origin == SEEK_END) to += in->size();
    if (to < 0 || to > in->size()) return -1;
    return in->seek(to) ? 0 : -1;
}
long TellProc(fi_handle handle) {
    return long(static_cast<QIODevice*>(handle)->pos());
}

FreeImageIO DeviceIO() {
    FreeImageIO io;
    io.read_proc = ReadProc;
    io.write_proc = WriteProc;
    io.seek_proc = SeekProc;
    io.tell_proc = TellProc;
    return io;
}

// The library's last message on this thread.
thread_local QString tLibraryMessage;

void LibraryMessage(FREE_IMAGE_FORMAT, const char* message) {
    tLibraryMessage = QString::fromLatin1(message ? message : "");
}

void InstallMessageHandler() {
    static std::once_flag once;
    std::call_once(once, [] { FreeImage_SetOutputMessage(LibraryMessage); });
}

// ---------------------------------------------------------------------------------------------------
// Reading the headers.

bool ReadAt(QIODevice& in, qint64 at, void* to, qint64 n) {
    return in.seek(at) && in.read(static_cast<char*>(to), n) == n;
}

// The library's bitmap of width x height at `bpp` bits a pixel: rows padded to 4 bytes, a palette.
qint64 BitmapBytes(qint64 width, qint64 height, qint64 bpp) {
    return Add(Mul(Mul(width, bpp) / 32 + 1, Mul(4, height)), 4096);
}

// What a sizing gives: the picture's size and the library's bitmap and other buffers.
struct Sized {
    qint64 width = 0, height = 0;
    qint64 libraryBytes = 0;  // the library's bitmap(s) and buffers at their peak
    QString fault;            // why it cannot be handed over
    // The least the file must hold from `dataAt` on for the picture its header claims (every run as
    // long as runs go): the library would walk a claimed picture to its end however little the file
    // holds, without a way to stop it.
    qint64 dataAt = 0, leastData = 0;
    // A PSD's run-length rows: where their table begins, how many, and the bytes of each unpacked.
    qint64 runTableAt = 0, runRows = 0, runRowBytes = 0;
    // A run-length TGA's packets: the bytes of a pixel in them (0: not run-length), and the bytes of
    // picture data the library reads them from.
    qint64 packetPixelBytes = 0, packetDataBytes = 0;
    // A byte-encoded Sun raster: the bytes its runs unpack to (0: not byte-encoded).
    qint64 encodedBytes = 0;
};

Sized Fault(const QString& why) {
    Sized s;
    s.fault = why;
    return s;
}

Sized Picture(qint64 width, qint64 height, qint64 bpp, qint64 besides, qint64 dataAt, qint64 leastData) {
    Sized s;
    s.width = width;
    s.height = height;
    s.libraryBytes = Add(BitmapBytes(width, height, bpp), besides);
    s.dataAt = dataAt;
    s.leastData = leastData;
    return s;
}

// Bytes of `total` coded in runs of at most `run` bytes, each run taking `cost` bytes.
qint64 Runs(qint64 total, qint64 run, qint64 cost) {
    return Mul((total + run - 1) / run, cost);
}

const QString kDamaged = QStringLiteral("its header is damaged");

// ---------------------------------------------------------------------------------------------------
// TGA: an 18-byte header; colour-mapped, true-colour and grey pictures, plain or run-length.

Sized SizeTga(QIODevice& in) {
    uchar h[18];
    if (!ReadAt(in, 0, h, 18)) return Fault(kDamaged);
    const int mapType = h[1], type = h[2], mapSize = h[7], depth = h[16];
    const qint64 mapFirst = Le16(h + 3), mapLength = Le16(h + 5), w = Le16(h + 12), ht = Le16(h + 14);
    if (mapType > 1 || w == 0 || ht == 0) return Fault(kDamaged);
    const bool mapped = type == 1 || type == 9, grey = type == 3 || type == 11, rgb = type == 2 || type == 10;
    if (!mapped && !grey && !rgb) return Fault(QStringLiteral("its picture type %1 is not supported").arg(type));
    if (mapType == 1 && mapSize != 15 && mapSize != 16 && mapSize != 24 && mapSize != 32) return Fault(kDamaged);
    // Without a colour map its fields are zero: the library reads a picture whose header says
    // otherwise from memory it never filled.
    if (mapType == 0 && (h[3] | h[4] | h[5] | h[6] | h[7]) != 0) return Fault(kDamaged);
    if (mapped && (mapType != 1 || depth != 8 || mapLength == 0 || mapFirst + mapLength > 256))
        return Fault(QStringLiteral("its colour map does not fit its 8-bit pixels"));
    if ((grey && depth != 8) || (rgb && depth != 16 && depth != 24 && depth != 32))
        return Fault(QStringLiteral("its depth of %1 bits a pixel is not supported").arg(depth));
    // The library reads a run-length picture through a cache of the rest of the file at most.
    const qint64 besides = type >= 9 ? in.size() : 0;
    const qint64 pixelBytes = depth / 8, pixels = Mul(w, ht);
    const qint64 dataAt = 18 + h[0] + (mapType == 1 ? mapLength * ((mapSize + 7) / 8) : 0);
    const qint64 least = type >= 9 ? Runs(pixels, 128, 1 + pixelBytes) : Mul(pixels, pixelBytes);
    qint64 dataBytes = 0;
    if (type >= 9) {
        // The picture data the library reads packets from ends at the file's end, or where a
        // footer's areas begin.
        qint64 dataEnd = in.size();
        uchar footer[26];
        if (dataEnd >= dataAt + 26 && ReadAt(in, dataEnd - 26, footer, 26) &&
            std::memcmp(footer + 8, "TRUEVISION-XFILE.", 18) == 0) {
            dataEnd -= 26;
            for (const qint64 area : {qint64(Le32(footer)), qint64(Le32(footer + 4))})
                if (area > dataAt) dataEnd = std::min(dataEnd, area);
        }
        dataBytes = std::max<qint64>(0, dataEnd - dataAt);
    }
    // A footer's postage stamp (at most 255 x 255) is read too.
    Sized sized = Picture(w, ht, mapped || grey ? 8 : depth, Add(besides, 255 * 255 * 4), dataAt, least);
    if (type >= 9) {
        sized.packetPixelBytes = pixelBytes;
        sized.packetDataBytes = dataBytes;
    }
    return sized;
}

// The bytes of a device taken one at a time from a block of 64 KiB read ahead, for walking the
// packets and runs of a picture's data without reading the file whole or a byte a call.
class ByteWalk {
public:
    explicit ByteWalk(QIODevice& in) : in_(in), size_(in.size()) {}
    // The byte at `i`; false beyond the end of the device or when it cannot be read.
    bool at(qint64 i, uchar& b) {
        if (i < 0 || i >= size_) return false;
        if (i < blockAt_ || i >= blockAt_ + block_.size()) {
            blockAt_ = i;
            block_.resize(qsizetype(std::min<qint64>(1 << 16, size_ - i)));
            if (!ReadAt(in_, i, block_.data(), block_.size())) {
                block_.clear();
                return false;
            }
        }
        b = uchar(block_[qsizetype(i - blockAt_)]);
        return true;
    }

private:
    QIODevice& in_;
    const qint64 size_;
    QByteArray block_;
    qint64 blockAt_ = 0;
};

// The packets of a run-length TGA, walked until they cover its picture: the file must hold each of
// them whole (the library reads a packet on past the file's end). Empty when it does. The headers are
// read a block at a time; the pixels between them only have to be in the file.
QString CheckTgaPackets(QIODevice& in, const Sized& s) {
    const QString ends = QStringLiteral("the file ends before its picture");
    const qint64 size = in.size(), pixels = Mul(s.width, s.height);
    ByteWalk bytes(in);
    qint64 at = s.dataAt;
    for (qint64 covered = 0; covered < pixels;) {
        if (at >= size) return ends;
        uchar head = 0;
        if (!bytes.at(at, head)) return kDamaged;
        const qint64 count = (head & 0x7F) + 1;
        // A run: one pixel repeated; otherwise `count` pixels as they are.
        at += 1 + ((head & 0x80) ? s.packetPixelBytes : count * s.packetPixelBytes);
        if (at > size) return ends;
        covered += count;
        if (covered > pixels) return QStringLiteral("its packets go on past its picture");
    }
    // The library reads the packets through a cache of the picture data divided by the rows and
    // takes a pixel from it whole: a cache no larger than a pixel is read outside.
    if (s.packetDataBytes / s.height <= s.packetPixelBytes)
        return QStringLiteral("its run-length data is too short for the image library to read (%1 bytes for %2 rows)")
            .arg(s.packetDataBytes)
            .arg(s.height);
    return QString();
}

// PCX: a 128-byte header; 1, 4 (four planes of 1 bit), 8 and 24 (three planes of 8 bits) bits.
Sized SizePcx(QIODevice& in) {
    uchar h[128];
    if (!ReadAt(in, 0, h, 128)) return Fault(kDamaged);
    const int bits = h[3], planes = h[65];
    const int xmin = Le16(h + 4), ymin = Le16(h + 6), xmax = Le16(h + 8), ymax = Le16(h + 10);
    const qint64 lineBytes = Le16(h + 66);
    if (h[0] != 0x0A || h[2] > 1 || xmax < xmin || ymax < ymin) return Fault(kDamaged);
    const qint64 w = qint64(xmax) - xmin + 1, ht = qint64(ymax) - ymin + 1;
    int bpp = 0;
    if (bits == 1 && planes == 1) bpp = 1;
    else if (bits == 1 && planes == 4) bpp = 4;
    else if (bits == 8 && planes == 1) bpp = 8;
    else if (bits == 8 && planes == 3) bpp = 24;
    else return Fault(QStringLiteral("its depth of %1 planes of %2 bits is not supported").arg(planes).arg(bits));
    // Every plane's line holds the whole row.
    if (lineBytes < (w * bits + 7) / 8) return Fault(QStringLiteral("its lines are shorter than its rows"));
    const qint64 total = Mul(Mul(lineBytes, planes), ht);
    // Runs of at most 63 bytes in two bytes each, or every byte as it is.
    return Picture(w, ht, bpp, Mul(lineBytes, planes), 128, h[2] == 1 ? Runs(total, 63, 2) : total);
}

// PNM (PBM, PGM, PPM, plain or raw): "P1" to "P6", then width, height and (but for bitmaps) the
// largest sample, read as the library reads them: anything but digits between them is passed
// over, a "#" passes over the rest of its line.
Sized SizePnm(QIODevice& in) {
    char magic[2];
    if (!ReadAt(in, 0, magic, 2) || magic[0] != 'P' || magic[1] < '1' || magic[1] > '6') return Fault(kDamaged);
    const int kind = magic[1] - '0';
    const auto number = [&in]() -> qint64 {
        char c = 0;
        if (!in.getChar(&c)) return -1;
        for (;;) {
            if (c == '#') {
                while (c != '\n')
                    if (!in.getChar(&c)) return -1;
            }
            if (c >= '0' && c <= '9') break;
            if (!in.getChar(&c)) return -1;
        }
        qint64 v = 0;
        for (;;) {
            v = v * 10 + (c - '0');
            if (v > 0x7FFFFFFF) return -1;  // beyond the library's integers
            if (!in.getChar(&c) || c < '0' || c > '9') break;
        }
        return v;
    };
    const qint64 w = number(), ht = number();
    const qint64 top = kind == 1 || kind == 4 ? 1 : number();
    if (w <= 0 || ht <= 0 || top <= 0 || top > 65535) return Fault(kDamaged);
    const bool grey = kind == 2 || kind == 5, colour = kind == 3 || kind == 6;
    const int bpp = grey ? (top > 255 ? 16 : 8) : colour ? (top > 255 ? 48 : 24) : 1;
    // Raw samples of one or two bytes (bitmaps 8 pixels a byte); plain ones at least a character each.
    const qint64 samples = Mul(Mul(w, ht), colour ? 3 : 1);
    const qint64 least = kind == 4 ? Mul((w + 7) / 8, ht) : kind >= 5 ? Mul(samples, top > 255 ? 2 : 1) : samples;
    return Picture(w, ht, bpp, 0, in.pos(), least);
}

// The size and depth of a PNG within another file, as the library decodes it (at most 64 bits a
// pixel), and libpng's rows beside it.
Sized SizeInnerPng(QIODevice& in, qint64 at) {
    uchar h[33];
    if (!ReadAt(in, at, h, 33) || std::memcmp(h + 12, "IHDR", 4) != 0) return Fault(kDamaged);
    const qint64 w = Be32(h + 16), ht = Be32(h + 20);
    if (w <= 0 || ht <= 0 || w > 0x7FFFFFFF || ht > 0x7FFFFFFF) return Fault(kDamaged);
    // libpng ends at the first missing byte of its data.
    return Picture(w, ht, 64, Mul(w, 16), at, 33);
}

// ICO: the first icon of the directory, a PNG or a device-independent bitmap (its height counting
// the mask below the picture).
Sized SizeIco(QIODevice& in) {
    uchar h[22];
    if (!ReadAt(in, 0, h, 22) || Le16(h) != 0 || Le16(h + 2) != 1 || Le16(h + 4) == 0) return Fault(kDamaged);
    const qint64 bytes = Le32(h + 6 + 8), at = Le32(h + 6 + 12);
    if (at < 22 || Add(at, bytes) > in.size() || bytes < 40) return Fault(QStringLiteral("its first icon lies outside the file"));
    uchar d[40];
    if (!ReadAt(in, at, d, 40)) return Fault(kDamaged);
    if (std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0) {
        // The library reads the icon's bytes whole before it decodes them.
        Sized s = SizeInnerPng(in, at);
        if (s.fault.isEmpty()) s.libraryBytes = Add(s.libraryBytes, bytes);
        return s;
    }
    const qint64 size = Le32(d), w = qint32(Le32(d + 4)), doubled = qint32(Le32(d + 8));
    const int planes = Le16(d + 12), bpp = Le16(d + 14);
    const uint32_t compression = Le32(d + 16);
    if (size != 40 || planes != 1 || w <= 0 || doubled < 2) return Fault(kDamaged);
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return Fault(QStringLiteral("its depth of %1 bits a pixel is not supported").arg(bpp));
    if (compression != 0) return Fault(QStringLiteral("its compression (%1) is not supported").arg(compression));
    const qint64 ht = doubled / 2;
    // Its colour table and rows lie within the icon's bytes.
    const qint64 colours = bpp <= 8 ? qint64(1) << bpp : 0;
    const qint64 least = Add(40 + 4 * colours, Mul((w * bpp + 31) / 32 * 4, ht));
    if (least > bytes) return Fault(QStringLiteral("its first icon is larger than its bytes"));
    return Picture(w, ht, bpp, 0, at, least);
}

// PSD (version 1): the composite picture of bitmap, grey, indexed, RGB, CMYK or Lab documents of 1,
// 8 or 16 bits a channel, plain or run-length. The sections before the picture are walked: each lies
// within the file, and the thumbnail the library decodes (a JPEG picture) is sized too.
Sized SizePsd(QIODevice& in) {
    uchar h[26];
    if (!ReadAt(in, 0, h, 26) || std::memcmp(h, "8BPS", 4) != 0) return Fault(kDamaged);
    if (Be16(h + 4) != 1) return Fault(QStringLiteral("its version %1 is not supported").arg(Be16(h + 4)));
    const int channels = Be16(h + 12), depth = Be16(h + 22), mode = Be16(h + 24);
    const qint64 ht = Be32(h + 14), w = Be32(h + 18);
    if (channels < 1 || channels > 56 || w < 1 || ht < 1 || w > 30000 || ht > 30000) return Fault(kDamaged);
    const qint64 size = in.size();
    uchar n[4];
    // The colour mode data: the palette of an indexed picture.
    if (!ReadAt(in, 26, n, 4)) return Fault(kDamaged);
    const qint64 modeData = Be32(n);
    qint64 at = 30 + modeData;
    bool fits = false;
    switch (mode) {
        case 0:  // bitmap
            fits = depth == 1 && channels == 1;
            break;
        case 1:  // grey
            fits = (depth == 8 || depth == 16);
            break;
        case 2:  // indexed
            fits = depth == 8 && channels == 1 && modeData == 768;
            break;
        case 3:  // RGB
        case 9:  // Lab
            fits = (depth == 8 || depth == 16) && channels >= 3;
            break;
        case 4:  // CMYK
            fits = (depth == 8 || depth == 16) && channels >= 4;
            break;
        default:
            return Fault(QStringLiteral("its colour mode %1 is not supported").arg(mode));
    }
    if (!fits) return Fault(QStringLiteral("its depth of %1 channels of %2 bits is not supported in colour mode %3")
                                .arg(channels)
                                .arg(depth)
                                .arg(mode));
    // The image resources, walked one by one; the thumbnail (a JPEG picture) is decoded by the library.
    if (!ReadAt(in, at, n, 4)) return Fault(kDamaged);
    const qint64 resources = Be32(n), resourcesEnd = Add(at + 4, resources);
    if (resourcesEnd > size) return Fault(QStringLiteral("its image resources lie outside the file"));
    qint64 thumbnailBytes = 0;
    for (qint64 r = at + 4; r < resourcesEnd;) {
        uchar head[7];
        if (r + 7 > resourcesEnd || !ReadAt(in, r, head, 7) || std::memcmp(head, "8BIM", 4) != 0)
            return Fault(QStringLiteral("its image resources are damaged"));
        const int id = Be16(head + 4);
        const qint64 nameBytes = (1 + head[6] + 1) & ~qint64(1);
        if (!ReadAt(in, r + 6 + nameBytes, n, 4)) return Fault(QStringLiteral("its image resources are damaged"));
        const qint64 length = Be32(n), data = r + 6 + nameBytes + 4;
        if (Add(data, length) > resourcesEnd) return Fault(QStringLiteral("its image resources are damaged"));
        if (id == 1033 || id == 1036) {
            // A thumbnail: 28 bytes of its own header (kind, width, height, bytes a row, sizes, bits
            // a pixel, planes), then a JFIF picture read whole, or rows of RGB that the library
            // copies at the width the header gives from rows of the length it gives.
            uchar t[28];
            if (length <= 28 || !ReadAt(in, data, t, 28)) return Fault(QStringLiteral("its thumbnail is damaged"));
            if (Be32(t) != 1) {
                const qint64 tw = Be32(t + 4), th = Be32(t + 8), rowBytes = Be32(t + 12);
                if (Be32(t) != 0 || Be16(t + 24) != 24 || Be16(t + 26) != 1 || tw < 1 || th < 1 || tw > 30000 ||
                    th > 30000 || rowBytes != (tw * 24 + 31) / 32 * 4 || Mul(rowBytes, th) > length - 28)
                    return Fault(QStringLiteral("its thumbnail is damaged"));
                thumbnailBytes = Add(thumbnailBytes, Add(BitmapBytes(tw, th, 24), length));
                r = Add(data, (length + 1) & ~qint64(1));
                continue;
            }
            QByteArray jfif(int(std::min<qint64>(length - 28, 1 << 20)), Qt::Uninitialized);
            if (!ReadAt(in, data + 28, jfif.data(), jfif.size())) return Fault(kDamaged);
            QBuffer b(&jfif);
            b.open(QIODevice::ReadOnly);
            PictureInfo thumb;
            if (!ProbeJpeg(b, thumb) || !thumb.refusal.isEmpty())
                return Fault(QStringLiteral("its thumbnail cannot be sized"));
            thumbnailBytes = Add(thumbnailBytes, Add(thumb.decodeBytes, length));
        }
        r = Add(data, (length + 1) & ~qint64(1));
    }
    at = resourcesEnd;
    // The layers, passed over.
    if (!ReadAt(in, at, n, 4)) return Fault(kDamaged);
    at = Add(at + 4, Be32(n));
    uchar c[2];
    if (at + 2 > size || !ReadAt(in, at, c, 2)) return Fault(kDamaged);
    const int compression = Be16(c);
    if (compression > 1) return Fault(QStringLiteral("its compression (%1) is not supported").arg(compression));
    const qint64 rowBytes = (w * depth + 7) / 8;
    const qint64 rows = Mul(ht, channels);
    // A run-length picture: a 2-byte count for every row of every channel, each row read whole.
    qint64 besides = rowBytes, least = Mul(rows, rowBytes);
    if (compression == 1) {
        if (Add(at + 2, Mul(rows, 2)) > size) return Fault(QStringLiteral("its row table lies outside the file"));
        besides = Add(besides, Add(Mul(rows, 4), 65536));
        // The rows' bytes, as the table counts them, follow it.
        QByteArray table(qsizetype(rows * 2), Qt::Uninitialized);
        if (!ReadAt(in, at + 2, table.data(), table.size())) return Fault(kDamaged);
        least = Mul(rows, 2);
        const auto* t = reinterpret_cast<const uchar*>(table.constData());
        for (qint64 k = 0; k < rows; ++k) least += Be16(t + 2 * k);
    }
    // The library keeps every channel of a CMYK or Lab picture, then converts it into another bitmap.
    const qint64 bitmapDepth = depth == 1 ? 1 : qint64(depth) * 4;
    if (mode == 4 || mode == 9) besides = Add(besides, BitmapBytes(w, ht, bitmapDepth));
    // Other resources (colour profiles, metadata) are copied whole.
    besides = Add(besides, Add(resources, thumbnailBytes));
    Sized sized = Picture(w, ht, bitmapDepth, besides, at + 2, least);
    if (compression == 1) {
        sized.runTableAt = at + 2;
        sized.runRows = rows;
        sized.runRowBytes = rowBytes;
    }
    return sized;
}

// Every run-length row of a PSD unpacks to exactly its row, from exactly the bytes its table counts:
// the library unpacks a row without looking where its runs end. Empty when they all do.
QString CheckPsdRows(QIODevice& in, const Sized& s) {
    QByteArray table(qsizetype(s.runRows * 2), Qt::Uninitialized);
    if (!ReadAt(in, s.runTableAt, table.data(), table.size())) return kDamaged;
    const auto* t = reinterpret_cast<const uchar*>(table.constData());
    QByteArray row;
    for (qint64 k = 0; k < s.runRows; ++k) {
        const qint64 count = Be16(t + 2 * k);
        row.resize(qsizetype(count));
        if (in.read(row.data(), count) != count) return QStringLiteral("the file ends before its picture");
        const auto* r = reinterpret_cast<const uchar*>(row.constData());
        qint64 at = 0, unpacked = 0;
        while (at < count) {
            const int head = r[at++];
            if (head < 128) {
                if (at + head + 1 > count) return QStringLiteral("its row %1 is damaged").arg(k + 1);
                unpacked += head + 1;
                at += head + 1;
            } else if (head > 128) {
                if (at >= count) return QStringLiteral("its row %1 is damaged").arg(k + 1);
                unpacked += 257 - head;
                ++at;
            }
        }
        if (unpacked != s.runRowBytes) return QStringLiteral("its row %1 is damaged").arg(k + 1);
    }
    return QString();
}

// Sun raster: a 32-byte header; 1, 8, 24 and 32 bits, plain or byte-encoded, with an RGB colour map
// of at most 256 entries.
Sized SizeRas(QIODevice& in) {
    uchar h[32];
    if (!ReadAt(in, 0, h, 32) || Be32(h) != 0x59A66A95) return Fault(kDamaged);
    const qint64 w = qint32(Be32(h + 4)), ht = qint32(Be32(h + 8));
    const qint64 depth = Be32(h + 12), type = Be32(h + 20), mapType = Be32(h + 24), mapLength = Be32(h + 28);
    if (w <= 0 || ht <= 0) return Fault(kDamaged);
    if (depth != 1 && depth != 8 && depth != 24 && depth != 32)
        return Fault(QStringLiteral("its depth of %1 bits a pixel is not supported").arg(depth));
    if (type > 3) return Fault(QStringLiteral("its picture type %1 is not supported").arg(type));
    if (mapType > 1 || (mapType == 0 && mapLength != 0) || (mapType == 1 && (mapLength % 3 != 0 || mapLength > 768)))
        return Fault(QStringLiteral("its colour map is damaged"));
    // One row of the file beside the bitmap; byte-encoded runs cover at most 256 bytes in three.
    const qint64 row = Mul((w * depth + 15) / 16, 2), total = Mul(row, ht);
    Sized sized = Picture(w, ht, depth, row, 32 + mapLength, type == 2 ? Runs(total, 256, 3) : total);
    if (type == 2) sized.encodedBytes = total;
    return sized;
}

// The runs of a byte-encoded Sun raster, walked until they cover its picture: each must be whole in
// the file and the last must end with the picture. The library keeps a run it has not finished for
// the next picture it reads, which would start with the rest of this one. Empty when they do.
QString CheckRasRuns(QIODevice& in, const Sized& s) {
    const QString ends = QStringLiteral("the file ends before its picture");
    ByteWalk bytes(in);
    qint64 at = s.dataAt;
    for (qint64 covered = 0; covered < s.encodedBytes;) {
        uchar head = 0, count = 0, value = 0;
        if (!bytes.at(at++, head)) return ends;
        // 0x80 n v: n + 1 bytes of v; 0x80 0: the byte 0x80 itself; any other byte stands for itself.
        if (head == 0x80) {
            if (!bytes.at(at++, count)) return ends;
            if (count > 0 && !bytes.at(at++, value)) return ends;
        }
        covered += qint64(count) + 1;
        if (covered > s.encodedBytes) return QStringLiteral("its runs go on past its picture");
    }
    return QString();
}

struct LibraryFormat {
    FREE_IMAGE_FORMAT fif;
    const char* name;
    Sized (*size)(QIODevice&);
};

const LibraryFormat kFormats[] = {
    {FIF_TARGA, "TGA", SizeTga}, {FIF_PCX, "PCX", SizePcx}, {FIF_PBM, "PNM", SizePnm},
    {FIF_PBMRAW, "PNM", SizePnm}, {FIF_PGM, "PNM", SizePnm}, {FIF_PGMRAW, "PNM", SizePnm},
    {FIF_PPM, "PNM", SizePnm},   {FIF_PPMRAW, "PNM", SizePnm}, {FIF_PSD, "PSD", SizePsd},
    {FIF_ICO, "ICO", SizeIco},   {FIF_RAS, "RAS", SizeRas},
};

const LibraryFormat* FormatNamed(const QString& name) {
    for (const LibraryFormat& f : kFormats)
        if (name == QLatin1String(f.name)) return &f;
    return nullptr;
}

uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
    return 0xFF000000u | r << 16 | g << 8 | b;
}

}  // namespace

FREE_IMAGE_FORMAT LibraryFormatOf(QIODevice& in) {
    InstallMessageHandler();
    if (!in.seek(0)) return FIF_UNKNOWN;
    FreeImageIO io = DeviceIO();
    const FREE_IMAGE_FORMAT fif = FreeImage_GetFileTypeFromHandle(&io, &in, 0);
    in.seek(0);
    return fif;
}

bool ProbeLibraryFormat(QIODevice& in, PictureInfo& info) {
    const FREE_IMAGE_FORMAT fif = LibraryFormatOf(in);
    const LibraryFormat* format = nullptr;
    for (const LibraryFormat& f : kFormats)
        if (f.fif == fif) format = &f;
    if (!format) return false;
    info.format = QString::fromLatin1(format->name);
    const Sized s = format->size(in);
    in.seek(0);
    if (!s.fault.isEmpty()) {
        info.refusal = s.fault;
        return true;
    }
    info.width = s.width;
    info.height = s.height;
    // The kept picture and the library's bitmap with its buffers, both at once while the rows are copied.
    info.decodeBytes = Add(Add(Mul(Mul(s.width, s.height), 4), s.libraryBytes), kDecoderOverhead);
    // A picture within the limits whose file cannot hold it is not handed over (one beyond them is
    // refused for its size).
    if (Mul(s.width, s.height) <= kPictureReadPixelLimit && info.decodeBytes <= kPictureDecodeBudget &&
        in.size() - s.dataAt < s.leastData)
        info.refusal = QStringLiteral("the file ends before its picture: it holds %1 bytes of picture data, a "
                                      "picture of %2 x %3 pixels takes at least %4")
                           .arg(std::max<qint64>(0, in.size() - s.dataAt))
                           .arg(s.width)
                           .arg(s.height)
                           .arg(s.leastData);
    return true;
}

Outcome DecodeLibraryFormat(QIODevice& in, const QString& name, QImage& out, Progress& progress) {
    const LibraryFormat* format = FormatNamed(name);
    if (!format) return Outcome::Fault(QStringLiteral("its format is not read"));
    InstallMessageHandler();
    // The header once more: what is handed over is what was sized.
    const Sized sized = format->size(in);
    if (!sized.fault.isEmpty()) return Outcome::Fault(sized.fault);
    if (sized.runRows > 0)
        if (const QString bad = CheckPsdRows(in, sized); !bad.isEmpty()) return Outcome::Fault(bad);
    if (sized.packetPixelBytes > 0)
        if (const QString bad = CheckTgaPackets(in, sized); !bad.isEmpty()) return Outcome::Fault(bad);
    if (sized.encodedBytes > 0)
        if (const QString bad = CheckRasRuns(in, sized); !bad.isEmpty()) return Outcome::Fault(bad);
    // The library tells the kind of its own formats that share one reader (PBM, PGM, PPM).
    const FREE_IMAGE_FORMAT fif = LibraryFormatOf(in);
    if (!in.seek(0)) return Outcome::Fault(QStringLiteral("the file cannot be read"));
    tLibraryMessage.clear();
    FreeImageIO io = DeviceIO();
    progress.step(0);
    // Some of the library's readers keep state between calls (the Sun raster reader its unfinished
    // run): one picture at a time.
    static std::mutex loading;
    FIBITMAP* dib = nullptr;
    {
        const std::lock_guard<std::mutex> lock(loading);
        dib = FreeImage_LoadFromHandle(fif == FIF_UNKNOWN ? format->fif : fif, &io, &in, 0);
    }
    if (!dib)
        return Outcome::Fault(tLibraryMessage.isEmpty() ? QStringLiteral("the image library could not read it")
                                                        : QStringLiteral("the image library says: ") + tLibraryMessage);
    struct Unload {
        FIBITMAP* dib;
        ~Unload() { FreeImage_Unload(dib); }
    } unload{dib};
    const qint64 w = FreeImage_GetWidth(dib), h = FreeImage_GetHeight(dib);
    // What the library read must be the picture its header said.
    if (w != out.width() || h != out.height())
        return Outcome::Fault(QStringLiteral("the image library read %1 x %2 pixels, not the %3 x %4 of its header")
                                  .arg(w)
                                  .arg(h)
                                  .arg(out.width())
                                  .arg(out.height()));
    if (progress.stopRequested()) return Outcome::Stopped();
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(dib);
    const unsigned bpp = FreeImage_GetBPP(dib);
    const RGBQUAD* palette = FreeImage_GetPalette(dib);
    const unsigned colours = FreeImage_GetColorsUsed(dib);
    uint32_t table[256];
    for (unsigned k = 0; k < 256; ++k) {
        // A bitmap without a palette is grey.
        const RGBQUAD q = palette && k < colours ? palette[k] : RGBQUAD{BYTE(k), BYTE(k), BYTE(k), 0};
        table[k] = Rgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
    const bool is565 = bpp == 16 && FreeImage_GetRedMask(dib) == FI16_565_RED_MASK;
    const bool known = (type == FIT_BITMAP && (bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32)) ||
                       type == FIT_UINT16 || type == FIT_RGB16 || type == FIT_RGBA16;
    if (!known) return Outcome::Fault(QStringLiteral("its pixels are of a kind that is not read"));
    // Rows are stored bottom first; 16-bit samples give their high byte.
    for (qint64 y = 0; y < h; ++y) {
        const BYTE* s = FreeImage_GetScanLine(dib, int(h - 1 - y));
        auto* d = reinterpret_cast<uint32_t*>(out.scanLine(int(y)));
        if (type == FIT_UINT16) {
            const auto* v = reinterpret_cast<const uint16_t*>(s);
            for (qint64 x = 0; x < w; ++x) {
                const uint32_t g = v[x] >> 8;
                d[x] = Rgb(g, g, g);
            }
        } else if (type == FIT_RGB16 || type == FIT_RGBA16) {
            const auto* v = reinterpret_cast<const uint16_t*>(s);
            const int step = type == FIT_RGB16 ? 3 : 4;
            for (qint64 x = 0; x < w; ++x, v += step) d[x] = Rgb(v[0] >> 8, v[1] >> 8, v[2] >> 8);
        } else {
            switch (bpp) {
                case 1:
                    for (qint64 x = 0; x < w; ++x) d[x] = table[(s[x >> 3] >> (7 - (x & 7))) & 1];
                    break;
                case 4:
                    for (qint64 x = 0; x < w; ++x) d[x] = table[(x & 1) ? s[x >> 1] & 15 : s[x >> 1] >> 4];
                    break;
                case 8:
                    for (qint64 x = 0; x < w; ++x) d[x] = table[s[x]];
                    break;
                case 16:
                    for (qint64 x = 0; x < w; ++x) {
                        const uint32_t v = uint32_t(s[2 * x]) | uint32_t(s[2 * x + 1]) << 8;
                        // Channels of 5 or 6 bits widened to 8 by repeating their top bits.
                        const uint32_t r = is565 ? (v >> 11) & 31 : (v >> 10) & 31;
                        const uint32_t g = is565 ? (v >> 5) & 63 : (v >> 5) & 31;
                        const uint32_t b = v & 31;
                        d[x] = Rgb(r << 3 | r >> 2, is565 ? (g << 2 | g >> 4) : (g << 3 | g >> 2), b << 3 | b >> 2);
                    }
                    break;
                default: {
                    const int n = int(bpp / 8);
                    for (qint64 x = 0; x < w; ++x, s += n) d[x] = Rgb(s[FI_RGBA_RED], s[FI_RGBA_GREEN], s[FI_RGBA_BLUE]);
                    break;
                }
            }
        }
        if ((y & 63) == 63 && !progress.step(y * 1000 / h)) return Outcome::Stopped();
    }
    return Outcome::Done();
}

QString LibraryFormatName(QIODevice& in) {
    const FREE_IMAGE_FORMAT fif = LibraryFormatOf(in);
    if (fif == FIF_UNKNOWN) return QString();
    const char* name = FreeImage_GetFormatFromFIF(fif);
    return name ? QString::fromLatin1(name) : QStringLiteral("another format");
}

}  // namespace orv::picreader
