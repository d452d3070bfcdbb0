// The visual horizon's computation: the smooth-earth horizon (also below sea level), the automatic
// and manual scales, the horizon point of a low target, tables that keep nothing of an earlier
// observer, the same tables from one thread and many, the read-out line and the export file.
#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>

#include "CoverageWorld.h"
#include "VisualHorizon.h"

using namespace orv;
using namespace orv::covtest;

namespace {

class VisualHorizonTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartCoverageWorld();
        ResetHorizon();
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
    static QList<QByteArray> Lines(const QByteArray& bytes) {
        QList<QByteArray> lines = bytes.split('\n');
        EXPECT_TRUE(lines.last().isEmpty());
        lines.removeLast();
        for (QByteArray& l : lines) {
            EXPECT_TRUE(l.endsWith('\r'));
            l.chop(1);
        }
        return lines;
    }
};

TEST_F(VisualHorizonTest, TheSmoothEarthHorizonDropsWithTheEyeAndIsLevelAtOrBelowTheSea) {
    struct Case {
        double altitude, angle;
    };
    for (const Case& k : {Case{2, -0.045}, Case{100, -0.321}, Case{1000, -1.015}, Case{0, 0}})
        EXPECT_NEAR(SmoothEarthHorizonAngle(k.altitude), k.angle, 0.0005) << k.altitude;
    // No square root of a negative number: an eye below sea level sees its horizon level.
    for (double below : {-0.5, -30.0, -400.0}) {
        const double a = SmoothEarthHorizonAngle(below);
        EXPECT_FALSE(std::isnan(a));
        EXPECT_EQ(a, 0.0) << below;
    }
}

TEST_F(VisualHorizonTest, TheAutomaticScaleIsWholeTensAroundTheAnglesAndTheSmoothEarthHorizon) {
    HorizonScale s = AutomaticHorizonScale(2.4, -1.3, -0.5);
    EXPECT_DOUBLE_EQ(s.bottom, -4);
    EXPECT_DOUBLE_EQ(s.top, 6);
    EXPECT_DOUBLE_EQ(s.span, 10);
    // The smooth-earth horizon above every angle raises the top.
    s = AutomaticHorizonScale(-2, -3, -0.3);
    EXPECT_LE(s.bottom, -3);
    EXPECT_GE(s.top, -0.3);
    // An azimuth without terrain (-90 degrees): the span stops at 90.
    s = AutomaticHorizonScale(1.5, -90, -0.1);
    EXPECT_DOUBLE_EQ(s.span, 90);
    EXPECT_DOUBLE_EQ(s.top - s.bottom, 90);
}

TEST_F(VisualHorizonTest, TheManualScaleKeepsItsBoundsApartAndInRange) {
    HorizonScale s = ManualHorizonScale(5.0, 3.0, -1, 1);
    EXPECT_DOUBLE_EQ(s.bottom, 5);
    EXPECT_NEAR(s.top, 5.001, 1e-12);
    EXPECT_NEAR(s.span, 0.001, 1e-12);
    s = ManualHorizonScale(-95.0, 95.0, -1, 1);
    EXPECT_DOUBLE_EQ(s.bottom, -90);
    EXPECT_DOUBLE_EQ(s.top, 90);
    // Boxes that are not numbers stand for the smallest and the largest angle.
    s = ManualHorizonScale(std::nullopt, std::nullopt, -2.5, 3.25);
    EXPECT_DOUBLE_EQ(s.bottom, -2.5);
    EXPECT_DOUBLE_EQ(s.top, 3.25);
}

