// New project, open and save of the networks file, and the networks' plugs into the core.
#include "NetworksFile.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "AppSettings.h"
#include "CommonDialogs.h"
#include "Geodesy.h"
#include "MapFile.h"
#include "MsgBox.h"
#include "NetFileCodec.h"
#include "NetworkLines.h"
#include "Paths.h"
#include "PictureOpen.h"
#include "ProgramHooks.h"
#include "Settings.h"
#include "StatusStrip.h"
#include "Task.h"
#include "ToolStrip.h"
#include "UnitOverlays.h"
#include "Utilities.h"
#include "frmMain.h"
#include "frmPic.h"

namespace orv {

namespace {

// Moves a project between disk and the program-wide tables and settings. Opening decodes the whole
// file into a local NetworksContent and only then hands it to TakeContent, after which the map is
// centred on the units, its grid allocated, the map opened and the networks drawn. Saving gathers
// the same globals into a NetworksContent and writes it in one go. A new project sets defaults
// instead and then runs the steps other subsystems registered. Picture windows and drawing are
// reached through gServices, which ConnectNetworks fills along with the menu commands and start-up
// hooks.
constexpr double TwipsPerPixel = 15.0;

// Members may be empty, and calling an empty std::function throws, so each use in this file tests
// the member first.
NetworkServices gServices;
std::vector<std::function<void()>> gNewProjectSteps;

// The gate for both opening and saving. It looks at the last three characters and ignores case:
// "A.NET" passes, "a.map" does not.
bool HasNetExtension(const QString& path) {
    return path.size() >= 3 && path.right(3).compare(QLatin1String("net"), Qt::CaseInsensitive) == 0;
}

// The hourglass for the length of a file operation, where there is a screen to show it on.
class BusyCursor {
public:
    // The cast gives null when there is no application object or only a console one. The answer is
    // kept in on_ so that the destructor pops the cursor exactly when one was pushed; Qt stacks
    // override cursors, and an unmatched push would leave the hourglass on.
    BusyCursor() : on_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (on_) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        // Lets the cursor appear before the file work blocks the event loop. Other pending events
        // are handled here too.
        QCoreApplication::processEvents();
    }
    ~BusyCursor() {
        if (on_) QGuiApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor a second time.
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool on_;
};

// An installed service wins, then the primary screen; 1024 x 768 serves runs without a display.
QSize ScreenSize() {
    if (gServices.screenSize) return gServices.screenSize();
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* s = app->primaryScreen()) return s->size();
    return {1024, 768};
}

// Converts the window's pixel sizes to the twips the map size formulas work in. Without a window
// the result is 15360 x 11520 twips with both bars hidden, which those formulas turn into a map of
// 984 x 701 pixels.
MainFrameMetrics FrameOf(const frmMain* w) {
    MainFrameMetrics m;
    if (!w) {
        m.windowWidth = 1024 * TwipsPerPixel;
        m.windowHeight = 768 * TwipsPerPixel;
        return m;
    }
    m.windowWidth = w->width() * TwipsPerPixel;
    m.windowHeight = w->height() * TwipsPerPixel;
    if (const QWidget* t = w->toolStrip()) {
        m.toolbarVisible = t->isVisible();
        m.toolbarWidth = t->width() * TwipsPerPixel;
        m.toolbarHeight = t->height() * TwipsPerPixel;
    }
    if (const QWidget* s = w->statusStrip()) {
        m.statusVisible = s->isVisible();
        m.statusWidth = s->width() * TwipsPerPixel;
        m.statusTop = s->geometry().top() * TwipsPerPixel;
        m.statusHeight = s->height() * TwipsPerPixel;
    }
    return m;
}

// What a read file brings into the program; the tables change only here, after a whole read.
void TakeContent(NetworksContent& c) {
    // Set before the layout is looked at, so that a file whose layout lacks these values does not
    // inherit those of the previous project. A MapFile layout stops right after this and leaves
    // the tables as they were.
    LinkStyle = DefaultLinkStyle;
    InterferenceMode = 0;
    if (c.layout == NetFileLayout::MapFile) return;
    NetModel = std::move(c.model);
    // The previous selection may lie beyond the end of the new unit table.
    CurrentUnit = 1;
    CurrentMapFile = c.mapFile;
    if (c.layout == NetFileLayout::Oldest) return;  // no coverage, pictures or later blocks
    // A file without a coverage block leaves the present settings in force.
    if (c.coverage) CoverageRecord = *c.coverage;
    LinkStyle = c.linkStyle;
    InterferenceMode = c.interferenceMode;
    if (!gServices.openPicture) return;
    for (const QString& stored : c.pictures) {
        // Relative names are resolved against CurrentNetFile, so the caller must have set it to
        // the file being read. Pictures that no longer exist are passed over silently.
        const QString path = ListedPicturePath(stored, CurrentNetFile);
        if (QFileInfo(path).isFile()) gServices.openPicture(path);
    }
}

}  // namespace

