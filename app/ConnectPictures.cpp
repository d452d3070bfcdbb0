// The picture windows, the elevation map file and the unit icons plugged into the main window.
#include "ConnectPictures.h"

#include <QAction>
#include <QChildEvent>
#include <QFileInfo>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "AppSettings.h"
#include "ColorScale.h"
#include "CommonDialogs.h"
#include "ImageFiles.h"
#include "MapData.h"
#include "MapFile.h"
#include "MapHistory.h"
#include "MapPicture.h"
#include "MsgBox.h"
#include "NetworksFile.h"
#include "PicCursor.h"
#include "PictureOpen.h"
#include "PictureSettings.h"
#include "PictureSurface.h"
#include "PictureWindows.h"
#include "ProgramHooks.h"
#include "UnitIcons.h"
#include "UnitOverlays.h"
#include "Utilities.h"
#include "frmMain.h"
#include "frmPic.h"

namespace orv {
namespace {

// A window added to the frame without a size of its own starts at two thirds of the frame, as the
// toolkit's own placement would give a picture window without a size hint no room at all.
class SubWindowSizer : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::ChildPolished) {
            auto* sub = qobject_cast<QMdiSubWindow*>(static_cast<QChildEvent*>(e)->child());
            auto* viewport = qobject_cast<QWidget*>(watched);
            if (sub && viewport && !sub->property("orvSized").toBool()) {
                sub->setProperty("orvSized", true);
                const QSize room = viewport->size();
                if (sub->width() < 120 || sub->height() < 90)
                    sub->resize(std::max(200, room.width() * 2 / 3), std::max(150, room.height() * 2 / 3));
                sub->installEventFilter(this);
            }
        } else if (e->type() == QEvent::Show) {
            // The window's contents take their size now, before the picture is laid out in them.
            if (auto* sub = qobject_cast<QMdiSubWindow*>(watched); sub && sub->layout())
                sub->layout()->activate();
        }
        return QObject::eventFilter(watched, e);
    }
};

// The main window lends its frame once it exists (it is created before the first start-up step).
// The main window's ChildState as its load set it: the picture windows that the start file opens
// pass through the normal state while their pictures load, which would otherwise overwrite it.
int16_t gStartChildState = 0;

void LendMainWindow() {
    frmMain* main = MainWindow();
    if (!main) return;
    gStartChildState = main->ChildState;
    SetPictureHost({main->mdiArea(), &main->ChildState});
    main->mdiArea()->viewport()->installEventFilter(new SubWindowSizer(main->mdiArea()));
    SetMouseCoordinatesSource([] {
        frmMain* m = MainWindow();
        QAction* a = m ? m->action(QStringLiteral("mnuMouseCoor")) : nullptr;
        return a && a->isChecked();
    });
    std::vector<QImage> icons;
    icons.reserve(ImgIcons.size());
    for (const QPixmap& p : ImgIcons) icons.push_back(p.toImage());
    SetUnitIcons(std::move(icons));
}

// The first picture window takes the main window's window state, and in the normal state its
// picture's size; the cursor goes to the map centre.
void AfterStartFile() {
    frmMain* main = MainWindow();
    const auto windows = PictureWindows();
    if (main && !windows.empty()) {
        QWidget* frame = windows.front()->frame();
        if (gStartChildState == 2) {
            main->ChildState = 2;
            frame->showMaximized();
        } else {
            frame->showNormal();
            PlacePictureWindow(windows.front());
        }
    }
    MoveCursor(MapInfo.lon, MapInfo.lat);
}

void OpenPictureCommand() {
    const QString path =
        OpenFileDialog(MainWindow(), QString(), QStringLiteral("Picture file (BMP JPEG GIF PNG TIFF)"),
                       QStringLiteral("*.bmp;*.jpg;*.jpeg;*.gif;*.png;*.tif;*.tiff"),
                       QStringLiteral("Open a picture"), QStringLiteral("bmp"));
    if (!path.isEmpty()) OpenPicture(path, 2);
}

void SavePictureCommand() {
    frmPic* window = ActivePicture();
    if (!window) return;
    const SavePictureChoice choice = SavePictureChoiceFor(window->filename);
    // The common dialog takes one entry; the others ride along in the toolkit's ";;" list form.
    QString name = choice.descriptions.front();
    for (int i = 1; i < choice.descriptions.size(); ++i)
        name +=
            QStringLiteral(" (") + choice.patterns[i - 1] + QStringLiteral(");;") + choice.descriptions[i];
    const QString path = SaveFileDialog(MainWindow(), choice.initialName, name, choice.patterns.back(),
                                        QStringLiteral("Save picture"), QStringLiteral("bmp"));
    if (!path.isEmpty()) SavePicture(window, path);
}

