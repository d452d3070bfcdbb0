// The path profile export file in Original mode: header lines, records, number forms and bytes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <cmath>

#include "LinkModel.h"
#include "NetFileCodec.h"
#include "NetModel.h"
#include "ProfileExport.h"

using namespace orv;

namespace {

// Builds a small network and profile in the shared globals and compares the exported bytes with
// text worked out by hand. A test calls MakeProfile after SetUp, may spoil single points, and then
// splits the export with FileLines.
class ProfileExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        QCoreApplication::setApplicationName(QStringLiteral("Orvessa"));
        // The header shows only the first two parts, "Version 3.7".
        QCoreApplication::setApplicationVersion(QStringLiteral("3.7.12"));
        ResetLinkState();
        ResetNetworks();
        ResetProfileExport();
        NetModel.allocate(1, 10, 10);
        // Blanks on both sides: the file must carry the bare "Alpha".
        Units(1).Name = QStringLiteral("  Alpha             ");
        Units(1).Elevation = 120.0f;
        Units(2).Name = QStringLiteral("Bravo               ");
        Units(2).Elevation = 345.0f;
        LinkParams.HeightA = 12.5;
        LinkParams.HeightB = 30;
        // In MHz, while the file gives GHz: 450 is written as 0.45.
        LinkParams.Frequency = 450;
        LinkParams.Refractivity = 301;
    }
    // The default locale belongs to the whole process, so the German one set by a test must not
    // reach the next.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // A profile of n intervals of `step` metres whose ground is 100 + i and loss 80 + i / 10.
    static void MakeProfile(int n, double step) {
        // n intervals have n + 1 points, stored from slot 3 on. Slots 1 and 2 hold the count and
        // the step that the export reads.
        Profile[1] = n;
        Profile[2] = step;
        for (int i = 0; i <= n; ++i) {
            Profile[size_t(i + 3)] = 100 + i;
            PathLoss[size_t(i + 3)] = 80 + i / 10.0;
        }
    }

    // The file's lines without their CR LF ends; fails the test when a line lacks its CR.
    static QStringList FileLines(const QByteArray& bytes) {
        QStringList lines;
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        const QList<QByteArray> parts = bytes.split('\n');
        // Splitting after the last LF leaves an empty part at the end, so the loop stops one short
        // of it.
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            EXPECT_TRUE(parts[i].endsWith('\r')) << "line " << i + 1 << " lacks its CR";
            lines << FromNetText(parts[i].chopped(1));
        }
        return lines;
    }
};

