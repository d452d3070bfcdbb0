// Calibrated maps: the side file's lines and values, the quads of the calibration grid and the
// position of a place in a quad, against a map whose georeference is known in closed form.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cmath>

#include "CalibratedMap.h"
#include "ChartTestTools.h"

using namespace orv;
using namespace charttest;

namespace {

TEST(CalLineValue, TrailingNumberOfALine) {
    struct Case {
        const char* line;
        double value;
    } cases[] = {
        {"c1_x 512", 512},       {"c1_x: 512", 512},     {"c1_x = 512", 512},  {"c1_x=512", 0},
        {"c1_lat 45,5", 45.5},   {"c1_lon -73.25", -73.25}, {"twipsx 15", 15}, {"scale 1e3", 1000},
        {"v 1.5e", 1.5},         {"c1_x", 0},            {"c1_x 12abc", 12},  {"v +.5", 0.5},
        {"v -", 0},              {"", 0},                {"v 7.", 7},          {"v 3e-2", 0.03},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(CalLineValue(QString::fromLatin1(c.line)), c.value) << c.line;
}

class CalFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    QString write(const QString& name, const QByteArray& text) {
        WriteAll(tmp.path() + "/" + name, text);
        return tmp.path() + "/" + name;
    }
    QTemporaryDir tmp;
};

TEST_F(CalFileTest, SideFileNameAndLines) {
    EXPECT_EQ(CalSideFileName("/maps/area.gif"), QString("/maps/area_gif.cal"));
    EXPECT_EQ(CalSideFileName("/maps/Area.PNG"), QString("/maps/Area_PNG.cal"));
    write("AREA_GIF.CAL",
          "; made by hand\r\n"
          "TwipsX 15\r\n"
          "  twipsy   15.4  \r\n"
          "C1_X 150\r\nc1_y 300\r\nc2_x: 3000\r\nc2_y = 300\r\nc9_x 6000\r\nc9_y 4500\r\n"
          "c1_lat 50,5\r\nc2_lat 50.25\r\nc3_lat 50\r\nc1_lon 10\r\nc2_lon 10.5\r\nc3_lon 11\r\n"
          "c4_lat 99\r\nc7_lon 99\r\nc0_x 77\r\ncx_x 77\r\nscale_ 25000\r\nc5_x=42\r\n");
    const CalFile cal = ReadCalFile(tmp.path() + "/area.gif");
    EXPECT_EQ(cal.CalTwipsX, 15);
    EXPECT_EQ(cal.CalTwipsY, 15);
    EXPECT_EQ(cal.CalPointX[0], 150);
    EXPECT_EQ(cal.CalPointY[0], 300);
    EXPECT_EQ(cal.CalPointX[1], 3000);
    EXPECT_EQ(cal.CalPointY[1], 300);
    EXPECT_EQ(cal.CalPointX[8], 6000);
    EXPECT_EQ(cal.CalPointY[8], 4500);
    EXPECT_EQ(cal.CalPointX[4], 0);  // "c5_x=42" reads as 0
    // Rows take the latitudes of points 1 to 3, columns their longitudes; points 4 to 9 give none.
    EXPECT_FLOAT_EQ(cal.CalRowLat[0], 50.5f);
    EXPECT_FLOAT_EQ(cal.CalRowLat[1], 50.25f);
    EXPECT_FLOAT_EQ(cal.CalRowLat[2], 50.0f);
    EXPECT_FLOAT_EQ(cal.CalColumnLon[0], 10.0f);
    EXPECT_FLOAT_EQ(cal.CalColumnLon[2], 11.0f);
}

TEST_F(CalFileTest, UnitsPerPixel) {
    // No side file: 0, which means no calibration.
    EXPECT_EQ(ReadCalFile(tmp.path() + "/none.png").CalTwipsX, 0);
    write("plain_png.cal", "c1_x 10\n");
    const CalFile plain = ReadCalFile(tmp.path() + "/plain.png");
    EXPECT_EQ(plain.CalTwipsX, 1);  // pixels when the file gives no units
    EXPECT_EQ(plain.CalTwipsY, 1);
    write("small_png.cal", "twipsx 0.4\ntwipsy 2.5\n");
    const CalFile small = ReadCalFile(tmp.path() + "/small.png");
    EXPECT_EQ(small.CalTwipsX, 0);
    EXPECT_EQ(small.CalTwipsY, 2);  // halves go to the even neighbour
    // A value beyond 32 bits ends the reading; what was read before it stays.
    write("huge_png.cal", "c1_x 5\nc2_x 1e12\nc3_x 7\n");
    const CalFile huge = ReadCalFile(tmp.path() + "/huge.png");
    EXPECT_EQ(huge.CalPointX[0], 5);
    EXPECT_EQ(huge.CalPointX[1], 0);
    EXPECT_EQ(huge.CalPointX[2], 0);
}

// A map 401 x 301 pixels, linear: lon = 10 + 0.002 x, lat = 50 - 0.001 y; calibration points at
// pixel columns 0, 200, 400 and rows 0, 150, 300, in units of 15 per pixel.
CalFile LinearMap() {
    CalFile cal;
    cal.CalTwipsX = cal.CalTwipsY = 15;
    const int px[3] = {0, 200, 400}, py[3] = {0, 150, 300};
    for (int n = 0; n < 9; ++n) {
        cal.CalPointX[size_t(n)] = 15 * px[n % 3];
        cal.CalPointY[size_t(n)] = 15 * py[n / 3];
    }
    cal.CalColumnLon = {10.0f, 10.4f, 10.8f};
    cal.CalRowLat = {50.0f, 49.85f, 49.7f};
    return cal;
}

TEST(CalQuads, RectanglesAndCornersOfTheGrid) {
    const CalFile cal = LinearMap();
    const auto q00 = MakeCalQuad(cal, 0, 0), q11 = MakeCalQuad(cal, 1, 1);
    ASSERT_TRUE(q00 && q11);
    EXPECT_EQ(q00->x0, 0);
    EXPECT_EQ(q00->y0, 0);
    EXPECT_EQ(q00->CalQuadWidth, 201);
    EXPECT_EQ(q00->CalQuadHeight, 151);
    EXPECT_EQ(q11->x0, 200);
    EXPECT_EQ(q11->y0, 150);
    const float lon[4] = {10.4f, 10.8f, 10.8f, 10.4f}, lat[4] = {49.85f, 49.85f, 49.7f, 49.7f};
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(q11->CalQuadLon[size_t(c)], lon[c], 1e-5);
        EXPECT_NEAR(q11->CalQuadLat[size_t(c)], lat[c], 1e-5);
    }
    // Two points of a row at the same place: the quad cannot be formed.
    CalFile bad = cal;
    bad.CalPointX[1] = bad.CalPointX[0];
    EXPECT_FALSE(MakeCalQuad(bad, 0, 0));
    EXPECT_TRUE(MakeCalQuad(bad, 1, 1));
    CalFile none;
    EXPECT_FALSE(MakeCalQuad(none, 0, 0));
}

