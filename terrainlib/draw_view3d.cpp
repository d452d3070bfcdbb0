// drawpic3D and top3d: the view an observer on the map sees toward a target, ray-marched over the
// elevation grid and textured with the map picture, and the red/cyan anaglyph of the map picture.
//
// drawpic3D inputs: the grid (two dimensions; dimension 0 columns west to east, dimension 1 rows
// south to north), the texture (one pixel per grid cell, row 0 the northern edge), the view surface
// and its size in pixels, the map's north-south extent in km (> 0), the horizontal field of view in
// radians (0 .. 3.1415, both excluded), the ray step in cells (clamped to 0.001 .. 1), observer and
// target as column, row counted from the north and height in metres above sea level, the sky and
// far-terrain colours and a channel mask (0: coloured view; else the texel's grey kept only in the
// mask's channels). The earth's drop below the horizontal is d² / 12.75 m with d in km.
// Result: the screen row up to which the terrain reaches in the centre column at the target's
// distance (the target's own row when it is visible), or 0.
//
// top3d inputs: the grid, the map picture of the grid's size, a destination of the same size, the
// scale and base of the parallax: a pixel at elevation e is shifted by trunc((e - base) * 2 * scale)
// pixels, its red half of that to the right and its green and blue half to the left. Every source
// pixel and grid element read is checked against the bounds; what lies outside reads as black at the
// base elevation. Result: the number of rows drawn.
//
// Columns (drawpic3D) and rows (top3d) are independent, so they are spread over worker threads that
// write disjoint pixels; the texture cache of a column only skips re-reading an unchanged texel. Any
// thread count paints the pixels of one thread; progress goes out in order from the calling thread.
#include "draw_view3d.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "OrvPrimitives.h"
#include "WorkerThreads.h"

namespace orv::lib {
namespace {

// Below this many pixels starting threads costs more than it saves.
constexpr int64_t kThreadedPixels = 64 * 1024;

int ThreadsFor(int threads, int64_t pixels) {
    if (threads <= 0 && pixels < kThreadedPixels) return 1;
    return WorkerThreads(threads);
}

// Runs job(0 .. count - 1), each with the state of its worker, and reports each finished job in
// order on this thread; a false report stops the rest. Returns the jobs reported.
template <typename State>
int32_t RunInOrder(int32_t count, int threads, const std::function<void(int32_t, State&)>& job) {
    if (count <= 0) return 0;
    if (threads <= 1) {
        State s;
        for (int32_t i = 0; i < count; ++i) {
            job(i, s);
            if (!ReportProgress(i)) return i + 1;
        }
        return count;
    }
    std::vector<uint8_t> done(static_cast<size_t>(count), 0);
    std::atomic<int32_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex m;
    std::condition_variable cv;
    auto work = [&] {
        State s;
        for (;;) {
            if (stop.load(std::memory_order_relaxed)) return;
            const int32_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= count) return;
            job(i, s);
            {
                std::lock_guard<std::mutex> lock(m);
                done[static_cast<size_t>(i)] = 1;
            }
            cv.notify_all();
        }
    };
    std::vector<std::thread> pool;
    try {
        for (int t = 0; t < threads; ++t) pool.emplace_back(work);
    } catch (...) {
        // Fewer threads than asked: those started (or this one) finish the jobs.
    }
    if (pool.empty()) work();
    int32_t reported = 0;
    for (int32_t i = 0; i < count; ++i) {
        {
            std::unique_lock<std::mutex> lock(m);
            cv.wait(lock, [&] { return done[static_cast<size_t>(i)] != 0; });
        }
        reported = i + 1;
        if (!ReportProgress(i)) {
            stop.store(true, std::memory_order_relaxed);
            break;
        }
    }
    for (std::thread& t : pool) t.join();
    return reported;
}

inline uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
    return (r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16);
}
inline uint32_t GreyOf(uint32_t c) {
    const uint32_t sum = (c & 0xFFu) + ((c >> 8) & 0xFFu) + ((c >> 16) & 0xFFu);
    return static_cast<uint32_t>(static_cast<float>(sum) * 0.333333f);
}

struct TexelCache {
    int32_t tx = std::numeric_limits<int32_t>::min(), ty = 0;
    uint32_t colour = 0;
};

struct ViewGeometry {
    float lb1, ub1, lb2, ub2, oy;
    int32_t cx, cy, hr;
    float k, slope0, az, Rmax, ppr, step, curv;
};

}  // namespace

