// The terrain effect engines.
#include "TerrainEffects.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "WorkerThreads.h"

namespace orv {

namespace {
// Works out from the elevation grid which cells an effect touches and what a touched pixel's
// colour becomes, without drawing anything. The mask builders return one byte per cell and the
// colour functions take one pixel at a time, so a caller combines the two. The shadow mask is the
// one threaded path: parallel rays march away from the sun on workers, and their shaded cells come
// back in ray order to the calling thread, which alone writes the mask. No state outlives a call,
// but the grid must not change while workers read it.
constexpr double kDeg = 3.14159265358979 / 180;

// Rounds before clamping, by default half to even: 127.5 gives 128 and 126.5 gives 126.
int Channel(double v) {
    return std::clamp(int(std::nearbyint(v)), 0, 255);
}

// Below this many cells starting threads costs more than it saves.
constexpr int64_t kThreadedCells = 64 * 1024;

// A positive `threads` is passed on even for a small grid; only 0 or less lets the size decide.
// 200 x 200 cells make 40000, below 65536, so they stay on the calling thread.
int ShadowThreads(int threads, int64_t cells) {
    if (threads <= 0 && cells < kThreadedCells) return 1;
    return WorkerThreads(threads);
}

// Marches rays 0..count-1 on `threads` workers (each ray's shaded cells into a list of its own) and
// hands every list to take() on the calling thread in ray order, so the mask built from them is the
// same whatever the thread count. Workers run a few rays ahead at most. A false take() stops the
// rest; the result is then false.
bool MarchInOrder(int count, int threads, const std::function<void(int, std::vector<size_t>&)>& march,
                  const std::function<bool(int, const std::vector<size_t>&)>& take) {
    std::vector<size_t> cells;
    if (threads <= 1 || count < 2) {
        for (int r = 0; r < count; ++r) {
            cells.clear();
            march(r, cells);
            if (!take(r, cells)) return false;
        }
        return true;
    }
    std::vector<std::vector<size_t>> results(static_cast<size_t>(count));
    std::vector<uint8_t> ready(size_t(count), 0);
    int claimed = 0, consumed = 0;
    bool stopping = false;
    // Bounds the finished lists waiting in memory: with 4 threads, ray 10 is not claimed until ray
    // 0 has been consumed.
    const int ahead = 2 * threads + 2;
    std::mutex m;
    std::condition_variable room, done;
    const auto work = [&] {
        for (;;) {
            int r;
            {
                std::unique_lock lock(m);
                // The ray the calling thread waits for is always claimed or claimable, since
                // `ahead` is above 0, so the window cannot deadlock.
                room.wait(lock, [&] { return stopping || claimed >= count || claimed < consumed + ahead; });
                if (stopping || claimed >= count) return;
                r = claimed++;
            }
            std::vector<size_t> out;
            // Runs outside the lock, or the rays would go one at a time; `march` must therefore
            // bear concurrent calls.
            march(r, out);
            {
                std::lock_guard lock(m);
                results[size_t(r)] = std::move(out);
                ready[size_t(r)] = 1;
            }
            done.notify_all();
        }
    };
    std::vector<std::thread> pool;
    try {
        for (int t = 0; t < threads; ++t) pool.emplace_back(work);
    } catch (...) {
        // Fewer threads than asked: those started do the work.
    }
    const auto finish = [&](bool stop) {
        if (stop) {
            // Set under the lock so that a worker between testing its condition and falling asleep
            // cannot miss the wake-up.
            std::lock_guard lock(m);
            stopping = true;
        }
        room.notify_all();
        // The workers use this call's locals by reference, so every one must have ended before it
        // returns.
        for (std::thread& t : pool) t.join();
    };
    if (pool.empty()) {
        finish(false);
        return MarchInOrder(count, 1, march, take);
    }
    for (int r = 0; r < count; ++r) {
        {
            std::unique_lock lock(m);
            done.wait(lock, [&] { return ready[size_t(r)] != 0; });
            cells = std::move(results[size_t(r)]);
            results[size_t(r)] = std::vector<size_t>();
            ++consumed;
        }
        room.notify_all();
        if (!take(r, cells)) {
            finish(true);
            return false;
        }
    }
    finish(false);
    return true;
}
}  // namespace

// Bounds are inclusive, hence the - 1: a selection from column -5, 10 wide, gives columns 0..4.
// One starting at column 120 on a grid ending at 100 gives 120..100, which counts as empty.
EffectRange EffectRangeOf(const ElevationGrid& grid, const std::optional<QRect>& selection) {
    EffectRange r;
    if (grid.empty()) return r;
    r.x0 = 0, r.x1 = grid.upperX(), r.y0 = 0, r.y1 = grid.upperY();
    if (selection) {
        const QRect s = *selection;
        r.y0 = std::max(s.top(), 0);
        r.y1 = std::min(s.top() + s.height() - 1, grid.upperY());
        r.x0 = std::max(s.left(), 0);
        r.x1 = std::min(s.left() + s.width() - 1, grid.upperX());
    }
    return r;
}

std::vector<uint8_t> FloodMask(const ElevationGrid& grid, int sx, int sy, float height) {
    std::vector<uint8_t> mask;
    if (grid.empty()) return mask;
    const int W = grid.width(), H = grid.height();
    mask.assign(size_t(W) * size_t(H), 0);
    sx = std::clamp(sx, 0, W - 1);
    sy = std::clamp(sy, 0, H - 1);
    const bool flat = height < 0;
    // With a start at 100 and a height of 5, cells up to and including 105 flood; a negative
    // height demands exactly 100.
    const float level = flat ? float(grid.at(sx, sy)) : float(grid.at(sx, sy)) + height;
    // A queue of cells still to spread from: each cell enters it once.
    std::deque<std::pair<int, int>> queue;
    mask[size_t(sy) * W + sx] = 1;
    queue.emplace_back(sx, sy);
    while (!queue.empty()) {
        const auto [x, y] = queue.front();
        queue.pop_front();
        for (int nx = x - 1; nx <= x + 1; ++nx)
            for (int ny = y - 1; ny <= y + 1; ++ny) {
                if (nx < 0 || ny < 0 || nx >= W || ny >= H) continue;
                uint8_t& m = mask[size_t(ny) * W + nx];
                if (m) continue;
                const float e = grid.at(nx, ny);
                if (flat ? e == level : e <= level) {
                    // Marked on entering the queue, not on leaving it, or several neighbours would
                    // queue the same cell again.
                    m = 1;
                    queue.emplace_back(nx, ny);
                }
            }
    }
    return mask;
}

// Only the west and south neighbours are compared, so a class border marks one of its two cells.
// Floor keeps the classes even across zero: with an interval of 50, -10 falls in class -1 and 10
// in class 0, where truncation would merge them.
bool ContourEdge(const ElevationGrid& grid, int x, int g, double interval) {
    // Classes as whole numbers in double: no overflow whatever the interval.
    const auto cls = [&](int cx, int cy) { return std::floor(double(grid.at(cx, cy)) / interval); };
    const double k = cls(x, g);
    return k != cls(std::max(0, x - 1), g) || k != cls(x, std::max(0, g - 1));
}

// Works channel by channel and leaves the top byte 0. For 255 over 0, Add gives 127.5, rounded to
// 128, and Multiply gives 0.
uint32_t ContourBlend(uint32_t colour, uint32_t pixel, bool add) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const double c = (colour >> shift) & 255, p = (pixel >> shift) & 255;
        out |= uint32_t(Channel(add ? (c + p) * 0.5 : c * p / 255)) << shift;
    }
    return out;
}

