// Start-up: library check, main window under the splash, settings, start file, links, colours.
#include "Startup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "AppSettings.h"
#include "Geodesy.h"
#include "MsgBox.h"
#include "OrvLibrary.h"
#include "Paths.h"
#include "Task.h"
#include "Utilities.h"
#include "frmMain.h"
#include "frmSplash.h"

namespace orv {
namespace {
int gSplashMs = 3000;

// Lets queued events run until `ms` have passed since `started`.
void WaitSince(const QElapsedTimer& started, int ms) {
    while (started.elapsed() < ms) {
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(std::min<qint64>(50, ms - started.elapsed())), &loop,
                           &QEventLoop::quit);
        loop.exec();
    }
}

// How the start file went: opened (or nothing named), not there, or refused or unreadable (the
// user has been told either way, and the start-up must not report it as completed); and whether a
// networks file was read, so that the tables in memory are that file's.
enum class StartFileResult { Opened, NotFound, NotOpened };
struct StartFileOutcome {
    StartFileResult result = StartFileResult::Opened;
    bool networksRead = false;
    QString reason;  // why the opener did not read the file, when it said so
};

// Opens the file named on the command line, or the last networks file.
StartFileOutcome OpenStartFile(const QString& commandLine) {
    const QString path = CommandLinePath(commandLine);
    if (path.isEmpty()) {
        bool read = false;
        if (auto open = GetStartFileOpener(StartFileKind::Networks)) read = open(CurrentNetFile);
        return {StartFileResult::Opened, read};
    }
    if (!QFileInfo::exists(path)) {
        MsgBox(QStringLiteral("File not found.\r\n") + path, MsgButtons::Ok, MsgIcon::Warning);
        return {StartFileResult::NotFound, false};
    }
    const StartFileKind kind = StartFileKindOf(path);
    if (kind == StartFileKind::Other) {
        MsgBox(UnknownStartFileMessage(path), MsgButtons::Ok, MsgIcon::Warning);
        return {StartFileResult::NotOpened, false};
    }
    auto open = GetStartFileOpener(kind);
    if (!open) return {StartFileResult::Opened, false};
    TakeFileRefusal();
    if (kind != StartFileKind::Networks) {
        if (open(path)) return {StartFileResult::Opened, false};
        return {StartFileResult::NotOpened, false, TakeFileRefusal()};
    }
    // Only a file that was read becomes the current networks file.
    const QString previous = CurrentNetFile;
    CurrentNetFile = path;
    if (open(path)) return {StartFileResult::Opened, true};
    if (CurrentNetFile == path) CurrentNetFile = previous;
    return {StartFileResult::NotOpened, false, TakeFileRefusal()};
}
}  // namespace

void SetSplashMs(int ms) {
    gSplashMs = ms;
}

QString CommandLineText(const QStringList& arguments) {
    return arguments.mid(1).join(QLatin1Char(' '));
}

QString CommandLinePath(const QString& commandLine) {
    QString p = commandLine.trimmed();
    if (p.size() >= 2 && p.startsWith('"') && p.endsWith('"')) p = p.mid(1, p.size() - 2);
    return p;
}

StartFileKind StartFileKindOf(const QString& path) {
    // Chosen by the last three characters, as the name ends: "alps.MAP" and "alpsmap" are maps,
    // "sample.net" and "mynet" networks files.
    const QString last = path.right(3).toLower();
    if (last == QLatin1String("bmp") || last == QLatin1String("gif") || last == QLatin1String("jpg"))
        return StartFileKind::Picture;
    if (last == QLatin1String("map")) return StartFileKind::Map;
    // The other picture kinds File > Open picture reads, by their extension.
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    static const QStringList pictures{"jpeg", "png", "tif", "tiff"};
    if (pictures.contains(ext)) return StartFileKind::Picture;
    if (last == QLatin1String("net")) return StartFileKind::Networks;
    // Any other name the networks reader would read nothing from: refused with a message.
    return StartFileKind::Other;
}

QString UnknownStartFileMessage(const QString& path) {
    return path + QStringLiteral("\r\nis not a file ") + AppTitle() +
           QStringLiteral(" opens. It opens networks (names ending in \"net\"), maps (\"map\") and pictures "
                          "(.bmp, .gif, .jpg, .jpeg, .png, .tif, .tiff).");
}

