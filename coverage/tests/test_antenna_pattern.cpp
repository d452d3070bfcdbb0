// Antenna pattern files: the reader's lines, numbers, clamps and counts, the names it refuses or
// finds without regard to case, and the pattern list with the sample patterns shipped beside the
// program.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "AntennaPattern.h"
#include "Paths.h"

using namespace orv;

namespace {

// Checks the reader of antenna pattern files, which turns line n of a text into the gain at n - 1
// degrees, and the functions beside it that list patterns, report faults and look up a gain by
// azimuth. Each fixture test gets two new, empty folders, one as the program folder and one as the
// user folder, writes its files with write() and then calls the library by bare file name. The
// folder settings outlast a test, so the fixture clears them afterwards, and the samples test,
// which has no fixture, does so itself.
class AntennaPatternFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.isValid() && user.isValid());
        SetProgramFolder(program.path());
        SetUserDataFolder(user.path());
    }
    void TearDown() override {
        SetProgramFolder(QString());
        SetUserDataFolder(QString());
    }
    // A failed assertion here ends only this helper, not the test that called it. The file is
    // closed, and so flushed, when f goes out of scope, before the reader opens it.
    void write(const QString& name, const QByteArray& bytes, bool inUserFolder = false) {
        QFile f((inUserFolder ? user : program).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir program, user;
};

// Ends the last entry with CR LF as well, so n entries make n complete lines.
QByteArray Lines(const QStringList& lines) {
    return lines.join("\r\n").toLatin1() + "\r\n";
}

TEST_F(AntennaPatternFiles, ValuesAreClampedAndEveryLineIsOneDegree) {
    QStringList lines;
    for (int k = 0; k < 360; ++k) lines << QString::number(-k);
    write("ramp.ant", Lines(lines));
    PatternGains g;
    // A value foreign to the file, so an entry the reader left alone would show. From 101 degrees
    // on the file asks for less than -100 dB and the limit holds.
    g.fill(99.0f);
    EXPECT_EQ(ReadAntennaPattern("ramp.ant", g), 360);
    EXPECT_EQ(g[0], 0.0f);
    EXPECT_EQ(g[1], -1.0f);
    EXPECT_EQ(g[100], -100.0f);
    for (int k = 101; k < 360; ++k) ASSERT_EQ(g[static_cast<size_t>(k)], -100.0f) << k;
}

TEST_F(AntennaPatternFiles, NumbersAtTheStartOfALine) {
    struct Case {
        const char* line;
        float value;
    };
    // A number is read from the start of the line as far as it goes: 1.5e1x gives 15, 3 4 gives 3,
    // and a comma counts as the decimal point. No number, an empty line or nan gives 0, and
    // whatever is too large, even 1e999, ends at 100 or -100.
    const Case cases[] = {
        {"-3,5", -3.5f},   {"   12.5 dB", 12.5f}, {"abc", 0.0f},     {"250", 100.0f}, {"-1e3", -100.0f},
        {"+2.25", 2.25f},  {".5", 0.5f},          {"1.5e1x", 15.0f}, {"", 0.0f},      {"\t-7\t", -7.0f},
        {"1e999", 100.0f}, {"-1e999", -100.0f},   {"nan", 0.0f},     {"3 4", 3.0f},
    };
    QStringList lines;
    for (const Case& c : cases) lines << QString::fromLatin1(c.line);
    write("cases.ant", Lines(lines));
    PatternGains g;
    ASSERT_EQ(ReadAntennaPattern("cases.ant", g), static_cast<int>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(g[i], cases[i].value) << cases[i].line;
}

TEST_F(AntennaPatternFiles, CountsShortLongAndBlankLinedFiles) {
    write("ten.ant", Lines({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    PatternGains g;
    EXPECT_EQ(ReadAntennaPattern("ten.ant", g), 10);
    EXPECT_EQ(g[9], 10.0f);
    for (int k = 10; k < 360; ++k) ASSERT_EQ(g[static_cast<size_t>(k)], 0.0f);

    QStringList many;
    for (int k = 0; k < 400; ++k) many << QString::number(k < 360 ? 1 : 50);
    write("long.ant", Lines(many));
    EXPECT_EQ(ReadAntennaPattern("long.ant", g), 360);
    EXPECT_EQ(g[359], 1.0f);

    // A blank third line is 0 dB at 2 degrees; the fourth still describes 3 degrees. Lone CR and LF
    // end lines too.
    write("blank.ant", QByteArray("-1\r\n-2\r\n\r\n-4\r-5\n-6"));
    EXPECT_EQ(ReadAntennaPattern("blank.ant", g), 6);
    EXPECT_EQ(g[2], 0.0f);
    EXPECT_EQ(g[3], -4.0f);
    EXPECT_EQ(g[4], -5.0f);
    EXPECT_EQ(g[5], -6.0f);

    write("empty.ant", QByteArray());
    g.fill(3.0f);
    EXPECT_EQ(ReadAntennaPattern("empty.ant", g), 0);
    EXPECT_EQ(g[0], 0.0f);
}

TEST_F(AntennaPatternFiles, NamesAreBareAntFilesFoundWithoutRegardToCase) {
    write("Yagi.ANT", Lines({"-1"}));
    write("other.txt", Lines({"-9"}));
    QDir(program.path()).mkdir("sub");
    // This file exists, so the refusal below is due to the folder in the name; were it opened, the
    // gain would be -2.
    write("sub/inner.ant", Lines({"-2"}));
    PatternGains g;
    EXPECT_EQ(ReadAntennaPattern("  yagi.ant  ", g), 1);
    EXPECT_EQ(g[0], -1.0f);
    EXPECT_EQ(ReadAntennaPattern("YAGI.ant", g), 1);
    // Refused without opening anything: folders, parent folders, other extensions, empty names.
    for (const char* name : {"sub/inner.ant", "sub\\inner.ant", "../x.ant", "..ant", "other.txt", "", "   ",
                             "C:yagi.ant", ".ant"}) {
        g.fill(5.0f);
        EXPECT_EQ(ReadAntennaPattern(QString::fromLatin1(name), g), 0) << name;
        EXPECT_EQ(g[0], 0.0f) << name;
    }
    EXPECT_FALSE(IsPatternFileName("../yagi.ant"));
    EXPECT_TRUE(IsPatternFileName("Yagi 5 el.ant"));
}

TEST_F(AntennaPatternFiles, OmniReadsAFileOnlyWhenThereIsOne) {
    PatternGains g;
    // A missing file gives 0 lines and 0 dB all round, replacing the 7 put in here.
    g.fill(7.0f);
    EXPECT_EQ(ReadAntennaPattern("omni.ant", g), 0);
    for (float v : g) ASSERT_EQ(v, 0.0f);
    write("omni.ant", Lines({"-3", "-4"}));
    EXPECT_EQ(ReadAntennaPattern("omni.ant", g), 2);
    EXPECT_EQ(g[1], -4.0f);
}

TEST_F(AntennaPatternFiles, TheUserFolderComesFirst) {
    write("mine.ant", Lines({"-1"}));
    // The names differ in case, so the user folder's file has to win although the program folder
    // holds the exact spelling asked for.
    write("MINE.ant", Lines({"-2"}), true);
    PatternGains g;
    ReadAntennaPattern("mine.ant", g);
    EXPECT_EQ(g[0], -2.0f);
}

TEST_F(AntennaPatternFiles, TheListStartsWithOmniAndNamesEachFileOnceInLowerCase) {
    EXPECT_EQ(ListAntennaPatterns(), QStringList{"omni.ant"});
    write("Zeta.ANT", Lines({"0"}));
    write("alpha.ant", Lines({"0"}));
    write("OMNI.ant", Lines({"0"}));
    write("readme.txt", Lines({"0"}));
    // The same name in both folders must be listed once. OMNI.ant adds nothing to the fixed first
    // entry, readme.txt is left out, and the rest follow in alphabetical order.
    write("alpha.ant", Lines({"0"}), true);
    write("beta.ant", Lines({"0"}), true);
    EXPECT_EQ(ListAntennaPatterns(), (QStringList{"omni.ant", "alpha.ant", "beta.ant", "zeta.ant"}));
}

// A short file, a blank line and a line without a number are read as 0 dB for what they lack: the
// coverages use them as they are. A file that cannot be read, or holds bytes that no text holds
// within the lines read, is refused, and the text names the file and the line.
TEST_F(AntennaPatternFiles, OnlyUnreadableOrBinaryPatternsAreFaults) {
    QStringList full;
    // Gains run from 0 to -29 and start again, so degree 40 holds -10 and degree 199 holds -19.
    // Every seventh line has a unit after its number, which is no fault.
    for (int k = 0; k < 360; ++k) full << QString::number(-k % 30) + (k % 7 == 0 ? " dB" : "");
    QStringList blankLine = full;
    blankLine[3] = "";
    QStringList letters = full;
    letters[41] = "n/a";
    QByteArray binary = Lines(full);
    binary[100] = '\0';
    const qsizetype lineOf100 = Lines(full).left(100).count('\n') + 1;
    QByteArray binaryLate = Lines(full) + "junk\x01\x02\r\n";  // beyond line 360: never read
    QByteArray tabs = Lines(full);
    tabs.replace("-1\r\n", "\t-1\t\r\n");
    struct Case {
        const char* name;
        QByteArray bytes;
        int lines;          // what the reader takes
        const char* fault;  // part of the text; empty: none
    } cases[] = {
        {"full.ant", Lines(full), 360, ""},
        {"blank.ant", Lines(blankLine), 360, ""},
        {"short.ant", Lines(full.mid(0, 200)), 200, ""},
        {"ten.ant", Lines(full.mid(0, 10)), 10, ""},
        {"empty.ant", QByteArray(), 0, ""},
        {"letters.ant", Lines(letters), 360, ""},
        {"tabs.ant", tabs, 360, ""},
        {"late.ant", binaryLate, 360, ""},
        {"binary.ant", binary, 360, "holds bytes that are not text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(QString::fromLatin1(c.name), c.bytes);
        PatternGains g;
        // The reader and the fault check are asked separately: binary.ant still yields 360 lines,
        // and only AntennaPatternFault reports it.
        EXPECT_EQ(ReadAntennaPattern(QString::fromLatin1(c.name), g), c.lines);
        const QString fault = AntennaPatternFault(QString::fromLatin1(c.name));
        if (*c.fault == 0) {
            EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
            continue;
        }
        EXPECT_TRUE(fault.contains(QLatin1String(c.fault))) << fault.toStdString();
        EXPECT_TRUE(fault.contains(QStringLiteral("line %1 ").arg(lineOf100))) << fault.toStdString();
        EXPECT_TRUE(fault.contains(program.filePath(QString::fromLatin1(c.name)))) << fault.toStdString();
    }
    // What the reader made of the short file and the line of letters.
    PatternGains g;
    ReadAntennaPattern("letters.ant", g);
    EXPECT_EQ(g[41], 0.0f);
    EXPECT_EQ(g[40], -10.0f);
    ReadAntennaPattern("short.ant", g);
    EXPECT_EQ(g[199], -19.0f);
    for (size_t k = 200; k < 360; ++k) ASSERT_EQ(g[k], 0.0f) << k;

    // A file that is there but cannot be read.
    write("locked.ant", Lines(full));
    QFile locked(program.filePath("locked.ant"));
    ASSERT_TRUE(locked.setPermissions(QFileDevice::WriteOwner));
    if (!locked.open(QIODevice::ReadOnly)) {  // root reads it all the same
        const QString fault = AntennaPatternFault("locked.ant");
        EXPECT_TRUE(fault.contains("cannot be read")) << fault.toStdString();
        EXPECT_TRUE(fault.contains(program.filePath("locked.ant"))) << fault.toStdString();
    }
    // No file: the omnidirectional pattern, no fault; an empty name neither.
    EXPECT_TRUE(AntennaPatternFault("omni.ant").isEmpty());
    EXPECT_TRUE(AntennaPatternFault("gone.ant").isEmpty());
    EXPECT_TRUE(AntennaPatternFault("").isEmpty());
}

TEST(AntennaPatternSamples, TheShippedPatternsAreComplete) {
    SetProgramFolder(QString(ORV_BIN_DIR));
    // Left empty, because a file of the same name in the user folder would be read instead of the
    // shipped one.
    QTemporaryDir user;
    SetUserDataFolder(user.path());
    const QStringList list = ListAntennaPatterns();
    for (const char* name : {"omni_mast.ant", "yagi5.ant", "sector90.ant"}) {
        EXPECT_TRUE(list.contains(QString::fromLatin1(name))) << name;
        PatternGains g;
        EXPECT_EQ(ReadAntennaPattern(QString::fromLatin1(name), g), 360) << name;
        EXPECT_TRUE(AntennaPatternFault(QString::fromLatin1(name)).isEmpty()) << name;
        EXPECT_EQ(g[0], 0.0f) << name;  // the front beam
        for (float v : g) {
            ASSERT_LE(v, 0.0f) << name;
            ASSERT_GE(v, -40.0f) << name;
        }
    }
    PatternGains yagi;
    ReadAntennaPattern("yagi5.ant", yagi);
    EXPECT_LE(yagi[180], -15.0f);  // front to back
    SetProgramFolder(QString());
    SetUserDataFolder(QString());
}

TEST(AntennaPatternDirections, GainTowardAnAzimuth) {
    PatternGains g{};
    // Each gain is minus its own index, so the result shows which entry was picked: azimuth less
    // front, rounded and brought into 0 to 359. Azimuth 80 with the front at 90 is -10, entry 350;
    // azimuth 0 with the front at 359.6 is 0.4 after a full turn, entry 0. Halves go to the even
    // degree, 45.5 to 46 and 44.5 to 44, and NaN gives 0.
    for (int k = 0; k < 360; ++k) g[static_cast<size_t>(k)] = static_cast<float>(-k);
    struct Case {
        double azimuth, front;
        float gain;
    };
    for (const Case c : {Case{90, 90, 0}, Case{100, 90, -10}, Case{80, 90, -350}, Case{0, 359.6, -0},
                         Case{360, 0, -0}, Case{45.5, 0, -46}, Case{44.5, 0, -44}, Case{std::nan(""), 0, 0}})
        EXPECT_EQ(PatternGainToward(g, c.azimuth, c.front), c.gain) << c.azimuth << " " << c.front;
}

}  // namespace