// Replaces the whole set: a member left empty in the argument also removes the service installed
// before. To change a single one, assign it through NetworkServicesInUse.
void SetNetworkServices(NetworkServices services) {
    gServices = std::move(services);
}
NetworkServices& NetworkServicesInUse() {
    return gServices;
}

// Steps accumulate, so one added twice runs twice for each new project.
void AddNewProjectStep(std::function<void()> step) {
    gNewProjectSteps.push_back(std::move(step));
}
void ClearNewProjectSteps() {
    gNewProjectSteps.clear();
}

// A visible status bar decides the width even when the toolbar is visible too; the window width
// less 300 twips serves when neither gives one. A status bar of 15360 twips gives (15360 - 300) /
// 15 = 1004 pixels. The result is never below 400.
int32_t MapPixelWidth(const MainFrameMetrics& m) {
    double b = m.toolbarVisible ? m.toolbarWidth : 0;
    if (m.statusVisible) b = m.statusWidth;
    if (b == 0) b = std::nearbyint(m.windowWidth - 300);
    return std::max<int32_t>(400, static_cast<int32_t>(std::nearbyint((b - 300) / TwipsPerPixel)));
}

// Takes the space above the status bar less the toolbar, or the window height when that comes to
// exactly 0. With the status bar's top at 10800 and height 300, and a toolbar of 600, c is 9900
// and (9900 - 500) / 15 = 626.67 is cut to 626. Negative space ends at the minimum of 200.
int32_t MapPixelHeight(const MainFrameMetrics& m) {
    const double h = m.toolbarVisible ? m.toolbarHeight : 0;
    double c = m.statusVisible ? std::nearbyint(m.statusTop - m.statusHeight - h) : 0;
    if (c == 0) c = std::nearbyint(m.windowHeight - 500 - h);
    return std::max<int32_t>(200, static_cast<int32_t>(std::floor((c - 500) / TwipsPerPixel)));
}

int32_t MapPixelWidth() {
    return MapPixelWidth(FrameOf(MainWindow()));
}
int32_t MapPixelHeight() {
    return MapPixelHeight(FrameOf(MainWindow()));
}

bool CentreMapOnUnits(const NetworkModel& model, MapRecord& info, double screenWidth, double screenHeight) {
    // Each bound starts at the opposite extreme, so the first unit taken replaces all four.
    float maxLon = -180, minLon = 180, maxLat = -90, minLat = 90;
    bool any = false;
    for (const UnitRecord& u : model.Units.elements()) {
        // Stricter than UnitRecord::placed(): one coordinate of exactly 0 is enough to leave the
        // unit out.
        if (u.Longitude == 0 || u.Latitude == 0) continue;
        any = true;
        maxLon = std::max(maxLon, u.Longitude);
        minLon = std::min(minLon, u.Longitude);
        maxLat = std::max(maxLat, u.Latitude);
        minLat = std::min(minLat, u.Latitude);
    }
    // With nothing placed the bounds would stay at their starting values and give a negative size.
    if (!any || screenWidth <= 0 || screenHeight <= 0) return false;
    info.lon = (minLon + maxLon) / 2;
    info.lat = (minLat + maxLat) / 2;
    // Degrees to radians for the cosine, which shortens the longitude span to its true width at
    // the centre latitude. Units from 44 to 46 north and 75 to 71 west on a 1000 x 500 screen give
    // 4 * cos(45°) * 0.5 = 1.41 against 2 degrees of latitude, so the span is 2 and the height 240
    // km before the cap.
    const double rad = std::acos(-1.0) / 180.0;
    // The east-west span is brought to the screen's height, which the map's height measures.
    const double span = std::max<double>(
        maxLat - minLat, (maxLon - minLon) * std::cos(info.lat * rad) * screenHeight / screenWidth);
    // No taller than the map window makes a map, so that the map saved over this area reads again.
    info.heightKm = static_cast<float>(std::min(120.0 * span, double{MaxMapHeightKm}));
    return true;
}

