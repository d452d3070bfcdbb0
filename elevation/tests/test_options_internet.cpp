// Internet options: the SRTM server list read from "internet.dat", the dialog's opening from the
// settings, the source choice, and Apply / Cancel.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <utility>

#include "AppSettings.h"
#include "Paths.h"
#include "ScriptedAnswers.h"
#include "Settings.h"
#include "SourcesSupport.h"
#include "SrtmLayer.h"
#include "VersionCheck.h"
#include "frmPreferences.h"

using namespace orv;

namespace {

// Checks the Internet options dialog and the SRTM server list that feeds it. A test first writes a
// list into a temporary program folder if it needs one and sets the global settings, then builds
// the dialog, which takes both in as it is constructed, so that order matters. It works the
// widgets and reads the outcome from the globals, the stored keys or a second dialog. Settings and
// program folder are shared by the whole process, so the fixture resets them around each test. The
// list below mixes usable, skipped and malformed lines, of which Alpha and Bravo are to survive.
const QByteArray kList =
    "\"srtm\",\"Alpha\",\"http://a.example/srtm/\",1\r\n"
    "\"srtm\",\"No address\",\"\",0\r\n"
    "\"SRTM\",\"Capitals\",\"http://caps.example/\",0\r\n"
    "\"dted\",\"Other kind\",\"http://dted.example/\",0\r\n"
    "srtm,Bravo,http://b.example/,0\r\n"
    "\"srtm\",\"Three fields\",\"http://3.example/\"\r\n"
    "\"srtm\",\"After the end\",\"http://z.example/\",1\r\n";

class InternetOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works against a
        // folder that was never made.
        ASSERT_TRUE(program.isValid());
        SetProgramFolder(program.path());
        ResetAppSettings();
        ResetSrtmSettings();
        ResetInternetOptions();
    }
    void TearDown() override {
        // Let go of the folder here, because the fixture's members, and with them the temporary
        // folder, are destroyed after TearDown.
        SetProgramFolder(QString());
        ResetInternetOptions();
    }
    void WriteList(const QByteArray& bytes = kList) {
        // A failed write returns from this helper only: the test is marked as failed but its body
        // goes on.
        ASSERT_TRUE(testkit::WriteFile(program.path() + "/internet.dat", bytes));
    }

    testkit::TempWorkspace workspace;
    testkit::ScriptedAnswers answers;
    QTemporaryDir program;
};

