// Radio systems: the paired unit conversions and the system library file, read and rewritten.
#include <gtest/gtest.h>

#include <QFile>
#include <cmath>

#include "RadioSystems.h"
#include "ScriptedAnswers.h"

using namespace orv;
using orv::testkit::TempWorkspace;

namespace {

// Checks the conversions against tables of numbers, and the library functions against real files
// in a temporary workspace. A library test writes raw bytes, calls the add, remove or find
// function with the path, then compares either the parsed systems or the exact bytes left on disk.
// Nothing but the file carries a result from one library call to the next, so each call's output
// is the next call's input. An unreadable file comes back as empty bytes, which makes a comparison
// with expected text fail.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// The assertion returns from this helper only; the calling test records the failure and runs on.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

TEST(RadioSystemConversions, BoxPairsConvertAsShown) {
    struct Case {
        const char* what;
        double shown;
        double expected;
        // Zero demands exact equality, which suits values already rounded to the box's decimals.
        double tolerance;
    };
    // Each value is what the partner box shows after the rounding of its pair.
    const Case cases[] = {
        {"-107 dBm in uV", RoundDecimals(DbmToMicroVolt(-107), 2), 1.0, 0},
        {"-110 dBm in uV", RoundDecimals(DbmToMicroVolt(-110), 2), 0.71, 0},
        {"0.71 uV in dBm", MicroVoltToDbm(0.71), 20 * std::log10(0.71) - 107, 1e-12},
        {"0.71 uV stored, 2 decimals", RoundDecimals(MicroVoltToDbm(0.71), 2), -109.97, 1e-9},
        {"-120 dBm in uV", RoundDecimals(DbmToMicroVolt(-120), 2), 0.22, 0},
        {"0.22 uV in dBm", RoundDecimals(MicroVoltToDbm(0.22), 2), -120.15, 1e-9},
        {"43 dBm in W", DbmToWatt(43), 19.95, 0.005},
        {"10 W in dBm", RoundDecimals(WattToDbm(10), 1), 40, 0},
        {"-60 dBm in W, 8 decimals", RoundDecimals(DbmToWatt(-60), 8), 0, 0},
        {"1e-8 W in dBm", RoundDecimals(WattToDbm(1e-8), 1), -50, 0},
        {"0 dBd in dBi", RoundDecimals(0 + DbiPerDbd, 2), 2.15, 1e-12},
        {"2.15 dBi in dBd", RoundDecimals(2.15 - DbiPerDbd, 2), 0, 1e-12},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.shown, c.expected, c.tolerance) << c.what;
}

TEST(RadioSystemConversions, RoundingIsHalfToEven) {
    struct Case {
        double value;
        int decimals;
        double expected;
    };
    // Each value is an exact tie in binary, 0.125 included, so the result depends on the tie rule
    // and not on representation error. The comparison treats -0 and 0 as equal.
    for (const Case c : {Case{2.5, 0, 2}, Case{3.5, 0, 4}, Case{-0.5, 0, 0}, Case{0.125, 2, 0.12}})
        EXPECT_DOUBLE_EQ(RoundDecimals(c.value, c.decimals), c.expected) << c.value;
}

class RadioLibraryTest : public ::testing::Test {
protected:
    TempWorkspace ws;
    QString path() const { return ws.file("radiosys.dat"); }
    static LibrarySystem System(const QString& name, const QString& power = "5") {
        return {name, power, "0.5", "2", "6", "10", "0.05"};
    }
};

TEST_F(RadioLibraryTest, AddingToAMissingLibraryCreatesIt) {
    ASSERT_FALSE(QFile::exists(path()));
    EXPECT_TRUE(RadioSystemLibraryNames(path()).isEmpty());
    ASSERT_EQ(AddRadioSystem(path(), System(" Handheld ")), LibraryChange::Done);
    // A system takes six CRLF-ended lines. The last line holds two values with a tab between them,
    // and the name is stored without its outer blanks.
    EXPECT_EQ(ReadAll(path()), QByteArray("Handheld\r\n5\r\n0.5\r\n2\r\n6\r\n10\t0.05\r\n"));
    EXPECT_EQ(RadioSystemLibraryNames(path()), QStringList{"Handheld"});
}

TEST_F(RadioLibraryTest, ExistingNamesAreRefusedWhateverTheirCase) {
    WriteAll(path(), "Base Station\r\n50\r\n1\r\n3\r\n9\r\n30\t0.1\r\n");
    const QByteArray before = ReadAll(path());
    QString existing;
    EXPECT_EQ(AddRadioSystem(path(), System("BASE station"), &existing), LibraryChange::Exists);
    EXPECT_EQ(existing, QStringLiteral("Base Station"));
    EXPECT_EQ(ReadAll(path()), before);
    // A name equal to a value of another system is a different system.
    EXPECT_EQ(AddRadioSystem(path(), System("50")), LibraryChange::Done);
    EXPECT_EQ(RadioSystemLibraryNames(path()), (QStringList{"Base Station", "50"}));
}

TEST_F(RadioLibraryTest, GroupsStayWholeWithEmptyValuesAndLooseBlankLines) {
    // Blank lines count only inside a group: Alpha's second value is empty, while those before a
    // name are skipped. In Beta's last line the text after the second tab is joined on, so 0.2 and
    // 9 read as 0.29.
    WriteAll(
        path(),
        "\r\n  Alpha  \r\n1\r\n\r\n2\r\n3\r\n12\r\n\r\n\r\nBeta\r\n 2 \r\n0.3\r\n4\r\n5\r\n6\t0.2\t9\r\n");
    const QList<LibrarySystem> read = ReadRadioSystemLibrary(path());
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0], (LibrarySystem{"Alpha", "1", "", "2", "3", "12", ""}));
    EXPECT_EQ(read[1], (LibrarySystem{"Beta", "2", "0.3", "4", "5", "6", "0.29"}));
    // Adding rewrites the whole file in regular form: loose blank lines go, values are trimmed,
    // and the tab stays even when nothing follows it.
    ASSERT_EQ(AddRadioSystem(path(), System("Gamma", "")), LibraryChange::Done);
    EXPECT_EQ(ReadAll(path()), QByteArray("Alpha\r\n1\r\n\r\n2\r\n3\r\n12\t\r\n"
                                          "Beta\r\n2\r\n0.3\r\n4\r\n5\r\n6\t0.29\r\n"
                                          "Gamma\r\n\r\n0.5\r\n2\r\n6\r\n10\t0.05\r\n"));
    LibrarySystem found;
    ASSERT_TRUE(FindRadioSystem(path(), "Gamma", found));
    EXPECT_EQ(found.TxPower, QString());
    EXPECT_EQ(found.RxThreshold, QStringLiteral("0.5"));
    EXPECT_FALSE(FindRadioSystem(path(), "gamma", found));  // picking compares letter case
}

