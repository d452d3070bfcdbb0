// The BIL layer. Side files are found from the data file's own name (up to its last dot), so a
// folder with a dot in its name or a name with several dots still finds them. A data file shorter
// than its header announces is refused as a whole rather than read past its end.
#include "BilLayer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <cmath>
#include <limits>

#include "Paths.h"
#include "Settings.h"
#include "Task.h"

namespace orv {
namespace {
constexpr qint64 kMaxSideFileBytes = 1 << 20;
// This limit also keeps the size arithmetic small: two sides of 2^20 at two bytes a sample give
// 2^41, well within qint64.
constexpr int kMaxRasterSide = 1 << 20;

// Lines split at LF, with the characters up to `dropUpTo` (code) removed from each.
QList<QByteArray> Lines(const QByteArray& text, char dropUpTo) {
    QList<QByteArray> lines;
    QByteArray current;
    // Blank lines stay in the list as empty entries, so positions still match line numbers, which
    // ParseBilWorld depends on. A carriage return falls under both limits in use and disappears.
    for (char ch : text) {
        if (ch == '\n') {
            lines << current;
            current.clear();
        } else if (static_cast<unsigned char>(ch) > static_cast<unsigned char>(dropUpTo)) {
            current += ch;
        }
    }
    if (!current.isEmpty()) lines << current;  // a last line without its line end still counts
    return lines;
}

int WholeNumber(const QByteArray& text) {
    const double v = PointNumber(QString::fromLatin1(text));
    // Negative, infinite, not-a-number and oversized values all become 0, which ReadBilFile later
    // refuses as fewer than two rows or columns. The test precedes the cast because such values
    // may not fit an int.
    if (!std::isfinite(v) || v < 0 || v > kMaxRasterSide) return 0;
    return static_cast<int>(std::nearbyint(v));
}

QByteArray ReadSideFile(const QString& path, bool* ok) {
    QFile f(path);
    *ok = f.open(QIODevice::ReadOnly) && f.size() <= kMaxSideFileBytes;
    return *ok ? f.readAll() : QByteArray();
}
}  // namespace

std::optional<BilHeader> ParseBilHeader(const QByteArray& text) {
    BilHeader h;
    // The limit 31 keeps the blank (32), which separates key from value here. Tabs are dropped, so
    // they do not separate anything.
    for (const QByteArray& line : Lines(text, 31)) {
        // The search starts at position 1, so one leading blank is not taken for the separator.
        // "NROWS   6000" splits at the first blank, and trimming removes the others. Lines without
        // a blank and unknown keys are ignored.
        const int space = line.indexOf(' ', 1);
        if (space < 1) continue;
        const QByteArray key = line.left(space).trimmed().toUpper();
        const QByteArray value = line.mid(space + 1).trimmed().toUpper();
        if (key == "NROWS")
            h.rows = WholeNumber(value);
        else if (key == "NCOLS")
            h.cols = WholeNumber(value);
        else if (key == "BYTEORDER") {
            if (value != "I") return std::nullopt;
        } else if (key == "LAYOUT") {
            if (value != "BIL") return std::nullopt;
        } else if (key == "NBITS") {
            if (value == "8")
                h.bits = 8;
            else if (value == "16")
                h.bits = 16;
            else
                return std::nullopt;
        } else if (key == "NBANDS") {
            if (value != "1") return std::nullopt;
        }
    }
    return h;
}

BilWorld ParseBilWorld(const QByteArray& text) {
    BilWorld w;
    const QList<QByteArray> lines = Lines(text, 32);
    auto value = [&](int n) { return n < lines.size() ? PointNumber(QString::fromLatin1(lines[n])) : 0.0; };
    w.A = value(0);
    w.E = value(3);
    w.C = value(4);
    w.F = value(5);
    return w;
}

BilReadResult ReadBilFile(const QString& path, QString* why) {
    auto skip = [why](BilReadResult r, const QString& text) {
        if (why) *why = text;
        return r;
    };
    const QFileInfo info(path);
    const QString name = info.fileName();
    const int dot = name.lastIndexOf('.');
    if (dot < 0) return skip(BilReadResult::Skipped, QStringLiteral("%1 has no extension").arg(path));
    const QString folder = LayerFolder(info.path());
    // The base keeps its final dot, so "n40.w100.bil" gives "n40.w100.", ready for "hdr" or "blw"
    // to be added.
    const QString base = name.left(dot + 1);

    bool found = false, ok = false;
    const QString headerPath = LookUp(folder, base + "hdr", &found);
    const QByteArray headerText = found ? ReadSideFile(headerPath, &ok) : QByteArray();
    if (!found || !ok)
        return skip(BilReadResult::Skipped, QStringLiteral("%1: no header %2").arg(path, headerPath));
    const auto header = ParseBilHeader(headerText);
    if (!header)
        return skip(BilReadResult::Skipped,
                    QStringLiteral("%1: a raster kind this reader does not take").arg(path));
    const QString worldPath = LookUp(folder, base + "blw", &found);
    const QByteArray worldText = found ? ReadSideFile(worldPath, &ok) : QByteArray();
    if (!found || !ok)
        return skip(BilReadResult::Skipped, QStringLiteral("%1: no world file %2").arg(path, worldPath));
    const BilWorld world = ParseBilWorld(worldText);
    const int rows = header->rows, cols = header->cols;
    if (world.A == 0 || world.E == 0 || !std::isfinite(world.A) || !std::isfinite(world.E) || rows < 2 ||
        cols < 2)
        return skip(BilReadResult::Skipped, QStringLiteral("%1: incomplete header or world file").arg(path));

    const int bytes = header->bits / 8;
    // The size is computed in 64 bits and compared with the file before any sample is touched;
    // `at` does no bounds check of its own and relies on this.
    const qint64 need = qint64(rows) * cols * bytes;
    QFile data(path);
    if (!data.open(QIODevice::ReadOnly))
        return skip(BilReadResult::Damaged, QStringLiteral("%1 cannot be read").arg(path));
    if (data.size() < need)
        return skip(
            BilReadResult::Damaged,
            QStringLiteral("%1 holds %2 bytes, its header says %3").arg(path).arg(data.size()).arg(need));
    // Mapping avoids loading the whole raster; if it fails, the samples are read into `copy`. Both
    // `data` and `copy` must live as long as `samples` is used.
    const uchar* samples = data.map(0, need);
    QByteArray copy;
    if (!samples) {
        copy = data.read(need);
        if (copy.size() != need)
            return skip(BilReadResult::Damaged, QStringLiteral("%1 cannot be read").arg(path));
        samples = reinterpret_cast<const uchar*>(copy.constData());
    }
    auto at = [&](int kx, int ky) -> int {
        const qint64 i = qint64(ky) * cols + kx;
        if (bytes == 1) return samples[i];
        // The low byte comes first, and the cast through int16_t restores the sign: bytes F1 D8
        // form 0xD8F1, which is -9999. Samples of 8 bits are unsigned, 0 to 255.
        return static_cast<int16_t>(static_cast<uint16_t>(samples[2 * i] | (samples[2 * i + 1] << 8)));
    };

    const int w1 = MapGrid.upperX();
    const int h1 = MapGrid.upperY();
    // A grid without extent would mean dividing by zero below.
    if (w1 < 1 || h1 < 1) return BilReadResult::Read;
    const double dLat = (double(MapBounds.lat1) - MapBounds.lat3) / h1;
    const double dLon = (double(MapBounds.lon3) - MapBounds.lon1) / w1;
    double lat = MapBounds.lat3;
    for (int y = 0; y <= h1; ++y) {
        // The fractional row of this latitude in the raster. With F = 50 and E = -0.25, latitude
        // 49.375 gives 2.5: rows 2 and 3, half and half.
        const float sy = static_cast<float>((lat - world.F) / world.E);
        const double kyf = std::floor(sy);
        // The last row is excluded because the blend also needs row ky + 1. The test is made on
        // the double, before the cast, so values far outside the raster never reach an int.
        if (kyf >= 0 && kyf < rows - 1) {
            const int ky = static_cast<int>(kyf);
            const double fy = sy - ky;
            double lon = MapBounds.lon1;
            // The longitude advances in the loop header so that the `continue` statements below
            // still move it along with x.
            for (int x = 0; x <= w1; ++x, lon += dLon) {
                const float sx = static_cast<float>((lon - world.C) / world.A);
                const double kxf = std::floor(sx);
                if (!(kxf >= 0 && kxf < cols - 1)) continue;
                const int kx = static_cast<int>(kxf);
                const double fx = sx - kx;
                const int a = at(kx, ky), b = at(kx + 1, ky), c = at(kx, ky + 1), d = at(kx + 1, ky + 1);
                // One 16-bit corner below -999 is enough to leave the grid cell as it was, so such
                // values are not blended into neighbouring heights.
                if (bytes == 2 && (a < -999 || b < -999 || c < -999 || d < -999)) continue;
                // Blends along x in both rows, then along y. Corners 100, 200, 300 and 400 with fx
                // = 0.5 and fy = 0.25 give 150 and 350, then 150 * 0.75 + 350 * 0.25 = 200.
                const double v = (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy;
                MapGrid.at(x, y) = static_cast<int16_t>(std::nearbyint(v));
            }
        }
        lat += dLat;
        QCoreApplication::processEvents();
        // TaskState is read after events have been handled, so a stop raised by one of them takes
        // effect at the end of this row. Rows already written stay in the grid.
        if (TaskState == 0) return BilReadResult::Stopped;
        SetProgress(static_cast<float>(y));
    }
    return BilReadResult::Read;
}

bool ExtractBil(const QString& path, LayerReport* report) {
    BeginTask(17);
    // The corners must be computed before the files are read, because ReadBilFile places its
    // samples by MapBounds. If that fails, the list stays empty and no raster is read.
    const bool cornersOk = ComputeMapCorners(MapInfo);
    const QString folder = LayerFolder(path);
    const QString dir = folder.isEmpty() ? QStringLiteral(".") : folder;
    const QStringList names = cornersOk ? ListFolder(dir, "*.bil") : QStringList();
    for (const QString& name : names) {
        const QString file = folder + name;
        if (!QFileInfo(file).isFile()) continue;
        QString why;
        // Rasters are written one after another into the same grid, so where two overlap the later
        // one in the listing wins.
        const BilReadResult r = ReadBilFile(file, &why);
        // Skipped rasters are passed over without an entry; the report receives damaged ones.
        if (r == BilReadResult::Damaged && report) report->add(why);
        if (TaskState == 0) break;
    }
    const bool result = TaskState > 0;
    EndTask();
    return result;
}

}  // namespace orv
