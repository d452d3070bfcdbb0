// Grids, range rings, corner coordinates and the distance scale: the plans (lines by whole indices,
// label texts, ring radii, scale rungs), ring geometry against GeographicLib, and the drawings on a
// picture window with their keep questions.
#include <QProcess>
#include <cmath>

#include "GridPlan.h"
#include "MapAnnotations.h"
#include "NetModel.h"
#include "OverlayWorld.h"
#include "PicCursor.h"
#include "PicDraw.h"

using namespace orv;

namespace {
constexpr float kLon[4] = {10, 14, 14, 10};
constexpr float kLat[4] = {50, 50, 48, 48};
}  // namespace

TEST(GridPlan, LinesAndLabelsPerKind) {
    const auto degree = PlanGrid(2, kLon, kLat);
    ASSERT_TRUE(degree);
    ASSERT_EQ(degree->parallels.size(), 3u);
    EXPECT_EQ(degree->parallels[0].label, QString::fromUtf8("48°00'N"));
    EXPECT_FALSE(degree->parallels[0].wide);
    EXPECT_TRUE(degree->parallels[2].wide);  // 50 degrees: every tenth line
    ASSERT_EQ(degree->meridians.size(), 5u);
    EXPECT_EQ(degree->meridians[0].label, QString::fromUtf8("010°00'E"));
    EXPECT_TRUE(degree->meridians[0].wide);

    const auto tens = PlanGrid(1, kLon, kLat);
    ASSERT_EQ(tens->parallels.size(), 2u);  // from 40 N, below the picture, to 50 N
    EXPECT_DOUBLE_EQ(tens->parallels[0].value, 40);
    EXPECT_DOUBLE_EQ(tens->parallels[1].value, 50);
    EXPECT_DOUBLE_EQ(tens->meridians[0].value, 10);
    for (const GridLine& l : tens->parallels) EXPECT_FALSE(l.wide);

    const auto qra = PlanGrid(6, kLon, kLat);
    ASSERT_EQ(qra->parallels.size(), 49u);
    EXPECT_EQ(qra->parallels[1].label, QString::fromUtf8("48°02'30\"N"));  // seconds kept
    EXPECT_TRUE(qra->parallels[24].wide);
    EXPECT_EQ(qra->meridians.size(), 49u);
    EXPECT_TRUE(qra->meridians[0].wide);    // 10 E, an even degree
    EXPECT_FALSE(qra->meridians[12].wide);  // 11 E
    EXPECT_TRUE(qra->meridians[24].wide);   // 12 E

    const auto minute = PlanGrid(99, kLon, kLat);  // any other kind is the minute grid
    ASSERT_EQ(minute->kind, 4);
    ASSERT_EQ(minute->parallels.size(), 121u);
    // Whole indices: the 60th line after 48 N is exactly 49 N and labelled so, wide.
    EXPECT_EQ(minute->parallels[60].value, 49.0);
    EXPECT_EQ(minute->parallels[60].label, QString::fromUtf8("49°00'N"));
    EXPECT_TRUE(minute->parallels[60].wide);
    EXPECT_EQ(minute->parallels[59].label, QString::fromUtf8("48°59'N"));

    const float south[4] = {-0.3f, 0.2f, 0.2f, -0.3f}, sLat[4] = {-1.1f, -1.1f, -1.6f, -1.6f};
    const auto neg = PlanGrid(3, south, sLat);
    EXPECT_DOUBLE_EQ(neg->parallels.front().value, -1.75);
    EXPECT_DOUBLE_EQ(neg->meridians.front().value, -0.5);
    EXPECT_EQ(neg->meridians.front().label, QString::fromUtf8("000°30'W"));
    const float bad[4] = {NAN, 1, 1, 1};
    EXPECT_FALSE(PlanGrid(2, bad, kLat));
}

TEST(RingPlan, RadiiStepsAndCaps) {
    EXPECT_EQ(RingRadii(5000, 12000.01), (std::vector<double>{5000, 10000}));
    EXPECT_EQ(RingRadii(10, 30).size(), 3u);  // a ring exactly at the limit is drawn
    EXPECT_TRUE(RingRadii(0, 1000).empty());
    EXPECT_TRUE(RingRadii(-5, 1000).empty());
    EXPECT_TRUE(RingRadii(NAN, 1000).empty());
    EXPECT_EQ(RingRadii(1, 1e9).size(), size_t(kMaxRings));
    EXPECT_EQ(UnitSuffix(3), "NM");
    EXPECT_DOUBLE_EQ(MetresPerUnit(5), 1609);
    // Near a pole the longitude scale is infinite: such points are left out.
    EXPECT_TRUE(RingPoints(0, 90, 1000, 0.0).size() < 361u);
}

