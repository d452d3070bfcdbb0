// The range and distribution charts drawn from a link state set up by the test: range point,
// step colours, chart spans, spread, verdict, and the colours where they land on the picture.
#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>
#include <vector>

#include "LinkCharts.h"
#include "LinkModel.h"

using namespace orv;

namespace {

// True when a pixel within `radius` of `at` has colour `c` (lines land on whole pixels).
bool ColourNear(const QImage& img, QPointF at, const QColor& c, int radius = 2) {
    const int x0 = static_cast<int>(std::floor(at.x())), y0 = static_cast<int>(std::floor(at.y()));
    for (int y = y0 - radius; y <= y0 + radius; ++y)
        for (int x = x0 - radius; x <= x0 + radius; ++x)
            if (img.rect().contains(x, y) && img.pixelColor(x, y).rgb() == c.rgb()) return true;
    return false;
}

bool AllBackground(const QImage& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y).rgb() != ChartBackground.rgb()) return false;
    return true;
}

QImage Picture() {
    QImage img(637, 177, QImage::Format_RGB32);
    img.fill(Qt::white);  // not the chart background: shows whether the chart cleared it
    return img;
}

const QColor Lime(0, 255, 0), Yellow(255, 255, 0), Red(255, 0, 0);

class RangeChartTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        ResetLinkState();
        LinkState.loadedA = 1;
        LinkState.loadedB = 2;
        LinkState.loadedNet = 1;
        Profile[1] = 10;
        Profile[2] = 1000;
        GainAB = 100;
    }
    // Losses of points 1..n; point 0 stays 0 as the model leaves it.
    static void Losses(const std::vector<double>& loss) {
        PathLoss.fill(0.0);
        for (size_t i = 0; i < loss.size(); ++i) PathLoss[i + 4] = loss[i];
    }
};

TEST_F(RangeChartTest, RangePointIsTheFirstDipToMinusOneDb) {
    struct Case {
        const char* what;
        std::vector<double> loss;
        int expected;
    };
    const Case cases[] = {
        {"never below -1", {90, 95, 100, 100.5, 100.99, 99, 95, 100, 100, 100}, 10},
        {"dips to -2 halfway and recovers", {90, 95, 99, 100, 102, 95, 90, 101.5, 103, 104}, 5},
        {"exactly -1 counts", {90, 95, 101, 102, 103, 104, 105, 106, 107, 108}, 3},
        {"first point already short", {110, 90, 90, 90, 90, 90, 90, 90, 90, 90}, 1},
        {"only the receiver is short", {90, 90, 90, 90, 90, 90, 90, 90, 90, 120}, 10},
    };
    for (const Case& c : cases) {
        Losses(c.loss);
        EXPECT_EQ(RangePoint(PathLoss, 10, GainAB), c.expected) << c.what;
        QImage img = Picture();
        const RangeChart r = DrawRangeChart(img, 1, 1, 2);
        ASSERT_TRUE(r.drawn) << c.what;
        EXPECT_EQ(r.rangePoint, c.expected) << c.what;
    }
}

TEST_F(RangeChartTest, StepColourAtTheBandEdges) {
    struct Case {
        double margin;
        QColor expected;
    };
    const Case cases[] = {{3.0001, Lime},   {3, Yellow}, {0, Yellow}, {-1, Yellow},
                          {-2.999, Yellow}, {-3, Red},   {-40, Red},  {50, Lime}};
    for (const Case& c : cases) EXPECT_EQ(RangeStepColor(c.margin), c.expected) << c.margin;
}

