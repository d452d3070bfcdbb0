// The DTED layer. The library reads the posts; the layer finds the cells, places them in the grid and
// tells the library how far apart the cell's profiles lie. That spacing comes from the cell's own
// header: the number of longitude lines depends on the latitude zone the producer used (one profile
// in six north of 80 degrees, for instance), so a table by latitude would stretch some cells.
#include "DtedLayer.h"

#include <QCoreApplication>
#include <QFile>
#include <cmath>

#include "Angles.h"
#include "OrvLibrary.h"
#include "Task.h"

namespace orv {
namespace {
constexpr qint64 kHeaderBytes = 3428;     // UHL, DSI and ACC records
constexpr qint64 kAltHeaderBytes = 3508;  // one more 80-byte record ahead of them
constexpr qint64 kRecordOverhead = 12;    // record header and checksum around the posts

// Blanks around the digits are accepted, but an empty or non-numeric field gives nothing rather
// than 0.
std::optional<int> Digits(const QByteArray& field) {
    bool ok = false;
    const int v = field.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

void Note(LayerReport* report, const QString& line) {
    if (report) report->add(line);
}
}  // namespace

std::optional<DtedUhlCounts> ParseDtedUhl(const QByteArray& uhl) {
    // The exact length guarantees that the fixed positions below exist, and also lets
    // ReadDtedHeader take character 26 without a check.
    if (uhl.size() != 80 || !uhl.startsWith("UHL")) return std::nullopt;
    const auto lonLines = Digits(uhl.mid(47, 4));
    const auto latPoints = Digits(uhl.mid(51, 4));
    if (!lonLines || !latPoints) return std::nullopt;
    return DtedUhlCounts{*lonLines, *latPoints};
}

std::optional<DtedCellHeader> ReadDtedHeader(const QString& file, bool altLayout) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const qint64 at = altLayout ? 80 : 0;
    if (!f.seek(at)) return std::nullopt;
    const QByteArray uhl = f.read(80);
    const std::optional<DtedUhlCounts> counts = ParseDtedUhl(uhl);
    if (!counts) return std::nullopt;
    DtedCellHeader h;
    h.longitudeLines = counts->longitudeLines;
    h.latitudePoints = counts->latitudePoints;
    if (altLayout) {
        h.libraryPosts = 1201;
    } else {
        const char level = uhl.at(26);
        // The level character selects the posts per profile: '1' means 3601, '0' means 121 and
        // anything else 1201.
        h.libraryPosts = level == '1' ? 3601 : level == '0' ? 121 : 1201;
    }
    // The latitude count must agree with the posts derived above, so a header that contradicts
    // itself is refused. The number of longitude lines may be smaller than the posts.
    if (h.longitudeLines < 2 || h.longitudeLines > 3601 || h.latitudePoints != h.libraryPosts)
        return std::nullopt;
    return h;
}

double DtedLongitudeSpacing(const DtedCellHeader& header) {
    // The result is in lines per degree, scaled so that a cell with as many lines as posts gives
    // 1200. With 601 lines and 3601 posts it is 600 * 1200 / 3600 = 200.
    return (header.longitudeLines - 1) * 1200.0 / (header.libraryPosts - 1);
}

QStringList DtedCellNames(int lat, int lon) {
    const QString folder =
        QStringLiteral("%1%2").arg(lon >= 0 ? 'E' : 'W').arg(std::abs(lon), 3, 10, QChar('0'));
    const QString file =
        QStringLiteral("%1%2").arg(lat >= 0 ? 'N' : 'S').arg(std::abs(lat), 2, 10, QChar('0'));
    // The order is the order of preference, and ExtractDted depends on it: index 2 stands for the
    // layout with the extra leading record, and the first name supplies the text of the question
    // about a missing file. For latitude 47 and longitude -9 the names start with
    // "dted/W009/N47.DT2" and the third is "dted/W0090000/N470000.DT1".
    return {QStringLiteral("dted/%1/%2.DT2").arg(folder, file),
            QStringLiteral("dted/%1/%2.DT1").arg(folder, file),
            "dted/" + folder + "0000/" + file + "0000.DT1",
            QStringLiteral("dted/%1/%2.DT0").arg(folder, file)};
}

bool ExtractDted(const QString& path, LayerReport* report) {
    CloseTileFileOf(ElevationSource::DTED);
    const bool cornersOk = ComputeMapCorners(MapInfo);
    const double dLat = double(MapBounds.lat1) - MapBounds.lat3;
    const double dLon = double(MapBounds.lon3) - MapBounds.lon1;
    const int w1 = MapGrid.upperX();
    const int h1 = MapGrid.upperY();
    // These tests guard the divisions by w1, h1, dLat and dLon below. If one fails, `stop` starts
    // out true and no cell is visited.
    const bool usable =
        cornersOk && w1 > 0 && h1 > 0 && dLat > 0 && dLon > 0 && std::isfinite(dLat) && std::isfinite(dLon);

    const DegreeTiles tiles = DegreeTilesOf(MapBounds, usable);
    TaskPartDone = 0;
    TaskPartTotal = tiles.count();
    // Grid rows are measured in 1200ths of a degree: 2 degrees over h1 = 600 give a step of 4.
    const float stepY = usable ? static_cast<float>(dLat * 1200 / h1) : 0;
    BeginTask(6);

    // The layer folder may name the folder that holds "dted" or the "dted" folder itself.
    QString root = LayerFolder(path);
    // The cell names already begin with "dted/", so that part is removed from the folder:
    // "maps/dted/" becomes "maps/". A lone "/" is kept as the root.
    if (root.size() > 1 && root.endsWith('/')) root.chop(1);
    if (root.size() > 5 && root.right(5).compare("/dted", Qt::CaseInsensitive) == 0) root.chop(5);
    if (!root.isEmpty()) root += '/';

    bool stop = !usable;
    for (int column = 0; column < tiles.columns && !stop; ++column) {
        const double i = tiles.firstLon + column;
        for (int j = tiles.firstLat; j <= tiles.lastLat && !stop; ++j) {
            QCoreApplication::processEvents();
            // The position uses the unwrapped longitude, so columns keep increasing across the 180
            // degree line; wrapping is applied to the file name alone. Rounding down lets a cell
            // begin outside the grid: with lon1 = 9.5, dLon = 2 and w1 = 100, the cell at 9 starts
            // at x0 = -25.
            const int x0 = static_cast<int>(std::floor((i - MapBounds.lon1) / dLon * w1));
            const int y0 = static_cast<int>(std::floor((j - MapBounds.lat3) / dLat * h1));
            const QStringList names = DtedCellNames(j, static_cast<int>(WrapDegrees180(i)));

            // The loop repeats only when the user chooses to retry, and then all the names are
            // looked up again. A cell that is found leaves it whether or not it could be read.
            for (;;) {
                QString file;
                int which = -1;
                for (int n = 0; n < names.size() && which < 0; ++n) {
                    bool found = false;
                    const QString hit = LookUp(root, names[n], &found);
                    if (found) {
                        file = hit;
                        which = n;
                    }
                }
                if (which >= 0) {
                    const bool alt = which == 2;
                    const auto header = ReadDtedHeader(file, alt);
                    if (!header) {
                        Note(report, QStringLiteral("%1 is not a readable DTED cell").arg(file));
                        break;
                    }
                    // A cell of 1201 lines with 1201 posts needs 3428 + 1201 * (2402 + 12) =
                    // 2902642 bytes. A shorter file is noted in the report and still handed to the
                    // library.
                    const qint64 need =
                        (alt ? kAltHeaderBytes : kHeaderBytes) +
                        qint64(header->longitudeLines) * (2LL * header->libraryPosts + kRecordOverhead);
                    if (QFile(file).size() < need)
                        Note(report,
                             QStringLiteral("%1 is shorter than its header says; read as far as it goes")
                                 .arg(file));
                    // The horizontal step is worked out per cell, since the number of longitude
                    // lines can differ between cells, whereas stepY holds for the whole map.
                    const float stepX = static_cast<float>(dLon * DtedLongitudeSpacing(*header) / w1);
                    if (!lib32::Load()) {
                        Note(report, QStringLiteral("%1 cannot be read: %2").arg(file, lib32::LastError()));
                        break;
                    }
                    OrvGrid grid = MapGrid.descriptor();
                    lib32::getdted(&grid, QFile::encodeName(file).constData(), alt ? -1 : 0, x0, y0, stepX,
                                   stepY);
                    break;
                }
                QString shown = root + names[0];
                shown.chop(1);  // the level digit
                const MissingChoice choice = AskMissingFile("DTED file not found.", shown + "0/1/2");
                if (choice != MissingChoice::Retry) break;
            }
            // This comes after both the event handling and the question, so a stop from either
            // ends the two outer loops. Otherwise the part counts as done, even when its cell was
            // missing or unreadable.
            if (TaskState == 0)
                stop = true;
            else
                ++TaskPartDone;
        }
    }

    const bool result = TaskState != 0;
    EndTask();
    return result;
}

}  // namespace orv