TEST(RingPlan, PointsLieAtTheRadiusAsGeodSolveMeasures) {
    QProcess geod;
    // GeodSolve on the rings' sphere of 6367 km: inverse problems, one per line.
    geod.start(QStringLiteral("GeodSolve"), {"-i", "-e", "6367000", "0", "-p", "3"});
    ASSERT_TRUE(geod.waitForStarted()) << "GeodSolve (geographiclib-tools) is needed";
    const double lat0 = 49, lon0 = 12, cosMid = std::cos(49 * 3.14159265358979 / 180);
    QByteArray input;
    const std::vector<RingPoint> pts = RingPoints(lon0, lat0, 20000, cosMid);
    ASSERT_EQ(pts.size(), 361u);
    for (size_t i = 0; i < pts.size(); i += 15)
        input += QByteArray::number(lat0, 'g', 17) + ' ' + QByteArray::number(lon0, 'g', 17) + ' ' +
                 QByteArray::number(pts[i].lat, 'g', 17) + ' ' + QByteArray::number(pts[i].lon, 'g', 17) + '\n';
    geod.write(input);
    geod.closeWriteChannel();
    ASSERT_TRUE(geod.waitForFinished(10000));
    const QList<QByteArray> lines = geod.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 25);
    for (int k = 0; k < lines.size(); ++k) {
        const QList<QByteArray> f = lines[k].simplified().split(' ');
        ASSERT_EQ(f.size(), 3);
        const double az = f[0].toDouble(), s12 = f[2].toDouble();
        // The rings are traced in a local plane: within 0.1 % of the radius and 0.2 degree of the
        // direction at this size.
        EXPECT_NEAR(s12, 20000, 20) << "point " << k * 15;
        // Angle a counts counter-clockwise from east; the azimuth clockwise from north.
        const double expectAz = std::remainder(90.0 - k * 15, 360.0);
        EXPECT_NEAR(std::remainder(az - expectAz, 360.0), 0, 0.2) << "point " << k * 15;
    }
}

TEST(ScalePlan, Rungs) {
    EXPECT_EQ(ChooseScale(3.2)->label, "5km");
    EXPECT_EQ(ChooseScale(3.4)->label, "10km");
    EXPECT_EQ(ChooseScale(0.001)->label, "10m");
    EXPECT_EQ(ChooseScale(1400)->label, "5000km");
    EXPECT_DOUBLE_EQ(ChooseScale(0.3)->km, 0.5);
    EXPECT_FALSE(ChooseScale(NAN));
    EXPECT_FALSE(ChooseScale(0));
    EXPECT_FALSE(ChooseScale(INFINITY));
}

class AnnotationTest : public testkit::OverlayWorld {
protected:
    bool drawn(int x, int y, QColor c) const { return shown(x, y) == c; }
};

TEST_F(AnnotationTest, LatLonGridWithLabelsAndContrastText) {
    const uint32_t blue = 128u << 16;  // RGB(0, 0, 128): labels in yellow
    DrawGrid(window, 2, blue, 1);
    EXPECT_EQ(keepQuestions, QStringList{"Keep grid in picture ?"});
    EXPECT_EQ(TaskState, 0);
    EXPECT_TRUE(drawn(60, py(49), QColor(0, 0, 128)));
    EXPECT_TRUE(drawn(px(13), 40, QColor(0, 0, 128)));
    EXPECT_EQ(shown(60, 10), kGround);
    // Latitude label at the left edge: box in the grid colour with yellow text inside.
    const QSize t = TextSize(window->Picture1, UnitLabelFont(window), QString::fromUtf8("49°00'N"));
    bool yellow = false;
    for (int x = 0; x < t.width(); ++x)
        for (int y = py(49) - t.height() / 2; y < py(49) + t.height() / 2; ++y)
            yellow |= qRed(window->Picture1->layer().pixel(x, y)) > 200 && qBlue(window->Picture1->layer().pixel(x, y)) < 60;
    EXPECT_TRUE(yellow);
    EXPECT_EQ(ContrastColour(kDefaultContourCol), 0u);
}

