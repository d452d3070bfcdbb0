// The link report lines: their texts, the worst-margin wording and the elevation angle.
#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>

#include "LinkModel.h"
#include "LinkReport.h"
#include "NetModel.h"

using namespace orv;

namespace {

// The values are chosen to agree with each other: 10 intervals of 1234 m make the 12.34 km path,
// and GainBA less the total loss is 135.96 - 120 = 15.96 dB.
class LinkReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected texts have a decimal point, which the machine's own locale might print as a
        // comma.
        QLocale::setDefault(QLocale::c());
        ResetLinkState();
        ResetNetworks();
        PathDistance = 12.34;
        PathAzimuth = 2.0;
        ProfileMax = 310.5f;
        ProfileMin = 100.0f;
        Profile[1] = 10;
        Profile[2] = 1234;
        PropagationParams& p = LinkParams;
        p.Frequency = 146.0;
        p.FreeSpaceLoss = 97.54;
        p.ObstructionLoss = 12.26;
        p.UrbanLoss = 0;
        p.ForestLoss = 3.5;
        // The report shows what the named losses leave over as Statistics: 120 - 97.54 - 12.26 - 0
        // - 3.5 = 6.7 dB.
        p.TotalLoss = 120.0;
        p.TimePercent = 50;
        p.LocationPercent = 90;
        p.SituationPercent = 95.5;
        p.HeightA = p.HeightB = 10;
        GainAB = 140.04;
        GainBA = 135.96;
    }
};

TEST_F(LinkReportTest, ProfileLines) {
    // Names arrive padded and must be trimmed. The miles come from the unrounded distance: 12.34
    // km is 7.67 miles, printed as 7.7, while the rounded 12.3 km would give 7.6.
    ReportProfileLines("  Alpha   ", "Bravo          ");
    EXPECT_EQ(LinkReport[0], QString::fromUtf8(" Distance between Alpha and Bravo is 12.3 km (7.7 miles)\r\n"
                                               " True North Azimuth = 2.0\u00B0"));
    EXPECT_EQ(LinkReport[1], " Terrain elevation variation is 210.5 m");
}

// The margin rounded to a whole dB picks the wording, but the text prints the margin itself to one
// decimal. So 0.5 rounds to 0 and counts as just meeting the requirement, 0.6 rounds to 1 and is
// shown as 0.6, and a shortfall is printed without its sign.
TEST_F(LinkReportTest, WorstMarginWording) {
    struct Case {
        double margin;
        const char* piece;
    };
    const Case cases[] = {{-0.4, "Worst reception corresponds to the required signal to meet"},
                          {0.5, "Worst reception corresponds to the required signal to meet"},
                          {0.6, "Worst reception is 0.6 dB over the required signal to meet"},
                          {-1.5, "Worst reception is 1.5 dB below the required signal to meet"},
                          {23.96, "Worst reception is 24.0 dB over the required signal to meet"}};
    for (const Case& c : cases) {
        ReportProfileLines("A", "B");
        ReportModelLines("A", "B", c.margin, 1.4, 3.2);
        EXPECT_TRUE(LinkReport[3].contains(QString::fromLatin1(c.piece)))
            << c.margin << LinkReport[3].toStdString();
    }
}

TEST_F(LinkReportTest, WholeModelLines) {
    LinkParams.LineOfSight = 1;
    ReportProfileLines("A", "B");
    ReportModelLines("Alpha ", " Bravo", 15.96, 1.44, 3.21);
    EXPECT_EQ(LinkReport[2], " Propagation mode is line-of-sight, minimum clearance 1.4F1 at 3.2km");
    EXPECT_EQ(LinkReport[3],
              " Average frequency is 146.000 MHz\r\n Free Space = 97.5 dB, Obstruction = 12.3 dB, "
              "Urban = 0.0 dB, Forest = 3.5 dB, Statistics = 6.7 dB\r\n Total propagation loss is "
              "120.0 dB\r\n System gain from Alpha to Bravo is 140.0 dB\r\n System gain from Bravo to "
              "Alpha is 136.0 dB\r\n Worst reception is 16.0 dB over the required signal to meet\r\n "
              "50.0% of time, 90.0% of locations, and 95.5% of situations");
    EXPECT_TRUE(LinkReport[0].contains(", Elevation angle = "));
}