TEST_F(RangeChartTest, ScaleAndColoursOnThePicture) {
    // Flat stretches so each step is a horizontal line: 80 dB (margin 20), 101.5 dB (-1.5),
    // 120 dB (-20).
    Losses({80, 80, 80, 101.5, 101.5, 101.5, 120, 120, 120, 120});
    QImage img = Picture();
    const RangeChart r = DrawRangeChart(img, 1, 1, 2);
    ASSERT_TRUE(r.drawn);
    EXPECT_EQ(r.n, 10);
    EXPECT_EQ(r.rangePoint, 4);
    EXPECT_DOUBLE_EQ(r.scale.left, -0.5);
    EXPECT_DOUBLE_EQ(r.scale.width, 11.0);
    EXPECT_DOUBLE_EQ(r.scale.top, 0.0);
    EXPECT_DOUBLE_EQ(r.scale.height, 150.0);
    const QSize s = img.size();
    // Point 0 at x = 0 lies 5 % in from the left edge; point n 5 % in from the right.
    EXPECT_NEAR(r.scale.toPixel(0, 0, s).x(), 0.05 / 1.1 * 637, 1e-9);
    EXPECT_NEAR(r.scale.toPixel(10, 150, s).x(), 1.05 / 1.1 * 637, 1e-9);
    EXPECT_NEAR(r.scale.toPixel(10, 150, s).y(), 177, 1e-9);

    EXPECT_TRUE(ColourNear(img, r.scale.toPixel(2.5, 80, s), Lime));
    EXPECT_TRUE(ColourNear(img, r.scale.toPixel(5.5, 101.5, s), Yellow));
    EXPECT_TRUE(ColourNear(img, r.scale.toPixel(8.5, 120, s), Red));
    EXPECT_FALSE(ColourNear(img, r.scale.toPixel(8.5, 120, s), Lime));
    // The system gain line across the whole path, in yellow, where no loss step runs.
    EXPECT_TRUE(ColourNear(img, r.scale.toPixel(8.5, 100, s), Yellow, 1));
    EXPECT_TRUE(ColourNear(img, r.scale.toPixel(2.5, 100, s), Yellow, 1));
    // Above the curve the picture is cleared to the chart background.
    EXPECT_EQ(img.pixelColor(r.scale.toPixel(5, 40, s).toPoint()), ChartBackground);
}

TEST_F(RangeChartTest, NothingToShowLeavesThePictureEmpty) {
    Losses({90, 90, 90, 90, 90, 90, 90, 90, 90, 90});
    struct Case {
        const char* what;
        int16_t net, a, b;
        int intervals;
        bool cleared;  // the chart cleared the picture before it stopped
    };
    const Case cases[] = {
        {"no common net", 0, 1, 2, 10, false},
        {"same unit at both ends", 1, 1, 1, 10, false},
        {"one interval: the model leaves point 2 at 0", 1, 1, 2, 1, true},
        {"no profile", 1, 1, 2, 0, true},
        {"state of another pair", 1, 2, 1, 10, true},
        {"state of another net", 2, 1, 2, 10, true},
    };
    for (const Case& c : cases) {
        Profile[1] = c.intervals;
        if (c.intervals == 1) Losses({90});
        QImage img = Picture();
        const RangeChart r = DrawRangeChart(img, c.net, c.a, c.b);
        EXPECT_FALSE(r.drawn) << c.what;
        if (c.cleared)
            EXPECT_TRUE(AllBackground(img)) << c.what;
        else
            EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::white)) << c.what;
        Losses({90, 90, 90, 90, 90, 90, 90, 90, 90, 90});
    }
}

TEST_F(RangeChartTest, ProfileCountBeyondTheArraysIsRefused) {
    Losses({90, 90});
    for (double n : {1002.0, 1e9, std::nan("")}) {
        Profile[1] = n;
        QImage img = Picture();
        EXPECT_FALSE(DrawRangeChart(img, 1, 1, 2).drawn) << n;
    }
}

TEST(DistributionNumbers, SpanReachesFarBeyondTheLosses) {
    const DistributionChart c = DistributionNumbers({130, 120, 110, 118});
    ASSERT_TRUE(c.valid);
    EXPECT_FLOAT_EQ(c.lo, -8.0f);
    EXPECT_FLOAT_EQ(c.hi, 199.0f);
    EXPECT_DOUBLE_EQ(c.sigma, 8.0);
    EXPECT_FLOAT_EQ(c.margin, 10.0f);
    // Weak signals (large losses) to the left, 2 at the top, -0.1 at the bottom.
    const QSize s(637, 177);
    EXPECT_NEAR(c.scale.toPixel(199, 2, s).x(), 0, 1e-3);
    EXPECT_NEAR(c.scale.toPixel(199, 2, s).y(), 0, 1e-9);
    EXPECT_NEAR(c.scale.toPixel(-8, -0.1, s).x(), 637, 1e-3);
    EXPECT_NEAR(c.scale.toPixel(-8, -0.1, s).y(), 177, 1e-9);
    EXPECT_NEAR(c.scale.xFromPixel(637, 637), -8, 1e-3);
}

