// Bilinear reading of SRTM tiles. Only the two tile rows that bracket the current grid row are held;
// each pair is read once and reused for the grid rows between them.
#include "HgtReader.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <vector>

#include "NearestWhole.h"

namespace orv {

QString HgtTileName(int lat, int lon) {
    return QStringLiteral("%1%2%3%4.hgt")
        .arg(lat >= 0 ? 'N' : 'S')
        .arg(std::abs(lat), 2, 10, QChar('0'))
        .arg(lon >= 0 ? 'E' : 'W')
        .arg(std::abs(lon), 3, 10, QChar('0'));
}

namespace {

// std::nearbyint of an interpolated elevation, without a library call where it is in range.
inline double NearestElevation(double v) {
    if (!(std::fabs(v) < 2251799813685248.0)) return std::nearbyint(v);  // 2^51
    return NearestWhole(v);
}

}  // namespace

HgtReadResult ReadHgtTile(const QString& file, float x0, float y0, float stepX, float stepY,
                          ElevationGrid& grid, const ProgressSink& progress) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return HgtReadResult::Missing;
    const qint64 size = f.size();
    if (!IsHgtSize(size)) return HgtReadResult::Damaged;
    if (grid.empty() || !(stepX > 0) || !(stepY > 0) || !std::isfinite(x0) || !std::isfinite(y0))
        return HgtReadResult::Read;  // nothing of the grid lies on the tile

    int n = 1201;
    if (size == HgtBytes1) {
        n = 3601;
        stepX *= 3;
        stepY *= 3;
    }
    const int last = n - 1;
    const qint64 rowBytes = 2LL * n;
    const int w1 = grid.upperX();
    const int h1 = grid.upperY();
    std::vector<uint8_t> upper(rowBytes), lower(rowBytes);
    int heldRow = -1;

    auto sample = [](const std::vector<uint8_t>& row, int k) {
        return DecodeHgtSample(row[2 * k], row[2 * k + 1]);
    };

    // The first grid row and column on or inside the tile's edges: with a fractional edge the one
    // before it would lie outside the tile, before the first sample of a row. A tile far outside
    // the map starts beyond the grid (and never overflows the conversion).
    const int firstRow = static_cast<int>(std::clamp(std::ceil(double(y0)), 0.0, h1 + 1.0));
    const int firstCol = static_cast<int>(std::clamp(std::ceil(double(x0)), 0.0, w1 + 1.0));
    // Every row samples the same tile columns with the same weights: found once per tile, up to
    // the tile's east edge.
    struct Column {
        int h;          // western sample
        double fx;      // weight of the eastern one
        double restFx;  // 1 - fx
    };
    std::vector<Column> columns;
    for (int c = firstCol; c <= w1; ++c) {
        const double g = (c - static_cast<double>(x0)) * stepX;
        if (!(g < last)) break;
        const int h = static_cast<int>(std::floor(g));
        const double fx = g - h;
        columns.push_back({h, fx, 1 - fx});
    }
    for (int r = firstRow; r <= h1; ++r) {
        const double d = (r - static_cast<double>(y0)) * stepY;
        // Checked before the conversion: a huge step puts the row beyond any int.
        if (!(d < last + 1.0)) break;  // the tile's south edge lies above this row
        const int e = static_cast<int>(std::floor(d));
        const double fy = d - e;
        if (e < last && e > heldRow) {
            if (!f.seek(e * rowBytes) ||
                f.read(reinterpret_cast<char*>(upper.data()), rowBytes) != rowBytes ||
                f.read(reinterpret_cast<char*>(lower.data()), rowBytes) != rowBytes)
                return HgtReadResult::Damaged;
            heldRow = e;
        }
        if (e < last && !columns.empty()) {
            int16_t* out = &grid.at(firstCol, h1 - r);
            const double restFy = 1 - fy;
            for (std::size_t i = 0; i < columns.size(); ++i) {
                const Column& col = columns[i];
                const int nw = sample(upper, col.h), ne = sample(upper, col.h + 1);
                const int sw = sample(lower, col.h), se = sample(lower, col.h + 1);
                if (nw > -1000 && ne > -1000 && sw > -1000 && se > -1000) {
                    const double v = (col.restFx * nw + col.fx * ne) * restFy + fy * (col.restFx * sw + col.fx * se);
                    out[i] = static_cast<int16_t>(NearestElevation(v));
                }
            }
        }
        if (!Report(progress, r + 1)) return HgtReadResult::Stopped;
        if (e >= last) break;
    }
    return HgtReadResult::Read;
}

}  // namespace orv
