// The cartesian cell walk: cell geometry, one link per cell and fixed end, rows on worker threads
// handed back in order.
#include "CellWalker.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "OrderedPool.h"
#include "OrvLibrary.h"
#include "PicTransform.h"
#include "PolarCoverage.h"

namespace orv {

int16_t CoverageSelectionOnly = 0;

namespace {

enum : int16_t { NoFailure = 0, FailNoProfile = 1, FailNotLoaded = 2, FailDll = 3, FailOther = 4 };

int16_t FailureCode(const QString& text) {
    if (text == QLatin1String(NoProfileText)) return FailNoProfile;
    if (text == QLatin1String(NotLoadedText)) return FailNotLoaded;
    if (text == QLatin1String(DllErrorText)) return FailDll;
    return FailOther;
}

int32_t CellCount(int32_t extent, int32_t size) {
    if (extent <= 0) return 0;
    return static_cast<int32_t>(std::nearbyint(static_cast<double>(extent) / size));
}

}  // namespace

CellGrid CellGrid::Make(int32_t width, int32_t height, int32_t size) {
    CellGrid g;
    g.size = std::max<int32_t>(1, size);
    g.nx = CellCount(width, g.size) - 1;
    g.ny = CellCount(height, g.size) - 1;
    return g;
}

void CellGrid::select(const QRect& selection) {
    selectionOnly = true;
    left = selection.left();
    top = selection.top();
    right = left + selection.width();
    bottom = top + selection.height();
}

bool CellGrid::rowInside(int32_t y) const {
    if (!selectionOnly) return true;
    const double c = centreY(y);
    return top <= c && c < bottom;
}

bool CellGrid::columnInside(int32_t x) const {
    if (!selectionOnly) return true;
    const double c = centreX(x);
    return left <= c && c < right;
}

QString CellLinkFailureText(int16_t failure) {
    switch (failure) {
    case FailNoProfile: return QString::fromLatin1(NoProfileText);
    case FailNotLoaded: return QString::fromLatin1(NotLoadedText);
    case FailDll: return QString::fromLatin1(DllErrorText);
    case FailOther: return QStringLiteral("model failure");
    default: return {};
    }
}

CellLink ComputeCellLink(const CellLinkEnd& end, LinkContext& ctx, float lon, float lat) {
    CellLink out;
    const int16_t n = end.fixedIsA ? ProfileFromMapAt(ctx, end.longitude, end.latitude, lon, lat)
                                   : ProfileFromMapAt(ctx, lon, lat, end.longitude, end.latitude);
    if (n <= 0) return out;
    out.profile = true;
    if (end.groundElevation) ctx.Profile[end.fixedIsA ? 3 : static_cast<size_t>(n) + 3] = *end.groundElevation;
    out.pathAzimuth = ctx.PathAzimuth;
    out.pathMetres = ctx.Profile[1] * ctx.Profile[2];
    // The pattern looks from the fixed unit toward the cell.
    const double toward = end.fixedIsA ? ctx.PathAzimuth : std::fmod(ctx.PathAzimuth + 180.0, 360.0);
    out.patternGain = PatternGainToward(end.pattern, toward, end.antennaAzimuth);
    const LinkMargin m = RunLinkModel(ctx, ctx.loadedA, ctx.loadedB, ctx.loadedNet, 1);
    out.ok = m.ok;
    out.totalLoss = static_cast<float>(ctx.LinkParams.TotalLoss);
    if (!m.ok) out.failure = FailureCode(m.failure);
    return out;
}

CellWalkOutcome WalkCells(const CellWalkSetup& s, const std::function<void(const CellRow&)>& paintRow,
                          const ProgressSink& sink, int threads) {
    CellWalkOutcome out;
    const CellGrid& g = s.grid;
    const int32_t rows = std::max<int32_t>(0, g.rows());
    const int32_t columns = std::max<int32_t>(0, g.columns());
    const int ends = static_cast<int>(s.ends.size());
    if (rows == 0) return out;
    // Workers only read the library's bindings: make them here, on the calling thread.
    if (ends > 0 && !lib32::BindForThreads()) {
        out.libraryMissing = true;
        return out;
    }

    const int workers = threads > 0 ? threads : CoverageThreadCount();
    std::vector<std::vector<LinkContext>> contexts(static_cast<size_t>(std::max(workers, 1)));
    for (auto& c : contexts)
        for (const CellLinkEnd& e : s.ends) c.push_back(e.link);

    const auto computeRow = [&](int32_t y, int worker) {
        CellRow row;
        row.y = y;
        row.ends = ends;
        row.computed.assign(static_cast<size_t>(columns), 0);
        row.lon.assign(static_cast<size_t>(columns), 0.0f);
        row.lat.assign(static_cast<size_t>(columns), 0.0f);
        row.links.resize(static_cast<size_t>(columns) * static_cast<size_t>(ends));
        if (!g.rowInside(y)) return row;
        std::vector<LinkContext>& links = contexts[static_cast<size_t>(worker)];
        for (int32_t x = 0; x < columns; ++x) {
            if (!g.columnInside(x)) continue;
            float lon = 0, lat = 0;
            if (!PixelToLonLat(s.picture, s.pictureWidth, s.pictureHeight, static_cast<float>(g.centreX(x)),
                               static_cast<float>(g.centreY(y)), lon, lat))
                continue;
            row.computed[static_cast<size_t>(x)] = 1;
            row.lon[static_cast<size_t>(x)] = lon;
            row.lat[static_cast<size_t>(x)] = lat;
        }
        // The row's profiles end by end: neighbouring cells' profiles from one end cross nearly the
        // same grid cells, which are still in the cache for the next one, and the end's model
        // state stays there too. Each end still sees its cells from west to east.
        for (int e = 0; e < ends; ++e)
            for (int32_t x = 0; x < columns; ++x)
                if (row.computed[static_cast<size_t>(x)] != 0)
                    row.links[static_cast<size_t>(x) * static_cast<size_t>(ends) + static_cast<size_t>(e)] =
                        ComputeCellLink(s.ends[static_cast<size_t>(e)], links[static_cast<size_t>(e)],
                                        row.lon[static_cast<size_t>(x)], row.lat[static_cast<size_t>(x)]);
        return row;
    };

    // Rows the workers may finish ahead of the painting: a few per worker at least, and no more
    // than about 64 MB of them.
    const size_t rowBytes = static_cast<size_t>(columns) * (9 + sizeof(CellLink) * static_cast<size_t>(std::max(ends, 1)));
    const int window = static_cast<int>(std::clamp<size_t>((size_t{64} << 20) / std::max<size_t>(rowBytes, 1),
                                                           static_cast<size_t>(4 * std::max(workers, 1)), 4096));
    OrderedPool<CellRow> pool(rows, workers, computeRow, 0, window);
    int32_t y = 0;
    while (y < rows) {
        std::optional<CellRow> row = pool.next(std::chrono::milliseconds(50));
        if (!row) {
            // Still computing: keep the window answering and the Stop button heard.
            if (!Report(sink, std::max(y - 1, 0))) {
                out.stopped = true;
                break;
            }
            continue;
        }
        for (const CellLink& l : row->links) {
            if (l.profile && !l.ok) {
                if (out.failedLinks++ == 0) out.firstFailure = l.failure;
            }
        }
        if (paintRow) paintRow(*row);
        ++out.rowsDone;
        if (!Report(sink, y)) {
            out.stopped = true;
            break;
        }
        ++y;
    }
    pool.stop();
    return out;
}

}  // namespace orv
