#include "frmSaveNet.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "AppSettings.h"
#include "CommonDialogs.h"
#include "ConnectNetworkWindows.h"
#include "MapData.h"
#include "MapFile.h"
#include "MsgBox.h"
#include "NetworksFile.h"
#include "Paths.h"
#include "PictureOpen.h"
#include "Task.h"
#include "Utilities.h"
#include "WholeText.h"
#include "frmMain.h"
#include "frmPic.h"

namespace orv {

namespace {

const QString WorldMap = QStringLiteral("World Map");

// `name` in `folder` (a folder part, which may end in its separator).
QString InFolder(const QString& folder, const QString& name) {
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))) return folder + name;
    return folder + QLatin1Char('/') + name;
}

bool SavablePicture(const frmPic* w) {
    return w && w->windowTitle() != WorldMap;
}

// A picture with work not saved: drawn, pasted or changed since it was read or written. A picture
// that still holds only the map as drawn into the window of its own file is not: that file and the
// map draw it again.
bool UnsavedPicture(const frmPic* w) {
    if (!SavablePicture(w) || !w->PicIsNew) return false;
    return !(w->HoldsOnlyTheDrawnMap() && SameFile(w->writableFile, w->filename));
}

// Both picture formats, the picture's own first. The common dialog takes one filter name and its
// pattern; the first format rides ahead of them in the toolkit's ";;" list form.
struct FileFilter {
    QString name, pattern;
};
FileFilter PictureFilters(bool jpgFirst) {
    const QString bmp = QStringLiteral("Picture File (BMP)"), jpg = QStringLiteral("Picture File (JPG)");
    if (jpgFirst) return {jpg + QStringLiteral(" (*.jpg);;") + bmp, QStringLiteral("*.bmp")};
    return {bmp + QStringLiteral(" (*.bmp);;") + jpg, QStringLiteral("*.jpg")};
}

}  // namespace

QString NotSavedText(const QStringList& files) {
    return QStringLiteral("Not saved:\r\n") + files.join(QStringLiteral("\r\n")) +
           QStringLiteral("\r\n\r\nNothing has been closed. Save these files under other names, or untick "
                          "them to go on without saving them.");
}

QString LeftOutText(const QStringList& linesWithReasons) {
    return QStringLiteral("Not ticked, so not saved:\n") + linesWithReasons.join(QLatin1Char('\n')) +
           QStringLiteral("\nTick a file to replace it (you will be asked first), or choose \"Save networks "
                          "as\u2026\" to save the networks under a new name.");
}

frmSaveNet::frmSaveNet(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Save Networks"));
    auto* v = new QVBoxLayout(this);
    headingLabel = new QLabel(QStringLiteral("Save the following files related to"));
    headingLabel->setWordWrap(true);
    fileList = new QListWidget;
    // The paths show whole: the list widens with them, up to most of the screen.
    KeepRowsWhole(fileList, ScreenWidthLimit());
    ShowRows(fileList, 6);
    leftOutLabel = new QLabel;
    leftOutLabel->setWordWrap(true);
    leftOutLabel->hide();
    v->addWidget(headingLabel);
    v->addWidget(fileList, 1);
    v->addWidget(leftOutLabel);
    auto* buttons = new QHBoxLayout;
    saveAsButton = new QPushButton(QStringLiteral("Save networks as\u2026"));
    yesButton = new QPushButton(QStringLiteral("Yes"));
    noButton = new QPushButton(QStringLiteral("No"));
    cancelButton = new QPushButton(QStringLiteral("Cancel"));
    buttons->addWidget(saveAsButton);
    buttons->addStretch(1);
    for (QPushButton* b : {saveAsButton, yesButton, noButton, cancelButton}) b->setAutoDefault(false);
    for (QPushButton* b : {yesButton, noButton, cancelButton}) buttons->addWidget(b);
    v->addLayout(buttons);
    connect(saveAsButton, &QPushButton::clicked, this, &frmSaveNet::saveNetworksAs);
    connect(yesButton, &QPushButton::clicked, this, &frmSaveNet::yes);
    connect(noButton, &QPushButton::clicked, this, &frmSaveNet::reject);
    connect(cancelButton, &QPushButton::clicked, this, [this] {
        TaskState = 0;
        reject();
    });

    RestoreMainWindow();
    files_ << CurrentNetFile << CurrentMapFile;
    windows_.resize(2);
    for (frmPic* w : PictureWindows())
        if (SavablePicture(w)) {
            files_ << w->filename;
            windows_.emplace_back(w);
        }
    for (const QString& name : files_) {
        auto* it = new QListWidgetItem(name);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        fileList->addItem(it);
    }
    markLines();
    connect(fileList, &QListWidget::itemChanged, this, &frmSaveNet::showLeftOut);
    fileList->setCurrentRow(-1);
}

QString frmSaveNet::pathOf(int line) const {
    QString netName = files_[0];
    if (DirectoryPart(netName).isEmpty()) netName = QDir::currentPath() + QLatin1Char('/') + netName;
    if (line == 0) return netName;
    QString path = files_[line];
    if (DirectoryPart(path).isEmpty()) path = InFolder(DirectoryPart(netName), path);
    return path;
}