TEST_F(InternetOptionsTest, ServerListKeepsSrtmLinesUpToTheFirstMalformedOne) {
    const QByteArray longLine = "\"srtm\",\"" + QByteArray(160, 'x') + "\",\"http://l.example/\",1\r\n";
    const QByteArray first = "\"srtm\",\"Alpha\",\"http://a.example/\",1\r\n";
    struct Case {
        const char* what;
        QByteArray file;
        QStringList names;
    };
    // In kList the line with no address, the "SRTM" in capitals and the "dted" line are skipped,
    // while the unquoted Bravo line counts. The three-field line ends the reading, so "After the
    // end" is never reached. The middle cases put the same good line before and after the bad one:
    // a reader that merely skipped the bad line would give Alpha twice.
    const Case cases[] = {
        {"mixed", kList, {"Alpha", "Bravo"}},
        {"five fields end it", first + "\"srtm\",\"x\",\"http://x/\",1,2\r\n" + first, {"Alpha"}},
        {"an empty line ends it", first + "\r\n" + first, {"Alpha"}},
        {"a long line ends it", first + longLine + first, {"Alpha"}},
        {"no line end at the end", "srtm,Last,http://last/,0", {"Last"}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        WriteList(c.file);
        QStringList names;
        for (const SrtmServer& s : ReadSrtmServerList(program.path() + "/internet.dat")) names << s.name;
        EXPECT_EQ(names, c.names) << c.what;
    }
    WriteList();
    const auto list = ReadSrtmServerList(program.path() + "/internet.dat");
    // Fatal on purpose, since the checks below index both entries.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].address, QString("http://a.example/srtm/"));
    EXPECT_EQ(list[0].zip, 1);
    EXPECT_EQ(list[1].zip, 0);
    // A file that does not exist gives an empty list, the same as an empty file.
    EXPECT_TRUE(ReadSrtmServerList(program.path() + "/missing.dat").empty());
}

TEST_F(InternetOptionsTest, WithoutAListOnlyOtherIsOfferedAndEditable) {
    // No list is written here, so the fresh program folder has none. The settings must be in place
    // before the dialog is built, as it fills its boxes from them.
    SRTMinternetPath = "http://mine.example/";
    SRTMunzip = 1;
    frmPreferences d;
    EXPECT_EQ(d.windowTitle(), QString("Internet options"));
    ASSERT_EQ(d.srtmServerCombo->count(), 1);
    EXPECT_EQ(d.srtmServerCombo->currentText(), QString("Other"));
    EXPECT_TRUE(d.srtmServerEdit->isEnabled());
    EXPECT_TRUE(d.srtmZipCheck->isEnabled());
    EXPECT_EQ(d.srtmServerEdit->text(), QString("http://mine.example/"));
    EXPECT_TRUE(d.srtmZipCheck->isChecked());
}

TEST_F(InternetOptionsTest, TheListedSourceIsChosenOnlyWhenAddressAndZipMatch) {
    WriteList();
    struct Case {
        const char* address;
        int16_t zip;
        QString chosen;
    };
    // Bravo is listed with flag 0, so the same address with flag 1 falls to "Other". The capital B
    // shows that addresses are compared with regard to case.
    const Case cases[] = {{"http://b.example/", 0, "Bravo"},
                          {"http://b.example/", 1, "Other"},
                          {"http://B.example/", 0, "Other"},
                          {"http://a.example/srtm/", 1, "Alpha"}};
    for (const Case& c : cases) {
        SRTMinternetPath = c.address;
        SRTMunzip = c.zip;
        frmPreferences d;
        // Alpha, Bravo and the closing "Other" entry make three.
        EXPECT_EQ(d.srtmServerCombo->count(), 3);
        EXPECT_EQ(d.srtmServerCombo->currentText(), c.chosen) << c.address;
        EXPECT_EQ(d.srtmServerEdit->isEnabled(), c.chosen == "Other");
    }
}

TEST_F(InternetOptionsTest, ApplyStoresTheValuesAndWritesTheKeys) {
    WriteList();
    // Starts as true so that unticking the box below is a real change and not just the default
    // written back.
    WWWsite1 = true;
    frmPreferences d;
    d.srtmServerCombo->setCurrentIndex(0);  // Alpha: its boxes are disabled but give the values
    EXPECT_FALSE(d.srtmServerEdit->isEnabled());
    // Spaces at the ends are trimmed, but the one inside the path must survive.
    d.srtmFolderEdit->setText("  /data/srtm local  ");
    d.toporamaFolderEdit->setText(" /maps/Topo ");
    d.terraserverFolderEdit->setText("/aerial");
    // The position of a mode button is the value stored for it: button 1 here ends up as "1" under
    // SRTMinternet, and button 2 below as "2" under ToporamaSave.
    d.srtmModeOptions[1]->setChecked(true);
    d.toporamaModeOptions[2]->setChecked(true);
    d.terraserverModeOptions[0]->setChecked(true);
    d.toporamaIndexCheck->setChecked(true);
    d.firstSiteCheck->setChecked(false);
    d.secondSiteCheck->setChecked(true);
    d.checkAtStartCheck->setChecked(true);
    d.applyButton->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);

    EXPECT_EQ(SRTMinternetPath, QString("http://a.example/srtm/"));
    EXPECT_EQ(SRTMunzip, 1);
    EXPECT_EQ(SRTMlocalPath, QString("/data/srtm local"));
    EXPECT_EQ(ToporamaPath, QString("/maps/Topo"));
    // The formats differ by key: the index tick box is stored as "1", but the three WWW boxes as
    // "True" or "False".
    const std::pair<const char*, const char*> keys[] = {{"TerraserverPath", "/aerial"},
                                                        {"TerraserverSave", "0"},
                                                        {"ToporamaPath", "/maps/Topo"},
                                                        {"ToporamaSave", "2"},
                                                        {"ToporamaGrid", "1"},
                                                        {"SRTMinternetPath", "http://a.example/srtm/"},
                                                        {"SRTMlocalPath", "/data/srtm local"},
                                                        {"SRTMinternet", "1"},
                                                        {"SRTMunzip", "1"},
                                                        {"WWWsite1", "False"},
                                                        {"WWWsite2", "True"},
                                                        {"WWWstart", "True"}};
    // The fallback "unset" equals none of the expected values, so a key that was never written
    // fails here.
    for (auto [key, value] : keys) EXPECT_EQ(ReadSetting(key, "unset"), QString(value)) << key;
}

