// Point elevations straight from the SRTM, DTED and GTOPO30 tile files of the layer slots.
//
// A profile asks for hundreds of points that mostly fall in one tile, so each reader keeps the last
// tile it used open and answers a point with two 4-byte reads; nothing else is cached. A file left
// unused for more than 5 seconds is closed by the main window's poll timer, and a map build closes
// the file of its own kind before it reads tiles.
//
// Every thread has its own readers and open files: the window thread's are the program's (the
// timer, the map build and the exit close those), and an engine's worker threads read points beside
// it with their own, which close when the thread ends.
//
// Inputs: latitude and longitude in degrees (WGS 84 as the tiles are), the slot folder.
// Output: the elevation in metres, bilinear between the four samples around the point; -5000
// inside a reader means no value.
#include "DirectElevation.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>
#include <array>
#include <chrono>
#include <cmath>
#include <memory>

#include "DtedLayer.h"
#include "Gtopo30Layer.h"
#include "HgtReader.h"
#include "LayerCommon.h"
#include "ProgramHooks.h"
#include "frmMain.h"

namespace orv {

namespace {

constexpr float NoValue = -5000.0f;
constexpr int LowestSample = -4999;
constexpr double IdleSeconds = 5.0;

// One open tile file per reader and the time of its last use.
struct OpenTileFile {
    std::unique_ptr<QFile> file;
    double lastUse = 0;
    bool open() const { return file != nullptr; }
};
thread_local std::array<OpenTileFile, TileReaderCount> OpenTileFiles;

// The file each reader has open, compared on every call. `valid` is false before the first call.
struct SrtmKey {
    bool valid = false;
    int16_t lat = 0, lon = 0;
    QString folder;
    int32_t factor = 1;  // 1: 1201 samples a row, 3: 3601
};
struct DtedKey {
    bool valid = false;
    int16_t lat = 0, lon = 0;
    QString folder;
    int32_t level = 1;         // posts a degree of latitude / 120
    int32_t lonIntervals = 0;  // longitude intervals of the whole cell
};
struct GtopoKey {
    bool valid = false;
    int16_t north = 0, west = 0;
    QString folder;
    int32_t columns = 0, rows = 0;
};
struct TileReaderState {
    SrtmKey srtm;
    DtedKey dted;
    GtopoKey gtopo;
};
thread_local TileReaderState ReaderState;

OpenTileFile& Entry(TileReader r) {
    return OpenTileFiles[static_cast<size_t>(r)];
}

// Opens `path` for the reader; false (nothing open) when it cannot.
bool OpenTile(TileReader reader, const QString& path) {
    auto f = std::make_unique<QFile>(path);
    if (!f->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return false;
    Entry(reader).file = std::move(f);
    Entry(reader).lastUse = TileClockNow();
    return true;
}

// The first candidate that exists under `folder` (names compared without regard to case); empty
// when none does.
QString FirstExisting(const QString& folder, const QStringList& names) {
    for (const QString& name : names) {
        bool found = false;
        const QString path = LookUp(folder, name, &found);
        if (found) return path;
    }
    return {};
}

// Reads two 4-byte groups; false on a seek or short read (a file shorter than its layout).
bool ReadGroups(TileReader reader, qint64 first, qint64 second, std::array<uint8_t, 8>& bytes) {
    OpenTileFile& e = Entry(reader);
    e.lastUse = TileClockNow();
    QFile& f = *e.file;
    const auto read4 = [&](qint64 at, uint8_t* out) {
        return at >= 0 && f.seek(at) && f.read(reinterpret_cast<char*>(out), 4) == 4;
    };
    return read4(first, bytes.data()) && read4(second, bytes.data() + 4);
}

int SignedBigEndian(uint8_t high, uint8_t low) {
    return DecodeHgtSample(high, low);
}

// DTED posts are sign-magnitude: 0x8005 is -5, the void post 0xFFFF is -32767.
int SignMagnitude(uint8_t high, uint8_t low) {
    const int v = high * 256 + low;
    return high >= 128 ? 32768 - v : v;
}

// Bilinear value of S(c,r), S(c+1,r), S(c,r+1), S(c+1,r+1); NoValue when one is void.
float Bilinear(int s00, int s10, int s01, int s11, double fx, double fy) {
    if (s00 < LowestSample || s10 < LowestSample || s01 < LowestSample || s11 < LowestSample) return NoValue;
    const double e = ((1 - fx) * s00 + fx * s10) * (1 - fy) + fy * ((1 - fx) * s01 + fx * s11);
    return static_cast<float>(e);
}

// Whole degrees towards minus infinity of a position the tiles can hold.
bool CellOf(double lat, double lon, int16_t& cellLat, int16_t& cellLon) {
    if (!std::isfinite(lat) || !std::isfinite(lon) || std::fabs(lat) > 90 || std::fabs(lon) > 360)
        return false;
    cellLat = static_cast<int16_t>(std::floor(lat));
    cellLon = static_cast<int16_t>(std::floor(lon));
    return true;
}

// Longitude intervals a degree in a level-0 cell by latitude band (no separate band beyond 80).
int32_t DtedBandIntervals(int cellLat) {
    const int a = std::abs(cellLat);
    if (a < 50) return 120;
    if (a < 70) return 60;
    if (a < 75) return 40;
    return 30;
}

constexpr qint64 DtedDataStart = 3428;
constexpr qint64 DtedRecordHead = 8;

// The cell's own header, when it is one: its longitude lines and level. Producers lay cells out
// by their own latitude zones (beyond 80 degrees, for instance), and level-0 cells below 50
// degrees or high-latitude level-1 and level-2 cells fall outside the size windows, so the header
// is trusted first.
bool DtedLayoutFromHeader(QFile& f, int32_t& level, int32_t& lonIntervals) {
    if (!f.seek(0)) return false;
    const std::optional<DtedUhlCounts> counts = ParseDtedUhl(f.read(80));
    if (!counts) return false;
    const int lines = counts->longitudeLines;
    if (lines < 2 || lines > 3601) return false;
    switch (counts->latitudePoints) {
        case 121:
            level = 1;
            break;
        case 1201:
            level = 10;
            break;
        case 3601:
            level = 30;
            break;
        default:
            return false;
    }
    lonIntervals = lines - 1;
    return true;
}

// The level by file size alone: the windows of the three levels.
bool DtedLevelFromSize(qint64 size, int32_t& level) {
    if (size > 8000 && size < 30000)
        level = 1;
    else if (size > 800000 && size < 3000000)
        level = 10;
    else if (size > 8000000 && size < 30000000)
        level = 30;
    else
        return false;
    return true;
}

}  // namespace

double TileClockNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void CloseTileFile(TileReader reader) {
    OpenTileFile& e = Entry(reader);
    // A file that cannot be closed is forgotten all the same.
    if (e.file) e.file->close();
    e.file.reset();
}

void CloseTileFileOfKind(ElevationSource kind) {
    switch (kind) {
        case ElevationSource::SRTM:
            CloseTileFile(TileReader::Srtm);
            break;
        case ElevationSource::DTED:
            CloseTileFile(TileReader::Dted);
            break;
        case ElevationSource::GTOPO30:
            CloseTileFile(TileReader::Gtopo30);
            break;
        default:
            break;
    }
}

void CloseIdleTileFiles(double now) {
    for (int i = 0; i < TileReaderCount; ++i) {
        const auto r = static_cast<TileReader>(i);
        if (Entry(r).open() && std::fabs(now - Entry(r).lastUse) > IdleSeconds) CloseTileFile(r);
    }
}

void CloseAllTileFiles() {
    for (int i = 0; i < TileReaderCount; ++i) CloseTileFile(static_cast<TileReader>(i));
}

bool TileFileOpen(TileReader reader) {
    return Entry(reader).open();
}

double TileFileLastUse(TileReader reader) {
    return Entry(reader).open() ? Entry(reader).lastUse : 0.0;
}

QFile* KeptTileFile(TileReader reader, const QString& path) {
    if (!Entry(reader).open() && (path.isEmpty() || !OpenTile(reader, path))) return nullptr;
    Entry(reader).lastUse = TileClockNow();
    return Entry(reader).file.get();
}

void ResetDirectElevation() {
    CloseAllTileFiles();
    ReaderState = TileReaderState();
}

bool SrtmHeight(double lat, double lon, float& elevation, const QString& path) {
    elevation = NoValue;
    int16_t a = 0, o = 0;
    if (!CellOf(lat, lon, a, o)) return false;
    const QString folder = LayerFolder(path);
    SrtmKey& key = ReaderState.srtm;
    const bool same = key.valid && key.lat == a && key.lon == o && key.folder == folder;
    if (!same || !TileFileOpen(TileReader::Srtm)) {
        key.valid = true;
        key.lat = a;
        key.lon = o;
        key.folder = folder;
        CloseTileFile(TileReader::Srtm);
        const QString name = HgtTileName(a, o);
        const QString sub = name.left(3) + '/';
        const QString file = FirstExisting(folder, {name, sub + name, "srtm/" + name, "srtm/" + sub + name});
        if (file.isEmpty()) return false;
        const qint64 size = QFileInfo(file).size();
        if (size > 2500000 && size < 3000000)
            key.factor = 1;
        else if (size > 25000000 && size < 30000000)
            key.factor = 3;
        else
            return false;
        if (!OpenTile(TileReader::Srtm, file)) return false;
    }
    const qint64 n = 1200LL * key.factor;
    const double x = std::min(std::max(lon - o, 0.0), 0.999999) * n;
    const double y = std::min(std::max(a + 1 - lat, 0.0), 0.999999) * n;  // rows from the north edge
    const qint64 c = static_cast<qint64>(x), r = static_cast<qint64>(y);
    const qint64 first = 2 * (r * (n + 1) + c);
    std::array<uint8_t, 8> b{};
    if (!ReadGroups(TileReader::Srtm, first, first + 2 * (n + 1), b)) return false;
    elevation = Bilinear(SignedBigEndian(b[0], b[1]), SignedBigEndian(b[2], b[3]),
                         SignedBigEndian(b[4], b[5]), SignedBigEndian(b[6], b[7]), x - c, y - r);
    return elevation > NoValue;
}

bool DtedHeight(double lat, double lon, float& elevation, const QString& path) {
    elevation = NoValue;
    int16_t a = 0, o = 0;
    if (!CellOf(lat, lon, a, o)) return false;
    const QString folder = LayerFolder(path);
    DtedKey& key = ReaderState.dted;
    const bool same = key.valid && key.lat == a && key.lon == o && key.folder == folder;
    if (!same || !TileFileOpen(TileReader::Dted)) {
        key.valid = true;
        key.lat = a;
        key.lon = o;
        key.folder = folder;
        CloseTileFile(TileReader::Dted);
        const QString lonDir =
            QStringLiteral("%1%2").arg(o >= 0 ? 'E' : 'W').arg(std::abs(o), 3, 10, QChar('0'));
        const QString latFile =
            QStringLiteral("%1%2").arg(a >= 0 ? 'N' : 'S').arg(std::abs(a), 2, 10, QChar('0'));
        const QString cell = lonDir + '/' + latFile;
        QStringList names;
        for (const char* ext : {".dt2", ".dt1", ".dt0"}) names << cell + ext << "dted/" + cell + ext;
        const QString file = FirstExisting(folder, names);
        if (file.isEmpty()) return false;
        if (!OpenTile(TileReader::Dted, file)) return false;
        int32_t level = 0, intervals = 0;
        if (!DtedLayoutFromHeader(*Entry(TileReader::Dted).file, level, intervals)) {
            if (!DtedLevelFromSize(QFileInfo(file).size(), level)) {
                CloseTileFile(TileReader::Dted);
                return false;
            }
            intervals = DtedBandIntervals(a) * level;
        }
        key.level = level;
        key.lonIntervals = intervals;
    }
    const qint64 L = key.level;
    const qint64 record = 240 * L + 14;
    const double x = std::min(std::max(lon - o, 0.0), 0.999999) * key.lonIntervals;  // lines from the west
    const double y = std::min(std::max(lat - a, 0.0), 0.999999) * 120.0 * L;         // posts from the south
    const qint64 c = static_cast<qint64>(x), r = static_cast<qint64>(y);
    const qint64 first = DtedDataStart + DtedRecordHead + c * record + 2 * r;
    std::array<uint8_t, 8> b{};
    if (!ReadGroups(TileReader::Dted, first, first + record, b)) return false;
    // First group: posts r and r+1 of line c; second group: the same posts of line c+1.
    elevation = Bilinear(SignMagnitude(b[0], b[1]), SignMagnitude(b[4], b[5]), SignMagnitude(b[2], b[3]),
                         SignMagnitude(b[6], b[7]), x - c, y - r);
    return elevation > NoValue;
}

bool Gtopo30Height(double lat, double lon, float& elevation, const QString& path) {
    elevation = NoValue;
    if (!std::isfinite(lat) || !std::isfinite(lon) || std::fabs(lat) > 90 || std::fabs(lon) > 360)
        return false;
    const QString folder = LayerFolder(path);
    const auto north = static_cast<int16_t>(std::nearbyint(90 - 50 * std::floor((90 - lat) / 50)));
    const bool polar = north <= -60;
    const int span = polar ? 60 : 40;
    const auto west = static_cast<int16_t>(span * std::floor((lon + 180) / span) - 180);
    GtopoKey& key = ReaderState.gtopo;
    const bool same = key.valid && key.north == north && key.west == west && key.folder == folder;
    if (!same || !TileFileOpen(TileReader::Gtopo30)) {
        key.valid = true;
        key.north = north;
        key.west = west;
        key.folder = folder;
        key.columns = polar ? 7200 : 4800;
        key.rows = polar ? 3600 : 6000;
        CloseTileFile(TileReader::Gtopo30);
        const QString name = Gtopo30TileName(west, north);
        const QString file = FirstExisting(folder, {name + '/' + name + ".dem"});
        if (file.isEmpty()) return false;
        const qint64 size = QFileInfo(file).size();
        if (!(size > 50000000 && size < 60000000)) return false;
        if (!OpenTile(TileReader::Gtopo30, file)) return false;
    }
    // Samples are cell centres, 120 a degree, the first row at the north edge.
    const double x = std::min(std::max((lon - west) * 120 - 0.5, 0.0), key.columns - 1.01);
    const double y = std::min(std::max((north - lat) * 120 - 0.5, 0.0), key.rows - 1.01);
    const qint64 c = static_cast<qint64>(x), r = static_cast<qint64>(y);
    const qint64 first = 2 * (r * key.columns + c);
    std::array<uint8_t, 8> b{};
    if (!ReadGroups(TileReader::Gtopo30, first, first + 2LL * key.columns, b)) return false;
    // The ocean value -9999 lies below the lowest sample taken.
    elevation = Bilinear(SignedBigEndian(b[0], b[1]), SignedBigEndian(b[2], b[3]),
                         SignedBigEndian(b[4], b[5]), SignedBigEndian(b[6], b[7]), x - c, y - r);
    return elevation > NoValue;
}

int16_t FileHeight(double lat, double lon, float& elevation) {
    for (int i = LayerSlotCount - 1; i >= 0; --i) {
        float e = NoValue;
        bool answered = false;
        switch (static_cast<ElevationSource>(SourceKind[i])) {
            case ElevationSource::SRTM:
                answered = SrtmHeight(lat, lon, e, SourcePath[i]);
                break;
            case ElevationSource::DTED:
                answered = DtedHeight(lat, lon, e, SourcePath[i]);
                break;
            case ElevationSource::GTOPO30:
                answered = Gtopo30Height(lat, lon, e, SourcePath[i]);
                break;
            default:
                break;
        }
        if (answered) {
            elevation = static_cast<float>(std::nearbyint(static_cast<double>(e) * 100.0) / 100.0);
            return static_cast<int16_t>(i);
        }
    }
    elevation = mapNoData;
    return -1;
}

namespace {
void HookIdleClose() {
    frmMain* main = MainWindow();
    if (!main || !main->pollTimer()) return;
    QTimer* timer = main->pollTimer();
    static const char* const hooked = "orvTileFilesIdleClose";
    if (timer->property(hooked).toBool()) return;
    timer->setProperty(hooked, true);
    QObject::connect(timer, &QTimer::timeout, timer, [] { CloseIdleTileFiles(TileClockNow()); });
}
}  // namespace

void ConnectDirectElevation() {
    SetTileFileCloser([](ElevationSource kind) { CloseTileFileOfKind(kind); });
    // A second call adds hooks that do nothing more: closing twice is harmless, the timer is hooked once.
    AddExitHook(ExitStep::CloseFiles, [] { CloseAllTileFiles(); });
    AddStartupHook(StartupStep::StartLinks, [] { HookIdleClose(); });
    // The main window may exist already (tests connect after creating it).
    HookIdleClose();
}

}  // namespace orv
