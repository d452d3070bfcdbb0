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
#include "PictureOpen.h"
#include "Task.h"
#include "Utilities.h"
#include "frmMain.h"
#include "frmPic.h"

namespace orv {

namespace {

const QString WorldMap = QStringLiteral("World Map");

bool SavablePicture(const frmPic* w) {
    return w && w->windowTitle() != WorldMap;
}

}  // namespace

QString NotSavedText(const QStringList& files) {
    return QStringLiteral("Not saved:\r\n") + files.join(QStringLiteral("\r\n"));
}

frmSaveNet::frmSaveNet(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Save Networks"));
    auto* v = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Save the following files related to"));
    Label1->setWordWrap(true);
    List1 = new QListWidget;
    v->addWidget(Label1);
    v->addWidget(List1, 1);
    auto* buttons = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("Yes"));
    Command2 = new QPushButton(QStringLiteral("No"));
    Command3 = new QPushButton(QStringLiteral("Cancel"));
    for (QPushButton* b : {Command1, Command2, Command3}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    v->addLayout(buttons);
    connect(Command1, &QPushButton::clicked, this, &frmSaveNet::yes);
    connect(Command2, &QPushButton::clicked, this, &frmSaveNet::reject);
    connect(Command3, &QPushButton::clicked, this, [this] {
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
    for (int i = 0; i < files_.size(); ++i) {
        auto* it = new QListWidgetItem(files_[i]);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        bool check = true;
        if (i == 1)
            check = !QFile::exists(files_[i]) || MapChanged;
        else if (i >= 2)
            check = (windows_[size_t(i)] && windows_[size_t(i)]->PicIsNew) || !QFile::exists(files_[i]);
        it->setCheckState(check ? Qt::Checked : Qt::Unchecked);
        List1->addItem(it);
    }
    List1->setCurrentRow(-1);
    Label1->setText(QStringLiteral("Save the following files related to") + QLatin1Char(' ') + files_[0]);
}

void frmSaveNet::yes() {
    if (DirectoryPart(files_[0]).isEmpty()) files_[0] = QDir::currentPath() + QLatin1Char('/') + files_[0];
    QString netFolder;
    QString netToSave;
    // Files that could not be saved: the caller must not close or replace what they hold.
    QStringList notSaved;
    for (int i = 0; i < files_.size(); ++i) {
        if (List1->item(i)->checkState() != Qt::Checked) continue;
        QString name = files_[i];
        if (i == 0) netFolder = DirectoryPart(name);
        if (DirectoryPart(name).isEmpty() && !netFolder.isEmpty()) name = netFolder + QLatin1Char('/') + name;
        if (!QFile::exists(name)) {
            const bool jpg = name.endsWith(QStringLiteral("jpg"), Qt::CaseInsensitive);
            if (i == 0)
                name =
                    SaveFileDialog(this, name, QStringLiteral("Network File (NET)"), QStringLiteral("*.net"),
                                   QStringLiteral("Save networks"), QStringLiteral("net"));
            else if (i == 1)
                name = SaveFileDialog(this, name, QStringLiteral("Map File (MAP)"), QStringLiteral("*.map"),
                                      QStringLiteral("Save map"), QStringLiteral("map"));
            else
                name = SaveFileDialog(
                    this, name,
                    jpg ? QStringLiteral("Picture File (JPG)") : QStringLiteral("Picture File (BMP)"),
                    jpg ? QStringLiteral("*.jpg") : QStringLiteral("*.bmp"), QStringLiteral("Save picture"),
                    jpg ? QStringLiteral("jpg") : QStringLiteral("bmp"));
            if (name.isEmpty()) {
                TaskState = 0;
                reject();
                return;
            }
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
        if (SavablePicture(w) && w->PicIsNew) NetChanged = true;
    if (MapChanged || NetChanged) {
        frmSaveNet window(MainWindow());
        RunNetworkDialog(window);
    }
    return TaskState == 0 ? -1 : 0;
}

}  // namespace orv