// Without line of sight, the two horizon distances, in metres, are added and compared with 0.9 of
// the path: 6000 + 6000 is over 11.106 km and means one obstruction, 5000 + 5000 is under it and
// means two horizons. Line of sight wins even when the scatter flag is set, and the ratio is shown
// without its sign.
TEST_F(LinkReportTest, PropagationModes) {
    struct Case {
        int32_t los, scatter;
        double hA, hB;
        double ratio;
        const char* line;
    };
    // The path is 12.34 km long; 0.9 of it is 11.106 km.
    const Case cases[] = {
        {0, 0, 6000, 6000, -0.84, " Propagation mode is diffraction, single obstruction, 0.8F1 at 6.0km"},
        {0, 0, 5000, 5000, 0.2, " Propagation mode is diffraction, double horizon, 0.2F1 at 6.0km"},
        {0, 1, 3000, 3000, -2.0, " Propagation mode is scatter, double horizon, 2.0F1 at 6.0km"},
        {1, 1, 3000, 3000, 0.75, " Propagation mode is line-of-sight, minimum clearance 0.8F1 at 6.0km"},
    };
    for (const Case& c : cases) {
        LinkParams.LineOfSight = c.los;
        LinkParams.ScatterMode = c.scatter;
        LinkParams.HorizonDistA = c.hA;
        LinkParams.HorizonDistB = c.hB;
        ReportModelLines("A", "B", 0, c.ratio, 6.0);
        EXPECT_EQ(LinkReport[2], QString::fromLatin1(c.line));
    }
}

// Modes 0 and 2 lie on either side of 1, so a test for merely non-zero would fail here.
TEST_F(LinkReportTest, InterferenceNoteOnlyForModeOne) {
    for (int mode : {0, 1, 2}) {
        LinkParams.InterferenceMode = mode;
        ReportModelLines("A", "B", 0, 1, 1);
        EXPECT_EQ(
            LinkReport[3].contains("Total propagation loss is 120.0 dB (interference mode <optimistic>)\r\n"),
            mode == 1)
            << mode;
    }
}

TEST_F(LinkReportTest, ElevationAngle) {
    // Equal antenna tops 10 km apart look down by half the central angle.
    Profile[1] = 10;
    // The antennas have equal heights and so do the end points, which leaves only the earth's
    // curvature: 10 / 6367 radians, halved, is about 0.045 degrees downwards.
    Profile[2] = 1000;
    for (int i = 0; i <= 10; ++i) Profile[i + 3] = 250;
    const double halfAngle = 10.0 / 6367.0 / 2.0 * 180.0 / 3.14159265358979;
    EXPECT_NEAR(ComputePathElevationAngle(), -halfAngle, 1e-6);
    // B 100 m higher at 10 km: about atan(0.01) up, less the earth's curvature.
    Profile[13] = 350;
    const double up = ComputePathElevationAngle();
    // Slot 13 is point 10, the far end. atan(0.01) is about 0.573 degrees, less 0.045 gives 0.528;
    // the wide tolerance covers the flat-triangle approximation.
    EXPECT_NEAR(up, std::atan(100.0 / 10000.0) * 180 / 3.14159265358979 - halfAngle, 0.01);
    // A central angle handed in by the profile wins over the grid length.
    Profile[13] = 250;
    // The angle passed in stands for 20 km while the grid still says 10, so the result doubles to
    // about -0.09 degrees.
    EXPECT_NEAR(ComputePathElevationAngle(20.0 / 6367.0), -2 * halfAngle, 1e-6);

    ReportProfileLines("A", "B");
    ReportModelLines("A", "B", 0, 1, 1);
    EXPECT_TRUE(LinkReport[0].endsWith(", Elevation angle = -0.0450\u00B0")) << LinkReport[0].toStdString();
}

TEST_F(LinkReportTest, NoNet) {
    ReportProfileLines("A", "B");
    ReportModelLines("A", "B", 0, 1, 1);
    ReportNoNet();
    EXPECT_EQ(LinkReport[0], " Unable to show details");
    EXPECT_TRUE(LinkReport[1].isEmpty());
    EXPECT_TRUE(LinkReport[2].isEmpty());
    EXPECT_TRUE(LinkReport[3].isEmpty());
}

}  // namespace
