// ADRG reading: tagged records found by scanning, fixed-width ASCII fields, the tile index map; and
// the tiles covering an area painted by the library's getadrg.
#include "AdrgReader.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <optional>

#include "ChartFiles.h"
#include "OrvLibrary.h"

namespace orv {

namespace {

constexpr qint64 kMaxHeaderFile = 16 << 20;  // far more than any transmittal or general information file
constexpr int64_t kTileBytes = 3 * 128 * 128;

// The offset of the first record tag `tag` that follows a field terminator (0x1E); a byte 0 or the
// end of the data ends the scan without one.
std::optional<qsizetype> FindTag(const QByteArray& data, const char* tag) {
    const qsizetype n = qsizetype(qstrlen(tag));
    for (qsizetype i = 0; i < data.size(); ++i) {
        const char c = data[i];
        if (c == 0) return std::nullopt;
        if (c == 0x1E && i + 1 + n <= data.size() && data.mid(i + 1, n) == tag) return i + 1;
    }
    return std::nullopt;
}

// `width` bytes at `at`, or nothing when the data is shorter.
std::optional<QByteArray> Field(const QByteArray& data, qsizetype at, qsizetype width) {
    if (at < 0 || at + width > data.size()) return std::nullopt;
    return data.mid(at, width);
}

// A whole number written in digits, blanks around it allowed.
std::optional<int64_t> Digits(const QByteArray& text) {
    const QByteArray t = text.trimmed();
    if (t.isEmpty() || t.size() > 12) return std::nullopt;
    int64_t v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// "+dddmmss.ss" (degreeDigits 3) or "+ddmmss.ss" (2): degrees, minutes, seconds with hundredths.
std::optional<double> Angle(const QByteArray& text, int degreeDigits) {
    if (text.size() != 1 + degreeDigits + 7) return std::nullopt;
    const char sign = text[0];
    if (sign != '+' && sign != '-') return std::nullopt;
    const auto deg = Digits(text.mid(1, degreeDigits));
    const auto min = Digits(text.mid(1 + degreeDigits, 2));
    const QByteArray secText = text.mid(3 + degreeDigits);  // "ss.ss"
    if (!deg || !min || secText.size() != 5 || secText[2] != '.') return std::nullopt;
    const auto whole = Digits(secText.left(2)), hundredths = Digits(secText.mid(3));
    if (!whole || !hundredths) return std::nullopt;
    const double v = double(*deg) + (double(*min) + (double(*whole) + double(*hundredths) / 100.0) / 60.0) / 60.0;
    return sign == '-' ? -v : v;
}

QString Problem(const QString& file, const QString& what) {
    return QFileInfo(file).fileName() + QStringLiteral(": ") + what;
}

}  // namespace

AdrgRead ReadAdrgHeader(const QString& folder) {
    AdrgRead out;
    const QString thf = FindInFolder(folder, QStringLiteral("transh01.thf"));
    if (thf.isEmpty()) return out;  // no distribution here
    const auto thfData = ReadSmallFile(thf, kMaxHeaderFile);
    if (!thfData) {
        out.problem = Problem(thf, QStringLiteral("cannot be read"));
        return out;
    }
    const auto v = FindTag(*thfData, "VTH01");
    const auto nameField = v ? Field(*thfData, *v + 245, 8) : std::nullopt;
    if (!nameField) {
        out.problem = Problem(thf, QStringLiteral("no distribution rectangle"));
        return out;
    }
    // The rectangle's name names a folder and its file: trailing blanks are not part of a name.
    const QString name = QString::fromLatin1(*nameField).trimmed();
    // The rectangle's files lie in a folder of its name (as published), or beside the transmittal
    // header (as GDAL writes them).
    QString rectFolder = FindInFolder(folder, name);
    QString gen;
    if (!rectFolder.isEmpty() && QFileInfo(rectFolder).isDir())
        gen = FindInFolder(rectFolder, name + QStringLiteral(".gen"));
    if (gen.isEmpty() && IsPlainName(name)) {
        rectFolder = folder;
        gen = FindInFolder(folder, name + QStringLiteral(".gen"));
    }
    if (gen.isEmpty() || !QFileInfo(gen).isFile()) {
        const QString base = WithSlash(folder);
        out.problem = Problem(thf, QStringLiteral("the rectangle \"%1\" is not in the folder: neither %2 nor %3 "
                                                  "is there")
                                       .arg(name, base + name + '/' + name + QStringLiteral(".gen"),
                                            base + name + QStringLiteral(".gen")));
        return out;
    }
    const auto genData = ReadSmallFile(gen, kMaxHeaderFile);
    const auto g = genData ? FindTag(*genData, "GIN01") : std::nullopt;
    if (!g) {
        out.problem = Problem(gen, QStringLiteral("no general information record"));
        return out;
    }
    const QByteArray& d = *genData;
    const qsizetype G = *g;
    AdrgHeader& h = out.header;
    const auto lonCount = Field(d, G + 136, 8), latCount = Field(d, G + 144, 8);
    const auto lonText = Field(d, G + 152, 11), latText = Field(d, G + 163, 10);
    const auto rowsText = Field(d, G + 262, 3), colsText = Field(d, G + 265, 3);
    const auto imageText = Field(d, G + 285, 12);
    const auto pixLon = lonCount ? Digits(*lonCount) : std::nullopt;
    const auto pixLat = latCount ? Digits(*latCount) : std::nullopt;
    const auto originLon = lonText ? Angle(*lonText, 3) : std::nullopt;
    const auto originLat = latText ? Angle(*latText, 2) : std::nullopt;
    const auto rows = rowsText ? Digits(*rowsText) : std::nullopt;
    const auto cols = colsText ? Digits(*colsText) : std::nullopt;
    if (!pixLon || !pixLat || !originLon || !originLat || !rows || !cols || !imageText) {
        out.problem = Problem(gen, QStringLiteral("damaged general information record"));
        return out;
    }
    // Without pixels per degree no tile can be placed (the steps would divide by zero).
    if (*pixLon <= 0 || *pixLat <= 0 || std::fabs(*originLon) > 180 || std::fabs(*originLat) > 90) {
        out.problem = Problem(gen, QStringLiteral("impossible scale or origin"));
        return out;
    }
    h.AdrgPixelsPerDegreeLon = double(*pixLon) / 360.0;
    h.AdrgPixelsPerDegreeLat = double(*pixLat) / 360.0;
    h.AdrgOriginLon = float(*originLon);
    h.AdrgOriginLat = float(*originLat);
    h.AdrgTileRows = int16_t(std::max<int64_t>(1, std::min<int64_t>(999, *rows)));
    h.AdrgTileCols = int16_t(std::max<int64_t>(1, std::min<int64_t>(999, *cols)));
    const QString imageName = QString::fromLatin1(*imageText).trimmed();
    h.imagePath = FindInFolder(rectFolder, imageName);
    if (h.imagePath.isEmpty() || !QFileInfo(h.imagePath).isFile()) {
        out.problem = Problem(gen, QStringLiteral("the image \"%1\" is not in the folder").arg(imageName));
        return out;
    }
    h.AdrgTileMap.assign(size_t(h.AdrgTileRows) * size_t(h.AdrgTileCols), 0);

    // Tile numbers that getadrg cannot be given count as none; the image must hold every tile its
    // index names, else it was cut short and the whole distribution is refused.
    const int64_t tilesInFile = std::max<int64_t>(0, (QFileInfo(h.imagePath).size() - 2048) / kTileBytes);
    const int64_t tilesInImage = std::min<int64_t>(tilesInFile, 32768);
    int64_t highest = 0;
    auto keep = [&](int64_t t) {
        highest = std::max(highest, t);
        return t >= 1 && t <= tilesInImage ? int32_t(t) : 0;
    };
    const auto flag = Field(d, G + 297, 1);
    if (flag && *flag == "N") {
        for (size_t k = 0; k < h.AdrgTileMap.size(); ++k) h.AdrgTileMap[k] = keep(int64_t(k) + 1);
    } else {
        // The index map follows the second field terminator after the image name.
        qsizetype p = G + 285;
        for (int pass = 0; pass < 2; ++pass) {
            while (p < d.size() && d[p] != 0x1E && d[p] != 0) ++p;
            ++p;
        }
        // A short or damaged map ends the reading; the places not read have no tile.
        for (size_t k = 0; k < h.AdrgTileMap.size(); ++k, p += 5) {
            const auto text = Field(d, p, 5);
            const auto t = text ? Digits(*text) : std::nullopt;
            if (!t) break;
            h.AdrgTileMap[k] = keep(*t);
        }
    }
    if (highest > tilesInFile) {
        out.problem = Problem(h.imagePath, QStringLiteral("the image is cut short: it holds %1 of the %2 tiles of "
                                                          "the chart")
                                               .arg(tilesInFile)
                                               .arg(highest));
        out.header = AdrgHeader();
        return out;
    }
    out.ok = true;
    return out;
}

QStringList FindAdrgFolders(const QString& folder, QStringList* problems) {
    QStringList found;
    const AdrgRead here = ReadAdrgHeader(folder);
    if (here.ok) return {folder};
    if (!here.problem.isEmpty() && problems) *problems << here.problem;
    for (const QString& sub : ListSubFolders(folder)) {
        const AdrgRead r = ReadAdrgHeader(sub);
        if (r.ok)
            found << sub;
        else if (!r.problem.isEmpty() && problems)
            *problems << r.problem;
    }
    return found;
}

AdrgPaint PaintAdrgImage(const AdrgHeader& h, const GeoBox& box, QImage& work,
                         const std::function<bool()>& keepGoing, const std::function<void(double)>& rowDone) {
    AdrgPaint out;
    const int W = work.width(), H = work.height();
    const double dLon = box.lonMax - box.lonMin, dLat = box.latMax - box.latMin;
    if (W <= 0 || H <= 0 || !(dLon > 0) || !(dLat > 0)) return out;
    // Image pixels per bitmap pixel, and a tile's size in bitmap pixels.
    const double sx = h.AdrgPixelsPerDegreeLon * dLon / W, sy = h.AdrgPixelsPerDegreeLat * dLat / H;
    const double tw = 128.0 / sx, th = 128.0 / sy;
    if (!(sx > 0) || !(sy > 0) || !std::isfinite(tw) || !std::isfinite(th) || !(tw > 0) || !(th > 0)) return out;
    const double offX = std::nearbyint((box.lonMin - h.AdrgOriginLon) * h.AdrgPixelsPerDegreeLon / sx);
    const double offY = std::nearbyint((h.AdrgOriginLat - box.latMax) * h.AdrgPixelsPerDegreeLat / sy);
    const double r0 = std::floor(offY / th), c0 = std::floor(offX / tw);
    if (!std::isfinite(r0) || !std::isfinite(c0)) return out;
    const double y0 = -std::nearbyint((offY / th - r0) * th), x0 = -std::nearbyint((offX / tw - c0) * tw);

    OrvSurface surface{W, H, int32_t(work.bytesPerLine() / 4), reinterpret_cast<uint32_t*>(work.bits())};
    const QByteArray file = QFile::encodeName(h.imagePath);
    // Only the tile rows and columns inside the image are visited, from the first that reaches the
    // bitmap to the last that starts inside it.
    for (int r = int(std::max(0.0, std::min(r0, double(h.AdrgTileRows)))); r < h.AdrgTileRows; ++r) {
        const double y = y0 + (r - r0) * th;
        if (y >= H) break;
        if (y + th <= 0) continue;
        for (int c = int(std::max(0.0, std::min(c0, double(h.AdrgTileCols)))); c < h.AdrgTileCols; ++c) {
            const double x = x0 + (c - c0) * tw;
            if (x >= W) break;
            if (x + tw <= 0) continue;
            const int32_t t = h.tileAt(c, r);
            const double xr = std::nearbyint(x), yr = std::nearbyint(y);
            if (t > 0 && xr >= -32768 && yr >= -32768) {
                lib32::getadrg(file.constData(), &surface, int16_t(t - 1), int16_t(xr), int16_t(yr), float(sy),
                               float(sx));
                out.painted = true;
            }
            if (keepGoing && !keepGoing()) {
                out.stopped = true;
                return out;
            }
        }
        if (rowDone) rowDone(y + th);
    }
    return out;
}

}  // namespace orv
