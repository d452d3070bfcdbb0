// Unpacking an SRTM tile from its ZIP archive.
#pragma once

#include <QString>

namespace orv {

enum class UnzipResult {
    Done,        // the tile is in place
    NoTile,      // the archive holds no entry by that name of a tile's size
    Damaged,     // the archive or the entry cannot be read (bad archive, bad checksum)
    WriteFailed  // the tile could not be written into the folder
};

// Extracts the tile `tileName` ("N45W074.hgt") from `archive` into `folder`, replacing a file of
// that name there. Only the entry whose name, without any folder part, equals the tile's name
// (compared without case) and whose size is one of the two tile sizes is taken; nothing else of the
// archive is written. The tile is written to a private temporary file in `folder` and renamed into
// place only when complete. `extractedPath` receives the path of the tile. `error` says why not.
UnzipResult UnzipTile(const QString& archive, const QString& folder, const QString& tileName,
                      QString* extractedPath = nullptr, QString* error = nullptr);

}  // namespace orv