TEST_F(VisualHorizonTest, ALowTargetsHorizonPointLiesOnTheLastRiseSeen) {
    // A plain at 0 m with a wall 100 m high 50 cells east of the eye, and lower ground behind it.
    MapGrid.allocate(kCells, kCells);
    for (int row = 0; row < kCells; ++row)
        for (int col = 170; col <= 172; ++col) MapGrid.at(col, row) = 100;
    ASSERT_TRUE(ComputeHorizon(120, 120, 10, 0.1f, 1, Horizon));
    // Above the eye the wall's flat top hides itself beyond its front edge.
    EXPECT_NEAR(Horizon.HorizonDistance[90], 5000, 60);
    EXPECT_NEAR(Horizon.HorizonLon[90], WestEdge() + 170.0f / 240 * (EastEdge() - WestEdge()), 1e-4);
    EXPECT_NEAR(Horizon.HorizonLat[90], (kNorth + kSouth) / 2, 1e-4);
    // The wall's top seen from 10 m: atan(90 / 5000 m) less a little for the earth's drop.
    EXPECT_NEAR(Horizon.HorizonAngle[90],
                std::atan((90.0 - 5000.0 * 5000 / 12750000) / 5000) * 180 / 3.14159265358979, 0.02);
    // West the plain runs to the edge of the map, below the eye.
    EXPECT_NEAR(Horizon.HorizonDistance[270], 12000, 100);
    EXPECT_LT(Horizon.HorizonAngle[270], 0);
    EXPECT_FLOAT_EQ(Horizon.largest, Horizon.HorizonAngle[90]);
}

TEST_F(VisualHorizonTest, AnObserverOnTheEdgeLookingOutHasNoHorizonPointAndNoneOfTheLastObserver) {
    ASSERT_TRUE(ComputeHorizon(120, 120, HillAt(120, 120) + 2.0f, 2, 0, Horizon));
    ASSERT_TRUE(Horizon.HorizonFound[0]);
    ASSERT_GT(Horizon.HorizonDistance[0], 0);
    // From the middle of the northern edge of a grid of 240 rows nothing lies north: the first
    // sample, half a cell out, rounds to row 240.
    std::vector<int16_t> cells(MapGrid.cells().begin(), MapGrid.cells().begin() + kCells * 240);
    MapGrid.allocate(kCells, 240);
    MapGrid.cells() = cells;
    MapInfo.heightKm = 23.9f;
    ASSERT_TRUE(ComputeHorizon(120, 239, HillAt(120, 239) + 2.0f, 2, 0, Horizon));
    for (int az : {0, 360}) {
        const size_t i = static_cast<size_t>(az);
        EXPECT_FALSE(Horizon.HorizonFound[i]);
        EXPECT_FLOAT_EQ(Horizon.HorizonAngle[i], -90);
        EXPECT_EQ(Horizon.HorizonDistance[i], 0);
        EXPECT_EQ(Horizon.HorizonLon[i], 0);
        EXPECT_EQ(Horizon.HorizonLat[i], 0);
    }
    EXPECT_TRUE(Horizon.HorizonFound[180]);
    EXPECT_FLOAT_EQ(Horizon.smallest, -90);
}

TEST_F(VisualHorizonTest, OneThreadAndManyGiveTheSameTables) {
    HorizonTables one, many;
    ASSERT_TRUE(ComputeHorizon(100, 140, HillAt(100, 140) + 5.0f, 2, 1, one));
    ASSERT_TRUE(ComputeHorizon(100, 140, HillAt(100, 140) + 5.0f, 2, 8, many));
    EXPECT_EQ(one.HorizonAngle, many.HorizonAngle);
    EXPECT_EQ(one.HorizonLon, many.HorizonLon);
    EXPECT_EQ(one.HorizonLat, many.HorizonLat);
    EXPECT_EQ(one.HorizonDistance, many.HorizonDistance);
    EXPECT_EQ(one.HorizonFound, many.HorizonFound);
    EXPECT_EQ(one.largest, many.largest);
    EXPECT_EQ(one.smallest, many.smallest);
}