TEST_F(InternetOptionsTest, AServerWithAZipFlagOtherThanOneStaysPlainAfterARestart) {
    // The setting holds only 0 and 1: a flag of 2 kept as 2 would read back as 1 (zipped).
    const std::pair<const char*, int16_t> cases[] = {{"2", 0}, {"-1", 0}, {"1.6", 0}, {"x", 0}, {"0.6", 1}};
    // The results fit rounding first and comparing with 1 afterwards: 0.6 becomes 1 and counts as
    // zipped, while 1.6 becomes 2 and counts as plain. Text that is no number gives 0.
    for (auto [flag, zip] : cases) {
        SCOPED_TRACE(flag);
        WriteList(QByteArray("srtm,Plain,http://p.example/,") + flag + "\r\n");
        ASSERT_EQ(ReadSrtmServerList(program.path() + "/internet.dat").at(0).zip, zip);
        {
            frmPreferences d;
            d.srtmServerCombo->setCurrentIndex(0);
            d.applyButton->click();
        }
        // Stands in for a restart: the globals are cleared first, so what is checked next can only
        // have come from the stored keys.
        ResetSrtmSettings();
        LoadSrtmSettings();
        EXPECT_EQ(SRTMinternetPath, QString("http://p.example/"));
        EXPECT_EQ(SRTMunzip, zip);
        frmPreferences again;
        // The list entry is found again only if address and flag both match the reloaded settings.
        // A flag kept as 2 in the list but restored as 1 would show "Other" instead.
        EXPECT_EQ(again.srtmServerCombo->currentText(), QString("Plain"));
    }
}

TEST_F(InternetOptionsTest, CancelAndEscChangeNothingButThePageIsRemembered) {
    WriteList();
    // Set in memory only and never stored, which is why the key must still read "unset" after each
    // rejected dialog.
    SRTMlocalPath = "/old";
    for (int how = 0; how < 2; ++how) {
        frmPreferences d;
        d.show();
        d.srtmServerCombo->setCurrentIndex(1);
        d.srtmFolderEdit->setText("/new");
        // Turning to a page takes effect at once and is not undone by rejecting the dialog, unlike
        // the edits above.
        d.pageButtons[3]->click();
        if (how == 0) {
            d.cancelButton->click();
        } else {
            QTest::keyClick(&d, Qt::Key_Escape);
        }
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(SRTMlocalPath, QString("/old"));
        EXPECT_EQ(SRTMinternetPath, QString());
        EXPECT_EQ(ReadSetting("SRTMlocalPath", "unset"), QString("unset"));
        EXPECT_EQ(LastInternetPage(), 3);
    }
    frmPreferences again;
    // This dialog is never shown, so isVisible() would be false for every page. isVisibleTo() asks
    // whether the page would appear if the dialog did.
    EXPECT_TRUE(again.pages[3]->isVisibleTo(&again));
    EXPECT_FALSE(again.pages[0]->isVisibleTo(&again));
    EXPECT_TRUE(again.pageButtons[3]->font().bold());
    EXPECT_FALSE(again.pageButtons[0]->font().bold());
}

TEST_F(InternetOptionsTest, AStoredModeWithoutAnOptionIsSavedAsLocalOnly) {
    // Neither 7 nor 3 has a button, so both groups open with nothing ticked.
    ToporamaSave = 7;
    SRTMinternet = 3;
    frmPreferences d;
    for (auto* o : d.toporamaModeOptions) EXPECT_FALSE(o->isChecked());
    for (auto* o : d.srtmModeOptions) EXPECT_FALSE(o->isChecked());
    // With no button ticked, apply() falls back to 2 and replaces the odd values.
    d.apply();
    EXPECT_EQ(ToporamaSave, 2);
    EXPECT_EQ(SRTMinternet, 2);
}

// The web update page names the sites the version check asks, or says that the build names none.
TEST_F(InternetOptionsTest, TheWebUpdateBoxesNameTheSitesTheCheckAsks) {
    // One address ends in a slash and the other does not: the first is shown as given, the second
    // gains its slash in the caption.
    SetVersionSiteAddresses(QStringLiteral("https://updates.example.net/ovs/"),
                            QStringLiteral("https://author.example.net/pages"));
    {
        frmPreferences d;
        EXPECT_EQ(d.firstSiteCheck->text(), QStringLiteral("Check at https://updates.example.net/ovs/"));
        EXPECT_EQ(d.secondSiteCheck->text(), QStringLiteral("Check at https://author.example.net/pages/"));
    }
    SetVersionSiteAddresses(QString(), QString());
    frmPreferences d;
    EXPECT_EQ(d.firstSiteCheck->text(), QStringLiteral("Check at the product site (no address in this build)"));
    EXPECT_EQ(d.secondSiteCheck->text(), QStringLiteral("Check at the author's page (no address in this build)"));
}

}  // namespace
