// The HAAT report's text: its lines in order, the radials of an azimuth step, the points of the
// presets, samples off the map and too few samples, the sample positions, the user's decimal mark,
// the map grid as the source of elevations, and the settings read the same under every locale.
#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>

#include "AppSettings.h"
#include "CoverageWorld.h"
#include "HaatReport.h"
#include "ScriptedAnswers.h"
#include "Settings.h"

using namespace orv;
using namespace orv::covtest;

namespace {

const QDateTime kNow(QDate(2026, 3, 14), QTime(9, 26, 53));

class HaatReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartCoverageWorld();
        in.latitude = 46.5f;
        in.longitude = 8.1f;
        in.groundElevation = 312.5f;
        in.antennaHeight = 30;
        in.pattern = UsaHaatPattern();
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    static QStringList Lines(const QByteArray& text) {
        QStringList lines = QString::fromLatin1(text).split(QStringLiteral("\r\n"));
        EXPECT_TRUE(lines.last().isEmpty()) << "the last line ends in CR LF";
        lines.removeLast();
        return lines;
    }
    // The azimuth fields of the "Average" lines.
    static QStringList RadialAzimuths(const QStringList& lines) {
        QStringList out;
        for (const QString& l : lines)
            if (l.section('\t', 1, 1) == "Average") out << l.section('\t', 0, 0);
        return out;
    }

    testkit::TempWorkspace ws;
    HaatInputs in;
};

TEST_F(HaatReportTest, TheReportListsEverySampleThenTheAveragesAndTheHaat) {
    const HaatResult r = ComputeHaatReport(
        in, [](double, double) { return std::optional<float>(100.25f); }, kNow);
    const QStringList lines = Lines(r.text);
    ASSERT_EQ(lines.size(), 11 + 8 * 7 + 5);
    const QString dashes(60, '-');
    EXPECT_EQ(lines[0], "Height Above Average Terrain");
    EXPECT_TRUE(lines[1].startsWith("Report generated at ")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains("9:26:53")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(", " + QLocale().toString(kNow.date(), QLocale::ShortFormat)));
    EXPECT_EQ(lines[2], dashes);
    EXPECT_EQ(lines[3], "Antenna geographic coordinates");
    EXPECT_EQ(lines[4], QString::fromUtf8("46\u00B030'00\"N,008\u00B006'00\"E"));
    EXPECT_EQ(lines[5].size(), 6);
    EXPECT_EQ(lines[6], "Ground elevation: 312.5m");
    EXPECT_EQ(lines[7], dashes);
    EXPECT_EQ(lines[8], "Antenna height above ground: 30m");
    EXPECT_EQ(lines[9], dashes);
    EXPECT_EQ(lines[10], QString::fromUtf8("Azt(\u00B0)\tD(km)\tGround elevation(m)"));
    // USA default: five points 2 miles apart from 2 miles out.
    const QStringList points{"000\t03.22\t0100.3", "000\t06.44\t0100.3", "000\t09.66\t0100.3",
                             "000\t12.87\t0100.3", "000\t16.09\t0100.3"};
    EXPECT_EQ(lines.mid(11, 5), points);
    EXPECT_EQ(lines[16], "000\tAverage\t100.25m");
    EXPECT_EQ(lines[17], "000\tHAAT\t242.25m");
    EXPECT_EQ(RadialAzimuths(lines), (QStringList{"000", "045", "090", "135", "180", "225", "270", "315"}));
    EXPECT_EQ(lines[lines.size() - 5], dashes);
    EXPECT_EQ(lines[lines.size() - 4], "Antenna elevation above sea level       : 342.5m");
    EXPECT_EQ(lines[lines.size() - 3], "Average ground elevation above sea level: 100.25m");
    EXPECT_EQ(lines[lines.size() - 2], dashes);
    EXPECT_EQ(lines.last(), "HAAT: 242.25m");
    ASSERT_TRUE(r.haat);
    EXPECT_DOUBLE_EQ(*r.haat, 242.25);
    EXPECT_EQ(r.samplesFound, 40);
}