TEST_F(AnnotationTest, GridWithoutLabelsAndOnOtherKinds) {
    DrawGrid(window, 1, 0xFF, 2);  // "Transparent" alone draws no label
    EXPECT_EQ(shown(1, py(50)), QColor(255, 0, 0));
    EXPECT_EQ(shown(1, 30), kGround);
    window->Pictype = Pic3D;
    keepQuestions.clear();
    DrawGrid(window, 2, 0xFF, 1);
    EXPECT_TRUE(keepQuestions.isEmpty());
}

TEST_F(AnnotationTest, UtmGridDrawsOnThePicture) {
    window->lon2 = window->lon3 = 10.4f;
    window->lat3 = window->lat4 = 49.8f;
    DrawUtmGridOnPicture(window, 1, 0xFF);
    EXPECT_EQ(keepQuestions, QStringList{"Keep UTM grid in picture ?"});
    EXPECT_NE(window->Picture1->currentImage(), window->Picture1->kept());
}

TEST_F(AnnotationTest, RingsAroundTheCursorAndSelectedUnits) {
    MoveCursor(12, 49);
    CursorLon = 12, CursorLat = 49;
    ResetNetworks();
    AllocNetworks(1, 3, 1);
    CurrentUnit = 0;
    DrawRings(window, 2, 50, 0, 0xFF, 0);
    EXPECT_EQ(keepQuestions, QStringList{"Keep rings in picture ?"});
    const double cosMid = std::cos(49 * 3.14159265358979 / 180);
    const double east = 12 + 50000.0 / 6367000 / (3.14159265358979 / 180) / cosMid;
    EXPECT_EQ(shown(px(east), py(49)), QColor(255, 0, 0));
    EXPECT_EQ(shown(px(12), py(49)), QColor(255, 0, 0));  // the centre dot

    // Two selected units, only one inside the picture.
    window->Picture1->clearLayer();
    Units(1).Longitude = 11, Units(1).Latitude = 48.5f;
    Units(2).Longitude = 40, Units(2).Latitude = 10;
    UnitFlags(1) = 1, UnitFlags(2) = 1;
    CurrentUnit = -1;
    DrawRings(window, 2, 20, 0, 0xFF, 0);
    EXPECT_EQ(shown(px(11), py(48.5)), QColor(255, 0, 0));
    EXPECT_EQ(shown(px(12), py(49)), kGround);
    ResetNetworks();
}

TEST_F(AnnotationTest, RingStepOfZeroDrawsOnlyTheDot) {
    CursorLon = 12, CursorLat = 49;
    ResetNetworks();
    DrawRings(window, 2, 0, 1, 0xFF, 0);
    EXPECT_EQ(keepQuestions.size(), 1);
    int coloured = 0;
    const QImage img = window->Picture1->currentImage();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) coloured += QColor(img.pixel(x, y)) != kGround;
    EXPECT_GT(coloured, 0);
    EXPECT_LE(coloured, 49);  // a dot of radius 3
}

TEST_F(AnnotationTest, CornersAndScaleAndTheirRefusal) {
    DrawCornerCoordinates(window);
    EXPECT_EQ(keepQuestions, QStringList{"Keep corners coordinates in picture ?"});
    EXPECT_EQ(TaskState, 0);
    EXPECT_EQ(shown(0, 0), QColor(255, 255, 255));
    EXPECT_EQ(shown(100, 50), QColor(255, 255, 255));

    DrawDistanceScale(window, 3);
    EXPECT_EQ(keepQuestions.last(), "Keep legend in picture ?");
    EXPECT_EQ(shown(8, 8), QColor(0, 0, 0));  // the box's outline

    keepQuestions.clear();
    TaskState = 1;  // a running task refuses both
    window->Picture1->clearLayer();
    DrawCornerCoordinates(window);
    DrawDistanceScale(window, 0);
    EXPECT_TRUE(keepQuestions.isEmpty());
    EXPECT_EQ(TaskState, 1);
    EXPECT_EQ(window->Picture1->currentImage(), window->Picture1->kept());
}
