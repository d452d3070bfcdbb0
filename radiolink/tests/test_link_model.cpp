// The link model call: system gains, model inputs, runs through the library and their failures.
#include <gtest/gtest.h>

#include <cmath>

#include "LinkModel.h"
#include "NetModel.h"
#include "OrvLibrary.h"
#include "ScriptedAnswers.h"

using namespace orv;

namespace {

// The propagation block is packed and GoogleTest compares by reference, so its floating-point
// fields are compared as copies (double{...}): a reference to a misaligned field is undefined.

class LinkModelTest : public ::testing::Test {
protected:
    // InvalidIndexesFailAndForgetThePreviousPair also calls this by hand before each case, so it
    // has to rebuild the whole state. Anything a test changes in the networks or the link state
    // must be reset here, or the damage of one case leaks into the next.
    void SetUp() override {
        lib32::SetLibraryPath(QString(ORV_BIN_DIR) + "/liborvesa32.so");
        ResetNetworks();
        ResetLinkState();
        AllocNetworks(2, 10, 10);
        // Unit 1 uses system 1, unit 2 system 2 in net 1.
        MemberSystem(1, 1) = 1;
        MemberSystem(1, 2) = 2;
        // The two systems differ in every field, so a swapped direction or a wrong sign shows up
        // in the gains. With these values GainAB is 40 - 1 + 3 + 6 - 2 + 104 = 150 dB and GainBA
        // is 30 - 2 + 6 + 3 - 1 + 110 = 146 dB.
        SystemRecord& s1 = Systems(1);
        s1.TxPower = 10;  // 40 dBm
        s1.RxThreshold = -110;
        s1.LineLoss = 1;
        s1.AntennaGain = 3;
        SystemRecord& s2 = Systems(2);
        s2.TxPower = 1;  // 30 dBm
        s2.RxThreshold = -104;
        s2.LineLoss = 2;
        s2.AntennaGain = 6;
    }
    // A test may point the library path elsewhere; unloading here makes the next test load from
    // the path its own SetUp gives.
    void TearDown() override { lib32::Unload(); }

