// The sample project as the program opens it: the networks file brings its map and picture, and
// the net's units stand on that map.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSize>
#include <cmath>

#include "AppSettings.h"
#include "MapData.h"
#include "MapFile.h"
#include "NetFileCodec.h"
#include "NetworksFile.h"
#include "PicData.h"
#include "PictureStore.h"
#include "SampleProject.h"
#include "ScriptedAnswers.h"

using namespace orv;

namespace {

QString SampleFile(const QString& name) {
    return QStringLiteral(ORV_BIN_DIR "/sample/") + name;
}

class SampleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetNetworks();
        ResetAppSettings();
        ResetMapData();
        NetworkServices s;
        s.screenSize = [] { return QSize(1024, 768); };
        s.openPicture = [this](const QString& p) { opened << p; };
        SetNetworkServices(s);
        // As the program finds a map named without folder: beside the networks file in use.
        MapFileServices m;
        m.currentNetFile = [] { return CurrentNetFile; };
        SetMapFileServices(m);
        AllocNetworks(25, 50, 25);
    }
    void TearDown() override {
        SetNetworkServices({});
        SetMapFileServices({});
        ResetNetworks();
        ResetAppSettings();
        ResetMapData();
    }
    testkit::TempWorkspace workspace;
    QStringList opened;
};

TEST_F(SampleTest, NetworksFileBringsMapPictureAndUnitsOnTheMap) {
    ASSERT_TRUE(OpenNetworks(SampleFile(QStringLiteral("Sample.net"))));

    // The map was read from the file it names.
    ASSERT_EQ(MapGrid.width(), SampleMapSide);
    ASSERT_EQ(MapGrid.height(), SampleMapSide);
    EXPECT_LT(MapBounds.lon1, MapBounds.lon3);
    EXPECT_LT(MapBounds.lat3, MapBounds.lat1);
    EXPECT_GT(MapInfo.hmax, MapInfo.hmin);

    // The picture it lists exists and is opened.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(QFileInfo(opened.front()).isFile()) << opened.front().toStdString();

    // A net with several members, each placed on the map at the height of its cell and given a
    // system the file defines.
    ASSERT_GE(Nets.upper(), 1);
    int members = 0;
    for (int u = 1; u <= Units.upper(); ++u) {
        const UnitRecord& unit = Units(u);
        if (!(Membership(1, u) & MemberBit)) {
            EXPECT_FALSE(unit.placed() && unit.Enabled) << u;
            continue;
        }
        ++members;
        SCOPED_TRACE(unit.Name.toStdString());
        EXPECT_TRUE(unit.placed());
        EXPECT_NE(unit.Enabled, 0);
        EXPECT_TRUE(unit.Name.startsWith(QStringLiteral("Sample")));
        float col = 0, row = 0, elev = 0;
        ASSERT_TRUE(GetElevationAt(unit.Longitude, unit.Latitude, col, row, elev));
        EXPECT_EQ(unit.Elevation, elev);
        const int system = MemberSystem(1, u);
        ASSERT_TRUE(Systems.contains(system));
        EXPECT_TRUE(Systems(system).Name.startsWith(QStringLiteral("Sample")));
        EXPECT_GT(Systems(system).TxPower, 0);
    }
    EXPECT_GE(members, 4);
    EXPECT_LE(members, 6);
}

TEST_F(SampleTest, PictureCoversTheMapAndItsHeights) {
    ASSERT_TRUE(OpenMap(SampleFile(QStringLiteral("Sample.map"))));
    const QString picture = SampleFile(QStringLiteral("Sample.bmp"));
    const QImage image(picture);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(MapGrid.width(), MapGrid.height()));

    const auto georef = FindGeoref(picture);
    ASSERT_TRUE(georef.has_value());
    EXPECT_EQ(georef->kind, PicMap);
    const std::array<float, 8> expected{MapBounds.lon1, MapBounds.lat1, MapBounds.lon2, MapBounds.lat2,
                                        MapBounds.lon3, MapBounds.lat3, MapBounds.lon4, MapBounds.lat4};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(georef->corners[i], expected[i], 1e-4) << i;

    // Hills and a ridge, not a flat plate: the grid spans a real range of heights.
    int16_t low = MapGrid.at(0, 0), high = low;
    for (int16_t h : MapGrid.cells()) {
        low = std::min(low, h);
        high = std::max(high, h);
    }
    EXPECT_GE(high - low, 200);
    EXPECT_GE(low, 0);
}

TEST_F(SampleTest, FilesAreWhatTheGeneratorMakes) {
    const SampleMap map = MakeSampleMap();
    QFile mapFile(SampleFile(QStringLiteral("Sample.map")));
    ASSERT_TRUE(mapFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(mapFile.readAll(), SampleMapFileBytes(map));

    QFile netFile(SampleFile(QStringLiteral("Sample.net")));
    ASSERT_TRUE(netFile.open(QIODevice::ReadOnly));
    NetworksContent read;
    QString message;
    ASSERT_TRUE(ReadNetworksFile(netFile.readAll(), read, message)) << message.toStdString();
    EXPECT_EQ(read.model, MakeSampleModel(map));
    EXPECT_EQ(read.mapFile, QStringLiteral("Sample.map"));
}

}  // namespace
