// Opening and saving pictures in picture windows.
#include "PictureOpen.h"

#include <QApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScrollBar>

#include "AppSettings.h"
#include "ImageFiles.h"
#include "MapData.h"
#include "MsgBox.h"
#include "Paths.h"
#include "PictureLoading.h"
#include "PictureStore.h"
#include "Utilities.h"
#include "frmPic.h"

namespace orv {

namespace {

int gNameCounter = 0;
int gMapNameCounter = 0;

struct WaitCursor {
    WaitCursor() {
        if (qApp) QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor() {
        if (qApp) QApplication::restoreOverrideCursor();
    }
};

// Where a picture missing from its own folder is looked for, as things stand at this call.
QStringList SearchFolders() {
    return {DirectoryPart(CurrentNetFile), ProgramFolder()};
}

QString Caption(const QString& path) {
    return CaptionedFileName(QFileInfo(path).fileName());
}

}  // namespace

void ResetPictureOpen() {
    gNameCounter = 0;
    gMapNameCounter = 0;
}

bool IsNewMapPictureName(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^Map#[0-9]+\\.bmp$"));
    return pattern.match(name).hasMatch();
}

void NameAsNewMapPicture(frmPic* window) {
    if (!window || IsNewMapPictureName(window->filename)) return;
    window->filename = QStringLiteral("Map#%1.bmp").arg(++gMapNameCounter);
    window->writableFile.clear();
    window->setCaption(Caption(window->filename));
}

bool PictureNameTaken(const QString& name, const frmPic* except) {
    if (name.trimmed().isEmpty()) return false;
    if (!ResolvePicturePath(name, SearchFolders()).isEmpty()) return true;
    const QString wanted = QFileInfo(NormalizeStoredPath(name.trimmed())).fileName();
    for (frmPic* w : PictureWindows()) {
        if (w == except || w->caption() == QLatin1String("World Map")) continue;
        if (QFileInfo(NormalizeStoredPath(w->filename.trimmed())).fileName().compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

frmPic* OpenPicture(const QString& pathIn, int16_t kind) {
    QString path;
    bool generated = false;
    if (!pathIn.trimmed().isEmpty() && pathIn.trimmed() != QLatin1String("\"\"")) {
        path = ResolvePicturePath(pathIn, SearchFolders());
        if (path.isEmpty()) {
            if (kind >= 0) return nullptr;
            // A blank picture named after the missing file.
            QString name = pathIn.trimmed();
            name.remove(QLatin1Char('"'));
            path = QFileInfo(name).fileName();
        }
    }
    WaitCursor wait;
    // A picture file is read before any window is made or changed: one that cannot be read (or is
    // refused as too large) leaves every window as it was and opens none.
    QImage img;
    const bool fromFile = kind >= 0 && !path.isEmpty();
    if (fromFile) {
        // A large picture decodes beside the window thread, with progress and Stop.
        PictureRead read = ReadPictureFile(path);
        if (read.stopped) return nullptr;
        if (!read.ok()) {
            MsgBox(read.error.isEmpty() ? QStringLiteral("The picture could not be read: ") + path : read.error,
                   MsgButtons::Ok, MsgIcon::Critical);
            return nullptr;
        }
        img = std::move(read.image);
    }
    frmPic* f = nullptr;
    if (!path.isEmpty()) {
        const QString wanted = QFileInfo(path).absoluteFilePath();
        for (frmPic* w : PictureWindows()) {
            if (w->caption() == QLatin1String("World Map")) continue;
            if (!w->filename.isEmpty() && QFileInfo(w->filename.trimmed()).absoluteFilePath() == wanted) {
                f = w;
                break;
            }
        }
    } else {
        path = QStringLiteral("Picture") + QString::number(++gNameCounter) + QStringLiteral(".bmp");
        generated = true;
    }
    const bool newWindow = !f;
    if (!f) {
        f = NewPictureWindow();
        f->Source = QStringLiteral("Custom picture");
        // The keep question starts over on a new picture.
        KeepChoice = 0;
    }
    f->Pictype = kind;
    f->filename = path;
    f->writableFile = fromFile ? path : QString();
    f->setCaption(Caption(path));

    Georef g;
    if (kind < 0 || generated) {
        QImage blank(MapGrid.width(), MapGrid.height(), QImage::Format_RGB32);
        if (blank.isNull()) blank = QImage(1, 1, QImage::Format_RGB32);
        blank.fill(Qt::black);
        f->Picture1->setKept(blank);
        g.kind = f->Pictype;
    } else {
        f->Picture1->setKept(img);
        if (f->Pictype == PicCalibrated) f->Pictype = PicNone;
        g.kind = f->Pictype;
        // Its side files, else the map sheet its name denotes.
        QString sideFault;
        if (auto found = FindGeoref(path, &sideFault)) {
            g = *found;
            f->Source = g.source;
        } else if (!sideFault.isEmpty()) {
            // A damaged georeference file is refused whole: the picture opens without a position.
            g.kind = PicNone;
            MsgBox(QStringLiteral("The georeference file of this picture is refused: ") + sideFault +
                       QStringLiteral(".\nThe picture is opened without georeference."),
                   MsgButtons::Ok, MsgIcon::Warning);
        }
    }
    if (g.kind < 0) g.kind = PicMap;
    CurrentPicture = f;
    ApplyGeoref(*f, g);
    ArrangePicture(f);
    if (newWindow) PlacePictureWindow(f);
    // A picture larger than its window shows its middle: each bar that shows stands at the middle
    // of its range.
    for (QScrollBar* bar : {f->HScroll1, f->VScroll1})
        if (!bar->isHidden()) bar->setValue(bar->maximum() / 2);
    f->Picture1->setFocus();
    return f;
}

bool SavePicture(frmPic* window, const QString& path) {
    if (!window) return false;
    WaitCursor wait;
    const SaveOutcome out = SavePictureFiles(*window, window->Picture1->kept(), path);
    if (out.renamed) window->setCaption(Caption(path));
    if (out.imageWritten) window->writableFile = path;
    return out.imageWritten || out.sideFilesWritten;
}

}  // namespace orv
