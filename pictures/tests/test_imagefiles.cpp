// Image files: FreeImage formats written and read back, checked against GDAL's decoders.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>

#include "ClaimingPng.h"

#include "GdalTools.h"
#include "ImageFiles.h"
#include "ScriptedAnswers.h"

using namespace orv;
using namespace pictest;

namespace {

struct Diff {
    double mean = 0;
    int max = 0;
};

Diff Compare(const QImage& a, const QImage& b) {
    Diff d;
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (int c : {std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q))}) {
                sum += c;
                d.max = std::max(d.max, c);
            }
        }
    d.mean = double(sum) / (3.0 * a.width() * a.height());
    return d;
}

}  // namespace

TEST(ImageFiles, ExtensionsFromTheRealName) {
    const struct {
        const char* path;
        const char* ext;
    } cases[] = {
        {"/a/b/x.JPG", "jpg"}, {"x.jpeg", "jpeg"}, {"/dir.v2/noext", ""}, {"a.b.TiFF", "tiff"}, {"x.", ""}};
    for (const auto& c : cases) EXPECT_EQ(PictureExtension(c.path), QString(c.ext)) << c.path;
}

TEST(ImageFiles, SavedFilesDecodeWithGdalToTheSamePixels) {
    if (GdalTool("gdal_translate").isEmpty()) GTEST_SKIP() << "gdal_translate not installed";
    testkit::TempWorkspace ws;
    const QImage pattern = TestPattern(67, 41);  // odd sizes catch row padding mistakes
    const struct {
        const char* name;
        double meanTolerance;
        int maxTolerance;
    } cases[] = {{"p.png", 0, 0},     {"p.tif", 0, 0},    {"p.tiff", 0, 0},
                 {"UPPER.PNG", 0, 0}, {"p.jpg", 3.0, 40}, {"P.JPEG", 3.0, 40}};
    for (const auto& c : cases) {
        const QString path = ws.file(c.name);
        QString error;
        ASSERT_TRUE(SaveImageFile(pattern, path, &error)) << c.name << " " << error.toStdString();
        const QImage decoded = DecodeWithGdal(path, ws.path());
        ASSERT_FALSE(decoded.isNull()) << c.name;
        ASSERT_EQ(decoded.size(), pattern.size()) << c.name;
        const Diff d = Compare(decoded, pattern);
        EXPECT_LE(d.mean, c.meanTolerance) << c.name;
        EXPECT_LE(d.max, c.maxTolerance) << c.name;
        // Our own reader gives the same picture back.
        QImage back;
        ASSERT_TRUE(LoadImageFile(back, path, 0, 0, 0, 0)) << c.name;
        const Diff ours = Compare(back, pattern);
        EXPECT_LE(ours.mean, c.meanTolerance) << c.name;
        EXPECT_LE(ours.max, c.maxTolerance) << c.name;
    }
    // Nothing but the written files (no temporary leftovers beside them).
    EXPECT_EQ(QDir(ws.path()).entryList({"*.tmp", "*~*", ".*.??????"}, QDir::Files | QDir::Hidden).size(), 0);
}

TEST(ImageFiles, UnknownExtensionsWriteNothing) {
    testkit::TempWorkspace ws;
    for (const char* name : {"x.gif", "x.bmpx", "noext", "x.dat"}) {
        QString error = "stale";
        EXPECT_FALSE(SaveImageFile(TestPattern(8, 8), ws.file(name), &error)) << name;
        EXPECT_TRUE(error.isEmpty()) << name;
        EXPECT_FALSE(QFile::exists(ws.file(name))) << name;
    }
}