    // A flat profile of n intervals of `step` metres.
    static void FlatProfile(int n, double step, double elevation = 100.0) {
        // Slot 1 holds the interval count, slot 2 the step, and point i sits in slot i + 3. There
        // is one more point than intervals: n = 10 fills slots 3 to 13.
        Profile.fill(0.0);
        Profile[1] = n;
        Profile[2] = step;
        for (int i = 0; i <= n; ++i) Profile[i + 3] = elevation;
    }
};

// Each gain is the sender's power in dBm less its line loss, plus both antenna gains, less the
// receiver's line loss and its threshold. The threshold is negative, so subtracting -104 adds 104.
TEST_F(LinkModelTest, GainsFollowEachDirectionsSystems) {
    ASSERT_TRUE(LoadLinkParams(1, 2, 1));
    const double txA = 10 * std::log10(10.0) + 30, txB = 10 * std::log10(1.0) + 30;
    EXPECT_NEAR(GainAB, txA - 1 + 3 + 6 - 2 + 104, 1e-9);
    EXPECT_NEAR(GainBA, txB - 2 + 6 + 3 - 1 + 110, 1e-9);

    // A system of 0 W transmits at the -50 dBm floor instead of failing.
    Systems(1).TxPower = 0;
    // The gains are computed while loading, so a changed system counts only after another load.
    // Without the floor, the logarithm of 0 W would be minus infinity; with it the gain is -50 - 1
    // + 3 + 6 - 2 + 104 = 60 dB.
    ASSERT_TRUE(LoadLinkParams(1, 2, 1));
    EXPECT_NEAR(GainAB, -50.0 - 1 + 3 + 6 - 2 + 104, 1e-9);
    EXPECT_TRUE(std::isfinite(GainAB));
}

TEST_F(LinkModelTest, ModelInputsComeFromTheNetAndMembers) {
    NetRecord& n = Nets(1);
    n.MinFrequency = 400;
    n.MaxFrequency = 450;
    n.Refractivity = 280;
    n.Permittivity = 4;
    n.Conductivity = 0.001f;
    n.Polarization = 0;
    n.Climate = 7;
    n.TimePercent = 90;
    n.LocationPercent = 70;
    n.SituationPercent = 60;
    MemberHeight(1, 1) = 25;  // overrides the system's 2 m
    InterferenceMode = 1;
    ASSERT_TRUE(LoadLinkParams(1, 2, 1));
    // The model gets the middle of the net's band: (400 + 450) / 2 = 425 MHz.
    EXPECT_DOUBLE_EQ(LinkParams.Frequency, 425.0);
    EXPECT_DOUBLE_EQ(LinkParams.Refractivity, 280.0);
    EXPECT_DOUBLE_EQ(LinkParams.Permittivity, 4.0);
    // The net stores a float, and 0.001f widened to double is not the double 0.001, so the
    // expected value takes the same route.
    EXPECT_DOUBLE_EQ(LinkParams.Conductivity, static_cast<double>(0.001f));
    EXPECT_EQ(LinkParams.Polarization, 0);
    EXPECT_EQ(LinkParams.Climate, 7);
    EXPECT_DOUBLE_EQ(LinkParams.HeightA, 25.0);
    // Unit 2 has no member height of its own, so the system's antenna height applies.
    EXPECT_DOUBLE_EQ(LinkParams.HeightB, Systems(2).AntennaHeight);
    EXPECT_DOUBLE_EQ(LinkParams.TimePercent, 90.0);
    EXPECT_DOUBLE_EQ(LinkParams.LocationPercent, 70.0);
    EXPECT_DOUBLE_EQ(LinkParams.SituationPercent, 60.0);
    EXPECT_EQ(LinkParams.InterferenceMode, 1);
}

// The hundreds digit of Variability is the kind of extra loss and the rest is the mode. A
// percentage of 0 strips the kind (203 becomes 3), while a non-zero one passes the number whole
// (102 stays 102) and fills the urban or forest input.
TEST_F(LinkModelTest, ExtraLossKindReachesTheModelOnlyWithAPercentage) {
    struct Case {
        int16_t variability;
        double extra;
        int32_t passed;
        double urbanIn, forestIn;
    };
    const Case cases[] = {
        {203, 0, 3, 0, 0},      // no percentage: mode only
        {102, 40, 102, 40, 0},  // kind 1: city
        {201, 25, 201, 0, 25},  // kind 2: forest
        {305, 30, 305, 0, 0},   // unknown kind: both zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variability);
        Nets(1).Variability = c.variability;
        NetExtraLoss(1) = c.extra;
        ASSERT_TRUE(LoadLinkParams(1, 2, 1));
        EXPECT_EQ(LinkParams.Variability, c.passed);
        // The run sets the extra-loss inputs; a profile the model rejects leaves them as inputs.
        Profile.fill(0.0);
        Profile[1] = 1;
        Profile[2] = 1000;
        Profile[3] = Profile[4] = 0;
        // This must follow LoadLinkParams, which would overwrite it with the net's frequency.
        LinkParams.Frequency = 0;  // rejected by the model: it writes nothing back
        const LinkMargin m = RunLinkModel(1, 2, 1, 0);
        EXPECT_FALSE(m.ok);
        EXPECT_DOUBLE_EQ(LinkParams.UrbanLoss, c.urbanIn);
        EXPECT_DOUBLE_EQ(LinkParams.ForestLoss, c.forestIn);
    }
}

TEST_F(LinkModelTest, InvalidIndexesFailAndForgetThePreviousPair) {
    struct Case {
        const char* what;
        int16_t a, b, net;
        // Empty where the arguments themselves are bad. Otherwise it breaks a member's system
        // index after a good load, so that the same pair turns invalid.
        std::function<void()> damage;
    };
    // The fixture allocates 2 nets and 10 units, so net 3 and unit 11 are the first indexes past
    // their tables.
    const Case cases[] = {
        {"unit A 0", 0, 2, 1, {}},
        {"unit B past the table", 1, 11, 1, {}},
        {"net 0", 1, 2, 0, {}},
        {"net past the table", 1, 2, 3, {}},
        {"system index 0", 1, 2, 1, [] { MemberSystem(1, 2) = 0; }},
        {"system index past the table", 1, 2, 1, [] { MemberSystem(1, 1) = 200; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ASSERT_TRUE(LoadLinkParams(1, 2, 1));
        FlatProfile(10, 100);
        // A successful load and run come first, so there are real gains and a real loss that the
        // failing load could wrongly leave in use.
        ASSERT_TRUE(RunLinkModel(1, 2, 1, 0).ok);
        const PropagationParams before = LinkParams;
        // Calling an empty std::function throws, hence the test.
        if (c.damage) c.damage();
        EXPECT_FALSE(LoadLinkParams(c.a, c.b, c.net));
        // Nothing was written from the bad pair ...
        EXPECT_EQ(LinkParams.Frequency, before.Frequency);
        // ... and a run cannot pass the previous pair's gains off as this one's.
        const LinkMargin m = RunLinkModel(c.a, c.b, c.net, 0);
        EXPECT_FALSE(m.ok);
        EXPECT_EQ(m.failure, NotLoadedText);
        EXPECT_EQ(double{LinkParams.TotalLoss}, FailedLoss);
        // The old pair is forgotten as well.
        EXPECT_FALSE(RunLinkModel(1, 2, 1, 0).ok);
    }
}

// The weaker direction decides: with the fixture's systems the margin is 146 dB less the total
// loss.
TEST_F(LinkModelTest, MarginIsTheSmallerGainLessTheTotalLoss) {
    ASSERT_TRUE(LoadLinkParams(1, 2, 1));
    FlatProfile(50, 200);
    const LinkMargin m = RunLinkModel(1, 2, 1, 0);
    ASSERT_TRUE(m.ok) << m.failure.toStdString();
    EXPECT_GT(double{LinkParams.TotalLoss}, LinkParams.FreeSpaceLoss - 10);
    EXPECT_NEAR(m.value, std::min(GainAB, GainBA) - LinkParams.TotalLoss, 1e-12);
    // With equal gains the check above could not tell the smaller from the larger.
    EXPECT_NE(GainAB, GainBA);
    // Every point from the second on was computed; the last one is the total loss.
    EXPECT_DOUBLE_EQ(PathLoss[50 + 3], LinkParams.TotalLoss);
    // Loss may dip a little between neighbouring points, so a drop of less than 1 dB is accepted.
    // The first pair compares point 2 with point 1, which the model skips.
    for (int i = 2; i <= 50; ++i) EXPECT_GT(PathLoss[i + 3], PathLoss[i + 2] - 1.0) << i;
    EXPECT_GT(PathLoss[10 + 3], 50.0);
}

// A last argument of 1 starts the model at the far end, so only slot 43 of PathLoss (point 40) is
// written. The -7 filled in beforehand is no possible loss, so any inner point that was computed
// would show.
TEST_F(LinkModelTest, EndOnlyRunLeavesTheInnerPointsAlone) {
    ASSERT_TRUE(LoadLinkParams(1, 2, 1));
    FlatProfile(40, 250);
    PathLoss.fill(-7.0);
    const LinkMargin m = RunLinkModel(1, 2, 1, 1);
    ASSERT_TRUE(m.ok);
    EXPECT_EQ(LinkParams.StartPoint, 40);
    EXPECT_DOUBLE_EQ(PathLoss[40 + 3], LinkParams.TotalLoss);
    for (int i = 1; i < 40; ++i) EXPECT_EQ(PathLoss[i + 3], -7.0) << i;
    // The full run gives the same far-end loss.
    const double endLoss = LinkParams.TotalLoss;
    // No reload is needed: a successful run keeps the pair loaded.
    ASSERT_TRUE(RunLinkModel(1, 2, 1, 0).ok);
    EXPECT_EQ(LinkParams.StartPoint, 0);
    EXPECT_NEAR(LinkParams.TotalLoss, endLoss, 1e-9);
}

// The good run leaves a believable loss under 200 dB behind, which a rejected profile must replace
// with FailedLoss. The pair stays loaded throughout, so the failure text is NoProfileText and the
// margin still uses this pair's gains.
TEST_F(LinkModelTest, ProfileTheModelRejectsIsNoProfileNotTheLastLoss) {
    ASSERT_TRUE(LoadLinkParams(1, 2, 1));
    FlatProfile(20, 100);
    ASSERT_TRUE(RunLinkModel(1, 2, 1, 0).ok);
    const double good = LinkParams.TotalLoss;
    ASSERT_LT(good, 200.0);
    struct Case {
        const char* what;
        double n, step;
    };
    // The count is stored as a double, so fractions and negative values can reach the check. The
    // last two cases keep a valid count and spoil only the step.
    const Case cases[] = {{"no intervals", 0, 100}, {"negative count", -3, 100},
                          {"too many", 1002, 100},  {"fractional count", 2.5, 100},
                          {"zero step", 20, 0},     {"NaN step", 20, NAN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Restores a valid profile, so that each case fails for its own count or step alone.
        FlatProfile(20, 100);
        Profile[1] = c.n;
        Profile[2] = c.step;
        const LinkMargin m = RunLinkModel(1, 2, 1, 0);
        EXPECT_FALSE(m.ok);
        EXPECT_EQ(m.failure, NoProfileText);
        EXPECT_EQ(double{LinkParams.TotalLoss}, FailedLoss);
        EXPECT_NEAR(m.value, std::min(GainAB, GainBA) - FailedLoss, 1e-9);
    }
}

TEST_F(LinkModelTest, MissingLibraryShowsOneMessagePerRun) {
    // Dropping the library first forces the run to look at the new path.
    lib32::Unload();
    lib32::SetLibraryPath(QString(ORV_BIN_DIR) + "/no-such-library.so");
    testkit::ScriptedAnswers answers;
    ASSERT_TRUE(LoadLinkParams(1, 2, 1));
    FlatProfile(10, 100);
    // The count of messages has to rise with each call: a failed load is reported again on the
    // second run, not just once. Loading the parameters needs no library, so the margin is still
    // worked out, as 146 - 1000 = -854 dB.
    for (int call = 1; call <= 2; ++call) {
        const LinkMargin m = RunLinkModel(1, 2, 1, 0);
        EXPECT_FALSE(m.ok);
        EXPECT_EQ(m.failure, DllErrorText);
        EXPECT_NEAR(m.value, std::min(GainAB, GainBA) - 1000.0, 1e-9);
        ASSERT_EQ(answers.shown().size(), call);
        EXPECT_EQ(answers.last(), QStringLiteral("DLL error\rCannot compute."));
    }
}

// Arguments are north then east; the result is in radians clockwise from north, from 0 up to but
// not including a full turn. Two equal positions (0, 0) give 0.
TEST(Azimuth, Quadrants) {
    const double pi = 3.14159265358979;
    struct Case {
        double n, e, expected;
    };
    // The last two cases are the telling ones. A hair west of north must wrap to just under 2 pi,
    // where 0 or a tiny negative angle would miss by a whole turn. North sqrt(3), east 1 gives pi
    // / 6, while swapped arguments would give pi / 3.
    const Case cases[] = {{1, 0, 0},
                          {0, 1, pi / 2},
                          {-1, 0, pi},
                          {0, -1, 3 * pi / 2},
                          {1, -1, 7 * pi / 4},
                          {0, 0, 0},
                          {1, 1, pi / 4},
                          {-1, 1, 3 * pi / 4},
                          {-1, -1, 5 * pi / 4},
                          {2, -1e-9, 2 * pi - 5e-10},
                          {std::sqrt(3.0), 1, pi / 6}};
    for (const Case& c : cases) {
        const double a = Azimuth(c.n, c.e);
        EXPECT_NEAR(a, c.expected, 1e-9) << c.n << "," << c.e;
        EXPECT_GE(a, 0.0);
        EXPECT_LT(a, 2 * pi);
    }
}

}  // namespace