std::vector<uint8_t> ShadowMask(const ElevationGrid& grid, double azimuthDeg, double elevationDeg, double cellM,
                                const std::function<bool(int, int)>& ray, int threads) {
    std::vector<uint8_t> mask;
    const int Wmax = grid.upperX(), Hmax = grid.upperY();
    if (grid.empty() || Wmax < 1 || Hmax < 1 || !std::isfinite(cellM) || !std::isfinite(azimuthDeg) ||
        !std::isfinite(elevationDeg))
        return mask;
    const size_t stride = size_t(Wmax) + 1;
    mask.assign(stride * (size_t(Hmax) + 1), 0);
    const double A = azimuthDeg * kDeg, E = elevationDeg * kDeg;
    const double sA = std::sin(A), cA = std::cos(A), sE = std::sin(E), cE = std::cos(E);
    const double xc = Wmax / 2.0, yc = Hmax / 2.0;
    const double cx[4] = {0, double(Wmax), double(Wmax), 0}, cy[4] = {0, 0, double(Hmax), double(Hmax)};
    double uMin = 1e300, uMax = -1e300, vMin = 1e300, vMax = -1e300;
    for (int i = 0; i < 4; ++i) {
        // Turns the picture axes to the sun: u grows away from it along a ray, v runs across the
        // rays. The four corners give the extent to cover. With azimuth 0, u is simply y, growing
        // southwards.
        const double u = -cx[i] * sA + cy[i] * cA, v = -cx[i] * cA - cy[i] * sA;
        uMin = std::min(uMin, u), uMax = std::max(uMax, u), vMin = std::min(vMin, v), vMax = std::max(vMax, v);
    }
    // The drop grows with the square of the distance from the grid's centre: 100 cells of 100 m
    // lower a height by about 15.7 m.
    const double kappa = cellM * cellM / 6367 / 1000;
    // Grid reads clamped inside the grid (the row beyond the north edge is the edge row).
    const auto G = [&](int i, int j) { return double(grid.at(std::min(i, Wmax), std::min(j, Hmax))); };
    // At a spacing of 0.707 both ways, an inner pixel has a sample less than half a pixel from its
    // centre, so rounding reaches it; wider steps could leave unshaded holes.
    const int rays = int((vMax - vMin + 2) / 0.707) + 1;
    const int steps = int((uMax - uMin + 2) / 0.707) + 1;
    // One ray: the cells it finds below the highest sight line so far, in marching order. Reads only.
    const auto march = [&](int r, std::vector<size_t>& shaded) {
        const double v = vMin - 1 + r * 0.707;
        double top = -100000000.0;
        for (int k = 0; k < steps; ++k) {
            const double u = uMin - 1 + k * 0.707;
            const double x = -u * sA - v * cA, y = u * cA - v * sA;
            // Keeps i + 1 within the grid and the rounded indices within the mask. At y = 0, j is
            // already Hmax, and the clamped row above it has weight 0.
            if (!(x >= 0 && x < Wmax && y >= 0 && y < Hmax)) continue;
            const double gy = Hmax - y;
            const int i = int(std::floor(x)), j = int(std::floor(gy));
            const double fx = x - i, fy = gy - j;
            double h = ((1 - fx) * G(i, j) + fx * G(i + 1, j)) * (1 - fy) + fy * ((1 - fx) * G(i, j + 1) + fx * G(i + 1, j + 1));
            h -= ((y - yc) * (y - yc) + (x - xc) * (x - xc)) * kappa;
            // t is constant along a sunbeam, so ground is lit when its t reaches the highest so
            // far. With the sun at 30 degrees and 100 m cells, a 100 m peak at u = 0 has t = 86.6;
            // level ground at 0 m has 50 one cell on (shaded) and 100 two cells on (lit).
            const double t = u * cellM * sE + h * cE;
            if (t >= top)
                top = t;
            else
                shaded.push_back(size_t(std::nearbyint(y)) * stride + size_t(std::nearbyint(x)));
        }
    };
    const auto take = [&](int r, const std::vector<size_t>& shaded) {
        // Cells are only ever set, so one reached by several samples is in shadow if any of them
        // is.
        for (const size_t c : shaded) mask[c] = 1;
        return !ray || ray(r, rays);
    };
    if (!MarchInOrder(rays, ShadowThreads(threads, int64_t(stride) * (int64_t(Hmax) + 1)), march, take)) return {};
    return mask;
}

