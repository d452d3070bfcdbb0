// The picture reader: format by content, size and decode cost from the headers, the limits, and the
// GIF, BMP and SGI decoders (PNG, JPEG and TIFF are in PictureLibCodecs.cpp, the formats read
// through the image library in PictureFreeImage.cpp).
#include "PictureReader.h"

#include <QBuffer>
#include <QFile>
#include <QLocale>
#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

#include "PictureCodecs.h"

namespace orv {

namespace picreader {
namespace {

// A short read counts as failure just like an error, but the bytes it did get are consumed, so a
// caller that wants to go on has to seek first.
bool ReadAll(QIODevice& in, void* to, qint64 n) {
    return in.read(static_cast<char*>(to), n) == n;
}

// Going through uchar keeps a byte of 0x80 or more positive, so that -1 can stand for the end of
// the data or a failed read and for nothing else.
int Byte(QIODevice& in) {
    char c;
    return in.getChar(&c) ? int(uchar(c)) : -1;
}

// Row y counts from the top of the picture and is not checked here: callers clip it or map it into
// range first. The cast relies on 4 bytes a pixel, as in the Format_RGB32 image that Decode makes.
uint32_t* Pixels(QImage& out, qint64 y) {
    return reinterpret_cast<uint32_t*>(out.bits() + qsizetype(y) * out.bytesPerLine());
}

// Opaque black. Format_RGB32 expects 0xFF in the top byte, so the decoders build each pixel by
// or-ing its channels onto this value.
constexpr uint32_t kBlack = 0xFF000000u;

// ---------------------------------------------------------------------------------------------------
// GIF: the first frame on the logical screen (a screen of no size takes the frame's extent).

struct GifFrame {
    qint64 screenW = 0, screenH = 0;
    // The frame's place on the screen. It may reach beyond the right or bottom edge; DecodeGif
    // clips it there.
    qint64 left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    // Index of the colour that is not drawn. -1 means none and matches no pixel, since decoded
    // indices start at 0.
    int transparent = -1;
    std::vector<uint32_t> colours;  // the frame's colour table (its own, else the global one)
};

// The low three bits of the packed byte give the size: 0 means 2 entries, 7 means 256, with 3
// bytes each in the order red, green, blue. A table is returned even when the read falls short, so
// the caller has to look at ok before it uses the entries.
std::vector<uint32_t> ReadColourTable(QIODevice& in, int packed, bool* ok) {
    const int count = 2 << (packed & 7);
    std::vector<uchar> raw(size_t(count) * 3);
    *ok = ReadAll(in, raw.data(), qint64(raw.size()));
    std::vector<uint32_t> table(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k)
        table[size_t(k)] = kBlack | uint32_t(raw[size_t(3 * k)]) << 16 | uint32_t(raw[size_t(3 * k + 1)]) << 8 |
                           raw[size_t(3 * k + 2)];
    return table;
}

// Walks the blocks up to the first frame's image descriptor (and its colour table). A fault is
// returned as a short reason.
QString WalkGif(QIODevice& in, GifFrame& f) {
    // The 6 bytes of signature, then the screen's width and height, the packed flags at byte 10
    // and two bytes that are not used. On success the device is left right behind the frame's
    // colour table, at the code size byte with which DecodeGif goes on.
    uchar head[13];
    if (!ReadAll(in, head, 13)) return QStringLiteral("its header is damaged");
    f.screenW = Le16(head + 6);
    f.screenH = Le16(head + 8);
    std::vector<uint32_t> global;
    bool ok = true;
    if (head[10] & 0x80) global = ReadColourTable(in, head[10], &ok);
    if (!ok) return QStringLiteral("its colour table is cut short");
    for (;;) {
        // The end of the file (-1), the trailer and any unknown block all land in the last branch,
        // so a file without a frame is refused instead of being searched further.
        const int block = Byte(in);
        if (block == 0x21) {
            const int label = Byte(in);
            // An extension is a chain of sub-blocks, each with its length in front, and a length
            // of 0 ends it. All are read through to reach the next block, but only the first one
            // of a graphic control extension is looked at. If several such extensions come before
            // the frame, the last one counts.
            for (bool first = true;; first = false) {
                const int len = Byte(in);
                if (len < 0) return QStringLiteral("it holds no picture");
                if (len == 0) break;
                uchar data[256];
                if (!ReadAll(in, data, len)) return QStringLiteral("it holds no picture");
                // A graphic control extension before the frame: its transparent colour.
                if (label == 0xF9 && first && len >= 4) f.transparent = (data[0] & 1) ? data[3] : -1;
            }
        } else if (block == 0x2C) {
            uchar d[9];
            if (!ReadAll(in, d, 9)) return QStringLiteral("its frame header is cut short");
            f.left = Le16(d);
            f.top = Le16(d + 2);
            f.width = Le16(d + 4);
            f.height = Le16(d + 6);
            f.interlaced = (d[8] & 0x40) != 0;
            if (d[8] & 0x80) {
                f.colours = ReadColourTable(in, d[8], &ok);
                if (!ok) return QStringLiteral("its colour table is cut short");
            } else {
                // Stays empty when the file has no global table either; DecodeGif then makes up a
                // grey one.
                f.colours = std::move(global);
            }
            if (f.width == 0 || f.height == 0) return QStringLiteral("its first frame has no size");
            return QString();
        } else {
            return QStringLiteral("it holds no picture");
        }
    }
}

// The bytes of a frame's data sub-blocks, one at a time.
class SubBlocks {
public:
    explicit SubBlocks(QIODevice& in) : in_(in) {}
    // Gives -1 once the data is over and keeps giving it on later calls. The LZW codes run across
    // the borders of the sub-blocks, so the decoder reads through this class and does not see the
    // length bytes.
    int next() {
        if (pos_ == len_) {
            if (end_) return -1;
            const int n = Byte(in_);
            if (n <= 0) {
                end_ = true;
                return -1;
            }
            // A block cut off by the end of the file still hands out the bytes it has; end_ is set
            // at once so that no length byte is looked for behind them.
            len_ = int(std::max<qint64>(0, in_.read(reinterpret_cast<char*>(buf_), n)));
            pos_ = 0;
            if (len_ < n) end_ = true;
            if (len_ == 0) return -1;
        }
        return buf_[pos_++];
    }

private:
    QIODevice& in_;
    uchar buf_[256];
    // Equal values mean that the buffer is used up. Both start at 0, so the first call of next()
    // fetches a block.
    int len_ = 0, pos_ = 0;
    bool end_ = false;
};

// ---------------------------------------------------------------------------------------------------
// BMP

struct BmpHeader {
    qint64 width = 0, height = 0;
    // Set when the height in the file is negative; height itself is kept positive.
    bool topDown = false;
    int bpp = 0;
    uint32_t compression = 0;
    uint32_t infoSize = 0;
    uint32_t offBits = 0;
    // Number of palette entries; 0 stands for as many as the depth allows.
    uint32_t colours = 0;
    // Red, green and blue, in this order. They stay 0 at the depths that do not use masks.
    std::array<uint32_t, 3> masks{};
};

// Fills h and refuses whatever DecodeBmp has no branch for, so that the decoder can rely on the
// combinations checked here. Both ProbeBmp and DecodeBmp call it with the device at the start of
// the file.
QString ReadBmpHeader(QIODevice& in, BmpHeader& h) {
    uchar head[18];
    if (!ReadAll(in, head, 18)) return QStringLiteral("its header is damaged");
    h.offBits = Le32(head + 10);
    h.infoSize = Le32(head + 14);
    // The upper bound also keeps a damaged size field from causing a huge allocation below.
    if (h.infoSize < 12 || h.infoSize > 4096) return QStringLiteral("its header is damaged");
    // At least 56 bytes, filled with 0, so that a field which a short header does not have reads
    // as 0 instead of lying outside the buffer.
    std::vector<uchar> info(std::max<size_t>(h.infoSize, 56), 0);
    // The size field was already read with the first 18 bytes, so it is copied into its place and
    // the read below fetches only what follows it. All offsets into info then count from the start
    // of this header.
    std::memcpy(info.data(), head + 14, 4);
    if (!ReadAll(in, info.data() + 4, h.infoSize - 4)) return QStringLiteral("its header is damaged");
    // The 12-byte header has 16-bit unsigned sizes, so it has no top-down form, and no fields for
    // compression or palette size.
    if (h.infoSize == 12) {
        h.width = Le16(info.data() + 4);
        h.height = Le16(info.data() + 6);
        h.bpp = Le16(info.data() + 10);
    } else {
        // Signed in the file. Widening to 64 bits before the sign is turned matters for a height
        // of -2147483648, whose positive value does not fit 32 bits.
        const qint64 w = qint32(Le32(info.data() + 4)), hh = qint32(Le32(info.data() + 8));
        h.width = w;
        h.topDown = hh < 0;
        h.height = hh < 0 ? -hh : hh;
        h.bpp = Le16(info.data() + 14);
        h.compression = h.infoSize >= 20 ? Le32(info.data() + 16) : 0;
        h.colours = h.infoSize >= 36 ? Le32(info.data() + 32) : 0;
    }
    if (h.width <= 0 || h.height <= 0) return QStringLiteral("it has no picture size");
    const int bpp = h.bpp;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return QStringLiteral("its depth of %1 bits a pixel is not supported").arg(bpp);
    // OS/2's larger header numbers its own compressions from 3 on.
    const bool os2 = h.infoSize > 12 && h.infoSize != 40 && h.infoSize != 52 && h.infoSize != 56 &&
                     h.infoSize != 108 && h.infoSize != 124;
    const uint32_t c = h.compression;
    // Run-length coding is tied to its depth (1 to 8 bits, 2 to 4 bits) and to bottom-up rows,
    // because DecodeBmp places coded rows from the bottom without looking at topDown.
    const bool fits = c == 0 || (c == 1 && bpp == 8 && !h.topDown) || (c == 2 && bpp == 4 && !h.topDown) ||
                      (!os2 && (c == 3 || c == 6) && (bpp == 16 || bpp == 32));
    if (!fits) return QStringLiteral("its compression (%1 at %2 bits a pixel) is not supported").arg(c).arg(bpp);
    if (c == 3 || c == 6) {
        // The masks follow the 40-byte header, or lie within a larger one, at the same place.
        uchar m[12];
        // The header read above may have gone past this place, hence the seek. Where the device
        // stands afterwards does not matter, as DecodeBmp seeks to the palette and the pixels
        // itself.
        if (!in.seek(14 + 40) || !ReadAll(in, m, 12)) return QStringLiteral("its colour masks are missing");
        h.masks = {Le32(m), Le32(m + 4), Le32(m + 8)};
    } else if (bpp == 16) {
        // Without masks in the file a 16-bit pixel has 5 bits per channel and its top bit is
        // unused.
        h.masks = {0x7C00, 0x03E0, 0x001F};
    } else if (bpp == 32) {
        h.masks = {0xFF0000, 0xFF00, 0xFF};
    }
    return QString();
}

// A channel taken out of a pixel by its mask, widened to 8 bits by repeating its bits (5 bits
// abcde give abcdeabc) or cut to its top 8.
struct MaskChannel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    // Finds the lowest set bit and the length of the run of ones from there: 0x03E0 gives shift 5
    // and bits 5. A mask of 0 leaves bits at 0, and the channel then reads as 0; the early return
    // is also what keeps the search for a set bit from running on forever.
    explicit MaskChannel(uint32_t m) : mask(m) {
        if (!m) return;
        while (!((m >> shift) & 1)) ++shift;
        for (uint32_t v = m >> shift; v & 1; v >>= 1) ++bits;
    }
    uint32_t operator()(uint32_t v) const {
        if (!bits) return 0;
        // A shift by 32 is undefined for a 32-bit value, so a full mask takes 0u - 1, which is all
        // ones.
        const uint32_t c = (v & mask) >> shift & ((bits >= 32 ? 0u : 1u << bits) - 1);
        if (bits >= 8) return (c >> (bits - 8)) & 0xFF;
        uint32_t r = 0;
        // Puts down copies of c from the top of the byte, each one lower by its own width. For 5
        // bits and c = 21 (10101), at is 3 and then -2: 21 << 3 = 168 and 21 >> 2 = 5 make 173
        // (10101101). Full intensity thus becomes 255 at any width: 31 gives 248 | 7.
        for (int at = 8 - bits; at > -bits; at -= bits) r |= at >= 0 ? c << at : c >> -at;
        return r & 0xFF;
    }
};

// ---------------------------------------------------------------------------------------------------
// SGI

struct SgiHeader {
    bool rle = false;
    // Bytes per sample, 1 or 2.
    int bpc = 1;
    qint64 width = 0, height = 0;
    int channels = 1;  // those read: 1 grey, 3 colour
};

// Numbers are big-endian here. A file of one dimension has a single row, whatever its height field
// says. A third dimension of 2 is read as grey from its first channel, and channels past the third
// are left out.
QString ReadSgiHeader(QIODevice& in, SgiHeader& h) {
    uchar d[12];
    if (!ReadAll(in, d, 12) || Be16(d) != 474) return QStringLiteral("its header is damaged");
    h.rle = d[2] == 1;
    h.bpc = d[3];
    const int dimension = Be16(d + 4);
    const qint64 z = Be16(d + 10);
    h.width = Be16(d + 6);
    h.height = dimension == 1 ? 1 : Be16(d + 8);
    if (d[2] > 1 || (h.bpc != 1 && h.bpc != 2) || dimension < 1 || dimension > 3)
        return QStringLiteral("its header is damaged");
    if (h.width <= 0 || h.height <= 0 || (dimension == 3 && z == 0)) return QStringLiteral("it has no picture size");
    h.channels = dimension == 3 && z >= 3 ? 3 : 1;
    return QString();
}

// The number of channels stored in the file, which can be larger than SgiHeader::channels.
// DecodeSgi needs it because the row tables have entries for all of them. It moves the device, so
// the caller has to seek before it reads on.
qint64 SgiZ(QIODevice& in) {
    uchar d[12];
    in.seek(0);
    if (!ReadAll(in, d, 12)) return 1;
    return Be16(d + 4) == 3 ? std::max<qint64>(1, Be16(d + 10)) : 1;
}

}  // namespace

// False means that this is not a GIF and the next probe may try. True settles the format, even
// when info.refusal says why the picture cannot be read. The other probes in this file keep to the
// same meaning.
bool ProbeGif(QIODevice& in, PictureInfo& info) {
    char sig[6];
    if (!ReadAll(in, sig, 6) || (std::memcmp(sig, "GIF87a", 6) != 0 && std::memcmp(sig, "GIF89a", 6) != 0))
        return false;
    // WalkGif reads the signature again as part of its 13 bytes.
    in.seek(0);
    info.format = QStringLiteral("GIF");
    GifFrame f;
    const QString fault = WalkGif(in, f);
    if (!fault.isEmpty()) {
        info.refusal = fault;
        return true;
    }
    // With a screen of no size, a frame 100 wide at left 10 gives a picture 110 wide, so the frame
    // keeps its offset.
    info.width = f.screenW > 0 && f.screenH > 0 ? f.screenW : f.left + f.width;
    info.height = f.screenW > 0 && f.screenH > 0 ? f.screenH : f.top + f.height;
    // Every pixel of the frame is decoded, also where it leaves the screen.
    if (f.width * f.height > kPictureReadPixelLimit) {
        info.refusal = QStringLiteral("its first frame is %1 x %2 pixels, beyond the limit of %3 million pixels")
                           .arg(f.width)
                           .arg(f.height)
                           .arg(kPictureReadPixelLimit / 1000000);
        return true;
    }
    info.decodeBytes = Mul(Mul(info.width, info.height), 4) + kDecoderOverhead;
    return true;
}

// Expects the device at the start of the file and out in the size ProbeGif reported. Codes are
// read from the sub-blocks, turned into strings of colour indices and passed to put one by one.
// Data that is damaged or ends early after this setup still counts as done, with the pixels
// decoded so far.
Outcome DecodeGif(QIODevice& in, QImage& out, Progress& progress) {
    GifFrame f;
    const QString fault = WalkGif(in, f);
    if (!fault.isEmpty()) return Outcome::Fault(fault);
    // With no colour table at all, index k becomes the grey of brightness k.
    if (f.colours.empty()) {
        f.colours.resize(256);
        for (uint32_t k = 0; k < 256; ++k) f.colours[k] = kBlack | k << 16 | k << 8 | k;
    }
    // The image comes with undefined contents. Pixels outside the frame, transparent ones and
    // those missing from cut data keep this black.
    out.fill(kBlack);
    const int minCode = Byte(in);
    // A code has at most 12 bits and the first ones are minCode + 1 wide, so 11 is the largest
    // size that works.
    if (minCode < 1 || minCode > 11) return Outcome::Fault(QStringLiteral("its picture data is damaged"));
    const int clear = 1 << minCode, eoi = clear + 1;
    // An LZW string is stored as the code of its beginning (prefix) and its last index (suffix).
    // Following the prefixes yields a string back to front, and the stack turns it round.
    std::vector<uint16_t> prefix(4096);
    std::vector<uchar> suffix(4096), stack(4097);
    for (int k = 0; k < clear; ++k) suffix[size_t(k)] = uchar(k);
    // next is the code the next new string gets, prev the code before the current one (-1 right
    // after a clear), and first the first index of the string written last.
    int codeSize = minCode + 1, next = eoi + 1, prev = -1, first = 0;
    uint32_t bits = 0;
    int bitCount = 0;
    SubBlocks data(in);

    // Where the next pixel of the frame goes.
    const qint64 fw = f.width, fh = f.height;
    // Position within the frame. rowsDone is kept apart from fy because fy jumps about in an
    // interlaced frame and could not serve for the progress.
    qint64 fx = 0, fy = 0, rowsDone = 0;
    int pass = 0;
    // First row and row distance of the four interlace passes. A frame of 10 rows arrives as 0 8,
    // 4, 2 6, 1 3 5 7 9.
    static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    const qint64 outW = out.width(), outH = out.height();
    const int colourCount = int(f.colours.size());
    bool done = false, stopped = false;
    // Draws one index and moves on. The position advances for pixels that are clipped or
    // transparent too, otherwise the rest of the frame would shift.
    auto put = [&](int index) {
        const qint64 x = f.left + fx, y = f.top + fy;
        if (x < outW && y < outH && index != f.transparent)
            Pixels(out, y)[x] = index < colourCount ? f.colours[size_t(index)] : kBlack;
        if (++fx < fw) return;
        fx = 0;
        ++rowsDone;
        if ((rowsDone & 63) == 0 && !progress.step(rowsDone * 1000 / fh)) {
            // done ends both the loop that empties the stack and the outer one; stopped tells this
            // end from a finished frame.
            stopped = done = true;
            return;
        }
        // A low frame has no rows in some passes: with 3 rows, fy goes from 0 to 8, past the start
        // 4 of the second pass, and on to row 2 of the third.
        if (f.interlaced) {
            fy += kStep[pass];
            while (fy >= fh && pass < 3) fy = kStart[++pass];
            if (fy >= fh) done = true;
        } else if (++fy >= fh) {
            done = true;
        }
    };
    while (!done) {
        // Codes are packed from the lowest bit up, so new bytes go in above the bits that are
        // left. At most 11 bits are left when a byte is added, which makes 19 and fits easily.
        while (bitCount < codeSize) {
            const int b = data.next();
            if (b < 0) break;
            bits |= uint32_t(b) << bitCount;
            bitCount += 8;
        }
        if (bitCount < codeSize) break;  // the data ends: the rest of the frame stays as it is
        int code = int(bits & ((1u << codeSize) - 1));
        bits >>= codeSize;
        bitCount -= codeSize;
        // A clear forgets all strings and returns to the shortest codes. Only next has to be
        // reset, since entries from there on are written again before they are used.
        if (code == clear) {
            codeSize = minCode + 1;
            next = eoi + 1;
            prev = -1;
            continue;
        }
        if (code == eoi) break;
        // The first code after a clear has no predecessor, so it must be a plain index and adds no
        // string.
        if (prev < 0) {
            if (code >= clear) break;
            put(code);
            prev = first = code;
            continue;
        }
        // code is changed while its string is followed, but the original is needed as prev for the
        // next round.
        const int in_code = code;
        int sp = 0;
        // The code may be the very string that this round is about to add. It is then the previous
        // string followed by that string's own first index: if 5 was written last, the code next
        // means 5 5.
        if (code >= next) {
            if (code > next) break;  // damaged: the picture keeps what was decoded
            stack[size_t(sp++)] = uchar(first);
            code = prev;
        }
        // A prefix is smaller than the code it belongs to, so this walk comes to an end, at a
        // plain index.
        while (code > eoi) {
            stack[size_t(sp++)] = suffix[size_t(code)];
            code = prefix[size_t(code)];
        }
        first = code;
        stack[size_t(sp++)] = uchar(first);
        while (sp > 0 && !done) put(stack[size_t(--sp)]);
        // A full table takes no more strings, and codes stay at 12 bits until the next clear.
        if (next < 4096) {
            prefix[size_t(next)] = uint16_t(prev);
            suffix[size_t(next)] = uchar(first);
            ++next;
            // Codes grow by a bit as soon as next no longer fits: with a minCode of 8 they start
            // at 9 bits and go to 10 when next reaches 512.
            if (next == (1 << codeSize) && codeSize < 12) ++codeSize;
        }
        prev = in_code;
    }
    return stopped ? Outcome::Stopped() : Outcome::Done();
}

bool ProbeBmp(QIODevice& in, PictureInfo& info) {
    char sig[2];
    if (!ReadAll(in, sig, 2) || sig[0] != 'B' || sig[1] != 'M') return false;
    in.seek(0);
    info.format = QStringLiteral("BMP");
    BmpHeader h;
    const QString fault = ReadBmpHeader(in, h);
    if (!fault.isEmpty()) {
        info.refusal = fault;
        return true;
    }
    info.width = h.width;
    info.height = h.height;
    // The picture itself and one row of the file, which takes at most 4 bytes a pixel.
    info.decodeBytes = Mul(Mul(h.width, h.height), 4) + Mul(h.width, 4) + kDecoderOverhead;
    return true;
}

// Reads the header again, then the palette, then either run-length codes or plain rows. Rows go
// straight into out, so each path has to cover all of it: the coded one fills it with black first,
// the plain one blackens the rows it does not get.
Outcome DecodeBmp(QIODevice& in, QImage& out, Progress& progress) {
    BmpHeader h;
    const QString fault = ReadBmpHeader(in, h);
    if (!fault.isEmpty()) return Outcome::Fault(fault);
    const qint64 w = h.width, ht = h.height;
    const bool core = h.infoSize == 12;
    qint64 paletteAt = 14 + h.infoSize;
    // Behind a 40-byte header the colour masks lie between header and palette, three of them for
    // compression 3 and four for compression 6. Larger headers contain their masks, so nothing is
    // added.
    if (h.infoSize == 40 && h.compression == 3) paletteAt += 12;
    if (h.infoSize == 40 && h.compression == 6) paletteAt += 16;
    // All 256 entries exist at any depth, so an index from the file cannot reach outside the
    // table; those the file does not define are black.
    std::vector<uint32_t> palette(256, kBlack);
    qint64 dataAt = paletteAt;
    if (h.bpp <= 8) {
        const uint32_t most = 1u << h.bpp;
        // At 4 bits a pixel, a count of 0 or of 300 both give 16 entries.
        const uint32_t count = h.colours == 0 || h.colours > most ? most : h.colours;
        const int entry = core ? 3 : 4;
        std::vector<uchar> raw(size_t(count) * entry);
        in.seek(paletteAt);
        const qint64 got = std::max<qint64>(0, in.read(reinterpret_cast<char*>(raw.data()), qint64(raw.size())));
        // Takes only entries that were read whole. They are stored blue, green, red, with a fourth
        // byte that is ignored in all but the 12-byte header's palette.
        for (qint64 k = 0; k < qint64(count) && (k + 1) * entry <= got; ++k) {
            const uchar* p = raw.data() + k * entry;
            palette[size_t(k)] = kBlack | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        }
        dataAt = paletteAt + qint64(count) * entry;
    }
    // The offset in the file is used only if it points behind the headers and inside the file.
    // Otherwise the pixels are taken to start right after the palette.
    if (h.offBits >= 14 + h.infoSize && qint64(h.offBits) < in.size()) dataAt = h.offBits;
    if (!in.seek(dataAt)) return Outcome::Fault(QStringLiteral("its picture data is missing"));

    if (h.compression == 1 || h.compression == 2) {
        // Run-length coded, bottom row first; pixels the runs skip stay black.
        out.fill(kBlack);
        const bool four = h.compression == 2;
        qint64 x = 0, y = 0;
        // x moves on even past the right edge, where pixels are dropped: a run that is too long
        // does not spill into the next row, which begins only with an end-of-line code.
        auto put = [&](int index) {
            if (x < w && y < ht) Pixels(out, ht - 1 - y)[x] = palette[size_t(index)];
            ++x;
        };
        for (;;) {
            // The codes come in pairs of bytes. A count above 0 repeats the value, while 0 makes
            // the value a command: 0 ends the row, 1 ends the picture, 2 moves the position, and 3
            // or more announces that many literal pixels.
            const int count = Byte(in), value = Byte(in);
            if (count < 0 || value < 0) break;
            if (count > 0) {
                // At 4 bits the value holds two indices that take turns, the high one first: count
                // 5 and value 0x3A give 3 10 3 10 3.
                for (int k = 0; k < count; ++k) put(four ? ((k & 1) ? value & 15 : value >> 4) : value);
                continue;
            }
            if (value == 0) {
                x = 0;
                ++y;
                if ((y & 63) == 0 && !progress.step(y * 1000 / ht)) return Outcome::Stopped();
            } else if (value == 1) {
                break;
            } else if (value == 2) {
                // A move to the right and up, as y counts rows from the bottom. What it passes
                // over keeps the black of the fill.
                const int dx = Byte(in), dy = Byte(in);
                if (dx < 0 || dy < 0) break;
                x += dx;
                y += dy;
            } else {
                // Two pixels share a byte at 4 bits, so 5 pixels take 3 bytes. Literal runs are
                // padded to an even number of bytes, and the pad byte has to be skipped to stay in
                // step with the pairs.
                const int bytes = four ? (value + 1) / 2 : value;
                uchar run[256];
                if (!ReadAll(in, run, bytes)) break;
                for (int k = 0; k < value; ++k) put(four ? ((k & 1) ? run[k / 2] & 15 : run[k / 2] >> 4) : run[k]);
                if (bytes & 1) Byte(in);
            }
            if (y >= ht) break;
        }
        return Outcome::Done();
    }

    // Rows are padded to whole 32-bit words: 3 pixels of 24 bits are 72 bits, which makes 3 words
    // or 12 bytes.
    const qint64 stride = (w * h.bpp + 31) / 32 * 4;
    std::vector<uchar> row(static_cast<size_t>(stride));
    const MaskChannel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]);
    for (qint64 r = 0; r < ht; ++r) {
        uint32_t* dst = Pixels(out, h.topDown ? r : ht - 1 - r);
        if (!ReadAll(in, row.data(), stride)) {
            // The file ends early: the rows it does not hold stay black.
            for (qint64 k = r; k < ht; ++k) std::fill_n(Pixels(out, h.topDown ? k : ht - 1 - k), w, kBlack);
            break;
        }
        const uchar* s = row.data();
        switch (h.bpp) {
            case 1:
                // The highest bit of a byte is its leftmost pixel.
                for (qint64 x = 0; x < w; ++x) dst[x] = palette[(s[x >> 3] >> (7 - (x & 7))) & 1];
                break;
            case 4:
                for (qint64 x = 0; x < w; ++x) dst[x] = palette[(x & 1) ? s[x >> 1] & 15 : s[x >> 1] >> 4];
                break;
            case 8:
                for (qint64 x = 0; x < w; ++x) dst[x] = palette[s[x]];
                break;
            case 16:
                for (qint64 x = 0; x < w; ++x) {
                    const uint32_t v = Le16(s + 2 * x);
                    dst[x] = kBlack | red(v) << 16 | green(v) << 8 | blue(v);
                }
                break;
            case 24:
                for (qint64 x = 0; x < w; ++x)
                    dst[x] = kBlack | uint32_t(s[3 * x + 2]) << 16 | uint32_t(s[3 * x + 1]) << 8 | s[3 * x];
                break;
            default:
                // Without masks in the file the fourth byte of a pixel is ignored, so the picture
                // comes out opaque.
                for (qint64 x = 0; x < w; ++x) {
                    const uint32_t v = Le32(s + 4 * x);
                    dst[x] = kBlack | red(v) << 16 | green(v) << 8 | blue(v);
                }
                break;
        }
        if ((r & 63) == 63 && !progress.step(r * 1000 / ht)) return Outcome::Stopped();
    }
    return Outcome::Done();
}

