// Pictures: the input is a picture file of any format (or none; those read through the image
// library too). It is sized from its headers, then decoded from memory and, under the name of
// another format, from a file, as every way a picture comes in reads it. Pictures whose decode would
// take more than a harness's memory are only sized.
#include <QBuffer>
#include <QImage>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "PictureReader.h"

using namespace orv;

namespace {

// Decodes beyond this are sized only (the limits themselves are checked by the tests).
constexpr qint64 kHarnessDecodeBytes = 64LL << 20;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::Bytes(data, size);
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    const PictureInfo info = ProbePicture(buffer, QStringLiteral("input"));
    if (info.refusal.isEmpty()) {
        fuzz::Check(info.width > 0 && info.height > 0, "a picture sized has a size");
        fuzz::Check(info.width * info.height <= kPictureReadPixelLimit, "within the pixel limit");
        fuzz::Check(info.decodeBytes >= info.width * info.height * 4, "the cost counts the picture kept");
        fuzz::Check(info.decodeBytes <= kPictureDecodeBudget, "within the budget");
    } else {
        fuzz::Check(info.refusal.endsWith(QLatin1String("input")), "a refusal names the picture");
    }
    if (!info.refusal.isEmpty() || info.decodeBytes > kHarnessDecodeBytes) {
        // What is refused is never decoded.
        if (!info.refusal.isEmpty()) {
            const PictureRead read = DecodePictureBytes(bytes, QStringLiteral("input"));
            fuzz::Check(!read.ok() && read.error == info.refusal, "a refused picture is refused as sized");
        }
        return 0;
    }
    const PictureRead read = DecodePictureBytes(bytes, QStringLiteral("input"));
    if (!read.ok()) {
        fuzz::Check(!read.error.isEmpty() && !read.stopped, "a failure says why");
        return 0;
    }
    const QImage& img = read.image;
    fuzz::Check(img.width() == info.width && img.height() == info.height, "decoded at the size sized");
    fuzz::Check(img.format() == QImage::Format_RGB32, "kept as RGB32");
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) fuzz::Check((row[x] >> 24) == 0xFF, "every pixel opaque");
    }
    // The same from a file named as another format: the content decides, the pixels are the same.
    const QString path = fuzz::WriteFile(QStringLiteral("input.dat"), data, size);
    const PictureRead again = DecodePictureFile(path);
    fuzz::Check(again.ok() && again.image == img, "a file decodes as its bytes do");
    return 0;
}
