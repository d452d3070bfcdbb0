// The interference coverage engine: the class table, the cell classes on a map symmetric about its
// middle with two like transmitters mirrored about it (S/I met and not met, the acceptable delay,
// time delay on and off), cells without a computed link, the picture on one thread and on many,
// and the unit records and the model's interference mode left as they were.
#include <gtest/gtest.h>

#include <QImage>

#include "InterferenceWorld.h"

using namespace orv;
using namespace orv::covtest;

namespace {

using C = InterferenceClass;

class InterferenceEngine : public ::testing::Test {
protected:
    void SetUp() override { StartInterferenceWorld(); }
    void TearDown() override { lib32::Unload(); }

    InterferenceSetup make() {
        const InterferenceSetupResult r = MakeInterferenceSetup(GridPicture(), kCells, kCells, std::nullopt);
        EXPECT_TRUE(r.setup.has_value()) << r.message.toStdString();
        return *r.setup;
    }
    // Classes and levels of every cell, row-major.
    struct Cells {
        int columns = 0;
        std::vector<C> classes;
        std::vector<float> s1, s2;
        C at(int x, int y) const { return classes[static_cast<size_t>(y * columns + x)]; }
    };
    Cells walk(const InterferenceSetup& s, int threads = 0) {
        Cells out;
        out.columns = s.walk.grid.columns();
        WalkCells(
            s.walk,
            [&](const CellRow& row) {
                for (int x = 0; x < out.columns; ++x) {
                    out.classes.push_back(ClassifyCell(s, row, x));
                    const bool ok = row.isComputed(x) && row.at(x, 0).ok && row.at(x, 1).ok;
                    out.s1.push_back(ok ? s.gain[0] - row.at(x, 0).totalLoss : NAN);
                    out.s2.push_back(ok ? s.gain[1] - row.at(x, 1).totalLoss : NAN);
                }
            },
            {}, threads);
        return out;
    }
};

}  // namespace

TEST(InterferenceClasses, TheTableInItsOrder) {
    const InterferenceCriteria off{-5, 10, 0};
    const InterferenceCriteria on{-5, 10, 300};
    const struct {
        float s1, s2;
        double d1, d2;
        InterferenceCriteria c;
        C want;
    } cases[] = {
        {-5.01f, -100, 0, 0, off, C::MinimumNotMet},  // just below the minimum, however weak Tx #2
        {-5, -15, 0, 0, off, C::SIMet},               // the minimum itself reaches it; S/I exactly met
        {20, 10.5f, 0, 0, off, C::SINotMet},
        {20, 40, 0, 0, off, C::SINotMet},        // the interferer stronger by any amount
        {20, 40, 0, 0, {-5, -60, 0}, C::SIMet},  // a negative S/I can be met by a weaker signal
        {-50, 20, 0, 0, off, C::MinimumNotMet},  // the wanted signal alone decides
        {-50, 20, 0, 0, on, C::SIMet},           // with the delay Tx #2 is the wanted one there
        {-50, -40, 0, 0, on, C::MinimumNotMet},
        {20, 15, 1000, 700, on, C::AcceptableDelay},  // exactly the maximum delay
        {20, 15, 1000, 699.9, on, C::SINotMet},
        {20, 15, 500, 500, on, C::AcceptableDelay},  // equally far: acceptable for any delay
        {20, 25, 0, 1e9, {-5, -1, 300}, C::SIMet},   // a negative S/I: every cell above the minimum
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyInterference(c.s1, c.s2, c.d1, c.d2, c.c), c.want)
            << c.s1 << " " << c.s2 << " " << c.d1;
}

TEST(InterferenceClasses, LocalEarthRadiusLiesBetweenTheAxes) {
    EXPECT_NEAR(LocalEarthRadius(0, 6378137, 6356752.3), 6378137, 1e-6);
    EXPECT_NEAR(LocalEarthRadius(90, 6378137, 6356752.3), 6356752.3, 1e-6);
    const double mid = LocalEarthRadius(45, 6378137, 6356752.3);
    EXPECT_GT(mid, 6356752.3);
    EXPECT_LT(mid, 6378137);
}

TEST_F(InterferenceEngine, MirroredTransmittersGiveMirroredLevels) {
    const Cells cells = walk(make());
    ASSERT_EQ(cells.columns, 15);
    int compared = 0;
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 15; ++x) {
            const size_t a = static_cast<size_t>(y * 15 + x), b = static_cast<size_t>(y * 15 + 14 - x);
            if (std::isnan(cells.s1[a]) || std::isnan(cells.s2[b])) continue;
            EXPECT_NEAR(cells.s1[a], cells.s2[b], 0.5) << x << "," << y;
            ++compared;
        }
    EXPECT_GT(compared, 200);
}

TEST_F(InterferenceEngine, WithoutTheDelayTheWantedSideMeetsTheRatioAndTheOtherSideDoesNot) {
    IntfSI = 6;
    const Cells cells = walk(make());
    int met = 0;
    for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 15; ++x) {
            EXPECT_NE(cells.at(x, y), C::AcceptableDelay);
            // Where Tx #1 is wanted and met, its mirror hears the interferer as strong: not met.
            if (cells.at(x, y) == C::SIMet && cells.at(14 - x, y) != C::NotComputed) {
                EXPECT_EQ(cells.at(14 - x, y), C::SINotMet) << x << "," << y;
                ++met;
            }
        }
        // Equally strong on the middle column: a positive ratio is never met there.
        if (cells.at(7, y) != C::MinimumNotMet && cells.at(7, y) != C::NotComputed)
            EXPECT_EQ(cells.at(7, y), C::SINotMet) << y;
    }
    EXPECT_GT(met, 20);
}

