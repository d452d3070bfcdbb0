// The link on the map pictures: drawn where both ends lie on the picture, nowhere else.
#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>

#include "LinkModel.h"
#include "LinkOnMaps.h"
#include "NetModel.h"
#include "frmPic.h"

using namespace orv;

namespace {

bool Near(const QImage& img, QPointF at, QColor c, int radius = 1) {
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const int x = static_cast<int>(std::lround(at.x())) + dx,
                      y = static_cast<int>(std::lround(at.y())) + dy;
            if (img.valid(x, y) && (img.pixel(x, y) & 0xFFFFFF) == (c.rgb() & 0xFFFFFF) &&
                qAlpha(img.pixel(x, y)) > 0)
                return true;
        }
    return false;
}

class LinkOnMapsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetNetworks();
        AllocNetworks(1, 10, 10);
        Units(1).Longitude = 5.5f;
        Units(1).Latitude = 45.5f;
        Units(2).Longitude = 6.5f;
        Units(2).Latitude = 45.5f;
    }
    void TearDown() override {
        for (frmPic* w : PictureWindows()) delete w;
    }
    static frmPic* Map(float west, float east) {
        frmPic* w = NewPictureWindow();
        QImage img(201, 101, QImage::Format_RGB32);
        img.fill(Qt::white);
        w->Picture1->setKept(img);
        w->Pictype = PicMap;
        w->lon1 = w->lon4 = west;
        w->lon2 = w->lon3 = east;
        w->lat1 = w->lat2 = 46;
        w->lat3 = w->lat4 = 45;
        return w;
    }
};

TEST_F(LinkOnMapsTest, DrawnOnlyWhereBothEndsFit) {
    frmPic* both = Map(5, 7);
    frmPic* oneEnd = Map(5, 6);  // B lies east of this picture
    {
        QPainter p(&oneEnd->Picture1->layer());
        p.fillRect(0, 0, 5, 5, Qt::blue);
    }
    DrawLinkOnMaps(1, 2, QColor(255, 255, 0));
    // A at x = 50, B at x = 150, on row 50: yellow along the line, black at its border.
    const QImage& layer = both->Picture1->layer();
    EXPECT_TRUE(Near(layer, {80, 50}, QColor(255, 255, 0), 0));
    EXPECT_TRUE(Near(layer, {120, 50}, QColor(255, 255, 0), 0));
    EXPECT_TRUE(Near(layer, {80, 52}, Qt::black, 1));
    // The barbs open backwards from the middle, towards A.
    const double a1 = 0 - 2.7;
    EXPECT_TRUE(Near(layer, {100 + 25 * std::cos(a1), 50 - 25 * std::sin(a1)}, QColor(255, 255, 0)));
    EXPECT_TRUE(Near(layer, {100 + 25 * std::cos(2.7), 50 - 25 * std::sin(2.7)}, QColor(255, 255, 0)));
    EXPECT_FALSE(Near(layer, {125, 40}, QColor(255, 255, 0), 2));
    // The other picture keeps its earlier drawings and gets no line (the units are redrawn there).
    const QImage& other = oneEnd->Picture1->layer();
    EXPECT_TRUE(Near(other, {2, 2}, Qt::blue, 0));
    int yellow = 0;
    for (int y = 0; y < other.height(); ++y)
        for (int x = 0; x < other.width(); ++x)
            if ((other.pixel(x, y) & 0xFFFFFF) == 0xFFFF00 && qAlpha(other.pixel(x, y)) > 0) ++yellow;
    EXPECT_EQ(yellow, 0);
}

TEST_F(LinkOnMapsTest, EachLinkReplacesTheLast) {
    frmPic* map = Map(5, 7);
    DrawLinkOnMaps(1, 2, QColor(255, 0, 0));
    Units(2).Latitude = 45.9f;
    Units(2).Longitude = 5.5f;  // straight north of A now
    DrawLinkOnMaps(1, 2, QColor(0, 255, 0));
    const QImage& layer = map->Picture1->layer();
    EXPECT_FALSE(Near(layer, {120, 50}, QColor(255, 0, 0), 0));
    EXPECT_TRUE(Near(layer, {50, 30}, QColor(0, 255, 0), 0));
}

TEST_F(LinkOnMapsTest, SamePositionPointsTheBarbsLeft) {
    frmPic* map = Map(5, 7);
    Units(2) = Units(1);
    DrawLinkOnMaps(1, 2, QColor(255, 255, 0));
    const QImage& layer = map->Picture1->layer();
    EXPECT_TRUE(Near(layer, {50 - 20, 50 - 20 * std::tan(0.44)}, QColor(255, 255, 0), 2));
    EXPECT_FALSE(Near(layer, {50 + 20, 50}, QColor(255, 255, 0), 2));
}

}  // namespace
