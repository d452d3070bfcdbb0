// The SRTM layer: tile search, download, unpacking and reading, one tile at a time.
//
// Everything fetched or unpacked is checked before it is read: a tile has one of the two tile sizes,
// an archive gives up only the entry named after the tile, and a failed download or damaged tile is
// listed in the layer's report instead of being read as terrain. A tile the server refuses is
// missing like one found nowhere.
#include "SrtmLayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUrl>
#include <cmath>

#include "Angles.h"
#include "Download.h"
#include "HgtReader.h"
#include "Paths.h"
#include "Settings.h"
#include "Task.h"
#include "TileArchive.h"

namespace orv {

QString SRTMlocalPath;
QString SRTMinternetPath;
int16_t SRTMinternet = 0;
int16_t SRTMunzip = 0;

namespace {
const QString kBuiltInServer = QStringLiteral("https://dds.cr.usgs.gov/SRTMEarthThreeArcSecondZips/");
QString& BuiltIn() {
    static QString address = kBuiltInServer;
    return address;
}

enum Outcome { NotFound = 0, Stays = 1, Temporary = 2 };

// Copies a whole file next to `target` and renames it into place.
bool CopyIntoPlace(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return false;
    QSaveFile out(target);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly)) return false;
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 20);
        if (block.isEmpty() || out.write(block) != block.size()) {
            out.cancelWriting();
            return false;
        }
    }
    return CommitSaveFile(out);
}

// The folder searched first: the layer folder, or its "srtm" sub-folder (any case) when it has one.
QString SearchFolder(const QString& folder) {
    QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    for (const QString& e : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (e.compare("srtm", Qt::CaseInsensitive) == 0) return folder + e + '/';
    return folder;
}

struct TileJob {
    QString name;
    QString counter;
    QString layerFolder;
    QString searchFolder;
    QTemporaryDir* scratch;
    LayerReport* report;
    // Why a tile that was to be downloaded is missing, for the missing-file question; empty when
    // no download was to be made or the server answered.
    QString missingWhy;
};

void Note(LayerReport* report, const QString& line) {
    if (report) report->add(line);
}

// Step 3: the layer folder, plain or zipped, directly or in the latitude sub-folder.
Outcome SearchLayerFolder(const TileJob& job, QString& file) {
    bool fFound = false, zFound = false;
    QString f = LookUp(job.searchFolder, job.name, &fFound);
    QString z = LookUp(job.searchFolder, job.name + ".zip", &zFound);
    if (!fFound && !zFound) {
        const QString sub = job.name.left(3) + '/';
        f = LookUp(job.searchFolder, sub + job.name, &fFound);
        z = LookUp(job.searchFolder, sub + job.name + ".zip", &zFound);
    }
    if (fFound) {
        file = f;
        return Stays;
    }
    if (zFound) {
        QString why;
        if (UnzipTile(z, job.scratch->path(), job.name, &file, &why) == UnzipResult::Done) return Temporary;
        Note(job.report, why);
        return NotFound;
    }
    return NotFound;
}

// Steps 4 and 5: the local tile folder, then the server. `stop` is set when the layer must end.
Outcome LocalOrDownload(TileJob& job, QString& file, bool& stop) {
    const QString localFolder = LayerFolder(SRTMlocalPath);
    bool localFound = false;
    QString local;
    if (!localFolder.isEmpty()) local = LookUp(localFolder, job.name, &localFound);
    const int mode = SRTMinternet & 3;
    if (localFound || mode >= 2) {
        file = local;
        return localFound ? Stays : NotFound;
    }

    // Keep a copy only where there is a local folder to keep it in.
    const bool keep = mode == 1 && !localFolder.isEmpty() && QDir(localFolder).exists();
    const QString targetFolder = keep ? localFolder : job.scratch->path() + '/';

    QString base = SRTMinternetPath.trimmed();
    const bool builtIn = base.isEmpty();
    if (builtIn) {
        base = BuiltInSrtmServer().trimmed();
        SRTMunzip = 1;
    }
    if (base.isEmpty()) {
        // No server to ask: nothing is fetched, and the question says why.
        job.missingWhy = QStringLiteral("No SRTM server is set in the Internet options, so it was not downloaded.");
        return NotFound;
    }
    if (!base.endsWith('/')) base += '/';
    const QString url = base + job.name + (SRTMunzip == 1 ? ".zip" : "");

    QString download;
    {
        QTemporaryFile slot(QDir::tempPath() + "/ovsXXXXXX.hgt");
        if (!slot.open()) {
            Note(job.report, QStringLiteral("%1: no temporary file for the download").arg(job.name));
            return NotFound;
        }
        download = slot.fileName();
        slot.setAutoRemove(false);
    }
    int httpStatus = 0;
    DownloadAnswer answer;
    const DownloadResult got = DownloadFile(url, download, job.name + job.counter, false, true, &httpStatus,
                                             DownloadKind::Tile, &answer);
    if (got == DownloadNoConnection && !answer.reported) {
        const QString host = QUrl(base).host().isEmpty() ? base : QUrl(base).host();
        job.missingWhy = builtIn ? QStringLiteral("No SRTM server is set in the Internet options; the built-in "
                                                  "server %1 could not be reached.")
                                       .arg(host)
                                 : QStringLiteral("The SRTM server %1 could not be reached.").arg(host);
    }
    // An answer without any data (said by the download) is a broken transfer like a cut one.
    if (got == DownloadFailed || (got == DownloadNoConnection && answer.reported)) {
        QFile::remove(download);
        // Servers answer 404 for sea tiles: a tile the server does not have is a missing tile, so
        // a map over a coast gets the other tiles. A broken or stopped transfer still ends the layer.
        if (got == DownloadFailed && TaskState != 0 && IsRefusalStatus(httpStatus)) return NotFound;
        if (TaskState != 0)
            Note(job.report, QStringLiteral("%1: the download from %2 failed").arg(job.name, url));
        stop = true;
        return NotFound;
    }
    if (got != DownloadGif && got != DownloadOther) {
        QFile::remove(download);
        return NotFound;
    }

    if (SRTMunzip == 1) {
        QString why;
        const UnzipResult r = UnzipTile(download, targetFolder, job.name, &file, &why);
        QFile::remove(download);
        if (r != UnzipResult::Done) {
            Note(job.report, QStringLiteral("%1 from %2: %3").arg(job.name, url, why));
            return NotFound;
        }
        return keep ? Stays : Temporary;
    }
    const qint64 size = QFileInfo(download).size();
    if (!IsHgtSize(size)) {
        QFile::remove(download);
        Note(job.report,
             QStringLiteral("%1 from %2: %3 bytes is not the size of a tile").arg(job.name, url).arg(size));
        return NotFound;
    }
    if (keep && !CopyIntoPlace(download, localFolder + job.name))
        Note(job.report, QStringLiteral("%1: no copy could be kept in %2").arg(job.name, localFolder));
    file = download;
    return Temporary;
}

}  // namespace

