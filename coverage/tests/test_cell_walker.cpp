// The cartesian cell walk: cell counts and the centre rule of the selection, one link per cell that
// agrees with the unit-based link services, rows in order with a stop, the unit table left alone,
// and the same rows and the same painted picture on one thread and on many.
#include <gtest/gtest.h>

#include <QPainter>

#include "CellWalker.h"
#include "CoverageWorld.h"

using namespace orv;
using namespace orv::covtest;

namespace {

PicData MapPictureData() {
    PicData p;
    p.Pictype = PicMap;
    p.lon1 = p.lon4 = MapBounds.lon1;
    p.lon2 = p.lon3 = MapBounds.lon2;
    p.lat1 = p.lat2 = MapBounds.lat1;
    p.lat3 = p.lat4 = MapBounds.lat3;
    return p;
}

class CellWalk : public ::testing::Test {
protected:
    void SetUp() override { StartCoverageWorld(); }
    void TearDown() override { lib32::Unload(); }

    CellLinkEnd end(int16_t fixed) {
        CellLinkEnd e;
        e.unit = fixed;
        e.mobile = 2;
        e.net = 1;
        e.longitude = Units(fixed).Longitude;
        e.latitude = Units(fixed).Latitude;
        e.groundElevation = Units(fixed).Elevation;
        EXPECT_TRUE(LoadLinkParams(e.link, fixed, 2, 1));
        return e;
    }
    CellWalkSetup setup(int size) {
        CellWalkSetup s;
        s.grid = CellGrid::Make(kCells, kCells, size);
        s.picture = MapPictureData();
        s.pictureWidth = s.pictureHeight = kCells;
        s.ends.push_back(end(1));
        return s;
    }
};

TEST(CellGridGeometry, CountsRoundHalvesToEvenAndSelectByCentre) {
    struct Case {
        int width, size, columns;
    } cases[] = {{1002, 5, 200}, {1003, 5, 201}, {1005, 10, 100}, {1015, 10, 102}, {20, 50, 0}, {0, 5, 0}};
    for (const Case& c : cases) {
        const CellGrid g = CellGrid::Make(c.width, c.width, c.size);
        EXPECT_EQ(g.columns(), c.columns) << c.width << " / " << c.size;
        EXPECT_EQ(g.nx, c.columns - 1);
    }
    // Large pictures stay in 32 bits: 40000 pixels in cells of 1.
    const CellGrid big = CellGrid::Make(40000, 3, 1);
    EXPECT_EQ(big.nx, 39999);
    EXPECT_EQ(big.x0(39999), 39999);

    CellGrid g = CellGrid::Make(100, 100, 10);
    g.select(QRect(15, 20, 30, 10));  // left 15, right 45, top 20, bottom 30
    // Centres 5, 15, 25, 35, 45: the left edge is in, the right edge out.
    EXPECT_FALSE(g.columnInside(0));
    EXPECT_TRUE(g.columnInside(1));
    EXPECT_TRUE(g.columnInside(3));
    EXPECT_FALSE(g.columnInside(4));
    EXPECT_FALSE(g.rowInside(1));  // centre 15
    EXPECT_TRUE(g.rowInside(2));   // centre 25
    EXPECT_FALSE(g.rowInside(3));  // centre 35
    EXPECT_EQ(g.box(2, 3), QRect(20, 30, 10, 10));
}

TEST_F(CellWalk, OneLinkAgreesWithTheUnitBasedServices) {
    const CellLinkEnd e = end(1);
    // A few cells: the mobile moved there and the program's own link state computed as before.
    const float points[][2] = {{EastEdge() - 0.01f, 46.42f}, {WestEdge() + 0.02f, 46.58f}, {8.2f, 46.51f}};
    for (const auto& p : points) {
        LinkContext ctx = e.link;
        const CellLink l = ComputeCellLink(e, ctx, p[0], p[1]);
        ASSERT_TRUE(l.profile);
        ASSERT_TRUE(l.ok);

        const UnitRecord saved = Units(2);
        Units(2).Longitude = p[0];
        Units(2).Latitude = p[1];
        ASSERT_TRUE(LoadLinkParams(1, 2, 1));
        ASSERT_GT(ProfileFromMap(1, 2), 0);
        Profile[3] = Units(1).Elevation;
        ASSERT_TRUE(RunLinkModel(1, 2, 1, 1).ok);
        Units(2) = saved;
        EXPECT_FLOAT_EQ(l.totalLoss, static_cast<float>(LinkParams.TotalLoss));
        EXPECT_DOUBLE_EQ(l.pathAzimuth, PathAzimuth);
    }
    // The fixed unit's own grid cell has no profile.
    LinkContext ctx = e.link;
    EXPECT_FALSE(ComputeCellLink(e, ctx, Units(1).Longitude, Units(1).Latitude).profile);
}

TEST_F(CellWalk, PatternGainLooksFromTheFixedUnitTowardTheCell) {
    CellLinkEnd e = end(1);
    e.pattern.fill(-20.0f);
    e.pattern[0] = 5.0f;  // front beam only
    e.antennaAzimuth = 90.0f;
    LinkContext ctx = e.link;
    const float east = Units(1).Longitude + 0.05f, lat = Units(1).Latitude;
    EXPECT_FLOAT_EQ(ComputeCellLink(e, ctx, east, lat).patternGain, 5.0f);
    EXPECT_FLOAT_EQ(ComputeCellLink(e, ctx, Units(1).Longitude - 0.05f, lat).patternGain, -20.0f);
    // The cell at the model's A end: the same direction seen from the fixed unit.
    e.fixedIsA = false;
    ASSERT_TRUE(LoadLinkParams(e.link, 2, 1, 1));
    ctx = e.link;
    EXPECT_FLOAT_EQ(ComputeCellLink(e, ctx, east, lat).patternGain, 5.0f);
}

TEST_F(CellWalk, RowsComeInOrderAndStopEndsTheWalk) {
    const UnitRecord mobile = Units(2);
    CellWalkSetup s = setup(9);
    std::vector<int> seen;
    int64_t computed = 0, noProfile = 0;
    const CellWalkOutcome all = WalkCells(
        s,
        [&](const CellRow& row) {
            seen.push_back(row.y);
            for (int x = 0; x < s.grid.columns(); ++x) {
                if (!row.isComputed(x)) continue;
                ++computed;
                if (!row.at(x, 0).profile) ++noProfile;
            }
        },
        {}, 4);
    ASSERT_EQ(static_cast<int>(seen.size()), s.grid.rows());
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], static_cast<int>(i));
    EXPECT_FALSE(all.stopped);
    EXPECT_EQ(all.failedLinks, 0);
    // 27 x 27 cells of 9 pixels on a 241-pixel picture; the last column's centre (238.5) is on it.
    EXPECT_EQ(s.grid.columns(), 27);
    EXPECT_EQ(computed, 27 * 27);
    EXPECT_LE(noProfile, 1);  // at most the fixed unit's own cell
    // The moving end is a position: the unit record is never written.
    EXPECT_EQ(Units(2).Longitude, mobile.Longitude);
    EXPECT_EQ(Units(2).Latitude, mobile.Latitude);

    seen.clear();
    const CellWalkOutcome stopped =
        WalkCells(s, [&](const CellRow& row) { seen.push_back(row.y); }, [](int y) { return y < 4; }, 4);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.rowsDone, 5);
    EXPECT_EQ(seen.back(), 4);

    // Only the selection: rows and columns by their centres.
    s.grid.select(QRect(50, 60, 40, 20));
    int64_t inside = 0;
    WalkCells(
        s,
        [&](const CellRow& row) {
            for (int x = 0; x < s.grid.columns(); ++x)
                if (row.isComputed(x)) {
                    ++inside;
                    EXPECT_TRUE(s.grid.inside(x, row.y));
                }
        },
        {}, 2);
    // Centres 49.5 (out) 58.5 .. 85.5 (4 columns), rows 58.5 (out), 67.5, 76.5 (2 rows).
    EXPECT_EQ(inside, 8);
}

