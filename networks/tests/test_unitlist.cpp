// The unit list file: export appends after one title line, import reads what export wrote in
// either decimal sign, skips and refuses bad lines, and the import window overwrites chosen slots.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <csignal>
#include <sys/resource.h>

#include "AppSettings.h"
#include "CommonDialogs.h"
#include "ConnectNetworkWindows.h"
#include "NetModel.h"
#include "ScriptedAnswers.h"
#include "Settings.h"
#include "UnitList.h"
#include "frmUnit.h"
#include "frmUnitEx.h"

using namespace orv;
using orv::testkit::ScriptedAnswers;
using orv::testkit::TempWorkspace;

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class UnitListTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        ResetNetworks();
        AllocNetworks(2, 10, 10);
        for (int k = 1; k <= 10; ++k) {
            Units(k).Name = FixedName(QStringLiteral("Site %1").arg(k), 20);
            Units(k).Enabled = 1;
            UnitIcon(k) = NoUnitIcon;
        }
        NetChanged = false;
    }
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        SetDialogRunner({});
        SetNetworkDialogRunner({});
        ResetNetworks();
    }
    static void place(int k, float lat, float lon, float elevation = 0) {
        Units(k).Latitude = lat;
        Units(k).Longitude = lon;
        Units(k).Elevation = elevation;
    }
    TempWorkspace ws;
    QString path() const { return ws.file("units.txt"); }
};

TEST_F(UnitListTest, ExportWritesPlacedUnitsAfterOneTitleLine) {
    place(1, 57.5f, 11.25f, 250);
    Units(1).ForeColor = Units(1).BackColor = 0;
    Units(1).Style = 0;
    place(2, 0, 10, -5);  // longitude alone makes a placed unit
    Units(2).Enabled = 0;
    Units(2).Style = 130;
    Units(2).ForeColor = 0x00FF00;
    Units(2).BackColor = 0xABCDEF;
    UnitIcon(2) = 12;
    ASSERT_EQ(ExportUnitList(path()), UnitListExport::Done);
    ASSERT_EQ(ExportUnitList(path()), UnitListExport::Done);
    const QList<QByteArray> lines = ReadAll(path()).split('\n');
    ASSERT_EQ(lines.size(), 6);  // title, 2 units twice, the empty tail after the last CR LF
    EXPECT_EQ(lines[0], QByteArray("Unit name\tEnabled\tLatitude(\xB0)\tLongitude(\xB0)\tElevation(m)\tIcon\t"
                                   "Forecolor\tTransparent\tBackcolor\r"));
    EXPECT_EQ(lines[1], QByteArray("Site 1\t1\t57.5\t11.25\t 250\t255\t0\t0\t0\r"));
    EXPECT_EQ(lines[2], QByteArray("Site 2\t0\t0\t10\t-5\t12\tFF00\t130\tABCDEF\r"));
    EXPECT_EQ(lines[3], lines[1]);
    EXPECT_EQ(lines[4], lines[2]);
}

TEST_F(UnitListTest, ExportRefusesAFileThatIsNoUnitList) {
    WriteAll(path(), "Something else\r\n");
    place(1, 1, 1);
    EXPECT_EQ(ExportUnitList(path()), UnitListExport::InvalidFile);
    EXPECT_EQ(ReadAll(path()), QByteArray("Something else\r\n"));
}

// An export that cannot be written says why, and never leaves a half-written list in place of the
// old one: a folder that is not there, a folder in place of the file, and a disk that fills up
// (the process's file-size limit) while the new list is written.
TEST_F(UnitListTest, AnExportThatCannotBeWrittenSaysWhyAndLeavesTheOldListWhole) {
    for (int k = 1; k <= 10; ++k) place(k, 57.0f + k * 0.01f, 11.5f, 100);
    const QByteArray old = UnitListTitle() + "\r\n" + "Old\t1\t45\t7\t 100\t3\tFF\t2\t0\r\n";
    WriteAll(path(), old);
    QString why;

    EXPECT_EQ(ExportUnitList(ws.file("missing/units.txt"), &why), UnitListExport::Failed);
    EXPECT_TRUE(why.startsWith("The unit list could not be written: ")) << why.toStdString();
    EXPECT_FALSE(QFileInfo::exists(ws.file("missing")));

    ASSERT_TRUE(QDir(ws.path()).mkdir("folder.txt"));
    why.clear();
    EXPECT_EQ(ExportUnitList(ws.file("folder.txt"), &why), UnitListExport::Failed);
    EXPECT_EQ(why, QStringLiteral("The name is that of a folder, not of a file."));

    // Room for the old list and a little more, not for the ten units appended: once straight, once
    // through the unit window, which says so, naming the file.
    ScriptedAnswers answers;
    SetDialogRunner([this](QDialog& d) {
        if (auto* fd = qobject_cast<QFileDialog*>(&d)) fd->selectFile(path());
        return int(QDialog::Accepted);
    });
    frmUnit w;
    UnitListExport result = UnitListExport::Done;
    {
        struct rlimit before {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
        const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit tight = before;
        tight.rlim_cur = rlim_t(old.size() + 40);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
        why.clear();
        result = ExportUnitList(path(), &why);
        w.exportButton->click();
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldSignal);
    }
    EXPECT_EQ(result, UnitListExport::Failed);
    EXPECT_TRUE(why.startsWith("The unit list could not be written: ")) << why.toStdString();
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_EQ(answers.last(), path() + "\r\n" + why);
    EXPECT_EQ(ReadAll(path()), old);
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(ws.path()).entryList({"*units*"}, QDir::Files | QDir::Hidden), QStringList{"units.txt"});
}

