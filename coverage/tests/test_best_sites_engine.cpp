// The best-site search engine: the classes and legend thresholds, the reach of one mobile position
// against the link computed with the centre unit placed at each cell, a margin of exactly 0 dB, the
// selection's centre rule, a stop, and the counts on one thread and on many.
#include <gtest/gtest.h>

#include "BestSites.h"
#include "InterferenceWorld.h"
#include "PicTransform.h"

using namespace orv;
using namespace orv::covtest;

namespace {

class BestSitesEngine : public ::testing::Test {
protected:
    void SetUp() override {
        StartCoverageWorld();
        for (int u = 3; u <= 6; ++u) {
            Membership(1, u) = MemberBit;
            MemberSystem(1, u) = 2;
            Units(u).Enabled = -1;
            Units(u).Longitude = ColumnLon(30.0f + 40 * (u - 3));
            Units(u).Latitude = RowLat(40.0f + 45 * (u - 3));
            Units(u).Elevation = HillAt(30 + 40 * (u - 3), 240 - (40 + 45 * (u - 3)));
        }
    }
    void TearDown() override { lib32::Unload(); }

    // A mobile position at unit u, with its stored elevation at the mobile's end.
    CellLinkEnd position(int16_t u) {
        CellLinkEnd p;
        EXPECT_TRUE(LoadLinkParams(p.link, 1, u, 1));
        p.unit = u;
        p.mobile = 1;
        p.net = 1;
        p.fixedIsA = false;
        p.longitude = Units(u).Longitude;
        p.latitude = Units(u).Latitude;
        p.groundElevation = Units(u).Elevation;
        return p;
    }
    BestSitesSetup setup(int cellSize, std::initializer_list<int16_t> units,
                         std::optional<QRect> selection = std::nullopt) {
        BestSitesSetup s;
        s.centre = 1;
        s.net = 1;
        CellGrid g = CellGrid::Make(kCells, kCells, cellSize);
        if (selection) g.select(*selection);
        const PicData pic = GridPicture();
        LayBestSitesCells(s, g, [&](float x, float y, float& lon, float& lat) {
            return PixelToLonLat(pic, kCells, kCells, x, y, lon, lat);
        });
        for (int16_t u : units) s.positions.push_back(position(u));
        return s;
    }
};

}  // namespace

TEST(BestSitesClasses, ClassesAndThresholdsAgainstTheMinimum) {
    const struct {
        double percent, minimum;
        int want;
    } cases[] = {{95, 90, 6},    {100, 90, 11}, {89, 90, 0},    {90, 90, 1}, {0, 0, 1},    {100, 0, 11},
                 {99.99, 0, 10}, {55, 50, 2},   {54.99, 50, 1}, {0, 99, 0},  {100, 99, 11}};
    for (const auto& c : cases)
        EXPECT_EQ(BestSitesClass(c.percent, c.minimum), c.want) << c.percent << "/" << c.minimum;
    const std::array<float, 11> t = BestSitesThresholds(90);
    EXPECT_FLOAT_EQ(t[0], 90);
    EXPECT_FLOAT_EQ(t[6], 96);
    EXPECT_FLOAT_EQ(t[10], 100);
    // A cell in class i+1 starts at threshold i.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(BestSitesClass(t[static_cast<size_t>(i)], 90), i + 1) << i;
}

TEST_F(BestSitesEngine, OnePositionReachesWhereTheLinkFromTheCellHasAMargin) {
    const BestSitesSetup s = setup(16, {2});
    const BestSitesOutcome out = RunBestSites(s, {}, 0);
    ASSERT_EQ(out.used, 1);
    // The link computation with the centre unit standing at each cell, on the program's link state.
    const UnitRecord centre = Units(1);
    int reached = 0, compared = 0;
    for (int r = 0; r < s.rows; ++r)
        for (int c = 0; c < s.columns; ++c) {
            const size_t at = s.cell(c, r);
            ASSERT_TRUE(s.rated[at]);
            Units(1).Longitude = s.longitude[at];
            Units(1).Latitude = s.latitude[at];
            ASSERT_TRUE(LoadLinkParams(1, 2, 1));
            const int n = ProfileFromMap(1, 2);
            if (n < 1) {
                EXPECT_EQ(out.reach[at], 0);
                continue;
            }
            Profile[static_cast<size_t>(n) + 3] = Units(2).Elevation;
            const LinkMargin m = RunLinkModel(1, 2, 1, 1);
            ASSERT_TRUE(m.ok);
            EXPECT_EQ(out.reach[at], m.value > 0 ? 1 : 0) << c << "," << r << " margin " << m.value;
            reached += m.value > 0;
            ++compared;
        }
    Units(1) = centre;
    EXPECT_GE(compared, 224);  // at most the mobile's own cell has no profile
    EXPECT_GT(reached, 20);
    EXPECT_LT(reached, compared);
}