void LoadSrtmSettings() {
    SRTMinternetPath = ReadSetting("SRTMinternetPath", QString());
    SRTMlocalPath = ReadSetting("SRTMlocalPath", QString());
    SRTMinternet = ReadSettingPoint16("SRTMinternet", 0, 0, 7);
    SRTMunzip = ReadSettingPoint16("SRTMunzip", 0, 0, 1);
}

void ResetSrtmSettings() {
    SRTMlocalPath.clear();
    SRTMinternetPath.clear();
    SRTMinternet = 0;
    SRTMunzip = 0;
}

QString BuiltInSrtmServer() {
    return BuiltIn();
}
void SetBuiltInSrtmServer(const QString& address) {
    BuiltIn() = address;
}

bool ExtractSrtm(const QString& path, LayerReport* report) {
    CloseTileFileOf(ElevationSource::SRTM);
    const QString layerFolder = LayerFolder(path);
    const QString searchFolder = SearchFolder(layerFolder);

    const bool cornersOk = ComputeMapCorners(MapInfo);
    const double dLat = double(MapBounds.lat1) - MapBounds.lat3;
    const double dLon = double(MapBounds.lon3) - MapBounds.lon1;
    const int w1 = MapGrid.upperX();
    const int h1 = MapGrid.upperY();
    const bool usable =
        cornersOk && w1 > 0 && h1 > 0 && dLat > 0 && dLon > 0 && std::isfinite(dLat) && std::isfinite(dLon);

    const DegreeTiles tiles = DegreeTilesOf(MapBounds, usable);
    TaskPartDone = 0;
    TaskPartTotal = tiles.count();
    const float stepY = usable ? static_cast<float>(dLat * 1200 / h1) : 0;
    const float stepX = usable ? static_cast<float>(dLon * 1200 / w1) : 0;

    BeginTask(14);
    const QString baseText = TaskStatusText(14);
    QTemporaryDir scratch;
    bool stop = !usable;
    if (!scratch.isValid()) {
        Note(report, QStringLiteral("No temporary folder for unpacked tiles"));
        stop = true;
    }
    const ProgressSink sink = TaskProgressSink();

    for (int column = 0; column < tiles.columns && !stop; ++column) {
        const double i = tiles.firstLon + column;
        for (int j = tiles.firstLat; j <= tiles.lastLat && !stop; ++j) {
            TileJob job;
            job.counter = QStringLiteral(" %1/%2").arg(TaskPartDone + 1).arg(TaskPartTotal);
            ShowLayerStatus(baseText + job.counter);
            QCoreApplication::processEvents();

            const float x0 = static_cast<float>(std::floor((i - MapBounds.lon1) / dLon * w1));
            const float y0 = static_cast<float>(std::floor((MapBounds.lat1 - j - 1) / dLat * h1));
            job.name = HgtTileName(j, static_cast<int>(WrapDegrees180(i)));
            job.layerFolder = layerFolder;
            job.searchFolder = searchFolder;
            job.scratch = &scratch;
            job.report = report;

            for (;;) {
                QString file;
                job.missingWhy.clear();
                Outcome outcome = SearchLayerFolder(job, file);
                if (outcome == NotFound) outcome = LocalOrDownload(job, file, stop);
                // A download showed its own status: the layer's comes back, so that the status line
                // does not speak of the internet while the tile is read or asked for.
                ShowLayerStatus(baseText + job.counter);
                if (stop) break;
                if (outcome != NotFound) {
                    const HgtReadResult read = ReadHgtTile(file, x0, y0, stepX, stepY, MapGrid, sink);
                    if (read == HgtReadResult::Damaged)
                        Note(report, QStringLiteral("%1 is not a readable SRTM tile").arg(file));
                    if (outcome == Temporary) QFile::remove(file);
                    break;
                }
                const MissingChoice choice =
                    AskMissingFile("SRTM file not found.",
                                   layerFolder + job.name + (job.missingWhy.isEmpty() ? QString() : "\n" + job.missingWhy));
                if (choice == MissingChoice::Retry) continue;
                break;
            }
            if (TaskState == 0)
                stop = true;
            else
                ++TaskPartDone;
        }
    }

    const bool result = TaskState != 0;
    EndTask();
    return result;
}

}  // namespace orv