// An existing empty file holds no list yet: the export writes the title line and the units into it.
TEST_F(UnitListTest, AnEmptyFileTakesTheListAsANewOneWould) {
    WriteAll(path(), QByteArray());
    place(1, 57.5f, 11.25f, 250);
    Units(1).ForeColor = Units(1).BackColor = 0;
    Units(1).Style = 0;
    ASSERT_EQ(ExportUnitList(path()), UnitListExport::Done);
    EXPECT_EQ(ReadAll(path()), UnitListTitle() + "\r\nSite 1\t1\t57.5\t11.25\t 250\t255\t0\t0\t0\r\n");
}

TEST_F(UnitListTest, RoundTripInBothDecimalSigns) {
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        SetUp();
        QLocale::setDefault(locale);
        SCOPED_TRACE(locale.name().toStdString());
        QFile::remove(path());
        place(3, 57.125f, -11.5f, 12.5f);
        Units(3).Style = 130;
        Units(3).ForeColor = 0x123456;
        Units(3).BackColor = 0xFFFFFF;
        Units(3).Locked = 255;
        UnitIcon(3) = 7;
        ASSERT_EQ(ExportUnitList(path()), UnitListExport::Done);
        const QByteArray text = ReadAll(path());
        EXPECT_TRUE(text.contains(locale.toString(57.125).toLatin1()));
        EXPECT_TRUE(text.contains("\t 12.5\t"));  // the elevation always with a point
        const UnitListContents read = ReadUnitList(path());
        ASSERT_EQ(read.count, 1);
        ASSERT_EQ(read.units.size(), 1u);
        UnitRecord expected = Units(3);
        expected.Locked = 0;
        expected.Enabled = -1;
        EXPECT_EQ(read.units[0].unit, expected);
        EXPECT_EQ(read.units[0].icon, 7);
    }
}

