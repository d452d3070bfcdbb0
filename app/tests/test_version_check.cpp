// The web version check against version sites served on the loopback interface: a newer version is
// offered (the updater once the program has ended, else the download page), the same or an older
// one is reported up to date, a refused page passes to the second site, a page without a version
// says nothing; and the check that runs at start-up while WWWstart is set.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "AppSettings.h"
#include "Download.h"
#include "LoopbackHttp.h"
#include "Paths.h"
#include "ProgramHooks.h"
#include "RecordingTaskView.h"
#include "SampleProgram.h"
#include "ScriptedAnswers.h"
#include "Settings.h"
#include "SettingsStore.h"
#include "Startup.h"
#include "Task.h"
#include "Utilities.h"
#include "VersionCheck.h"
#include "frmMain.h"

using namespace orv;

namespace {

std::optional<VersionParts> Published(const char* page) {
    return PublishedVersion(QByteArray(page));
}

TEST(PublishedVersion, IsTheFirstGroupOfThreeNumbersStandingApart) {
    struct Case {
        const char* page;
        const char* version;  // empty: none
    } cases[] = {
        {"2.7.16", "2.7.16"},
        {"<html><body>2.7.16</body></html>\r\n", "2.7.16"},
        // Digits of the markup hold no three-number group.
        {"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<p>Version 2.7.16</p>", "2.7.16"},
        {"Version 2.7.16 released 2005", "2.7.16"},
        {"v02.007.0016-beta", "2.7.16"},
        {"6.08", ""},
        {"1.2.3.4", ""},
        {"2..7.16", ""},
        {".2.7.16", ""},
        {"2.7.1234567890", ""},
        {"no version here", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const auto v = Published(c.page);
        ASSERT_EQ(v.has_value(), *c.version != 0);
        if (v) {
            EXPECT_EQ(VersionText(*v), QString::fromLatin1(c.version));
        }
    }
}

TEST(PublishedVersion, ComparesNumberByNumber) {
    EXPECT_GT(CompareVersions({2, 10, 0}, {2, 9, 9}), 0);
    EXPECT_GT(CompareVersions({2, 7, 16}, {2, 7, 15}), 0);
    EXPECT_GT(CompareVersions({3, 0, 0}, {2, 99, 99}), 0);
    EXPECT_LT(CompareVersions({2, 7, 14}, {2, 7, 15}), 0);
    EXPECT_LT(CompareVersions({2, 7, 100}, {10, 0, 0}), 0);
    EXPECT_EQ(CompareVersions({2, 7, 15}, {2, 7, 15}), 0);
}

class VersionCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.listening());
        keptVersion_ = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(QStringLiteral("2.7.15"));
        ResetTaskState();
        SetTaskView(&view);
        ASSERT_TRUE(programFolder.isValid() && temp.isValid());
        SetProgramFolder(programFolder.path());
        TempFolder = temp.path() + QLatin1Char('/');
        SetVersionSiteAddresses(server.url("/ovs/"), server.url("/author/"));
        WWWsite1 = WWWsite2 = true;
        SetDownloadStallTimeout(5000);
        VersionCheckServices s;
        // The download as the program wires it.
        s.download = [](const QString& url, const QString& path) {
            return DownloadFile(url, path, QStringLiteral("Version"), false, true) == DownloadOther;
        };
        s.exitProgram = [this] {
            ++exits;
            return exitGoesThrough;
        };
        s.startProgram = [this](const QString& program, const QStringList& arguments) {
            started << program << arguments;
            return startsFine;
        };
        s.openInBrowser = [this](const QUrl& url) {
            browsed << url;
            return browserFound;
        };
        SetVersionCheckServices(s);
    }
    void TearDown() override {
        SetVersionCheckServices({});
        SetVersionSiteAddresses(QString(), QString());
        SetTaskView(nullptr);
        SetProgramFolder(QString());
        TempFolder = GetTempDir();
        SetDownloadStallTimeout(0);
        QCoreApplication::setApplicationVersion(keptVersion_);
        WWWsite1 = WWWsite2 = false;
    }
    void installUpdater() {
        QFile f(programFolder.filePath("ovupdate"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        ASSERT_TRUE(f.setPermissions(f.permissions() | QFileDevice::ExeOwner));
    }

    testkit::LoopbackHttp server;
    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
    testkit::RecordingTaskView view;
    QTemporaryDir programFolder;
    QTemporaryDir temp;
    int exits = 0;
    bool exitGoesThrough = true;
    QStringList started;
    bool startsFine = true;
    QList<QUrl> browsed;
    bool browserFound = true;

private:
    QString keptVersion_;
};

TEST_F(VersionCheckTest, NewerSameAndOlderVersions) {
    struct Case {
        const char* page;
        const char* current;
        const char* message;  // empty: no message
    } cases[] = {
        {"2.7.16", "2.7.15", "New version 2.7.16 is available. Get new version ?"},
        {"<p>Version 2.10.0</p>", "2.9.9", "New version 2.10.0 is available. Get new version ?"},
        {"2.7.15", "2.7.15", "Actual version 2.7.15 is up-to-date"},
        // An older published version is not offered: this program is the newer one.
        {"2.7.14", "2.7.15", "Actual version 2.7.15 is up-to-date"},
        {"1.99.99", "2.0.0", "Actual version 2.0.0 is up-to-date"},
        // A page without a version says so (asked from the menu).
        {"<html>Coming soon</html>", "2.7.15", "names no version: the version cannot be checked."},
        {"6.08", "2.7.15", "names no version: the version cannot be checked."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        QCoreApplication::setApplicationVersion(QString::fromLatin1(c.current));
        server.serve("/ovs/version.html", c.page);
        answers.clear();
        answers.push(MsgResult::No);
        CheckVersion(true);
        ASSERT_EQ(answers.shown().size(), 1);
        EXPECT_TRUE(answers.shown().front().endsWith(QString::fromLatin1(c.message))) << answers.last().toStdString();
        EXPECT_EQ(TaskState, 0);
    }
    // The first site answered every time; the second was never asked.
    EXPECT_EQ(server.hits("/ovs/version.html"), 7);
    EXPECT_EQ(server.hits("/author/version.html"), 0);
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(browsed.isEmpty());
    // The page's copy was deleted after reading.
    EXPECT_TRUE(QDir(temp.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

TEST_F(VersionCheckTest, ARefusedPagePassesToTheSecondSiteWhoseDownloadPageOpens) {
    // Nothing served at /ovs/: the loopback server answers 404.
    server.serve("/author/version.html", "2.8.0");
    answers.push(MsgResult::Yes);
    CheckVersion(true);
    EXPECT_EQ(answers.shown(), QStringList{"New version 2.8.0 is available. Get new version ?"});
    EXPECT_EQ(server.hits("/ovs/version.html"), 1);
    EXPECT_EQ(server.hits("/author/version.html"), 1);
    // Without the updater: the download page of the site that answered, and the program stays.
    EXPECT_EQ(browsed, QList<QUrl>{QUrl(server.url("/author/download.html"))});
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(view.lastStatus(), QStringLiteral("Completed."));
}

// Yes to the new version with neither a browser for the download page nor an updater that starts:
// the user is told so, with the address to get the new version from.
TEST_F(VersionCheckTest, YesWithoutABrowserOrAWorkingUpdaterSaysWhereToGetIt) {
    server.serve("/ovs/version.html", "2.7.16");
    browserFound = false;
    answers.push(MsgResult::Yes);
    CheckVersion(true);
    const QString page = server.url("/ovs/download.html");
    EXPECT_EQ(browsed, QList<QUrl>{QUrl(page)});
    ASSERT_EQ(answers.shown().size(), 2) << answers.shown().join(" | ").toStdString();
    EXPECT_TRUE(answers.last().contains(page)) << answers.last().toStdString();
    EXPECT_TRUE(answers.last().contains("no web browser")) << answers.last().toStdString();
    EXPECT_TRUE(answers.last().contains("2.7.16")) << answers.last().toStdString();
    EXPECT_EQ(exits, 0);

    // The updater is there but does not start once the program has ended.
    installUpdater();
    startsFine = false;
    answers.clear();
    answers.push(MsgResult::Yes);
    CheckVersion(true);
    EXPECT_EQ(exits, 1);
    ASSERT_EQ(answers.shown().size(), 2) << answers.shown().join(" | ").toStdString();
    EXPECT_TRUE(answers.last().contains(programFolder.filePath("ovupdate"))) << answers.last().toStdString();
    EXPECT_TRUE(answers.last().contains(page)) << answers.last().toStdString();
}

// No site answers: the menu command names the pages it asked for; the check at start-up stays quiet.
TEST_F(VersionCheckTest, RefusedEverywhereIsSaidOnlyWhenAskedFromTheMenu) {
    CheckVersion(true);
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_TRUE(answers.last().startsWith("No web site answered")) << answers.last().toStdString();
    EXPECT_TRUE(answers.last().contains(server.url("/ovs/version.html"))) << answers.last().toStdString();
    EXPECT_TRUE(answers.last().contains(server.url("/author/version.html"))) << answers.last().toStdString();
    EXPECT_FALSE(view.status.contains("Stopped by user.")) << view.status.join(" | ").toStdString();
    EXPECT_EQ(server.hits("/ovs/version.html"), 1);
    EXPECT_EQ(server.hits("/author/version.html"), 1);
    EXPECT_EQ(TaskState, 0);
    answers.clear();
    CheckVersion(false);
    EXPECT_TRUE(answers.shown().isEmpty()) << answers.last().toStdString();
    EXPECT_EQ(server.hits("/ovs/version.html"), 2);
    EXPECT_EQ(TaskState, 0);
}

TEST_F(VersionCheckTest, TheUpdaterStartsOnlyOnceTheProgramHasEnded) {
    installUpdater();
    WWWsite1 = false;  // site 2 alone: the updater is told its base
    server.serve("/author/version.html", "2.7.16");
    // The user cancels the exit: the program goes on and the updater does not start.
    exitGoesThrough = false;
    answers.push(MsgResult::Yes);
    CheckVersion(true);
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(browsed.isEmpty());
    // The exit goes through: the updater starts after it, with its argument as one list item.
    exitGoesThrough = true;
    answers.push(MsgResult::Yes);
    CheckVersion(true);
    EXPECT_EQ(exits, 2);
    EXPECT_EQ(started, (QStringList{programFolder.filePath("ovupdate"), "E," + server.url("/author/")}));
    EXPECT_EQ(server.hits("/ovs/version.html"), 0);
    // Answered No, nothing at all happens.
    answers.push(MsgResult::No);
    CheckVersion(true);
    EXPECT_EQ(exits, 2);
    EXPECT_TRUE(browsed.isEmpty());
}

TEST_F(VersionCheckTest, WithoutAnEnabledSiteOnlyTheMenuCommandSaysSo) {
    server.serve("/ovs/version.html", "2.7.16");
    WWWsite1 = WWWsite2 = false;
    CheckVersion(true);
    EXPECT_EQ(answers.shown(), QStringList{"No site defined in Internet options\r\nTick a \"Check at\" site on the "
                                           "\"Web update\" page of the Internet options."});
    answers.clear();
    CheckVersion(false);
    EXPECT_TRUE(answers.shown().isEmpty());
    // A build that names no address has no site either, and no option can give it one: the message
    // does not send the user to the options.
    WWWsite1 = WWWsite2 = true;
    SetVersionSiteAddresses(QString(), QString());
    CheckVersion(true);
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_FALSE(answers.last().contains("Internet options")) << answers.last().toStdString();
    EXPECT_TRUE(answers.last().contains("names no web site")) << answers.last().toStdString();
    // Nothing was stopped: the status line does not say so.
    EXPECT_FALSE(view.status.contains("Stopped by user.")) << view.status.join(" | ").toStdString();
    EXPECT_EQ(server.hits("/ovs/version.html"), 0);
}

// The whole program: with WWWstart set, the start-up runs the check once (and says the version is
// up to date); Help > "Check for web update" runs it again, and in a build that names no site says so.
TEST_F(VersionCheckTest, TheStartUpRunsItWhileWWWstartIsSetAndTheHelpMenuAnyTime) {
    SetProgramFolder(QString());
    SetVersionCheckServices({});
    SetTaskView(nullptr);
    testkit::PrepareProgram();
    server.serve("/ovs/version.html", "<html>2.7.15</html>");
    WriteSetting(QStringLiteral("WWWstart"), QStringLiteral("True"));
    SyncSettings();
    std::unique_ptr<frmMain> main = StartProgram(QString());
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(answers.shown().contains("Actual version 2.7.15 is up-to-date"))
        << answers.last().toStdString();
    EXPECT_EQ(server.hits("/ovs/version.html"), 1);
    EXPECT_EQ(TaskState, 0);
    EXPECT_TRUE(main->isEnabled());

    QAction* item = main->action(QStringLiteral("mnuHelpCheck"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    answers.clear();
    item->trigger();
    EXPECT_EQ(answers.shown(), QStringList{"Actual version 2.7.15 is up-to-date"});
    EXPECT_EQ(server.hits("/ovs/version.html"), 2);
    // A build that names no address (the default build): the menu command says so, asks nothing.
    SetVersionSiteAddresses(QString(), QString());
    answers.clear();
    item->trigger();
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_TRUE(answers.last().contains("names no web site")) << answers.last().toStdString();
    EXPECT_EQ(server.hits("/ovs/version.html"), 2);
    EXPECT_EQ(TaskState, 0);
}

}  // namespace
