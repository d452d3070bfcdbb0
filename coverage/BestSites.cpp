// The best-site search: cells laid over the picture, the rows of each position on worker threads,
// the counts and classes.
#include "BestSites.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ColorScale.h"
#include "OrderedPool.h"
#include "PolarCoverage.h"

namespace orv {

// Sizes the per-cell arrays to the grid and clears them, so a setup can be laid again on another
// grid. A cell stays unrated, with coordinates 0, when its row or column is outside or toLonLat
// returns false for its centre; later steps must test rated before using the coordinates.
void LayBestSitesCells(BestSitesSetup& s, const CellGrid& grid,
                       const std::function<bool(float x, float y, float& lon, float& lat)>& toLonLat) {
    s.grid = grid;
    s.columns = std::max(0, grid.columns());
    s.rows = std::max(0, grid.rows());
    const size_t cells = static_cast<size_t>(s.columns) * static_cast<size_t>(s.rows);
    s.rated.assign(cells, 0);
    s.longitude.assign(cells, 0.0f);
    s.latitude.assign(cells, 0.0f);
    for (int r = 0; r < s.rows; ++r) {
        if (!grid.rowInside(r)) continue;
        for (int c = 0; c < s.columns; ++c) {
            if (!grid.columnInside(c)) continue;
            float lon = 0, lat = 0;
            if (!toLonLat(static_cast<float>(grid.centreX(c)), static_cast<float>(grid.centreY(r)), lon, lat))
                continue;
            const size_t at = s.cell(c, r);
            s.rated[at] = 1;
            s.longitude[at] = lon;
            s.latitude[at] = lat;
        }
    }
}

namespace {

struct RowResult {
    std::vector<uint8_t> served;
    int runs = 0;
    int failed = 0;
    QString failure;
};

// Works out one row for one position. The link belongs to the calling worker and is reused from
// job to job, perhaps for another position, so the position's values are copied in before any cell
// is computed.
RowResult ComputeRow(const BestSitesSetup& s, const CellLinkEnd& p, int r, LinkContext& link) {
    RowResult out;
    out.served.assign(static_cast<size_t>(s.columns), 0);
    // The worker's state takes this position's link: gains, model inputs and the pair it belongs to.
    link.LinkParams = p.link.LinkParams;
    link.GainAB = p.link.GainAB;
    link.GainBA = p.link.GainBA;
    link.loadedA = p.link.loadedA;
    link.loadedB = p.link.loadedB;
    link.loadedNet = p.link.loadedNet;
    // The weaker direction decides: with gains of 150 and 146 dB and a total loss of 147 dB the
    // margin is -1 dB, so the cell is not served although one direction has 3 dB left.
    const double gain = std::min(link.GainAB, link.GainBA);
    for (int c = 0; c < s.columns; ++c) {
        const size_t at = s.cell(c, r);
        if (!s.rated[at]) continue;
        const CellLink l = ComputeCellLink(p, link, s.longitude[at], s.latitude[at]);
        // A cell without a profile counts neither as a model run nor as a failure, and stays
        // unserved.
        if (!l.profile) continue;
        ++out.runs;
        if (!l.ok) {
            if (out.failed++ == 0) out.failure = CellLinkFailureText(l.failure);
            continue;
        }
        // The worst margin of the link at the mobile's end; 0 dB does not reach it.
        if (gain - link.LinkParams.TotalLoss > 0) out.served[static_cast<size_t>(c)] = 1;
    }
    return out;
}

}  // namespace

BestSitesOutcome RunBestSites(
    const BestSitesSetup& s, const ProgressSink& sink, int threads,
    const std::function<bool(int k, const std::vector<uint8_t>& served)>& onPosition) {
    BestSitesOutcome out;
    out.reach.assign(static_cast<size_t>(s.columns) * static_cast<size_t>(s.rows), 0);
    const int positions = static_cast<int>(s.positions.size());
    if (positions == 0 || s.rows == 0 || s.columns == 0) {
        // Positions without cells are used all the same: every cell they reach is none.
        if (s.rows == 0 || s.columns == 0) out.used = positions;
        return out;
    }
    const int workers = threads > 0 ? threads : CoverageThreadCount();
    // Jobs run position by position, row by row: with 100 rows, job 250 is row 50 of position 2,
    // both counted from 0.
    const int jobs = positions * s.rows;
    // One link state per worker, so rows computed at the same time don't overwrite each other's
    // losses.
    std::vector<LinkContext> links(static_cast<size_t>(std::max(workers, 1)));
    OrderedPool<RowResult> pool(jobs, workers, [&](int job, int worker) {
        return ComputeRow(s, s.positions[static_cast<size_t>(job / s.rows)], job % s.rows,
                          links[static_cast<size_t>(worker)]);
    });
    std::vector<uint8_t> served(out.reach.size(), 0);
    int job = 0;
    while (job < jobs) {
        const int p = job / s.rows, r = job % s.rows;
        const int percent = std::max(1, static_cast<int>(static_cast<int64_t>(p + 1) * 100 / positions));
        // The merge relies on results arriving in job order. An empty result after the 50 ms wait
        // leaves job unchanged, so the same row is awaited again.
        std::optional<RowResult> row = pool.next(std::chrono::milliseconds(50));
        if (!row) {
            // Still computing: keep the window answering and the Stop button heard.
            if (!Report(sink, percent)) {
                out.stopped = true;
                break;
            }
            continue;
        }
        out.modelRuns += row->runs;
        // Tested before this row's failures are added, so the text kept is that of the first
        // failure in job order.
        if (row->failed > 0 && out.failedRuns == 0) out.failure = row->failure;
        out.failedRuns += row->failed;
        for (int c = 0; c < s.columns; ++c) {
            const uint8_t v = row->served[static_cast<size_t>(c)];
            served[s.cell(c, r)] = v;
            out.reach[s.cell(c, r)] += v;
        }
        ++job;
        if (r == s.rows - 1) {
            // The last row completes the position: only now does it count as used, and served
            // holds its whole map for onPosition. The map is cleared afterwards for the next
            // position.
            ++out.used;
            if (onPosition && !onPosition(out.used, served)) {
                out.stopped = true;
                break;
            }
            std::fill(served.begin(), served.end(), 0);
        }
        if (!Report(sink, percent)) {
            out.stopped = true;
            break;
        }
    }
    pool.stop();
    return out;
}

// Class 0 lies below minPercent, classes 1 to 10 split the span up to 100 evenly, and 11 is 100
// percent. With a minimum of 50, 49 gives 0, 50 gives 1, 74 gives 5 and 100 gives 11.
int BestSitesClass(double percent, double minPercent) {
    const double span = 100.0 - minPercent;
    // A minimum of 100 or more leaves no span to divide by, so just two classes remain.
    if (!(span > 0)) return percent >= 100.0 ? 11 : 0;
    const double x = std::floor((percent - minPercent) / span * 10.0 + 1.0);
    return static_cast<int>(std::clamp(x, 0.0, 11.0));
}

// Entry i is the percentage at which class i + 1 begins: a minimum of 50 gives 50, 55 and so on up
// to 100.
std::array<float, 11> BestSitesThresholds(double minPercent) {
    std::array<float, 11> t{};
    for (int i = 0; i <= 10; ++i)
        t[static_cast<size_t>(i)] = static_cast<float>((100.0 - minPercent) * i / 10.0 + minPercent);
    return t;
}

namespace {

void FillCell(QPainter& p, const BestSitesSetup& s, int c, int r, uint32_t color) {
    p.setBrush(QColor(RedOf(color), GreenOf(color), BlueOf(color)));
    p.drawRect(s.grid.box(c, r));
}

// The colour is ANDed with the picture's bits: white takes the cell colour, while black lines and
// text stay black. Without a pen or antialiasing the cells get no outline or blended edges.
QPainter& MaskPainter(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    p.setPen(Qt::NoPen);
    return p;
}

}  // namespace

void PaintBestSites(const BestSitesSetup& s, const BestSitesOutcome& o, double minPercent,
                    const std::array<uint32_t, 12>& colors, QImage& canvas) {
    // Also keeps the division by used below from dividing by zero.
    if (o.used < 1) return;
    QPainter p(&canvas);
    MaskPainter(p);
    for (int r = 0; r < s.rows; ++r)
        for (int c = 0; c < s.columns; ++c) {
            const size_t at = s.cell(c, r);
            if (!s.rated[at]) continue;
            const double percent = static_cast<double>(o.reach[at]) / o.used * 100.0;
            FillCell(p, s, c, r, colors[static_cast<size_t>(BestSitesClass(percent, minPercent))]);
        }
}

// Unserved cells are left untouched here, whereas PaintBestSites also colours rated cells that no
// position reaches. The map needs one entry per grid cell, as onPosition receives it.
void PaintServedCells(const BestSitesSetup& s, const std::vector<uint8_t>& served, uint32_t color,
                      QImage& canvas) {
    QPainter p(&canvas);
    MaskPainter(p);
    for (int r = 0; r < s.rows; ++r)
        for (int c = 0; c < s.columns; ++c)
            if (served[s.cell(c, r)]) FillCell(p, s, c, r, color);
}

}  // namespace orv
