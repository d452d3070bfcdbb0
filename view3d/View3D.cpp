// The 3D view record and its projection.
#include "View3D.h"

#include <algorithm>
#include <cmath>

#include "MapData.h"
#include "NetworksFile.h"
#include "WorkerThreads.h"

namespace orv {

// Turns view settings into picture positions. SetView3D() clamps or resets the shared record, then
// ComputeViewTerms3D() derives the trigonometry and scales from it and the grid size. Project3D()
// applies those terms to one point and ProjectGridPosts() to a whole grid, while CellOrderFor()
// chooses the order in which cells are painted. Projection reads only the derived terms, so a
// change to the record has no effect until they are computed again.
View3DRecord View3D;
ViewTerms3DRecord ViewTerms3D;
bool NewPicture3D = false;

namespace {
constexpr double kDegToRad = 0.017453292519943278;
float Clamp(float v, float lo, float hi) {
    return std::min(std::max(lo, v), hi);
}
}  // namespace

void ClampView3D(View3DRecord& v) {
    v.aper = Clamp(v.aper, 1, 5);
    v.amplx = Clamp(v.amplx, 0.001f, 10);
    v.disto = Clamp(v.disto, 200, 2000);
    v.phi = Clamp(v.phi, 0, 89);
    v.theta = Clamp(v.theta, 0, 359);
    v.size = Clamp(v.size, 0.1f, 4000);
    // A value that is not a number takes the lower bound.
    for (auto [f, lo] : {std::pair{&v.aper, 1.0f}, {&v.amplx, 0.001f}, {&v.disto, 200.0f}, {&v.phi, 0.0f},
                         {&v.theta, 0.0f}, {&v.size, 0.1f}})
        if (std::isnan(*f)) *f = lo;
}

void DefaultView3D(View3DRecord& v, int width, int height) {
    v.aper = 1, v.amplx = 1, v.disto = 850, v.phi = 40, v.theta = 10, v.size = 10;
    v.width = static_cast<int16_t>(std::clamp(width, 0, 32767));
    v.height = static_cast<int16_t>(std::clamp(height, 0, 32767));
    // Uses the limited size, not the arguments: a width of 40000 is stored as 32767 and gives an
    // offset of 16383.5.
    v.ofx = float(v.width) / 2;
    v.ofy = float(v.height) / 2;
}

ViewTerms3DRecord ComputeViewTerms3D(const View3DRecord& v, int xl, int yl) {
    ViewTerms3DRecord t;
    const float T = static_cast<float>(v.theta * kDegToRad), P = static_cast<float>(v.phi * kDegToRad);
    t.cosT = std::cos(T);
    t.sinT = std::sin(T);
    t.hmoy = v.hmoy;
    t.sTcP = std::sin(T) * std::cos(P);
    t.mcTcP = -std::cos(T) * std::cos(P);
    t.msP = -std::sin(P);
    t.sTsP = std::sin(T) * std::sin(P);
    t.mcTsP = -std::cos(T) * std::sin(P);
    t.cP = std::cos(P);
    t.ofx = v.ofx;
    t.ofy = v.ofy;
    // The centre is a whole grid index, with halves going to the even one: a last index of 5 gives
    // 2, and 7 gives 4.
    t.cx = std::nearbyint(float(xl) / 2);
    t.cy = std::nearbyint(float(yl) / 2);
    t.focal = 1000 * v.aper;
    // Both focal and depth0 grow with aper, so the scale at the map centre stays 1000 / disto
    // while a larger aper weakens the perspective.
    t.depth0 = v.aper * v.disto;
    // Converts metres to grid steps, with the relief factor applied. With amplx 1, size 10 and yl
    // 200 it is 0.02, so 100 m of height counts as 2 steps. A zero size gives a flat picture
    // instead of a division by zero.
    t.q3 = v.size != 0 ? v.amplx / v.size * float(yl) / 1000 : 0;
    return t;
}

void SetView3D(bool validate) {
    if (validate) {
        ClampView3D(View3D);
    } else {
        DefaultView3D(View3D, MapPixelWidth(), MapPixelHeight());
    }
    ViewTerms3D = ComputeViewTerms3D(View3D, MapGrid.upperX(), MapGrid.upperY());
}

bool Project3D(const ViewTerms3DRecord& t, float x, float y, float z, int32_t& px, int32_t& py) {
    const float dx = x - t.cx;
    // Grid rows count from the south but picture rows go down, so dy is positive towards the
    // south.
    const float dy = t.cy - y;
    const float dz = (z - t.hmoy) * t.q3;
    // Depth from the viewer. At the centre and at elevation hmoy all three differences are 0, so r
    // is depth0 and the point lands on (ofx, ofy).
    const double r = double(t.sTsP) * dx + double(t.mcTsP) * dy - double(t.cP) * dz + double(t.depth0);
    // The negated test also refuses NaN, and it keeps the divisor below above 1.
    if (!(r > 1)) return false;
    const double f = double(t.focal) / r;
    const double fx = f * (double(dx) * t.cosT + double(dy) * t.sinT) + t.ofx;
    const double fy = double(t.ofy) - f * (double(dx) * t.sTcP + double(dy) * t.mcTcP - double(dz) * t.msP);
    // A pixel beyond the 32-bit range cannot be drawn: treated as behind the viewer.
    if (!(std::fabs(fx) < 2.0e9) || !(std::fabs(fy) < 2.0e9)) return false;
    px = static_cast<int32_t>(std::nearbyint(fx));
    py = static_cast<int32_t>(std::nearbyint(fy));
    return true;
}

bool Project3D(float x, float y, float z, int32_t& px, int32_t& py) {
    return Project3D(ViewTerms3D, x, y, z, px, py);
}

void ResetView3D() {
    View3D = View3DRecord{};
    ViewTerms3D = ViewTerms3DRecord{};
    NewPicture3D = false;
}

}  // namespace orv