TEST_F(CellWalk, OneAndManyThreadsPaintTheSamePicture) {
    Units(3) = Units(1);
    Units(3).Longitude = WestEdge() + 0.03f;
    Units(3).Latitude = 46.57f;
    Units(3).Elevation = HillAt(30, 200);
    Membership(1, 3) = MemberBit;
    MemberSystem(1, 3) = 1;
    CellWalkSetup s = setup(4);
    s.ends.push_back(end(3));
    s.ends[1].pattern.fill(-6.0f);
    s.ends[1].pattern[0] = 3.0f;
    s.ends[1].antennaAzimuth = 120.0f;

    const auto paint = [&](int threads) {
        QImage img(kCells, kCells, QImage::Format_ARGB32_Premultiplied);
        img.fill(QColor(200, 200, 200));
        QPainter p(&img);
        std::vector<float> losses;
        WalkCells(
            s,
            [&](const CellRow& row) {
                for (int x = 0; x < s.grid.columns(); ++x) {
                    if (!row.isComputed(x)) continue;
                    for (int e = 0; e < 2; ++e) losses.push_back(row.at(x, e).totalLoss);
                    const float best = std::min(row.at(x, 0).totalLoss - row.at(x, 0).patternGain,
                                                row.at(x, 1).totalLoss - row.at(x, 1).patternGain);
                    const int shade = std::clamp(static_cast<int>(best * 10) % 256, 0, 255);
                    p.fillRect(s.grid.box(x, row.y), QColor(shade, 255 - shade, shade / 2));
                }
            },
            {}, threads);
        p.end();
        return std::make_pair(img, losses);
    };
    const auto one = paint(1);
    const auto many = paint(6);
    ASSERT_EQ(one.second.size(), many.second.size());
    EXPECT_EQ(one.second, many.second);
    ASSERT_EQ(one.first.sizeInBytes(), many.first.sizeInBytes());
    EXPECT_EQ(0, std::memcmp(one.first.constBits(), many.first.constBits(), one.first.sizeInBytes()));
    // Not a trivial picture: the losses vary over the map.
    const auto [lo, hi] = std::minmax_element(one.second.begin(), one.second.end());
    EXPECT_GT(*hi - *lo, 20.0f);
}

}  // namespace
