// GLOBE tiles: the reader with raw arguments and the GLOBE layer of the map build over a map record
// from the input. All sixteen tiles are there at their real sizes; the input writes its bytes into
// one of them at a place it chooses.
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "GlobeLayer.h"
#include "LayerCommon.h"
#include "MapData.h"
#include "Task.h"

using namespace orv;

namespace {
std::array<QString, 16> gTiles;

int RowsOf(int tile) {
    const int band = tile / 4;
    return band == 0 || band == 3 ? 4800 : 6000;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Init(argc, argv);
    for (int t = 0; t < 16; ++t)
        gTiles[static_cast<size_t>(t)] = fuzz::MakeZeroFile(
            QStringLiteral("globe/%1").arg(QChar('a' + t)) + QStringLiteral("10g"), RowsOf(t) * 21600LL);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const int mode = in.ConsumeIntegralInRange<int>(0, 3);
    const int tile = in.ConsumeIntegralInRange<int>(0, 15);
    const int width = in.ConsumeIntegralInRange<int>(1, 48);
    const int height = in.ConsumeIntegralInRange<int>(1, 48);
    const qint64 tileBytes = RowsOf(tile) * 21600LL;

    if (mode == 0) {
        // A file of the input's own size, read as a tile of either row count.
        const int rows = in.ConsumeBool() ? 4800 : 6000;
        const QString file = fuzz::WriteFile(QStringLiteral("other/e10g"),
                                             QByteArray::fromStdString(in.ConsumeRemainingBytesAsString()));
        ElevationGrid grid(width, height);
        fuzz::Check(ReadGlobeTile(file, rows, 0, 0, 1, 1, grid, {}) == GlobeReadResult::Damaged,
                    "a file of no tile size was read as a tile");
        for (int16_t v : grid.cells()) fuzz::Check(v == 0, "a refused file wrote into the grid");
        return 0;
    }

    if (mode == 1) {
        const double x0 = fuzz::Value<double>(in, -5000, 5000);
        const double y0 = fuzz::Value<double>(in, -5000, 5000);
        const double stepX = fuzz::Value<double>(in, 0, 500);
        const double stepY = fuzz::Value<double>(in, 0, 500);
        const qint64 offset = in.ConsumeIntegralInRange<qint64>(0, tileBytes);
        const QString& file = gTiles[static_cast<size_t>(tile)];
        fuzz::Patch patch(file, offset, QByteArray::fromStdString(in.ConsumeRemainingBytesAsString()));
        ElevationGrid grid(width, height);
        ReadGlobeTile(file, RowsOf(tile), x0, y0, stepX, stepY, grid, {});
        return 0;
    }

    ResetMapData();
    ResetTaskState();
    IGNMIS = true;
    MapInfo.lon = fuzz::Value<float>(in, -180, 180);
    MapInfo.lat = fuzz::Value<float>(in, -90, 90);
    MapInfo.heightKm = fuzz::Value<float>(in, 0, 3000);
    MapGrid.allocate(width + 1, height + 1);
    const qint64 offset = in.ConsumeIntegralInRange<qint64>(0, tileBytes);
    fuzz::Patch patch(gTiles[static_cast<size_t>(tile)], offset,
                      QByteArray::fromStdString(in.ConsumeRemainingBytesAsString()));
    LayerReport report;
    ExtractGlobe(fuzz::Workspace() + QStringLiteral("globe"), &report);
    return 0;
}