bool ProbeSgi(QIODevice& in, PictureInfo& info) {
    uchar sig[2];
    if (!ReadAll(in, sig, 2) || Be16(sig) != 474) return false;
    in.seek(0);
    info.format = QStringLiteral("SGI");
    SgiHeader h;
    const QString fault = ReadSgiHeader(in, h);
    if (!fault.isEmpty()) {
        info.refusal = fault;
        return true;
    }
    info.width = h.width;
    info.height = h.height;
    // The run-length tables of the channels read, and one coded row.
    const qint64 tables = h.rle ? Mul(h.height, 8 * h.channels) : 0;
    info.decodeBytes = Mul(Mul(h.width, h.height), 4) + tables + Mul(h.width, 4 * h.bpc) + kDecoderOverhead;
    return true;
}

Outcome DecodeSgi(QIODevice& in, QImage& out, Progress& progress) {
    SgiHeader h;
    const QString fault = ReadSgiHeader(in, h);
    if (!fault.isEmpty()) return Outcome::Fault(fault);
    // SgiZ leaves the device within the header; both branches below seek before they read.
    const qint64 w = h.width, ht = h.height, z = SgiZ(in);
    const int channels = h.channels;
    const qint64 rowBytes = w * h.bpc;
    std::vector<uchar> row(static_cast<size_t>(rowBytes));
    // Rows are stored bottom first; channel c goes to red, green and blue for grey, else to its own.
    auto store = [&](qint64 r, int c, const uchar* samples) {
        // Channel 0 writes the whole pixel and the later ones are or-ed into it. As out starts
        // undefined, channel 0 of a row has to be stored before the others, which the loops over c
        // ensure.
        uint32_t* dst = Pixels(out, ht - 1 - r);
        for (qint64 x = 0; x < w; ++x) {
            const uint32_t v = samples[x * h.bpc];  // the high byte of a 16-bit sample
            if (channels == 1) dst[x] = kBlack | v << 16 | v << 8 | v;
            else if (c == 0) dst[x] = kBlack | v << 16;
            else dst[x] |= v << (16 - 8 * c);
        }
    };
    const qint64 total = ht * channels;
    if (!h.rle) {
        for (int c = 0; c < channels; ++c) {
            // Channels lie one after the other behind a header of 512 bytes: for 100 x 50 pixels
            // of one byte, the third starts at 512 + 2 * 5000 = 10512.
            if (!in.seek(512 + Mul(Mul(rowBytes, ht), c))) return Outcome::Fault(QStringLiteral("the file ends early"));
            for (qint64 r = 0; r < ht; ++r) {
                if (!ReadAll(in, row.data(), rowBytes)) return Outcome::Fault(QStringLiteral("the file ends early"));
                store(r, c, row.data());
                const qint64 n = c * ht + r;
                if ((n & 63) == 63 && !progress.step(n * 1000 / total)) return Outcome::Stopped();
            }
        }
        return Outcome::Done();
    }
    // Offsets and lengths of every coded row, channel after channel.
    std::vector<uchar> tables(static_cast<size_t>(8 * ht * channels));
    std::vector<uint32_t> starts(static_cast<size_t>(ht * channels)), lengths(static_cast<size_t>(ht * channels));
    // The table of offsets covers all channels in the file, and the table of lengths follows it.
    // With 100 rows and 4 channels the lengths start at 512 + 4 * 400 = 2112, though only the
    // first 300 entries of each table are read.
    const qint64 count = ht * z;
    for (int part = 0; part < 2; ++part) {
        if (!in.seek(512 + part * 4 * count) ||
            !ReadAll(in, tables.data(), 4 * ht * channels))
            return Outcome::Fault(QStringLiteral("its row tables are cut short"));
        for (qint64 k = 0; k < ht * channels; ++k)
            (part == 0 ? starts : lengths)[size_t(k)] = Be32(tables.data() + 4 * k);
    }
    // A coded row is never longer than its samples each with its own count, and the end mark.
    const qint64 most = 2 * rowBytes + 2 * h.bpc;
    std::vector<uchar> coded(static_cast<size_t>(most));
    for (int c = 0; c < channels; ++c)
        for (qint64 r = 0; r < ht; ++r) {
            const size_t k = size_t(c * ht + r);
            // The length comes from the file, so it is cut to the size of the buffer.
            const qint64 len = std::min<qint64>(lengths[k], most);
            // Samples that a damaged or short row does not deliver become 0 instead of repeating
            // the row before.
            std::fill(row.begin(), row.end(), 0);
            if (in.seek(starts[k])) {
                const qint64 got = std::max<qint64>(0, in.read(reinterpret_cast<char*>(coded.data()), len));
                qint64 at = 0, x = 0;
                // Gives the sample at byte i, or -1 when it does not lie wholly within the bytes
                // read. In files with 2-byte samples the counts are 2 bytes as well, so it serves
                // for both.
                auto sample = [&](qint64 i) -> int {
                    return i + h.bpc <= got ? (h.bpc == 1 ? coded[size_t(i)] : Be16(coded.data() + i)) : -1;
                };
                for (;;) {
                    const int head = sample(at);
                    at += h.bpc;
                    const int n = head & 0x7F;
                    if (head < 0 || n == 0) break;
                    // The low 7 bits are the count, and the high bit tells literal samples from a
                    // repeated one: 0x85 is followed by five samples, 0x05 by one that is written
                    // five times. A count of 0 ends the row.
                    if (head & 0x80) {
                        for (int j = 0; j < n && x < w; ++j, at += h.bpc) {
                            const int v = sample(at);
                            // This leaves only the inner loop. The outer one then finds no count
                            // at the same place and ends too.
                            if (v < 0) break;
                            std::memcpy(row.data() + x * h.bpc, coded.data() + at, size_t(h.bpc));
                            ++x;
                        }
                    } else {
                        if (sample(at) < 0) break;
                        for (int j = 0; j < n && x < w; ++j, ++x)
                            std::memcpy(row.data() + x * h.bpc, coded.data() + at, size_t(h.bpc));
                        at += h.bpc;
                    }
                    if (x >= w) break;
                }
            }
            // Stored even if the seek failed, so that no pixel of out stays undefined.
            store(r, c, row.data());
            const qint64 n = c * ht + r;
            if ((n & 63) == 63 && !progress.step(n * 1000 / total)) return Outcome::Stopped();
        }
    return Outcome::Done();
}

}  // namespace picreader

