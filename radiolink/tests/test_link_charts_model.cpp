// The signal distribution through the real propagation library: the two extra runs, and the
// link state as the profile left it once the chart is drawn.
#include <gtest/gtest.h>

#include <QLocale>
#include <cstring>
#include <memory>

#include "LinkCharts.h"
#include "LinkModel.h"
#include "NetModel.h"
#include "OrvLibrary.h"
#include "ScriptedAnswers.h"

using namespace orv;

namespace {

// The propagation block is packed and GoogleTest compares by reference, so its floating-point
// fields are compared as copies (double{...}): a reference to a misaligned field is undefined.

class DistributionModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        lib32::SetLibraryPath(QString(ORV_BIN_DIR) + "/liborvesa32.so");
        ResetNetworks();
        ResetLinkState();
        AllocNetworks(1, 2, 1);
        Systems(1).TxPower = 10;
        Systems(1).RxThreshold = -107;
        Systems(1).AntennaHeight = 10;
        // The net's own percentages differ from both chart runs.
        Nets(1).TimePercent = 90;
        Nets(1).LocationPercent = 80;
        Nets(1).SituationPercent = 70;
        // 40 intervals of 500 m over a 150 m ridge in the middle.
        Profile[1] = 40;
        Profile[2] = 500;
        for (int i = 0; i <= 40; ++i) Profile[i + 3] = 100 + (i > 15 && i < 25 ? 150 : 0);
        ASSERT_TRUE(LoadLinkParams(1, 2, 1));
        ASSERT_TRUE(RunLinkModel(1, 2, 1, 0).ok);
        LinkReport[2] = QStringLiteral(" Diffraction");
        before = LinkParams;
        lossBefore = PathLoss;
    }
    void TearDown() override { lib32::Unload(); }

    // TotalLoss of the same link at `percent` for all three, on a copy of the link state.
    static double LossAt(double percent) {
        auto ctx = std::make_unique<LinkContext>(LinkState);
        ctx->LinkParams.TimePercent = ctx->LinkParams.LocationPercent = ctx->LinkParams.SituationPercent =
            percent;
        EXPECT_TRUE(RunLinkModel(*ctx, 1, 2, 1, 0).ok);
        return ctx->LinkParams.TotalLoss;
    }
    void ExpectStateAsBefore() const {
        EXPECT_EQ(std::memcmp(&LinkParams, &before, sizeof before), 0);
        EXPECT_EQ(double{LinkParams.TimePercent}, 90.0);
        EXPECT_EQ(double{LinkParams.SituationPercent}, 70.0);
        EXPECT_EQ(double{LinkParams.TotalLoss}, double{before.TotalLoss});
        EXPECT_TRUE(PathLoss == lossBefore);
    }

    PropagationParams before{};
    std::array<double, ProfileSize> lossBefore{};
    QImage picture{637, 177, QImage::Format_RGB32};
};

TEST_F(DistributionModelTest, RunsAtFiftyAndEightyFourAndRestoresTheNetsResults) {
    const double L50 = LossAt(50), L84 = LossAt(84.1);
    ASSERT_LT(L50, L84);  // a loss exceeded less often is larger
    const DistributionResult r = DrawSignalDistribution(picture, 1, 1, 2);
    ASSERT_TRUE(r.drawn);
    EXPECT_EQ(r.chart.in.median, static_cast<float>(L50));
    EXPECT_EQ(r.chart.in.upper, static_cast<float>(L84));
    EXPECT_EQ(r.chart.in.required, static_cast<float>(before.TotalLoss));
    EXPECT_EQ(r.chart.in.gain, static_cast<float>(GainAB));
    ExpectStateAsBefore();
    // The chart is on the picture: the average line in blue.
    EXPECT_NE(picture.pixelColor(picture.rect().center()), QColor(Qt::black));
    bool blue = false;
    for (int x = 0; x < picture.width() && !blue; ++x) blue = picture.pixelColor(x, 100) == QColor(0, 0, 255);
    EXPECT_TRUE(blue);
}

TEST_F(DistributionModelTest, NothingRunsWithoutALinkOrForAnotherOne) {
    struct Case {
        const char* what;
        int16_t net, a, b;
        bool report;
    };
    const Case cases[] = {
        {"no link computed", 1, 1, 2, false},
        {"no common net", 0, 1, 2, true},
        {"the state holds the other direction", 1, 2, 1, true},
    };
    for (const Case& c : cases) {
        LinkReport[2] = c.report ? QStringLiteral(" Diffraction") : QString();
        picture.fill(Qt::white);
        EXPECT_FALSE(DrawSignalDistribution(picture, c.net, c.a, c.b).drawn) << c.what;
        ExpectStateAsBefore();
    }
}

TEST_F(DistributionModelTest, MissingLibraryKeepsTheStateAndSaysSoOnce) {
    lib32::Unload();
    lib32::SetLibraryPath(QString(ORV_BIN_DIR) + "/no-such-library.so");
    testkit::ScriptedAnswers answers;
    picture.fill(Qt::white);
    EXPECT_FALSE(DrawSignalDistribution(picture, 1, 1, 2).drawn);
    EXPECT_EQ(answers.shown().size(), 1);
    ExpectStateAsBefore();
    // The picture is cleared, not left with a half chart.
    EXPECT_EQ(picture.pixelColor(300, 80), ChartBackground);
}

}  // namespace
