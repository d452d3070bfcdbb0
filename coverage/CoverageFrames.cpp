// Frame folders and frame pictures.
#include "CoverageFrames.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "Paths.h"

namespace orv {

// Gives a run of frame pictures its folder and writes the pictures into it. The path returned here
// ends in a slash and is what SaveCoverageFrame takes as its folder; CoverageFrameName supplies
// the file name. No state is kept between calls, so the caller holds both the path and the frame
// number.
FrameFolder PrepareFrameFolder(const std::function<bool()>& askOverwrite) {
    FrameFolder out;
    const QDir base(UserDataFolder());
    QString path;
    for (int i = 1; i <= 999; ++i) {
        const QString name = QStringLiteral("frames%1").arg(i, 3, 10, QLatin1Char('0'));
        path = base.filePath(name);
        if (!QFileInfo::exists(path)) {
            if (!base.mkpath(name)) {
                out.failed = true;
                return out;
            }
            break;
        }
    }
    // With no free number, path still holds frames999; a plain file of that name fails this test.
    QDir folder(path);
    if (!folder.exists()) {
        out.failed = true;
        return out;
    }
    const QStringList frames =
        folder.entryList({QStringLiteral("cov*.bmp")}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    if (!frames.isEmpty()) {
        // An empty callback counts as a refusal.
        if (!askOverwrite || !askOverwrite()) {
            out.declined = true;
            return out;
        }
        // A failed removal ends the run, but frames already removed stay deleted.
        for (const QString& f : frames) {
            if (!folder.remove(f)) {
                out.failed = true;
                return out;
            }
        }
    }
    out.path = folder.absolutePath() + QLatin1Char('/');
    return out;
}

QString CoverageFrameName(int number) {
    return QStringLiteral("cov%1.bmp").arg(number, 4, 10, QLatin1Char('0'));
}

bool SaveCoverageFrame(const QImage& picture, const QString& folder, int number) {
    QSaveFile file(QDir(folder).filePath(CoverageFrameName(number)));
    if (!file.open(QIODevice::WriteOnly)) return false;
    // QSaveFile leaves an earlier frame untouched until the commit.
    if (!picture.convertToFormat(QImage::Format_RGB32).save(&file, "BMP")) {
        file.cancelWriting();
        return false;
    }
    return CommitSaveFile(file);
}

}  // namespace orv
