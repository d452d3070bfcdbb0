// The start-up sequence: library check, hook order, start file choice, settings groups.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QApplication>
#include <QMdiArea>
#include <QPointer>
#include <QTimer>

#include "AppSettings.h"
#include "OrvLibrary.h"
#include "Paths.h"
#include "ProgramHooks.h"
#include "ScriptedAnswers.h"
#include "Settings.h"
#include "SettingsStore.h"
#include "Startup.h"
#include "StatusStrip.h"
#include "Utilities.h"
#include "frmConversion.h"
#include "frmMain.h"

using namespace orv;

namespace {
const QString kLibrary = QStringLiteral(ORV_BIN_DIR "/liborvesa32.so");

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramHooks();
        ResetAppSettings();
        ResetTaskState();
        SetSplashMs(0);
        frmMain::SetExitWaitMs(0);
        lib32::SetLibraryPath(kLibrary);
    }
    void TearDown() override {
        ResetProgramHooks();
        ResetAppSettings();
        ResetTaskState();
        lib32::SetLibraryPath(kLibrary);
    }
    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
};
}  // namespace

// The kind by the last three characters of the path, after one pair of quotes: "map" a map, "net"
// networks ("mynet" and "cabinet" too); "bmp", "gif" and "jpg" a picture, as are the other picture
// kinds by their extension; any other name a kind the program does not open.
TEST(StartFile, ChosenByTheLastThreeCharactersAfterOneQuotePair) {
    struct Case {
        const char* line;
        const char* path;
        StartFileKind kind;
    };
    const Case cases[] = {
        {"/maps/alps.MAP", "/maps/alps.MAP", StartFileKind::Map},
        {"\"/maps/my alps.map\"", "/maps/my alps.map", StartFileKind::Map},
        {"/d/pmap", "/d/pmap", StartFileKind::Map},
        {"  /p/photo.JPG ", "/p/photo.JPG", StartFileKind::Picture},
        {"/p/a.bmp", "/p/a.bmp", StartFileKind::Picture},
        {"/p/a.gif", "/p/a.gif", StartFileKind::Picture},
        {"/p/abmp", "/p/abmp", StartFileKind::Picture},
        {"/p/a.jpeg", "/p/a.jpeg", StartFileKind::Picture},
        {"/p/a.PNG", "/p/a.PNG", StartFileKind::Picture},
        {"/p/a.tif", "/p/a.tif", StartFileKind::Picture},
        {"/p/a.Tiff", "/p/a.Tiff", StartFileKind::Picture},
        {"/n/net1.net", "/n/net1.net", StartFileKind::Networks},
        {"/n.map/x.NET", "/n.map/x.NET", StartFileKind::Networks},
        {"/n/mynet", "/n/mynet", StartFileKind::Networks},
        {"/n/MYNET", "/n/MYNET", StartFileKind::Networks},
        {"/d/cabinet", "/d/cabinet", StartFileKind::Networks},
        {"\"\"/n/x.map\"\"", "\"/n/x.map\"", StartFileKind::Other},
        {"\"", "\"", StartFileKind::Other},
        {"/d/W100N40.GEN", "/d/W100N40.GEN", StartFileKind::Other},
        {"/d/a.zip", "/d/a.zip", StartFileKind::Other},
        {"/d/a.cov", "/d/a.cov", StartFileKind::Other},
        {"/d/noextension", "/d/noextension", StartFileKind::Other},
        {"/d/net.txt", "/d/net.txt", StartFileKind::Other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const QString path = CommandLinePath(QString::fromLatin1(c.line));
        EXPECT_EQ(path, QString::fromLatin1(c.path));
        EXPECT_EQ(StartFileKindOf(path), c.kind);
    }
    EXPECT_EQ(CommandLineText({"ORVESA", "/my", "maps/a.map"}), "/my maps/a.map");
    EXPECT_EQ(CommandLineText({"ORVESA"}), "");
}

TEST_F(StartupTest, MissingLibraryEndsWithOneMessageAndWritesNothing) {
    for (const QString& lib : {QStringLiteral("/nonexistent/liborvesa32.so"), ws.file("not-a-library.so"),
                               QStringLiteral(ORV_BIN_DIR "/libwrongversion.so")}) {
        SCOPED_TRACE(lib.toStdString());
        QFile junk(ws.file("not-a-library.so"));
        junk.open(QIODevice::WriteOnly);
        junk.write("junk");
        junk.close();
        QFile covlog(CovLogPath());
        covlog.open(QIODevice::WriteOnly);
        covlog.close();
        answers.clear();
        lib32::SetLibraryPath(lib);
        bool hookRan = false;
        AddStartupHook(StartupStep::SettingsA, [&] { hookRan = true; });
        auto w = StartProgram(QString());
        EXPECT_EQ(w, nullptr);
        EXPECT_EQ(answers.shown(), QStringList{"ORVESA32.DLL is missing"});
        EXPECT_FALSE(hookRan);
        EXPECT_EQ(MainWindow(), nullptr);
        EXPECT_TRUE(QFileInfo::exists(CovLogPath()));
        SyncSettings();
        EXPECT_FALSE(QFileInfo::exists(ws.file("settings.ini")));
    }
}

TEST_F(StartupTest, StepsRunInOrderAndTheTaskEnds) {
    std::vector<std::string> order;
    auto record = [&](const char* name) { return [&order, name] { order.push_back(name); }; };
    AddStartupHook(StartupStep::NewProject, record("newproject"));
    AddStartupHook(StartupStep::SettingsA, [&] {
        order.push_back(CurrentNetFile == "Default.net" ? "settingsA(after core keys)" : "settingsA(early)");
    });
    AddStartupHook(StartupStep::AfterStartFile, record("afterstart"));
    AddStartupHook(StartupStep::StartLinks,
                   [&] { order.push_back(GPSstatus == 1 ? "links(GPS read)" : "links(GPS not read)"); });
    AddStartupHook(StartupStep::PacketNode,
                   [&] { order.push_back(AprsPort == 8000 ? "packet" : "packet?"); });
    AddStartupHook(StartupStep::SignalColours, record("colours"));
    AddStartupHook(StartupStep::SettingsD,
                   [&] { order.push_back(CoverageDrawSize == 5 ? "settingsD" : "D?"); });
    AddStartupHook(StartupStep::VersionCheck, record("versioncheck"));
    SetStartFileOpener(StartFileKind::Networks, [&](const QString& path) {
        order.push_back("open " + path.toStdString());
        EXPECT_EQ(TaskState, 20);
        return true;
    });
    WriteSetting("GPSstatus", "3");
    AppendCovLog("old run");
    auto w = StartProgram(QString());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(order,
              (std::vector<std::string>{"newproject", "settingsA(after core keys)", "open Default.net",
                                        "afterstart", "links(GPS read)", "packet", "colours", "settingsD"}));
    EXPECT_EQ(GPSstatus, 1);
    EXPECT_FALSE(QFileInfo::exists(CovLogPath()));
    EXPECT_FALSE(TempFolder.isEmpty());
    EXPECT_EQ(TaskState, 0);
    EXPECT_EQ(w->statusStrip()->statusLabel()->text(), "Completed.");
    EXPECT_EQ(w->statusStrip()->progressLabel()->text(), "Ready");
    // No live link has armed the poll timer: the start-up does, at its 200 ms tick.
    EXPECT_TRUE(w->pollTimer()->isActive());
    EXPECT_EQ(w->pollTimer()->interval(), 200);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(MainWindow(), w.get());
    EXPECT_EQ(MainMdiArea(), w->mdiArea());
    EXPECT_EQ(LibraryVersion, OrvInterfaceVersion);
    EXPECT_TRUE(answers.shown().isEmpty());
}

TEST_F(StartupTest, VersionCheckRunsOnlyWhenAskedFor) {
    for (bool wanted : {false, true}) {
        ResetProgramHooks();
        int checks = 0;
        AddStartupHook(StartupStep::VersionCheck, [&] { ++checks; });
        WriteSettingBool("WWWstart", wanted);
        auto w = StartProgram(QString());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(checks, wanted ? 1 : 0);
    }
}

TEST_F(StartupTest, CommandLineOpensByKindAndUnreadFilesAreNotRecorded) {
    QStringList calls;
    bool readNetworks = false;
    SetStartFileOpener(StartFileKind::Picture, [&](const QString& p) {
        calls << "picture " + p;
        return true;
    });
    SetStartFileOpener(StartFileKind::Map, [&](const QString& p) {
        calls << "map " + p;
        return true;
    });
    SetStartFileOpener(StartFileKind::Networks, [&](const QString& p) {
        calls << "networks " + p;
        return readNetworks;
    });
    struct Case {
        QString line;
        QString call;
        bool read;
        QString current;  // CurrentNetFile afterwards
    };
    // The files exist: only what is there is handed to an opener.
    for (const char* name : {"m/a b.MAP", "p/x.jpg", "p/x.png", "n/bad.net", "n/ok.net"}) {
        const QString f = ws.file(QString::fromLatin1(name));
        QDir().mkpath(QFileInfo(f).path());
        QFile(f).open(QIODevice::WriteOnly);
    }
    const QString m = ws.file("m/a b.MAP"), p = ws.file("p/x.jpg"), g = ws.file("p/x.png"),
                  b = ws.file("n/bad.net"), n = ws.file("n/ok.net");
    const Case cases[] = {
        {"\"" + m + "\"", "map " + m, true, "Default.net"},
        {p, "picture " + p, true, "Default.net"},
        {g, "picture " + g, true, "Default.net"},
        {b, "networks " + b, false, "Default.net"},
        {n, "networks " + n, true, n},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        calls.clear();
        readNetworks = c.read;
        auto w = StartProgram(c.line);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(calls, QStringList{c.call});
        EXPECT_EQ(CurrentNetFile, c.current);
        EXPECT_FALSE(HasSetting("LastProject"));
    }
}

// Every existing start file of a kind the program opens reaches the opener of that kind ("mynet"
// the networks opener); one the opener could not read is neither completed nor recorded. A file of
// another kind reaches no opener and is named in a message.
TEST_F(StartupTest, StartFilesReachTheirOpenerOrAreRefusedAndUnreadOnesAreNeverCompleted) {
    QStringList calls;
    for (StartFileKind kind : {StartFileKind::Picture, StartFileKind::Map, StartFileKind::Networks})
        SetStartFileOpener(kind, [&calls, kind](const QString& p) {
            calls << QString::number(int(kind)) + QLatin1Char(' ') + QFileInfo(p).fileName();
            return false;
        });
    struct Case {
        const char* name;
        StartFileKind kind;
    } cases[] = {
        {"mynet", StartFileKind::Networks},  {"broken.net", StartFileKind::Networks},
        {"photo.png", StartFileKind::Picture}, {"alpsmap", StartFileKind::Map},
        {"W100N40.GEN", StartFileKind::Other}, {"area.cov", StartFileKind::Other},
        {"noextension", StartFileKind::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = ws.file(QString::fromLatin1(c.name));
        QFile(path).open(QIODevice::WriteOnly);
        answers.clear();
        calls.clear();
        auto w = StartProgram(path);
        ASSERT_NE(w, nullptr);
        if (c.kind == StartFileKind::Other) {
            EXPECT_TRUE(calls.isEmpty());
            ASSERT_EQ(answers.shown().size(), 1);
            EXPECT_EQ(answers.shown().front(), UnknownStartFileMessage(path));
            EXPECT_TRUE(answers.shown().front().startsWith(path));
            for (const char* ext : {"net", "map", ".bmp", ".png", ".tif"})
                EXPECT_TRUE(answers.shown().front().contains(QLatin1String(ext))) << ext;
        } else {
            EXPECT_EQ(calls,
                      QStringList{QString::number(int(c.kind)) + QLatin1Char(' ') + QString::fromLatin1(c.name)});
            EXPECT_TRUE(answers.shown().isEmpty());  // the opener tells the user itself
        }
        EXPECT_EQ(w->statusStrip()->statusLabel()->text(), "Not opened: " + QString::fromLatin1(c.name));
        EXPECT_EQ(TaskState, 0);
        EXPECT_FALSE(HasSetting("LastProject"));
        EXPECT_EQ(CurrentNetFile, "Default.net");
    }
}

// An opener that says why it refused its file leaves the reason on the status line after the file's
// name; a reason noted before the start file was opened is not taken for its.
TEST_F(StartupTest, TheOpenersReasonStaysOnTheStatusLine) {
    struct Case {
        const char* name;
        const char* reason;  // null: the opener notes none
        const char* status;
    } cases[] = {
        {"big.net", "This is not a networks file: it is 1073741824 bytes long",
         "Not opened: big.net: This is not a networks file: it is 1073741824 bytes long"},
        {"photo.png", "too large", "Not opened: photo.png: too large"},
        {"quiet.net", nullptr, "Not opened: quiet.net"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (StartFileKind kind : {StartFileKind::Picture, StartFileKind::Networks})
            SetStartFileOpener(kind, [&c](const QString&) {
                if (c.reason) NoteFileRefusal(QString::fromLatin1(c.reason));
                return false;
            });
        const QString path = ws.file(QString::fromLatin1(c.name));
        QFile(path).open(QIODevice::WriteOnly);
        NoteFileRefusal(QStringLiteral("an older reason"));
        auto w = StartProgram(path);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->statusStrip()->statusLabel()->text(), QString::fromLatin1(c.status));
        EXPECT_TRUE(TakeFileRefusal().isEmpty());
        EXPECT_EQ(TaskState, 0);
    }
}

// When no networks file was read at the start (the start file missing, unreadable, a map or a
// picture, or the last project unreadable), the tables in memory are the empty project's: the
// current networks file and the window's title name that project, never a real file not read.
TEST_F(StartupTest, WithoutANetworksFileReadTheEmptyProjectIsNamed) {
    const QString last = ws.file("last/Real.net");
    QDir().mkpath(QFileInfo(last).path());
    QFile(last).open(QIODevice::WriteOnly);
    WriteSetting("LastProject", last);
    WriteSetting("Previous0", last);
    // The empty project the start-up makes, as the networks part names it.
    AddStartupHook(StartupStep::NewProject, [] { CurrentNetFile = QStringLiteral("default.net"); });
    for (StartFileKind kind : {StartFileKind::Picture, StartFileKind::Map, StartFileKind::Networks})
        SetStartFileOpener(kind, [kind](const QString&) { return kind != StartFileKind::Networks; });
    for (const char* name : {"alps.map", "photo.jpg", "broken.net"}) QFile(ws.file(name)).open(QIODevice::WriteOnly);
    struct Case {
        QString line;
        QString current;
    } cases[] = {
        {ws.file("missing.net"), "default.net"}, {ws.file("missing.map"), "default.net"},
        {ws.file("broken.net"), "default.net"},  {ws.file("alps.map"), "default.net"},
        {ws.file("photo.jpg"), "default.net"},
        // Without a command line the last project is opened; one that could not be read is not
        // named either.
        {QString(), "default.net"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        answers.clear();
        auto w = StartProgram(c.line);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(CurrentNetFile, c.current);
        EXPECT_EQ(w->windowTitle(), "../" + QFileInfo(c.current).fileName() + " - Orvessa");
    }
    // A last project that is no longer there is no real file: the empty tables keep its name, as
    // a new project's, and the recent list no longer holds it.
    ASSERT_TRUE(QFile::remove(last));
    auto w = StartProgram(QString());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(CurrentNetFile, last);
}

TEST_F(StartupTest, MissingStartFileIsReportedAndNeverCompleted) {
    QStringList calls;
    for (StartFileKind kind : {StartFileKind::Picture, StartFileKind::Map, StartFileKind::Networks})
        SetStartFileOpener(kind, [&](const QString& p) {
            calls << p;
            return true;
        });
    for (const QString& name : {QStringLiteral("nope.map"), QStringLiteral("nope.jpg"), QStringLiteral("nope.net")}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = ws.file(name);
        answers.clear();
        calls.clear();
        auto w = StartProgram(path);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(calls.isEmpty());  // nothing to open
        EXPECT_EQ(answers.shown(), QStringList{"File not found.\r\n" + path});
        EXPECT_EQ(w->statusStrip()->statusLabel()->text(), "File not found: " + name);
        EXPECT_EQ(w->statusStrip()->progressLabel()->text(), "Ready");
        EXPECT_EQ(TaskState, 0);
        EXPECT_TRUE(w->isEnabled());
        EXPECT_FALSE(HasSetting("LastProject"));
        EXPECT_EQ(CurrentNetFile, "Default.net");
    }
}

TEST_F(StartupTest, ConfirmedExitEndsTheProgramWithAnOwnerlessWindowOpen) {
    QPointer<QWidget> stray;
    // Once the program idles: a window without an owner, as the conversion tool is, then the exit.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        frmMain* w = MainWindow();
        if (!w || !w->isVisible() || !w->isEnabled() || TaskState != 0 || stray) return;
        user.stop();
        stray = ShowConversionTool();
        answers.push(MsgResult::Yes);
        w->close();
    });
    user.start(20);
    // A program that does not end is ended with another code after a while.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(20000);
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(RunProgram(*app, QString()), 0);
    EXPECT_EQ(answers.shown(), QStringList{"Are you sure you want to terminate Orvessa program?"});
    // The end of the program closes it with the rest.
    if (stray) EXPECT_FALSE(stray->isVisible());
    delete stray;
}

TEST_F(StartupTest, UserDataFolderIsSeededAtFirstStartOnly) {
    const QString program = ws.file("program");
    QDir().mkpath(program);
    SetProgramFolder(program);
    for (const char* name : {"radiosys.dat", "Colors.dat", "unrelated.txt"}) {
        QFile f(program + "/" + name);
        f.open(QIODevice::WriteOnly);
        f.write(name);
    }
    SeedUserDataFolder();
    EXPECT_TRUE(QFileInfo::exists(UserDataFolder() + "radiosys.dat"));
    EXPECT_TRUE(QFileInfo::exists(UserDataFolder() + "Colors.dat"));
    EXPECT_FALSE(QFileInfo::exists(UserDataFolder() + "unrelated.txt"));
    // A later start keeps what the user changed or removed.
    QFile::remove(UserDataFolder() + "Colors.dat");
    SeedUserDataFolder();
    EXPECT_FALSE(QFileInfo::exists(UserDataFolder() + "Colors.dat"));
    SetProgramFolder(QString());
}
