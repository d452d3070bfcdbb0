// The link profile picture: ground colours, Fresnel zones, scale, and what it leaves for the report.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <vector>

#include "AppSettings.h"
#include "LinkModel.h"
#include "LinkProfile.h"
#include "MapData.h"
#include "NetModel.h"
#include "OrvLibrary.h"
#include "ScriptedAnswers.h"

using namespace orv;

namespace {

// Counts exact matches only and ignores the alpha byte, so a blended edge pixel does not count as
// the colour.
int CountColor(const QImage& img, QColor c) {
    int count = 0;
    const QRgb want = c.rgb();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF)) ++count;
    return count;
}

// These must equal the drawing colours to the last bit, since CountColor allows no tolerance.
const QColor Green(0, 255, 0), Yellow(255, 255, 0), Red(255, 0, 0), Zone(233, 233, 233);

class LinkProfileTest : public ::testing::Test {
protected:
    // The grid has 81 points over 10 degrees, thus 80 intervals and 8 per degree. Units 2 degrees
    // apart are therefore 16 intervals, or 16 km, from each other, which is the r.n of 16 the
    // tests expect.
    void SetUp() override {
        lib32::SetLibraryPath(QString(ORV_BIN_DIR) + "/liborvesa32.so");
        ResetNetworks();
        ResetMapData();
        ResetLinkState();
        AllocNetworks(1, 10, 10);
        MaxPflPts = 999;
        // Used as antenna heights when there is no net to take them from.
        DefaultHeightA = 10;
        DefaultHeightB = 20;
        // 81 x 81 cells of 1 km, flat at 100 m.
        MapGrid.allocate(81, 81);
        for (int16_t& e : MapGrid.cells()) e = 100;
        // Corners 1 and 4 are west, 2 and 3 east, 1 and 2 north, 3 and 4 south.
        MapBounds.lon1 = MapBounds.lon4 = 10.0f;
        MapBounds.lon2 = MapBounds.lon3 = 20.0f;
        MapBounds.lat3 = MapBounds.lat4 = 50.0f;
        MapBounds.lat1 = MapBounds.lat2 = 60.0f;
        MapInfo.heightKm = 80;
        Place(1, 11.0f, 55.0f, 100);
        Place(2, 13.0f, 55.0f, 100);  // 16 km east
        calls.clear();
        // Records the map link instead of drawing it. The lambda holds this fixture's address, so
        // TearDown has to remove it before the fixture is destroyed.
        SetLinkOnMapsDrawer([this](int16_t a, int16_t b, QColor c) { calls.push_back({a, b, c}); });
        picture = QImage(400, 300, QImage::Format_RGB32);
    }
    void TearDown() override {
        SetLinkOnMapsDrawer(nullptr);
        lib32::Unload();
    }
    static void Place(int u, float lon, float lat, float elevation) {
        Units(u).Longitude = lon;
        Units(u).Latitude = lat;
        Units(u).Elevation = elevation;
    }
    struct Call {
        int16_t a, b;
        QColor color;
    };
    std::vector<Call> calls;
    QImage picture;
};

// The margin is rounded to a whole dB first, with halves going to the even number: 2.5 becomes 2
// and stays yellow, while 2.9 becomes 3 and is green. Yellow runs from -3 to 2, so -3.5, rounded
// to -4, is red.
TEST(MarginColor, RoundsBeforeTheBands) {
    struct Case {
        double margin;
        QColor color;
    };
    const Case cases[] = {{2.5, Yellow}, {3.5, Green},   {2.9, Green}, {-3.0, Yellow},
                          {-3.5, Red},   {-2.5, Yellow}, {100, Green}, {-1000, Red}};
    for (const Case& c : cases) EXPECT_EQ(MarginColor(c.margin), c.color) << c.margin;
}

TEST_F(LinkProfileTest, WithoutANetEverythingIsYellowOnAStandardEarth) {
    // Planted text, to prove that the line is cleared and not just left unwritten.
    LinkReport[2] = "old";
    const LinkProfileResult r = ShowLinkProfile(1, 2, 0, picture);
    ASSERT_EQ(r.n, 16);
    EXPECT_GT(CountColor(picture, Yellow), 20);
    EXPECT_EQ(CountColor(picture, Green), 0);
    EXPECT_EQ(CountColor(picture, Red), 0);
    EXPECT_EQ(CountColor(picture, Zone), 0);
    EXPECT_EQ(LinkReport[0], " Unable to show details");
    EXPECT_TRUE(LinkReport[2].isEmpty());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].color, Yellow);
    // With no net no Fresnel zones are worked out, so the ratio stays at its huge start value.
    EXPECT_EQ(WorstFresnelRatio, 1e12f);
    // Flat ground gets 50 m of headroom, the antenna tops count, then the standard mid-path bulge.
    EXPECT_NEAR(ProfileMax, 150.0 + (1.0 / 12.75) * 8.0 * 8.0, 1e-3);
    EXPECT_NEAR(ProfileMin, 100.0, 1e-6);
    EXPECT_DOUBLE_EQ(Unpacked(LinkParams).HeightA, 10.0);
    EXPECT_DOUBLE_EQ(Unpacked(LinkParams).HeightB, 20.0);
    // Interior points carry the bulge, the ends the plain elevations.
    EXPECT_NEAR(CurvedProfile[8 + 3], 100.0 + (1.0 / 12.75) * 8 * 8, 1e-9);
    EXPECT_EQ(CurvedProfile[3], 100.0);
    EXPECT_EQ(CurvedProfile[16 + 3], 100.0);
}

