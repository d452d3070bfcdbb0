// The great-circle profile in export mode: records with and without a net, points without data,
// grid cells of the records read from the map grid, and what an export leaves of the profile.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>

#include "AppSettings.h"
#include "DirectElevation.h"
#include "Geodesy.h"
#include "GreatCircleProfile.h"
#include "MapData.h"
#include "SourcesSupport.h"

using namespace orv;

namespace {

class GreatCircleExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ResetMapData();
        ResetDirectElevation();
        for (int i = 0; i < LayerSlotCount; ++i) SourceKind[i] = int16_t(ElevationSource::None);
        EllipsoidA = 6378137.0;
        EllipsoidB = 6356752.314245;
        MaxPflPts = 999;
        SRTMuse = 1;
        // A tile of 250 m everywhere covering 45..46 N, 74..73 W.
        ASSERT_TRUE(testkit::WriteFile(dir.path() + "/N45W074.hgt",
                                       testkit::MakeHgtTile([](int, int) { return 250; })));
        SourceKind[0] = int16_t(ElevationSource::SRTM);
        SourcePath[0] = dir.path();
        buffer.open(QIODevice::WriteOnly);
    }
    void TearDown() override {
        ResetDirectElevation();
        SRTMuse = 0;
    }
    // The records as lines of fields.
    std::vector<QStringList> records() const {
        const QString text = QString::fromLatin1(buffer.data());
        EXPECT_TRUE(text.endsWith("\r\n"));
        std::vector<QStringList> out;
        for (const QString& line : text.split("\r\n", Qt::SkipEmptyParts)) out.push_back(line.split('\t'));
        return out;
    }
    // Length of the path between the antenna tips, km, as the profile mode reports it.
    double pathKm(double lat1, double lon1, double h1, double lat2, double lon2, double h2) {
        std::array<double, 1006> p{};
        double km = 0;
        ProfileTarget t{p.data(), 1005, &km};
        EXPECT_TRUE(GetProfile(lat1, lon1, h1, lat2, lon2, h2, t));
        return km;
    }

    QTemporaryDir dir;
    QBuffer buffer;
};

}  // namespace

TEST_F(GreatCircleExportTest, ThreeStepsWithANet) {
    const double lat1 = 45.2, lon1 = -73.9, lat2 = 45.6, lon2 = -73.3, h1 = 270, h2 = 300;
    const ProfileExportLink link{true, 450.0, 301.0};
    ASSERT_TRUE(GetProfileRecords(lat1, lon1, h1, lat2, lon2, h2, 3, buffer, link));
    const auto r = records();
    ASSERT_EQ(r.size(), 4u);
    // End records carry 11 fields, inner ones the two Fresnel fields as well.
    EXPECT_EQ(r[0].size(), 11);
    EXPECT_EQ(r[1].size(), 13);
    EXPECT_EQ(r[2].size(), 13);
    EXPECT_EQ(r[3].size(), 11);
    const double d = pathKm(lat1, lon1, h1, lat2, lon2, h2);
    EXPECT_EQ(r[0][0], "0000.0000");
    EXPECT_EQ(r[3][0], QString::asprintf("%09.4f", d));
    EXPECT_EQ(r[1][0], QString::asprintf("%09.4f", d / 3));
    EXPECT_EQ(r[0][5], "45.200000");
    EXPECT_EQ(r[0][6], "-073.900000");
    EXPECT_EQ(r[3][5], "45.600000");
    EXPECT_EQ(r[3][6], "-073.300000");
    const double kFactor = (1 - 0.04665 * std::exp(301.0 / 179.3)) / 12.75;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const double f = i / 3.0;
        EXPECT_EQ(r[i][1], "0250.0");
        EXPECT_EQ(r[i][2], "255");  // no land cover: class 255 with no clutter
        EXPECT_EQ(r[i][3], "0");
        EXPECT_EQ(r[i][4], "000.0");
        EXPECT_EQ(r[i][7], "0000.0");  // tile files: no grid cell
        EXPECT_EQ(r[i][8], "0000.0");
        const double ray = h1 + (h2 - h1) * f - f * (1 - f) * d * d * kFactor;
        EXPECT_NEAR(r[i][9].toDouble(), ray, 0.051);
        EXPECT_NEAR(r[i][10].toDouble(), ray - 250, 0.051);
        if (i == 1 || i == 2) {
            const double fresnel = std::sqrt(f * (1 - f) * d / 450.0) / 0.001827906;
            EXPECT_NEAR(r[i][11].toDouble(), fresnel, 0.051);
            EXPECT_NEAR(r[i][12].toDouble(), (ray - 250) / fresnel, 0.0051);
            EXPECT_TRUE(QRegularExpression("^-?\\d{4,}\\.\\d{2}$").match(r[i][12]).hasMatch())
                << r[i][12].toStdString();
        }
    }
}

TEST_F(GreatCircleExportTest, WithoutANetTheRayBendsWithTheStandardEarth) {
    const double lat1 = 45.2, lon1 = -73.9, lat2 = 45.6, lon2 = -73.3;
    // A low ray: the clearance below ground keeps its sign in front of the zeros.
    ASSERT_TRUE(GetProfileRecords(lat1, lon1, 240, lat2, lon2, 245, 3, buffer, ProfileExportLink{}));
    const auto r = records();
    ASSERT_EQ(r.size(), 4u);
    const double d = pathKm(lat1, lon1, 240, lat2, lon2, 245);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r[i].size(), 11) << i;
        const double f = i / 3.0;
        const double ray = 240 + 5 * f - f * (1 - f) * d * d / 12.75;
        EXPECT_NEAR(r[i][9].toDouble(), ray, 0.051) << i;
    }
    EXPECT_EQ(r[0][10], "-0010.0");
    EXPECT_TRUE(r[1][10].startsWith("-00")) << r[1][10].toStdString();
}

