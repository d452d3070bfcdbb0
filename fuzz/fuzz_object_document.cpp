// The object editor's document: a line or label file loaded as the editor loads it and saved as it
// saves it, twice over. From the second save on the file must stay as it is, and what the drawing
// reads of it must not change.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "ObjectFiles.h"

using namespace orv;

namespace {

QByteArray Round(const QByteArray& bytes, ObjectKind kind) {
    const ObjectDocument doc = LoadObjectDocument(bytes, kind);
    fuzz::Check(ObjectEntryCount(doc) >= 0, "a document with a negative entry count");
    if (kind == ObjectKind::Line) fuzz::Check(doc.lines.size() >= 6, "a line document without its six header lines");
    return SaveObjectDocument(doc);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const ObjectKind kind = (data[0] & 1) ? ObjectKind::Label : ObjectKind::Line;
    const QByteArray in = fuzz::Bytes(data + 1, size - 1);
    const QByteArray once = Round(in, kind);
    const QByteArray twice = Round(once, kind);
    const QByteArray thrice = Round(twice, kind);
    fuzz::CheckSame(twice, thrice, "an object file saved by the editor changed when loaded and saved again");
    if (kind == ObjectKind::Line) {
        const LineFileData a = ParseLineFile(twice, QStringLiteral("L1.plt")), b = ParseLineFile(thrice, QStringLiteral("L1.plt"));
        fuzz::Check(a.points.size() == b.points.size(), "a saved line file draws another number of points");
    } else {
        const LabelFileData a = ParseLabelFile(twice, QStringLiteral("l.dat"), false);
        const LabelFileData b = ParseLabelFile(thrice, QStringLiteral("l.dat"), false);
        fuzz::Check(a.labels.size() == b.labels.size() && a.eastPositive == b.eastPositive,
                    "a saved label file draws other labels");
        for (size_t i = 0; i < a.labels.size() && i < b.labels.size(); ++i)
            fuzz::Check(a.labels[i].lon == b.labels[i].lon && a.labels[i].text == b.labels[i].text,
                        "a saved label moved or changed its text");
    }
    return 0;
}
