// The picture reader: every format and variant it takes decodes to the pixels ImageMagick decodes
// (an independent reader) whatever the file is called; pictures are sized from their headers, and
// the bombs of picture_bombs.py (a few bytes declaring gigabytes) are refused at once, with their
// size and the limit, or decoded within the budget; a decode's peak memory stays close to the
// picture it keeps; Stop ends a decode.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <atomic>
#include <thread>
#include <vector>

#include "GdalTools.h"
#include "ImageFiles.h"
#include "PictureReader.h"
#include "ScriptedAnswers.h"

using namespace orv;
using namespace pictest;

namespace {

QString Convert() {
    return QStandardPaths::findExecutable(QStringLiteral("convert"));
}

QString Python() {
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                : QStringLiteral("python3");
}

// A bomb of picture_bombs.py (the independent writer); false when it could not be written.
bool WriteBomb(const QString& kind, const QString& path, qint64 w = 0, qint64 h = 0) {
    QStringList args{QStringLiteral(ORV_SOURCE_DIR "/testsupport/picture_bombs.py"), kind, path};
    if (w > 0) args << QString::number(w) << QString::number(h);
    return RunTool(Python(), args) && QFileInfo(path).size() > 0;
}

// ImageMagick's decode of the first picture of a file, colours as stored (alpha left out). A TGA's
// rows are put in the order its header names (ImageMagick keeps them as stored and notes the
// order), and a PSD's colours are taken as stored, not unblended from white.
QImage DecodeWithImageMagick(const QString& path, QSize size) {
    QByteArray rgb;
    QStringList args;
    if (path.endsWith(QLatin1String(".psd"))) args << QStringLiteral("-define") << QStringLiteral("psd:alpha-unblend=off");
    args << path + QStringLiteral("[0]");
    if (path.endsWith(QLatin1String(".tga"))) args << QStringLiteral("-auto-orient");
    args << QStringLiteral("-alpha") << QStringLiteral("off") << QStringLiteral("-depth") << QStringLiteral("8")
         << QStringLiteral("rgb:-");
    if (!RunTool(Convert(), args, &rgb)) return {};
    if (rgb.size() != qsizetype(size.width()) * size.height() * 3) return {};
    QImage img(size, QImage::Format_RGB32);
    const auto* p = reinterpret_cast<const uchar*>(rgb.constData());
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x, p += 3) img.setPixel(x, y, qRgb(p[0], p[1], p[2]));
    return img;
}

int MaxDifference(const QImage& a, const QImage& b) {
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q))});
        }
    return most;
}

