// Line and area files (".plt"): read as the drawing reads them and drawn, filled and as lines, with
// the copy and the mask pen on a small map picture.
#include <QFile>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "ObjectDrawing.h"
#include "ObjectFiles.h"
#include "PictureOpen.h"
#include "Task.h"
#include "frmPic.h"

using namespace orv;

namespace {
frmPic* Window() {
    static frmPic* w = nullptr;
    if (!w) {
        w = OpenPicture(QString(), -1);
        w->Pictype = PicMap;
        w->lon1 = w->lon4 = 10.0f, w->lon2 = w->lon3 = 14.0f;
        w->lat1 = w->lat2 = 50.0f, w->lat3 = w->lat4 = 48.0f;
        QImage ground(61, 31, QImage::Format_RGB32);
        ground.fill(Qt::gray);
        w->Picture1->setKept(ground);
    }
    return w;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::Bytes(data, size);
    const LineFileData d = ParseLineFile(bytes, QStringLiteral("L1.plt"));
    fuzz::Check(!d.counted || double(d.points.size()) <= std::max(0.0, d.count), "more points read than counted");
    fuzz::Check(d.colour <= kMaxObjectColour, "a colour above 24 bits was taken");
    fuzz::Check(d.penWidth >= 0 && d.penWidth <= 255, "a pen width out of range was taken");
    fuzz::Check(d.error.isEmpty() || d.error.startsWith(QStringLiteral("L1.plt, line ")), "an error without file and line");
    frmPic* w = Window();
    fuzz::WriteFile(QStringLiteral("object/F1mArea.plt"), bytes);
    fuzz::WriteFile(QStringLiteral("object/L1Line.plt"), bytes);
    TaskState = 1;
    DrawObjects(w, fuzz::Workspace() + QStringLiteral("object/F1m*.plt"), true);
    DrawObjects(w, fuzz::Workspace() + QStringLiteral("object/L1L*.plt"), false);
    // The input followed by a gigabyte of zeros (sparse): the drawing reads no further than its
    // points go, or than a line longer than an object line, and says where.
    ResetObjectErrors();
    fuzz::Check(QFile(fuzz::WriteFile(QStringLiteral("object/L1Big.plt"), bytes)).resize(qint64(1) << 30), "no grown file");
    DrawObjects(w, fuzz::Workspace() + QStringLiteral("object/L1B*.plt"), false);
    fuzz::Check(LastObjectError().isEmpty() || LastObjectError().startsWith(QStringLiteral("L1Big.plt, line ")),
                "an error of the grown file without file and line");
    fuzz::Remove(QStringLiteral("object/L1Big.plt"));
    TaskState = 0;
    w->Picture1->clearLayer();
    return 0;
}
