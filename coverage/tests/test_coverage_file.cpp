// The ".cov" settings file: the text form's exact lines, a round trip, names found without regard to
// case, missing units, hostile counts and pattern names, and the old binary form written by an
// independent Python struct writer.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <functional>

#include "AppSettings.h"
#include "CombinedSettings.h"
#include "CoverageFile.h"
#include "CoverageWorld.h"
#include "TestFiles.h"

using namespace orv;
using namespace orv::covtest;

namespace {


// What a load may change, for comparing two loads.
QString LoadedState() {
    QString s = QStringLiteral("%1 %2 %3 %4 %5").arg(CombinedNet).arg(CombinedMobile).arg(CombinedSignalUnit).arg(CoverageDrawSize).arg(CombinedColor);
    for (const auto& r : CombinedRange) s += QStringLiteral(" %1/%2").arg(r[0]).arg(r[1]);
    for (int u = 1; u <= Units.upper(); ++u)
        s += QStringLiteral(" [%1 %2 %3]").arg(UnitFlags(u)).arg(UnitAntennaAzimuth(u)).arg(UnitAntennaFile(u));
    return s;
}

class CoverageFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartCoverageWorld();
        ResetCombinedSettings();
        Units(1).Name = FixedName("Hill", UnitRecord::NameLength);
        Units(2).Name = FixedName("Car", UnitRecord::NameLength);
        Units(3).Name = FixedName("Tower", UnitRecord::NameLength);
        Membership(1, 3) = MemberBit;
        CombinedNet = 1;
        CombinedMobile = 2;
        CombinedSignalUnit = 1;
        CoverageDrawSize = 5;
        UnitFlags(1) = UnitSelectedFlag | UnitPatternFlag;
        UnitAntennaAzimuth(1) = 45;
        UnitAntennaFile(1) = "yagi.ant";
    }
    void TearDown() override { lib32::Unload(); }
};

TEST_F(CoverageFileTest, TextFormLines) {
    const QByteArray text = CoverageFileText();
    const QByteArray expected = "1223.122\r\nCoverage net                  \r\nCar\r\n1\r\n5\r\n1\r\n40\r\n-107\r\n-67\r\n1\r\n"
                                "100\r\n50\r\n200\r\n00FF00\r\n1\r\nHill\t1\t45\tyagi.ant\t\r\n";
    EXPECT_EQ(text.toStdString(), expected.toStdString());
}

TEST_F(CoverageFileTest, RoundTripAndNamesWithoutCase) {
    UnitFlags(3) = UnitSelectedFlag;
    UnitAntennaAzimuth(3) = 270.5f;
    UnitAntennaFile(3) = "";
    CombinedRange[2] = {1e-20f, 3.5e7f};
    CombinedColor = 0x123456;
    CombinedSignalUnit = 3;
    CoverageDrawSize = 17;
    QByteArray text = CoverageFileText();
    // Another locale wrote it with decimal commas, names in other letter case.
    text.replace("270.5", "270,5").replace("Car", "CAR").replace("Coverage net", "COVERAGE NET");

    const auto saved = CombinedRange;
    ResetCombinedSettings();
    CoverageDrawSize = 5;
    for (int u = 1; u <= 3; ++u) UnitFlags(u) = 0, UnitAntennaAzimuth(u) = 0, UnitAntennaFile(u) = "x.ant";
    QStringList messages;
    ASSERT_TRUE(LoadCoverageFile(text, messages));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(CombinedNet, 1);
    EXPECT_EQ(CombinedMobile, 2);
    EXPECT_EQ(CombinedSignalUnit, 3);
    EXPECT_EQ(CoverageDrawSize, 17);
    EXPECT_EQ(CombinedColor, 0x123456u);
    for (size_t u = 0; u < 4; ++u)
        for (size_t k = 0; k < 2; ++k) EXPECT_FLOAT_EQ(CombinedRange[u][k], saved[u][k]);
    EXPECT_EQ(UnitFlags(1), 3);
    EXPECT_EQ(UnitFlags(3), 1);
    EXPECT_EQ(UnitFlags(2), 0);  // not named: left as it was
    EXPECT_EQ(UnitAntennaFile(2).toStdString(), "x.ant");
    EXPECT_FLOAT_EQ(UnitAntennaAzimuth(3), 270.5f);
    EXPECT_EQ(UnitAntennaFile(1).toStdString(), "yagi.ant");
    EXPECT_EQ(UnitAntennaFile(3).toStdString(), "");
}

