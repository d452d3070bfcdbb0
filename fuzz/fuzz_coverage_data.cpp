// Coverage data files ("CoverageData.txt") painted as the signal plot paints them, on a small map
// picture, in rainbow and in single-colour mode. Nothing is painted without a "Range" line with a
// range above 0, never more cells than the file holds, and the picture keeps its size.
#include <QBuffer>
#include <QImage>
#include <cstddef>
#include <cstdint>

#include "CoverageDataFile.h"
#include "FuzzSupport.h"
#include "PicTransform.h"

using namespace orv;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PicData pic;
    pic.Pictype = PicMap;
    pic.lon1 = pic.lon4 = -73.5f;
    pic.lon2 = pic.lon3 = -73.0f;
    pic.lat1 = pic.lat2 = 45.8f;
    pic.lat3 = pic.lat4 = 45.3f;
    for (bool rainbow : {true, false}) {
        QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
        QBuffer file(&bytes);
        file.open(QIODevice::ReadOnly);
        QImage canvas(64, 48, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::white);
        SignalPlotStyle style;
        style.rainbow = rainbow;
        style.size = 7;
        style.color = 0x00FF00;
        for (size_t i = 0; i < 12; ++i) style.signalColors[i] = static_cast<uint32_t>(0x0A0B0C * (i + 1));
        const SignalPlotOutcome out = PaintSignalPlot(
            file, bytes.size(), style,
            [&](float lon, float lat, float& x, float& y) { return LonLatToPixel(pic, 64, 48, lon, lat, x, y); },
            canvas, [](int percent) { return percent >= 0 && percent <= 100; });
        fuzz::Check(out.hasRange || out.painted == 0, "a file without a range painted cells");
        fuzz::Check(out.painted <= out.cells, "more cells painted than read");
        fuzz::Check(canvas.size() == QSize(64, 48), "the picture changed its size");
    }
    return 0;
}
