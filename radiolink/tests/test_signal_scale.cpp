// The S-meter scale and the coverage thresholds as margins over the receiver threshold.
#include <gtest/gtest.h>

#include <cmath>

#include "AppSettings.h"
#include "LinkModel.h"
#include "NetModel.h"
#include "SignalScale.h"

using namespace orv;

namespace {

// Sets the global S-meter scale, then checks how SMeterValue turns a level or margin into a code
// and how LinkBudgetTerms turns thresholds into margins. The first pair of values serves
// frequencies below 30 MHz, the second those from 30 MHz up. An S9 level above 0 is in microvolts
// and makes the scale absolute; otherwise S1 lies at the receiver threshold. The globals persist
// between tests, so each one sets its scale before use.
void SetScale(float s9Low, float stepLow, float s9High, float stepHigh) {
    S9LevelLow = s9Low;
    SStepLow = stepLow;
    S9LevelHigh = s9High;
    SStepHigh = stepHigh;
}

TEST(SMeter, RelativeScaleCodes) {
    SetScale(0, 6, 0, 3);
    // d = margin - 8 * 6: the cases are given by d.
    struct Case {
        float d;
        int code;
    };
    // Below S9 the code is 9 + d / 6 rounded with halves to even: -3 gives 8.5 and -9 gives 7.5,
    // both S8, and results under 0 become 0. Above S9 it goes in tens up to 60: 15 and 25 both
    // give 20, while 5 is already enough for 10.
    const Case cases[] = {{-48, 1}, {0, 9},  {5, 10},  {15, 20},  {25, 20},  {35, 40}, {100, 60},
                          {-3, 8},  {-9, 8}, {-60, 0}, {4.9f, 9}, {-200, 0}, {64, 60}, {55, 60}};
    for (const Case& c : cases) EXPECT_EQ(SMeterValue(-200.0f, c.d + 48.0f, 10.0f), c.code) << "d = " << c.d;
    // From 30 MHz the 3 dB step counts: a margin of 0 is S1, 24 dB is S9.
    EXPECT_EQ(SMeterValue(-200.0f, 0.0f, 30.0f), 1);
    EXPECT_EQ(SMeterValue(-200.0f, 24.0f, 146.0f), 9);
    EXPECT_EQ(SMeterValue(-200.0f, 21.0f, 146.0f), 8);
}

TEST(SMeter, AbsoluteScaleUsesTheLevel) {
    SetScale(50.06f, 6, 5.01f, 6);
    const double s9Low = 20 * std::log10(50.06) - 107;  // about -73 dBm
    const double s9High = 20 * std::log10(5.01) - 107;  // about -93 dBm
    struct Case {
        double level;
        float mhz;
        int code;
    };
    // The same -73 dBm reads S9 at 10 MHz but 20 dB over S9 at 146 MHz, where S9 lies near -93
    // dBm.
    const Case cases[] = {{s9Low, 10, 9},          {s9Low - 6, 10, 8},    {s9Low + 20, 10, 20},
                          {s9High, 146, 9},        {s9High - 12, 146, 7}, {s9Low, 146, 20},
                          {s9High + 35.5, 146, 40}};
    for (const Case& c : cases) {
        // The margin plays no part on the absolute scale.
        EXPECT_EQ(SMeterValue(static_cast<float>(c.level), 999.0f, c.mhz), c.code)
            << c.level << " at " << c.mhz;
    }
    EXPECT_EQ(SMeterValue(-73.0f, 0.0f, 10.0f), 9);
    EXPECT_EQ(SMeterValue(-79.0f, 0.0f, 10.0f), 8);
}

TEST(SMeter, ZeroStepTakesTheBandDefaultAndKeepsIt) {
    SetScale(0, 0, 0, 0);
    EXPECT_EQ(SMeterValue(-200.0f, 48.0f, 10.0f), 9);  // 6 dB steps
    EXPECT_EQ(SStepLow, 6.0f);
    // Only the step of the band in use is filled in, so the high one stays 0 until a call at 50
    // MHz.
    EXPECT_EQ(SStepHigh, 0.0f);
    EXPECT_EQ(SMeterValue(-200.0f, 24.0f, 50.0f), 9);  // 3 dB steps
    EXPECT_EQ(SStepHigh, 3.0f);
}

TEST(SMeter, NegativeStoredLevelReadsAsRelative) {
    SetScale(-50.0f, 6, -5.0f, 3);
    EXPECT_EQ(SMeterValue(-200.0f, 48.0f, 10.0f), 9);
    EXPECT_EQ(SMeterValue(-200.0f, 0.0f, 146.0f), 1);
    SetScale(0, 6, 0, 3);
    EXPECT_EQ(SMeterValue(-200.0f, 48.0f, 10.0f), 9);
}

class BudgetTerms : public ::testing::Test {
protected:
    void SetUp() override {
        ResetNetworks();
        ResetLinkState();
        AllocNetworks(1, 10, 10);
        MemberSystem(1, 1) = 1;
        MemberSystem(1, 2) = 2;
        // The two systems differ in power, threshold, line loss and antenna gain, so a term taken
        // from the wrong end shows up when the direction is reversed.
        Systems(1) = SystemRecord{25.0f, -100.0f, 3.0f, 6.0f, 2.0f, "Tx"};  // 25 W, 3 dB line, 6 dBi
        Systems(2) = SystemRecord{0.0f, -107.0f, 1.0f, 2.15f, 2.0f, "Rx"};
        SetScale(0, 6, 0, 6);
    }
    std::array<float, 6> terms{};
};

TEST_F(BudgetTerms, FixedTermsAndTheirReverse) {
    LinkBudgetTerms(terms, 1, 2, 1, SignalDbm, true, false, -100, -60, 146);
    EXPECT_NEAR(terms[0], 10 * std::log10(25.0) + 30 - 3 + 6, 1e-4);
    EXPECT_NEAR(terms[1], 2.15, 1e-6);
    EXPECT_NEAR(terms[2], 1.0, 1e-6);
    EXPECT_NEAR(terms[3], -107.0, 1e-6);
    // A threshold's margin is its level less the receiver threshold: -100 + 107 = 7 dB, and -60 +
    // 107 = 47 dB.
    EXPECT_NEAR(terms[4], 7.0, 1e-4);
    EXPECT_NEAR(terms[5], 47.0, 1e-4);
    // The terms give back the system gain of the link model.
    ASSERT_TRUE(LoadLinkParams(1, 2, 1));
    EXPECT_NEAR(terms[0] + terms[1] - terms[2] - terms[3], GainAB, 1e-3);

    LinkBudgetTerms(terms, 1, 2, 1, SignalDbm, true, true, -100, -60, 146);
    EXPECT_NEAR(terms[0], -50 - 1 + 2.15, 1e-4);  // the 0 W receiver transmits at the floor
    EXPECT_NEAR(terms[1], 6.0, 1e-6);
    EXPECT_NEAR(terms[2], 3.0, 1e-6);
    EXPECT_NEAR(terms[3], -100.0, 1e-6);
    EXPECT_NEAR(terms[0] + terms[1] - terms[2] - terms[3], GainBA, 1e-3);
}

TEST_F(BudgetTerms, ThresholdsAsMargins) {
    Nets(1).MinFrequency = Nets(1).MaxFrequency = 146;
    ASSERT_TRUE(LoadLinkParams(1, 2, 1));
    // The field strength that just reaches the receiver threshold, after antenna gain and line
    // loss. A dBuV/m threshold becomes a margin by subtracting it.
    const double R = 20 * std::log10(146.0) + 77.21 - 107 - 2.15 + 1;  // about 12.35 dBuV/m
    struct Case {
        const char* what;
        float s9, step;
        int16_t unit;
        bool useTo;
        float from, to;
        double low, high;
    };
    const double o50 = 20 * std::log10(50.06) - 107 - 48 + 107;  // about -14 dB
    // S-unit limits widen by half a step, 3 dB, and those over S9 by 5 dB: S1 to S9 gives 0 - 3
    // and 48 + 3. Without To, S5 runs from 21 up to its own 24 and the 40 is ignored. The other
    // units are not widened and use both limits even when useTo is false.
    const Case cases[] = {
        {"S1 to S9", 0, 6, SignalSUnit, true, 1, 9, -3, 51},
        {"S1 to S9+40", 0, 6, SignalSUnit, true, 1, 40, -3, 93},
        {"S9 is an S-unit", 0, 6, SignalSUnit, true, 9, 9, 45, 51},
        {"9.5 is dB over S9", 0, 6, SignalSUnit, true, 9.5f, 9.5f, 9.5 + 48 - 5, 9.5 + 48 + 5},
        {"S5 without To", 0, 6, SignalSUnit, false, 5, 40, 21, 24},
        {"zero step counts as 6", 0, 0, SignalSUnit, true, 1, 9, -3, 51},
        {"absolute scale", 50.06f, 6, SignalSUnit, true, 1, 20, o50 - 3, 20 + 48 + o50 + 5},
        {"negative level is relative", -50.06f, 6, SignalSUnit, true, 1, 9, -3, 51},
        {"dBm", 0, 6, SignalDbm, false, -110, -80, -3, 27},
        {"uV carried as dBm", 0, 6, SignalMicrovolt, false, -101, -87, 6, 20},
        {"dBuV/m", 0, 6, SignalDbuVm, false, 20, 40, 20 - R, 40 - R},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the high pair varies because the calls use 146 MHz. A zero step counts as 6 dB
        // here, whereas SMeterValue takes 3 dB on this band.
        SetScale(0, 6, c.s9, c.step);
        LinkBudgetTerms(terms, 1, 2, 1, c.unit, c.useTo, false, c.from, c.to, 146);
        EXPECT_NEAR(terms[4], c.low, 1e-3);
        EXPECT_NEAR(terms[5], c.high, 1e-3);
    }
    EXPECT_NEAR(R, 12.35, 0.01);
    // The stored zero step is not written back here.
    SetScale(0, 6, 0, 0);
    LinkBudgetTerms(terms, 1, 2, 1, SignalSUnit, true, false, 1, 9, 146);
    EXPECT_EQ(SStepHigh, 0.0f);
}

}  // namespace
