// The GTOPO30 layer. The library reads the samples; the layer finds the tiles and places them: a
// tile's west edge and north edge go to the library as whole grid positions (rounded, halves to
// even), so every tile of a map is placed on the same grid lines.
#include "Gtopo30Layer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "Angles.h"
#include "OrvLibrary.h"
#include "Task.h"

namespace orv {
namespace {
void Note(LayerReport* report, const QString& line) {
    if (report) report->add(line);
}

constexpr qint64 kTileBytes = 4800LL * 6000 * 2;
constexpr qint64 kPolarTileBytes = 7200LL * 3600 * 2;
}  // namespace

QString Gtopo30TileName(int west, int north) {
    west = static_cast<int>(WrapDegrees180(west));
    return QStringLiteral("%1%2%3%4")
        .arg(west > 0 ? 'E' : 'W')
        .arg(std::abs(west), 3, 10, QChar('0'))
        .arg(north >= 0 ? 'N' : 'S')
        .arg(std::abs(north), 2, 10, QChar('0'));
}

bool ExtractGtopo30(const QString& path, LayerReport* report) {
    CloseTileFileOf(ElevationSource::GTOPO30);
    BeginTask(2);
    const ArcSecondPlacement place = PlaceArcSecondLayer();
    const bool usable = place.usable;
    const double lon1 = place.lon1, lon3 = place.lon3, lat1 = place.lat1, lat3 = place.lat3;
    const double colsPerDegree = place.colsPerDegree, rowsPerDegree = place.rowsPerDegree;
    const double stepX = place.stepX, stepY = place.stepY;
    const QString folder = LayerFolder(path);

    bool stop = !usable;
    // Tile rows from the map's north edge, no further north than the pole; tile columns from its
    // west edge, at most one turn of the globe (counted in doubles: a map close to a pole reaches
    // beyond any int).
    int north =
        usable ? 90 - static_cast<int>(std::floor((90 - std::clamp(lat1, -90.0, 90.0)) / 50)) * 50 : 0;
    const double east = TileWalkEastEdge(lon1, lon3);
    for (; !stop && north > std::max(-90.0, lat3); north -= 50) {
        const bool polar = north <= -60;
        const int width = polar ? 60 : 40;
        const double firstWest = std::floor((lon1 + 180) / width) * width - 180;
        const int columns = TileWalkColumns(firstWest, east, width);
        for (int k = 0; !stop && k < columns; ++k) {
            const double west = firstWest + static_cast<double>(width) * k;
            const double x0 = std::nearbyint((west - lon1) * colsPerDegree);
            QCoreApplication::processEvents();
            const double y0 = std::nearbyint((lat1 - north) * rowsPerDegree);
            const QString name = Gtopo30TileName(static_cast<int>(WrapDegrees180(west)), north);
            for (;;) {
                bool found = false;
                const QString file = LookUp(folder, name + '/' + name + ".dem", &found);
                if (found) {
                    const qint64 size = QFileInfo(file).size();
                    if (size != (polar ? kPolarTileBytes : kTileBytes)) {
                        Note(report, QStringLiteral("%1 is not a GTOPO30 tile of this row (%2 bytes)")
                                         .arg(file)
                                         .arg(size));
                    } else if (!lib32::Load()) {
                        Note(report, QStringLiteral("%1 cannot be read: %2").arg(file, lib32::LastError()));
                    } else {
                        OrvGrid grid = MapGrid.descriptor();
                        lib32::gettopo30(&grid, QFile::encodeName(file).constData(), x0, y0, stepX, stepY,
                                         polar ? 1 : 0);
                        QCoreApplication::processEvents();
                    }
                    break;
                }
                if (AskMissingFile("GTOPO30 file not found.", file) != MissingChoice::Retry) break;
            }
            if (TaskState == 0) stop = true;
        }
    }

    const bool result = TaskState != 0;
    EndTask();
    return result;
}

}  // namespace orv
