// The GLOBE layer: finds the tiles that cover the map and resamples them bilinearly.
// Samples are the centres of 30" cells. A tile's west and north edges are placed on whole grid
// positions (rounded, halves to even), its first grid column and row being those positions.
#include "GlobeLayer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <vector>

#include "Angles.h"
#include "Paths.h"
#include "Task.h"

namespace orv {
namespace {
constexpr int kSamples = 10800;
constexpr qint64 kRowBytes = 2LL * kSamples;

void Note(LayerReport* report, const QString& line) {
    if (report) report->add(line);
}

// Source position of a grid position: the sample index, its fraction and whether the position has
// reached the far edge of the tile (the last grid row or column the tile serves).
struct Axis {
    int k;
    double f;
    bool lastOfTile;
};
Axis Locate(double s, int lastIndex) {
    // Compared before the conversion: a huge step puts the position beyond any int.
    if (s >= lastIndex + 1.0) return {lastIndex, 1.0, s >= lastIndex + 1.5};
    if (!(s >= 0)) return {0, 0.0, false};
    const int k = static_cast<int>(std::floor(s));
    return {k, s - k, false};
}

inline int Sample(const std::vector<uint8_t>& row, int k) {
    return static_cast<int16_t>(static_cast<uint16_t>(row[2 * k] | (row[2 * k + 1] << 8)));
}
}  // namespace

QString FindGlobeTile(const QString& folder, QChar letter) {
    bool found = false;
    const QString standard = LookUp(folder, QString(letter.toLower()) + "10g", &found);
    if (found) return standard;
    const QString dir = folder.isEmpty() ? QStringLiteral(".") : folder;
    for (const QString& name : ListFolder(dir, QString(letter) + "*")) {
        if (name.contains('.')) continue;
        const QString candidate = folder + name;
        if (QFileInfo(candidate).isFile()) return candidate;
    }
    return {};
}

GlobeReadResult ReadGlobeTile(const QString& file, int rows, double x0, double y0, double stepX, double stepY,
                              ElevationGrid& grid, const ProgressSink& progress) {
    QFile f(file);
    // Two rows at least: the reading holds a pair of rows.
    if (rows < 2 || !f.open(QIODevice::ReadOnly) || f.size() != rows * kRowBytes)
        return GlobeReadResult::Damaged;
    if (grid.empty() || !(stepX > 0) || !(stepY > 0) || !std::isfinite(x0) || !std::isfinite(y0))
        return GlobeReadResult::Read;
    const int lastRow = rows - 2;
    const int lastCol = kSamples - 2;
    const int w1 = grid.upperX();
    const int h1 = grid.upperY();
    std::vector<uint8_t> upper(kRowBytes), lower(kRowBytes);
    int loaded = -1;

    // A tile far outside the map starts beyond the grid (and never overflows the conversion).
    const int firstRow = static_cast<int>(std::clamp(std::ceil(y0), 0.0, h1 + 1.0));
    const int firstCol = static_cast<int>(std::clamp(std::ceil(x0), 0.0, w1 + 1.0));
    for (int r = firstRow; r <= h1;) {
        const Axis y = Locate((r - y0) * stepY - 0.5, lastRow);
        if (y.k != loaded) {
            if (!f.seek(y.k * kRowBytes) ||
                f.read(reinterpret_cast<char*>(upper.data()), kRowBytes) != kRowBytes ||
                f.read(reinterpret_cast<char*>(lower.data()), kRowBytes) != kRowBytes)
                return GlobeReadResult::Damaged;
            loaded = y.k;
        }
        for (int x = firstCol; x <= w1; ++x) {
            const Axis c = Locate((x - x0) * stepX - 0.5, lastCol);
            const int a = Sample(upper, c.k), b = Sample(upper, c.k + 1);
            const int cc = Sample(lower, c.k), d = Sample(lower, c.k + 1);
            if (a >= -499 && b >= -499 && cc >= -499 && d >= -499) {
                const double v = ((1 - c.f) * a + c.f * b) * (1 - y.f) + y.f * ((1 - c.f) * cc + c.f * d);
                grid.at(x, h1 - r) = static_cast<int16_t>(std::nearbyint(v));
            }
            if (c.lastOfTile) break;
        }
        ++r;
        if (!Report(progress, r)) return GlobeReadResult::Stopped;
        if (y.lastOfTile) break;
    }
    return GlobeReadResult::Read;
}

bool ExtractGlobe(const QString& path, LayerReport* report) {
    BeginTask(16);
    const ArcSecondPlacement place = PlaceArcSecondLayer();
    const bool usable = place.usable;
    const double lon1 = place.lon1, lon3 = place.lon3, lat1 = place.lat1, lat3 = place.lat3;
    const double colsPerDegree = place.colsPerDegree, rowsPerDegree = place.rowsPerDegree;
    const double stepX = place.stepX, stepY = place.stepY;
    const QString folder = LayerFolder(path);
    const ProgressSink sink = TaskProgressSink();

    bool stop = !usable;
    int i =
        usable ? std::max(0, static_cast<int>(std::floor((100 - std::clamp(lat1, -90.0, 90.0)) / 50))) : 4;
    for (int top = std::min(90, 100 - 50 * i); !stop && i <= 3 && top > std::max(-90.0, lat3);
         ++i, top = std::min(90, 100 - 50 * i)) {
        const int rows = (i == 0 || i == 3) ? 4800 : 6000;
        // Tile columns from the map's west edge, at most one turn of the globe (counted in doubles:
        // a map close to a pole reaches beyond any int).
        const double firstWest = std::floor((lon1 + 180) / 90) * 90 - 180;
        const int columns = TileWalkColumns(firstWest, TileWalkEastEdge(lon1, lon3), 90);
        for (int k = 0; !stop && k < columns; ++k) {
            const double west = firstWest + 90.0 * k;
            const double x0 = std::nearbyint((west - lon1) * colsPerDegree);
            const double y0 = std::nearbyint((lat1 - top) * rowsPerDegree);
            // Beyond 180 E the tiles of the first column come round again, beyond 180 W the last.
            const int column = static_cast<int>(WrapDegrees360(west + 180) / 90);
            const QChar letter(65 + 4 * i + column);
            for (;;) {
                const QString file = FindGlobeTile(folder, letter);
                if (!file.isEmpty()) {
                    if (ReadGlobeTile(file, rows, x0, y0, stepX, stepY, MapGrid, sink) ==
                        GlobeReadResult::Damaged)
                        Note(
                            report,
                            QStringLiteral("%1 is not a readable GLOBE tile of %2 rows").arg(file).arg(rows));
                    QCoreApplication::processEvents();
                    break;
                }
                if (AskMissingFile("GLOBE file not found.", folder + letter + "*") != MissingChoice::Retry)
                    break;
            }
            if (TaskState == 0) stop = true;
        }
    }

    const bool result = TaskState != 0;
    EndTask();
    return result;
}

}  // namespace orv
