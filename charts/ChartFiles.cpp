// Chart folders: plain names looked up without case, sorted listings that never follow links.
#include "ChartFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orv {

bool IsPlainName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    for (QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() == 0) return false;
    return true;
}

QString WithSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString FindInFolder(const QString& folder, const QString& name) {
    // An empty folder has to stop here, because WithSlash would turn it into "/" and the search
    // would run in the root folder.
    if (!IsPlainName(name) || folder.isEmpty()) return {};
    const QString exact = WithSlash(folder) + name;
    if (QFileInfo::exists(exact)) return exact;
    // Sorting settles which entry wins when several differ only in case: the first in name order
    // is returned, spelled as it is on disk.
    QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                 QDir::Name);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return WithSlash(folder) + e;
    return {};
}

namespace {
QStringList List(const QString& folder, bool folders) {
    QStringList out;
    const QDir dir(folder);
    const auto infos = dir.entryInfoList((folders ? QDir::Dirs : QDir::Files) | QDir::NoDotAndDotDot | QDir::Hidden,
                                         QDir::Name);
    for (const QFileInfo& fi : infos) {
        // A link to a folder could lead a walk out of the chart tree or back into itself.
        if (fi.isSymLink()) continue;
        // The Hidden filter lets dot names in; they are dropped for folders only, so a file named
        // ".x" is still listed.
        if (folders && fi.fileName().startsWith(QLatin1Char('.'))) continue;
        out << WithSlash(folder) + fi.fileName();
    }
    return out;
}
}  // namespace

QStringList ListSubFolders(const QString& folder) {
    return List(folder, true);
}
QStringList ListFiles(const QString& folder) {
    return List(folder, false);
}

std::optional<QByteArray> ReadSmallFile(const QString& path, qint64 limit) {
    QFileInfo fi(path);
    if (!fi.isFile()) return std::nullopt;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    // A file shorter than the limit comes back whole. An empty file gives an empty array, which
    // callers can tell apart from nullopt.
    return f.read(limit);
}

}  // namespace orv
