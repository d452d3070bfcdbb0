// The start-up groups, the exit keys and the recent-files list.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>

#include "AppSettings.h"
#include "ScriptedAnswers.h"
#include "Settings.h"
#include "SettingsStore.h"

using namespace orv;

namespace {
// Runs the start-up readers, the exit writer and the recent-files list against a settings store. A
// test plants texts with WriteSetting or fills the settings variables, calls the code, then
// compares the variables, the stored texts or MruList. The variables are globals that outlive a
// single test, so the fixture resets them before and after each one and puts back the C locale,
// which one test changes. The list tests need real files in the workspace, because an entry whose
// file is gone is treated differently.
class AppSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAppSettings(); }
    void TearDown() override {
        ResetAppSettings();
        QLocale::setDefault(QLocale::c());
    }
    // Creates an empty file and returns its path. The folder is made first because QFile does not
    // create missing folders; the file is closed when f goes out of scope.
    QString touch(const QString& name) {
        const QString p = ws.file(name);
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        return p;
    }
    testkit::TempWorkspace ws;
};
}  // namespace

TEST_F(AppSettingsTest, AnEmptyStoreGivesTheDefaults) {
    ReadSettingsGroupA();
    ReadSettingsGroupB();
    ReadSettingsGroupC();
    ReadSettingsGroupD();
    EXPECT_EQ(CurrentNetFile, "Default.net");
    EXPECT_EQ(AdrgDrive, QDir::homePath());
    EXPECT_EQ(ObjectDrive, QDir::homePath());
    EXPECT_EQ(TerraserverPath, "");
    EXPECT_EQ(DrawFontName, "MS Sans Serif");
    EXPECT_EQ(DrawFontSize, 8);
    EXPECT_TRUE(DrawFontBold);
    EXPECT_FALSE(DrawFontItalic);
    EXPECT_TRUE(DrawTransparent);
    EXPECT_TRUE(DrawObject);
    EXPECT_EQ(DefaultHeightA, 2.0f);
    EXPECT_EQ(DefaultHeightB, 2.0f);
    EXPECT_EQ(MaxPflPts, 157);
    EXPECT_TRUE(WWWsite1);
    EXPECT_TRUE(WWWsite2);
    EXPECT_FALSE(WWWstart);
    EXPECT_EQ(MergeContrast, 1.0f);
    EXPECT_EQ(MergeBrightness, 1.0f);
    EXPECT_EQ(GPSstatus, 0);
    EXPECT_EQ(GPSserial, 1);
    EXPECT_EQ(GPSspeed, 4800);
    EXPECT_EQ(GPSlog, "GPS.TXT");
    EXPECT_EQ(GPSudp, "231.31.31.31");
    EXPECT_EQ(GPSport, 3500);
    EXPECT_EQ(GPSTTL, 1);
    EXPECT_EQ(GPStx, 60.0f);
    EXPECT_EQ(GPSdraw, 10.0f);
    EXPECT_EQ(GPSplay, 2.0f);
    EXPECT_EQ(LocalGPSHost, "127.0.0.1");
    EXPECT_EQ(LocalGPSport, 2222);
    EXPECT_EQ(AprsHost, "127.0.0.1");
    EXPECT_EQ(AprsPort, 8000);
    EXPECT_EQ(AprsMinUnit, 10);
    EXPECT_EQ(AprsFilter, 1);
    EXPECT_EQ(CoverageDrawSize, 5);
    EXPECT_EQ(NetworksElevation, 2000.0f);
    EXPECT_EQ(SStepLow, 6.0f);
    EXPECT_EQ(SStepHigh, 3.0f);
    EXPECT_EQ(LandCoverFile, "");
}