TEST_F(HaatReportTest, TheAzimuthStepGivesTheRadialsAndNever360) {
    struct Case {
        float step;
        int radials;
        QString last;
    };
    for (const Case& k : {Case{45, 8, "315"}, Case{7, 52, "357"}, Case{90, 4, "270"}, Case{10, 36, "350"},
                          Case{1, 360, "359"}}) {
        in.pattern.azimuthStep = k.step;
        in.pattern.points = 1;
        const QStringList radials =
            RadialAzimuths(Lines(ComputeHaatReport(
                                     in, [](double, double) { return std::optional<float>(5.0f); }, kNow)
                                     .text));
        EXPECT_EQ(radials.size(), k.radials) << k.step;
        EXPECT_EQ(radials.last(), k.last) << k.step;
        EXPECT_FALSE(radials.contains("360"));
    }
}

TEST_F(HaatReportTest, SamplesOffTheMapShowAQuestionMarkAndCountNowhere) {
    // Only the samples between 2.2 and 10 km north of the centre have ground.
    const HaatSampler north = [this](double lat, double) -> std::optional<float> {
        if (lat - in.latitude < 0.02 || lat - in.latitude > 0.09) return std::nullopt;
        return static_cast<float>(200 + 1000 * (lat - in.latitude));
    };
    const HaatResult r = ComputeHaatReport(in, north, kNow);
    const QStringList lines = Lines(r.text);
    EXPECT_EQ(lines[15], "000\t16.09\t?");
    ASSERT_EQ(r.radials.size(), 8u);
    ASSERT_TRUE(r.radials[0].average);
    EXPECT_FALSE(r.radials[2].average);  // east: nothing found
    EXPECT_FALSE(r.radials[2].haat);
    EXPECT_TRUE(lines.contains("090\tAverage\t?"));
    EXPECT_TRUE(lines.contains("090\tHAAT\t?"));
    // Three due north (03.22 to 09.66 km), four each on 045 and 315.
    EXPECT_EQ(r.samplesFound, 11);
    ASSERT_TRUE(r.haat);

    // Five samples in all are too few for the overall figures, whatever the radials found.
    in.pattern.points = 1;
    in.pattern.azimuthStep = 60;  // six radials
    const HaatResult few = ComputeHaatReport(
        in,
        [](double lat, double lon) -> std::optional<float> {
            return lon > 8.1 + 1e-9 || lat > 46.6 ? std::optional<float>(10.0f) : std::nullopt;
        },
        kNow);
    EXPECT_LE(few.samplesFound, 5);
    EXPECT_FALSE(few.average);
    EXPECT_FALSE(few.haat);
    const QStringList fewLines = Lines(few.text);
    EXPECT_EQ(fewLines.last(), "HAAT: ?");
    EXPECT_EQ(fewLines[fewLines.size() - 3], "Average ground elevation above sea level: ?");
    EXPECT_TRUE(fewLines.contains("000\tAverage\t10m"));
}

TEST_F(HaatReportTest, AveragesAreRoundedToCentsTheTieToTheEvenDigit) {
    // Samples 100.125 and 100.25 ... : radial averages that end in a half cent.
    in.pattern.points = 2;
    in.pattern.azimuthStep = 90;
    int call = 0;
    const HaatSampler sampler = [&call](double, double) {
        const float values[] = {100.0f, 100.25f};  // average 100.125: a tie, rounded to 100.12
        return std::optional<float>(values[call++ % 2]);
    };
    const HaatResult r = ComputeHaatReport(in, sampler, kNow);
    ASSERT_TRUE(r.radials[0].average);
    EXPECT_DOUBLE_EQ(*r.radials[0].average, 100.12);
    EXPECT_DOUBLE_EQ(*r.average, 100.12);
    EXPECT_DOUBLE_EQ(*r.haat, 342.5 - 100.12);
}

TEST_F(HaatReportTest, SamplesLieAlongTheRadialsAt111KmADegree) {
    in.pattern = EuroHaatPattern();
    std::vector<std::pair<double, double>> at;
    ComputeHaatReport(
        in,
        [&at](double lat, double lon) {
            at.emplace_back(lat, lon);
            return std::optional<float>(1.0f);
        },
        kNow);
    ASSERT_EQ(at.size(), 36u * 5);
    const double k = 3.14159265358979 / 180;
    // Radial 90 degrees (the tenth), third point: 9 km east.
    const auto [lat, lon] = at[9 * 5 + 2];
    EXPECT_NEAR(lat, 46.5, 1e-9);
    EXPECT_NEAR(lon, 8.1f + 9.0 / 111 / std::cos(46.5 * k), 1e-6);
    // Radial 0, first point: 3 km north.
    EXPECT_NEAR(at[0].first, 46.5 + 3.0 / 111, 1e-6);
}

