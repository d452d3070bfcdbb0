#include "CellFill.h"

#include <algorithm>
#include <utility>

namespace orv {

void PolygonSpans::addEdge(int32_t ax, int32_t ay, int32_t bx, int32_t by, int& top, int& bottom) {
    if (ay == by) return;
    if (ay > by) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    const int32_t first = (ay + 32) >> 6, last = (by - 32) >> 6;
    if (first > last) return;
    const int32_t start = 32768 + ax * 1024;
    Edge e{start, 0, first, last};
    if (bx != ax) {
        const double slope = static_cast<double>(bx - ax) / static_cast<double>(by - ay);
        e.slope = static_cast<int32_t>(slope * 65536.0);
        const int64_t dy = (static_cast<int64_t>(first) << 16) + 32768 - static_cast<int64_t>(ay) * 1024;
        e.x = start + static_cast<int32_t>((static_cast<int64_t>(e.slope) * dy) >> 16);
    }
    edges_.push_back(e);
    top = std::min(top, first);
    bottom = std::max(bottom, last);
}

CellFill::CellFill(QImage& canvas, bool copy, uint32_t colorRef) : copy_(copy), pixel_(Pixel(colorRef)) {
    const QImage::Format f = canvas.format();
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32_Premultiplied) return;
    if (canvas.width() < 3 || canvas.height() < 3) return;
    bits_ = canvas.bits();  // detached here, before any painter opens on the picture
    stride_ = canvas.bytesPerLine();
    width_ = canvas.width();
    height_ = canvas.height();
}

namespace {

// The pixels of small cells, kept as they are first met: a cell whose corners lie within two
// pixels of its first corner covers pixels within the 5 x 5 pixels around that corner, and the
// spans are the same wherever the cell lies (they move with the corners by whole pixels), so a
// mask of those 25 pixels, keyed by where the other three corners lie, stands for them. Bit 31
// marks a mask found; threads that find the same one store the same value.
constexpr int kTinyReach = 2, kTinySide = 2 * kTinyReach + 1;
constexpr int kTinyKeys = kTinySide * kTinySide * kTinySide * kTinySide * kTinySide * kTinySide;
constexpr uint32_t kTinyKnown = 1u << 31;

std::atomic<uint32_t>* TinyMasks(bool centred) {
    static std::atomic<uint32_t> masks[2][kTinyKeys] = {};
    return masks[centred ? 1 : 0];
}

}  // namespace

bool CellFill::fill(QPoint p0, QPoint p1, QPoint p2, QPoint p3, int32_t offset, uint32_t pixel) {
    if (bits_ == nullptr) return false;
    const QPoint p[4] = {p0, p1, p2, p3};
    for (const QPoint& q : p)
        if (q.x() < 1 || q.y() < 1 || q.x() > width_ - 2 || q.y() > height_ - 2) return false;
    if (offset == 0 && p0.y() == p1.y() && p1.x() == p2.x() && p2.y() == p3.y() && p3.x() == p0.x()) return false;
    int32_t xs[4], ys[4];
    for (int i = 0; i < 4; ++i) {
        xs[i] = p[i].x() * 64 + offset;
        ys[i] = p[i].y() * 64 + offset;
    }
    // A small cell: its pixels from the table, found there or put there now.
    int key = 0;
    bool tiny = true;
    for (int i = 1; i < 4; ++i) {
        const int dx = p[i].x() - p0.x() + kTinyReach, dy = p[i].y() - p0.y() + kTinyReach;
        tiny = tiny && dx >= 0 && dx < kTinySide && dy >= 0 && dy < kTinySide;
        key = (key * kTinySide + dx) * kTinySide + dy;
    }
    if (tiny) {
        std::atomic<uint32_t>& slot = TinyMasks(offset != 0)[key];
        uint32_t mask = slot.load(std::memory_order_relaxed);
        const int left = p0.x() - kTinyReach, top = p0.y() - kTinyReach;
        if (mask == 0) {
            mask = kTinyKnown;
            spans_.fill(xs, ys, 4, [&](int y, int x0, int x1) {
                for (int x = x0; x < x1; ++x) {
                    // Never outside: the spans lie between the corners.
                    if (x < left || x >= left + kTinySide || y < top || y >= top + kTinySide) mask = 0;
                    if (mask != 0) mask |= 1u << ((y - top) * kTinySide + (x - left));
                }
            });
            if (mask != 0) slot.store(mask, std::memory_order_relaxed);
        }
        if (mask != 0) {
            mask &= ~kTinyKnown;
            while (mask != 0) {
                const int b = __builtin_ctz(mask);
                mask &= mask - 1;
                put(left + b % kTinySide, top + b / kTinySide, pixel);
            }
            return true;
        }
    }
    uchar* const bits = bits_;
    const qsizetype stride = stride_;
    const int first = rowFirst_, last = rowLast_;
    if (copy_) {
        spans_.fill(xs, ys, 4, [&](int y, int x0, int x1) {
            if (y < first || y >= last) return;
            uint32_t* row = reinterpret_cast<uint32_t*>(bits + y * stride);
            std::fill(row + x0, row + x1, pixel);
        });
    } else {
        spans_.fill(xs, ys, 4, [&](int y, int x0, int x1) {
            if (y < first || y >= last) return;
            uint32_t* row = reinterpret_cast<uint32_t*>(bits + y * stride);
            for (int x = x0; x < x1; ++x) row[x] = (row[x] & pixel) | 0xFF000000u;
        });
    }
    return true;
}

}  // namespace orv
