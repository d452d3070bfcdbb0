// Land cover classes and clutter heights from the global raster and "landheight.dat".
#include "LandCover.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "AppSettings.h"
#include "DirectElevation.h"
#include "Paths.h"
#include "Settings.h"

namespace orv {

namespace {

// The attributes of one cover class: display name, colour channels 0 to 255, and the clutter
// height that applies while no file table has been loaded.
struct CoverEntry {
    const char* name;
    uint8_t r, g, b;
    float clutter;
};
// The index is the class number stored in the raster, so entries must not be reordered. Their
// count matches gClutter and the 0 to 13 range checks below.
constexpr std::array<CoverEntry, 14> kCover{{
    {"Water", 0, 0, 0, 0},
    {"Evergreen Needleleaf Forest", 1, 100, 0, 5},
    {"Evergreen Broadleaf Forest", 1, 130, 0, 15},
    {"Deciduous Needleleaf Forest", 151, 191, 71, 3},
    {"Deciduous Broadleaf Forest", 2, 220, 0, 8},
    {"Mixed Forest", 0, 255, 0, 10},
    {"Woodland", 146, 174, 47, 5},
    {"Wooded Grassland", 220, 206, 0, 4},
    {"Closed Shrubland", 255, 173, 0, 2},
    {"Open Shrubland", 255, 251, 195, 1},
    {"Grassland", 140, 72, 9, 1},
    {"Cropland", 247, 165, 255, 1},
    {"Bare Ground", 255, 199, 174, 0},
    {"Urban and Built-up", 0, 255, 255, 10},
}};

// 0 not yet looked at, 1 built-in table, 2 table from the file.
int gClutterState = 0;
std::array<float, 14> gClutter{};

// 120 cells per degree. The decimal is cut just below 1/120, so whole degrees divide to slightly
// over a whole number: 1 degree gives 120.00000005, truncated to 120.
constexpr double kCellDegrees = 0.00833333333;
// A clutter height beyond this is no height of ground cover: the line counts as unreadable.
constexpr double kLargestClutter = 10000;

void ReadClutterFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return;
    gClutterState = 2;
    float last = 0;
    int k = 0;
    for (; k < 14 && !f.atEnd(); ++k) {
        QByteArray line = f.readLine(256);
        // A longer line counts with its first 255 bytes; the rest of it is passed over.
        while (!line.endsWith('\n') && !f.atEnd()) {
            const QByteArray rest = f.readLine(4096);
            if (rest.isEmpty() || rest.endsWith('\n')) break;
        }
        const std::optional<double> v = LocaleNumber(QString::fromLatin1(line).trimmed());
        last = v && std::isfinite(*v) && std::fabs(*v) <= kLargestClutter ? float(*v) : 0.0f;
        gClutter[size_t(k)] = last;
    }
    for (; k < 14; ++k) gClutter[size_t(k)] = last;
}

}  // namespace

// Row 0 starts at latitude 90 and column 0 at longitude -180, one byte per cell. Latitude 89.5,
// longitude -179 gives row 60, column 120. Longitude 180 is held to the last column, not wrapped
// to the first.
int64_t CoverCellOffset(float lat, float lon) {
    // Whole parts of non-finite or far-off positions are held to the grid like any other.
    const double cf = (double(lon) + 180) / kCellDegrees, rf = (90 - double(lat)) / kCellDegrees;
    const int64_t c = std::isfinite(cf) ? int64_t(std::clamp(std::trunc(cf), 0.0, double(LandCoverColumns - 1))) : 0;
    const int64_t r = std::isfinite(rf) ? int64_t(std::clamp(std::trunc(rf), 0.0, double(LandCoverRows - 1))) : 0;
    return r * LandCoverColumns + c;
}

// First byte of the one-degree block whose south-west corner is given. For 47, 8 the block is 42
// down and 188 across, hence row 5040, column 22560.
int64_t CoverBlockOffset(int16_t lat, int16_t lon) {
    const int64_t b = std::clamp<int64_t>(89 - int64_t(lat), 0, 179);
    const int64_t k = std::clamp<int64_t>(int64_t(lon) + 180, 0, 359);
    return 120 * (LandCoverColumns * b + k);
}

uint8_t CoverClass(float lat, float lon) {
    const int64_t offset = CoverCellOffset(lat, lon);
    // The path counts only when this thread has no raster open, so a changed LandCoverFile takes
    // effect after the kept file is closed.
    QFile* f = KeptTileFile(TileReader::LandCover, QFile::exists(LandCoverFile) ? LandCoverFile : QString());
    if (!f || !f->seek(offset)) return NoCoverClass;
    char byte = 0;
    if (f->read(&byte, 1) != 1) return NoCoverClass;
    return uint8_t(byte);
}

float ClutterHeight(int16_t coverClass) {
    if (gClutterState == 0) {
        // Set before the search, so a missing file is looked for only once until ResetLandCover.
        gClutterState = 1;
        const QString path = FindDataFile(QStringLiteral("landheight.dat"));
        if (QFile::exists(path)) ReadClutterFile(path);
    }
    if (coverClass < 0 || coverClass > 13) return 0;
    return gClutterState == 2 ? gClutter[size_t(coverClass)] : kCover[size_t(coverClass)].clutter;
}

// Red sits in the lowest byte, blue in the third: class 1 (1, 100, 0) gives 25601. Classes above
// 13 are grey.
uint32_t CoverColor(uint8_t coverClass) {
    if (coverClass > 13) return 128u + 256u * 128u + 65536u * 128u;
    const CoverEntry& e = kCover[coverClass];
    return uint32_t(e.r) + 256u * e.g + 65536u * e.b;
}

QString CoverName(int16_t coverClass) {
    if (coverClass < 0 || coverClass > 13) return QString();
    return QString::fromLatin1(kCover[size_t(coverClass)].name);
}

bool DrawCoverCell(QImage& box, int16_t lat, int16_t lon) {
    if (LandCoverFile.isEmpty() || !QFile::exists(LandCoverFile)) return false;
    QFile f(LandCoverFile);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const int64_t start = CoverBlockOffset(lat, lon);
    // Read into a picture of its own: a block that cannot be read whole leaves the box as it was.
    QImage cell(120, 121, QImage::Format_RGB32);
    std::array<uint32_t, 256> rgb{};
    for (int i = 0; i < 256; ++i) {
        const uint32_t c = CoverColor(uint8_t(i));
        // QRgb keeps red in the higher byte, so the channels are taken apart and repacked.
        rgb[size_t(i)] = qRgb(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
    }
    char row[120];
    for (int y = 0; y < 120; ++y) {
        if (!f.seek(start + int64_t(y) * LandCoverColumns) || f.read(row, 120) != 120) return false;
        auto* line = reinterpret_cast<QRgb*>(cell.scanLine(y));
        // The cast keeps bytes above 127 from becoming negative indexes where char is signed.
        for (int x = 0; x < 120; ++x) line[x] = rgb[uint8_t(row[x])];
    }
    // The picture has 121 lines but the block only 120 rows, so the last row is repeated.
    std::memcpy(cell.scanLine(120), cell.constScanLine(119), size_t(cell.bytesPerLine()));
    box = cell;
    return true;
}

void ResetLandCover() {
    gClutterState = 0;
    gClutter.fill(0);
    CloseTileFile(TileReader::LandCover);
}

}  // namespace orv
