// Program and user folders, case-insensitive look-ups, atomic saves.
#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <map>

namespace orv {
namespace {
// Finds the program and user folders, looks up files in them without regard to case, remembers
// which files may be overwritten, and saves files whole or not at all. Both folders can be
// overridden, and an empty override means the default. Paths are compared and remembered in the
// one form that Absolute gives, so two spellings of a file count as one. The overrides and the
// remembered files are shared by the whole program without a lock.
QString& ProgramFolderOverride() {
    static QString folder;
    return folder;
}
QString& UserFolderOverride() {
    static QString folder;
    return folder;
}
// Empty stays empty: a lone slash would mean the root folder and would no longer clear an
// override.
QString WithSlash(QString f) {
    if (!f.isEmpty() && !f.endsWith('/')) f += '/';
    return f;
}
}  // namespace

void SetProgramFolder(const QString& folder) { ProgramFolderOverride() = WithSlash(folder); }
void SetUserDataFolder(const QString& folder) { UserFolderOverride() = WithSlash(folder); }

// The override wins, then the folder of the executable. Qt knows the latter only once an
// application object exists; before that the current folder stands in.
QString ProgramFolder() {
    if (!ProgramFolderOverride().isEmpty()) return ProgramFolderOverride();
    if (QCoreApplication::instance()) return WithSlash(QCoreApplication::applicationDirPath());
    return WithSlash(QDir::currentPath());
}

namespace {
// The canonical path follows links but is empty for a file that does not exist, so such a file
// gets its cleaned absolute path instead.
QString Absolute(const QString& path) {
    const QFileInfo info(NormalizeStoredPath(path));
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// Kept apart by kind: a file noted as Networks does not count as opened for Map.
std::map<WritableKind, QSet<QString>>& Writable() {
    static std::map<WritableKind, QSet<QString>> files;
    return files;
}
}  // namespace

bool InProgramFolder(const QString& path) {
    if (path.trimmed().isEmpty()) return false;
    QString folder = QFileInfo(ProgramFolder()).canonicalFilePath();
    if (folder.isEmpty()) folder = QDir::cleanPath(QFileInfo(ProgramFolder()).absoluteFilePath());
    const QString file = Absolute(path);
    // The slash keeps out neighbours that share a beginning: with the folder /opt/app,
    // /opt/app/a.map is inside but /opt/app2/a.map is not.
    return file == folder || file.startsWith(WithSlash(folder));
}

bool SameFile(const QString& a, const QString& b) {
    if (a.trimmed().isEmpty() || b.trimmed().isEmpty()) return false;
    return Absolute(a) == Absolute(b);
}

void NoteOpenedForWriting(WritableKind kind, const QString& path) {
    if (path.trimmed().isEmpty()) return;
    Writable()[kind].insert(Absolute(path));
}

void ForgetOpenedForWriting(WritableKind kind, const QString& path) {
    if (path.trimmed().isEmpty()) return;
    Writable()[kind].remove(Absolute(path));
}

// The program folder is tested here and not when a file is noted, so a noted file in it still
// gives false.
bool OpenedForWriting(WritableKind kind, const QString& path) {
    if (path.trimmed().isEmpty() || InProgramFolder(path)) return false;
    return Writable()[kind].contains(Absolute(path));
}

void ForgetOpenedFiles() { Writable().clear(); }

// The folder is worked out and created again on each call, so a changed override takes effect at
// once.
QString UserDataFolder() {
    QString folder = UserFolderOverride();
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (folder.isEmpty()) folder = QDir::homePath() + "/.local/share/Orvessa";
        folder = WithSlash(folder);
    }
    QDir().mkpath(folder);
    return folder;
}

// Walks down one path step at a time and takes the spelling found on disk: "Maps\a.map" can give
// "maps/A.MAP" below the folder. A step that is missing, or that is a file where a folder is
// needed, ends the search with an empty string.
QString FindCaseInsensitive(const QString& folder, const QString& name) {
    QString current = folder.isEmpty() ? QStringLiteral(".") : folder;
    const QStringList parts = NormalizeStoredPath(name).split('/', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        QDir dir(current);
        if (!dir.exists()) return {};
        // Tried first so that the exact spelling wins where two names differ only in case, and the
        // folder need not be listed.
        if (QFileInfo::exists(dir.filePath(part))) {
            current = dir.filePath(part);
            continue;
        }
        QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
        QString found;
        for (const QString& e : entries) {
            if (e.compare(part, Qt::CaseInsensitive) == 0) {
                found = e;
                break;
            }
        }
        if (found.isEmpty()) return {};
        current = dir.filePath(found);
    }
    // A name without any steps gives an empty string, not the folder itself.
    return parts.isEmpty() ? QString() : current;
}

QString FindDataFile(const QString& name) {
    QString p = FindCaseInsensitive(UserDataFolder(), name);
    if (!p.isEmpty()) return p;
    p = FindCaseInsensitive(ProgramFolder(), name);
    if (!p.isEmpty()) return p;
    // Nothing exists at this path yet; a caller can use it to create the file.
    return UserDataFolder() + name;
}

QStringList ListFolder(const QString& folder, const QString& pattern) {
    QDir dir(folder);
    QStringList all = dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // The converted pattern is anchored, so the whole name must match: "*.map" takes "A.MAP" but
    // not "a.map.bak".
    QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                          QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (const QString& e : all)
        if (re.match(e).hasMatch()) out << e;
    return out;
}

QString NormalizeStoredPath(const QString& path) {
    QString p = path;
    p.replace('\\', '/');
    return p;
}

// The folder of the path must already exist. Until the commit the data is only in the temporary
// file, so each early return leaves the old file as it was.
bool SaveFileAtomic(const QString& path, const QByteArray& data, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    if (file.write(data) != data.size()) {
        if (error) *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return CommitSaveFile(file, error);
}

bool CommitSaveFile(QSaveFile& file, QString* error) {
    if (!file.flush()) {
        // The reason is read before cancelWriting, which sets an error of its own.
        if (error) *error = file.errorString();
        file.cancelWriting();
        // Closing a cancelled save file removes its temporary file.
        file.commit();
        return false;
    }
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace orv
