// Colour scales: defaults, relative thresholds, colour file reading and writing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cmath>
#include <utility>

#include "ColorLegend.h"
#include "ColorScale.h"
#include "MapData.h"
#include "ScriptedAnswers.h"

using namespace orv;

namespace {

// Checks how the global colour scales are filled, from defaults, from the map's height range or
// from a colour file, and how they are written back. ReadColorFile takes the set to fill: 0 for
// elevation, 1 for signal. SetUp clears both colour sets to zero, so an entry that is still zero
// was not touched by the call under test. Reading tests build a complete file with sampleLines(),
// alter single lines and store it with write(); writing tests go through ColorFileContent,
// ColorFileBytes and WriteColorFile.
class ColorScaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMapData();
        ResetColorScales();
    }
    // Returns void because ASSERT_TRUE needs it; a failed open leaves only this helper, not the
    // calling test. The QFile destructor flushes and closes the file, so it can be read as soon as
    // the call returns.
    void write(const QString& name, const QByteArray& bytes) {
        QFile f(ws.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened gives an empty array, which equals no complete colour file.
    QByteArray readAll(const QString& name) {
        QFile f(ws.file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A complete file with recognisable values: thresholds 10,20..110, colours 0x010101 * (k+1).
    static QStringList sampleLines() {
        // The layout is 27 lines: header, scale mode, stratified flag, 11 thresholds (indexes 3 to
        // 13), 12 colours (14 to 25) and the legend corner (26).
        QStringList l{"Color File", "1", "1"};
        for (int k = 0; k <= 10; ++k) l << QString::number((k + 1) * 10);
        for (int k = 0; k <= 11; ++k)
            l << QString::number(0x010101u * (k + 1), 16).toUpper().rightJustified(6, '0');
        l << "3";
        return l;
    }
    static QByteArray joined(const QStringList& l) { return (l.join("\r\n") + "\r\n").toLatin1(); }
    testkit::TempWorkspace ws;
};

}  // namespace

TEST_F(ColorScaleTest, DefaultColoursFollowTheTable) {
    const int elev[12][3] = {{90, 150, 205},  {100, 100, 255}, {100, 220, 255}, {100, 255, 255},
                             {100, 255, 192}, {100, 255, 100}, {100, 255, 100}, {192, 255, 100},
                             {255, 255, 100}, {255, 220, 100}, {255, 100, 100}, {255, 255, 255}};
    const auto e = DefaultElevationColors();
    const auto s = DefaultSignalColors();
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(RedOf(e[i]), elev[i][0]) << i;
        EXPECT_EQ(GreenOf(e[i]), elev[i][1]) << i;
        EXPECT_EQ(BlueOf(e[i]), elev[i][2]) << i;
        // The two scales share the ten middle colours and differ only in the end ones, 0 and 11,
        // tested below.
        if (i >= 1 && i <= 10) EXPECT_EQ(s[i], e[i]) << i;
    }
    EXPECT_EQ(s[0], Rgb(255, 255, 255));
    EXPECT_EQ(s[11], Rgb(255, 50, 90));
}

TEST_F(ColorScaleTest, FirstUpdateWithoutFileTakesDefaultsAndRelativeThresholds) {
    // No such file exists in the fresh workspace, so the update has to fall back on the defaults.
    ColorFile = ws.file("missing.dat");
    MapInfo.minx = 0;
    MapInfo.maxx = 1000;
    UpdateElevationColors();
    EXPECT_EQ(ElevationColors, DefaultElevationColors());
    EXPECT_EQ(ColorScaleMode, 0);
    EXPECT_EQ(LegendCorner, 1);
    for (int k = 0; k <= 10; ++k) EXPECT_EQ(ElevationThresholds[k], 100 * k);
}

TEST_F(ColorScaleTest, RelativeThresholdsRoundHalfToEvenAndFollowEveryMapWithARange) {
    // Also selects relative mode (0), in which an update computes the thresholds from the map's
    // range.
    ApplyElevationDefaults();
    MapInfo.minx = 0;
    MapInfo.maxx = 25;  // 2.5, 7.5, 12.5 ... -> 2, 8, 12
    UpdateElevationColors();
    EXPECT_EQ(ElevationThresholds[1], 2);
    EXPECT_EQ(ElevationThresholds[3], 8);
    EXPECT_EQ(ElevationThresholds[5], 12);
    const auto before = ElevationThresholds;
    const QStringList labels = LegendLabels(0);
    // A record without a range keeps them: a flat map (a rebuilt map all at 0 m, or at 500 m),
    // an inverted range, a range that is not a number.
    for (auto [lo, hi] : {std::pair{0.0f, 0.0f}, std::pair{500.0f, 500.0f}, std::pair{9999.0f, -999.0f},
                          std::pair{std::nanf(""), 10.0f}}) {
        SCOPED_TRACE(testing::Message() << lo << " .. " << hi);
        // The NaN case needs care in the code under test: every ordered comparison with NaN is
        // false, so a check for "hi <= lo" alone would let it through.
        MapInfo.minx = lo;
        MapInfo.maxx = hi;
        UpdateElevationColors();
        EXPECT_EQ(ElevationThresholds, before);
        EXPECT_EQ(LegendLabels(0), labels);
    }
    // Absolute mode keeps the thresholds too.
    ColorScaleMode = 1;
    MapInfo.minx = 0;
    // In relative mode this range would give 0, 200 ... 2000, so unchanged thresholds show that
    // the mode decides.
    MapInfo.maxx = 2000;
    UpdateElevationColors();
    EXPECT_EQ(ElevationThresholds, before);
}

TEST_F(ColorScaleTest, FullFileIntoElevationScale) {
    write("c.dat", joined(sampleLines()));
    EXPECT_TRUE(ReadColorFile(ws.file("c.dat"), 0));
    EXPECT_EQ(ColorScaleMode, 1);
    EXPECT_EQ(ColorStratified, 1);
    for (int k = 0; k <= 10; ++k) EXPECT_EQ(ElevationThresholds[k], (k + 1) * 10);
    for (int k = 0; k <= 11; ++k) EXPECT_EQ(ElevationColors[k], 0x010101u * (k + 1));
    EXPECT_EQ(LegendCorner, 3);
    EXPECT_EQ(ColorFile, ws.file("c.dat"));
    EXPECT_TRUE(SignalColors == (std::array<uint32_t, 12>{}));
}

TEST_F(ColorScaleTest, SignalSetChangesOnlySignalColoursFileAndCorner) {
    write("c.dat", joined(sampleLines()));
    ApplyElevationDefaults();
    ColorStratified = 0;
    // The file holds 10 ... 110 and flags of 1, so a 7 or a 0 found afterwards was not overwritten
    // by the signal read.
    ElevationThresholds.fill(7);
    const QString elevFile = ColorFile;
    EXPECT_TRUE(ReadColorFile(ws.file("c.dat"), 1));
    for (int k = 0; k <= 11; ++k) EXPECT_EQ(SignalColors[k], 0x010101u * (k + 1));
    EXPECT_EQ(ColorFile2, ws.file("c.dat"));
    // Both sets share one legend corner, so reading the signal set changes it too.
    EXPECT_EQ(LegendCorner, 3);
    EXPECT_EQ(ElevationColors, DefaultElevationColors());
    EXPECT_EQ(ColorScaleMode, 0);
    EXPECT_EQ(ColorStratified, 0);
    EXPECT_EQ(ElevationThresholds[4], 7);
    EXPECT_EQ(ColorFile, elevFile);
}

TEST_F(ColorScaleTest, HeaderTest) {
    const struct {
        const char* header;
        bool accepted;
    } cases[] = {{"Color File", true},   {"   COLOR FILE  ", true}, {"color file", true},
                 {"Colour File", false}, {"Color Files", false},    {"", false}};
    for (const auto& c : cases) {
        // Without a reset in each round, colours from an accepted header would still be there when
        // a rejected one is tested.
        ResetColorScales();
        QStringList l = sampleLines();
        // Case and surrounding spaces are ignored, but the rest must match in full: "Color Files"
        // is refused.
        l[0] = c.header;
        write("h.dat", joined(l));
        EXPECT_EQ(ReadColorFile(ws.file("h.dat"), 0), c.accepted) << c.header;
        EXPECT_EQ(ElevationColors[0] != 0, c.accepted) << c.header;
        if (!c.accepted) {
            EXPECT_EQ(ColorScaleMode, -1) << c.header;  // set before the header was tested
            EXPECT_EQ(ColorFile, DefaultColorFile()) << c.header;
        }
    }
}

TEST_F(ColorScaleTest, ShortAndDamagedFiles) {
    const struct {
        const char* name;
        int keepLines;   // lines kept from the sample (0 = all)
        int damageLine;  // 1-based line replaced by "zz" (0 = none)
        // The 12 colours decide the result: a missing or unreadable legend line still counts as
        // success.
        bool result;
        int colorsRead;  // leading colours taken
        // The sample's own corner is 3, so a 2 here means the legend line was not taken.
        int16_t corner;  // LegendCorner afterwards (starts at 2)
    } cases[] = {
        {"26 lines, no legend line", 26, 0, true, 12, 2},
        {"cut after colour 5", 19, 0, false, 5, 2},
        {"colour 8 not hexadecimal", 0, 22, false, 7, 2},
        {"legend line not a number", 0, 27, true, 12, 2},
        {"missing file", -1, 0, false, 0, 2},
    };
    for (const auto& c : cases) {
        ResetColorScales();
        LegendCorner = 2;
        QStringList l = sampleLines();
        if (c.keepLines > 0) l = l.mid(0, c.keepLines);
        if (c.damageLine > 0) l[c.damageLine - 1] = "zz";
        // Removes the previous case's file; with keepLines at -1 none is written in its place.
        QFile::remove(ws.file("s.dat"));
        if (c.keepLines >= 0) write("s.dat", joined(l));
        EXPECT_EQ(ReadColorFile(ws.file("s.dat"), 0), c.result) << c.name;
        for (int k = 0; k < 12; ++k)
            EXPECT_EQ(ElevationColors[k], k < c.colorsRead ? 0x010101u * (k + 1) : 0u) << c.name << " " << k;
        EXPECT_EQ(LegendCorner, c.corner) << c.name;
        // The file name is recorded only when the read succeeds.
        EXPECT_EQ(ColorFile == ws.file("s.dat"), c.result) << c.name;
    }
}

TEST_F(ColorScaleTest, NumbersAreReadLeniently) {
    // Leading number, "." or "," as decimal mark, no number reads 0, out-of-range values clamp.
    QStringList l = sampleLines();
    l[3] = " 12.5 m";  // -> 12 (half to even)
    l[4] = "13,5";     // -> 14
    l[5] = "abc";      // -> 0
    l[6] = "40000";    // -> 32767
    // The exponent counts: reading only the leading digits would give -1 instead of the lower
    // limit.
    l[7] = "-1e9";     // -> -32768
    l[8] = "-7.51";    // -> -8
    write("n.dat", joined(l));
    ASSERT_TRUE(ReadColorFile(ws.file("n.dat"), 0));
    const int16_t expect[] = {12, 14, 0, 32767, -32768, -8};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(ElevationThresholds[i], expect[i]) << i;
}

TEST_F(ColorScaleTest, LfOnlyFilesAreRead) {
    write("lf.dat", (sampleLines().join("\n") + "\n").toLatin1());
    EXPECT_TRUE(ReadColorFile(ws.file("lf.dat"), 0));
    EXPECT_EQ(ElevationColors[11], 0x0C0C0Cu);
}

TEST_F(ColorScaleTest, SavedDefaultScaleHasTheFixedByteForm) {
    ApplyElevationDefaults();
    const QByteArray bytes = ColorFileBytes(CurrentColorFileContent(0, 0));
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 28);  // 27 lines and the empty rest after the last LF
    for (int i = 0; i < 27; ++i) EXPECT_TRUE(lines[i].endsWith('\r')) << i;
    EXPECT_EQ(lines[0], "Color File\r");
    // Colours are written blue first: the first default, red 90, green 150, blue 205, is 5A, 96,
    // CD in hexadecimal and becomes CD965A.
    EXPECT_EQ(lines[14], "CD965A\r");
    EXPECT_EQ(lines[25], "FFFFFF\r");
    EXPECT_EQ(lines[26], "1\r");
}