TEST(DistributionNumbers, SpreadHasAOneDbFloor) {
    struct Case {
        float median, upper;
        double sigma;
    };
    const Case cases[] = {{110, 110.4f, 1.0}, {110, 110, 1.0}, {110, 108, 1.0}, {110, 116, 6.0}};
    for (const Case& c : cases) {
        const DistributionChart d = DistributionNumbers({130, 120, c.median, c.upper});
        EXPECT_NEAR(d.sigma, c.sigma, 1e-5) << c.upper;
        EXPECT_NEAR(DistributionBarHeight(d, c.median), 1.0, 1e-12);
        EXPECT_NEAR(DistributionBarHeight(d, c.median + d.sigma), std::exp(-0.5), 1e-9);
    }
}

TEST(DistributionNumbers, VerdictAndMargin) {
    struct Case {
        float gain, required;
        bool success;
        const char* text;
    };
    const Case cases[] = {
        {130, 130, true, " Success (Margin = 0.00 dB)"},
        {130, 127.5f, true, " Success (Margin = 2.50 dB)"},
        {130, 131.25f, false, " Failure (Margin = -1.25 dB)"},
    };
    for (const Case& c : cases) {
        const DistributionChart d = DistributionNumbers({c.gain, c.required, 120, 125});
        EXPECT_EQ(d.success, c.success) << c.text;
        EXPECT_EQ(d.verdict, QString::fromLatin1(c.text));
    }
    EXPECT_EQ(DistributionVerdict(-0.0f), " Success (Margin = 0.00 dB)");
}

TEST(DistributionNumbers, SpanWithoutWidthIsNotDrawn) {
    EXPECT_FALSE(DistributionNumbers({0, 0, 0, 0}).valid);
    EXPECT_FALSE(DistributionNumbers({130, 120, std::nanf(""), 118}).valid);
    EXPECT_FALSE(DistributionNumbers({130, 120, 110, 1e30f}).valid);
    QImage img = Picture();
    DrawDistributionChart(img, DistributionNumbers({0, 0, 0, 0}));
    EXPECT_EQ(img.pixelColor(5, 5), QColor(Qt::white));
}

TEST(DistributionChartPicture, BarsGreenUpToTheGainAndRedBeyond) {
    // Median at the system gain, so the bars on both sides of it stand high.
    const DistributionChart c = DistributionNumbers({130, 125, 130, 130.3f});
    ASSERT_TRUE(c.valid);
    EXPECT_DOUBLE_EQ(c.sigma, 1.0);
    QImage img = Picture();
    DrawDistributionChart(img, c);
    const QSize s = img.size();
    const auto at = [&](double x, double y) { return img.pixelColor(c.scale.toPixel(x, y, s).toPoint()); };
    EXPECT_EQ(at(129, 0.3), Lime);
    EXPECT_EQ(at(128, 0.05), Lime);
    EXPECT_EQ(at(131, 0.3), Red);
    // Two sigma out the bar is still 0.135 high: the 1 dB floor, not the 0.3 dB spread.
    EXPECT_EQ(at(132, 0.06), Red);
    EXPECT_EQ(at(129, 0.9), ChartBackground);
    // Far from the median the bars have no height.
    EXPECT_EQ(at(100, 0.05), ChartBackground);
    // The average line in blue above the bars, the success bar in green between the thresholds.
    EXPECT_EQ(at(130, 1.1), QColor(0, 0, 255));
    EXPECT_EQ(at(127.5, 1.45), Lime);
}

TEST(DistributionChartPicture, FailureBarIsRed) {
    const DistributionChart c = DistributionNumbers({130, 136, 131, 133});
    ASSERT_FALSE(c.success);
    QImage img = Picture();
    DrawDistributionChart(img, c);
    const QPoint mid = c.scale.toPixel(133, 1.45, img.size()).toPoint();
    EXPECT_EQ(img.pixelColor(mid), Red);
    // The thresholds stand in white above the bars.
    EXPECT_EQ(img.pixelColor(c.scale.toPixel(136, 1.6, img.size()).toPoint()), QColor(Qt::white));
}

}  // namespace
