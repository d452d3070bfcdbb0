// With the elevation files in use, the radio link and the link table take their profiles along the
// great circle from the files, also where no map is loaded: here the real SRTM3 tile N57E011.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "AppSettings.h"
#include "DirectElevation.h"
#include "GreatCircleProfile.h"
#include "LinkMatrix.h"
#include "LinkMatrixEngine.h"
#include "LinkModel.h"
#include "LinkProfile.h"
#include "MapData.h"
#include "NetModel.h"
#include "OrvLibrary.h"
#include "RecordingTaskView.h"
#include "ScriptedAnswers.h"
#include "Task.h"

using namespace orv;

namespace {

class LinkFileProfile : public ::testing::Test {
protected:
    void SetUp() override {
        lib32::SetLibraryPath(QString(ORV_BIN_DIR) + "/liborvesa32.so");
        ResetNetworks();
        ResetMapData();  // no map grid at all
        ResetLinkState();
        ResetDirectElevation();
        ResetTaskState();
        SetTaskView(&view);
        SourceKind[0] = int16_t(ElevationSource::SRTM);
        SourcePath[0] = QStringLiteral(ORV_TEST_DATA "/srtm3");
        MaxPflPts = 157;
        AllocNetworks(1, 10, 10);
        Systems(1).TxPower = 10;
        Systems(1).RxThreshold = -110;
        Systems(1).AntennaHeight = 10;
        Nets(1).Topology = 256;  // a visible voice net
        place(1, 57.20f, 11.20f);
        place(2, 57.70f, 11.80f);
        for (int u = 3; u <= 10; ++u) Units(u).Enabled = 0;
    }
    void TearDown() override {
        SRTMuse = 0;
        SourceKind[0] = 0;
        SourcePath[0].clear();
        ResetDirectElevation();
        SetTaskView(nullptr);
        ResetTaskState();
        LinkMatrix.shrink();
        lib32::Unload();
    }
    static void place(int u, float lat, float lon) {
        Units(u).Latitude = lat;
        Units(u).Longitude = lon;
        Units(u).Enabled = -1;
        float e = 0;
        ASSERT_GE(FileHeight(lat, lon, e), 0);
        Units(u).Elevation = e;
        Membership(1, u) = MemberBit;  // command role
        MemberSystem(1, u) = 1;
    }

    testkit::RecordingTaskView view;
    testkit::ScriptedAnswers answers;
};

TEST_F(LinkFileProfile, TheLinkWindowsProfileFollowsTheGreatCircleBetweenTheAntennaTops) {
    QImage picture(400, 200, QImage::Format_RGB32);
    SRTMuse = 0;
    EXPECT_EQ(ShowLinkProfile(1, 2, 1, picture).n, 0);  // no map: no grid profile
    SRTMuse = 1;
    const LinkProfileResult r = ShowLinkProfile(1, 2, 1, picture);
    ASSERT_EQ(r.n, 157);  // about 47 km: far more than 157 steps of 30 m
    EXPECT_TRUE(r.modelOk);
    // The same great circle computed on its own.
    std::array<double, ProfileSize> p{};
    double distance = 0, azimuth = 0;
    float lo = 0, hi = 0;
    ProfileTarget t{p.data(), MaxProfileIntervals + 4, &distance, &azimuth, &lo, &hi};
    ASSERT_TRUE(GetProfile(Units(1).Latitude, Units(1).Longitude, Units(1).Elevation + 10, Units(2).Latitude,
                           Units(2).Longitude, Units(2).Elevation + 10, t));
    EXPECT_DOUBLE_EQ(PathDistance, distance);
    EXPECT_DOUBLE_EQ(PathAzimuth, azimuth);
    EXPECT_DOUBLE_EQ(Profile[80 + 3], p[80 + 3]);
    // The ends stand on the units' own ground.
    EXPECT_DOUBLE_EQ(Profile[3], Units(1).Elevation);
    EXPECT_DOUBLE_EQ(Profile[157 + 3], Units(2).Elevation);
}

TEST_F(LinkFileProfile, TheLinkTableComputesPairsFromTheFilesWithoutAMap) {
    SRTMuse = 0;
    ComputeLinkMatrix(false);
    EndTask();
    EXPECT_EQ(LinkMatrix.direct(1, 1, 2), 0);  // no grid profile
    SRTMuse = 1;
    ComputeLinkMatrix(false);
    EndTask();
    EXPECT_GE(LinkMatrix.direct(1, 1, 2), 1);
    // Same quality as the window's own run of the pair.
    QImage picture(400, 200, QImage::Format_RGB32);
    const LinkProfileResult r = ShowLinkProfile(1, 2, 1, picture);
    ASSERT_TRUE(r.modelOk);
    EXPECT_EQ(LinkMatrix.direct(1, 1, 2), DirectEntryFor(r.margin).direct);
}

TEST_F(LinkFileProfile, TheLinkTableFromTheFilesIsTheSameOnOneThreadAndSeveral) {
    // Ten units over the tile, a rebroadcast member among command members and subordinates.
    for (int u = 1; u <= 10; ++u) {
        place(u, 57.05f + 0.09f * u, 11.05f + 0.9f * static_cast<float>(std::fmod(u * 0.37, 1.0)));
        Membership(1, u) = static_cast<uint8_t>(MemberBit | (u == 5 ? 2 : u % 3 == 0 ? 0 : 1));
    }
    SRTMuse = 1;
    ComputeLinkMatrix(false, 1);
    EndTask();
    const LinkMatrixTable one = LinkMatrix;
    int computed = 0, reached = 0, failed = 0;
    for (int a = 1; a <= 10; ++a)
        for (int b = a + 1; b <= 10; ++b) {
            computed += one.direct(1, a, b) != 0;
            reached += one.direct(1, a, b) >= 50;
            failed += one.direct(1, a, b) >= 1 && one.direct(1, a, b) < 50;
        }
    EXPECT_GT(computed, 20);
    EXPECT_GT(reached, 0);
    EXPECT_GT(failed, 0);
    // The window thread's own reader keeps working beside the workers' ones.
    float before = 0;
    ASSERT_GE(FileHeight(57.5, 11.5, before), 0);
    for (int threads : {6, 3}) {
        SCOPED_TRACE(threads);
        ComputeLinkMatrix(false, threads);
        EndTask();
        for (int a = 1; a <= 10; ++a)
            for (int b = 1; b <= 10; ++b) EXPECT_EQ(LinkMatrix(1, a, b), one(1, a, b)) << a << "-" << b;
    }
    EXPECT_TRUE(TileFileOpen(TileReader::Srtm));
    float after = 0;
    ASSERT_GE(FileHeight(57.5, 11.5, after), 0);
    EXPECT_EQ(after, before);
}

}  // namespace