// The peak memory (kB) of this program run as a peer reading `path`: the child's maximum resident
// set, as the kernel counts it.
long PeakOfReading(const QString& path) {
    const pid_t pid = fork();
    if (pid == 0) {
        // The child reads and ends at once, without running anything of the parent's.
        const PictureRead r = DecodePictureFile(path);
        _exit(r.ok() ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss : -2;
}

class PictureReaderTest : public ::testing::Test {
protected:
    testkit::TempWorkspace ws;
};

}  // namespace

// Every variant ImageMagick writes of the formats the reader takes, decoded by both; each file also
// under a name that says another format: the content decides.
TEST_F(PictureReaderTest, FormatsAndVariantsDecodeLikeAnIndependentReader) {
    if (Convert().isEmpty()) GTEST_SKIP() << "ImageMagick is not installed";
    const QImage pattern = TestPattern(67, 41);
    ASSERT_TRUE(pattern.save(ws.file("pattern.ppm"), "PPM"));
    struct Case {
        const char* out;
        QStringList options;
        int tolerance;  // 16-bit samples: ImageMagick scales, the reader keeps the high byte
    } cases[] = {
        {"rgb.png", {}, 0},
        {"rgb16.png", {"-depth", "16"}, 1},
        {"rgba.png", {"-alpha", "set", "-channel", "A", "-evaluate", "set", "40%", "+channel", "PNG32:rgba.png"}, 0},
        {"rgba16.png", {"-alpha", "set", "-channel", "A", "-evaluate", "set", "40%", "+channel", "-depth", "16", "PNG64:rgba16.png"}, 1},
        {"grey.png", {"-colorspace", "Gray"}, 0},
        {"grey16.png", {"-colorspace", "Gray", "-depth", "16"}, 1},
        {"greya.png", {"-colorspace", "Gray", "-alpha", "set", "-channel", "A", "-evaluate", "set", "40%", "+channel"}, 0},
        {"bilevel.png", {"-type", "Bilevel"}, 0},
        {"grey4.png", {"-colorspace", "Gray", "-depth", "4"}, 0},
        {"palette.png", {"PNG8:palette.png"}, 0},
        {"adam7.png", {"-interlace", "PNG"}, 0},
        {"adam7pal.png", {"-interlace", "PNG", "PNG8:adam7pal.png"}, 0},
        {"base.jpg", {"-quality", "90"}, 0},
        {"prog.jpg", {"-interlace", "JPEG"}, 0},
        {"s444.jpg", {"-sampling-factor", "1x1"}, 0},
        {"s422.jpg", {"-sampling-factor", "2x1"}, 0},
        {"grey.jpg", {"-colorspace", "Gray"}, 0},
        {"cmyk.jpg", {"-colorspace", "CMYK"}, 3},
        {"p.gif", {}, 0},
        {"inter.gif", {"-interlace", "GIF"}, 0},
        {"b24.bmp", {"BMP3:b24.bmp"}, 0},
        {"b8.bmp", {"-type", "Palette", "BMP3:b8.bmp"}, 0},
        {"b4.bmp", {"-colors", "16", "-type", "Palette", "BMP3:b4.bmp"}, 0},
        {"b1.bmp", {"-type", "Bilevel", "BMP3:b1.bmp"}, 0},
        {"rle8.bmp", {"-type", "Palette", "-compress", "RLE", "BMP3:rle8.bmp"}, 0},
        {"b565.bmp", {"-define", "bmp:subtype=RGB565", "BMP:b565.bmp"}, 0},
        {"b555.bmp", {"-define", "bmp:subtype=RGB555", "BMP:b555.bmp"}, 0},
        {"b32.bmp", {"-alpha", "set", "BMP:b32.bmp"}, 0},
        {"os2.bmp", {"BMP2:os2.bmp"}, 0},
        {"raw.tif", {"-compress", "None"}, 0},
        {"lzw.tif", {"-compress", "LZW"}, 0},
        {"zip.tif", {"-compress", "Zip"}, 0},
        {"jpeg.tif", {"-compress", "JPEG"}, 3},
        {"t16.tif", {"-depth", "16"}, 1},
        {"tpal.tif", {"-type", "Palette"}, 1},  // 16-bit colour map entries
        {"tgrey.tif", {"-colorspace", "Gray"}, 0},
        {"tiled.tif", {"-compress", "Zip", "-define", "tiff:tile-geometry=32x16"}, 0},
        {"planes.tif", {"-interlace", "Plane"}, 0},
        {"rgba.tif", {"-alpha", "set", "-channel", "A", "-evaluate", "set", "40%", "+channel"}, 0},
        {"big.tif", {"TIFF64:big.tif"}, 0},
        {"s.sgi", {}, 0},
        {"raw.sgi", {"-compress", "None"}, 0},
        {"s16.sgi", {"-depth", "16"}, 1},
        {"grey.sgi", {"-colorspace", "Gray"}, 0},
        // Read through the image library, sized from their own headers.
        {"p.tga", {}, 0},
        {"top.tga", {"-orient", "TopLeft"}, 0},
        {"rle.tga", {"-compress", "RLE"}, 0},
        {"grey.tga", {"-colorspace", "Gray"}, 0},
        {"pal.tga", {"-type", "Palette"}, 0},
        {"rgba.tga", {"-alpha", "set", "-channel", "A", "-evaluate", "set", "40%", "+channel"}, 0},
        {"p.pcx", {}, 0},
        {"pal.pcx", {"-type", "Palette"}, 0},
        {"bilevel.pcx", {"-type", "Bilevel"}, 0},
        {"p.ppm", {}, 0},
        {"plain.ppm", {"-compress", "None"}, 0},
        {"p16.ppm", {"-depth", "16"}, 1},
        {"p.pgm", {"-colorspace", "Gray"}, 0},
        {"plain.pgm", {"-colorspace", "Gray", "-compress", "None"}, 0},
        {"p16.pgm", {"-colorspace", "Gray", "-depth", "16"}, 1},
        {"p.pbm", {"-type", "Bilevel"}, 0},
        {"plain.pbm", {"-type", "Bilevel", "-compress", "None"}, 0},
        {"p.psd", {}, 0},
        {"raw.psd", {"-compress", "None"}, 0},
        {"grey.psd", {"-colorspace", "Gray"}, 0},
        {"p16.psd", {"-depth", "16"}, 1},
        {"rgba.psd", {"-alpha", "set", "-channel", "A", "-evaluate", "set", "40%", "+channel"}, 0},
        {"cmyk.psd", {"-colorspace", "CMYK"}, 3},
        {"p.ico", {}, 0},
        {"pal.ico", {"-type", "Palette"}, 0},
        {"p.sun", {}, 0},
        {"pal.sun", {"-type", "Palette"}, 0},
        {"bilevel.sun", {"-type", "Bilevel"}, 0},
        {"rle.sun", {"-compress", "RLE"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        QStringList args{ws.file("pattern.ppm")};
        for (const QString& o : c.options) args << (o.endsWith(QLatin1String(c.out)) ? o.left(o.size() - qsizetype(strlen(c.out))) + ws.file(c.out) : o);
        if (c.options.isEmpty() || !c.options.last().endsWith(QLatin1String(c.out))) args << ws.file(c.out);
        ASSERT_TRUE(RunTool(Convert(), args));
        const QImage reference = DecodeWithImageMagick(ws.file(c.out), pattern.size());
        ASSERT_FALSE(reference.isNull());
        for (const QString& name : {QString::fromLatin1(c.out), QStringLiteral("named.dat")}) {
            if (name != QLatin1String(c.out)) QFile::copy(ws.file(c.out), ws.file(name));
            const PictureRead read = DecodePictureFile(ws.file(name));
            ASSERT_TRUE(read.ok()) << read.error.toStdString();
            ASSERT_EQ(read.image.size(), pattern.size());
            EXPECT_EQ(read.image.format(), QImage::Format_RGB32);
            EXPECT_LE(MaxDifference(read.image, reference), c.tolerance);
            QFile::remove(ws.file(QStringLiteral("named.dat")));
        }
    }
}

// The bombs of the independent writer are sized from their headers and refused at once, each with
// its size and the limit; none allocates its picture.
TEST_F(PictureReaderTest, BombsAreRefusedFromTheirHeaders) {
    struct Case {
        const char* kind;
        const char* name;  // named as another format: the content decides
        const char* says;
    } cases[] = {
        {"sgi", "sgi.png", "too large (40000 x 40000 pixels; the limit is 400 million pixels)"},
        {"gif-frame", "frame.gif", "first frame is 30000 x 30000 pixels, beyond the limit of 400 million pixels"},
        {"bigtiff-float", "float.png", "BigTIFF"},
        // 4 bytes a pixel kept and 6 of coefficients (three components, 2 bytes each): 4000 MB.
        {"jpeg-prog", "prog.png", "too large to decode (20000 x 20000 pixels, 4"},
        // One component: 1600 MB kept and 800 MB of coefficients.
        {"jpeg-prog-grey", "progg.jpg", "too large to decode (20000 x 20000 pixels, 24"},
        // One strip for the whole picture: 1200 MB of samples beside the 1600 MB kept.
        {"tiff-strip", "strip.bmp", "too large to decode (20000 x 20000 pixels, 28"},
        // The formats read through the image library, sized from their own headers.
        {"tga", "tga.dat", "too large (65535 x 65535 pixels; the limit is 400 million pixels)"},
        {"pcx", "pcx.png", "too large (65534 x 65535 pixels; the limit is 400 million pixels)"},
        {"pnm", "pnm.bmp", "too large (100000 x 100000 pixels; the limit is 400 million pixels)"},
        {"psd", "psd.gif", "too large (30000 x 30000 pixels; the limit is 400 million pixels)"},
        {"ras", "ras.tif", "too large (100000 x 100000 pixels; the limit is 400 million pixels)"},
        // A PSD of 64 x 64 whose thumbnail the library decodes: 1600 MB kept and 2400 MB of
        // coefficients for the thumbnail alone.
        {"psd-thumb", "thumb.psd", "too large to decode (64 x 64 pixels, 40"},
        // An icon holding a PNG of 16-bit RGBA: 1600 MB kept and 3200 MB of the library's bitmap.
        {"ico-png", "icon.ico", "too large to decode (20000 x 20000 pixels, 48"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const QString path = ws.file(c.name);
        ASSERT_TRUE(WriteBomb(c.kind, path));
        ASSERT_LT(QFileInfo(path).size(), 2 << 20);
        QElapsedTimer t;
        t.start();
        const PictureRead read = DecodePictureFile(path);
        EXPECT_FALSE(read.ok());
        EXPECT_TRUE(read.error.contains(QLatin1String(c.says))) << read.error.toStdString();
        EXPECT_TRUE(read.error.endsWith(path)) << read.error.toStdString();
        if (read.error.contains(QLatin1String("too large to decode"))) {
            EXPECT_TRUE(read.error.contains(QLatin1String("the limit is 2000 MB"))) << read.error.toStdString();
        }
        // The same refusal through every other entry.
        QImage out(3, 3, QImage::Format_RGB32);
        QString error;
        EXPECT_FALSE(LoadImageFile(out, path, 0, 0, 0, 0, &error));
        EXPECT_EQ(error, read.error);
        EXPECT_FALSE(LoadToolkitImage(out, path, &error));
        EXPECT_EQ(error, read.error);
        EXPECT_EQ(out.size(), QSize(3, 3));
    }
}

// What the headers say, against figures worked out from each format's layout.
TEST_F(PictureReaderTest, SizesAndDecodeCostsFromTheHeaders) {
    struct Case {
        const char* kind;
        qint64 w, h;
        qint64 leastBytes, mostBytes;  // the decode's peak memory
        bool refused;
    } cases[] = {
        // Kept at 4 bytes a pixel; libpng's rows beside it.
        {"png1", 3000, 2000, 24000000, 24000000 + 17 * 3000 + (16 << 20), false},
        {"png-claim16", 20000, 20000, 1600000000, 1600000000 + 16 * 20000 + (16 << 20), false},
        // Progressive, 3 components sampled 1 x 1: 64 coefficients of 2 bytes for each 8 x 8 block.
        {"jpeg-prog", 4000, 3000, 48000000 + 3 * 500 * 375 * 128, 48000000 + 3 * 500 * 375 * 128 + 4000 * 8 * 12 + (16 << 20), false},
        {"bmp-rle8", 20000, 20000, 1600000000, 1600000000 + 80004 + (16 << 20), false},
        // Their own sizes: a frame beyond the limit on a 1 x 1 screen, 40000 x 40000 pixels.
        {"gif-frame", 0, 0, 0, 0, true},
        {"sgi", 0, 0, 0, 0, true},
        // Through the image library: kept at 4 bytes a pixel and the library's bitmap at the
        // format's depth beside it (24 bits: 18 MB), with a few rows and the library's state.
        {"tga", 3000, 2000, 24000000 + 18000000, 24000000 + 18000000 + (1 << 20) + (16 << 20), false},
        {"pcx", 3000, 2000, 24000000 + 18000000, 24000000 + 18000000 + (1 << 20) + (16 << 20), false},
        {"pnm", 3000, 2000, 24000000 + 18000000, 24000000 + 18000000 + (1 << 20) + (16 << 20), false},
        {"ras", 3000, 2000, 24000000 + 18000000, 24000000 + 18000000 + (1 << 20) + (16 << 20), false},
        // A PSD's bitmap counted at four channels (RGBA: 24 MB), its row table beside it.
        {"psd", 3000, 2000, 24000000 + 24000000, 24000000 + 24000000 + (1 << 20) + (16 << 20), false},
        // An icon's PNG counted at 16-bit RGBA (8 bytes a pixel).
        {"ico-png", 1000, 800, 3200000 + 6400000, 3200000 + 6400000 + (1 << 20) + (16 << 20), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const QString path = ws.file(QStringLiteral("bomb.%1").arg(c.kind));
        ASSERT_TRUE(WriteBomb(c.kind, path, c.w, c.h));
        const PictureInfo info = ProbePictureFile(path);
        EXPECT_EQ(!info.refusal.isEmpty(), c.refused) << info.refusal.toStdString();
        if (c.refused) continue;
        EXPECT_EQ(info.width, c.w);
        EXPECT_EQ(info.height, c.h);
        EXPECT_GE(info.decodeBytes, c.leastBytes);
        EXPECT_LE(info.decodeBytes, c.mostBytes);
    }
    // Within the pixel limit, a picture read through the library can pass the budget with its bitmap
    // beside the picture kept: 1520 MB and 1140 MB.
    ASSERT_TRUE(WriteBomb("tga", ws.file("budget.tga"), 20000, 19000));
    const PictureInfo budget = ProbePictureFile(ws.file("budget.tga"));
    EXPECT_TRUE(budget.refusal.startsWith("The picture is too large to decode (20000 x 19000 pixels, 26"))
        << budget.refusal.toStdString();
    // A picture at the pixel limit costs no more than a quarter beyond the picture kept.
    const QString atLimit = ws.file("limit.png");
    ASSERT_TRUE(WriteBomb("png-claim16", atLimit, 20000, 20000));
    const PictureInfo info = ProbePictureFile(atLimit);
    EXPECT_TRUE(info.refusal.isEmpty());
    EXPECT_LE(info.decodeBytes, qint64(20000) * 20000 * 4 * 5 / 4);
}

// The peak memory of a decode stays close to the picture it keeps (32 bits a pixel): pictures whose
// decoders used to hold a second and third copy of every pixel.
TEST_F(PictureReaderTest, PeakMemoryStaysCloseToThePictureKept) {
    // AddressSanitizer holds freed memory back (its quarantine of up to 256 MB stays resident), so a
    // decode's peak there counts every buffer it ever freed: peaks are measured in the plain build.
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "peak memory is not measured under AddressSanitizer";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "peak memory is not measured under AddressSanitizer";
#endif
#endif
    // The peer's own memory without a picture.
    ASSERT_TRUE(WriteBomb("png1", ws.file("tiny.png"), 8, 8));
    const long base = PeakOfReading(ws.file("tiny.png"));
    ASSERT_GT(base, 0);
    struct Case {
        const char* kind;
        const char* name;
        int w, h;
    } cases[] = {{"png1", "one-bit.png", 8000, 8000},
                 {"png16", "rgba16.dat", 3000, 3000},
                 {"bmp-rle8", "rle.png", 8000, 8000},
                 {"jpeg-prog-grey", "grey.jpg", 3000, 3000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(WriteBomb(c.kind, ws.file(c.name), c.w, c.h));
        const long peak = PeakOfReading(ws.file(c.name));
        ASSERT_GT(peak, 0);
        const double keptKb = double(c.w) * c.h * 4 / 1024;
        // The progressive JPEG keeps its coefficients, 2 bytes a pixel, until its last scan; every
        // decode holds some libraries' state and a file buffer beside (16 MB at most).
        const double allowed = (QString(c.kind).startsWith("jpeg") ? keptKb * 1.5 : keptKb * 1.25) + 16 * 1024;
        EXPECT_LE(double(peak - base), allowed) << "peak " << peak << " kB, base " << base << " kB";
    }
    // Through the image library: the picture kept and the library's bitmap at its depth (24 bits),
    // never more than the reader counted.
    const struct {
        const char* kind;
        const char* name;
    } library[] = {{"tga", "pic.tga"}, {"pcx", "pic.pcx"}, {"psd", "pic.psd"}, {"ras", "pic.ras"}};
    for (const auto& c : library) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(WriteBomb(c.kind, ws.file(c.name), 4000, 3000));
        const long peak = PeakOfReading(ws.file(c.name));
        ASSERT_GT(peak, 0);
        const double pixels = 4000.0 * 3000;
        EXPECT_LE(double(peak - base), pixels * 7 / 1024 + 16 * 1024) << "peak " << peak << " kB, base " << base << " kB";
        EXPECT_LE(double(peak - base) * 1024, double(ProbePictureFile(ws.file(c.name)).decodeBytes));
    }
}

// Stop ends a decode at its next rows; nothing is returned, and no message.
TEST_F(PictureReaderTest, StopEndsADecode) {
    ASSERT_TRUE(WriteBomb("png1", ws.file("big.png"), 6000, 6000));
    PictureDecodeControl control;
    std::atomic<bool> done{false};
    PictureRead read;
    std::thread worker([&] {
        read = DecodePictureFile(ws.file("big.png"), &control);
        done = true;
    });
    // Once the decode has begun, it is stopped.
    while (control.permille.load() == 0 && !done.load()) std::this_thread::yield();
    control.stop = true;
    worker.join();
    EXPECT_TRUE(read.stopped);
    EXPECT_FALSE(read.ok());
    EXPECT_TRUE(read.error.isEmpty());
    // Progress reaches the end of a decode that is left alone.
    PictureDecodeControl whole;
    EXPECT_TRUE(DecodePictureFile(ws.file("big.png"), &whole).ok());
    EXPECT_EQ(whole.permille.load(), 1000);
}

template <size_t N>
QByteArray Bytes(const char (&s)[N]) {
    return QByteArray(s, qsizetype(N - 1));
}

// Damaged and foreign files: a message naming the file, never a crash.
TEST_F(PictureReaderTest, DamagedAndForeignFilesAreSaid) {
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* says;
    } cases[] = {
        {"text.png", "just some text", "not a PNG, JPEG, GIF, BMP, TIFF, SGI, TGA, PCX, PNM, PSD, ICO or Sun raster picture"},
        {"empty.gif", "", "not a PNG, JPEG, GIF, BMP, TIFF, SGI, TGA, PCX, PNM, PSD, ICO or Sun raster picture"},
        {"cut.png", Bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR"), "PNG: its header is damaged"},
        {"cut.gif", Bytes("GIF89a\x10\0\x10\0"), "GIF: its header is damaged"},
        {"noframe.gif", Bytes("GIF89a\x10\0\x10\0\0\0\0;"), "GIF: it holds no picture"},
        {"depth.bmp", Bytes("BM\0\0\0\0\0\0\0\0\0\0\0\0\x28\0\0\0\x10\0\0\0\x10\0\0\0\1\0\x07\0") + QByteArray(30, 0),
         "BMP: its depth of 7 bits a pixel is not supported"},
        {"jpeg.bmp", Bytes("BM\0\0\0\0\0\0\0\0\0\0\0\0\x28\0\0\0\x10\0\0\0\x10\0\0\0\1\0\x18\0\4\0\0\0") + QByteArray(30, 0),
         "BMP: its compression (4 at 24 bits a pixel) is not supported"},
        {"cut.tif", Bytes("II*\0\x08\0\0\0"), "TIFF"},
        {"sgi.png", Bytes("\x01\xda\x05\x01") + QByteArray(508, 0), "SGI: its header is damaged"},
        {"cut.jpg", Bytes("\xff\xd8\xff\xe0"), "JPEG: its header is damaged"},
        // The formats read through the image library: headers whose fields do not agree.
        {"map.tga", Bytes("\0\1\1\1\0\0\1\x18\0\0\0\0\x10\0\x10\0\x08\0") + QByteArray(64, 0),
         "TGA: its colour map does not fit its 8-bit pixels"},
        // A run-length picture of 1000 x 1000 pixels whose file holds one run: runs of 128 pixels
        // in 4 bytes each take 7813 x 4 bytes at least.
        {"short.tga", Bytes("\0\0\x0a\0\0\0\0\0\0\0\0\0\xe8\x03\xe8\x03\x18\0\xff\0\0\0"),
         "TGA: the file ends before its picture: it holds 4 bytes of picture data, a picture of 1000 x 1000 "
         "pixels takes at least 31252"},
        // Run-length pictures of 5 x 12 pixels whose four bytes of picture data are enough for the
        // least a picture of 60 pixels takes, but whose packets are not all in the file: one packet
        // of 61 pixels as they are (183 bytes) holding 3, one run of 30 pixels and then nothing.
        {"packet.tga", Bytes("\0\0\x0a\0\0\0\0\0\0\0\0\0\x05\0\x0c\0\x18\0\x3c\0\0\0"),
         "TGA: the file ends before its picture"},
        {"runs.tga", Bytes("\0\0\x0a\0\0\0\0\0\0\0\0\0\x05\0\x0c\0\x18\0\x9d\0\0\0"),
         "TGA: the file ends before its picture"},
        // One run of 69 pixels in a picture of 60; one run of all 60 in four bytes, fewer than the
        // library's reading of the packets takes: a byte and a pixel for each of the 12 rows.
        {"over.tga", Bytes("\0\0\x0a\0\0\0\0\0\0\0\0\0\x05\0\x0c\0\x18\0\xc4\x2f\x2a\xff\xff\x80"),
         "TGA: its packets go on past its picture"},
        {"tiny.tga", Bytes("\0\0\x0a\0\0\0\0\0\0\0\0\0\x05\0\x0c\0\x18\0\xbb\xff\0\0"),
         "TGA: its run-length data is too short for the image library to read (4 bytes for 12 rows)"},
        // True colour without a colour map whose colour map fields are not zero.
        {"fields.tga", Bytes("\0\0\x02\0\0\x10\0\x18\0\0\0\0\x02\0\x02\0\x18\0") + QByteArray(12, 0),
         "TGA: its header is damaged"},
        {"lines.pcx", Bytes("\x0a\x05\x01\x08\0\0\0\0\x63\0\x09\0") + QByteArray(53, 0) + Bytes("\x03\x10\0") +
                          QByteArray(62, 0) + QByteArray(64, 0),
         "PCX: its lines are shorter than its rows"},
        {"zero.ppm", "P6\n0 10\n255\n", "PNM: its header is damaged"},
        {"huge.pgm", "P5\n99999999999 10\n255\n", "PNM: its header is damaged"},
        {"maxval.pgm", "P5\n10 10\n0\n", "PNM: its header is damaged"},
        {"lab.psd", Bytes("8BPS\0\1\0\0\0\0\0\0\0\3\0\0\0\x10\0\0\0\x10\0\x20\0\3") + QByteArray(16, 0),
         "PSD: its depth of 3 channels of 32 bits is not supported in colour mode 3"},
        {"res.psd", Bytes("8BPS\0\1\0\0\0\0\0\0\0\3\0\0\0\x10\0\0\0\x10\0\x08\0\3\0\0\0\0\x7f\0\0\0") + QByteArray(16, 0),
         "PSD: its image resources lie outside the file"},
        // A 1 x 1 picture whose raw thumbnail says 256 pixels a row in rows of 192 bytes.
        {"thumbrow.psd", Bytes("8BPS\0\1\0\0\0\0\0\0\0\3\0\0\0\1\0\0\0\1\0\x08\0\3\0\0\0\0\0\0\0\x30"
                               "8BIM\x04\x0c\0\0\0\0\0\x24\0\0\0\0\0\0\1\0\0\0\0\1\0\0\0\xc0\0\0\0\xc0"
                               "\0\0\0\xc0\0\x18\0\1") + QByteArray(8, 0) + QByteArray(4 + 2 + 3, 0),
         "PSD: its thumbnail is damaged"},
        {"icon.ico", Bytes("\0\0\1\0\1\0\x10\x10\0\0\1\0\x20\0\0\0\1\0\x16\0\0\0") + QByteArray(40, 0),
         "ICO: its first icon lies outside the file"},
        {"depth.ras", Bytes("\x59\xa6\x6a\x95\0\0\0\x10\0\0\0\x10\0\0\0\x07\0\0\0\0\0\0\0\1\0\0\0\0\0\0\0\0") +
                          QByteArray(64, 0),
         "RAS: its depth of 7 bits a pixel is not supported"},
        // Byte-encoded Sun rasters of 5 x 4 pixels at 24 bits (16 bytes a row with its pad byte, 64
        // in all): one run of 72 bytes, and two bytes followed by a run cut after its mark.
        {"over.ras", Bytes("\x59\xa6\x6a\x95\0\0\0\x05\0\0\0\x04\0\0\0\x18\0\0\0\0\0\0\0\2\0\0\0\0\0\0\0\0"
                           "\x80\x47\x49GIF89a"),
         "RAS: its runs go on past its picture"},
        {"cut.ras", Bytes("\x59\xa6\x6a\x95\0\0\0\x05\0\0\0\x04\0\0\0\x18\0\0\0\0\0\0\0\2\0\0\0\0\0\0\0\0"
                          "\x01\x02\x80"),
         "RAS: the file ends before its picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile f(ws.file(c.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        const PictureRead read = DecodePictureFile(ws.file(c.name));
        EXPECT_FALSE(read.ok());
        EXPECT_TRUE(read.error.contains(QLatin1String(c.says))) << read.error.toStdString();
        EXPECT_TRUE(read.error.endsWith(ws.file(c.name))) << read.error.toStdString();
    }
    // A format the image library knows but that cannot be sized before it is decoded is named.
    if (!Convert().isEmpty()) {
        ASSERT_TRUE(RunTool(Convert(), {"-size", "5x4", "xc:red", ws.file("p.xpm")}));
        const PictureRead read = DecodePictureFile(ws.file("p.xpm"));
        EXPECT_FALSE(read.ok());
        EXPECT_TRUE(read.error.contains(QLatin1String("its format, XPM, cannot be sized before it is decoded")))
            << read.error.toStdString();
    }
}

namespace {

// A PSD of `w` x `h` pixels, RGB at 8 bits, run-length: the rows of the red, green and blue channels
// (each channel's rows top first) as given, their byte counts in the row table before them.
QByteArray RunLengthPsd(int w, int h, const std::vector<QByteArray>& rows) {
    const auto be16 = [](QByteArray& b, int v) { b.append(char(v >> 8)).append(char(v & 0xFF)); };
    const auto be32 = [&](QByteArray& b, qint64 v) {
        be16(b, int(v >> 16));
        be16(b, int(v & 0xFFFF));
    };
    QByteArray f("8BPS");
    be16(f, 1);                  // version
    f.append(QByteArray(6, 0));  // reserved
    be16(f, 3);                  // channels
    be32(f, h);
    be32(f, w);
    be16(f, 8);  // bits a channel
    be16(f, 3);  // RGB
    be32(f, 0);  // colour mode data
    be32(f, 0);  // image resources
    be32(f, 0);  // layers
    be16(f, 1);  // run-length
    for (const QByteArray& r : rows) be16(f, int(r.size()));
    for (const QByteArray& r : rows) f.append(r);
    return f;
}

}  // namespace

// A PSD's run-length rows each unpack to exactly their row from exactly the bytes the row table
// gives them: a row that comes out short or long, or whose last run reaches past its bytes, is
// refused with its number (the image library would unpack it without looking where it ends).
TEST_F(PictureReaderTest, PsdRowsThatDoNotUnpackToTheirRowAreRefused) {
    // 4 x 3 pixels: channel c's row y holds 60 c + 10 y + x + 1 at column x as four bytes as they
    // are (a header of 3: four bytes follow), but for the blue channel's middle row, one run of four
    // bytes of 200 (257 - 4 = 253), and the green channel's last row, which begins with 128, a
    // header that stands for nothing.
    const auto literal = [](int c, int y) {
        QByteArray r(1, char(3));
        for (int x = 0; x < 4; ++x) r.append(char(60 * c + 10 * y + x + 1));
        return r;
    };
    std::vector<QByteArray> rows;
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < 3; ++y) rows.push_back(literal(c, y));
    rows[7] = Bytes("\xfd\xc8");
    rows[5] = Bytes("\x80") + rows[5];
    {
        QFile f(ws.file("good.psd"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(RunLengthPsd(4, 3, rows));
    }
    const PictureRead good = DecodePictureFile(ws.file("good.psd"));
    ASSERT_TRUE(good.ok()) << good.error.toStdString();
    ASSERT_EQ(good.image.size(), QSize(4, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const int blue = y == 1 ? 200 : 120 + 10 * y + x + 1;
            EXPECT_EQ(good.image.pixel(x, y), qRgb(10 * y + x + 1, 60 + 10 * y + x + 1, blue)) << x << "," << y;
        }

    // The fifth row (the green channel's middle one) damaged.
    const struct {
        const char* name;
        QByteArray row;
    } cases[] = {
        {"three bytes of four", Bytes("\x02\x01\x02\x03")},
        {"five bytes of four", Bytes("\x04\x01\x02\x03\x04\x05")},
        {"a run of three and a run of two", Bytes("\xfe\x07\xff\x08")},
        {"a row of no bytes", QByteArray()},
        {"four bytes as they are, of which the row holds two", Bytes("\x03\x01\x02")},
        {"three bytes as they are, then a run without its byte", Bytes("\x02\x01\x02\x03\xfc")},
        {"a header that stands for nothing only", Bytes("\x80")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QByteArray> damaged = rows;
        damaged[4] = c.row;
        const QString path = ws.file(QStringLiteral("damaged.psd"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(RunLengthPsd(4, 3, damaged));
        f.close();
        const PictureRead read = DecodePictureFile(path);
        EXPECT_FALSE(read.ok());
        EXPECT_TRUE(read.error.contains(QLatin1String("PSD: its row 5 is damaged"))) << read.error.toStdString();
        EXPECT_TRUE(read.error.endsWith(path)) << read.error.toStdString();
    }
}