void SeedUserDataFolder() {
    const QString user = UserDataFolder();
    if (!QDir(user).isEmpty()) return;
    if (QDir(user).canonicalPath() == QDir(ProgramFolder()).canonicalPath()) return;
    for (const char* name : {"radiosys.dat", "cities.dat", "colors.dat", "Default.net"}) {
        const QString source = FindCaseInsensitive(ProgramFolder(), QString::fromLatin1(name));
        if (source.isEmpty()) continue;
        QFile::copy(source, user + QFileInfo(source).fileName());
    }
}

std::unique_ptr<frmMain> StartProgram(const QString& commandLine) {
    LoadDatum(QStringLiteral("geosys.dat"));
    QElapsedTimer started;
    started.start();
    if (lib32::callback(nullptr) != OrvInterfaceVersion) {
        MsgBox(QStringLiteral("ORVESA32.DLL is missing"), MsgButtons::Ok, MsgIcon::Warning);
        return nullptr;
    }
    SeedUserDataFolder();
    QFile::remove(CovLogPath());

    auto main = std::make_unique<frmMain>();
    BeginTask(20);
    main->setEnabled(false);
    auto* splash = new frmSplash(main.get());
    splash->show();
    main->setWindowIcon(QIcon(splash->logo()));
    TempFolder = GetTempDir();
    RunStartupHooks(StartupStep::NewProject);
    // The name of the empty project just made, for as long as no networks file is read.
    const QString defaultProject = CurrentNetFile;
    ReadSettingsGroupA();
    RunStartupHooks(StartupStep::SettingsA);
    LoadRecentFiles();
    main->show();
    WaitSince(started, gSplashMs);
    splash->close();
    splash->deleteLater();
    main->setEnabled(true);
    main->show();
    const StartFileOutcome startFile = OpenStartFile(commandLine);
    if (!startFile.networksRead && QFileInfo(NormalizeStoredPath(CurrentNetFile)).isFile()) {
        // The tables in memory are the empty ones, not those of the file named (the last project,
        // or a start file that could not be read): the window names the empty project, and no save
        // offers its tables under a real file's name.
        CurrentNetFile = defaultProject;
        main->refreshRecentFiles();
    }
    main->setEnabled(false);
    RunStartupHooks(StartupStep::AfterStartFile);
    ReadSettingsGroupB();
    RunStartupHooks(StartupStep::StartLinks);
    // The live links arm the poll timer when they start; until they exist it is armed here, since
    // idle tile files are closed and the link window is refreshed on its tick.
    if (!main->pollTimer()->isActive()) main->armPollTimer();
    ReadSettingsGroupC();
    RunStartupHooks(StartupStep::PacketNode);
    RunStartupHooks(StartupStep::SignalColours);
    ReadSettingsGroupD();
    RunStartupHooks(StartupStep::SettingsD);
    if (WWWstart) RunStartupHooks(StartupStep::VersionCheck);
    if (TaskState > 0) {
        const QString name = FileNamePart(CommandLinePath(commandLine));
        if (startFile.result == StartFileResult::Opened)
            EndTask();
        else if (startFile.result == StartFileResult::NotFound)
            EndTaskSaying(QStringLiteral("File not found: ") + name);
        else if (startFile.reason.isEmpty())
            EndTaskSaying(QStringLiteral("Not opened: ") + name);
        else
            // The reason the opener gave stays on the status line after the name.
            EndTaskSaying(QStringLiteral("Not opened: ") + name + QStringLiteral(": ") + startFile.reason);
    }
    main->setEnabled(true);
    main->refreshCommands();
    return main;
}

int Startup(QApplication& app) {
    return RunProgram(app, CommandLineText(app.arguments()));
}

int RunProgram(QApplication& app, const QString& commandLine) {
    std::unique_ptr<frmMain> main = StartProgram(commandLine);
    if (!main) return 1;
    // Closing the last window is not enough: a window without an owner would keep the program
    // running, hidden main window and all, after the user confirmed the exit.
    QObject::connect(main.get(), &frmMain::exited, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    return app.exec();
}

}  // namespace orv