TEST_F(InterferenceEngine, WithTheDelayTheMiddleIsAcceptableAndBothSidesMeetTheRatio) {
    IntfSI = 6;
    IntfAD = 1e-6f;  // 300 m
    const Cells cells = walk(make());
    int middle = 0, sides = 0;
    for (int y = 0; y < 15; ++y) {
        const C m = cells.at(7, y);
        if (m != C::MinimumNotMet && m != C::NotComputed) {
            EXPECT_EQ(m, C::AcceptableDelay) << y;
            ++middle;
        }
        for (int x = 0; x < 7; ++x) {
            const size_t a = static_cast<size_t>(y * 15 + x);
            // The same class on both sides, unless the ratio lies within the mirror's tolerance.
            if (std::isnan(cells.s1[a]) || std::fabs(std::fabs(cells.s1[a] - cells.s2[a]) - IntfSI) < 0.5f)
                continue;
            if (cells.at(x, y) == C::NotComputed || cells.at(14 - x, y) == C::NotComputed) continue;
            EXPECT_EQ(cells.at(x, y), cells.at(14 - x, y)) << x << "," << y;
            sides += cells.at(x, y) == C::SIMet;
        }
    }
    EXPECT_GT(middle, 5);
    EXPECT_GT(sides, 10);

    // Tx #1 sending a millisecond late: the middle is 300 km out of step.
    IntfTO1 = 1e-3f;
    const Cells late = walk(make());
    for (int y = 0; y < 15; ++y)
        if (late.at(7, y) != C::MinimumNotMet && late.at(7, y) != C::NotComputed)
            EXPECT_EQ(late.at(7, y), C::SINotMet);
}

TEST_F(InterferenceEngine, AMinimumAboveEveryLevelLeavesEveryCellUnpainted) {
    CoverageLow = -10;
    InterferenceSetup s = make();
    QImage canvas = GreyCanvas(), before = canvas;
    const InterferenceOutcome out = RunInterferenceWalk(s, canvas, {}, 0);
    EXPECT_EQ(canvas, before);
    EXPECT_EQ(out.counts[static_cast<size_t>(C::SIMet)] + out.counts[static_cast<size_t>(C::SINotMet)], 0);
    EXPECT_GT(out.counts[static_cast<size_t>(C::MinimumNotMet)], 200);
}

TEST_F(InterferenceEngine, CellsWithoutALinkAreNotComputedNotTheLastCellsClass) {
    // The cell whose centre is Tx #1's pixel has no profile to Tx #1.
    const Cells cells = walk(make());
    EXPECT_EQ(cells.at(3, 7), C::NotComputed);
    // A frequency the model refuses: every link fails, no cell is classed, and the run says how many.
    Nets(1).MinFrequency = Nets(1).MaxFrequency = 0;
    InterferenceSetup s = make();
    QImage canvas = GreyCanvas(), before = canvas;
    const InterferenceOutcome out = RunInterferenceWalk(s, canvas, {}, 2);
    EXPECT_EQ(canvas, before);
    EXPECT_GT(out.failedLinks, 200);
    EXPECT_FALSE(out.failure.isEmpty());
    EXPECT_EQ(out.counts[static_cast<size_t>(C::NotComputed)], 225);
}

TEST_F(InterferenceEngine, OneThreadAndManyPaintTheSamePicture) {
    IntfAD = 1e-6f;
    IntfSI = 3;
    CoverageDrawSize = 6;
    InterferenceSetup s = make();
    s.drawPattern = {true, true};
    QImage one = GreyCanvas(), many = GreyCanvas();
    const InterferenceOutcome a = RunInterferenceWalk(s, one, {}, 1);
    const InterferenceOutcome b = RunInterferenceWalk(s, many, {}, 8);
    DrawInterferenceMarks(s, one);
    DrawInterferenceMarks(s, many);
    EXPECT_EQ(a.counts, b.counts);
    EXPECT_EQ(one, many);
    EXPECT_NE(one, GreyCanvas());
}

TEST_F(InterferenceEngine, TheRunLeavesUnitsAndTheInterferenceModeAlone) {
    InterferenceMode = 0;
    const UnitRecord mobile = Units(2);
    InterferenceSetup s = make();
    EXPECT_EQ(s.walk.ends[0].link.LinkParams.InterferenceMode, 1);
    QImage canvas = GreyCanvas();
    RunInterferenceWalk(s, canvas, {}, 0);
    EXPECT_EQ(InterferenceMode, 0);
    EXPECT_EQ(Units(2).Longitude, mobile.Longitude);
    EXPECT_EQ(Units(2).Latitude, mobile.Latitude);
    EXPECT_EQ(LinkState.LinkParams.InterferenceMode, 0);
}

TEST_F(InterferenceEngine, ATransmitterOffTheGridEndsTheRunSilently) {
    Units(3).Longitude = WestEdge() - 1;
    const InterferenceSetupResult r = MakeInterferenceSetup(GridPicture(), kCells, kCells, std::nullopt);
    EXPECT_FALSE(r.setup.has_value());
    EXPECT_TRUE(r.silent);
    EXPECT_TRUE(r.message.isEmpty());
}
