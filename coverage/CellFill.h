// The coverage cells written straight into the picture's pixels. The polar and visual sweeps fill
// hundreds of thousands of small four-cornered cells; through the painter each costs far more than
// its pixels. Here each cell's pixels are the ones the painter's aliased fill gives it, so the
// picture is the same byte for byte.
//
// PolygonSpans, the fill rule: vertices are taken in 1/64 pixel; a pixel row is filled where its centre line
// crosses the polygon, the centre line y + 0.5 lying below the edge's upper end and not below its lower end;
// along the row each edge is met at its x on the centre line (16.16 fixed point, stepped row by
// row from the first row), moved by half a pixel and cut down to a whole pixel, and the pixels
// between pairs of crossings (odd-even) are filled. Edges are not clipped here: callers hand over
// only polygons that lie inside the picture and leave the others to the painter.
#pragma once

#include <QImage>
#include <QPoint>
#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orv {

class PolygonSpans {
public:
    // Spans of the polygon with `count` vertices (x, y in 1/64 pixel); `span(y, x0, x1)` is called
    // for each row y from top to bottom with the filled pixels x0 <= x < x1 (x0 < x1).
    template <typename SpanFn>
    void fill(const int32_t* x, const int32_t* y, int count, SpanFn&& span) {
        edges_.clear();
        int top = INT32_MAX, bottom = INT32_MIN;
        for (int i = 0; i < count; ++i) {
            const int j = i + 1 == count ? 0 : i + 1;
            addEdge(x[i], y[i], x[j], y[j], top, bottom);
        }
        if (edges_.empty()) return;
        for (int row = top; row <= bottom; ++row) {
            crossings_.clear();
            for (Edge& e : edges_) {
                if (row < e.top || row > e.bottom) continue;
                crossings_.push_back(e.x >> 16);
                e.x += e.slope;
            }
            // A handful of crossings: insertion sort.
            for (std::size_t i = 1; i < crossings_.size(); ++i) {
                const int32_t v = crossings_[i];
                std::size_t j = i;
                for (; j > 0 && crossings_[j - 1] > v; --j) crossings_[j] = crossings_[j - 1];
                crossings_[j] = v;
            }
            for (std::size_t i = 0; i + 1 < crossings_.size(); i += 2)
                if (crossings_[i] < crossings_[i + 1]) span(row, crossings_[i], crossings_[i + 1]);
        }
    }

private:
    struct Edge {
        int32_t x;      // 16.16 on the current row's centre line, half a pixel added
        int32_t slope;  // 16.16 per row
        int32_t top, bottom;
    };

    void addEdge(int32_t ax, int32_t ay, int32_t bx, int32_t by, int& top, int& bottom);

    std::vector<Edge> edges_;
    std::vector<int32_t> crossings_;
};

// Fills cells of one colour (or of a colour per cell) into a picture whose pixels are 32-bit
// (RGB32 or premultiplied ARGB32), masking its pixels (AND) or replacing them. A cell it cannot fill
// exactly as the painter would is left to the caller's painter: the answer is false then, for
// pictures of another pixel format, for cells that touch the picture's outer pixels (the painter
// clips those) and for cells on the pixels' corners whose corners come as an upright rectangle
// starting at its upper left or lower right corner (the painter fills those as rectangles, by a
// rule of its own; through the pixels' centres its rectangles cover the same pixels as the spans).
//
// Several threads may fill one picture at once, each through its own CellFill limited to its own
// rows (limitRows): a cell is then written only where it crosses those rows.
class CellFill {
public:
    // `colorRef`: 0x00BBGGRR; `copy`: replace the pixels instead of masking them.
    CellFill(QImage& canvas, bool copy, uint32_t colorRef = 0);

    // The cell with corners p0..p3 (pixels, in this order), the outline through the corner
    // pixels' centres (corners + 0.5), in the fill colour.
    bool fillCentred(QPoint p0, QPoint p1, QPoint p2, QPoint p3) {
        if (p0 == p3 && p1 == p2 && takesNothing(p0, p1)) return true;
        return fill(p0, p1, p2, p3, 32, pixel_);
    }
    // True for a cell of no area from p0 to p1 and back that this fill takes (inside the picture):
    // its outline runs along a line and back, so it covers no pixel.
    bool takesNothing(QPoint p0, QPoint p1) const { return bits_ != nullptr && inside(p0) && inside(p1); }
    // The cell with corners p0..p3 on the pixels' corners, in colour `colorRef`.
    bool fillCorners(QPoint p0, QPoint p1, QPoint p2, QPoint p3, uint32_t colorRef) {
        return fill(p0, p1, p2, p3, 0, Pixel(colorRef));
    }

