// DTED cells: the cell file is the input's bytes, under one of the four names a cell may have. Read
// by the DTED layer of the map build over a map record from the input, by the point reader the link
// profiles use, and by the library's reader with raw arguments.
#include <QFile>
#include <QStringList>
#include <cstddef>
#include <cstdint>

#include "DirectElevation.h"
#include "DtedLayer.h"
#include "FuzzSupport.h"
#include "LayerCommon.h"
#include "MapData.h"
#include "OrvLibrary.h"
#include "Task.h"
#include "orvesa32.h"

using namespace orv;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Init(argc, argv);
    lib32::SetLibraryPath(QStringLiteral(ORV_BIN_DIR "/liborvesa32.so"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    // The first bytes choose what to do; the rest is the cell.
    FuzzedDataProvider in(data, 8);
    const int mode = in.ConsumeIntegralInRange<int>(0, 2);
    const int nameIndex = in.ConsumeIntegralInRange<int>(0, 3);
    const int width = in.ConsumeIntegralInRange<int>(1, 48);
    const int height = in.ConsumeIntegralInRange<int>(1, 48);
    const uint32_t seed = in.ConsumeIntegral<uint32_t>();
    const QByteArray cell = fuzz::Bytes(data + 8, size - 8);

    CloseAllTileFiles();
    fuzz::Remove(QStringLiteral("dted"));
    const QString name = DtedCellNames(57, 11)[nameIndex];
    const QString file = fuzz::WriteFile(name, cell);

    // Arguments from the seed bytes, so that the cell keeps the rest of the input.
    const uint8_t seedBytes[4] = {uint8_t(seed), uint8_t(seed >> 8), uint8_t(seed >> 16),
                                  uint8_t(seed >> 24)};
    FuzzedDataProvider args(seedBytes, 4);

    if (mode == 0) {
        ResetMapData();
        ResetTaskState();
        IGNMIS = true;
        MapInfo.lon = 11.5f + args.ConsumeIntegralInRange<int>(-8, 8) * 0.125f;
        MapInfo.lat = 57.5f + args.ConsumeIntegralInRange<int>(-8, 8) * 0.125f;
        MapInfo.heightKm = static_cast<float>(args.ConsumeIntegralInRange<int>(1, 240));
        MapGrid.allocate(width + 1, height + 1);
        LayerReport report;
        ExtractDted(fuzz::Workspace(), &report);
    } else if (mode == 1) {
        for (int k = 0; k < 16; ++k) {
            const double lat = 57.0 + (k * 37 % 16) / 15.0 + args.ConsumeIntegral<uint8_t>() / 4096.0;
            const double lon = 11.0 + (k * 11 % 16) / 15.0;
            float elevation = 0;
            DtedHeight(lat, lon, elevation, fuzz::Workspace());
        }
    } else {
        ElevationGrid grid(width, height);
        OrvGrid g = grid.descriptor();
        const int32_t x0 = args.ConsumeIntegralInRange<int32_t>(-64, 64);
        const int32_t y0 = args.ConsumeIntegralInRange<int32_t>(-64, 64);
        const float stepX = args.ConsumeIntegralInRange<int>(1, 400) / 16.0f;
        const float stepY = args.ConsumeIntegralInRange<int>(1, 400) / 16.0f;
        getdted(&g, QFile::encodeName(file).constData(), nameIndex == 2 ? -1 : 0, x0, y0, stepX, stepY);
    }
    CloseAllTileFiles();
    return 0;
}