// Azimuths are kept in [0, 360) as floats: a value a hair below a whole turn, which a float or the
// file's seven-digit text rounds to 360, is kept as 0, so that the file saved from it reads back
// the same.
TEST_F(CoverageFileTest, AzimuthsNearAWholeTurnReadBackTheSame) {
    const QByteArray head = "1223.122\r\nCoverage net\r\nCar\r\n1\r\n5\r\n1\r\n40\r\n-107\r\n-67\r\n1\r\n100\r\n50\r\n200\r\n00FF00\r\n";
    const struct {
        const char* azimuth;
        float kept;
    } cases[] = {{"-0.0000001", 0.0f}, {"359.99999999", 0.0f}, {"359.99998", 0.0f}, {"359.9998", 359.9998f}, {"720", 0.0f}, {"-90", 270.0f}, {"360.5", 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.azimuth);
        SetUp();
        QStringList messages;
        ASSERT_TRUE(LoadCoverageFile(head + "1\r\nTower\t0\t" + c.azimuth + "\t\t\r\n", messages));
        EXPECT_FLOAT_EQ(UnitAntennaAzimuth(3), c.kept);
        const QByteArray saved = CoverageFileText();
        ASSERT_TRUE(LoadCoverageFile(saved, messages));
        EXPECT_EQ(CoverageFileText().toStdString(), saved.toStdString());
    }
}

TEST_F(CoverageFileTest, MissingNamesCountsAndHostileValues) {
    const QByteArray head = "1223.122\r\nCoverage net\r\nCar\r\n1\r\n5\r\n1\r\n40\r\n-107\r\n-67\r\n1\r\n100\r\n50\r\n200\r\n00FF00\r\n";
    struct Case {
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"1223.122\r\nNo such net\r\nCar\r\n", "Net No such net not found"},
        {"1223.122\r\n\"Coverage net\"\r\nNobody\r\n", "Mobile Nobody not found"},
        {head + "3\r\nHill\t0\t10\tomni.ant\t\r\nGone\t0\t0\t\t\r\nTower\t1\t20\t..\\..\\etc\\x.ant\t\r\n",
         "1 units are missing"},
        // A short line counts toward n and sets nothing.
        {head + "2\r\nHill\t1\r\nTower\t0\t5\tomni.ant\t\r\n", "1 units are missing"},
        {"not a coverage file", nullptr},
    };
    for (const Case& c : cases) {
        SetUp();
        QStringList messages;
        const bool read = LoadCoverageFile(c.bytes, messages);
        EXPECT_EQ(read, c.message != nullptr);
        if (!c.message) continue;
        EXPECT_EQ(messages.join('|').toStdString(), c.message);
    }
    // The path in a pattern name is refused; the unit gets no pattern.
    EXPECT_EQ(UnitFlags(3), 0);  // the last file set nothing
    SetUp();
    QStringList messages;
    LoadCoverageFile(head + "1\r\nTower\t1\t20\t../../etc/x.ant\t\r\n", messages);
    EXPECT_EQ(UnitFlags(3), 3);
    EXPECT_TRUE(UnitAntennaFile(3).isEmpty());
    // A signal unit outside 0..3 and a huge draw size.
    SetUp();
    QByteArray odd = head;
    odd.replace("\r\n1\r\n5\r\n", "\r\n7\r\n5000\r\n");
    LoadCoverageFile(odd + "0\r\n", messages);
    EXPECT_EQ(CombinedSignalUnit, 1);
    EXPECT_EQ(CoverageDrawSize, 50);
}