namespace {

using picreader::Outcome;

// Goes up once for each decode that gets past all checks and has its image allocated. It is atomic
// so that decodes on several threads can count together.
std::atomic<qint64> gDecodesBegun{0};

// Decimal megabytes, in the C locale so that the text does not depend on the user's settings.
QString Mb(qint64 bytes) {
    return QLocale::c().toString(double(bytes) / 1e6, 'f', 0) + QStringLiteral(" MB");
}

QString CouldNotRead(const QString& why, const QString& name) {
    // Both texts are put in by one call, so a "%2" that happens to occur in the reason is not
    // taken for a place to fill.
    return QStringLiteral("The picture could not be read (%1): %2").arg(why, name);
}

}  // namespace

// Empty means no objection. This includes sizes of 0 or less, which are left to other checks;
// exactly the limit is still accepted.
QString PictureSizeRefusalFor(qint64 width, qint64 height, const QString& name) {
    if (width <= 0 || height <= 0 || width * height <= kPictureReadPixelLimit) return QString();
    // The name goes in last, as a file name with "%1" in it would otherwise be filled by the calls
    // after it.
    return QStringLiteral("The picture is too large (%1 x %2 pixels; the limit is %3 million pixels): %4")
        .arg(width)
        .arg(height)
        .arg(kPictureReadPixelLimit / 1000000)
        .arg(name);
}