TEST_F(VisualHorizonTest, TheReadoutNeverShowsAnAngleBelowTheSmoothEarthHorizon) {
    HorizonTables t;
    t.HorizonFound[45] = t.HorizonFound[46] = true;
    t.HorizonAngle[45] = 1.25f;
    t.HorizonDistance[45] = 12345.0f;
    t.HorizonAngle[46] = -2.0f;
    t.HorizonDistance[46] = 800.0f;
    t.SmoothEarthHorizon = -0.321;
    EXPECT_EQ(HorizonReadout(t, 45),
              QString::fromUtf8(
                  " Azimuth = 045\u00B0  Elevation angle at horizon = 1.3\u00B0  Distance = 12.35 km"));
    EXPECT_EQ(HorizonReadout(t, 46),
              QString::fromUtf8(
                  " Azimuth = 046\u00B0  Elevation angle at horizon = -0.3\u00B0  Distance = 0.80 km"));
    EXPECT_EQ(HorizonReadout(t, 7),
              QString::fromUtf8(" Azimuth = 007\u00B0  No map terrain in this direction"));
    // The user's decimal mark.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_TRUE(HorizonReadout(t, 45).endsWith(QString::fromUtf8("= 1,3\u00B0  Distance = 12,35 km")));
}

TEST_F(VisualHorizonTest, TheExportHas363LinesAndMarksAzimuthsWithoutAHorizonPoint) {
    HorizonTables t;
    t.ObserverLat = 46.5f;
    t.ObserverLon = MapInfo.lon;
    t.ObserverElevation = 321.25f;
    t.SmoothEarthHorizon = -0.321;
    // 0: 1.25 degrees up on the map; 1: 2 degrees down under the smooth-earth horizon, 1234.5678 km
    // away; 2: a point off the map; 3: no horizon point.
    for (int az = 0; az < HorizonAzimuths; ++az) {
        const size_t i = static_cast<size_t>(az);
        t.HorizonFound[i] = az != 3;
        t.HorizonAngle[i] = az == 3 ? -90.0f : 0.5f;
        t.HorizonLat[i] = 46.45f;
        t.HorizonLon[i] = MapInfo.lon;
        t.HorizonDistance[i] = 5000;
    }
    t.HorizonAngle[0] = 1.25f;
    t.HorizonAngle[1] = -2.0f;
    t.HorizonDistance[1] = 1234567.8f;
    t.HorizonLon[2] = 20.0f;
    const QList<QByteArray> lines = Lines(HorizonExportBytes(t, "  Hill top  ", 2, 10));
    ASSERT_EQ(lines.size(), 363);
    EXPECT_EQ(
        lines[0],
        "Observe from\tLatitude(\xB0)\tLongitude(\xB0)\tElevation(m)\tSensor height(m)\tTarget height(m)");
    EXPECT_EQ(lines[2],
              "Azimuth (\xB0)\tElevation angle (\xB0)\tDistance (km)\tLatitude\tLongitude\tElevation(m)");
    const QList<QByteArray> observer = lines[1].split('\t');
    ASSERT_EQ(observer.size(), 6);
    EXPECT_EQ(observer[0], "Hill top");
    EXPECT_EQ(observer[1],
              "46\xB0"
              "30'00\"N");
    EXPECT_EQ(observer[3], "0321.3");  // 321.25 to one decimal, the tie to the even digit
    EXPECT_EQ(observer[4], "0002.0");
    EXPECT_EQ(observer[5], "0010.0");

    float col = 0, row = 0, ground = 0;
    ASSERT_TRUE(GetElevationAt(MapInfo.lon, 46.45f, col, row, ground));
    const QList<QByteArray> first = lines[3].split('\t');
    ASSERT_EQ(first.size(), 6);
    EXPECT_EQ(first[0], "000");
    EXPECT_EQ(first[1], "+01.250");
    EXPECT_EQ(first[2], "005.000");
    EXPECT_EQ(first[3],
              "46\xB0"
              "27'00\"N");
    EXPECT_EQ(first[5], QByteArray::number(ground, 'f', 1).rightJustified(6, '0'));
    EXPECT_EQ(lines[4].split('\t').mid(0, 3), (QList<QByteArray>{"001", "-00.321", "1234.568"}));
    // Off the map the ground is not known; it is not taken from the line before.
    EXPECT_EQ(lines[5].split('\t')[5], "NODATA");
    EXPECT_EQ(lines[6], "003\tNODATA\tNODATA\tNODATA\tNODATA\tNODATA");
    EXPECT_TRUE(lines[362].startsWith("359\t"));
    for (const QByteArray& line : lines) EXPECT_FALSE(line.endsWith('\t'));
}

}  // namespace
