// BIL rasters: header ("hdr"), world file ("blw") and samples from the input, read by the BIL layer
// of the map build over a map record from the input.
#include <cstddef>
#include <cstdint>

#include "BilLayer.h"
#include "FuzzSupport.h"
#include "LayerCommon.h"
#include "MapData.h"
#include "Task.h"

using namespace orv;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    // The order of these reads decides which input bytes feed which value, so changing it gives
    // saved inputs another meaning. The samples come last because they take all that is left.
    const int width = in.ConsumeIntegralInRange<int>(1, 48);
    const int height = in.ConsumeIntegralInRange<int>(1, 48);
    const float lon = fuzz::Value<float>(in, 10, 13);
    const float lat = fuzz::Value<float>(in, 56, 59);
    const float heightKm = fuzz::Value<float>(in, 0, 300);
    const QByteArray header = QByteArray::fromStdString(in.ConsumeRandomLengthString(400));
    const QByteArray world = QByteArray::fromStdString(in.ConsumeRandomLengthString(200));
    const QByteArray samples = QByteArray::fromStdString(in.ConsumeRemainingBytesAsString());

    // Parsed straight from memory as well, whatever ExtractBil later does with the files. The
    // results are dropped.
    ParseBilHeader(header);
    ParseBilWorld(world);

    // Clears the whole folder so no file from an earlier input remains.
    fuzz::Remove(QStringLiteral("bil"));
    fuzz::WriteFile(QStringLiteral("bil/terrain.hdr"), header);
    fuzz::WriteFile(QStringLiteral("bil/terrain.blw"), world);
    fuzz::WriteFile(QStringLiteral("bil/terrain.bil"), samples);

    // This state is global and outlives an input, so it is reset before the new values are set.
    ResetMapData();
    ResetTaskState();
    MapInfo.lon = lon;
    MapInfo.lat = lat;
    MapInfo.heightKm = heightKm;
    // One more than the chosen size each way, so 2 to 49.
    MapGrid.allocate(width + 1, height + 1);
    LayerReport report;
    ExtractBil(fuzz::Workspace() + QStringLiteral("bil"), &report);
    return 0;
}
