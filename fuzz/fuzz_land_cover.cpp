// The land cover: "landheight.dat" from the input read into the clutter table, and the raster read
// at positions from the input, whole (a full-size raster with bytes of the input at an offset it
// chooses) or cut short (a raster of the input's own bytes). Clutter heights stay finite and within
// what a ground cover can be; a cell or block beyond a short raster has no class.
#include <QImage>
#include <QString>
#include <algorithm>
#include <cmath>
#include <memory>
#include <cstddef>
#include <cstdint>

#include "AppSettings.h"
#include "FuzzSupport.h"
#include "LandCover.h"

using namespace orv;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Init(argc, argv);
    fuzz::MakeZeroFile(QStringLiteral("cover.img"), LandCoverRows * LandCoverColumns);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    ResetLandCover();
    fuzz::WriteFile(QStringLiteral("landheight.dat"), QByteArray::fromStdString(in.ConsumeRandomLengthString(400)));
    for (int16_t k = -1; k <= 14; ++k) {
        const float h = ClutterHeight(k);
        fuzz::Check(std::isfinite(h) && std::fabs(h) <= 10000, "a clutter height beyond any ground cover");
    }

    const bool whole = in.ConsumeBool();
    const qint64 offset = in.ConsumeIntegralInRange<qint64>(0, LandCoverRows * LandCoverColumns - 1);
    const QByteArray bytes = QByteArray::fromStdString(in.ConsumeRandomLengthString(20000));
    QString path;
    std::unique_ptr<fuzz::Patch> patch;
    if (whole) {
        path = fuzz::Workspace() + QStringLiteral("cover.img");
        patch = std::make_unique<fuzz::Patch>(path, offset, bytes.left(int(std::min<qint64>(
                                                                bytes.size(), LandCoverRows * LandCoverColumns - offset))));
    } else {
        path = fuzz::WriteFile(QStringLiteral("short.img"), bytes);
    }
    LandCoverFile = path;
    for (int k = 0; k < 4 && in.remaining_bytes() > 0; ++k) {
        const float lat = fuzz::Value<float>(in, -90, 90), lon = fuzz::Value<float>(in, -180, 180);
        const int64_t at = CoverCellOffset(lat, lon);
        fuzz::Check(at >= 0 && at < LandCoverRows * LandCoverColumns, "a cell outside the raster");
        const uint8_t cls = CoverClass(lat, lon);
        if (!whole && at >= bytes.size()) fuzz::Check(cls == NoCoverClass, "a class read beyond a short raster");
        QImage box;
        const bool drawn = DrawCoverCell(box, in.ConsumeIntegral<int16_t>(), in.ConsumeIntegral<int16_t>());
        fuzz::Check(!drawn || box.size() == QSize(120, 121), "a block of the wrong size");
    }
    ResetLandCover();
    return 0;
}