TEST_F(LinkProfileTest, NoProfileChangesNothing) {
    // At 8 intervals per degree, 0.05 degrees is 0.4 of an interval, which rounds to no intervals
    // at all.
    Place(2, 11.0f + 0.05f, 55.0f, 100);  // under half a cell away
    // Picture and report get recognisable contents, so any write before the early return would
    // show.
    picture.fill(QColor(1, 2, 3));
    LinkReport[0] = "previous";
    const LinkProfileResult r = ShowLinkProfile(1, 2, 1, picture);
    EXPECT_EQ(r.n, 0);
    EXPECT_EQ(CountColor(picture, QColor(1, 2, 3)), picture.width() * picture.height());
    EXPECT_EQ(LinkReport[0], "previous");
    EXPECT_TRUE(calls.empty());
}

TEST_F(LinkProfileTest, StrongLinkIsGreenWithFresnelZonesAndReport) {
    // 50 W is about 47 dBm; with a threshold of -150 dBm that leaves some 197 dB for the path
    // before antenna gains and line losses, enough for green over the whole 16 km.
    Systems(1).TxPower = 50;
    Systems(1).RxThreshold = -150;
    const LinkProfileResult r = ShowLinkProfile(1, 2, 1, picture);
    ASSERT_EQ(r.n, 16);
    ASSERT_TRUE(r.modelOk);
    EXPECT_GT(CountColor(picture, Green), 20);
    EXPECT_EQ(CountColor(picture, Red), 0);
    EXPECT_GT(CountColor(picture, Zone), 20);
    EXPECT_LT(WorstFresnelRatio, 1e12f);
    // The worst point must lie strictly between the units, as the Fresnel radius shrinks to
    // nothing at either end.
    EXPECT_GT(WorstFresnelKm, 0.0f);
    EXPECT_LT(WorstFresnelKm, 16.0f);
    EXPECT_TRUE(LinkReport[0].startsWith(" Distance between Unit"));
    EXPECT_TRUE(LinkReport[2].startsWith(" Propagation mode is "));
    EXPECT_TRUE(LinkReport[3].contains("Worst reception is "));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].color, Green);
    EXPECT_EQ(r.lastColor, Green);
}

TEST_F(LinkProfileTest, DrawnOnTheViewsGreySoThatPaleZonesAndYellowGroundShow) {
    for (int16_t net : {int16_t(0), int16_t(1)}) {
        SCOPED_TRACE(net);
        picture.fill(Qt::white);  // whatever was shown before
        ShowLinkProfile(1, 2, net, picture);
        EXPECT_EQ(CountColor(picture, Qt::white), 0);
        EXPECT_EQ(picture.pixelColor(0, 0), QColor(190, 190, 190));
        // Grey has to cover more than half the picture, so a background painted only in part fails
        // too.
        EXPECT_GT(CountColor(picture, QColor(190, 190, 190)), picture.width() * picture.height() / 2);
        // Zones need a net and plain yellow ground needs its absence, so each pass checks only its
        // own colour.
        if (net > 0) EXPECT_GT(CountColor(picture, Zone), 20);
        if (net == 0) EXPECT_GT(CountColor(picture, Yellow), 20);
    }
}

TEST_F(LinkProfileTest, FirstSegmentShowsTheFullGainSinceTheModelSkipsPointOne) {
    // A link far too weak everywhere but at point 1, whose loss the model leaves at 0.
    Systems(1).TxPower = 1;
    Systems(1).RxThreshold = -20;  // GainAB about 40 dB, far below any loss over a kilometre
    const LinkProfileResult r = ShowLinkProfile(1, 2, 1, picture);
    ASSERT_TRUE(r.modelOk);
    // Guards the look at slot 5, which is point 2.
    ASSERT_GE(r.n, 2);
    // These limits follow the bands of MarginColor: at point 1 the margin is the whole gain, at
    // least 3 dB and so green, while from point 2 on it is under -3 dB.
    ASSERT_GT(GainAB, 3.0);
    EXPECT_EQ(PathLoss[4], 0.0);
    EXPECT_GT(PathLoss[5], GainAB + 3);
    // Green only over the first interval; the rest of the ground is red, and so is the map link.
    const double x1 = r.scale.toPixel(1, 0, picture.size()).x();
    int greenFirst = 0, greenElsewhere = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelColor(x, y) == Green) ++(x <= x1 + 1 ? greenFirst : greenElsewhere);
    EXPECT_GT(greenFirst, 5);
    EXPECT_EQ(greenElsewhere, 0);
    EXPECT_GT(CountColor(picture, Red), 20);
    EXPECT_EQ(CountColor(picture, Yellow), 0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].color, Red);
}

// A failed model run does not stop the drawing. The margin becomes the smaller gain less 1000 dB,
// far under the red limit, so the ground and the map link both turn red, and the user sees a
// single message.
TEST_F(LinkProfileTest, ModelFailureStillDrawsWithTheShortfall) {
    lib32::Unload();
    lib32::SetLibraryPath(QString(ORV_BIN_DIR) + "/no-such-library.so");
    testkit::ScriptedAnswers answers;
    const LinkProfileResult r = ShowLinkProfile(1, 2, 1, picture);
    EXPECT_FALSE(r.modelOk);
    EXPECT_EQ(answers.shown().size(), 1);
    EXPECT_GT(CountColor(picture, Red), 20);
    EXPECT_EQ(CountColor(picture, Green), 0);
    EXPECT_NEAR(r.margin, std::min(GainAB, GainBA) - 1000.0, 1e-9);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].color, Red);
}

}  // namespace
