// Text-object files: read as the import reads them and drawn on a small map picture; the keep
// question is answered without a person.
#include <QDialog>
#include <QFile>
#include <cstddef>
#include <cstdint>

#include "AppSettings.h"
#include "FuzzSupport.h"
#include "KeepDrawing.h"
#include "ObjectFiles.h"
#include "PictureOpen.h"
#include "Task.h"
#include "TextObjects.h"
#include "frmPic.h"

using namespace orv;

namespace {
frmPic* Window() {
    static frmPic* w = nullptr;
    if (!w) {
        SetKeepDialogRunner([](QDialog&) { return int(QDialog::Accepted); });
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
    const TextObjectData d = ParseTextObjects(bytes, QStringLiteral("t.txt"));
    for (const TextObjectStep& s : d.steps) {
        fuzz::Check(s.colour <= kMaxObjectColour && s.boxColour <= kMaxObjectColour, "a colour above 24 bits was taken");
        fuzz::Check(s.penWidth >= 0 && s.penWidth <= 255, "a pen width out of range was taken");
    }
    fuzz::Check(d.error.isEmpty() || d.error.startsWith(QStringLiteral("t.txt, line ")), "an error without file and line");
    frmPic* w = Window();
    ImportTextObjects(w, fuzz::WriteFile(QStringLiteral("t.txt"), bytes));
    fuzz::Check(TaskState == 0, "the import left its task running");
    // The input followed by a gigabyte of zeros (sparse): the import ends at the line too long.
    const QString big = fuzz::WriteFile(QStringLiteral("big.txt"), bytes);
    fuzz::Check(QFile(big).resize(qint64(1) << 30), "no grown file");
    ImportTextObjects(w, big);
    fuzz::Check(TaskState == 0, "the import of a grown file left its task running");
    fuzz::Remove(QStringLiteral("big.txt"));
    KeepChoice = 3;
    w->Picture1->clearLayer();
    return 0;
}
