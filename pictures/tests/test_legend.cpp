// The legend box: placement at each corner, titles, labels and strip colours.
#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>

#include "ColorLegend.h"
#include "ColorScale.h"
#include "MapData.h"
#include "ScriptedAnswers.h"

using namespace orv;

namespace {

// Draws the legend onto transparent pictures and checks the resulting pixels, the label texts and
// the reported rectangle. DrawLegend takes its settings from globals such as LegendCorner,
// LegendKind, ColorStratified and the threshold tables, so the fixture resets them before each
// test and the tests set what they need before drawing. Tests that look inside the box first
// recover its cell size from the black outline, then compare strip pixels with colours computed
// here from the same colour tables.
class LegendTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        ResetMapData();
        ResetColorScales();
        ApplyElevationDefaults();
        ApplySignalDefaults();
        // Set after the defaults so that these values stand. Eleven thresholds, 0 to 1000, bound
        // twelve colour cells.
        for (int k = 0; k <= 10; ++k) ElevationThresholds[k] = int16_t(100 * k);
    }
    static QImage Layer(int w = 600, int h = 300) {
        QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        return img;
    }
    // The comparison includes alpha, so only opaque black matches; a transparent pixel is 0 and
    // does not.
    static bool Black(const QImage& img, int x, int y) { return img.pixel(x, y) == qRgb(0, 0, 0); }
    static bool Untouched(const QImage& img, int x, int y) { return qAlpha(img.pixel(x, y)) == 0; }

    // The box found from its black outline, starting at its known top-left corner.
    struct Box {
        int x0, y0, w, h;
    };
    // Walks right and down from the corner until the black stops or the picture ends, so the
    // corner must lie on the outline. The width is twelve cells plus 3 pixels and the height three
    // rows: a run of 483 pixels gives cells 40 wide.
    static Box Measure(const QImage& img, int x0, int y0) {
        int x1 = x0, y1 = y0;
        while (x1 + 1 < img.width() && Black(img, x1 + 1, y0)) ++x1;
        while (y1 + 1 < img.height() && Black(img, x0, y1 + 1)) ++y1;
        return {x0, y0, (x1 - x0 - 3) / 12, (y1 - y0) / 3};
    }
    testkit::TempWorkspace ws;
};

// Scales each channel by s, clamps it to 0..255 and rounds to nearest, so 200 at 0.6 becomes 120.
QRgb Expected(uint32_t c, double s) {
    auto r = [](double v) { return int(std::nearbyint(std::min(255.0, std::max(0.0, v)))); };
    return qRgb(r(RedOf(c) * s), r(GreenOf(c) * s), r(BlueOf(c) * s));
}

}  // namespace

TEST_F(LegendTest, PlacedThreePixelsFromItsCorner) {
    const int W = 600, H = 300;
    // Corners 0, 1 and 5 all mean top left. On the far sides the outline sits at W - 3 or H - 3:
    // in a 600 wide picture that is column 597, with 598 still untouched.
    const struct {
        int16_t corner;
        int outerX, outerY;  // the box's outermost outline pixel towards the corner
        int beyondX, beyondY;
    } cases[] = {
        {0, 3, 3, 2, 2},         {1, 3, 3, 2, 2},         {5, 3, 3, 2, 2},
        {2, W - 3, 3, W - 2, 2}, {3, 3, H - 3, 2, H - 2}, {4, W - 3, H - 3, W - 2, H - 2},
    };
    for (const auto& c : cases) {
        QImage img = Layer(W, H);
        LegendCorner = c.corner;
        float bri = 60;
        DrawLegend(img, bri, 1);
        EXPECT_TRUE(Black(img, c.outerX, c.outerY)) << c.corner;
        EXPECT_TRUE(Untouched(img, c.beyondX, c.beyondY)) << c.corner;
    }
}