int32_t DrawPic3D(const ObserverViewArgs& a, int threads) {
    if (a.obsX == a.tgtX && a.obsY == a.tgtY) return 0;
    if (!a.grid || a.grid->dims != 2 || !a.grid->elements) return 0;
    if (!(a.fov > 0) || !(a.fov < 3.1415f) || a.width < 1 || a.height < 1) return 0;
    if (!UsableSurface(a.src) || !UsableSurface(a.dst)) return 0;
    if (!(a.sizeKm > 0) || !std::isfinite(a.sizeKm)) return 0;
    const OrvGrid& grid = *a.grid;
    if (grid.upper[0] <= grid.lower[0] || grid.upper[1] <= grid.lower[1]) return 0;

    ViewGeometry g{};
    g.lb1 = float(grid.lower[0]), g.ub1 = float(grid.upper[0]);
    g.lb2 = float(grid.lower[1]), g.ub2 = float(grid.upper[1]);
    g.oy = g.ub2 - a.obsY;
    const float ty = g.ub2 - a.tgtY;
    g.cx = a.width / 2, g.cy = a.height / 2;
    const float dxT = a.tgtX - a.obsX, dyT = ty - g.oy;
    const float D = std::sqrt(dxT * dxT + dyT * dyT);
    if (!(D > 0) || !std::isfinite(D)) return 0;
    g.k = (g.ub2 - g.lb2) / a.sizeKm * 0.001f;
    if (!(g.k > 0) || !std::isfinite(g.k)) return 0;
    const float dKm = D / g.k * 0.001f;
    const float C = dKm * dKm / 12.75f;
    g.slope0 = (a.tgtZ - a.obsZ - C) * g.k / D;
    g.az = std::atan2(dyT, dxT);
    g.Rmax = D + 1000.0f;
    g.ppr = float(a.width) / a.fov;
    g.step = std::clamp(a.step, 0.001f, 1.0f);
    if (!(g.step >= 0.001f)) g.step = 0.5f;  // not a number
    g.hr = 0;
    if (a.obsZ > 0) {
        const float dip = -0.002f * a.obsZ / std::sqrt(12.75f * a.obsZ);
        const double hr = std::max(0.0, double(g.cy) - double(dip - g.slope0) * g.ppr);
        g.hr = hr < double(a.height) ? static_cast<int32_t>(hr) : a.height;
    }
    g.curv = C / (D * D);
    if (!std::isfinite(g.slope0) || !std::isfinite(g.curv)) return 0;

    const uint32_t skyPx = a.sky & 0xFFFFFFu, farPx = a.far & 0xFFFFFFu;
    const int32_t floorD = static_cast<int32_t>(std::floor(D));
    std::atomic<int32_t> result{0};
    OrvSurface* dst = a.dst;
    const int32_t height = std::min(a.height, dst->height);

    auto column = [&](int32_t i, TexelCache& cache) {
        const float ang = g.az - float(i - g.cx) / g.ppr;
        const float ca = std::cos(ang), sa = std::sin(ang);
        int32_t j = a.height;
        float r = g.step;
        bool met = false, finished = false;
        auto paint = [&](int32_t row, uint32_t c) {
            if (row >= 0 && row < height && i < dst->width) SetPixel(dst, i, row, c);
        };
        while (r < g.Rmax && !finished) {
            const float X = a.obsX + r * ca, Y = g.oy + r * sa;
            if (X >= g.lb1 && X < g.ub1 && Y >= g.lb2 && Y < g.ub2) {
                met = true;
                const int32_t ix = static_cast<int32_t>(std::floor(X)), iy = static_cast<int32_t>(std::floor(Y));
                const float fx = X - float(ix), fy = Y - float(iy);
                const float z = ((1 - fx) * GridAt(grid, ix, iy) + fx * GridAt(grid, ix + 1, iy)) * (1 - fy) +
                                ((1 - fx) * GridAt(grid, ix, iy + 1) + fx * GridAt(grid, ix + 1, iy + 1)) * fy;
                const double srF =
                    double(g.cy) - double(((z - a.obsZ - g.curv * r * r) * g.k / r) - g.slope0) * g.ppr;
                // Rows far outside the view behave as the nearest edge beyond it.
                const int32_t sr = srF < -1.0 ? -1 : srF >= double(a.height) ? a.height : static_cast<int32_t>(srF);
                if (sr < j) {
                    const int32_t tx = static_cast<int32_t>(std::floor(X + 0.5f));
                    const int32_t tyy = static_cast<int32_t>(std::floor(g.ub2 + 0.5f - Y));
                    if (tx != cache.tx || tyy != cache.ty) {
                        cache.tx = tx, cache.ty = tyy;
                        uint32_t c = GetPixel(a.src, tx, tyy);
                        if (c == ORV_CLR_INVALID) c = 0;  // outside the texture: black
                        if (a.mask != 0) {
                            const uint32_t grey = GreyOf(c);
                            c = Rgb(grey, grey, grey) & a.mask;
                        }
                        cache.colour = c & 0xFFFFFFu;
                    }
                    const int32_t stop = std::max(sr + 1, 0);
                    for (int32_t row = j; row >= stop; --row) paint(row, cache.colour);
                    j = sr;
                    if (sr < 0) {
                        j = -1;
                        finished = true;
                    }
                }
                if (static_cast<int32_t>(std::floor(r)) == floorD && i == g.cx) result.store(j);
                r += g.step;
            } else {
                r += 1.0f;
                if (met) finished = true;
            }
        }
        int32_t row = std::min(j, a.height - 1);
        for (; row >= g.hr; --row) paint(row, farPx);
        for (; row >= 0; --row) paint(row, skyPx);
    };

    int n = ThreadsFor(threads, int64_t(a.width) * a.height);
    if (Overlaps(*a.src, *a.dst)) n = 1;  // the view would read what it painted
    RunInOrder<TexelCache>(a.width, n, column);
    return result.load();
}