void OpenMapCommand() {
    if (CurrentMapFile.right(3).toLower() != QLatin1String("map")) CurrentMapFile.clear();
    const QString path =
        OpenFileDialog(MainWindow(), CurrentMapFile, QStringLiteral("Map File (MAP)"),
                       QStringLiteral("*.map"), QStringLiteral("Open a map"), QStringLiteral("map"));
    if (path.isEmpty()) return;
    // The map alone is read; "New picture" draws it.
    if (OpenMap(path))
        MsgBox(MapLoadedMessage(path, MapGrid.width(), MapGrid.height()), MsgButtons::Ok,
               MsgIcon::Information);
    else
        MsgBox(QStringLiteral("Failure in loading \r\n") + path, MsgButtons::Ok, MsgIcon::Warning);
}

void SaveMapCommand() {
    const QString path =
        SaveFileDialog(MainWindow(), CurrentMapFile, QStringLiteral("Map File (MAP)"),
                       QStringLiteral("*.map"), QStringLiteral("Save map"), QStringLiteral("map"));
    if (!path.isEmpty()) SaveMap(path);
}

void ConnectMapFile() {
    MapFileServices services;
    services.currentNetFile = [] { return CurrentNetFile; };
    // The map just installed is the current one, which is what the history records.
    services.recordInHistory = [](const QString&) { MapHistory(0); };
    services.updateElevationColors = [] { UpdateElevationColors(); };
    services.openMapPicture = [](const QString& picturePath, const MapCorners& c) {
        if (!OpenPicture(picturePath, PicMap) || !CurrentPicture) return;
        frmPic* f = CurrentPicture;
        f->lon1 = c.lon1, f->lat1 = c.lat1, f->lon2 = c.lon2, f->lat2 = c.lat2;
        f->lon3 = c.lon3, f->lat3 = c.lat3, f->lon4 = c.lon4, f->lat4 = c.lat4;
    };
    SetMapFileServices(std::move(services));
}

}  // namespace

SavePictureChoice SavePictureChoiceFor(const QString& filename) {
    static const QStringList types = {"bmp", "jpeg", "jpg", "png", "tif", "tiff"};
    const QString last5 = FileNamePart(filename).right(5);
    const qsizetype dot = last5.indexOf(QLatin1Char('.'));
    QString type = QStringLiteral("bmp");
    SavePictureChoice c;
    c.initialName = filename;
    if (dot >= 0) {
        type = last5.mid(dot + 1).toLower();
        c.initialName = filename.left(filename.size() - (last5.size() - dot));
    }
    auto add = [&c](const QString& description, const QString& t) {
        c.descriptions << description;
        c.patterns << QStringLiteral("*.") + t;
    };
    auto entry = [&add](const QString& t) { add(QStringLiteral("Picture File (") + t.toUpper() + ')', t); };
    if (types.contains(type)) {
        entry(type);
        for (const QString& t : types)
            if (t != type) entry(t);
    } else {
        c.initialName = filename;
        add(QStringLiteral("Picture (") + type + ')', type);
        for (const QString& t : types) entry(t);
    }
    return c;
}

QString MapLoadedMessage(const QString& path, int columns, int rows) {
    // Numbers keep the place of their sign, as the grid's upper bounds plus one.
    auto number = [](int n) { return (n < 0 ? QString() : QStringLiteral(" ")) + QString::number(n); };
    return path + QStringLiteral("\r\nWidth=") + number(columns) + QStringLiteral("\r\nHeight=") +
           number(rows) + QStringLiteral("\r\nElevation data was successfully loaded");
}

void ConnectPictures() {
    AddStartupHook(StartupStep::NewProject, [] { LendMainWindow(); });
    AddStartupHook(StartupStep::SettingsA, [] { ReadPictureSettings(); });
    AddStartupHook(StartupStep::AfterStartFile, [] { AfterStartFile(); });
    AddExitHook(ExitStep::ColourFiles, [] { WritePictureSettings(); });
    AddClearOverlaysHook([] { ClearPictureLayers(); });
    AddBusyHook([](bool busy) { SetPicturesBusy(busy); });

    SetStartFileOpener(StartFileKind::Picture,
                       [](const QString& path) { return OpenPicture(path, 0) != nullptr; });
    SetStartFileOpener(StartFileKind::Map, [](const QString& path) { return OpenMap(path); });

    RegisterCommand(QStringLiteral("mnuFileOpenPic"), [](int) { OpenPictureCommand(); });
    RegisterCommand(QStringLiteral("mnuFileSavePic"), [](int) { SavePictureCommand(); });
    RegisterCommand(QStringLiteral("mnuFileOpenMap"), [](int) { OpenMapCommand(); });
    RegisterCommand(QStringLiteral("mnuFileSaveMap"), [](int) { SaveMapCommand(); });
    ConnectMapFile();
    ConnectPictureTools();
    RegisterPictureWindows();
}

}  // namespace orv
