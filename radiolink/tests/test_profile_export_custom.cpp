// The path profile export file in Custom mode: a fresh great-circle sampling between the two
// units, with the link's antenna tops and net.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>

#include "AppSettings.h"
#include "Geodesy.h"
#include "LinkModel.h"
#include "MapData.h"
#include "NetFileCodec.h"
#include "NetModel.h"
#include "ProfileExport.h"

using namespace orv;

namespace {

class ProfileExportCustomTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        ResetLinkState();
        ResetNetworks();
        ResetMapData();
        ResetProfileExport();
        SRTMuse = 0;
        EllipsoidA = 6378137.0;
        EllipsoidB = 6356752.314245;
        // A 40 x 40 km map at 57.5 N 11.5 E whose ground is 200 m everywhere.
        MapGrid.allocate(100, 100);
        MapInfo.lon = 11.5f;
        MapInfo.lat = 57.5f;
        MapInfo.heightKm = 40;
        ASSERT_TRUE(ComputeMapCorners(MapInfo));
        for (int16_t& e : MapGrid.cells()) e = 200;

        NetModel.allocate(1, 10, 10);
        Units(1).Name = QStringLiteral("West");
        Units(1).Latitude = 57.45f;
        Units(1).Longitude = 11.40f;
        Units(1).Elevation = 210;
        Units(2).Name = QStringLiteral("East");
        Units(2).Latitude = 57.55f;
        Units(2).Longitude = 11.60f;
        Units(2).Elevation = 190;
        LinkParams.HeightA = 15;
        LinkParams.HeightB = 40;
        LinkParams.Frequency = 450;
        LinkParams.Refractivity = 301;
        // The Original profile stays as the link window left it.
        Profile[1] = 5;
        Profile[3] = 1;
    }

    // The records after the 20 header lines, as lists of fields.
    static std::vector<QStringList> Records(const QByteArray& bytes) {
        const QStringList lines = FromNetText(bytes).split("\r\n");
        EXPECT_EQ(lines.last(), "");
        std::vector<QStringList> out;
        for (qsizetype i = 20; i + 1 < lines.size(); ++i) out.push_back(lines[i].split('\t'));
        return out;
    }
};

TEST_F(ProfileExportCustomTest, RecordCountsFollowTheChoice) {
    for (int16_t n : {int16_t(3), int16_t(10), MaxProfileRecords}) {
        ProfileRecords = n;
        const QByteArray bytes = ProfileExportBytes(1, 2, 1);
        EXPECT_TRUE(FromNetText(bytes).split("\r\n").value(13) == "Start");
        EXPECT_EQ(Records(bytes).size(), size_t(n) + 1) << n;
    }
    EXPECT_EQ(Profile[1], 5.0);
    EXPECT_EQ(Profile[3], 1.0);
}

TEST_F(ProfileExportCustomTest, EndsRunFromTransmitterToReceiverAntennaTops) {
    ProfileRecords = 4;
    const auto r = Records(ProfileExportBytes(1, 2, 1));
    ASSERT_EQ(r.size(), 5u);
    ASSERT_EQ(r.front().size(), 11);
    ASSERT_EQ(r.back().size(), 11);
    EXPECT_EQ(r.front()[0], "0000.0000");
    // The units' positions are single precision: the records hold them to six decimals.
    EXPECT_NEAR(r.front()[5].toDouble(), Units(1).Latitude, 1e-6);
    EXPECT_NEAR(r.front()[6].toDouble(), Units(1).Longitude, 1e-6);
    EXPECT_NEAR(r.back()[5].toDouble(), Units(2).Latitude, 1e-6);
    EXPECT_NEAR(r.back()[6].toDouble(), Units(2).Longitude, 1e-6);
    // The beam leaves the transmitter's antenna top and reaches the receiver's.
    EXPECT_EQ(r.front()[9], "0225.0");
    EXPECT_EQ(r.back()[9], "0230.0");
    EXPECT_EQ(r.front()[10], "0025.0");
    // With a net the inner records carry the Fresnel radius and the clearance ratio.
    for (size_t k = 1; k + 1 < r.size(); ++k) EXPECT_EQ(r[k].size(), 13) << k;
}

TEST_F(ProfileExportCustomTest, WithoutNetNoFresnelFields) {
    ProfileRecords = 4;
    LinkParams.Frequency = 0;
    const QByteArray bytes = ProfileExportBytes(1, 2, 0);
    const QStringList lines = FromNetText(bytes).split("\r\n");
    EXPECT_EQ(lines.value(19), "1.333");
    const auto r = Records(bytes);
    ASSERT_EQ(r.size(), 5u);
    for (const QStringList& rec : r) EXPECT_EQ(rec.size(), 11);
}

}  // namespace
