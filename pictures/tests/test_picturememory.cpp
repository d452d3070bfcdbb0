// Memory for large pictures: zeroed, laid out as QImage lays out its rows, writable, with the same
// resolution a QImage of its own has, for small pictures (the heap) and large ones (a mapping of
// their own), and null when nothing can be made.
#include <gtest/gtest.h>

#include <QPainter>

#include "PictureMemory.h"

using namespace orv;

namespace {

TEST(PictureMemory, ZeroedPicturesOfEverySize) {
    const struct {
        QSize size;
        QImage::Format format;
    } cases[] = {
        {{1, 1}, QImage::Format_RGB32},
        {{37, 11}, QImage::Format_ARGB32_Premultiplied},
        {{37, 11}, QImage::Format_RGB888},    // rows padded to whole words
        {{1100, 1000}, QImage::Format_RGB32},  // 4.4 MB: a mapping of its own
        {{4001, 300}, QImage::Format_ARGB32_Premultiplied},
        {{1501, 1001}, QImage::Format_RGB888},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.size.width() << "x" << c.size.height() << " format " << c.format);
        QImage image = ZeroedImage(c.size, c.format);
        const QImage own(c.size, c.format);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), c.size);
        EXPECT_EQ(image.format(), c.format);
        EXPECT_EQ(image.bytesPerLine(), own.bytesPerLine());
        EXPECT_EQ(image.dotsPerMeterX(), own.dotsPerMeterX());
        EXPECT_EQ(image.dotsPerMeterY(), own.dotsPerMeterY());
        EXPECT_EQ(image.devicePixelRatio(), 1.0);
        // Every byte 0, the padding of each row included.
        bool zero = true;
        for (int y = 0; y < image.height(); ++y) {
            const uchar* row = image.constScanLine(y);
            for (qsizetype i = 0; i < image.bytesPerLine(); ++i) zero = zero && row[i] == 0;
        }
        EXPECT_TRUE(zero);
        // Writable in place, the last pixel too, and the same as a QImage drawn alike.
        QImage drawn(c.size, c.format);
        drawn.fill(0);
        for (QImage* target : {&image, &drawn}) {
            QPainter p(target);
            p.fillRect(QRect(0, 0, c.size.width() / 2 + 1, c.size.height()), QColor(10, 200, 30));
            p.end();
            target->setPixel(c.size.width() - 1, c.size.height() - 1, qRgb(255, 0, 0));
        }
        EXPECT_EQ(image, drawn);
        // A copy shares until written, then each has its own pixels.
        const QRgb was = image.pixel(0, 0);
        const QImage before = image;
        image.setPixel(0, 0, qRgb(1, 2, 3));
        EXPECT_EQ(before.pixel(0, 0), was);
        EXPECT_EQ(image.pixel(0, 0), qRgb(1, 2, 3));
    }
}

TEST(PictureMemory, NothingToMakeGivesANullPicture) {
    EXPECT_TRUE(ZeroedImage(QSize(0, 10), QImage::Format_RGB32).isNull());
    EXPECT_TRUE(ZeroedImage(QSize(10, -1), QImage::Format_RGB32).isNull());
    EXPECT_TRUE(ZeroedImage(QSize(10, 10), QImage::Format_Invalid).isNull());
    // Beyond what any memory holds.
    EXPECT_TRUE(ZeroedImage(QSize(2000000000, 2000000000), QImage::Format_RGB32).isNull());
}

}  // namespace