    // The small cells of the centred fill, in two parts: smallKey tells whether the cell with
    // corners p0..p3 is small (every corner within two pixels of p0) and lies three pixels or more
    // inside the picture, and gives its key (-1 when not); fillSmall(p0, key) then fills it as
    // fillCentred would, from the table of masks. A caller can so tell two fills of the same cell
    // apart cheaply. fillSmall is false (nothing done) when the table holds no mask for the cell.
    int smallKey(QPoint p0, QPoint p1, QPoint p2, QPoint p3) const {
        const int x0 = p0.x(), y0 = p0.y();
        if (bits_ == nullptr || x0 < 3 || y0 < 3 || x0 > width_ - 4 || y0 > height_ - 4) return -1;
        const unsigned a = static_cast<unsigned>(p1.x() - x0 + kTinyReach), b = static_cast<unsigned>(p1.y() - y0 + kTinyReach),
                       c = static_cast<unsigned>(p2.x() - x0 + kTinyReach), d = static_cast<unsigned>(p2.y() - y0 + kTinyReach),
                       e = static_cast<unsigned>(p3.x() - x0 + kTinyReach), f = static_cast<unsigned>(p3.y() - y0 + kTinyReach);
        constexpr unsigned kMost = 2 * kTinyReach;
        if ((a > kMost) | (b > kMost) | (c > kMost) | (d > kMost) | (e > kMost) | (f > kMost)) return -1;
        return static_cast<int>(((((a * kTinySide + b) * kTinySide + c) * kTinySide + d) * kTinySide + e) * kTinySide + f);
    }
    bool fillSmall(QPoint p0, int key) {
        uint32_t mask = TinyMask(true)[key].load(std::memory_order_relaxed);
        if (mask == 0 && (mask = findMask(p0, key, 32)) == 0) return false;
        mask &= ~kTinyKnown;
        const int left = p0.x() - kTinyReach, top = p0.y() - kTinyReach;
        uchar* const corner = bits_ + top * stride_ + left * 4;
        const bool allRows = top >= rowFirst_ && top + kTinySide <= rowLast_;
        while (mask != 0) {
            const int bit = __builtin_ctz(mask);
            mask &= mask - 1;
            const int row = bit / kTinySide;
            if (!allRows && (top + row < rowFirst_ || top + row >= rowLast_)) continue;
            uint32_t& p = *reinterpret_cast<uint32_t*>(corner + row * stride_ + (bit - row * kTinySide) * 4);
            p = copy_ ? pixel_ : (p & pixel_) | 0xFF000000u;
        }
        return true;
    }

    // Writes only pixel rows first..last-1 from now on.
    void limitRows(int first, int last) {
        rowFirst_ = first;
        rowLast_ = last;
    }

    static uint32_t Pixel(uint32_t colorRef) {
        return 0xFF000000u | (colorRef & 0xFFu) << 16 | (colorRef & 0xFF00u) | (colorRef >> 16 & 0xFFu);
    }

private:
    // The pixels of small cells, kept as they are first met: a cell whose corners lie within two
    // pixels of its first corner covers pixels within the 5 x 5 pixels around that corner, and the
    // spans are the same wherever the cell lies (they move with the corners by whole pixels), so a
    // mask of those 25 pixels, keyed by where the other three corners lie, stands for them. Bit 31
    // marks a mask found; threads that find the same one store the same value.
    static constexpr int kTinyReach = 2, kTinySide = 2 * kTinyReach + 1;
    static constexpr int kTinyKeys = kTinySide * kTinySide * kTinySide * kTinySide * kTinySide * kTinySide;
    static constexpr uint32_t kTinyKnown = 1u << 31;
    static std::atomic<uint32_t>* TinyMask(bool centred);
    // The mask of `key` for a cell at corner p0, found from its spans and kept (0: the spans leave
    // the 5 x 5 pixels, which they never do).
    uint32_t findMask(QPoint p0, int key, int32_t offset);

    bool fill(QPoint p0, QPoint p1, QPoint p2, QPoint p3, int32_t offset, uint32_t pixel);
    bool inside(QPoint p) const { return p.x() >= 1 && p.y() >= 1 && p.x() <= width_ - 2 && p.y() <= height_ - 2; }
    void put(int x, int y, uint32_t pixel) {
        if (y < rowFirst_ || y >= rowLast_) return;
        uint32_t& p = reinterpret_cast<uint32_t*>(bits_ + y * stride_)[x];
        p = copy_ ? pixel : (p & pixel) | 0xFF000000u;
    }

    uchar* bits_ = nullptr;  // null: every cell goes to the painter
    qsizetype stride_ = 0;
    int width_ = 0, height_ = 0;
    int rowFirst_ = INT_MIN, rowLast_ = INT_MAX;
    bool copy_ = false;
    uint32_t pixel_ = 0;
    PolygonSpans spans_;
};

}  // namespace orv
