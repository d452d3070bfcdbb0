// The profile cursor readout and the S-meter bars.
#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>

#include "AppSettings.h"
#include "LinkModel.h"
#include "MapData.h"
#include "NetModel.h"
#include "ProfileCursor.h"
#include "SignalScale.h"

using namespace orv;

namespace {

// Sets up a level 10 km path between units 1 and 2 whose results can be worked out by hand. The
// readout works on shared globals, so each test starts by resetting them and then changes only the
// values it is about.
class CursorTest : public ::testing::Test {
protected:
    // The resets and AllocNetworks come first, because the system, the units and the profile
    // filled in below live in the state they clear or create.
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        ResetNetworks();
        ResetMapData();
        ResetLinkState();
        AllocNetworks(1, 10, 10);
        S9LevelLow = S9LevelHigh = 0;
        SStepLow = 6;
        SStepHigh = 3;
        Systems(1).RxThreshold = -107;
        // 10 intervals of 1 km; point i stands at 100 + i metres so the readout shows which it took.
        Profile[1] = 10;
        Profile[2] = 1000;
        for (int i = 0; i <= 10; ++i) {
            Profile[i + 3] = 100 + i;
            CurvedProfile[i + 3] = 100 + i;
            PathLoss[i + 3] = i == 0 ? 0 : 100 + i;  // the model leaves the transmitter at 0
        }
        // Brings the last point down from 110 to 100, equal to the first. With both antennas 10 m
        // up the ray then stays level at 110 m, which the clearance test relies on.
        Profile[13] = 100;
        LinkParams.Frequency = 146;
        LinkParams.HeightA = LinkParams.HeightB = 10;
        // The 10 dB between the two directions is what sets the two S-meters apart.
        GainAB = 150;
        GainBA = 140;
        PathAzimuth = 45.25;
        PathElevationAngle = -0.0123;
        WorstFresnelRatio = -0.84f;
        WorstFresnelKm = 6.0f;
        Units(1).Longitude = 10;
        Units(1).Latitude = 50;
        Units(2).Longitude = 12;
        Units(2).Latitude = 51;
    }
    // Reads the cursor between units 1 and 2. With 1 km intervals x is both the position in points
    // and the distance in km. The closing 30.0 comes back as the constant added in the expected E
    // field.
    CursorReadout At(double x, int16_t button = 0, int16_t shift = 0, int16_t net = 1) {
        return ProfileCursorReadout(x, button, shift, 1, 2, net, 30.0);
    }
};

TEST_F(CursorTest, PositionIsClampedAndShiftJumpsToAnEnd) {
    struct Case {
        double x;
        int16_t button, shift;
        double expected;
    };
    // -5 and 15 are pulled to the ends 0 and 10. With shift 1, button 1 jumps to the start and
    // button 2 to the end; shift 2 does not jump, so 3 stays 3. Halves are kept: 4.5 is not
    // rounded here.
    const Case cases[] = {{-5, 1, 0, 0}, {15, 2, 0, 10}, {7, 1, 1, 0},
                          {3, 2, 1, 10}, {3, 1, 2, 3},   {4.5, 0, 0, 4.5}};
    for (const Case& c : cases) EXPECT_EQ(At(c.x, c.button, c.shift).x, c.expected) << c.x;
    EXPECT_EQ(At(10).cells[0][4], "Distance=10.00km ");
    EXPECT_EQ(At(2.5).cells[0][4], "Distance=2.50km ");
}

TEST_F(CursorTest, HalfPositionsReadTheOddNeighbour) {
    // x + 3 rounds halves to even: 4.5 reads point 5, 3.5 reads point 3.
    EXPECT_EQ(At(4.5).cells[0][0], "Elevation=105.0m");
    EXPECT_EQ(At(3.5).cells[0][0], "Elevation=103.0m");
    EXPECT_EQ(At(4.5).cells[1][0], "PathLoss=105.0dB");
}