TEST_F(AppSettingsTest, ClampedKeysAndThePlaybackBit) {
    struct Case {
        const char* key;
        const char* stored;
        const int16_t* variable;
        int16_t expected;
    };
    // "0.5" gives 0 and "1.5" gives 2, so a tie goes to the even neighbour. TerraserverSave stops
    // at 2, ToporamaGrid at 1, a negative value becomes 0, and text that is no number reads as 0.
    const Case cases[] = {
        {"TerraserverSave", "0.5", &TerraserverSave, 0}, {"TerraserverSave", "1.5", &TerraserverSave, 2},
        {"TerraserverSave", "9", &TerraserverSave, 2},   {"ToporamaSave", "-1", &ToporamaSave, 0},
        {"ToporamaGrid", "3", &ToporamaGrid, 1},         {"ToporamaGrid", "zz", &ToporamaGrid, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
        WriteSetting(c.key, c.stored);
        ReadSettingsGroupA();
        EXPECT_EQ(*c.variable, c.expected);
    }
    // Reading drops the bit of value 2 and keeps the others: 3 (binary 11) becomes 1, 6 (110)
    // becomes 4 and 2 becomes 0. The first element spells out std::pair because the type of the
    // whole list is deduced from it.
    for (auto [stored, expected] : {std::pair{"3", 1}, {"2", 0}, {"1", 1}, {"6", 4}}) {
        WriteSetting("GPSstatus", stored);
        ReadSettingsGroupB();
        EXPECT_EQ(GPSstatus, expected) << stored;
    }
}

// A full round trip: read, change, write, reset, read again. The values differ from the defaults
// checked in the first test, so a key that is not written or not read shows up as a default. When
// adding an exit key, choose such a value here too.
TEST_F(AppSettingsTest, ExitKeysReadBackAtTheNextStartInADecimalCommaLocale) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ReadSettingsGroupA();
    ReadSettingsGroupB();
    ReadSettingsGroupC();
    ReadSettingsGroupD();
    DrawFontName = "Sans";
    DrawFontSize = 11;
    DrawFontBold = false;
    DrawFontItalic = true;
    DrawTransparent = false;
    DrawObject = false;
    AdrgDrive = "/data/adrg";
    ObjectDrive = "/data/obj";
    DefaultHeightA = 12.5f;
    DefaultHeightB = 0.2f;
    // Binary 101, without the bit of value 2 that group B drops on reading. A value such as 7
    // would come back as 5 and fail the comparison below.
    GPSstatus = 5;
    GPSserial = 3;
    GPSspeed = 9600;
    GPSunit = 2;
    GPSlog = "trip.txt";
    GPSudp = "239.1.2.3";
    GPSport = 4000;
    GPSTTL = 4;
    GPStx = 30.25f;
    GPSdraw = 1.5f;
    GPSplay = 0.2f;
    LocalGPSHost = "10.0.0.1";
    LocalGPSport = 3333;
    AprsHost = "aprs.local";
    AprsPort = 14580;
    AprsMode = 2;
    AprsMinUnit = 20;
    AprsFilter = 0;
    CoverageDrawSize = 7;
    KeepChoice = 1;
    ShowMembersOnly = 1;
    NetworksElevation = 1234.5f;
    S9LevelLow = -93.0f;
    SStepLow = 6.5f;
    S9LevelHigh = -73.0f;
    SStepHigh = 2.5f;
    bool colourHookRan = false;
    // WriteExitSettings calls the hook in the middle of its work. Both checks rely on a store that
    // held neither key before the call, and the flag proves that they ran at all.
    WriteExitSettings([&] {
        colourHookRan = true;
        // Its place in the order: after the packet-node keys, before the coverage keys.
        EXPECT_TRUE(HasSetting("AprsFilter"));
        EXPECT_FALSE(HasSetting("CombSize"));
    });
    EXPECT_TRUE(colourHookRan);
    // Numbers are stored with the decimal mark of the current locale, so the readers must parse
    // with the same one. The empty default makes a missing key fail here.
    EXPECT_EQ(ReadSetting("Def_h2", ""), "0,2");
    EXPECT_EQ(ReadSetting("DrawFontBold", ""), "False");

    // Without this reset the comparisons below would pass on the values still in memory, even if
    // nothing had reached the store.
    ResetAppSettings();
    ReadSettingsGroupA();
    ReadSettingsGroupB();
    ReadSettingsGroupC();
    ReadSettingsGroupD();
    EXPECT_EQ(DrawFontName, "Sans");
    EXPECT_EQ(DrawFontSize, 11);
    EXPECT_FALSE(DrawFontBold);
    EXPECT_TRUE(DrawFontItalic);
    EXPECT_FALSE(DrawTransparent);
    EXPECT_FALSE(DrawObject);
    EXPECT_EQ(AdrgDrive, "/data/adrg");
    EXPECT_EQ(ObjectDrive, "/data/obj");
    EXPECT_EQ(DefaultHeightA, 12.5f);
    // 0.2 has no exact binary form, so this equality holds only if "0,2" converts back to the same
    // nearest float; 12.5 and 30.25 are exact.
    EXPECT_EQ(DefaultHeightB, 0.2f);
    EXPECT_EQ(GPSstatus, 5);
    EXPECT_EQ(GPSserial, 3);
    EXPECT_EQ(GPSspeed, 9600);
    EXPECT_EQ(GPSunit, 2);
    EXPECT_EQ(GPSlog, "trip.txt");
    EXPECT_EQ(GPSudp, "239.1.2.3");
    EXPECT_EQ(GPSport, 4000);
    EXPECT_EQ(GPSTTL, 4);
    EXPECT_EQ(GPStx, 30.25f);
    EXPECT_EQ(GPSdraw, 1.5f);
    EXPECT_EQ(GPSplay, 0.2f);
    EXPECT_EQ(LocalGPSHost, "10.0.0.1");
    EXPECT_EQ(LocalGPSport, 3333);
    EXPECT_EQ(AprsHost, "aprs.local");
    EXPECT_EQ(AprsPort, 14580);
    EXPECT_EQ(AprsMode, 2);
    EXPECT_EQ(AprsMinUnit, 20);
    EXPECT_EQ(AprsFilter, 0);
    EXPECT_EQ(CoverageDrawSize, 7);
    EXPECT_EQ(KeepChoice, 1);
    EXPECT_EQ(ShowMembersOnly, 1);
    EXPECT_EQ(NetworksElevation, 1234.5f);
    EXPECT_EQ(S9LevelLow, -93.0f);
    EXPECT_EQ(SStepLow, 6.5f);
    EXPECT_EQ(S9LevelHigh, -73.0f);
    EXPECT_EQ(SStepHigh, 2.5f);
}

