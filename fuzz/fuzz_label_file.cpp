// Label files (".dat", "labels.dat") and the city list's label lines: read as the drawing reads them
// and drawn on a small map picture, with and without the inverse boxes.
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cmath>

#include "AppSettings.h"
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
        w->lon1 = w->lon4 = -2.0f, w->lon2 = w->lon3 = 2.0f;
        w->lat1 = w->lat2 = 1.0f, w->lat3 = w->lat4 = -1.0f;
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
    for (const bool cities : {false, true}) {
        const LabelFileData d = ParseLabelFile(bytes, QStringLiteral("labels.dat"), cities);
        for (const LabelEntry& e : d.labels) {
            fuzz::Check(e.colour <= kMaxObjectColour && e.boxColour <= kMaxObjectColour, "a colour above 24 bits was taken");
            fuzz::Check(int(e.place) >= 0 && int(e.place) <= 4, "a label place out of range");
            if (cities) fuzz::Check(e.box != LabelBox::Colour, "a city got a coloured box");
        }
    }
    frmPic* w = Window();
    fuzz::WriteFile(QStringLiteral("object/labels.dat"), bytes);
    fuzz::WriteFile(QStringLiteral("cities.dat"), bytes);
    TaskState = 1;
    DrawTransparent = size % 2 == 0;
    DrawObjects(w, fuzz::Workspace() + QStringLiteral("object/labels.dat"), false);
    DrawLabelFile(w, false, QStringLiteral("cities.dat"));
    // The input followed by a gigabyte of zeros (sparse): read up to the line that is too long.
    ResetObjectErrors();
    fuzz::Check(QFile(fuzz::WriteFile(QStringLiteral("object/big.dat"), bytes)).resize(qint64(1) << 30), "no grown file");
    DrawObjects(w, fuzz::Workspace() + QStringLiteral("object/big.dat"), false);
    fuzz::Check(LastObjectError().startsWith(QStringLiteral("big.dat, line ")), "the grown label file was not refused where it stops being one");
    fuzz::Remove(QStringLiteral("object/big.dat"));
    TaskState = 0;
    w->Picture1->clearLayer();
    return 0;
}
