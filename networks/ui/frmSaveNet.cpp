#include "frmSaveNet.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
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

// A picture with changes to save: not one that still holds only the map as drawn from the map in
// memory, which the project draws again.
bool UnsavedPicture(const frmPic* w) {
    return SavablePicture(w) && w->PicIsNew && !w->HoldsOnlyTheDrawnMap();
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
    return QStringLiteral("Not saved:\r\n") + files.join(QStringLiteral("\r\n"));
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
    v->addWidget(headingLabel);
    v->addWidget(fileList, 1);
    auto* buttons = new QHBoxLayout;
    yesButton = new QPushButton(QStringLiteral("Yes"));
    noButton = new QPushButton(QStringLiteral("No"));
    cancelButton = new QPushButton(QStringLiteral("Cancel"));
    for (QPushButton* b : {yesButton, noButton, cancelButton}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    v->addLayout(buttons);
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
    QString netName = files_[0];
    if (DirectoryPart(netName).isEmpty()) netName = QDir::currentPath() + QLatin1Char('/') + netName;
    const QString netFolder = DirectoryPart(netName);
    for (int i = 0; i < files_.size(); ++i) {
        auto* it = new QListWidgetItem(files_[i]);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        QString path = i == 0 ? netName : files_[i];
        if (DirectoryPart(path).isEmpty()) path = InFolder(netFolder, path);
        const bool exists = QFile::exists(path);
        bool check = true;
        if (i == 1)
            check = !exists || MapChanged;
        else if (i >= 2)
            check = (windows_[size_t(i)] && UnsavedPicture(windows_[size_t(i)])) || !exists;
        // An existing file goes only when the program opened it for writing; any other (a file
        // beside the program, a name a new project or picture happens to share) is left unticked.
        if (exists && !mayReplace(i, path)) check = false;
        it->setCheckState(check ? Qt::Checked : Qt::Unchecked);
        fileList->addItem(it);
    }
    fileList->setCurrentRow(-1);
    headingLabel->setText(QStringLiteral("Save the following files related to") + QLatin1Char(' ') +
                          files_[0]);
}

bool frmSaveNet::mayReplace(int line, const QString& path) const {
    if (InProgramFolder(path)) return false;
    if (line == 0) return OpenedForWriting(WritableKind::Networks, path);
    if (line == 1) return OpenedForWriting(WritableKind::Map, path);
    const frmPic* w = windows_[size_t(line)];
    return w && SameFile(w->writableFile, path);
}

void frmSaveNet::yes() {
    if (DirectoryPart(files_[0]).isEmpty()) files_[0] = QDir::currentPath() + QLatin1Char('/') + files_[0];
    QString netFolder;
    QString netToSave;
    // Files that could not be saved: the caller must not close or replace what they hold.
    QStringList notSaved;
    for (int i = 0; i < files_.size(); ++i) {
        if (fileList->item(i)->checkState() != Qt::Checked) continue;
        QString name = files_[i];
        if (i == 0) netFolder = DirectoryPart(name);
        if (DirectoryPart(name).isEmpty() && !netFolder.isEmpty()) name = InFolder(netFolder, name);
        if (!QFile::exists(name)) {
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
            // Not replaced on the user's word: the file stays as it is (an unsaved networks file
            // then answers cancelled, as an unticked one does).
            continue;
        }
        if (i == 0)
            netToSave = name;
        else if (i == 1 && !SaveMap(name))
            notSaved << name;
        else if (i >= 2 && windows_[size_t(i)] && !SavePicture(windows_[size_t(i)], name))
            notSaved << name;
    }
    if (netToSave.isEmpty())
        TaskState = 0;
    else if (!SaveNetworks(netToSave))
        notSaved << netToSave;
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
