/*
 * Encodes small pictures in memory. The GIF is built by hand: a palette is gathered in scan order,
 * each pixel becomes one literal code, the codes are packed into bytes, and these are cut into
 * sub-blocks. JPEG and PNG go through Qt's writers instead.
 */
#include <QBuffer>
#include <QHash>
#include <QImageWriter>

#include "MapImages.h"

namespace maptest {

namespace {
// Packs codes lowest bit first, as GIF expects. Fewer than 8 bits wait between calls: code 256 at
// width 9 emits byte 0 and leaves a single 1 bit.
struct BitWriter {
    QByteArray bytes;
    uint32_t acc = 0;
    int bits = 0;
    void put(uint32_t code, int width) {
        acc |= code << bits;
        bits += width;
        while (bits >= 8) {
            bytes.append(char(acc & 0xff));
            acc >>= 8;
            bits -= 8;
        }
    }
    // Needed after the last code, whose remaining bits would otherwise be lost; the unused high
    // bits are zero.
    void flush() {
        if (bits > 0) bytes.append(char(acc & 0xff));
        acc = 0;
        bits = 0;
    }
};
void Le16(QByteArray& out, int v) {
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}
}  // namespace

QByteArray GifOf(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> index;
    QList<QRgb> palette;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y) | 0xff000000u;
            // Colours beyond the first 256 get no entry and are later drawn with index 0.
            if (!index.contains(c) && palette.size() < 256) {
                index.insert(c, int(palette.size()));
                palette << c;
            }
        }
    QByteArray out("GIF89a");
    Le16(out, image.width());
    Le16(out, image.height());
    out.append(char(0xF7));  // global colour table of 256 entries
    out.append(char(0));
    out.append(char(0));
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < palette.size() ? palette[i] : 0;
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    out.append(char(0x2C));
    Le16(out, 0);
    Le16(out, 0);
    Le16(out, image.width());
    Le16(out, image.height());
    out.append(char(0));
    out.append(char(8));  // minimum code size
    BitWriter w;
    int sinceClear = 0;
    w.put(256, 9);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // After a clear, 100 literals make a decoder add at most 99 entries, 258 to 356, below
            // the 512 where codes widen.
            if (sinceClear == 100) {
                w.put(256, 9);  // a clear code keeps every code 9 bits wide
                sinceClear = 0;
            }
            w.put(uint32_t(index.value(image.pixel(x, y) | 0xff000000u, 0)), 9);
            ++sinceClear;
        }
    w.put(257, 9);
    w.flush();
    // A sub-block's length must fit one byte: 600 bytes become 255, 255 and 90, and a zero length
    // ends the data.
    for (int at = 0; at < w.bytes.size(); at += 255) {
        const QByteArray block = w.bytes.mid(at, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append(char(0));
    out.append(char(0x3B));
    return out;
}

// JPEG is lossy even at high quality, so decoded pixels can differ slightly from the source.
QByteArray JpegOf(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    writer.write(image);
    return data;
}

QByteArray PngOf(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

QImage Solid(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

}  // namespace maptest
