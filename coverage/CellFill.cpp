/*
 * Turns a four-cornered cell into pixel spans and writes them into a 32-bit picture, either
 * replacing the pixels or masking them. The constructor takes the raw pixel pointer once. A fill
 * first turns away the cells that belong to the caller's painter, then tries a 25-bit mask for
 * small cells, and otherwise walks the polygon's edges row by row. The masks sit in tables shared
 * by all threads, while the edge lists belong to each CellFill, so one object must not be used by
 * two threads at once.
 */
#include "CellFill.h"

#include <algorithm>
#include <utility>

namespace orv {

// Horizontal edges cross no centre line and are dropped; the others are turned to run downwards.
// `top` and `bottom` widen over the whole polygon and become the row loop's range in fill().
void PolygonSpans::addEdge(int32_t ax, int32_t ay, int32_t bx, int32_t by, int& top, int& bottom) {
    if (ay == by) return;
    if (ay > by) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    // Row r has its centre at 64r + 32, and these are the rows with ay < centre <= by. An edge
    // from 32 to 160 gets rows 1 and 2 but not 0, so two edges meeting on a centre line are not
    // both counted there.
    const int32_t first = (ay + 32) >> 6, last = (by - 32) >> 6;
    if (first > last) return;
    const int32_t start = 32768 + ax * 1024;
    Edge e{start, 0, first, last};
    if (bx != ax) {
        const double slope = static_cast<double>(bx - ax) / static_cast<double>(by - ay);
        e.slope = static_cast<int32_t>(slope * 65536.0);
        // The drop from the upper end to the first centre line, in 16.16. For an edge from (0, 0)
        // to (128, 256) the slope is 32768 and dy is 32768, so x starts at 32768 + 16384 = 49152,
        // which is pixel 0; the next row's 81920 is pixel 1.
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
    // Below three pixels a side no corner can keep off the outer pixels, so `bits_` stays null and
    // every cell is refused.
    if (canvas.width() < 3 || canvas.height() < 3) return;
    bits_ = canvas.bits();  // detached here, before any painter opens on the picture
    stride_ = canvas.bytesPerLine();
    width_ = canvas.width();
    height_ = canvas.height();
}

// Static storage starts at zero, which here means not worked out yet.
std::atomic<uint32_t>* CellFill::CornerMasks() {
    static std::atomic<uint32_t> masks[kSmallKeys] = {};
    return masks;
}

uint32_t CellFill::MaskOf(PolygonSpans& spans, QPoint p0, int key, int32_t offset) {
    // The corners back from the key: the last corner's y in the lowest place.
    int d[6];
    // Key 11088 has the base-5 digits 3 2 3 3 2 3, so the other corners lie at (1, 0), (1, 1) and
    // (0, 1) from p0.
    for (int i = 5, rest = key; i >= 0; --i) {
        d[i] = rest % kTinySide - kTinyReach;
        rest /= kTinySide;
    }
    const int x0 = p0.x(), y0 = p0.y();
    const int32_t xs[4] = {x0 * 64 + offset, (x0 + d[0]) * 64 + offset, (x0 + d[2]) * 64 + offset,
                           (x0 + d[4]) * 64 + offset};
    const int32_t ys[4] = {y0 * 64 + offset, (y0 + d[1]) * 64 + offset, (y0 + d[3]) * 64 + offset,
                           (y0 + d[5]) * 64 + offset};
    const int maskLeft = x0 - kTinyReach, maskTop = y0 - kTinyReach;
    // Starting from the marker bit keeps a cell that covers no pixel distinct from a mask of 0.
    uint32_t mask = kTinyKnown;
    spans.fill(xs, ys, 4, [&](int y, int xa, int xb) {
        for (int x = xa; x < xb; ++x) {
            // Never outside: the spans lie between the corners.
            if (x < maskLeft || x >= maskLeft + kTinySide || y < maskTop || y >= maskTop + kTinySide) mask = 0;
            if (mask != 0) mask |= 1u << ((y - maskTop) * kTinySide + (x - maskLeft));
        }
    });
    return mask;
}

const uint32_t* CellFill::SmallMasks() {
    // The language runs this initialiser once, with other threads waiting for it. The first corner
    // at (2, 2) keeps every corner at 0 or above.
    static const std::vector<uint32_t> masks = [] {
        std::vector<uint32_t> all(kSmallKeys);
        PolygonSpans spans;
        for (int key = 0; key < kSmallKeys; ++key)
            all[static_cast<size_t>(key)] = MaskOf(spans, QPoint(kSmallReach, kSmallReach), key, 32);
        return all;
    }();
    return masks.data();
}

bool CellFill::fill(QPoint p0, QPoint p1, QPoint p2, QPoint p3, int32_t offset, uint32_t pixel) {
    if (bits_ == nullptr) return false;
    const int x0 = p0.x(), y0 = p0.y(), x1 = p1.x(), y1 = p1.y(), x2 = p2.x(), y2 = p2.y(), x3 = p3.x(),
              y3 = p3.y();
    const int left = std::min(std::min(x0, x1), std::min(x2, x3)), right = std::max(std::max(x0, x1), std::max(x2, x3));
    const int top = std::min(std::min(y0, y1), std::min(y2, y3)), bottom = std::max(std::max(y0, y1), std::max(y2, y3));
    // The span writers below clip only to the row and column limits, so this test is what keeps
    // their writes inside the picture.
    if (left < 1 || top < 1 || right > width_ - 2 || bottom > height_ - 2) return false;
    // This comes before the no-area test: four equal corners go to the painter with offset 0, but
    // count as filled with offset 32.
    if (offset == 0 && y0 == y1 && x1 == x2 && y2 == y3 && x3 == x0) return false;
    // No area: the outline runs along one line and back, and the spans cover nothing.
    if ((p0 == p3 && p1 == p2) || (p0 == p1 && p2 == p3)) return true;
    // A small cell: its pixels from the table, found there or put there now.
    if (right - left <= 2 * kTinyReach && bottom - top <= 2 * kTinyReach &&
        right - x0 <= kTinyReach && x0 - left <= kTinyReach && bottom - y0 <= kTinyReach && y0 - top <= kTinyReach) {
        const int key = ((((((x1 - x0 + kTinyReach) * kTinySide + (y1 - y0 + kTinyReach)) * kTinySide +
                            (x2 - x0 + kTinyReach)) * kTinySide + (y2 - y0 + kTinyReach)) * kTinySide +
                          (x3 - x0 + kTinyReach)) * kTinySide) + (y3 - y0 + kTinyReach);
        const int maskLeft = x0 - kTinyReach, maskTop = y0 - kTinyReach;
        uint32_t mask;
        if (offset != 0) {
            mask = SmallMasks()[key];
        } else {
            // Relaxed order is enough, since the mask is one whole word and no other data is
            // published with it.
            mask = CornerMasks()[key].load(std::memory_order_relaxed);
            if (mask == 0) {
                mask = MaskOf(spans_, p0, key, offset);
                if (mask != 0) CornerMasks()[key].store(mask, std::memory_order_relaxed);
            }
        }
        if (mask != 0) {
            // Left in, bit 31 would be painted as a pixel at column 1, row 6 of the 5 x 5 block.
            mask &= ~kTinyKnown;
            while (mask != 0) {
                const int b = __builtin_ctz(mask);
                mask &= mask - 1;
                put(maskLeft + b % kTinySide, maskTop + b / kTinySide, pixel);
            }
            return true;
        }
    }
    const int32_t xs[4] = {x0 * 64 + offset, x1 * 64 + offset, x2 * 64 + offset, x3 * 64 + offset};
    const int32_t ys[4] = {y0 * 64 + offset, y1 * 64 + offset, y2 * 64 + offset, y3 * 64 + offset};
    uchar* const bits = bits_;
    const qsizetype stride = stride_;
    const int first = rowFirst_, last = rowLast_, columnFirst = columnFirst_, columnLast = columnLast_;
    if (copy_) {
        spans_.fill(xs, ys, 4, [&](int y, int x0, int x1) {
            if (y < first || y >= last) return;
            x0 = std::max(x0, columnFirst);
            x1 = std::min(x1, columnLast);
            uint32_t* row = reinterpret_cast<uint32_t*>(bits + y * stride);
            // Clipping to the column limits can leave x0 at or beyond x1.
            if (x0 < x1) std::fill(row + x0, row + x1, pixel);
        });
    } else {
        spans_.fill(xs, ys, 4, [&](int y, int x0, int x1) {
            if (y < first || y >= last) return;
            x0 = std::max(x0, columnFirst);
            x1 = std::min(x1, columnLast);
            uint32_t* row = reinterpret_cast<uint32_t*>(bits + y * stride);
            // Yellow 0xFFFFFF00 masked with cyan 0xFF00FFFF gives green 0xFF00FF00; the alpha is
            // forced to opaque.
            for (int x = x0; x < x1; ++x) row[x] = (row[x] & pixel) | 0xFF000000u;
        });
    }
    return true;
}

}  // namespace orv
