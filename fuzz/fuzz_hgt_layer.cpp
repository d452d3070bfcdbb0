// SRTM height tiles: the reader with raw arguments (tile position and steps as the layer computes
// them, or any at all), the SRTM layer of the map build over a map record from the input, and the
// point reader the link profiles use. The tiles are the size of real ones; the input writes its
// bytes into one of them at a place it chooses.
#include <QDir>
#include <cstddef>
#include <cstdint>

#include "AppSettings.h"
#include "DirectElevation.h"
#include "FuzzSupport.h"
#include "HgtReader.h"
#include "LayerCommon.h"
#include "MapData.h"
#include "SrtmLayer.h"
#include "Task.h"

using namespace orv;

namespace {
QString gTile3;  // N57E011.hgt, 3" samples
QString gTile1;  // N57E012.hgt, 1" samples
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Init(argc, argv);
    gTile3 = fuzz::MakeZeroFile(QStringLiteral("srtm/N57E011.hgt"), HgtBytes3);
    gTile1 = fuzz::MakeZeroFile(QStringLiteral("srtm/N57E012.hgt"), HgtBytes1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const int mode = in.ConsumeIntegralInRange<int>(0, 3);
    const bool fine = in.ConsumeBool();
    const QString& tile = fine ? gTile1 : gTile3;
    const qint64 tileBytes = fine ? HgtBytes1 : HgtBytes3;
    const int width = in.ConsumeIntegralInRange<int>(1, 48);
    const int height = in.ConsumeIntegralInRange<int>(1, 48);

    if (mode == 0) {
        // A file of the input's own size: anything but a tile size is refused untouched.
        const QByteArray bytes = QByteArray::fromStdString(in.ConsumeRemainingBytesAsString());
        const QString file = fuzz::WriteFile(QStringLiteral("other.hgt"), bytes);
        ElevationGrid grid(width, height);
        const HgtReadResult r = ReadHgtTile(file, 0, 0, 1, 1, grid, {});
        fuzz::Check(r == HgtReadResult::Damaged, "a file of no tile size was read as a tile");
        for (int16_t v : grid.cells()) fuzz::Check(v == 0, "a refused file wrote into the grid");
        return 0;
    }

    if (mode == 1) {
        // The reader alone, with its arguments straight from the input.
        const float x0 = fuzz::Value<float>(in, -2000, 2000);
        const float y0 = fuzz::Value<float>(in, -2000, 2000);
        const float stepX = fuzz::Value<float>(in, 0, 300);
        const float stepY = fuzz::Value<float>(in, 0, 300);
        const bool stopEarly = in.ConsumeBool();
        const qint64 offset = in.ConsumeIntegralInRange<qint64>(0, tileBytes);
        fuzz::Patch patch(tile, offset, QByteArray::fromStdString(in.ConsumeRemainingBytesAsString()));
        ElevationGrid grid(width, height);
        int rowsReported = 0;
        const ProgressSink progress = [&](int) { return !(stopEarly && ++rowsReported > 3); };
        ReadHgtTile(tile, x0, y0, stepX, stepY, grid, progress);
        return 0;
    }

    if (mode == 2) {
        const qint64 offset = in.ConsumeIntegralInRange<qint64>(0, tileBytes);
        const size_t patchBytes = in.ConsumeIntegralInRange<size_t>(0, 4096);
        fuzz::Patch patch(tile, offset, QByteArray::fromStdString(in.ConsumeBytesAsString(patchBytes)));
        CloseAllTileFiles();
        for (int k = 0; k < 64 && in.remaining_bytes() > 0; ++k) {
            const double lat = fuzz::Value<double>(in, 56, 59);
            const double lon = fuzz::Value<double>(in, 10, 14);
            float elevation = 0;
            SrtmHeight(lat, lon, elevation, fuzz::Workspace() + QStringLiteral("srtm"));
        }
        CloseAllTileFiles();
        return 0;
    }

    // The layer over a map record from the input; tiles that are not there are passed over.
    ResetMapData();
    ResetTaskState();
    ResetSrtmSettings();
    SRTMinternet = 2;  // local tiles only: nothing is fetched
    IGNMIS = true;
    MapInfo.lon = fuzz::Value<float>(in, 10, 14);
    MapInfo.lat = fuzz::Value<float>(in, 56, 59);
    MapInfo.heightKm = fuzz::Value<float>(in, 0, 400);
    MapGrid.allocate(width + 1, height + 1);
    const qint64 offset = in.ConsumeIntegralInRange<qint64>(0, tileBytes);
    fuzz::Patch patch(tile, offset, QByteArray::fromStdString(in.ConsumeRemainingBytesAsString()));
    LayerReport report;
    ExtractSrtm(fuzz::Workspace() + QStringLiteral("srtm"), &report);
    return 0;
}
