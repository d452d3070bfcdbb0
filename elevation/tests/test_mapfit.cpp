// "Fit map to units": the box around the enabled, placed units, brought to the grid's proportions.
#include <gtest/gtest.h>

#include <QLocale>

#include "MapFit.h"

using namespace orv;

namespace {

// Checks how FitMapToUnits turns unit positions into a map centre and height. Units that are
// disabled or lie at exactly 0, 0 are dropped, and the box around the rest is widened to the
// grid's proportions; without any extent there is no result. The grid is given by its highest
// indices, so 199 and 99 mean 200 by 100 cells. The texts depend on Qt's default locale, which the
// fixture sets for each test and puts back afterwards.
class MapFitTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(MapFitTest, TwoUnitsOnA200By100GridGiveTheExampleHeight) {
    // The east-west extent, brought to the grid's proportions, is the larger: 1 x cos 60 / 199 x 99.
    const auto fit = FitMapToUnits({{10, 59.95f, true}, {11, 60.05f, true}}, 199, 99);
    ASSERT_TRUE(fit.has_value());
    EXPECT_FLOAT_EQ(fit->lon, 10.5f);
    EXPECT_NEAR(fit->lat, 60.0, 1e-5);
    EXPECT_NEAR(fit->spanDeg, 0.5 / 199 * 99, 1e-6);
    // The span of about 0.2487 degrees is enlarged by a tenth and taken on a radius of 6367 km:
    // 0.2487 x 1.1 x 111.125 = 30.41 km.
    EXPECT_EQ(MapFitHeightText(fit->heightKm), QString("30.41"));
    EXPECT_EQ(MapFitCoordinateText(fit->lon), QString("10.5"));
    EXPECT_EQ(MapFitCoordinateText(fit->lat), QString("60"));

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(MapFitHeightText(fit->heightKm), QString("30,41"));
    EXPECT_EQ(MapFitCoordinateText(fit->lon), QString("10,5"));
}

TEST_F(MapFitTest, NorthSouthExtentWinsWhenLarger) {
    // East-west gives only 0.1 x cos 60 / 199 x 99, about 0.025 degrees, so the 2 degrees
    // north-south decide.
    const auto fit = FitMapToUnits({{10, 59, true}, {10.1f, 61, true}}, 199, 99);
    ASSERT_TRUE(fit.has_value());
    EXPECT_NEAR(fit->spanDeg, 2.0, 1e-5);
    // The factor 1.1 enters the height only; spanDeg stays at the bare 2 degrees.
    EXPECT_NEAR(fit->heightKm, 2.0 * 1.1 * 3.14159265358979 / 180 * 6367, 1e-3);
}

TEST_F(MapFitTest, CasesWithNoExtentDoNothing) {
    struct Case {
        const char* what;
        std::vector<UnitPlacement> units;
        int upperX, upperY;
    };
    // The last case has extent, but its highest column index is 0, and dividing by it would give
    // no usable proportion.
    const Case cases[] = {
        {"a single placed unit", {{10, 60, true}}, 199, 99},
        {"two units at one point", {{10, 60, true}, {10, 60, true}}, 199, 99},
        {"no unit", {}, 199, 99},
        {"only disabled units", {{10, 59, false}, {11, 61, false}}, 199, 99},
        {"one placed unit and units at 0, 0", {{10, 60, true}, {0, 0, true}, {0, 0, true}}, 199, 99},
        {"a grid of one column", {{10, 59, true}, {11, 61, true}}, 0, 99},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(FitMapToUnits(c.units, c.upperX, c.upperY).has_value()) << c.what;
}

TEST_F(MapFitTest, DisabledAndUnplacedUnitsAreLeftOutOfTheBox) {
    const auto fit = FitMapToUnits(
        {{10, 59.95f, true}, {0, 0, true}, {30, 70, false}, {11, 60.05f, true}, {-5, 0, true}}, 199, 99);
    ASSERT_TRUE(fit.has_value());
    // A unit at longitude -5 on the equator is placed (only exactly 0, 0 is not): it widens the box.
    EXPECT_FLOAT_EQ(fit->lon, 3.0f);
    EXPECT_NEAR(fit->lat, 30.025, 1e-4);

    const auto without =
        FitMapToUnits({{10, 59.95f, true}, {0, 0, true}, {30, 70, false}, {11, 60.05f, true}}, 199, 99);
    ASSERT_TRUE(without.has_value());
    EXPECT_FLOAT_EQ(without->lon, 10.5f);
    EXPECT_EQ(MapFitHeightText(without->heightKm), QString("30.41"));
}

}  // namespace