TEST_F(BestSitesEngine, AMarginOfExactlyNothingDoesNotReach) {
    BestSitesSetup s = setup(40, {2});
    const BestSitesOutcome first = RunBestSites(s, {}, 1);
    // Lower the gains so that one reached cell has a margin of exactly 0 dB.
    size_t target = first.reach.size();
    for (size_t at = 0; at < first.reach.size(); ++at)
        if (first.reach[at]) target = at;
    ASSERT_LT(target, first.reach.size());
    LinkContext probe = s.positions[0].link;
    const CellLink l = ComputeCellLink(s.positions[0], probe, s.longitude[target], s.latitude[target]);
    const double margin = std::min(probe.GainAB, probe.GainBA) - probe.LinkParams.TotalLoss;
    s.positions[0].link.GainAB -= margin;
    s.positions[0].link.GainBA -= margin;
    ASSERT_TRUE(l.ok);
    const BestSitesOutcome second = RunBestSites(s, {}, 1);
    EXPECT_EQ(second.reach[target], 0);
}

TEST_F(BestSitesEngine, OnlyCellsWhoseCentreLiesInTheSelectionAreRated) {
    // Cells of 10 pixels: centres at 5, 15, ...; the selection's left and top edges on centres.
    const BestSitesSetup s = setup(10, {2}, QRect(15, 25, 30, 20));  // x 15..45, y 25..45
    for (int r = 0; r < s.rows; ++r)
        for (int c = 0; c < s.columns; ++c) {
            const bool inside = c >= 1 && c <= 3 && r >= 2 && r <= 3;
            EXPECT_EQ(s.rated[s.cell(c, r)] != 0, inside) << c << "," << r;
        }
    const BestSitesOutcome out = RunBestSites(s, {}, 0);
    for (size_t at = 0; at < out.reach.size(); ++at)
        if (!s.rated[at]) EXPECT_EQ(out.reach[at], 0);
}

TEST_F(BestSitesEngine, OneThreadAndManyCountTheSame) {
    const BestSitesSetup s = setup(12, {2, 3, 4, 5, 6});
    const BestSitesOutcome one = RunBestSites(s, {}, 1);
    const BestSitesOutcome many = RunBestSites(s, {}, 8);
    EXPECT_EQ(one.used, 5);
    EXPECT_EQ(many.used, 5);
    EXPECT_EQ(one.reach, many.reach);
    EXPECT_EQ(one.modelRuns, many.modelRuns);
    int best = 0;
    for (int32_t v : one.reach) best = std::max(best, v);
    EXPECT_GE(best, 2);
    QImage a = GreyCanvas(), b = GreyCanvas();
    PaintBestSites(s, one, 40, SignalColors, a);
    PaintBestSites(s, many, 40, SignalColors, b);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, GreyCanvas());
}

TEST_F(BestSitesEngine, AStopEndsWithinTheRunAndPositionsComeInOrder) {
    const BestSitesSetup s = setup(12, {2, 3, 4});
    std::vector<int> seen;
    int rows = 0;
    const BestSitesOutcome out = RunBestSites(
        s, [&](int) { return ++rows < 30; }, 4,
        [&](int k, const std::vector<uint8_t>& served) {
            seen.push_back(k);
            EXPECT_EQ(served.size(), static_cast<size_t>(s.columns * s.rows));
            return true;
        });
    EXPECT_TRUE(out.stopped);
    EXPECT_EQ(seen, std::vector<int>{1});  // 20 rows a position: the second never ended
    EXPECT_EQ(out.used, 1);
}