#include <thread>

namespace orv {

ProjectedPosts ProjectGridPosts(const ViewTerms3DRecord& terms, const ElevationGrid& grid, int threads) {
    ProjectedPosts p;
    p.width = grid.width(), p.height = grid.height();
    const size_t n = size_t(p.width) * size_t(p.height);
    // The tables get their full size before any thread starts, so the workers write to separate
    // elements and nothing is reallocated under them.
    p.px.assign(n, 0), p.py.assign(n, 0), p.ok.assign(n, 0);
    auto rows = [&](int from, int to) {
        for (int y = from; y < to; ++y)
            for (int x = 0; x < p.width; ++x) {
                const size_t i = size_t(y) * size_t(p.width) + size_t(x);
                p.ok[i] = Project3D(terms, float(x), float(y), float(grid.at(x, y)), p.px[i], p.py[i]) ? 1 : 0;
            }
    };
    threads = WorkerThreads(threads);
    // Small grids stay on the calling thread; 256 x 256 posts is the first square size to be
    // spread.
    if (n < 65536) threads = 1;
    if (threads <= 1) {
        rows(0, p.height);
        return p;
    }
    std::vector<std::thread> pool;
    // Rounded up so that the chunks cover every row: 10 rows over 4 threads give 3, 3, 3 and 1.
    // With 5 rows the chunk is 2 and the fourth thread is not needed.
    const int chunk = (p.height + threads - 1) / threads;
    int done = 0;
    try {
        for (int t = 0; t < threads; ++t) {
            const int from = t * chunk, to = std::min(p.height, from + chunk);
            if (from >= to) break;
            pool.emplace_back(rows, from, to);
            // Advanced only once the thread exists, so after a failed start the rows from here on
            // are still undone and fall to the caller. When all have started, done equals the
            // height and the call after the loop does nothing.
            done = to;
        }
    } catch (...) {
        // Fewer threads than asked: this one does the rest.
    }
    rows(done, p.height);
    // The workers hold references to p, grid and terms, so they must end before the return.
    for (std::thread& t : pool) t.join();
    return p;
}

CellOrder3D CellOrderFor(float theta) {
    CellOrder3D o;
    // Each branch covers 45 degrees and excludes its upper bound, except the last, which includes
    // 360. At 10 degrees the rows run from the north down and the columns from the east; at
    // exactly 45 the columns become the outer loop. NaN fails every comparison and ends up
    // invalid.
    if (theta < 45) o = {true, true, false, false};
    else if (theta < 90) o = {true, false, false, false};
    else if (theta < 135) o = {true, false, false, true};
    else if (theta < 180) o = {true, true, true, false};
    else if (theta < 225) o = {true, true, true, true};
    else if (theta < 270) o = {true, false, true, true};
    else if (theta < 315) o = {true, false, true, false};
    else if (theta <= 360) o = {true, true, false, true};
    else o.valid = false;
    return o;
}

}  // namespace orv
