// Opening and saving the current map: finding the file, the long task of the old-layout conversion,
// the messages, and replacing the current map only once a file has been read whole.
#include "MapFile.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <utility>

#include "MapFileCodec.h"
#include "MsgBox.h"
#include "Paths.h"
#include "Task.h"

namespace orv {
namespace {

constexpr int16_t kTaskOpenMapFile = 3;

MapFileServices& Services() {
    static MapFileServices services;
    return services;
}

void ShowStatus(const QString& text) {
    if (TaskView* view = CurrentTaskView()) view->setStatusText(text);
}

// The file itself when it exists, else the same name matched without regard to case.
QString ExistingFile(const QString& candidate) {
    if (candidate.isEmpty()) return {};
    if (QFileInfo(candidate).isFile()) return candidate;
    const bool absolute = QFileInfo(candidate).isAbsolute();
    QString found = FindCaseInsensitive(absolute ? QStringLiteral("/") : QString(), candidate);
    if (found.isEmpty() || !QFileInfo(found).isFile()) return {};
    return absolute ? found : QDir::cleanPath(found);
}

// The name as given, then the file name beside the networks file in use, then in the program folder.
QString LocateMapFile(const QString& name) {
    if (QString found = ExistingFile(name); !found.isEmpty()) return found;
    const QString fileName = QFileInfo(name).fileName();
    if (Services().currentNetFile) {
        const QString netFile = NormalizeStoredPath(Services().currentNetFile().trimmed());
        if (!netFile.isEmpty()) {
            if (QString found = ExistingFile(QFileInfo(netFile).path() + '/' + fileName); !found.isEmpty())
                return found;
        }
    }
    return ExistingFile(ProgramFolder() + fileName);
}

// Shows why a file could not be read and returns the short text left in the status line.
QString ReportReadFailure(MapFileStatus status, const QString& systemText, const QString& path) {
    switch (status) {
        case MapFileStatus::WrongFormat:
            MsgBox(QStringLiteral("Wrong map format"), MsgButtons::Ok, MsgIcon::Warning);
            return QStringLiteral("Wrong map format");
        case MapFileStatus::Truncated:
            MsgBox(QStringLiteral("Failure in loading \r\n") + path, MsgButtons::Ok, MsgIcon::Critical);
            return QStringLiteral("Failure in loading");
        case MapFileStatus::ReadError:
        case MapFileStatus::Ok:
            break;
    }
    MsgBox(systemText, MsgButtons::Ok, MsgIcon::Critical);
    return QStringLiteral("Failure in loading");
}

void InstallMap(MapFileContent&& content, const QString& path) {
    MapGrid = std::move(content.grid);
    MapInfo = content.info;
    MapBounds = content.bounds;
    CurrentMapFile = path;
}

// The picture of an old-layout map: the same name with "bmp" for its last three characters.
void OpenOldMapPicture(const QString& mapPath) {
    if (!Services().openMapPicture) return;
    const QString picture = ExistingFile(mapPath.left(mapPath.size() - 3) + QStringLiteral("bmp"));
    if (!picture.isEmpty()) Services().openMapPicture(picture, MapBounds);
}

struct ReadOutcome {
    bool isMap = false;
    QString failure;  // status text of a file that was not read
};

ReadOutcome ReadCurrentLayout(QFile& file, const QString& path) {
    MapFileContent content;
    QString systemText;
    const MapFileStatus status = ReadCurrentMapFile(file, content, &systemText);
    if (status != MapFileStatus::Ok) return {false, ReportReadFailure(status, systemText, path)};
    InstallMap(std::move(content), path);
    if (Services().recordInHistory) Services().recordInHistory(path);
    TaskState = 1;
    return {true, {}};
}

ReadOutcome ReadOldLayout(QFile& file, const QString& path) {
    BeginTask(kTaskOpenMapFile);
    OldMapHeader header;
    QString systemText;
    MapFileStatus status = ParseOldMapHeader(file, header, &systemText);
    MapFileContent content;
    content.info = header.info;
    content.bounds = MapBounds;  // keeps the city flag
    if (status == MapFileStatus::Ok && !ComputeCorners(content.info, OldMapSide, OldMapSide, content.bounds))
        status = MapFileStatus::WrongFormat;
    QByteArray floats;
    if (status == MapFileStatus::Ok) {
        ShowStatus(QStringLiteral("Converting to new map format..."));
        floats = file.read(OldMapGridBytes);
        if (floats.size() != OldMapGridBytes) {
            status = MapFileStatus::ReadError;
            systemText = file.errorString();
        }
    }
    if (status != MapFileStatus::Ok) {
        // A failure is neither "Completed." nor a stop of the user's: the status line names it.
        TaskState = 0;
        return {false, ReportReadFailure(status, systemText, path)};
    }

    content.grid.allocate(OldMapSide, OldMapSide);
    const bool complete = ConvertOldMapGrid(floats, content.grid, TaskProgressSink());
    InstallMap(std::move(content), path);
    if (complete) {
        OpenOldMapPicture(path);
        TaskState = 1;
    }
    return {true, {}};
}

}  // namespace

void SetMapFileServices(MapFileServices services) {
    Services() = std::move(services);
}

bool OpenMap(const QString& path) {
    QString name = path;
    if (name.endsWith('"')) name.chop(1);
    if (name.startsWith('"')) name.remove(0, 1);
    name = NormalizeStoredPath(name.trimmed());
    if (name.size() < 3 || name.right(3).compare(QStringLiteral("map"), Qt::CaseInsensitive) != 0)
        return false;

    ReadOutcome outcome;
    const QString found = LocateMapFile(name);
    if (!found.isEmpty()) {
        QFile file(found);
        if (!file.open(QIODevice::ReadOnly)) {
            outcome.failure = ReportReadFailure(MapFileStatus::ReadError, file.errorString(), found);
        } else if (HasMapFileMarker(file.peek(4))) {
            outcome = ReadCurrentLayout(file, found);
        } else {
            outcome = ReadOldLayout(file, found);
        }
    }

    if (Services().updateElevationColors) Services().updateElevationColors();
    EndTask();
    if (!outcome.failure.isEmpty()) ShowStatus(outcome.failure);
    // Only a map that was read replaces the one in memory; otherwise its saved state stays as it was.
    if (outcome.isMap) {
        MapChanged = false;
        NoteOpenedForWriting(WritableKind::Map, found);
    }
    return outcome.isMap;
}

bool SaveMap(const QString& path) {
    const QString target = NormalizeStoredPath(path);
    const bool withCursor = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (withCursor) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    QString error;
    const bool saved = SaveFileAtomic(target, EncodeMapFile(MapGrid, MapInfo, MapBounds), &error);
    if (withCursor) QGuiApplication::restoreOverrideCursor();
    if (!saved) {
        MsgBox(error, MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
    CurrentMapFile = target;
    MapChanged = false;
    NoteOpenedForWriting(WritableKind::Map, target);
    ShowStatus(QFileInfo(target).fileName() + QStringLiteral(" has been saved"));
    return true;
}

}  // namespace orv