// What a damaged file holds is never taken over in part: every value stays, and the reason names
// the line at fault.
TEST_F(CoverageFileTest, DamagedFilesAreRefusedWholeWithTheirReason) {
    const QByteArray whole = [] {
        UnitFlags(3) = UnitSelectedFlag;
        UnitAntennaFile(3) = "omni.ant";
        return CoverageFileText();
    }();
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* reason;  // a part of the reason
    };
    QByteArray random;
    uint32_t state = 7u;
    for (int i = 0; i < 600; ++i) {
        state = state * 1664525u + 1013904223u;
        random += static_cast<char>(state >> 24);
    }
    const qsizetype afterUnits = whole.indexOf("\r\n", whole.indexOf("00FF00")) + 2;
    const Case cases[] = {
        {"empty", QByteArray(), "empty"},
        {"text", "Dear user,\r\nthis is a letter.\r\n", "line 1"},
        {"random", random, "line 1"},
        {"cut after the mobile", whole.left(whole.indexOf("Car") + 5), "cut short"},
        {"cut inside the ranges", whole.left(whole.indexOf("-107")), "cut short"},
        {"cut before the unit lines", whole.left(afterUnits + 3), "cut short"},
        {"count beyond the lines", whole.left(afterUnits) + "1000000000\r\nHill\t0\t10\tomni.ant\t\r\n", "cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        CoverageDrawSize = 9;
        CombinedRange[1] = {-100.0f, -50.0f};
        UnitFlags(3) = 0;
        const auto flags = UnitFlags.elements();
        const auto files = UnitAntennaFile.elements();
        const CoverageFileRead read = ReadCoverageFile(c.bytes, {});
        EXPECT_FALSE(read.loaded);
        EXPECT_TRUE(read.error.contains(QLatin1String(c.reason))) << read.error.toStdString();
        EXPECT_EQ(CoverageDrawSize, 9);
        EXPECT_FLOAT_EQ(CombinedRange[1][0], -100.0f);
        EXPECT_FLOAT_EQ(CombinedRange[1][1], -50.0f);
        EXPECT_EQ(UnitFlags.elements(), flags);
        EXPECT_EQ(UnitAntennaFile.elements(), files);
    }
    // The whole file loads.
    SetUp();
    UnitFlags(3) = 0;
    const CoverageFileRead read = ReadCoverageFile(whole, {});
    EXPECT_TRUE(read.loaded) << read.error.toStdString();
    EXPECT_EQ(UnitFlags(3), UnitSelectedFlag);
}