TEST_F(CursorTest, EndsOfThePath) {
    // At the far end the first row changes from values at a point to a summary of the path. 45.25
    // shows as 45.3, so the half goes up.
    const CursorReadout rx = At(10);
    EXPECT_EQ(rx.cells[0][0], QString::fromUtf8("Azimuth=45.3\u00B0"));
    EXPECT_EQ(rx.cells[0][1], QString::fromUtf8("Elev. angle=-0.012\u00B0"));
    EXPECT_EQ(rx.cells[0][2], "Obstruction at 6.00km");
    EXPECT_EQ(rx.cells[0][3], "Worse Fresnel=-0.8F1");
    // At the transmitter the model has no loss: only the distance shows and the meters stay.
    const CursorReadout tx = At(0);
    EXPECT_TRUE(tx.shown);
    EXPECT_EQ(tx.cells[0][4], "Distance=0.00km ");
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col) EXPECT_TRUE(tx.cells[row][col].isEmpty()) << row << col;
    // An empty optional is different from a reading of 0: it tells the caller that there is
    // nothing new to put on the meter.
    EXPECT_FALSE(tx.smeterRx.has_value());
}

TEST_F(CursorTest, ClearanceTexts) {
    struct Case {
        double curved;
        const char* text;
    };
    // At the middle the ray runs 110 m above sea level.
    const Case cases[] = {{110.0 + 1234.0, "Obstruction=1.23km"},
                          {110.0 - 12.34, "Clearance=12.34m"},
                          {110.0, "Obstruction=0.00m"}};
    for (const Case& c : cases) {
        CurvedProfile[5 + 3] = c.curved;
        EXPECT_EQ(At(5).cells[0][2], QString::fromLatin1(c.text));
    }
    // Set again because the last case above left the ground on the ray.
    CurvedProfile[5 + 3] = 110.0 - 12.34;
    // F1 at mid-path of 10 km at 146 MHz.
    const double F1 = std::sqrt(0.25 * 10 / 146.0) / 0.001827906;
    EXPECT_EQ(At(5).cells[0][3], "Fresnel=" + QString::number(12.34 / F1, 'f', 1) + "F1");
}

TEST_F(CursorTest, LevelsMarginAndMeters) {
    struct Case {
        double loss;
        const char* microvolts;
        bool negative;
    };
    // Level = -107 + 150 - loss.
    const Case cases[] = {{73, "Rx level=7079.46\u00B5V", false},
                          {62, "Rx level=2.512E+4\u00B5V", false},
                          {160, "Rx level=0.32\u00B5V", true}};
    for (const Case& c : cases) {
        PathLoss[5 + 3] = c.loss;
        const CursorReadout r = At(5);
        EXPECT_EQ(r.cells[1][3], QString::fromUtf8(c.microvolts));
        EXPECT_EQ(r.marginNegative, c.negative);
        EXPECT_EQ(r.cells[1][2], "Rx level=" + QString::number(-107 + 150 - c.loss, 'f', 1) + "dBm");
        EXPECT_EQ(r.cells[1][4], "Rx Relative=" + QString::number(150 - c.loss, 'f', 1) + "dB");
        EXPECT_EQ(r.cells[1][1], QString::fromUtf8("E field=") + QString::number(30 + 150 - c.loss, 'f', 1) +
                                     QString::fromUtf8("dB\u00B5V/m"));
    }
    // Relative scale with 3 dB steps from 30 MHz: 24 dB over the threshold is S9 at the receiver;
    // the weaker direction back to the transmitter (10 dB less) reads 3 units lower.
    PathLoss[5 + 3] = 150 - 24;
    const CursorReadout r = At(5);
    ASSERT_TRUE(r.smeterRx && r.smeterTx);
    EXPECT_EQ(*r.smeterRx, 9);
    EXPECT_EQ(*r.smeterTx, 6);
}