void NewNetworks(bool afterDialog) {
    if (NewNetFolder.isEmpty()) NewNetFolder = QDir::currentPath();
    // After the window the tables are already allocated and must not be touched here; the start-up
    // branch allocates its own.
    if (afterDialog) {
        MapGrid.allocate(MapPixelWidth() + 1, MapPixelHeight() + 1);
        // Counted up before the name is built, so successive new projects get different file
        // names.
        ++NewNetCounter;
        CurrentNetFile = QDir(NewNetFolder).filePath(QStringLiteral("net%1.net").arg(NewNetCounter));
        QDir::setCurrent(NewNetFolder);
        AddToMru(CurrentNetFile);
    } else {
        MapGrid.allocate(514, 514);
        AllocNetworks(25, 50, 25);
        CurrentNetFile = QStringLiteral("default.net");
    }
    LoadDatum(QStringLiteral("geosys.dat"));
    MapInfo.con = 30;
    MapInfo.bri = 70;
    MapInfo.light = 335;
    MapInfo.Mapmode = 5;
    MapInfo.heightKm = 200;
    MapInfo.lon = -73;
    MapInfo.lat = 45;
    SetCoverageDefaults(CoverageRecord);
    const QString name = FileNamePart(CurrentNetFile);
    // Drops the three letters of the extension but keeps the dot: "net3.net" becomes "net3.map".
    // The maximum keeps the length from going negative for very short names.
    CurrentMapFile = name.left(std::max<qsizetype>(0, name.size() - 3)) + QStringLiteral("map");
    LinkStyle = DefaultLinkStyle;
    CurrentNet = 1;
    NetChanged = false;
    CoverageDrawSize = 5;
    InterferenceMode = 0;
    // Run last, so that a step sees the finished defaults and file names and may override them.
    for (const auto& step : gNewProjectSteps) step();
}

// An empty entry comes back empty and an absolute path is not moved. "pics/a.bmp" listed in
// "/data/p.net" becomes "/data/pics/a.bmp".
QString ListedPicturePath(const QString& stored, const QString& netFile) {
    const QString p = NormalizeStoredPath(stored.trimmed());
    if (p.isEmpty() || QDir::isAbsolutePath(p)) return p;
    const QString folder = QFileInfo(NormalizeStoredPath(netFile)).absolutePath();
    return QDir::cleanPath(QDir(folder).filePath(p));
}

bool OpenNetworks(const QString& path) {
    BusyCursor busy;
    QString cleaned = path;
    // Takes off one quotation mark at each end, as a quoted path may carry.
    if (cleaned.endsWith(QLatin1Char('"'))) cleaned.chop(1);
    if (cleaned.startsWith(QLatin1Char('"'))) cleaned.remove(0, 1);
    // The path keeps its case: on this system another case names another file.
    const QString previousFile = CurrentNetFile;
    // Set before reading because TakeContent resolves picture names against it; a failed read puts
    // the previous name back. A path that is missing or has another extension stays current,
    // without a message, and the result is false.
    CurrentNetFile = cleaned.trimmed();

    bool read = false, failed = false;
    if (HasNetExtension(CurrentNetFile) && QFileInfo(CurrentNetFile).isFile()) {
        QFile file(CurrentNetFile);
        QString message, reason;
        NetworksContent content;
        if (!file.open(QIODevice::ReadOnly)) {
            reason = QStringLiteral("Unable to read it: ") + file.errorString();
            message = QStringLiteral("Unable to read ") + CurrentNetFile + QStringLiteral(": ") +
                      file.errorString();
        } else {
            // Both reading and decoding put their cause in reason, and decoding is tried only when
            // bytes were obtained. Nothing global has been filled from the file up to this point.
            const std::optional<QByteArray> bytes = ReadNetworksBytes(file, reason);
            file.close();
            if (bytes && ReadNetworksFile(*bytes, content, reason))
                read = true;
            else
                message = CurrentNetFile + QStringLiteral("\r\n") + reason;
        }
        if (!read) {
            // A file that could not be read does not become the project: saving would overwrite it.
            failed = true;
            const QString name = FileNamePart(CurrentNetFile);
            CurrentNetFile = previousFile;
            MsgBox(message, MsgButtons::Ok, MsgIcon::Critical);
            // The status line no longer shows what an earlier command ended with.
            if (TaskView* view = CurrentTaskView()) view->setStatusText(name + QStringLiteral(": ") + reason);
            NoteFileRefusal(reason);
        } else {
            // Must come before the centring, which measures the units just brought in, and before
            // OpenMap, which takes the map name stored in the file.
            TakeContent(content);
            const QSize screen = ScreenSize();
            // Nothing placed: the previous centre and size stay.
            CentreMapOnUnits(NetModel, MapInfo, screen.width(), screen.height());
            MapGrid.allocate(screen.width(), screen.height());
            OpenMap(CurrentMapFile);
            if (gServices.drawNetworks) gServices.drawNetworks(0);
            const QString folder = DirectoryPart(CurrentNetFile);
            // Relative file names used from here on start at the project's folder.
            QDir::setCurrent(folder.isEmpty() ? ProgramFolder() : folder);
        }
    }
    // Only a file that was read is remembered: a missing or foreign file named here must not
    // replace the last real project for the next start.
    if (read) {
        NoteOpenedForWriting(WritableKind::Networks, CurrentNetFile);
        WriteSetting(QStringLiteral("LastProject"), CurrentNetFile);
        AddToMru(CurrentNetFile);
    }
    QCoreApplication::processEvents();
    if (gServices.raiseFirstPicture) gServices.raiseFirstPicture();
    if (!failed) NetChanged = false;  // tables that stayed keep their unsaved changes
    return read;
}