TEST_F(UnitListTest, ReadingSkipsRefusesAndStops) {
    struct Case {
        const char* name;
        QByteArray body;
        int count;
        int refused;
    };
    const QByteArray title = UnitListTitle() + "\r\n";
    const Case cases[] = {
        {"empty first line", "\r\nA\t1\t1\t2\t3\t4\tFF\t0\t0\r\n", 1, 0},
        {"wrong title", "Names\r\nA\t1\t1\t2\t3\t4\tFF\t0\t0\r\n", 0, 0},
        {"short line and origin",
         title + "A\t1\t1\t2\r\nB\t1\t0\t0\t3\t4\tFF\t0\t0\r\nC\t1\t1\t2\t3\t4\tFF\t0\t0\r\n", 1, 0},
        {"impossible positions",
         title + "A\t1\t91\t2\t3\t4\tFF\t0\t0\r\nB\t1\t1\t-181\t3\t4\tFF\t0\t0\r\n"
                 "C\t1\t1\t2\t3\t4\tFF\t0\t0\r\n",
         1, 2},
        // An elevation beyond the elevation grid's values would make the networks file unreadable.
        {"impossible elevations",
         title + "A\t1\t1\t2\t1e30\t4\tFF\t0\t0\r\nB\t1\t1\t2\t-32769\t4\tFF\t0\t0\r\n"
                 "C\t1\t1\t2\t32767\t4\tFF\t0\t0\r\n",
         1, 2},
        {"bad colour stops", title + "A\t1\t1\t2\t3\t4\tXYZ\t0\t0\r\nB\t1\t1\t2\t3\t4\tFF\t0\t0\r\n", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(path(), c.body);
        const UnitListContents read = ReadUnitList(path());
        EXPECT_TRUE(read.found);
        EXPECT_EQ(read.count, c.count);
        EXPECT_EQ(read.refused, c.refused);
        EXPECT_EQ(static_cast<int>(read.units.size()), c.count);
    }
    EXPECT_FALSE(ReadUnitList(ws.file("missing.txt")).found);
}

TEST_F(UnitListTest, LongListsKeepEveryUnit) {
    QByteArray body = UnitListTitle() + "\r\n";
    for (int i = 1; i <= 300; ++i)
        body += QStringLiteral("U%1\t1\t%2\t11\t0\t%3\t0\t0\t0\r\n")
                    .arg(i)
                    .arg(50 + i * 0.01)
                    .arg(i % 256)
                    .toLatin1();
    WriteAll(path(), body);
    const UnitListContents read = ReadUnitList(path());
    ASSERT_EQ(read.count, 300);
    EXPECT_EQ(read.units.back().unit.Name.trimmed(), QStringLiteral("U300"));
    EXPECT_EQ(read.units[299].icon, 300 % 256);
}

// The largest unit list reads; one byte more is refused from the size, unread; a line longer than
// a unit list line, or one unit beyond the most a list holds, refuses the file whole.
TEST_F(UnitListTest, ListsBeyondWhatAUnitListHoldsAreRefusedWhole) {
    // The bound as worked out from the format: a title line and 32767 entries of 1024 characters,
    // each with CR LF.
    ASSERT_EQ(MaxUnitListBytes, 32768LL * 1026);
    const QByteArray title = UnitListTitle().leftJustified(1024, ' ') + "\r\n";
    // An entry padded with blanks after its ninth field to the longest line.
    const QByteArray entry = QByteArray("U\t1\t45\t7\t100\t3\tFF\t2\t0\t").leftJustified(1024, ' ') + "\r\n";
    QByteArray largest = title;
    largest.reserve(MaxUnitListBytes + 1);
    for (int k = 0; k < MaxUnitListEntries; ++k) largest += entry;
    ASSERT_EQ(largest.size(), MaxUnitListBytes);
    WriteAll(path(), largest);
    const UnitListContents read = ReadUnitList(path());
    EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    EXPECT_EQ(read.count, MaxUnitListEntries);

    const struct {
        const char* what;
        QByteArray bytes;
        const char* says;
    } refused[] = {
        {"one byte more", largest + "x", "bytes long; a unit list of 32767 units holds at most 33619968 bytes"},
        {"a line too long", UnitListTitle() + "\r\n" + entry + QByteArray(1025, 'A') + "\r\n" + entry,
         "Line 3 is longer than the 1024 characters of a unit list line"},
        {"a unit too many",
         UnitListTitle() + "\r\n" + QByteArray("U\t1\t45\t7\t100\t3\tFF\t2\t0\r\n").repeated(32768),
         "more than 32767 units, more than a unit list holds; line 32769 is the first"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        WriteAll(path(), c.bytes);
        const UnitListContents r = ReadUnitList(path());
        EXPECT_TRUE(r.found);
        EXPECT_TRUE(r.error.contains(QLatin1String(c.says))) << r.error.toStdString();
        EXPECT_EQ(r.count, 0);
        EXPECT_TRUE(r.units.empty());
    }
}

// A gigabyte file named as the unit list: refused unread by the import window, whose list stays, and
// by the export, which leaves it as it was.
TEST_F(UnitListTest, AGigabyteListIsRefusedUnreadAndLeftAlone) {
    WriteAll(path(), UnitListTitle() + "\r\nNew A\t1\t45\t7\t100\t3\tFF\t2\t0\r\n");
    WriteSetting(QStringLiteral("UnitFile"), path());
    const QString huge = ws.file("huge.txt");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(UnitListTitle() + "\r\n");
        ASSERT_TRUE(f.resize(qint64(1) << 30));  // sparse
    }
    ScriptedAnswers answers;
    frmUnitEx w;
    ASSERT_EQ(w.fileList->count(), 1);
    const QString caption = w.fileCaption->text();
    w.LoadUnit(huge);
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_TRUE(answers.last().startsWith(huge + "\r\nThe file is 1073741824 bytes long")) << answers.last().toStdString();
    EXPECT_EQ(w.fileList->count(), 1);
    EXPECT_EQ(w.fileList->item(0)->text(), QStringLiteral("New A"));
    EXPECT_EQ(w.fileCaption->text(), caption);

    place(1, 57.5f, 11.25f, 20);
    QString why;
    EXPECT_EQ(ExportUnitList(huge, &why), UnitListExport::TooLarge);
    EXPECT_TRUE(why.startsWith("The file is 1073741824 bytes long")) << why.toStdString();
    EXPECT_EQ(QFileInfo(huge).size(), qint64(1) << 30);
    // An export that would take a list past the most it holds leaves it too.
    const QByteArray full = UnitListTitle() + "\r\n" + QByteArray("U\t1\t45\t7\t100\t3\tFF\t2\t0\r\n").repeated(32767);
    WriteAll(path(), full);
    EXPECT_EQ(ExportUnitList(path(), &why), UnitListExport::TooLarge);
    EXPECT_TRUE(why.contains("32768 lines after its title")) << why.toStdString();
    EXPECT_EQ(ReadAll(path()), full);
}

TEST_F(UnitListTest, ImportWindowOverwritesChosenSlots) {
    QByteArray body = UnitListTitle() + "\r\n";
    for (const char* n : {"New A", "New B", "New C"})
        body += QByteArray(n) + "\t1\t45\t7\t100\t3\tFF\t2\t0\r\n";
    WriteAll(path(), body);
    WriteSetting(QStringLiteral("UnitFile"), path());
    Membership(1, 9) = 0x81;
    const UnitRecord before9 = Units(9);
    for (bool apply : {false, true}) {
        SCOPED_TRACE(apply);
        frmUnitEx w;
        EXPECT_EQ(w.fileList->count(), 3);
        EXPECT_EQ(w.fileCaption->text(), QStringLiteral("units.txt ( 3 entries)"));
        w.unitList->setCurrentRow(8);  // the second-to-last slot
        w.fileList->item(0)->setSelected(true);
        w.fileList->item(2)->setSelected(true);
        EXPECT_TRUE(w.overwriteButton->isEnabled());
        EXPECT_EQ(w.selectionLabel->text(), QStringLiteral("2 units selected for import"));
        w.fileList->item(1)->setSelected(true);
        EXPECT_FALSE(w.overwriteButton->isEnabled());
        EXPECT_TRUE(w.selectionLabel->text().endsWith(QStringLiteral("** Too many units selected ! **")));
        w.fileList->item(1)->setSelected(false);
        w.overwriteButton->click();
        EXPECT_EQ(w.unitList->item(8)->text(), QStringLiteral("New A"));
        EXPECT_EQ(w.unitList->item(9)->text(), QStringLiteral("New C"));
        if (apply) {
            w.applyAction->trigger();
            EXPECT_EQ(Units(9).Name.trimmed(), QStringLiteral("New A"));
            EXPECT_EQ(Units(10).Name.trimmed(), QStringLiteral("New C"));
            EXPECT_EQ(UnitIcon(9), 3);
            EXPECT_EQ(Membership(1, 9), 0x81);  // the slot keeps its memberships
            EXPECT_TRUE(NetChanged);
        } else {
            w.cancelAction->trigger();
            EXPECT_EQ(Units(9), before9);
            EXPECT_FALSE(NetChanged);
        }
    }
}

TEST_F(UnitListTest, UnitWindowExportsAndImportsThroughItsDialogs) {
    place(1, 57.5f, 11.25f, 20);
    SetDialogRunner([this](QDialog& d) {
        if (auto* fd = qobject_cast<QFileDialog*>(&d)) fd->selectFile(path());
        return int(QDialog::Accepted);
    });
    frmUnit w;
    w.exportButton->click();
    EXPECT_EQ(ReadUnitList(path()).count, 1);
    EXPECT_EQ(ReadSetting(QStringLiteral("UnitFile"), QString()), path());
    Units(1).Name = FixedName(QStringLiteral("Changed"), 20);
    SetNetworkDialogRunner([](QDialog& d) {
        auto* ex = qobject_cast<frmUnitEx*>(&d);
        if (!ex) return int(QDialog::Rejected);
        ex->unitList->setCurrentRow(4);
        ex->fileList->item(0)->setSelected(true);
        ex->overwriteButton->click();
        ex->applyAction->trigger();
        return ex->result();
    });
    w.importButton->click();
    EXPECT_EQ(Units(5).Name.trimmed(), QStringLiteral("Site 1"));
    EXPECT_EQ(w.unitList->item(4)->text(), QStringLiteral("Site 1"));
    EXPECT_EQ(Units(1).Name.trimmed(), QStringLiteral("Changed"));
}

}  // namespace
