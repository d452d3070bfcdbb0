// Memory for pictures of many megabytes.
#include "PictureMemory.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace orv {

namespace {

constexpr size_t kLargePicture = size_t{4} << 20;
constexpr size_t kHugePage = size_t{2} << 20;

#if defined(__linux__)
struct Mapping {
    void* base;
    size_t length;
};

void Unmap(void* info) {
    const auto* mapping = static_cast<Mapping*>(info);
    munmap(mapping->base, mapping->length);
    delete mapping;
}

// A picture on a mapping of its own, aligned to 2 MB so that every whole 2 MB of it can be a page.
QImage MappedImage(QSize size, qsizetype bytesPerLine, size_t bytes, QImage::Format format) {
    const size_t length = bytes + kHugePage;
    void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) return QImage();
    // Only advice: without it (or where the system has no such pages) the pages are 4 KB.
    madvise(base, length, MADV_HUGEPAGE);
    auto* first = reinterpret_cast<uchar*>((reinterpret_cast<uintptr_t>(base) + kHugePage - 1) & ~(kHugePage - 1));
    auto* mapping = new Mapping{base, length};
    QImage image(first, size.width(), size.height(), bytesPerLine, format, &Unmap, mapping);
    if (image.isNull()) Unmap(mapping);
    return image;
}
#endif

}  // namespace

QImage ZeroedImage(QSize size, QImage::Format format) {
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (size.isEmpty() || format == QImage::Format_Invalid || depth <= 0) return QImage();
    // Rows as QImage lays them out: whole 32-bit words.
    const qsizetype bytesPerLine = (qsizetype(size.width()) * depth + 31) / 32 * 4;
    if (bytesPerLine > std::numeric_limits<qsizetype>::max() / size.height()) return QImage();
    const size_t bytes = size_t(bytesPerLine) * size_t(size.height());
#if defined(__linux__)
    if (bytes >= kLargePicture) {
        QImage image = MappedImage(size, bytesPerLine, bytes, format);
        if (!image.isNull()) return image;
    }
#endif
    void* memory = std::calloc(bytes, 1);
    if (memory == nullptr) return QImage();
    QImage image(static_cast<uchar*>(memory), size.width(), size.height(), bytesPerLine, format,
                 [](void* p) { std::free(p); }, memory);
    if (image.isNull()) std::free(memory);
    return image;
}

}  // namespace orv
