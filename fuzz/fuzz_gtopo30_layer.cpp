// GTOPO30 tiles: the library's reader with raw arguments, the GTOPO30 layer of the map build over a
// map record from the input, and the point reader the link profiles use. Every tile is there at its
// real size; the input writes its bytes into one of them at a place it chooses.
#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "DirectElevation.h"
#include "FuzzSupport.h"
#include "Gtopo30Layer.h"
#include "LayerCommon.h"
#include "MapData.h"
#include "OrvLibrary.h"
#include "Task.h"
#include "orvesa32.h"

using namespace orv;

namespace {
struct Tile {
    QString path;
    bool polar;
};
std::vector<Tile> gTiles;

constexpr qint64 kTileBytes = 4800LL * 6000 * 2;
constexpr qint64 kPolarTileBytes = 7200LL * 3600 * 2;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Init(argc, argv);
    lib32::SetLibraryPath(QStringLiteral(ORV_BIN_DIR "/liborvesa32.so"));
    for (int north = 90; north > -90; north -= 50) {
        const bool polar = north <= -60;
        const int width = polar ? 60 : 40;
        for (int west = -180; west < 180; west += width) {
            const QString name = Gtopo30TileName(west, north);
            gTiles.push_back({fuzz::MakeZeroFile(QStringLiteral("gtopo30/") + name + '/' + name + ".dem",
                                                 polar ? kPolarTileBytes : kTileBytes),
                              polar});
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const int mode = in.ConsumeIntegralInRange<int>(0, 3);
    const Tile& tile = gTiles[in.ConsumeIntegralInRange<size_t>(0, gTiles.size() - 1)];
    const int width = in.ConsumeIntegralInRange<int>(1, 48);
    const int height = in.ConsumeIntegralInRange<int>(1, 48);
    const qint64 tileBytes = tile.polar ? kPolarTileBytes : kTileBytes;
    const QString folder = fuzz::Workspace() + QStringLiteral("gtopo30");

    if (mode == 0) {
        // The library with raw arguments over a file of the input's own size.
        const double x0 = fuzz::Value<double>(in, -5000, 5000);
        const double y0 = fuzz::Value<double>(in, -5000, 5000);
        const double stepX = fuzz::Value<double>(in, 0, 500);
        const double stepY = fuzz::Value<double>(in, 0, 500);
        const uint8_t antarctic = in.ConsumeIntegral<uint8_t>();
        const QString file = fuzz::WriteFile(QStringLiteral("other.dem"),
                                             QByteArray::fromStdString(in.ConsumeRemainingBytesAsString()));
        ElevationGrid grid(width, height);
        OrvGrid g = grid.descriptor();
        gettopo30(&g, QFile::encodeName(file).constData(), x0, y0, stepX, stepY, antarctic);
        return 0;
    }

    const qint64 offset = in.ConsumeIntegralInRange<qint64>(0, tileBytes);
    const size_t patchBytes = in.ConsumeIntegralInRange<size_t>(0, 4096);
    fuzz::Patch patch(tile.path, offset, QByteArray::fromStdString(in.ConsumeBytesAsString(patchBytes)));

    if (mode == 1) {
        // Points read straight from the tiles.
        CloseAllTileFiles();
        for (int k = 0; k < 64 && in.remaining_bytes() > 0; ++k) {
            const double lat = fuzz::Value<double>(in, -90, 90);
            const double lon = fuzz::Value<double>(in, -180, 180);
            float elevation = 0;
            Gtopo30Height(lat, lon, elevation, folder);
        }
        CloseAllTileFiles();
        return 0;
    }

    ResetMapData();
    ResetTaskState();
    IGNMIS = true;
    MapInfo.lon = fuzz::Value<float>(in, -180, 180);
    MapInfo.lat = fuzz::Value<float>(in, -90, 90);
    MapInfo.heightKm = fuzz::Value<float>(in, 0, 3000);
    MapGrid.allocate(width + 1, height + 1);
    LayerReport report;
    ExtractGtopo30(folder, &report);
    return 0;
}