// A line that should hold a number and does not, a blank one among them, is read as 0; a colour
// line without hexadecimal digits is black. The file loads; nothing is refused.
TEST_F(CoverageFileTest, LinesWithoutANumberReadAsZero) {
    const QByteArray whole = [] {
        UnitFlags(3) = UnitSelectedFlag;
        UnitAntennaAzimuth(3) = 30;
        UnitAntennaFile(3) = "omni.ant";
        return CoverageFileText();
    }();
    const struct {
        const char* what;
        QByteArray bytes;
        std::function<void()> check;
    } cases[] = {
        {"a From that is letters", QByteArray(whole).replace("\r\n-107\r\n", "\r\nabc\r\n"),
         [] { EXPECT_FLOAT_EQ(CombinedRange[1][0], 0.0f); }},
        {"a blank To", QByteArray(whole).replace("\r\n-67\r\n", "\r\n\r\n"),
         [] {
             EXPECT_FLOAT_EQ(CombinedRange[1][0], -107.0f);
             EXPECT_FLOAT_EQ(CombinedRange[1][1], 0.0f);
         }},
        {"a blank signal unit", QByteArray(whole).replace("Car\r\n1\r\n5\r\n", "Car\r\n\r\n5\r\n"),
         [] {
             EXPECT_EQ(CombinedSignalUnit, 0);
             EXPECT_EQ(CoverageDrawSize, 5);
         }},
        {"a draw size in words", QByteArray(whole).replace("Car\r\n1\r\n5\r\n", "Car\r\n1\r\nfive\r\n"),
         [] { EXPECT_EQ(CoverageDrawSize, 1); }},  // 0, clamped as the window's box clamps it
        {"a colour in words", QByteArray(whole).replace("00FF00", "green"), [] { EXPECT_EQ(CombinedColor, 0u); }},
        {"a colour with a note", QByteArray(whole).replace("00FF00", "FF0000 (blue)"),
         [] { EXPECT_EQ(CombinedColor, 0xFF0000u); }},
        {"a count in words", QByteArray(whole).replace("00FF00\r\n2\r\n", "00FF00\r\ntwo\r\n"),
         [] {
             EXPECT_EQ(UnitFlags(3), 0);  // no unit line is read
             EXPECT_FLOAT_EQ(CombinedRange[1][0], -107.0f);
         }},
        {"an azimuth in words", QByteArray(whole).replace("\t30\t", "\tnorth\t"),
         [] {
             EXPECT_EQ(UnitFlags(3), UnitSelectedFlag);
             EXPECT_FLOAT_EQ(UnitAntennaAzimuth(3), 0.0f);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.bytes, whole);
        SetUp();
        CombinedRange[1] = {-100.0f, -50.0f};
        CombinedColor = 0x123456;
        UnitFlags(3) = 0;
        UnitAntennaAzimuth(3) = 99;
        const CoverageFileRead read = ReadCoverageFile(c.bytes, {});
        EXPECT_TRUE(read.loaded) << read.error.toStdString();
        EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
        EXPECT_TRUE(read.messages.isEmpty()) << read.messages.join('|').toStdString();
        c.check();
    }
}

// The net is found, the mobile is not: the net is taken before the message comes, nothing else.
TEST_F(CoverageFileTest, ANetFoundBeforeAMissingMobileIsTaken) {
    CombinedNet = 0;
    CombinedMobile = 2;
    CoverageDrawSize = 9;
    const CoverageFileRead read = ReadCoverageFile("1223.122\r\ncoverage NET\r\nNobody\r\n1\r\n7\r\n", {});
    EXPECT_TRUE(read.loaded);
    EXPECT_EQ(read.messages.join('|').toStdString(), "Mobile Nobody not found");
    EXPECT_EQ(CombinedNet, 1);
    EXPECT_EQ(CombinedMobile, 2);
    EXPECT_EQ(CoverageDrawSize, 9);
    // The net not found: nothing is taken.
    CombinedNet = 0;
    const CoverageFileRead none = ReadCoverageFile("1223.122\r\nNo such net\r\nCar\r\n", {});
    EXPECT_EQ(none.messages.join('|').toStdString(), "Net No such net not found");
    EXPECT_EQ(CombinedNet, 0);
}

TEST_F(CoverageFileTest, StoppedWhileReadingTheUnitLinesLoadsNothing) {
    QByteArray text = "1223.122\r\nCoverage net\r\nCar\r\n1\r\n5\r\n1\r\n40\r\n-107\r\n-67\r\n1\r\n100\r\n50\r\n200\r\n"
                      "00FF00\r\n20000\r\n";
    for (int k = 0; k < 20000; ++k) text += k % 2 ? "Hill\t1\t30\tomni.ant\t\r\n" : "Tower\t0\t60\t\t\r\n";
    UnitFlags(3) = 0;
    CoverageDrawSize = 7;
    int reports = 0;
    const CoverageFileRead read = ReadCoverageFile(text, [&](int percent) {
        EXPECT_GE(percent, 0);
        EXPECT_LE(percent, 100);
        return ++reports < 2;
    });
    EXPECT_EQ(reports, 2);
    EXPECT_TRUE(read.stopped);
    EXPECT_FALSE(read.loaded);
    EXPECT_EQ(UnitFlags(3), 0);
    EXPECT_EQ(CoverageDrawSize, 7);
    EXPECT_FLOAT_EQ(UnitAntennaAzimuth(1), 45.0f);
    // Read to its end, every line counts: the units named are set, the rest are missing.
    const CoverageFileRead whole = ReadCoverageFile(text, {});
    EXPECT_TRUE(whole.loaded);
    EXPECT_TRUE(whole.messages.isEmpty()) << whole.messages.join('|').toStdString();
    EXPECT_EQ(UnitFlags(3), UnitSelectedFlag);
    EXPECT_EQ(UnitFlags(1), UnitSelectedFlag | UnitPatternFlag);
    EXPECT_FLOAT_EQ(UnitAntennaAzimuth(1), 30.0f);
    EXPECT_FLOAT_EQ(UnitAntennaAzimuth(3), 60.0f);
}

// Read from a file, block by block: the same outcome whatever the device hands out at a time, for
// both forms and for files refused.
TEST_F(CoverageFileTest, TheSameFromAFileReadInPieces) {
    UnitFlags(3) = UnitSelectedFlag;
    UnitAntennaFile(3) = "omni.ant";
    const QByteArray whole = CoverageFileText();
    QByteArray binary;
    {
        const auto le = [&](auto v) {
            binary.append(reinterpret_cast<const char*>(&v), sizeof v);  // the test machine is little-endian
        };
        le(uint32_t(0x4498E3EAu));
        le(int16_t(9));
        le(int16_t(2));
        for (float v : {2.0f, -100.0f, 3.0f, 40.0f, 30.0f, -60.0f, 300.0f, 150.0f}) le(v);
        le(uint32_t(0xFF));
        le(int16_t(1));
        le(int16_t(2));
        for (int array = 0; array < 2; ++array) {
            le(int16_t(1));
            le(int32_t(3));
            le(int32_t(1));
            for (float v : {3.0f, 0.0f, 1.0f}) le(array == 0 ? v : v * 10.0f);
        }
        le(int16_t(8));
        binary += "yagi.ant";
    }
    const QByteArray files[] = {
        whole,
        QByteArray(whole).replace("\r\n", "\n"),
        QByteArray(whole).replace("\r\n-67\r\n", "\r\n\r\n") + "\r\n\r\n",
        whole.left(whole.size() - 7),
        CoverageFileText().replace("Car", "Nobody"),
        binary,
        binary.left(binary.size() - 3),
        "Dear user,\r\n",
    };
    for (const QByteArray& file : files) {
        SCOPED_TRACE(file.left(60).toStdString());
        SetUp();
        const CoverageFileRead fromMemory = ReadCoverageFile(file, {});
        const QString expected = LoadedState();
        for (const qint64 step : {1, 2, 3, 7, 1000}) {
            SCOPED_TRACE(step);
            SetUp();
            TrickleFile device(file, step);
            const CoverageFileRead read = ReadCoverageFile(device, {});
            EXPECT_EQ(read.loaded, fromMemory.loaded);
            EXPECT_EQ(read.error, fromMemory.error);
            EXPECT_EQ(read.messages, fromMemory.messages);
            EXPECT_EQ(LoadedState(), expected);
        }
    }
}

// A file larger than a settings file can be is refused before any of it is read.
TEST_F(CoverageFileTest, AFileTooLargeIsRefusedUnread) {
    QTemporaryDir dir;
    QFile file(dir.filePath("huge.cov"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(MaxCoverageFileBytes + 1));  // sparse: no disk is used
    ASSERT_TRUE(file.seek(0));
    CoverageDrawSize = 9;
    const CoverageFileRead read = ReadCoverageFile(file, {});
    EXPECT_FALSE(read.loaded);
    EXPECT_TRUE(read.error.contains("too large")) << read.error.toStdString();
    EXPECT_EQ(file.pos(), 0);
    EXPECT_EQ(CoverageDrawSize, 9);
}

// A large file is read line by line: the memory the reading takes does not grow with the file.
// 48 MB of unit lines of 4 KB each (what a line holds beyond its useful length is passed over).
TEST_F(CoverageFileTest, ALargeFileIsReadInBoundedMemory) {
    const QByteArray head = "1223.122\r\nCoverage net\r\nCar\r\n1\r\n5\r\n1\r\n40\r\n-107\r\n-67\r\n1\r\n100\r\n50\r\n"
                            "200\r\n00FF00\r\n12000\r\n";
    const QByteArray line = "Tower\t1\t30\tomni.ant\t" + QByteArray(4096 - 22, ' ') + "\r\n";
    ASSERT_EQ(line.size(), 4096);
    GeneratedFile file(head, line, 12000);
    if (!ResetPeakMemory()) GTEST_SKIP() << "the peak memory cannot be reset here";
    const qint64 before = PeakMemory();
    int reports = 0;
    const CoverageFileRead read = ReadCoverageFile(file, [&](int) { return ++reports > 0; });
    const qint64 grown = PeakMemory() - before;
    EXPECT_TRUE(read.loaded) << read.error.toStdString();
    EXPECT_TRUE(read.messages.isEmpty()) << read.messages.join('|').toStdString();
    EXPECT_EQ(UnitFlags(3), UnitSelectedFlag | UnitPatternFlag);
    EXPECT_FLOAT_EQ(UnitAntennaAzimuth(3), 30.0f);
    EXPECT_GE(reports, 2);
    EXPECT_LE(file.largestRead, 1024 * 1024);
    EXPECT_LT(grown, 16 * 1024 * 1024) << "the reading grew the process by " << grown << " bytes";
}

TEST_F(CoverageFileTest, OldBinaryFormFromAnIndependentWriter) {
    QTemporaryDir dir;
    const QString path = dir.filePath("old.cov");
    // Marker, draw size, signal unit, From x4, To x4, colour, net, mobile, then two array records
    // (dims int16, count int32, lower bound int32, floats) and the pattern names (int16 length + bytes).
    const QString script = QStringLiteral(R"PY(
import struct, sys
def f(x): return struct.pack('<f', x)
def h(x): return struct.pack('<h', x)
def i(x): return struct.pack('<i', x)
def array(values, lower=1): return h(1) + i(len(values)) + i(lower) + b''.join(f(v) for v in values)
data = f(1223.1223) + h(9) + h(2)
data += b''.join(f(v) for v in (2.0, -100.0, 3.0, 40.0)) + b''.join(f(v) for v in (30.0, -60.0, 300.0, 150.0))
data += i(0x0000FF) + h(1) + h(2)
data += array([3.0, 0.0, 1.0] + [0.0] * 7)
data += array([45.0, 0.0, 123.25] + [0.0] * 7)
names = [b'yagi.ant', b'', b'..\\evil.ant']
for n in names: data += h(len(n)) + n
open(sys.argv[1], 'wb').write(data)
)PY");
    QProcess python;
    python.start("python3", {"-c", script, path});
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    ResetCombinedSettings();
    for (int u = 1; u <= 3; ++u) UnitFlags(u) = 0, UnitAntennaFile(u) = "";
    QStringList messages;
    ASSERT_TRUE(LoadCoverageFile(bytes, messages));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(CoverageDrawSize, 9);
    EXPECT_EQ(CombinedSignalUnit, 2);
    EXPECT_FLOAT_EQ(CombinedRange[0][0], 2.0f);
    EXPECT_FLOAT_EQ(CombinedRange[0][1], 30.0f);
    EXPECT_FLOAT_EQ(CombinedRange[1][0], -100.0f);
    EXPECT_FLOAT_EQ(CombinedRange[1][1], -60.0f);
    EXPECT_FLOAT_EQ(CombinedRange[2][1], 300.0f);
    EXPECT_FLOAT_EQ(CombinedRange[3][0], 40.0f);
    EXPECT_EQ(CombinedColor, 0x0000FFu);
    EXPECT_EQ(CombinedNet, 1);
    EXPECT_EQ(CombinedMobile, 2);
    EXPECT_EQ(UnitFlags(1), 3);
    EXPECT_EQ(UnitFlags(3), 1);
    EXPECT_FLOAT_EQ(UnitAntennaAzimuth(1), 45.0f);
    EXPECT_FLOAT_EQ(UnitAntennaAzimuth(3), 123.25f);
    EXPECT_EQ(UnitAntennaFile(1).toStdString(), "yagi.ant");
    EXPECT_TRUE(UnitAntennaFile(3).isEmpty());  // a name with a path is refused

    // Cut anywhere, with a count beyond the file: read no further than the bytes there are, and a
    // file cut inside its values or names loads nothing.
    for (qsizetype cut = 0; cut < bytes.size(); cut += 3) {
        QByteArray part = bytes.left(cut);
        if (cut > 60) part[53] = '\x7f';  // a huge element count in the first array
        ResetCombinedSettings();
        CoverageDrawSize = 4;
        const CoverageFileRead read = ReadCoverageFile(part, {});
        if (!read.loaded) EXPECT_EQ(CoverageDrawSize, 4) << cut;
        if (cut < 148) EXPECT_FALSE(read.loaded) << cut;  // before the end of the second array
    }
}

}  // namespace
