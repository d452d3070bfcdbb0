// Tile archives: the input is a ZIP archive from which the SRTM layer unpacks the tile it needs.
// Only that tile, of a tile's size, may appear in the folder; a refused archive leaves the folder
// as it was (an older tile of the same name included).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "HgtReader.h"
#include "TileArchive.h"

using namespace orv;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString archive = fuzz::WriteFile(QStringLiteral("N57E011.hgt.zip"), data, size);
    fuzz::Remove(QStringLiteral("tiles"));
    // An older tile stands in the folder; only a whole new one may replace it.
    const QByteArray older("an older tile");
    const QString tile = fuzz::WriteFile(QStringLiteral("tiles/N57E011.hgt"), older);
    const QString folder = fuzz::Workspace() + QStringLiteral("tiles");

    QString extracted, error;
    const UnzipResult r = UnzipTile(archive, folder, QStringLiteral("N57E011.hgt"), &extracted, &error);
    const QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    fuzz::Check(left == QStringList{QStringLiteral("N57E011.hgt")},
                "unpacking left other files in the folder");
    if (r == UnzipResult::Done) {
        fuzz::Check(QFileInfo(extracted) == QFileInfo(tile), "the tile was unpacked under another name");
        fuzz::Check(IsHgtSize(QFileInfo(tile).size()), "an unpacked tile has no tile size");
    } else {
        fuzz::Check(!error.isEmpty(), "a refused archive gave no reason");
        QFile f(tile);
        fuzz::Check(f.open(QIODevice::ReadOnly) && f.readAll() == older,
                    "a refused archive changed the older tile");
    }
    return 0;
}
