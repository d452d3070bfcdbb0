// Picture files on disk.
#include "PictureStore.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

#include "ImageFiles.h"
#include "MsgBox.h"
#include "Paths.h"
#include "PictureReader.h"
#include "Task.h"

namespace orv {
namespace {

void ShowStatus(const QString& text) {
    if (TaskView* view = CurrentTaskView()) view->setStatusText(text);
}

QString NamePart(const QString& path) {
    return QFileInfo(path).fileName();
}

SheetDecoder gSheetDecoder;

}  // namespace

void SetSheetDecoder(SheetDecoder decoder) {
    gSheetDecoder = std::move(decoder);
}

QString ResolvePicturePath(const QString& pathIn, const QStringList& fallbackFolders) {
    QString path = pathIn;
    if (path.endsWith(QLatin1Char('"'))) path.chop(1);
    if (path.startsWith(QLatin1Char('"'))) path.remove(0, 1);
    path = NormalizeStoredPath(path.trimmed());
    if (path.isEmpty()) return QString();
    if (QFileInfo(path).isFile()) return path;
    const QFileInfo info(path);
    // The same name in any case in its own folder, then in the fallback folders.
    QStringList folders{info.path()};
    folders += fallbackFolders;
    for (const QString& folder : folders) {
        if (folder.isEmpty()) continue;
        const QString found = FindCaseInsensitive(folder, info.fileName());
        if (!found.isEmpty() && QFileInfo(found).isFile()) return found;
    }
    return QString();
}

bool LoadPictureImage(const QString& path, QImage& out, QString* error) {
    return LoadToolkitImage(out, path, error);
}

std::optional<Georef> FindGeoref(const QString& picturePath, QString* error) {
    if (error) error->clear();
    const QString base = SideFileBase(picturePath);
    Georef g;
    QString fault;
    if (QFileInfo(base + QStringLiteral("dat")).isFile()) {
        if (ReadCalibrationFile(base + QStringLiteral("dat"), g, &fault)) return g;
        if (!fault.isEmpty()) {
            if (error) *error = fault;
            return std::nullopt;
        }
    }
    if (QFileInfo(base + QStringLiteral("adr")).isFile()) {
        if (ReadAdrFile(base + QStringLiteral("adr"), g, &fault)) return g;
        if (!fault.isEmpty()) {
            if (error) *error = fault;
            return std::nullopt;
        }
    }
    if (gSheetDecoder) {
        const QString name = QFileInfo(picturePath).completeBaseName();
        float latS = 0, lonE = 0;
        const float s = gSheetDecoder(name, latS, lonE);
        if (std::isfinite(s) && s > 0) {
            Georef sheet;
            sheet.kind = PicCalibrated;
            sheet.source = name;
            const float west = lonE - 2 * s, north = latS + s;
            sheet.corners = {west, north, lonE, north, lonE, latS, west, latS};
            return sheet;
        }
    }
    return std::nullopt;
}

bool HoldsGeorefOf(const QString& calibrationPath, const PicData& pic) {
    Georef g;
    if (!ReadCalibrationFile(calibrationPath, g)) return false;
    if (g.kind != pic.Pictype) return false;
    const float corners[8] = {pic.lon1, pic.lat1, pic.lon2, pic.lat2, pic.lon3, pic.lat3, pic.lon4, pic.lat4};
    // Written with seven significant digits: a ten-thousandth of a degree is within that.
    for (size_t i = 0; i < 8; ++i)
        if (!(std::fabs(g.corners[i] - corners[i]) <= 1e-4f)) return false;
    return true;
}

SaveOutcome SavePictureFiles(PicData& pic, const QImage& image, const QString& path) {
    SaveOutcome out;
    QString status = NamePart(path) + QStringLiteral(" has been saved");
    const QString ext = PictureExtension(path);
    const QString calPath = SideFileBase(path) + QStringLiteral("dat");
    // A calibration file beside the picture that places another picture (one the pasted or drawn
    // picture replaces): declining to overwrite it must not leave the new picture with its corners,
    // so it is asked about before anything is written, and a No writes nothing.
    bool calibrationAsked = false;
    if (ext != QLatin1String("dat") && QFileInfo::exists(calPath) && !HoldsGeorefOf(calPath, pic)) {
        if (MsgBox(QStringLiteral("Overwrite ") + calPath + QStringLiteral("?"), MsgButtons::YesNo,
                   MsgIcon::Question) != MsgResult::Yes)
            return out;
        calibrationAsked = true;
    }
    QString error;
    if (ext == QLatin1String("bmp")) {
        if (!SaveBmpFile(image, path, &error)) {
            MsgBox(error, MsgButtons::Ok, MsgIcon::Critical);
            return out;
        }
        out.imageWritten = true;
    } else if (ext != QLatin1String("dat")) {
        if (SaveImageFile(image, path, &error)) {
            out.imageWritten = true;
        } else if (!error.isEmpty()) {
            // A known format that could not be written: nothing more is saved.
            MsgBox(error, MsgButtons::Ok, MsgIcon::Critical);
            return out;
        } else {
            const QString q = path + QStringLiteral(" picture is not recognized") + QLatin1Char('\n') +
                              QStringLiteral("Save .dat file anyway?");
            if (MsgBox(q, MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes) return out;
            status.clear();
        }
    }
    ShowStatus(status);
    if (ext != QLatin1String("dat")) {
        pic.filename = path;
        out.renamed = true;
    }

    const QString base = SideFileBase(path);
    // A calibration file chosen by name is the file the save dialog has already asked about: the
    // question is asked once. Beside a picture it is another file, and asked about here.
    if (ext != QLatin1String("dat") && !calibrationAsked && QFileInfo::exists(calPath)) {
        if (MsgBox(QStringLiteral("Overwrite ") + calPath + QStringLiteral("?"), MsgButtons::YesNo,
                   MsgIcon::Question) != MsgResult::Yes) {
            if (out.imageWritten) pic.PicIsNew = false;
            return out;
        }
    }
    bool ok = SaveFileAtomic(calPath, CalibrationFileBytes(pic), &error);
    if (ok && pic.Pictype == PicMap) {
        ok = SaveFileAtomic(base + QStringLiteral("inf"), InfFileBytes(pic, NamePart(path)), &error) &&
             SaveFileAtomic(base + QStringLiteral("geo"),
                            GeoFileBytes(pic, NamePart(path), image.width(), image.height()), &error);
    }
    if (!ok) {
        MsgBox(error, MsgButtons::Ok, MsgIcon::Critical);
        return out;
    }
    out.sideFilesWritten = true;
    ShowStatus(NamePart(calPath) + QStringLiteral(" has been saved"));
    if (out.imageWritten) pic.PicIsNew = false;
    return out;
}

}  // namespace orv