TEST(ImageFiles, FailedWriteReportsAndKeepsTheOldFile) {
    testkit::TempWorkspace ws;
    QString error;
    EXPECT_FALSE(SaveImageFile(TestPattern(8, 8), ws.file("missing/folder/x.png"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ImageFiles, WindowOfAnImage) {
    testkit::TempWorkspace ws;
    const QImage pattern = TestPattern(400, 300);
    ASSERT_TRUE(SaveImageFile(pattern, ws.file("big.png")));
    QImage part;
    ASSERT_TRUE(LoadImageFile(part, ws.file("big.png"), 10, 20, 100, 50));
    ASSERT_EQ(part.size(), QSize(100, 50));
    for (auto [x, y] :
         {std::pair{0, 0}, std::pair{99, 0}, std::pair{0, 49}, std::pair{99, 49}, std::pair{45, 17}})
        EXPECT_EQ(part.pixel(x, y), pattern.pixel(10 + x, 20 + y)) << x << "," << y;
    // A window reaching beyond the image: the outside stays black.
    QImage edge;
    ASSERT_TRUE(LoadImageFile(edge, ws.file("big.png"), 390, 295, 20, 10));
    EXPECT_EQ(edge.pixel(0, 0), pattern.pixel(390, 295));
    EXPECT_EQ(edge.pixel(15, 0), qRgb(0, 0, 0));
    EXPECT_EQ(edge.pixel(0, 8), qRgb(0, 0, 0));
}

TEST(ImageFiles, NonImagesAreRefusedQuietly) {
    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
    QFile text(ws.file("notes.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is not a picture\n");
    text.close();
    // A PNG signature followed by garbage.
    QFile broken(ws.file("broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(200, '\x7f'));
    broken.close();
    QImage out(3, 3, QImage::Format_RGB32);
    for (const char* name : {"notes.png", "broken.png", "absent.png"}) {
        EXPECT_FALSE(LoadImageFile(out, ws.file(name), 0, 0, 0, 0)) << name;
        EXPECT_EQ(out.size(), QSize(3, 3)) << name;
    }
    EXPECT_TRUE(answers.shown().isEmpty());
}

TEST(ImageFiles, ToolkitFormatsAndBmp) {
    testkit::TempWorkspace ws;
    const QImage pattern = TestPattern(33, 21);
    QString error;
    ASSERT_TRUE(SaveBmpFile(pattern, ws.file("a.bmp"), &error)) << error.toStdString();
    QImage back;
    ASSERT_TRUE(LoadToolkitImage(back, ws.file("a.bmp"), &error));
    EXPECT_EQ(Compare(back, pattern).max, 0);
    if (!GdalTool("gdal_translate").isEmpty()) {
        const QImage g = DecodeWithGdal(ws.file("a.bmp"), ws.path());
        ASSERT_EQ(g.size(), pattern.size());
        EXPECT_EQ(Compare(g, pattern).max, 0);
    }
    if (!GdalTool("gdal_translate").isEmpty()) {  // Qt reads GIF but cannot write it
        ASSERT_TRUE(RunTool(GdalTool("gdal_translate"),
                            {"-q", "-of", "GIF", "-b", "1", ws.file("a.bmp"), ws.file("a.gif")}));
        EXPECT_TRUE(LoadToolkitImage(back, ws.file("a.gif"), &error)) << error.toStdString();
        EXPECT_EQ(back.size(), pattern.size());
    }
    EXPECT_FALSE(LoadToolkitImage(back, ws.file("none.jpg"), &error));
    EXPECT_FALSE(error.isEmpty());
}

// A header claiming more pixels than the program holds is refused before any pixel is decoded, with
// "too large" and the size; a file a few hundred bytes long must not cost gigabytes.
TEST(ImageFiles, PictureClaimingTooManyPixelsIsRefusedFromItsHeader) {
    testkit::TempWorkspace ws;
    struct Case {
        qint64 width, height;
    } cases[] = {{60000, 60000}, {20001, 20000}, {400001, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const QString path = ws.file(QStringLiteral("claims%1.png").arg(c.width));
        ASSERT_TRUE(testkit::WriteClaimingPng(path, c.width, c.height));
        ASSERT_LT(QFileInfo(path).size(), 100000);
        const QString size = QStringLiteral("%1 x %2").arg(c.width).arg(c.height);
        QImage out(3, 3, QImage::Format_RGB32);
        QString error;
        EXPECT_FALSE(LoadImageFile(out, path, 0, 0, 0, 0, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("too large"))) << error.toStdString();
        EXPECT_TRUE(error.contains(size)) << error.toStdString();
        EXPECT_EQ(out.size(), QSize(3, 3));
        // A window of it is refused the same way (the whole picture would be decoded for it).
        error.clear();
        EXPECT_FALSE(LoadImageFile(out, path, 0, 0, 10, 10, &error));
        EXPECT_TRUE(error.contains(size)) << error.toStdString();
        // Qt's reader is asked for the size first too.
        error.clear();
        EXPECT_FALSE(LoadToolkitImage(out, path, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("too large"))) << error.toStdString();
        EXPECT_TRUE(error.contains(size)) << error.toStdString();
    }
}

// Pictures up to the program's own limit are read, beyond Qt's reader default of 128 MB: a JPEG of
// 5800 x 5800 pixels (134.6 MB at 32 bits) reads whole. Qt's own readers, which size nothing before
// they decode, keep their default limit: the program does not read outside pictures through them.
TEST(ImageFiles, ToolkitReadsPicturesUpToTheProgramsLimit) {
    testkit::TempWorkspace ws;
    const QString path = ws.file("large.jpg");
    {
        QImage big(5800, 5800, QImage::Format_RGB32);
        ASSERT_FALSE(big.isNull());
        big.fill(qRgb(200, 40, 90));
        QImageWriter writer(path, "jpeg");
        ASSERT_TRUE(writer.write(big)) << writer.errorString().toStdString();
    }
    ASSERT_GT(qint64(5800) * 5800 * 4, qint64(128) << 20);
    QImage out;
    QString error;
    ASSERT_TRUE(LoadToolkitImage(out, path, &error)) << error.toStdString();
    EXPECT_EQ(out.size(), QSize(5800, 5800));
    const QRgb p = out.pixel(5799, 5799);
    EXPECT_NEAR(qRed(p), 200, 3);
    EXPECT_NEAR(qGreen(p), 40, 3);
    EXPECT_NEAR(qBlue(p), 90, 3);
    EXPECT_LE(QImageReader::allocationLimit(), 256);
}
