// Files and folders: the program folder, the user data folder, case-insensitive look-ups and
// atomic saves.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QSaveFile;

namespace orv {

// Folder of the executable (read-only data shipped with the program), with a trailing '/'.
QString ProgramFolder();
// The user's writable data folder (created and seeded from the program folder at first use),
// with a trailing '/'. Tests may redirect it with SetUserDataFolder.
QString UserDataFolder();
void SetUserDataFolder(const QString& folder);
void SetProgramFolder(const QString& folder);

// Path of a data file: the user data folder first, then the program folder. Names are matched
// without regard to case. Returns the user data folder path when found nowhere.
QString FindDataFile(const QString& name);

// The entry of `folder` whose name equals `name` without regard to case (exact match preferred),
// or an empty string. `name` may hold sub-folders; each step is matched the same way.
QString FindCaseInsensitive(const QString& folder, const QString& name);

// Sorted names of the entries of `folder` that match the wildcard `pattern` without regard to case.
QStringList ListFolder(const QString& folder, const QString& pattern);

// Path from a stored file: accepts '\' as separator.
QString NormalizeStoredPath(const QString& path);

// Whether `path` lies in the program folder or below it (files shipped with the program, such as
// the sample project): the program never replaces them unasked.
bool InProgramFolder(const QString& path);

// The files of the user's work the program opened for writing this session: a networks or map
// file it read as the project's, or wrote at the user's request. Saving over such a file needs no
// question; any other existing file is only replaced on the user's word. Files in the program
// folder never count.
enum class WritableKind { Networks, Map };
void NoteOpenedForWriting(WritableKind kind, const QString& path);
// The work in memory no longer is what `path` holds (a map built anew): replacing it needs the
// user's word again.
void ForgetOpenedForWriting(WritableKind kind, const QString& path);
bool OpenedForWriting(WritableKind kind, const QString& path);
void ForgetOpenedFiles();
// Two names of one file (absolute, cleaned; links followed where the file exists).
bool SameFile(const QString& a, const QString& b);

// Writes `data` to a temporary file beside `path` and renames it over `path`. On failure the old
// file stays whole, `error` (if given) gets the reason and the result is false.
bool SaveFileAtomic(const QString& path, const QByteArray& data, QString* error = nullptr);

// Commits a save file: what is still buffered is written first, and a failure there, like every
// failed write before it, leaves the old file whole (the temporary file is removed). QSaveFile's own
// commit renames the temporary file even when its last buffered write fails.
bool CommitSaveFile(QSaveFile& file, QString* error = nullptr);

}  // namespace orv