TEST_F(CursorTest, WithoutANetOnlyTheDistance) {
    // Clears the loss at every point, so neither a loss nor a level can be shown; what is left
    // depends on the profile alone. With no intervals even the distance has no meaning and the
    // readout is not shown.
    PathLoss.fill(0.0);
    const CursorReadout r = At(5, 0, 0, 0);
    EXPECT_EQ(r.cells[0][4], "Distance=5.00km ");
    EXPECT_TRUE(r.cells[1][0].isEmpty());
    EXPECT_FALSE(r.smeterRx.has_value());
    EXPECT_FALSE(r.smeterTx.has_value());
    Profile[1] = 0;
    EXPECT_FALSE(At(5).shown);
}

TEST_F(CursorTest, MapCursorFollowsTheShortWayOverTheDateLine) {
    // Without a button the readout carries no map position. With one it is interpolated between
    // the units: halfway from 10 to 12 and from 50 to 51 gives 11 and 50.5.
    EXPECT_FALSE(At(5, 0).cursorLon.has_value());
    const CursorReadout r = At(5, 1);
    ASSERT_TRUE(r.cursorLon && r.cursorLat);
    EXPECT_NEAR(*r.cursorLon, 11.0, 1e-9);
    EXPECT_NEAR(*r.cursorLat, 50.5, 1e-9);
    // From 179 to -179 the short way is 2 degrees, so the middle is the date line. The map's own
    // range decides how it is written: 180 on a map from 170 to 190, -180 on one from -190 to
    // -170.
    MapBounds.lon1 = 170;
    MapBounds.lon2 = 190;
    Units(1).Longitude = 179;
    Units(2).Longitude = -179;
    EXPECT_NEAR(*At(5, 1).cursorLon, 180.0, 1e-4);
    MapBounds.lon1 = -190;
    MapBounds.lon2 = -170;
    EXPECT_NEAR(*At(5, 1).cursorLon, -180.0, 1e-4);
}

TEST(SMeterBar, SegmentsAndCaption) {
    struct Case {
        float value;
        int greenLit, redLit;
        const char* caption;
        QColor captionColor;
    };
    // Above 9 the value counts as dB over S9: 25 lights all nine green segments and two red ones,
    // 60 all three. 5.5 rounds to 6 for both bar and caption. A value below zero lights nothing
    // but keeps its number, and just the plain 0 has a red caption.
    const Case cases[] = {{0, 0, 0, "S0", QColor(Qt::red)},
                          {25, 9, 2, "S9+25", QColor(Qt::black)},
                          {-100, 0, 0, "S-100", QColor(Qt::black)},
                          {5.5f, 6, 0, "S6", QColor(Qt::black)},
                          {60, 9, 3, "S9+60", QColor(Qt::black)}};
    // The same image serves all cases, so DrawSMeter has to repaint the dark segments too: -100
    // follows 25 and must put out what that one lit.
    QImage bar(195, 11, QImage::Format_RGB32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const SMeterCaption cap = DrawSMeter(bar, c.value);
        EXPECT_EQ(cap.text, QString::fromLatin1(c.caption));
        EXPECT_EQ(cap.color, c.captionColor);
        int green = 0, red = 0, dark = 0;
        for (int i = 1; i <= 12; ++i) {
            // Segments are 16 pixels apart, so the samples run from x = 8 to x = 184, in the
            // middle row of the 11.
            const QColor px = bar.pixelColor(16 * i - 8, 5);  // middle of segment i
            if (px == QColor(0, 255, 0))
                ++green;
            else if (px == QColor(255, 0, 0))
                ++red;
            else if (px == QColor(0, 128, 0) || px == QColor(128, 0, 0))
                ++dark;
        }
        EXPECT_EQ(green, c.greenLit);
        EXPECT_EQ(red, c.redLit);
        // Holds only if each sample hit one of the four segment colours, so a gap or a shifted
        // segment fails here.
        EXPECT_EQ(green + red + dark, 12);
    }
}

TEST(Scientific, Forms) {
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(FormatScientific(25118.86), "2.512E+4");
    // Four digits round 9.99999 up to 10.000, which has to carry into the exponent and not print
    // as 10.000E+4.
    EXPECT_EQ(FormatScientific(99999.9), "1.000E+5");
    EXPECT_EQ(FormatScientific(1.0e6), "1.000E+6");
}

}  // namespace
