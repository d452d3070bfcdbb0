// mergemultiply: draws a source picture into a rectangle of a destination picture so that the
// rectangle's corners land on four given source positions.
//
// Inputs: the destination surface and its rectangle (x0, y0, width, height; nothing happens below
// 2 x 2); the source surface; the source positions (32-bit floats, fractions allowed) of the
// rectangle's top-left, top-right, bottom-right and bottom-left corners; the mode (0 replace,
// 2 multiply, 3 bitwise AND, any other value the average of source and destination); contrast and
// brightness (1 and 1 leave the source colours as they are).
// Each destination row is a straight line through the source, sampled bilinearly with its position
// accumulated in single precision; a pixel whose right or lower neighbour lies outside the source is
// taken from one sample. A row stops once it has drawn and leaves the source; the merge stops at the
// first row that draws nothing after the rows have entered the source.
// Result: 0 (it carries no meaning).
//
// Rows are independent, so they are spread over worker threads. Which rows run depends on the rows
// before them; that is settled first by a walk that only tests positions, so every thread count
// draws exactly the rows, and the pixels, of the single-threaded walk.
#include "draw_merge.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "OrvPrimitives.h"
#include "WorkerThreads.h"

namespace orv::lib {
namespace {

// Below this many destination pixels starting threads costs more than it saves.
constexpr int64_t kThreadedPixels = 64 * 1024;

struct RowWalk {
    float x, y, dx, dy;
};

RowWalk StartRow(const MergeArgs& a, int64_t i) {
    const float s = static_cast<float>(i - a.y0) / static_cast<float>(a.height - 1);
    const float u = 1.0f - s;
    const float lx = u * a.tlx + s * a.blx;
    const float ly = u * a.tly + s * a.bly;
    const float rx = u * a.trx + s * a.brx;
    const float ry = u * a.trY + s * a.bry;
    const float n = static_cast<float>(a.width - 1);
    return {lx, ly, (rx - lx) / n, (ry - ly) / n};
}

// Whether row i draws at least one pixel from four samples: its first column with all four samples
// inside the source. Only positions are tested; the comparisons are those of the drawing walk.
bool RowDraws(const MergeArgs& a, int64_t i) {
    RowWalk w = StartRow(a, i);
    const float lastX = static_cast<float>(a.src->width - 1);
    const float lastY = static_cast<float>(a.src->height - 1);
    for (int64_t j = 0; j < a.width; ++j, w.x += w.dx, w.y += w.dy) {
        if (w.x >= 0.0f && w.y >= 0.0f && w.x < lastX && w.y < lastY) return true;
    }
    return false;
}

inline float Clamp255(float v) {
    return v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v);
}

inline int32_t Combine(int32_t mode, float v, int32_t d) {
    switch (mode) {
        case 0:
            return static_cast<int32_t>(v);
        case 2:
            return static_cast<int32_t>(v * static_cast<float>(d) * 0.003921569f);
        case 3:
            return static_cast<int32_t>(v) & d;
        default:
            return static_cast<int32_t>((static_cast<float>(d) + v) * 0.5f);
    }
}

// Draws row i. Returns whether the row drew from four samples (its state "drawn" or "broken").
bool DrawRow(const MergeArgs& a, int64_t i) {
    const OrvSurface& src = *a.src;
    OrvSurface* dst = a.dst;
    const float off = (a.brightness - a.contrast) * 128.0f;
    const float srcW = static_cast<float>(src.width), srcH = static_cast<float>(src.height);
    const bool dstRowInside = i >= 0 && i < dst->height;
    enum { None, Drawn, Broken } state = None;
    RowWalk w = StartRow(a, i);
    for (int64_t j = a.x0; j < int64_t(a.x0) + a.width; ++j, w.x += w.dx, w.y += w.dy) {
        if (state == Broken) break;
        // Negative positions (and positions that are not numbers) are skipped.
        if (!(w.x >= 0.0f && w.y >= 0.0f)) continue;
        if (!(w.x < srcW && w.y < srcH)) {
            if (state == Drawn) state = Broken;
            continue;
        }
        const int32_t ix = static_cast<int32_t>(w.x);  // floor: x is not negative
        const int32_t iy = static_cast<int32_t>(w.y);
        const uint32_t* row0 = src.pixels + static_cast<int64_t>(iy) * src.stride;
        const uint32_t p00 = row0[ix];
        const bool dstInside = dstRowInside && j >= 0 && j < dst->width;
        uint32_t* out = dstInside ? dst->pixels + i * dst->stride + j : nullptr;
        // Outside the destination a read gives the invalid colour: every channel 255.
        const uint32_t d = out ? *out : 0xFFFFFFFFu;
        float v[3];
        if (ix + 1 < src.width && iy + 1 < src.height) {
            const uint32_t* row1 = row0 + src.stride;
            const uint32_t p10 = row0[ix + 1], p01 = row1[ix], p11 = row1[ix + 1];
            const float fx = w.x - static_cast<float>(ix), fy = w.y - static_cast<float>(iy);
            for (int c = 0; c < 3; ++c) {
                const int shift = 16 - 8 * c;  // red, green, blue
                const float c00 = static_cast<float>((p00 >> shift) & 0xFFu);
                const float c10 = static_cast<float>((p10 >> shift) & 0xFFu);
                const float c01 = static_cast<float>((p01 >> shift) & 0xFFu);
                const float c11 = static_cast<float>((p11 >> shift) & 0xFFu);
                const float b =
                    ((1.0f - fx) * c00 + fx * c10) * (1.0f - fy) + ((1.0f - fx) * c01 + fx * c11) * fy;
                v[c] = Clamp255(a.contrast * b + off);
            }
            state = Drawn;
        } else {
            for (int c = 0; c < 3; ++c)
                v[c] = Clamp255(a.contrast * static_cast<float>((p00 >> (16 - 8 * c)) & 0xFFu) + off);
        }
        if (!out) continue;
        uint32_t px = 0xFF000000u;
        for (int c = 0; c < 3; ++c) {
            const int shift = 16 - 8 * c;
            const int32_t dc = static_cast<int32_t>((d >> shift) & 0xFFu);
            px |= static_cast<uint32_t>(Combine(a.mode, v[c], dc) & 0xFF) << shift;
        }
        *out = px;
    }
    return state != None;
}

void MergeOneThread(const MergeArgs& a) {
    bool searching = true;
    for (int64_t i = a.y0; i < int64_t(a.y0) + a.height; ++i) {
        const bool drew = DrawRow(a, i);
        if (!ReportProgress(static_cast<int32_t>(i))) return;
        if (drew) searching = false;
        if (!searching && !drew) return;
    }
}

// The last row the single-threaded walk draws.
int64_t LastRow(const MergeArgs& a) {
    bool searching = true;
    const int64_t end = int64_t(a.y0) + a.height;
    for (int64_t i = a.y0; i < end; ++i) {
        const bool drew = RowDraws(a, i);
        if (drew) searching = false;
        if (!searching && !drew) return i;
    }
    return end - 1;
}

void MergeThreaded(const MergeArgs& a, int threads) {
    const int64_t first = a.y0, last = LastRow(a);
    const int64_t rows = last - first + 1;
    std::vector<uint8_t> done(static_cast<size_t>(rows), 0);
    std::atomic<int64_t> next{first};
    std::atomic<bool> stop{false};
    std::mutex m;
    std::condition_variable cv;
    auto work = [&] {
        for (;;) {
            if (stop.load(std::memory_order_relaxed)) return;
            const int64_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i > last) return;
            DrawRow(a, i);
            {
                std::lock_guard<std::mutex> lock(m);
                done[static_cast<size_t>(i - first)] = 1;
            }
            cv.notify_one();
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(static_cast<size_t>(threads));
    try {
        for (int t = 0; t < threads; ++t) pool.emplace_back(work);
    } catch (...) {
        // Fewer threads than asked: those started and this one finish the rows.
    }
    if (pool.empty()) work();
    // Progress goes out from this thread, in row order, as each row is complete.
    for (int64_t i = first; i <= last; ++i) {
        {
            std::unique_lock<std::mutex> lock(m);
            cv.wait(lock, [&] { return done[static_cast<size_t>(i - first)] != 0; });
        }
        if (!ReportProgress(static_cast<int32_t>(i))) {
            stop.store(true, std::memory_order_relaxed);
            break;
        }
    }
    for (std::thread& t : pool) t.join();
}

}  // namespace

int32_t MergeMultiply(const MergeArgs& a, int threads) {
    if (a.width < 2 || a.height < 2) return 0;
    if (!UsableSurface(a.src) || !UsableSurface(a.dst)) return 0;
    if (threads <= 0) threads = int64_t(a.width) * a.height < kThreadedPixels ? 1 : WorkerThreads(threads);
    // A picture merged into itself reads what earlier rows wrote: only the row order gives its result.
    if (Overlaps(*a.src, *a.dst)) threads = 1;
    if (threads == 1) {
        MergeOneThread(a);
        return 0;
    }
    try {
        MergeThreaded(a, threads);
    } catch (...) {
        // No memory for the row table: the single-threaded walk needs none.
        MergeOneThread(a);
    }
    return 0;
}

}  // namespace orv::lib

extern "C" ORV_EXPORT int32_t mergemultiply(OrvSurface* hdcDst, int32_t x0, int32_t y0, int32_t width,
                                            int32_t height, const OrvSurface* hdcSrc, float tlx, float tly,
                                            float trx, float trY, float brx, float bry, float blx, float bly,
                                            int32_t mode, float contrast, float brightness) {
    orv::lib::MergeArgs a;
    a.dst = hdcDst;
    a.x0 = x0, a.y0 = y0, a.width = width, a.height = height;
    a.src = hdcSrc;
    a.tlx = tlx, a.tly = tly, a.trx = trx, a.trY = trY, a.brx = brx, a.bry = bry, a.blx = blx, a.bly = bly;
    a.mode = mode;
    a.contrast = contrast, a.brightness = brightness;
    return orv::lib::MergeMultiply(a, 0);
}