TEST_F(HaatReportTest, NumbersUseTheUsersDecimalMark) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    in.groundElevation = 12.75f;
    const QStringList lines = Lines(ComputeHaatReport(
                                        in, [](double, double) { return std::optional<float>(99.5f); }, kNow)
                                        .text);
    EXPECT_EQ(lines[6], "Ground elevation: 12,75m");
    EXPECT_EQ(lines[11], "000\t03,22\t0099,5");
    EXPECT_EQ(lines[16], "000\tAverage\t99,5m");
    EXPECT_EQ(lines.last(), "HAAT: -56,75m");
}

TEST_F(HaatReportTest, WithoutTheElevationFilesTheMapGridGivesTheSamples) {
    SRTMuse = 0;
    // The hills of the test world, from a centre in the map's middle: 10 km radials stay on it.
    in.latitude = 46.5f;
    in.longitude = MapInfo.lon;
    in.pattern = EuroHaatPattern();
    in.pattern.points = 3;
    const HaatResult r = ComputeHaatReport(in, HaatSample, kNow);
    EXPECT_EQ(r.samplesFound, 36 * 3);
    // 30 km out is off the 24 km map.
    in.pattern.startDistance = 30;
    EXPECT_EQ(ComputeHaatReport(in, HaatSample, kNow).samplesFound, 0);
    EXPECT_FALSE(HaatSample(std::nan(""), 8));
    EXPECT_FALSE(HaatSample(95, 8));
}

TEST_F(HaatReportTest, SettingsAreStoredWithAPointAndReadTheSameUnderEveryLocale) {
    // Nothing stored: the USA preset.
    HaatPattern p = ReadHaatSettings();
    EXPECT_FLOAT_EQ(p.azimuthStep, 45);
    EXPECT_FLOAT_EQ(p.distanceStep, 3.218688f);
    EXPECT_EQ(p.points, 5);
    EXPECT_FLOAT_EQ(p.startDistance, 3.218688f);

    WriteHaatSettings(HaatPattern{7.5f, 3.218688f, 12, 0.5f});
    EXPECT_EQ(ReadSetting("HaatAzt", ""), " 7.5");
    EXPECT_EQ(ReadSetting("HaatDis", ""), " 3.218688");
    EXPECT_EQ(ReadSetting("HaatNbr", ""), " 12");
    EXPECT_EQ(ReadSetting("HaatMin", ""), " 0.5");
    // Where "." groups thousands, " 3.218688" is still 3.218688 km and not 3 218 688.
    for (const QLocale& locale :
         {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedStates),
          QLocale(QLocale::French, QLocale::France)}) {
        QLocale::setDefault(locale);
        p = ReadHaatSettings();
        EXPECT_FLOAT_EQ(p.azimuthStep, 7.5f) << locale.name().toStdString();
        EXPECT_FLOAT_EQ(p.distanceStep, 3.218688f) << locale.name().toStdString();
        EXPECT_EQ(p.points, 12);
        EXPECT_FLOAT_EQ(p.startDistance, 0.5f);
    }
    // A comma written by another copy, values beyond the boxes' bounds, and text that is no number.
    WriteSetting("HaatDis", "2,5");
    WriteSetting("HaatAzt", " 400");
    WriteSetting("HaatNbr", "many");
    WriteSetting("HaatMin", "-3");
    p = ReadHaatSettings();
    EXPECT_FLOAT_EQ(p.distanceStep, 2.5f);
    EXPECT_FLOAT_EQ(p.azimuthStep, 90);
    EXPECT_EQ(p.points, 5);
    EXPECT_FLOAT_EQ(p.startDistance, 0.1f);
    EXPECT_EQ(HaatSettingText(-2.5), "-2.5");
}

}  // namespace
