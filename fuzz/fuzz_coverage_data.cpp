// Coverage data files ("CoverageData.txt") painted as the signal plot paints them, on a small map
// picture, in rainbow and in single-colour mode. Nothing is painted without a "Range" line with a
// range above 0, never more cells than the file holds, and the picture keeps its size. Read from a
// file that hands out a few bytes at a time, it paints the same.
#include <QBuffer>
#include <QImage>
#include <cstddef>
#include <cstdint>

#include "CoverageDataFile.h"
#include "FuzzSupport.h"
#include "PicTransform.h"
#include "PiecesDevice.h"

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

        testkit::PiecesDevice pieces(bytes, 3);
        QImage again(64, 48, QImage::Format_ARGB32_Premultiplied);
        again.fill(Qt::white);
        const SignalPlotOutcome other = PaintSignalPlot(
            pieces, bytes.size(), style,
            [&](float lon, float lat, float& x, float& y) { return LonLatToPixel(pic, 64, 48, lon, lat, x, y); },
            again, [](int percent) { return percent >= 0 && percent <= 100; });
        fuzz::Check(other.hasRange == out.hasRange && other.cells == out.cells && other.painted == out.painted &&
                        other.cutShort == out.cutShort && other.badLine == out.badLine && other.stopped == out.stopped,
                    "read in pieces, the file gave another outcome");
        fuzz::Check(again == canvas, "read in pieces, the file painted another picture");
    }
    return 0;
}