bool SaveNetworks(const QString& path) {
    bool done = false;
    {
        // The inner block ends the hourglass before the closing message or status text is shown.
        BusyCursor busy;
        // With another extension nothing is written, and the call ends in the failure message
        // below.
        if (HasNetExtension(path)) {
            NetworksContent content;
            // A copy, since the program goes on working with its own tables.
            content.model = NetModel;
            content.coverage = CoverageRecord;
            content.mapFile = CurrentMapFile;
            if (gServices.pictureFiles)
                for (const QString& p : gServices.pictureFiles()) content.pictures.append(p.trimmed());
            content.linkStyle = LinkStyle;
            content.interferenceMode = InterferenceMode;
            QString error;
            if (SaveFileAtomic(path, WriteNetworksFile(content), &error)) {
                // Changed only after a successful write, so a failed "save as" leaves the project
                // under its old name.
                CurrentNetFile = path;
                NoteOpenedForWriting(WritableKind::Networks, CurrentNetFile);
                WriteSetting(QStringLiteral("LastProject"), CurrentNetFile);
                done = true;
            } else {
                MsgBox(error, MsgButtons::Ok, MsgIcon::Critical);
            }
        }
    }
    if (!done) {
        MsgBox(QStringLiteral("Unable to save ") + path, MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    NetChanged = false;
    AddToMru(CurrentNetFile);
    if (TaskView* view = CurrentTaskView())
        view->setStatusText(FileNamePart(CurrentNetFile) + QStringLiteral(" has been saved"));
    return true;
}

void AdjustUnitElevations() {
    for (UnitRecord& u : Units.elements()) {
        if (u.Locked == 255) continue;
        // The call demands col and row, but only the elevation is used here.
        float col = 0, row = 0, elev = 0;
        if (GetElevationAt(u.Longitude, u.Latitude, col, row, elev)) u.Elevation = elev;
    }
}

NetworkServices PictureWindowServices() {
    NetworkServices s;
    s.openPicture = [](const QString& path) { OpenPicture(path, 2); };
    s.pictureFiles = [] {
        QStringList names;
        // The world map is recognised by its caption and kept out, so it is not listed in the
        // saved project.
        for (frmPic* w : PictureWindows())
            if (w->caption() != QLatin1String("World Map")) names << w->filename;
        return names;
    };
    s.raiseFirstPicture = [] {
        const std::vector<frmPic*> wins = PictureWindows();
        // The list must not be empty here, as front() on an empty vector is undefined.
        if (!wins.empty()) ActivatePictureWindow(wins.front());
    };
    s.drawNetworks = DrawNetworks;
    return s;
}

void ConnectNetworks() {
    ConnectUnitOverlays();
    ConnectNetworkLines();
    SetNetworkServices(PictureWindowServices());
    // Only registered here; the default project is made when the start-up step runs.
    AddStartupHook(StartupStep::NewProject, [] { NewNetworks(false); });
    SetStartFileOpener(StartFileKind::Networks, [](const QString& path) { return OpenNetworks(path); });
    RegisterCommand(QStringLiteral("mnuFileOpenNet"), [](int) {
        const QString path =
            OpenFileDialog(MainWindow(), CurrentNetFile, QStringLiteral("Network File (NET)"),
                           QStringLiteral("*.net"), QStringLiteral("Open networks"), QStringLiteral("net"));
        if (path.isEmpty()) return;
        // Asked once a file has been chosen, so cancelling the dialog raises no question. A
        // non-zero answer from CleanNet abandons the opening and keeps the present project.
        if (frmMain* w = MainWindow(); w && w->CleanNet() != 0) return;
        OpenNetworks(path);
    });
    RegisterCommand(QStringLiteral("mnuFileSaveNet"), [](int) {
        const QString path =
            SaveFileDialog(MainWindow(), CurrentNetFile, QStringLiteral("Network File (NET)"),
                           QStringLiteral("*.net"), QStringLiteral("Save networks"), QStringLiteral("net"));
        if (!path.isEmpty()) SaveNetworks(path);
    });
    SetTaskMeasure(TaskMeasure::UnitsUpper, []() -> std::optional<double> {
        // Before any tables are allocated there is no value to report, which differs from
        // reporting 0.
        if (Units.upper() == 0) return std::nullopt;
        return Units.upper();
    });
}

}  // namespace orv