// A reduction of 30 turns 200 into 140; 100 or more gives black, and a negative one leaves the
// channels as they are.
uint32_t Darken(uint32_t pixel, double reductionPercent) {
    const double f = std::clamp(100 - reductionPercent, 0.0, 100.0) / 100;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) out |= uint32_t(Channel(((pixel >> shift) & 255) * f)) << shift;
    return out;
}

// Strictly dominant green is raised, (100, 200, 100) to 220, and the final cap is for values such
// as 250, which gives 275. Blue wins when green lies nearer to it than red does: (50, 120, 150)
// gives 120. The rest weights the largest channel, so a neutral grey keeps its value.
int GreyLevel(int r, int g, int b) {
    int v = 0;
    if (g > r && g > b)
        v = int(std::nearbyint(1.1 * g));
    else if (std::abs(g - b) < b - r)
        v = int(std::nearbyint(0.8 * b));
    else
        v = (2 * std::max({r, g, b}) + r + g + b) / 5;
    return std::min(v, 255);
}

std::optional<GridCell> FindPeakCell(const ElevationGrid& grid, int minCol, int maxCol, int minRow, int maxRow) {
    if (grid.empty()) return std::nullopt;
    minCol = std::max(minCol, 0), maxCol = std::min(maxCol, grid.upperX());
    minRow = std::max(minRow, 0), maxRow = std::min(maxRow, grid.upperY());
    if (minCol > maxCol || minRow > maxRow) return std::nullopt;
    double best = -10000000000.0;
    // Returned unchanged if no cell exceeds the starting value; the strict comparison below lets
    // the first of equal peaks win.
    GridCell cell{minCol, minRow};
    for (int c = minCol; c <= maxCol; ++c)
        for (int r = minRow; r <= maxRow; ++r)
            if (grid.at(c, r) > best) {
                best = grid.at(c, r);
                cell = {c, r};
            }
    return cell;
}

}  // namespace orv