TEST_F(LegendTest, RecordsTheKindAndResetsTheRequest) {
    for (int16_t kind : {0, 1, 2}) {
        QImage img = Layer();
        LegendKind = kind;
        float bri = 60;
        DrawLegend(img, bri, 1);
        // Kinds 0, 1 and 2 are recorded as 1, 2 and 3. The request falls back to 0, so a caller
        // has to set LegendKind again before each draw that wants another kind.
        EXPECT_EQ(LastLegendKind, kind + 1);
        EXPECT_EQ(LegendKind, 0);
    }
}

TEST_F(LegendTest, TitlesAndLabels) {
    const struct {
        int16_t kind, unit;
        const char* title;
    } cases[] = {{0, 1, "Elevation (m)"},   {1, 1, "Signal (dBm)"},    {1, 2, "Signal (µV)"},
                 {1, 3, "Signal (dBµV/m)"}, {1, 0, "Signal (S-Unit)"}, {1, 9, "Signal (S-Unit)"},
                 {2, 1, "Coverage (%)"},    {7, 1, "Coverage (%)"}};
    for (const auto& c : cases) EXPECT_EQ(LegendTitle(c.kind, c.unit), QString::fromUtf8(c.title));
    const QStringList elev = LegendLabels(0);
    ASSERT_EQ(elev.size(), 12);
    EXPECT_EQ(elev[0], "<");
    EXPECT_EQ(elev[1], "0");
    EXPECT_EQ(elev[11], "1000");
    // 0.1f must not show its binary tail, and 12345.67 needs seven significant digits, where six
    // would print 12345.7. Label i + 1 belongs to threshold i, because label 0 is the "<" cell.
    SignalThresholds = {-120.5f, -110, -100, -90, -80, -70, -60, -50, -40, 0.1f, 12345.67f};
    const QStringList sig = LegendLabels(1);
    EXPECT_EQ(sig[1], "-120.5");
    EXPECT_EQ(sig[10], "0.1");
    EXPECT_EQ(sig[11], "12345.67");
}

TEST_F(LegendTest, ShadedStripsRunFromDarkToFullColour) {
    // Signal legends, and stratified elevation legends, shade each cell from dark to full.
    for (auto [kind, strat] : {std::pair<int16_t, int16_t>{1, 0}, {2, 0}, {0, 1}, {0, -3}}) {
        QImage img = Layer();
        LegendKind = kind;
        ColorStratified = strat;
        LegendCorner = 1;
        float bri = 60;
        DrawLegend(img, bri, 1);
        const Box b = Measure(img, 3, 3);
        ASSERT_GT(b.w, 6);
        const auto& colors = kind != 0 ? SignalColors : ElevationColors;
        // Just inside the lowest of the box's three rows, where the colour strip is sampled.
        const int y = b.y0 + 2 * b.h + 1;
        for (int i : {0, 5, 11}) {
            const int c = b.x0 + i * b.w;
            for (int v : {4, b.w - 1}) {
                // The ramp starts after 3 pixels and its input never drops below 0.1. In a cell 43
                // wide, v = 4 gives 1/40, raised to 0.1, for a factor near 0.32; v = 42 gives
                // 39/40, for about 0.99.
                const double s = std::sqrt(std::max(0.1, std::min(1.0, double(v - 3) / (b.w - 3))));
                EXPECT_EQ(img.pixel(c + v, y), Expected(colors[i], s)) << kind << " cell " << i << " v " << v;
            }
        }
    }
}

