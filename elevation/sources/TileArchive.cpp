// Tile archives through libzip. An archive is outside input: entry names are never used as paths
// (a name such as "../x.hgt" or "/etc/x" cannot place a file anywhere), only the tile's own name is.
#include "TileArchive.h"

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <memory>

#include "HgtReader.h"
#include "Paths.h"

namespace orv {
namespace {
// Unpacks one tile in a single pass: the archive is opened read-only, the first entry whose base
// name and announced size both fit is chosen, and its data goes block by block into a save file.
// That file replaces the target only after the byte count has matched the announced size. Both
// closers release the libzip handles on whichever return is taken, the entry before the archive
// because it is declared later. Failures pass through one lambda that fills `error` and leaves
// `extractedPath` untouched.
struct ArchiveCloser {
    void operator()(zip_t* z) const {
        if (z) zip_discard(z);
    }
};
struct EntryCloser {
    void operator()(zip_file_t* f) const {
        if (f) zip_fclose(f);
    }
};

QString BaseName(const char* entryName) {
    // Backslashes count as separators too, so "srtm\N45W074.hgt" and "srtm/N45W074.hgt" both give
    // "N45W074.hgt". A folder entry ending in a slash gives an empty name.
    QString name = QString::fromUtf8(entryName);
    name.replace('\\', '/');
    return name.section('/', -1);
}
}  // namespace

UnzipResult UnzipTile(const QString& archive, const QString& folder, const QString& tileName,
                      QString* extractedPath, QString* error) {
    auto fail = [error](UnzipResult r, const QString& why) {
        if (error) *error = why;
        return r;
    };
    int code = 0;
    std::unique_ptr<zip_t, ArchiveCloser> zip(
        zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code));
    if (!zip)
        return fail(UnzipResult::Damaged, QStringLiteral("%1 is not a readable ZIP archive").arg(archive));

    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    zip_int64_t chosen = -1;
    zip_uint64_t chosenSize = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // Both fields must be known: the name is compared below, and the size later bounds the
        // copy.
        if (zip_stat_index(zip.get(), i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE))
            continue;
        if (BaseName(st.name).compare(tileName, Qt::CaseInsensitive) != 0) continue;
        // A namesake of another size is passed over and the search goes on; among several fitting
        // entries the first wins.
        if (!IsHgtSize(static_cast<qint64>(st.size))) continue;
        chosen = i;
        chosenSize = st.size;
        break;
    }
    if (chosen < 0)
        return fail(UnzipResult::NoTile, QStringLiteral("%1 holds no tile %2").arg(archive, tileName));

    std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(zip.get(), chosen, 0));
    if (!entry)
        return fail(UnzipResult::Damaged, QStringLiteral("%1: %2").arg(archive, zip_strerror(zip.get())));

    const QString target = QDir(folder).filePath(tileName);
    QSaveFile out(target);
    // Without the fallback, opening fails when no temporary file can be made, instead of
    // overwriting the target directly.
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return fail(UnzipResult::WriteFailed, QStringLiteral("%1: %2").arg(target, out.errorString()));
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    zip_uint64_t total = 0;
    for (;;) {
        // Reading goes on until 0 rather than stopping at the announced size, because libzip
        // compares the checksum when it reaches the end of the entry.
        const zip_int64_t n = zip_fread(entry.get(), buffer.data(), buffer.size());
        if (n < 0) {
            out.cancelWriting();
            return fail(UnzipResult::Damaged,
                        QStringLiteral("%1: %2").arg(archive, zip_file_strerror(entry.get())));
        }
        if (n == 0) break;
        total += static_cast<zip_uint64_t>(n);
        // Tested before the write, so no more than the announced size reaches the disk.
        if (total > chosenSize) {
            out.cancelWriting();
            return fail(UnzipResult::Damaged, QStringLiteral("%1: entry longer than announced").arg(archive));
        }
        if (out.write(buffer.constData(), n) != n) {
            out.cancelWriting();
            return fail(UnzipResult::WriteFailed, QStringLiteral("%1: %2").arg(target, out.errorString()));
        }
    }
    if (total != chosenSize) {
        out.cancelWriting();
        return fail(UnzipResult::Damaged, QStringLiteral("%1: entry shorter than announced").arg(archive));
    }
    if (!CommitSaveFile(out))
        return fail(UnzipResult::WriteFailed, QStringLiteral("%1: %2").arg(target, out.errorString()));
    if (extractedPath) *extractedPath = target;
    return UnzipResult::Done;
}

}  // namespace orv