TEST(CalQuads, PlacesFallOnTheirPixels) {
    const CalFile cal = LinearMap();
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            const auto q = MakeCalQuad(cal, i, j);
            ASSERT_TRUE(q);
            for (int px : {-30, 0, 57, 200, 333, 400, 450})
                for (int py : {-10, 0, 99, 150, 280, 300}) {
                    float x = -1, y = -1;
                    ASSERT_TRUE(CalToPixel(*q, float(10 + 0.002 * px), float(50 - 0.001 * py), x, y));
                    EXPECT_NEAR(x, px - q->x0, 1.0) << i << j << " " << px << "," << py;
                    EXPECT_NEAR(y, py - q->y0, 1.0) << i << j << " " << px << "," << py;
                }
        }
}

// A map turned by a quarter: latitude changes across it, longitude down it.
TEST(CalQuads, QuarterTurnedMap) {
    CalQuad q;
    q.CalQuadWidth = 101;
    q.CalQuadHeight = 201;
    q.CalQuadLon = {10, 10, 11, 11};
    q.CalQuadLat = {50, 49, 49, 50};
    float x = 0, y = 0;
    ASSERT_TRUE(CalToPixel(q, 10.25f, 49.5f, x, y));
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 50);
    ASSERT_TRUE(CalToPixel(q, 11.0f, 49.0f, x, y));
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 200);
}

TEST(CalQuads, ConversionThatDividesByZeroFails) {
    CalQuad q;
    q.CalQuadWidth = q.CalQuadHeight = 10;
    q.CalQuadLon = {10, 10, 10, 10};
    q.CalQuadLat = {50, 50, 49, 49};
    float x = 7, y = 8;
    EXPECT_FALSE(CalToPixel(q, 10.5f, 49.5f, x, y));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
}

}  // namespace