TEST_F(LegendTest, InterpolatedElevationStripsBlendToTheNextColour) {
    MapInfo.bri = 50;  // f = 0.6, taken because the window's brightness is still 0
    QImage img = Layer();
    LegendKind = 0;
    ColorStratified = 0;
    LegendCorner = 1;
    float bri = 0;
    DrawLegend(img, bri, 1);
    // The brightness is passed by reference: a 0 is replaced by the map's value.
    EXPECT_EQ(bri, 50.0f);
    const Box b = Measure(img, 3, 3);
    const double f = 0.6;
    const int y = b.y0 + 2 * b.h + 1;
    for (int i = 0; i <= 11; ++i) {
        const int c = b.x0 + i * b.w;
        const uint32_t a = ElevationColors[i];
        // The first and last cells stay plain; cells 1 to 10 run towards their right neighbour.
        const uint32_t e = (i >= 1 && i <= 10) ? ElevationColors[i + 1] : a;
        for (int v : {4, b.w / 2, b.w - 1}) {
            const double t = double(v - 3) / (b.w - 3);
            // Rounds once, after the sum: 100 and 200 at f = 0.6 and t = 0.25 give 45 + 30 = 75.
            auto mix = [&](int ca, int cb) { return int(std::nearbyint(ca * f * (1 - t) + cb * f * t)); };
            const QRgb want =
                qRgb(mix(RedOf(a), RedOf(e)), mix(GreenOf(a), GreenOf(e)), mix(BlueOf(a), BlueOf(e)));
            EXPECT_EQ(img.pixel(c + v, y), want) << "cell " << i << " v " << v;
        }
    }
    // The window's own brightness wins when set, and the factor stays within 0.4 .. 1.
    for (auto [windowBri, factor] : {std::pair{10.0f, 0.4}, std::pair{100.0f, 1.0}}) {
        QImage img2 = Layer();
        float wb = windowBri;
        // The previous draw left LegendKind at 0, so this is the elevation legend again, and b
        // still fits because corner and picture size are unchanged.
        DrawLegend(img2, wb, 1);
        EXPECT_EQ(wb, windowBri);
        EXPECT_EQ(img2.pixel(b.x0 + b.w - 1 + 0 * b.w, y), img2.pixel(b.x0 + 4, y));  // cell 0 plain
        EXPECT_EQ(img2.pixel(b.x0 + 4, y), Expected(ElevationColors[0], factor));
    }
}

TEST_F(LegendTest, ThePartItReportsHoldsEveryPixelItPainted) {
    // Every corner and kind, on pictures roomy, narrower than the box (its titles and labels reach
    // past it) and smaller than it; with long thresholds the labels are widest.
    const QSize sizes[] = {{600, 300}, {90, 200}, {40, 20}, {1, 1}};
    for (const bool wide : {false, true}) {
        // The wide thresholds run from -30000 to 30000, which still fits int16_t.
        for (int k = 0; k <= 10; ++k) ElevationThresholds[k] = int16_t(wide ? -30000 + 6000 * k : 100 * k);
        for (const QSize size : sizes)
            for (int16_t corner = 0; corner <= 5; ++corner)
                for (int16_t kind : {0, 1, 2}) {
                    SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height() << " corner "
                                                      << corner << " kind " << kind << (wide ? " wide" : ""));
                    QImage img = Layer(size.width(), size.height());
                    LegendCorner = corner;
                    LegendKind = kind;
                    float bri = 0;
                    const QRect part = DrawLegend(img, bri, 2);
                    // QRect::contains is false for a null rectangle, so an empty part needs its
                    // own test.
                    EXPECT_TRUE(img.rect().contains(part) || part.isEmpty());
                    QRect changed;
                    // The layer starts fully transparent, so any nonzero pixel was painted;
                    // changed grows into the bounding box of them all.
                    for (int y = 0; y < img.height(); ++y)
                        for (int x = 0; x < img.width(); ++x)
                            if (img.pixel(x, y) != 0) changed |= QRect(x, y, 1, 1);
                    // Only a picture of a pixel has no room for any of it.
                    EXPECT_EQ(changed.isEmpty(), size.width() == 1);
                    if (!changed.isEmpty())
                        EXPECT_TRUE(part.contains(changed))
                            << "painted " << changed.x() << "," << changed.y() << " " << changed.width()
                            << "x" << changed.height() << ", reported " << part.x() << "," << part.y() << " "
                            << part.width() << "x" << part.height();
                }
    }
}
