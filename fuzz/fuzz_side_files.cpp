// Georeference side files of a picture: a calibration file ("dat") or an "adr" file from the input,
// found beside a picture as the picture window finds them, applied to the picture, and saved with
// the picture as the picture window saves it (calibration, and for maps "inf" and "geo"). The files
// saved must read back and save again to the same bytes.
#include <QFile>
#include <QImage>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "PicData.h"
#include "PictureStore.h"
#include "SideFiles.h"

using namespace orv;

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The picture as the picture window holds it after opening `picturePath`.
bool Open(const QString& picturePath, PicData& pic) {
    const auto g = FindGeoref(picturePath);
    if (!g) return false;
    pic = PicData{};
    pic.filename = picturePath;
    pic.Source = g->source;
    ApplyGeoref(pic, *g);
    return true;
}

// Saves the side files of `pic` into `folder` under the picture name "map".
bool Save(PicData& pic, const QString& folder) {
    fuzz::Remove(folder);
    const QString path = fuzz::WriteFile(folder + QStringLiteral("/map.dat"), QByteArray());
    QFile::remove(path);
    const QImage image(7, 5, QImage::Format_RGB32);
    return SavePictureFiles(pic, image, path).sideFilesWritten;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // First byte: which side file the input is; the rest is the file.
    const bool adr = (data[0] & 1) != 0;
    fuzz::Remove(QStringLiteral("in"));
    fuzz::WriteFile(QStringLiteral("in/picture.png"), QByteArray());
    fuzz::WriteFile(adr ? QStringLiteral("in/picture.adr") : QStringLiteral("in/picture.dat"), data + 1,
                    size - 1);

    PicData first;
    if (!Open(fuzz::Workspace() + QStringLiteral("in/picture.png"), first)) return 0;
    fuzz::Check(Save(first, QStringLiteral("r1")),
                "the side files of a picture that opened could not be saved");

    PicData second;
    fuzz::Check(Open(fuzz::Workspace() + QStringLiteral("r1/map.dat"), second),
                "saved side files did not open");
    second.filename = first.filename;  // the "geo" file names the picture
    fuzz::Check(Save(second, QStringLiteral("r2")), "side files read back could not be saved");
    for (const char* ext : {"dat", "inf", "geo"}) {
        const QString name = QStringLiteral("/map.") + QLatin1String(ext);
        fuzz::CheckSameText(ReadAll(fuzz::Workspace() + QStringLiteral("r1") + name),
                            ReadAll(fuzz::Workspace() + QStringLiteral("r2") + name),
                            "saved side files read back differently");
    }
    return 0;
}