void frmSaveNet::markLines() {
    reasons_.clear();
    for (int i = 0; i < files_.size(); ++i) {
        const QString path = pathOf(i);
        const bool exists = QFile::exists(path);
        // Line 0 always; the map when it changed or has no file; a picture with work not saved or
        // without a file.
        bool unsaved = true;
        if (i == 1)
            unsaved = !exists || MapChanged;
        else if (i >= 2)
            unsaved = (windows_[size_t(i)] && UnsavedPicture(windows_[size_t(i)])) || !exists;
        // An existing file goes only when the program read it for writing and it still holds the same
        // work; any other (a file beside the program, a file that holds another map or picture now,
        // a name a new project or picture happens to share) is left unticked.
        const bool kept = exists && !mayReplace(i, path);
        QString why;
        if (unsaved && kept)
            why = InProgramFolder(path) ? QStringLiteral("shipped with the program")
                  : i == 0             ? QStringLiteral("holds other networks")
                  : i == 1             ? QStringLiteral("holds another map")
                                       : QStringLiteral("holds another picture");
        reasons_ << why;
        const QSignalBlocker quiet(fileList);
        fileList->item(i)->setCheckState(unsaved && !kept ? Qt::Checked : Qt::Unchecked);
    }
    showLeftOut();
    headingLabel->setText(QStringLiteral("Save the following files related to") + QLatin1Char(' ') +
                          files_[0]);
}

void frmSaveNet::showLeftOut() {
    // The lines left unticked for a reason, as long as they stay unticked.
    QStringList leftOut;
    for (int i = 0; i < files_.size() && i < reasons_.size(); ++i)
        if (!reasons_[i].isEmpty() && fileList->item(i)->checkState() != Qt::Checked)
            leftOut << QStringLiteral("  ") + files_[i] + QStringLiteral(" (") + reasons_[i] + QLatin1Char(')');
    leftOutLabel->setText(leftOut.isEmpty() ? QString() : LeftOutText(leftOut));
    leftOutLabel->setVisible(!leftOut.isEmpty());
}

bool frmSaveNet::mayReplace(int line, const QString& path) const {
    if (line == 0 && !chosenNetworks_.isEmpty() && SameFile(chosenNetworks_, path)) return true;
    if (InProgramFolder(path)) return false;
    if (line == 0) return OpenedForWriting(WritableKind::Networks, path);
    if (line == 1) return OpenedForWriting(WritableKind::Map, path);
    const frmPic* w = windows_[size_t(line)];
    return w && SameFile(w->writableFile, path);
}

void frmSaveNet::saveNetworksAs() {
    const QString name = SaveFileDialog(this, pathOf(0), QStringLiteral("Network File (NET)"), QStringLiteral("*.net"),
                                        QStringLiteral("Save networks"), QStringLiteral("net"));
    if (name.isEmpty()) return;
    // The save dialog has asked before a file of that name is replaced.
    chosenNetworks_ = name;
    files_[0] = name;
    fileList->item(0)->setText(name);
    // Names without a folder now go to the new networks file's folder: every line is looked at
    // again.
    markLines();
}

void frmSaveNet::yes() {
    if (DirectoryPart(files_[0]).isEmpty()) files_[0] = QDir::currentPath() + QLatin1Char('/') + files_[0];
    QString netFolder;
    QString netToSave;
    // Files that were not saved: the caller must not close or replace what they hold.
    QStringList notSaved;
    for (int i = 0; i < files_.size(); ++i) {
        if (fileList->item(i)->checkState() != Qt::Checked) continue;
        QString name = files_[i];
        if (i == 0) netFolder = DirectoryPart(name);
        if (DirectoryPart(name).isEmpty() && !netFolder.isEmpty()) name = InFolder(netFolder, name);
        // A networks name chosen with "Save networks as..." has been through the save dialog.
        const bool chosen = i == 0 && !chosenNetworks_.isEmpty() && SameFile(chosenNetworks_, name);
        if (!QFile::exists(name) && !chosen) {
            const bool jpg = name.endsWith(QStringLiteral("jpg"), Qt::CaseInsensitive);
            if (i == 0)
                name =
                    SaveFileDialog(this, name, QStringLiteral("Network File (NET)"), QStringLiteral("*.net"),
                                   QStringLiteral("Save networks"), QStringLiteral("net"));
            else if (i == 1)
                name = SaveFileDialog(this, name, QStringLiteral("Map File (MAP)"), QStringLiteral("*.map"),
                                      QStringLiteral("Save map"), QStringLiteral("map"));
            else {
                const FileFilter f = PictureFilters(jpg);
                name = SaveFileDialog(this, name, f.name, f.pattern, QStringLiteral("Save picture"),
                                      jpg ? QStringLiteral("jpg") : QStringLiteral("bmp"));
            }
            if (name.isEmpty()) {
                TaskState = 0;
                reject();
                return;
            }
        } else if (!mayReplace(i, name) &&
                   MsgBox(QStringLiteral("Overwrite ") + name + QStringLiteral("?"), MsgButtons::YesNo,
                          MsgIcon::Question) != MsgResult::Yes) {
            // Not replaced on the user's word: the file stays as it is, and its work is not saved.
            notSaved << name;
            continue;
        }
        if (i == 0)
            netToSave = name;
        else if (i == 1 && !SaveMap(name))
            notSaved << name;
        else if (i >= 2 && windows_[size_t(i)] && !SavePicture(windows_[size_t(i)], name))
            notSaved << name;
    }
    // An unticked networks line is left out as the user chose: the others are saved and the caller
    // goes on.
    if (!netToSave.isEmpty() && !SaveNetworks(netToSave)) notSaved << netToSave;
    if (!notSaved.isEmpty()) {
        TaskState = 0;
        MsgBox(NotSavedText(notSaved), MsgButtons::Ok, MsgIcon::Warning);
    }
    accept();
}

int16_t SaveNetworksPrompt() {
    TaskState = 1;
    for (frmPic* w : PictureWindows())
        if (UnsavedPicture(w)) NetChanged = true;
    if (MapChanged || NetChanged) {
        frmSaveNet window(MainWindow());
        RunNetworkDialog(window);
    }
    return TaskState == 0 ? -1 : 0;
}

}  // namespace orv
