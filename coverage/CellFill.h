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
// rows or columns (limitRows, limitColumns): a cell is then written only where it crosses them.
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

    // For a caller that keeps small cells of the centred fill (every corner within two pixels of
    // p0, all inside the picture) as bits and fills their pixels later: the cell's key, where the
    // other corners lie from p0 (each of dx1 + 2, dy1 + 2, ... dy3 + 2 within 0..4, in base 5), and
    // its pixels SmallMasks()[key]: bit r * 5 + c stands for pixel p0 + (c - 2, r - 2), and
    // kSmallFound is set in every mask (a mask of 0 would tell a cell whose spans leave the 5 x 5
    // pixels, which they never do). The table is made whole at its first use and never changes.
    static constexpr int kSmallReach = 2, kSmallSide = 2 * kSmallReach + 1;
    static constexpr int kSmallKeys = kSmallSide * kSmallSide * kSmallSide * kSmallSide * kSmallSide * kSmallSide;
    static int SmallKey(int dx1, int dy1, int dx2, int dy2, int dx3, int dy3) {
        return ((((dx1 * kSmallSide + dy1) * kSmallSide + dx2) * kSmallSide + dy2) * kSmallSide + dx3) * kSmallSide +
               dy3;
    }
    static const uint32_t* SmallMasks();
    static constexpr uint32_t kSmallFound = 1u << 31;
    // Fills pixels x + i of row y for the bits i set in `bits` as any cell over them would.
    void fillBits(int y, int x, uint32_t bits) {
        if (y < rowFirst_ || y >= rowLast_) return;
        if (x < columnFirst_) bits &= x + 32 <= columnFirst_ ? 0u : ~0u << (columnFirst_ - x);
        if (x + 32 > columnLast_) bits &= x >= columnLast_ ? 0u : ~(~0u << (columnLast_ - x));
        uint32_t* const row = reinterpret_cast<uint32_t*>(bits_ + y * stride_) + x;
        const uint32_t pixel = pixel_;
        if (copy_) {
            for (; bits != 0; bits &= bits - 1) row[__builtin_ctz(bits)] = pixel;
        } else {
            for (; bits != 0; bits &= bits - 1) {
                uint32_t& p = row[__builtin_ctz(bits)];
                p = (p & pixel) | 0xFF000000u;
            }
        }
    }
    bool writesPixels() const { return bits_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Writes only pixel rows first..last-1 from now on.
    void limitRows(int first, int last) {
        rowFirst_ = first;
        rowLast_ = last;
    }
    // Writes only pixel columns first..last-1 from now on.
    void limitColumns(int first, int last) {
        columnFirst_ = first;
        columnLast_ = last;
    }

    static uint32_t Pixel(uint32_t colorRef) {
        return 0xFF000000u | (colorRef & 0xFFu) << 16 | (colorRef & 0xFF00u) | (colorRef >> 16 & 0xFFu);
    }

private:
    // The pixels of small cells of the corner fill (the polar sweep's), kept as they are first met:
    // a cell whose corners lie within two pixels of its first corner covers pixels within the 5 x 5
    // pixels around that corner, and the spans are the same wherever the cell lies (they move with
    // the corners by whole pixels), so a mask of those 25 pixels, keyed by where the other three
    // corners lie, stands for them. Bit 31 marks a mask found; threads that find the same one store
    // the same value. The centred fill's masks are all made at once (SmallMasks).
    static constexpr int kTinyReach = kSmallReach, kTinySide = kSmallSide;
    static constexpr uint32_t kTinyKnown = kSmallFound;
    static std::atomic<uint32_t>* CornerMasks();
    // The mask of `key` for a cell at corner p0 with its outline `offset` from the corners, from its
    // spans (0: the spans leave the 5 x 5 pixels, which they never do).
    static uint32_t MaskOf(PolygonSpans& spans, QPoint p0, int key, int32_t offset);

    bool fill(QPoint p0, QPoint p1, QPoint p2, QPoint p3, int32_t offset, uint32_t pixel);
    bool inside(QPoint p) const { return p.x() >= 1 && p.y() >= 1 && p.x() <= width_ - 2 && p.y() <= height_ - 2; }
    void put(int x, int y, uint32_t pixel) {
        if (y < rowFirst_ || y >= rowLast_ || x < columnFirst_ || x >= columnLast_) return;
        uint32_t& p = reinterpret_cast<uint32_t*>(bits_ + y * stride_)[x];
        p = copy_ ? pixel : (p & pixel) | 0xFF000000u;
    }

    uchar* bits_ = nullptr;  // null: every cell goes to the painter
    qsizetype stride_ = 0;
    int width_ = 0, height_ = 0;
    int rowFirst_ = INT_MIN, rowLast_ = INT_MAX;
    int columnFirst_ = INT_MIN, columnLast_ = INT_MAX;
    bool copy_ = false;
    uint32_t pixel_ = 0;
    PolygonSpans spans_;
};

}  // namespace orv