// AddToMru takes its argument by reference and may change it, hence the variable p. Entries are
// matched by file name without the folder, and a match is moved rather than added twice.
TEST_F(AppSettingsTest, AddToMruMovesAnEntryOfTheSameFileNameToTheTop) {
    const QString y = touch("b/y.net"), x = touch("a/x.net");
    QString p = y;
    AddToMru(p);
    p = x;
    AddToMru(p);
    ASSERT_EQ(MruList[0], x);
    ASSERT_EQ(MruList[1], y);
    // Same file again, with blanks: it moves to the top and the variable comes back trimmed.
    p = QStringLiteral("  ") + y + QStringLiteral(" ");
    AddToMru(p);
    EXPECT_EQ(p, y);
    EXPECT_EQ(MruList[0], y);
    EXPECT_EQ(MruList[1], x);
    EXPECT_TRUE(MruList[2].isEmpty());
    // Another folder, same name: it replaces the entry of a/x.net, the former top moves into its place.
    const QString other = touch("other/x.net");
    p = other;
    AddToMru(p);
    EXPECT_EQ(MruList[0], other);
    EXPECT_EQ(MruList[1], y);
    EXPECT_TRUE(MruList[2].isEmpty());
    // A name that only ends like an entry's is another file.
    const QString yy = touch("a/yy.net");
    // The list was other, y. Nothing matches yy.net, so both entries move down one place; a
    // comparison by the end of the path would have taken y.net for it.
    p = yy;
    AddToMru(p);
    EXPECT_EQ(MruList[0], yy);
    EXPECT_EQ(MruList[1], other);
    EXPECT_EQ(MruList[2], y);
    // The name in other letter case matches its entry; the path keeps the case it was given in.
    p = other.toUpper();
    AddToMru(p);
    EXPECT_EQ(p, other.toUpper());
    EXPECT_EQ(MruList[0], other.toUpper());
    EXPECT_EQ(MruList[1], yy);
    EXPECT_EQ(MruList[2], y);
    EXPECT_TRUE(MruList[3].isEmpty());
}

// Moving an entry down includes a look at the disk, and an entry whose file is gone leaves an
// empty place. The gap is not closed here, unlike in LoadRecentFiles.
TEST_F(AppSettingsTest, AFullListDropsTheOldestAndMovedEntriesWhoseFilesAreGone) {
    std::vector<QString> files;
    for (int i = 0; i < 8; ++i) files.push_back(touch(QStringLiteral("n%1.net").arg(i)));
    // Copied by value, so that AddToMru cannot alter the paths in files, which the checks below
    // use.
    for (QString f : files) AddToMru(f);  // n7 newest
    QFile::remove(files[5]);
    QString p = touch("new.net");
    // Before the call the list runs from n7 at 0 to n0 at 7. Each entry moves down one, so n5
    // would land at 3, n1 lands at 7 and n0 has no place left.
    AddToMru(p);
    EXPECT_EQ(MruList[0], p);
    EXPECT_EQ(MruList[1], files[7]);
    EXPECT_EQ(MruList[2], files[6]);
    EXPECT_TRUE(MruList[3].isEmpty());  // n5 is gone
    EXPECT_EQ(MruList[4], files[4]);
    EXPECT_EQ(MruList[7], files[1]);  // n0 dropped
}

TEST_F(AppSettingsTest, RecentFilesLoadWithoutGapsAndWriteBack) {
    const QString a = touch("a.net"), b = touch("b.net"), c = touch("c.net");
    WriteSetting("Previous0", a);
    WriteSetting("Previous1", b);
    WriteSetting("Previous2", "");
    WriteSetting("Previous3", ws.file("deleted.net"));
    WriteSetting("Previous4", c);
    int changes = 0;
    // The count of 3 below matches the three usable entries a, b and c; the empty text and the
    // missing file cause no call.
    SetMruChangedHandler([&] { ++changes; });
    LoadRecentFiles();
    // The handler refers to the local variable changes, so it must be removed before the test
    // returns.
    SetMruChangedHandler(nullptr);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(MruList[0], a);
    EXPECT_EQ(MruList[1], b);
    EXPECT_EQ(MruList[2], c);
    EXPECT_TRUE(MruList[3].isEmpty());
    WriteRecentFiles();
    EXPECT_EQ(ReadSetting("Previous2", "x"), c);
    // Places after the last entry are written as empty texts, which wipes the name of the deleted
    // file. The default "x" tells an empty stored text from a missing key.
    EXPECT_EQ(ReadSetting("Previous3", "x"), "");
    EXPECT_EQ(ReadSetting("Previous7", "x"), "");
}