int32_t Top3D(const OrvGrid* gridp, const OrvSurface* src, OrvSurface* dst, float scale, float base, int threads) {
    if (!gridp || !gridp->elements || gridp->dims != 2) return 0;
    if (!UsableSurface(src) || !UsableSurface(dst)) return 0;
    const OrvGrid& grid = *gridp;
    const int32_t ub1 = grid.upper[0], ub2 = grid.upper[1];
    if (ub1 < 0 || ub2 < 0) return 0;
    const float twoScale = 2 * scale;

    struct RowState {
        std::vector<int32_t> p;
        std::vector<uint32_t> grey, layer;
    };
    auto row = [&](int32_t r, RowState& s) {
        const size_t n = static_cast<size_t>(ub1) + 1;
        s.p.assign(n, 0), s.grey.assign(n, 0), s.layer.assign(n, 0);
        const int32_t gy = ub2 - r;
        int32_t F = ub1;
        for (int32_t x = ub1; x >= 0; --x) {
            uint32_t c = GetPixel(src, x, r);
            if (c == ORV_CLR_INVALID) c = 0;
            const uint32_t g = GreyOf(c);
            s.grey[size_t(x)] = Rgb(g, g, g);
            const float e = GridHas(grid, x, gy) ? float(GridAt(grid, x, gy)) : base;
            const float pf = std::trunc((e - base) * twoScale);
            // Stored as a signed 16-bit value: a parallax beyond it is held at its limit.
            const int32_t p = pf >= 32767.0f ? 32767 : pf <= -32768.0f ? -32768 : static_cast<int32_t>(pf);
            s.p[size_t(x)] = p;
            const int32_t f = std::max(0, x - ((p + 1) >> 1));
            if (f < F) {
                for (int32_t col = F; col > f; --col) s.layer[size_t(col)] = Rgb(0, g, g);
                F = f;
            }
        }
        const uint32_t g0 = s.grey[0] & 0xFFu;
        for (int32_t col = 0; col <= F; ++col) s.layer[size_t(col)] = Rgb(0, g0, g0);

        auto paint = [&](int32_t col, uint32_t red) {
            SetPixel(dst, col, r, (red & 0xFFu) | (s.layer[size_t(col)] & 0xFFFF00u));
        };
        int32_t i = 0;
        int32_t lastPlaced = -1;
        for (int32_t j = 0; j <= ub1; ++j) {
            const int32_t t = std::min(ub1, j + (s.p[size_t(j)] >> 1));
            if (t > i) {
                for (int32_t col = i; col < t; ++col) paint(col, s.grey[size_t(j)]);
                i = t;
                lastPlaced = j;
            }
        }
        for (int32_t col = i; col <= ub1; ++col)
            paint(col, s.grey[size_t(lastPlaced >= 0 ? lastPlaced : col)]);
    };
    int n = ThreadsFor(threads, int64_t(ub1 + 1) * (ub2 + 1));
    if (Overlaps(*src, *dst)) n = 1;
    return RunInOrder<RowState>(ub2 + 1, n, row);
}

}  // namespace orv::lib

extern "C" ORV_EXPORT int32_t drawpic3D(const OrvGrid* grid, const OrvSurface* hdcSrc, OrvSurface* hdcDst,
                                        int32_t width, int32_t height, float sizeKm, float fov, float step,
                                        float obsX, float obsY, float obsZ, float tgtX, float tgtY, float tgtZ,
                                        uint32_t sky, uint32_t far, uint32_t mask) {
    orv::lib::ObserverViewArgs a;
    a.grid = grid, a.src = hdcSrc, a.dst = hdcDst;
    a.width = width, a.height = height, a.sizeKm = sizeKm, a.fov = fov, a.step = step;
    a.obsX = obsX, a.obsY = obsY, a.obsZ = obsZ, a.tgtX = tgtX, a.tgtY = tgtY, a.tgtZ = tgtZ;
    a.sky = sky, a.far = far, a.mask = mask;
    return orv::lib::DrawPic3D(a, 0);
}

extern "C" ORV_EXPORT int32_t top3d(const OrvGrid* grid, const OrvSurface* hdcSrc, OrvSurface* hdcDst, float scale,
                                    float base) {
    return orv::lib::Top3D(grid, hdcSrc, hdcDst, scale, base, 0);
}