TEST_F(ColorScaleTest, WrittenThresholdsUseDotAndStayIn16Bits) {
    ColorFileContent c;
    // The file keeps fractions such as -12.5, though the elevation scale rounds them when it reads
    // them. Values beyond 16 bits are clamped, and negative zero loses its sign.
    c.thresholds = {-40000, -12.5, 0, 0.25, 99, 1000, 32767, 40000, 1e300, -0.0, 7};
    const QList<QByteArray> lines = ColorFileBytes(c).split('\n');
    const char* expect[] = {"-32768", "-12.5", "0",     "0.25", "99", "1000",
                            "32767",  "32767", "32767", "0",    "7"};
    // Skips the three lines before the thresholds; chopped(1) drops the CR left by splitting at
    // LF.
    for (int k = 0; k <= 10; ++k) EXPECT_EQ(lines[3 + k].chopped(1), QByteArray(expect[k])) << k;
}

TEST_F(ColorScaleTest, RoundTripThroughTheFile) {
    const struct {
        int16_t set;
        int16_t mode, stratified, corner;
    } cases[] = {{0, 0, 0, 0}, {0, 1, 1, 4}, {1, 1, 0, 2}};
    for (const auto& c : cases) {
        ResetColorScales();
        ColorFileContent out;
        out.scaleMode = c.mode;
        out.stratified = c.stratified;
        // Whole numbers from -500 to 870, so neither rounding nor clamping changes them on the way
        // back.
        for (int k = 0; k <= 10; ++k) out.thresholds[k] = -500 + 137 * k;
        // The three bytes differ, so red and blue swapped in one direction only would show. The
        // largest multiple, 14 x 0x123456 = 0xFEDCB4, still fits in 24 bits.
        for (int k = 0; k <= 11; ++k) out.colors[k] = (0x123456u * (k + 3)) & 0xFFFFFFu;
        out.legendCorner = c.corner;
        QString error;
        ASSERT_TRUE(WriteColorFile(ws.file("rt.dat"), out, &error)) << error.toStdString();
        ASSERT_TRUE(ReadColorFile(ws.file("rt.dat"), c.set));
        const auto& colors = c.set == 0 ? ElevationColors : SignalColors;
        EXPECT_EQ(colors, out.colors);
        EXPECT_EQ(LegendCorner, c.corner);
        // A signal read takes only the colours and the corner, so mode, flag and thresholds are
        // compared for the elevation set alone.
        if (c.set == 0) {
            EXPECT_EQ(ColorScaleMode, c.mode);
            EXPECT_EQ(ColorStratified, c.stratified);
            for (int k = 0; k <= 10; ++k) EXPECT_EQ(ElevationThresholds[k], out.thresholds[k]);
            // Written again from the scale, the file is byte for byte the same.
            EXPECT_EQ(ColorFileBytes(CurrentColorFileContent(0, ColorScaleMode)), readAll("rt.dat"));
        }
    }
}

TEST_F(ColorScaleTest, FailedSaveReportsAndKeepsTheOldFile) {
    ColorFileContent c;
    c.colors.fill(0xABCDEF);
    QString error;
    // The folders in the path do not exist, and the save fails with an error text rather than
    // creating them.
    EXPECT_FALSE(WriteColorFile(ws.file("no/such/folder/c.dat"), c, &error));
    EXPECT_FALSE(error.isEmpty());
    // A folder standing where the file should go: the save fails and the folder stays.
    ASSERT_TRUE(QDir(ws.path()).mkpath("taken.dat"));
    EXPECT_FALSE(WriteColorFile(ws.file("taken.dat"), c, &error));
    EXPECT_TRUE(QFileInfo(ws.file("taken.dat")).isDir());
}