TEST_F(ProfileExportTest, HeaderWithNet) {
    MakeProfile(10, 100);
    const QStringList lines = FileLines(ProfileExportBytes(1, 2, 1));
    // 20 header lines, then 11 records for 10 intervals.
    ASSERT_EQ(lines.size(), 20 + 11);
    const QStringList expected{
        "Orvessa",
        "Version 3.7",
        "** Left site data **",
        " Name",
        " Antenna height (m)",
        "** Right site data **",
        " Name",
        " Antenna height (m)",
        "** Link data **",
        " Frequency (GHz)",
        " Earth curvature factor",
        "** Path Profile **",
        QString::fromUtf8(
            " Records: Distance(km) Elevation(m) Color(0-15) Height(m) PathLoss(dB) [ Latitude(\u00B0) "
            "Longitude(\u00B0) Xmap Ymap RadioBeamElevation(m) Clearance(m) FirstFresnel(m) Ratio ]"),
        "Start",
        "Alpha",
        " 12.5 ",
        "Bravo",
        " 30 ",
        " 0.45 ",
    };
    for (int i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
    // 1 / (1 - 0.04665 e^(301/179.3)) = 1.33331676 (computed apart from the program).
    const QString k = lines[19];
    ASSERT_TRUE(k.startsWith(' ') && k.endsWith(' ')) << k.toStdString();
    EXPECT_NEAR(k.trimmed().toDouble(), 1.33331676, 1e-8);
    EXPECT_GE(k.trimmed().size(), 15);  // written to full precision, not rounded to a few places
}

TEST_F(ProfileExportTest, HeaderWithoutNet) {
    MakeProfile(10, 100);
    LinkParams.Frequency = 0;
    // Zero and a negative number both mean no net. The curvature factor is then the fixed text
    // 1.333, without the blanks around it, and is not worked out from the refractivity.
    for (int16_t net : {int16_t(0), int16_t(-1)}) {
        const QStringList lines = FileLines(ProfileExportBytes(1, 2, net));
        ASSERT_GE(lines.size(), 20);
        EXPECT_EQ(lines[18], " 0 ");
        EXPECT_EQ(lines[19], "1.333");
    }
}

TEST_F(ProfileExportTest, OriginalRecords) {
    // The step is chosen so that distances need rounding: 157 * 254.8 m = 40003.6 m, written as
    // 0040.004.
    MakeProfile(157, 254.8);
    PathLoss[3 + 5] = -2.5;  // a gain is no loss
    Profile[3 + 7] = 12345.6;
    Profile[3 + 8] = -3.5;
    const QStringList lines = FileLines(ProfileExportBytes(1, 2, 1));
    ASSERT_EQ(lines.size(), 20 + 158);
    // The ends carry the units' own ground, and the shared profile keeps it.
    EXPECT_EQ(lines[20], "0000.000\t0120.0\t0\t0\t080.0");
    EXPECT_EQ(lines[21], "0000.255\t0101.0\t0\t0\t080.1");
    EXPECT_EQ(lines[20 + 5], "0001.274\t0105.0\t0\t0\t000.0");
    EXPECT_EQ(lines[20 + 7], "0001.784\t12345.6\t0\t0\t080.7");
    // The sign comes on top of the four digits, so -3.5 becomes -0003.5.
    EXPECT_EQ(lines[20 + 8], "0002.038\t-0003.5\t0\t0\t080.8");
    EXPECT_EQ(lines[20 + 157], "0040.004\t0345.0\t0\t0\t095.7");
    EXPECT_EQ(Profile[3], 120.0);
    EXPECT_EQ(Profile[3 + 157], 345.0);
    for (int i = 20; i < lines.size(); ++i) EXPECT_EQ(lines[i].count('\t'), 4) << lines[i].toStdString();
}

TEST_F(ProfileExportTest, ShortProfilesGetNoRecords) {
    for (double n : {0.0, 1.0, 2.0}) {
        MakeProfile(int(n), 100);
        // A marker: had the export put unit 1's elevation into the profile, this would read 120.
        // Three intervals are the least that give records.
        Profile[3] = 7;
        const QStringList lines = FileLines(ProfileExportBytes(1, 2, 1));
        EXPECT_EQ(lines.size(), 20) << n;
        EXPECT_EQ(lines[13], "Start");
        EXPECT_EQ(Profile[3], 7.0) << "the profile is left alone when nothing is written";
    }
}

TEST_F(ProfileExportTest, ProfileCountBeyondTheArrayWritesNoRecords) {
    MakeProfile(10, 100);
    // Set past MakeProfile, which would have to fill that many points. The export must check the
    // count against the array before it loops; only the header comes out.
    Profile[1] = 1e9;
    const QByteArray bytes = ProfileExportBytes(1, 2, 1);
    EXPECT_EQ(FileLines(bytes).size(), 20);
}

TEST_F(ProfileExportTest, BytesAreWindows1252WithCrLf) {
    Units(1).Name = QString::fromUtf8("Skj\u00F8nhaug           ");
    MakeProfile(3, 1000);
    const QByteArray bytes = ProfileExportBytes(1, 2, 0);
    // In Windows-1252 ø is the single byte F8. UTF-8 would write C3 B8, which the last check rules
    // out.
    EXPECT_TRUE(bytes.contains(QByteArray("\r\nSkj\xF8nhaug\r\n")));
    EXPECT_TRUE(bytes.contains(QByteArray("Latitude(\xB0)")));
    // Equal counts mean that no LF stands without its CR.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    EXPECT_FALSE(bytes.contains(QByteArray("\xC3")));  // no UTF-8 sequences
}

TEST_F(ProfileExportTest, NumbersUseADotInAnyLocale) {
    // German writes a decimal comma and groups thousands with dots, so a number formatted through
    // the default locale would show at once.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    MakeProfile(3, 1234.6);
    Profile[1 + 3] = 1234567.3;
    const QStringList lines = FileLines(ProfileExportBytes(1, 2, 1));
    ASSERT_EQ(lines.size(), 24);
    EXPECT_EQ(lines[15], " 12.5 ");
    EXPECT_EQ(lines[18], " 0.45 ");
    EXPECT_EQ(lines[21], "0001.235\t1234567.3\t0\t0\t080.1");  // no group separators
}

TEST(ProfileExportFormat, FixedDigits) {
    QLocale::setDefault(QLocale::c());
    struct Case {
        double value;
        int intDigits, decimals;
        const char* text;
    };
    // intDigits is a minimum: 12345.6 keeps its five digits. Rounding comes before the sign is
    // settled, so -0.04 becomes plain 0000.0 while -0.06 gives -0000.1, and 99.96 carries over to
    // 100.0.
    const Case cases[] = {
        {0, 4, 1, "0000.0"},      {1.25, 4, 3, "0001.250"},        {-0.04, 4, 1, "0000.0"},
        {-0.06, 4, 1, "-0000.1"}, {12345.6, 4, 1, "12345.6"},      {99.96, 3, 1, "100.0"},
        {255, 1, 0, "255"},       {57.1234567, 2, 6, "57.123457"}, {-5.5, 3, 6, "-005.500000"}};
    for (const Case& c : cases)
        EXPECT_EQ(FixedDigits(c.value, c.intDigits, c.decimals), c.text) << c.value << " " << c.text;
}

TEST(ProfileExportFormat, NumberLines) {
    QLocale::setDefault(QLocale::c());
    // Zero and positive numbers get a blank where the minus would stand, and all end with a blank.
    // At most 15 significant digits are written.
    EXPECT_EQ(NumberLineText(0), " 0 ");
    EXPECT_EQ(NumberLineText(12.5), " 12.5 ");
    EXPECT_EQ(NumberLineText(-3), "-3 ");
    EXPECT_EQ(NumberLineText(1.0 / 3.0), " 0.333333333333333 ");
}

TEST(ProfileExportFormat, RecordsTypedForCustom) {
    struct Case {
        const char* text;
        int16_t records;
    };
    // The leading number is read, with blanks skipped, so "1 0" is 10 and "1,5" stops at the
    // comma. Halves go to the even side: 10.5 gives 10, 11.5 gives 12. The result is held between
    // 3 and 2000, so no number gives 3 and an overflowing one 2000.
    const Case cases[] = {{"2500", 2000},  {"", 3},        {"10.5", 10}, {"11.5", 12}, {"  42abc", 42},
                          {"-5", 3},       {"1e3", 1000},  {"1,5", 3},   {"abc", 3},   {"1 0", 10},
                          {"1e999", 2000}, {"2000", 2000}, {"3", 3},     {".7e2", 70}, {"12.", 12}};
    for (const Case& c : cases) EXPECT_EQ(ProfileRecordsFromText(c.text), c.records) << c.text;
}

TEST_F(ProfileExportTest, WritesAndReplacesTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("profile.txt");
    MakeProfile(4, 100);
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Longer than the export, so any old bytes left behind the new text would break the
    // comparison.
    old.write(QByteArray(10000, 'x'));
    old.close();
    QString error;
    ASSERT_TRUE(ExportPathProfile(path, 1, 2, 1, &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), ProfileExportBytes(1, 2, 1));
}

TEST_F(ProfileExportTest, FailedWriteIsReported) {
    QTemporaryDir dir;
    // The parent folders do not exist; the export has to fail with a message and not create them.
    const QString path = dir.filePath("missing/folder/profile.txt");
    QString error;
    EXPECT_FALSE(ExportPathProfile(path, 1, 2, 1, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    // A unit outside the table is refused before anything is written.
    EXPECT_FALSE(ExportPathProfile(dir.filePath("p.txt"), 1, 11, 1, &error));
    EXPECT_FALSE(QFile::exists(dir.filePath("p.txt")));
}

}  // namespace