TEST_F(GreatCircleExportTest, PointsWithoutDataStopAfterTheLongitude) {
    // From inside the tile to 1.4 degrees east of it: the later points have no data.
    ASSERT_TRUE(
        GetProfileRecords(45.5, -73.6, 300, 45.5, -71.6, 300, 4, buffer, ProfileExportLink{true, 100, 301}));
    const auto r = records();
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].size(), 11);
    EXPECT_EQ(r[1].size(), 13);  // near -73.1, still on the tile
    for (int i = 2; i < 5; ++i) {
        ASSERT_EQ(r[i].size(), 8) << i;  // seven fields and the trailing TAB
        EXPECT_EQ(r[i][1], "NODATA");
        EXPECT_EQ(r[i][7], "");
    }
    EXPECT_EQ(r[4][6], "-071.600000");

    // With SRTMuse 2 an export where no point has data fails; with 1 it does not.
    buffer.buffer().clear();
    buffer.seek(0);
    SRTMuse = 2;
    EXPECT_FALSE(GetProfileRecords(10.1, 10.1, 0, 10.2, 10.2, 0, 3, buffer, ProfileExportLink{}));
    EXPECT_EQ(records().size(), 4u);
    SRTMuse = 1;
    EXPECT_TRUE(GetProfileRecords(10.1, 10.1, 0, 10.2, 10.2, 0, 3, buffer, ProfileExportLink{}));
}

TEST_F(GreatCircleExportTest, GridCellsFromTheMap) {
    SRTMuse = 0;
    testkit::SetUpMap(11.5, 57.5, 30, 40, 40);
    ASSERT_TRUE(ComputeMapCorners(MapInfo));
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 40; ++y) MapGrid.at(x, y) = int16_t(10 * x + y);
    // From inside the map to well beyond its east edge.
    ASSERT_TRUE(GetProfileRecords(57.45, 11.4, 100, 57.55, 13.0, 100, 10, buffer, ProfileExportLink{}));
    const auto r = records();
    ASSERT_EQ(r.size(), 11u);
    int inside = 0;
    for (const QStringList& rec : r) {
        if (rec[1] == "NODATA") continue;
        ++inside;
        ASSERT_EQ(rec.size(), 11);
        const int col = int(rec[7].toDouble()), row = int(rec[8].toDouble());
        ASSERT_TRUE(MapGrid.contains(col, row));
        EXPECT_EQ(rec[1].toDouble(), MapGrid.at(col, row));
        float c = 0, rw = 0, e = 0;
        ASSERT_TRUE(GetElevationAt(rec[6].toFloat(), rec[5].toFloat(), c, rw, e));
        EXPECT_EQ(int(c), col);
    }
    EXPECT_GE(inside, 1);
    EXPECT_LT(inside, 11);
}

TEST_F(GreatCircleExportTest, ExportLeavesTheProfileAlone) {
    std::array<double, 1006> p{};
    double km = 0, az = 0;
    float lo = 0, hi = 0;
    ProfileTarget t{p.data(), 1005, &km, &az, &lo, &hi};
    ASSERT_TRUE(GetProfile(45.2, -73.9, 0, 45.3, -73.8, 0, t));
    const auto kept = p;
    const double keptKm = km;
    double intervals = -1;
    ASSERT_TRUE(
        GetProfileRecords(45.4, -73.6, 0, 45.6, -73.1, 0, 7, buffer, ProfileExportLink{}, &intervals));
    EXPECT_EQ(p, kept);
    EXPECT_EQ(km, keptKm);
    EXPECT_EQ(intervals, -1);
    EXPECT_GT(PathAngle, 0);

    // Degenerate points write nothing and report 0 intervals.
    buffer.buffer().clear();
    buffer.seek(0);
    EXPECT_TRUE(GetProfileRecords(0, 0, 0, 45.6, -73.1, 0, 7, buffer, ProfileExportLink{}, &intervals));
    EXPECT_EQ(intervals, 0);
    EXPECT_TRUE(buffer.data().isEmpty());
}

TEST_F(GreatCircleExportTest, RefusedInputsWriteNothing) {
    struct Case {
        int32_t steps;
        ProfileExportLink link;
    };
    // No steps to divide the path by, or a net without a frequency for the Fresnel radius.
    for (const Case c : {Case{0, {}}, Case{-3, {}}, Case{3, {true, 0, 301}}, Case{3, {true, -5, 301}}}) {
        buffer.buffer().clear();
        buffer.seek(0);
        EXPECT_FALSE(GetProfileRecords(45.2, -73.9, 0, 45.3, -73.8, 0, c.steps, buffer, c.link)) << c.steps;
        EXPECT_TRUE(buffer.data().isEmpty());
    }
    // A device that takes no writes fails the export.
    QBuffer closed;
    EXPECT_FALSE(GetProfileRecords(45.2, -73.9, 0, 45.3, -73.8, 0, 3, closed, ProfileExportLink{}));
}