// Asks the probes in turn and stops at the first that knows the content, then applies the pixel
// limit and the memory budget. The name only appears in messages and does not influence the
// format. A picture is readable exactly if refusal comes back empty.
PictureInfo ProbePicture(QIODevice& in, const QString& name) {
    using Probe = bool (*)(QIODevice&, PictureInfo&);
    static constexpr Probe kProbes[] = {picreader::ProbePng, picreader::ProbeJpeg, picreader::ProbeGif,
                                        picreader::ProbeBmp, picreader::ProbeTiff, picreader::ProbeSgi,
                                        picreader::ProbeLibraryFormat};
    PictureInfo info;
    for (Probe probe : kProbes) {
        // Each probe starts with a fresh info and at the start of the device, so nothing a probe
        // left behind before it declined can reach the next.
        info = PictureInfo();
        if (!in.seek(0)) break;
        if (probe(in, info)) break;
        info = PictureInfo();
    }
    // Also reached when the device cannot seek to its start, since info is then still empty.
    if (info.format.isEmpty()) {
        const QString other = picreader::LibraryFormatName(in);
        info.refusal = other.isEmpty()
                           ? CouldNotRead(QStringLiteral("it is not a PNG, JPEG, GIF, BMP, TIFF, SGI, TGA, PCX, PNM, PSD, "
                                                         "ICO or Sun raster picture"),
                                          name)
                           : CouldNotRead(QStringLiteral("its format, %1, cannot be sized before it is decoded")
                                              .arg(other),
                                          name);
        return info;
    }
    if (!info.refusal.isEmpty()) {
        info.refusal = CouldNotRead(info.format + QStringLiteral(": ") + info.refusal, name);
        return info;
    }
    // Comes before the budget check, so a picture over both limits is reported by its pixel count.
    if (const QString tooLarge = PictureSizeRefusalFor(info.width, info.height, name); !tooLarge.isEmpty()) {
        info.refusal = tooLarge;
        return info;
    }
    if (info.decodeBytes > kPictureDecodeBudget) {
        info.refusal = QStringLiteral("The picture is too large to decode (%1 x %2 pixels, %3 while it decodes; "
                                      "the limit is %4): %5")
                           .arg(info.width)
                           .arg(info.height)
                           .arg(Mb(info.decodeBytes), Mb(kPictureDecodeBudget), name);
    }
    return info;
}

