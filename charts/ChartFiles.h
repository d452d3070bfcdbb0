// File access shared by the chart readers: names read from chart files found inside their folder
// only, without regard to case, and folder listings that are sorted and never follow links.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace orv {

// True for a name that can only mean an entry of one folder: not empty, no '/', '\' or NUL, not
// "." or "..".
bool IsPlainName(const QString& name);

// The path of the entry of `folder` called `name` without regard to case (an exact match first).
// Empty when `name` is not a plain name or the folder holds no such entry.
QString FindInFolder(const QString& folder, const QString& name);

// The sub-folders of `folder` (full paths), sorted by name, without hidden ones (leading ".") and
// without links to folders.
QStringList ListSubFolders(const QString& folder);
// The regular files of `folder` (full paths), sorted by name; links are left out.
QStringList ListFiles(const QString& folder);

// The first `limit` bytes of a regular file, or nothing when it does not open.
std::optional<QByteArray> ReadSmallFile(const QString& path, qint64 limit);

// `folder` with one '/' at its end.
QString WithSlash(const QString& folder);

}  // namespace orv
