// Settings keys without regard to case, atomic saves, case-insensitive look-ups.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <csignal>
#include <sys/resource.h>

#include "Paths.h"
#include "ScriptedAnswers.h"
#include "SettingsStore.h"

using namespace orv;

TEST(SettingsStore, KeysCompareWithoutCase) {
    testkit::TempWorkspace ws;
    EXPECT_EQ(ReadSettingText("GPSserial", "dflt"), "dflt");
    WriteSettingText("GPSserial", "3");
    EXPECT_EQ(ReadSettingText("gpsSERIAL", "x"), "3");
    SyncSettings();
    SetSettingsFile(ws.file("settings.ini"));  // reopen from disk
    EXPECT_EQ(ReadSettingText("gpsserial", "x"), "3");
}

// Lines written by hand into the settings file, in any case, are found by the program's names; a
// write by the program leaves one value behind.
TEST(SettingsStore, HandWrittenKeysAreFoundInAnyCase) {
    testkit::TempWorkspace ws;
    const QString ini = ws.file("hand.ini");
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Settings]\r\nMapPointServer=http://maps.example.org:8080\r\nLandsatServer=http://wms.example.org\r\n"
                "GPSstatus=5\r\nlastproject=/a/b.net\r\n");
    }
    SetSettingsFile(ini);
    struct Case {
        const char* asked;
        const char* value;
    } cases[] = {
        {"MapPointServer", "http://maps.example.org:8080"},
        {"mappointserver", "http://maps.example.org:8080"},
        {"LANDSATSERVER", "http://wms.example.org"},
        {"GPSstatus", "5"},
        {"gpsStatus", "5"},
        {"LastProject", "/a/b.net"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_TRUE(HasSetting(c.asked));
        EXPECT_EQ(ReadSettingText(c.asked, "missing"), c.value);
    }
    EXPECT_FALSE(HasSetting("MapPoint"));
    WriteSettingText("GPSstatus", "7");
    SyncSettings();
    SetSettingsFile(ini);  // reopen from disk
    EXPECT_EQ(ReadSettingText("GPSSTATUS", "x"), "7");
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(f.readAll()).count(QStringLiteral("status="), Qt::CaseInsensitive), 1);
    EXPECT_EQ(ReadSettingText("MapPointServer", "x"), "http://maps.example.org:8080");  // others kept
}

// Each key is written as the caller spells it, so that a line the user edits by hand from the
// documentation and the program's own write are one line. A settings file written by an older
// version, with its keys in lower case, still reads; a hand edit in the documented spelling beside
// such a line is the value taken, and the program's next write leaves that one line.
TEST(SettingsStore, KeysAreWrittenAsSpeltAndAHandEditBesideAnOldLineWins) {
    testkit::TempWorkspace ws;
    const QString ini = ws.file("keys.ini");
    auto fileText = [&ini] {
        SyncSettings();
        QFile f(ini);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    };
    auto lines = [&](const QString& name) {
        QStringList found;
        for (const QString& line : fileText().split(QLatin1Char('\n')))
            if (line.section(QLatin1Char('='), 0, 0).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                found << line.trimmed();
        return found;
    };
    struct Case {
        const char* what;
        const char* before;  // the [Settings] lines on disk, or null for none
        const char* asked;   // the spelling read with
        const char* read;    // the value read
        const char* written; // the spelling the program's write leaves
    } cases[] = {
        {"a key never written", nullptr, "MapPointServer", "fallback", "MapPointServer"},
        {"an older version's lower-case line", "mappointserver=old", "MapPointServer", "old", "MapPointServer"},
        {"a hand edit beside it", "mappointserver=old\nMapPointServer=new", "MapPointServer", "new",
         "MapPointServer"},
        {"the hand edit first", "MapPointServer=new\nmappointserver=old", "MapPointServer", "new",
         "MapPointServer"},
        {"read as DrawFontbold, written as DrawFontBold", "drawfontbold=True\nDrawFontBold=False", "DrawFontbold",
         "False", "DrawFontBold"},
        {"another hand spelling", "GPSSTATUS=5", "GPSstatus", "5", "GPSstatus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            QFile f(ini);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("[Settings]\n");
            if (c.before) f.write(QByteArray(c.before) + "\n");
        }
        SetSettingsFile(ini);
        EXPECT_EQ(ReadSettingText(QString::fromLatin1(c.asked), "fallback"), QString::fromLatin1(c.read));
        WriteSettingText(QString::fromLatin1(c.written), "written");
        EXPECT_EQ(lines(QString::fromLatin1(c.written)),
                  QStringList{QString::fromLatin1(c.written) + QStringLiteral("=written")});
        SetSettingsFile(ini);  // reopen from disk
        EXPECT_EQ(ReadSettingText(QString::fromLatin1(c.asked), "x"), "written");
    }
    // A hand edit of the line the program wrote is the value the next start reads.
    {
        QString text = fileText();
        text.replace(QStringLiteral("GPSstatus=written"), QStringLiteral("GPSstatus=9"));
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toLatin1());
    }
    SetSettingsFile(ini);
    EXPECT_EQ(ReadSettingText("GPSstatus", "x"), "9");
}

TEST(Paths, AtomicSaveKeepsOldFileWhenFolderIsGone) {
    testkit::TempWorkspace ws;
    const QString path = ws.file("a.net");
    ASSERT_TRUE(SaveFileAtomic(path, "first"));
    ASSERT_TRUE(SaveFileAtomic(path, "second"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "second");
    QString err;
    EXPECT_FALSE(SaveFileAtomic(ws.file("missing/dir/b.net"), "x", &err));
    EXPECT_FALSE(err.isEmpty());
}

// A disk that fills up while the new file is written (the process's file-size limit stands in for
// it): the save fails, the old file stays whole and no temporary file is left. The write that fails
// is the last one, still buffered when the file is committed, which QSaveFile's own commit would
// rename into place.
TEST(Paths, AtomicSaveKeepsOldFileWhenTheDiskFillsUp) {
    testkit::TempWorkspace ws;
    const QString path = ws.file("a.net");
    const QByteArray old(100, 'o');
    ASSERT_TRUE(SaveFileAtomic(path, old));
    struct rlimit before {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight = before;
    tight.rlim_cur = 150;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    QString err;
    const bool atomic = SaveFileAtomic(path, QByteArray(1000, 'n'), &err);
    bool committed = true;
    {
        QSaveFile file(path);
        committed = file.open(QIODevice::WriteOnly) && file.write(QByteArray(1000, 'c')) == 1000 &&
                    CommitSaveFile(file);
    }
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_FALSE(atomic);
    EXPECT_FALSE(err.isEmpty());
    EXPECT_FALSE(committed);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
    EXPECT_EQ(QDir(ws.path()).entryList({"a.net*"}, QDir::Files | QDir::Hidden), QStringList{"a.net"});
}

TEST(Paths, CaseInsensitiveLookUpAndSortedListing) {
    testkit::TempWorkspace ws;
    QDir(ws.path()).mkpath("Tiles");
    for (const char* n : {"Tiles/N45W074.HGT", "Tiles/n44w074.hgt", "Tiles/readme.txt"}) {
        QFile f(ws.file(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(FindCaseInsensitive(ws.path(), "tiles\\n45w074.hgt"), ws.file("Tiles/N45W074.HGT"));
    EXPECT_TRUE(FindCaseInsensitive(ws.path(), "tiles/n46w074.hgt").isEmpty());
    EXPECT_EQ(ListFolder(ws.file("Tiles"), "*.hgt"), QStringList({"N45W074.HGT", "n44w074.hgt"}));
}
