// CADRG frames: the input is a frame file, decoded over the whole globe and over an area chosen by
// its last bytes, and found by the search of its chart folder.
#include <QImage>
#include <cstddef>
#include <cstdint>

#include "CadrgReader.h"
#include "FuzzSupport.h"

using namespace orv;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzz::WriteFile(QStringLiteral("rpf/zone/frame.ntf"), data, size);
    QStringList found;
    FindCadrgFrames(fuzz::Workspace() + QStringLiteral("rpf"), found, [] { return true; });
    fuzz::Check(found.contains(path), "the frame is found");

    QImage box;
    const CadrgFrame all = DrawCadrgFrame(path, -90, -180, 90, 180, box, [] { return true; });
    if (all.result == CadrgResult::Painted)
        fuzz::Check(box.width() == kCadrgFrameSide && box.height() == kCadrgFrameSide, "a whole frame painted");
    if (all.result == CadrgResult::Painted || all.result == CadrgResult::Outside)
        fuzz::Check(all.bounds.South <= all.bounds.North && all.bounds.West <= all.bounds.East &&
                        all.bounds.North <= 90 && all.bounds.East <= 180,
                    "frame bounds on the globe");
    if (size >= 4) {
        const float south = float(int8_t(data[size - 1])) * 0.7f, west = float(int8_t(data[size - 2])) * 1.4f;
        QImage part;
        int subframes = 0;
        DrawCadrgFrame(path, south, west, south + data[size - 3] / 25.0f, west + data[size - 4] / 12.0f, part,
                       [&] { return ++subframes < 5; });
    }
    return 0;
}