qint64 PictureDecodesBegun() {
    return gDecodesBegun.load();
}

PictureInfo ProbePictureFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        PictureInfo info;
        info.refusal = CouldNotRead(QStringLiteral("the file cannot be opened"), path);
        return info;
    }
    return ProbePicture(f, path);
}

namespace {

// Checks everything that can be known from the headers before it allocates the picture, then hands
// the device to the decoder of the format found. The result holds an image, an error or stopped; a
// partly filled image is dropped.
PictureRead Decode(QIODevice& in, const QString& name, PictureDecodeControl* control, qint64 extraBytes) {
    PictureRead result;
    const PictureInfo info = ProbePicture(in, name);
    if (!info.refusal.isEmpty()) {
        result.error = info.refusal;
        return result;
    }
    // ProbePicture has checked the decode alone. This adds the memory the caller names in
    // extraBytes, where a negative number counts as 0.
    if (info.decodeBytes + std::max<qint64>(0, extraBytes) > kPictureDecodeBudget) {
        result.error = QStringLiteral("The picture is too large to decode (%1 x %2 pixels, %3 while it decodes; "
                                      "the limit is %4): %5")
                           .arg(info.width)
                           .arg(info.height)
                           .arg(Mb(info.decodeBytes + extraBytes), Mb(kPictureDecodeBudget), name);
        return result;
    }
    if (control && control->stop.load()) {
        result.stopped = true;
        return result;
    }
    // The contents are undefined at this point, so every decoder has to write or fill all pixels.
    QImage out(int(info.width), int(info.height), QImage::Format_RGB32);
    if (out.isNull()) {
        result.error = CouldNotRead(QStringLiteral("there is not enough memory for %1 x %2 pixels")
                                        .arg(info.width)
                                        .arg(info.height),
                                    name);
        return result;
    }
    // The probes leave the device somewhere within the headers, while the decoders read these
    // again from the start.
    in.seek(0);
    gDecodesBegun.fetch_add(1);
    picreader::Progress progress(control);
    Outcome o;
    const QString& f = info.format;
    // The names must match those the probes put into info.format; one that is not listed goes to
    // the image library.
    if (f == QLatin1String("PNG")) o = picreader::DecodePng(in, out, progress);
    else if (f == QLatin1String("JPEG"))
        // The library may take what the budget leaves beside the kept picture.
        o = picreader::DecodeJpeg(in, out, progress, kPictureDecodeBudget - info.width * info.height * 4 - std::max<qint64>(0, extraBytes));
    else if (f == QLatin1String("GIF")) o = picreader::DecodeGif(in, out, progress);
    else if (f == QLatin1String("BMP")) o = picreader::DecodeBmp(in, out, progress);
    else if (f == QLatin1String("SGI")) o = picreader::DecodeSgi(in, out, progress);
    else if (f == QLatin1String("TIFF") || f == QLatin1String("BigTIFF")) o = picreader::DecodeTiff(in, out, progress);
    else o = picreader::DecodeLibraryFormat(in, f, out, progress);
    // Looked at before the fault, so that a stop the caller asked for is not shown as an error.
    if (o.stopped) {
        result.stopped = true;
        return result;
    }
    if (!o.fault.isEmpty()) {
        result.error = CouldNotRead(f + QStringLiteral(": ") + o.fault, name);
        return result;
    }
    // Decoders report progress only every so many rows, so the full 1000 is set here, and only on
    // success.
    if (control) control->permille.store(1000);
    result.image = std::move(out);
    return result;
}

}  // namespace

PictureRead DecodePicture(QIODevice& in, const QString& name, PictureDecodeControl* control, qint64 extraBytes) {
    // The decoders allocate their tables and rows with std::vector, which throws when memory runs
    // out. Here that becomes an ordinary error, so callers need no handler for it.
    try {
        return Decode(in, name, control, extraBytes);
    } catch (const std::bad_alloc&) {
        PictureRead failed;
        failed.error = CouldNotRead(QStringLiteral("there is not enough memory"), name);
        return failed;
    }
}

PictureRead DecodePictureFile(const QString& path, PictureDecodeControl* control, qint64 extraBytes) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        PictureRead r;
        r.error = CouldNotRead(QStringLiteral("the file cannot be opened"), path);
        return r;
    }
    return DecodePicture(f, path, control, extraBytes);
}

PictureRead DecodePictureBytes(const QByteArray& bytes, const QString& name, PictureDecodeControl* control) {
    // QBuffer wants a pointer to a byte array that is not const. This copy shares its data with
    // the argument, and being declared before the buffer it outlives it.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return DecodePicture(buffer, name, control);
}

}  // namespace orv