TEST_F(RadioLibraryTest, RemovingDropsEverySystemOfThatName) {
    WriteAll(path(),
             "A\r\n1\r\n2\r\n3\r\n4\r\n5\t1\r\nB\r\n1\r\n2\r\n3\r\n4\r\n5\t1\r\n"
             "a\r\n9\r\n9\r\n9\r\n9\r\n9\t9\r\nC\r\n1\r\n2\r\n3\r\n4\r\n5\r\n");
    // Removal trims the name and ignores case, so both "A" and "a" go, although finding a system
    // tells them apart.
    EXPECT_EQ(RemoveRadioSystem(path(), " a "), LibraryChange::Done);
    EXPECT_EQ(RadioSystemLibraryNames(path()), (QStringList{"B", "C"}));
    EXPECT_EQ(RemoveRadioSystem(path(), "missing"), LibraryChange::NotFound);
    LibrarySystem c;
    ASSERT_TRUE(FindRadioSystem(path(), "C", c));
    EXPECT_EQ(c.AntennaHeight, QStringLiteral("5"));
    EXPECT_EQ(c.CableLoss, QString());
    // A missing library is reported as not found and must not be created by the attempt.
    EXPECT_EQ(RemoveRadioSystem(ws.file("none.dat"), "B"), LibraryChange::NotFound);
    EXPECT_FALSE(QFile::exists(ws.file("none.dat")));
}

TEST_F(RadioLibraryTest, LastOccurrenceWinsAndShortGroupsSurvive) {
    // X appears twice with different values, and Y stops after its first value.
    WriteAll(path(), "X\r\n1\r\n1\r\n1\r\n1\r\n1\r\nX\r\n2\r\n2\r\n2\r\n2\r\n2\r\nY\r\n7\r\n");
    LibrarySystem x;
    ASSERT_TRUE(FindRadioSystem(path(), "X", x));
    EXPECT_EQ(x.TxPower, QStringLiteral("2"));
    EXPECT_EQ(RadioSystemLibraryNames(path()), (QStringList{"X", "X"}));
    // This add forces a rewrite. Without padding Y to six lines, Z's name would be read back as
    // one of Y's values.
    ASSERT_EQ(AddRadioSystem(path(), System("Z")), LibraryChange::Done);
    // The unfinished group keeps what it had, completed with empty lines.
    const QList<LibrarySystem> all = ReadRadioSystemLibrary(path());
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all[2].Name, QStringLiteral("Y"));
    EXPECT_EQ(all[2].TxPower, QStringLiteral("7"));
    EXPECT_EQ(all[3].Name, QStringLiteral("Z"));
}

}  // namespace
