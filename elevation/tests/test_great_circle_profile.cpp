// The great-circle profile in profile mode: angle routines, the number of intervals and the step,
// the azimuth, the result with and without elevation data, degenerate paths, elevations from tile
// files, and lengths and azimuths against GeographicLib's geodesics.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <array>
#include <cmath>

#include "AppSettings.h"
#include "DirectElevation.h"
#include "Geodesy.h"
#include "GreatCircleProfile.h"
#include "MapData.h"
#include "SourcesSupport.h"

using namespace orv;

namespace {

constexpr double WgsA = 6378137.0;
constexpr double WgsB = 6356752.314245;
constexpr double Rad = M_PI / 180;

class GreatCircleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMapData();
        ResetDirectElevation();
        for (int i = 0; i < LayerSlotCount; ++i) SourceKind[i] = int16_t(ElevationSource::None);
        EllipsoidA = WgsA;
        EllipsoidB = WgsB;
        MaxPflPts = 999;
        SRTMuse = 0;
        profile.fill(-1);
    }
    void TearDown() override {
        ResetDirectElevation();
        SRTMuse = 0;
    }
    bool run(double lat1, double lon1, double h1, double lat2, double lon2, double h2) {
        return GetProfile(lat1, lon1, h1, lat2, lon2, h2, target);
    }
    int n() const { return static_cast<int>(profile[1]); }

    std::array<double, 1006> profile{};
    double distanceKm = -1, azimuth = -1;
    float minimum = 0, maximum = 0;
    ProfileTarget target{profile.data(), 1005, &distanceKm, &azimuth, &minimum, &maximum};
};

// Degrees of longitude along the equator for a chord of `metres` between ground points.
double EquatorSpan(double metres) {
    return 2 * std::asin(metres / (2 * WgsA)) / Rad;
}

}  // namespace

TEST(AngleRoutines, Values) {
    struct Case {
        double x, y, degrees;
    };
    for (const Case c : {Case{-1, 0, 180}, Case{0, -1, -90}, Case{0, 0, 0}, Case{1, 0, 0}, Case{0, 1, 90},
                         Case{1, 1, 45}, Case{-1, -1, -135}, Case{-1, 1, 135}, Case{1, -1, -45},
                         Case{-2, 1e-12, 180}, Case{-2, -1e-12, -180}, Case{3, 4, 53.13010235415598}})
        EXPECT_NEAR(Atan2Deg(c.x, c.y), c.degrees, 1e-9) << c.x << ", " << c.y;
    // The range is (-180, 180]: just below the negative x axis is near -180, on it 180.
    EXPECT_LT(Atan2Deg(-2, -1e-12), -179.9);
    EXPECT_GT(Atan2Deg(-1, 0), 0);

    struct Arc {
        double x, radians;
    };
    for (const Arc a :
         {Arc{1, M_PI / 2}, Arc{-1, -M_PI / 2}, Arc{0, 0}, Arc{0.5, M_PI / 6}, Arc{-0.3, std::asin(-0.3)}})
        EXPECT_NEAR(ArcSin(a.x), a.radians, 1e-12) << a.x;
}

TEST_F(GreatCircleTest, IntervalsAndStepFollowTheLength) {
    struct Case {
        double metres;
        int32_t maxPoints;
        int intervals;
        double step;
    };
    // About one point per 30 m, at least 5 intervals, at most MaxPflPts.
    for (const Case c : {Case{3000, 999, 100, 30}, Case{100, 999, 5, 20},
                         Case{40000, 157, 157, 40000.0 / 157}, Case{40000, 999, 999, 40000.0 / 999},
                         Case{2985.5, 999, 100, 29.855}, Case{2984.5, 999, 99, 2984.5 / 99}}) {
        MaxPflPts = c.maxPoints;
        ASSERT_TRUE(run(0, 10, 0, 0, 10 + EquatorSpan(c.metres), 0)) << c.metres;
        EXPECT_EQ(n(), c.intervals) << c.metres;
        EXPECT_NEAR(profile[2], c.step, 1e-3) << c.metres;
        EXPECT_NEAR(distanceKm, c.metres / 1000, 1e-6) << c.metres;
    }
    EXPECT_NEAR(40000.0 / 157, 254.8, 0.05);
}

TEST_F(GreatCircleTest, LengthRunsBetweenTheAntennaTips) {
    // Both tips 1000 m up: the chord grows with the radius; one tip up adds a vertical leg.
    const double span = EquatorSpan(3000);
    ASSERT_TRUE(run(0, 10, 1000, 0, 10 + span, 1000));
    EXPECT_NEAR(distanceKm * 1000, 3000 * (WgsA + 1000) / WgsA, 1e-3);
    ASSERT_TRUE(run(0, 10, 0, 0, 10 + span, 400));
    const double c = span * Rad, r2 = WgsA + 400;
    EXPECT_NEAR(distanceKm * 1000, std::sqrt(WgsA * WgsA + r2 * r2 - 2 * WgsA * r2 * std::cos(c)), 1e-3);
}

TEST_F(GreatCircleTest, IntervalsHeldToTheProfileArray) {
    MaxPflPts = 5000;
    ASSERT_TRUE(run(0, 10, 0, 0, 11, 0));
    EXPECT_EQ(n(), 1001);  // capacity 1005 holds elements up to n + 3
    EXPECT_EQ(profile[1005], -1);
}

TEST_F(GreatCircleTest, AzimuthFromNorthWithinOneTurn) {
    struct Case {
        double lat1, lon1, lat2, lon2, azimuth;
    };
    for (const Case c : {Case{10, 20, 10.5, 20, 0}, Case{0, 20, 0, 19.5, 270}, Case{0, 20, 0, 20.5, 90},
                         Case{10, 20, 9.5, 20, 180}}) {
        ASSERT_TRUE(run(c.lat1, c.lon1, 0, c.lat2, c.lon2, 0));
        EXPECT_NEAR(azimuth, c.azimuth, 1e-9) << c.lat2 << ", " << c.lon2;
    }
    // Just west of due north stays below 360 rather than turning negative.
    ASSERT_TRUE(run(10, 20, 0, 10.5, 19.9999, 0));
    EXPECT_GT(azimuth, 359.9);
    EXPECT_LT(azimuth, 360);
}

TEST_F(GreatCircleTest, ResultWithoutElevationData) {
    mapNoData = -32;
    // No slot holds a reader's kind: nothing is found anywhere.
    SRTMuse = 2;
    EXPECT_FALSE(run(45.1, -73.9, 10, 45.2, -73.8, 10));
    ASSERT_GE(n(), 5);
    for (int i = 0; i <= n(); ++i) EXPECT_EQ(profile[i + 3], -32) << i;
    EXPECT_EQ(minimum, -32);
    EXPECT_EQ(maximum, -32);
    SRTMuse = 1;
    EXPECT_TRUE(run(45.1, -73.9, 10, 45.2, -73.8, 10));
    EXPECT_EQ(profile[3], -32);
}

TEST_F(GreatCircleTest, DegenerateAndImpossiblePaths) {
    struct Case {
        double lat1, lon1, lat2, lon2;
        int16_t srtmUse;
        bool result;
    };
    // A point at (0, 0) or antipodes on a parallel give an empty profile and no error; the same
    // place twice has no great circle and fails.
    for (const Case c :
         {Case{0, 0, 10, 10, 0, true}, Case{10, 10, 0, 0, 1, true}, Case{0, 0, 10, 10, 2, false},
          Case{20, 30, -20, -150, 0, true}, Case{20, 30, 20, 30, 0, false}, Case{10, 10, 10, 10, 1, false}}) {
        SRTMuse = c.srtmUse;
        profile[1] = 77;
        EXPECT_EQ(run(c.lat1, c.lon1, 10, c.lat2, c.lon2, 20), c.result) << c.lat1 << "," << c.lon1;
        EXPECT_EQ(profile[1], 0) << c.lat1 << "," << c.lon1;
    }
}

TEST_F(GreatCircleTest, ElevationsFromTileFilesAlongAMeridian) {
    QTemporaryDir dir;
    ASSERT_TRUE(testkit::WriteFile(dir.path() + "/N45W074.hgt",
                                   testkit::MakeHgtTile([](int k, int r) { return 2 * k - r + 100; })));
    SourceKind[2] = int16_t(ElevationSource::SRTM);
    SourcePath[2] = dir.path();
    SRTMuse = 1;
    const double lon = -73.75, lat1 = 45.2, lat2 = 45.3;
    ASSERT_TRUE(run(lat1, lon, 5, lat2, lon, 5));
    ASSERT_GT(n(), 300);
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i <= n(); ++i) {
        // Along a meridian the points are evenly spaced in latitude.
        const double lat = lat1 + (lat2 - lat1) * i / n();
        const double plane = 2 * (lon + 74) * 1200 - (46 - lat) * 1200 + 100;
        EXPECT_NEAR(profile[i + 3], plane, 0.011) << i;
        low = std::min(low, float(profile[i + 3]));
        high = std::max(high, float(profile[i + 3]));
    }
    EXPECT_EQ(minimum, low);
    EXPECT_EQ(maximum, high);
    EXPECT_NEAR(azimuth, 0, 1e-9);
}

namespace {
// Radius of the ellipsoid's surface from the centre, and its meridian (M) and prime-vertical (N)
// radii of curvature, at a geodetic latitude in degrees.
double GeocentricRadius(double lat) {
    const double c = std::cos(lat * Rad) / WgsA, s = std::sin(lat * Rad) / WgsB;
    return 1 / std::sqrt(c * c + s * s);
}
double Meridional(double lat) {
    const double e2 = 1 - WgsB * WgsB / (WgsA * WgsA), s = std::sin(lat * Rad);
    return WgsA * (1 - e2) / std::pow(1 - e2 * s * s, 1.5);
}
double PrimeVertical(double lat) {
    const double e2 = 1 - WgsB * WgsB / (WgsA * WgsA), s = std::sin(lat * Rad);
    return WgsA / std::sqrt(1 - e2 * s * s);
}
}  // namespace

TEST_F(GreatCircleTest, LengthAndAzimuthAgainstGeodesics) {
    // The profile's angle is a sphere's, taken on geodetic latitudes, and its length the chord
    // between ground points at the ellipsoid's radius. Against the geodesic s:
    //  - the chord is shorter than the arc by s^3 / (24 R^2);
    //  - a sphere of radius r(lat) stands for the ellipsoid, whose curvature radius along the path
    //    lies between M and N: the length may differ by up to max |r/M - 1|, |r/N - 1| of s;
    //  - the azimuth's tangent is scaled by N/M on the ellipsoid, which turns it by at most
    //    |N/M - 1| / 2 radians, plus the flattening times the path angle for the path's own bend.
    struct Path {
        double lat1, lon1, lat2, lon2;
    };
    const std::vector<Path> paths = {{57.1, 11.2, 58.3, 13.9},
                                     {-33.9, 18.4, -29.8, 24.6},
                                     {10.0, -70.0, 12.5, -66.1},
                                     {60.2, 24.9, 59.3, 18.1}};
    QByteArray input;
    for (const Path& p : paths)
        input += QByteArray::number(p.lat1, 'g', 12) + ' ' + QByteArray::number(p.lon1, 'g', 12) + ' ' +
                 QByteArray::number(p.lat2, 'g', 12) + ' ' + QByteArray::number(p.lon2, 'g', 12) + '\n';
    const auto out = testkit::RunTool("GeodSolve", {"-i", "-p", "9"}, input);
    ASSERT_TRUE(out.has_value()) << "GeodSolve failed";
    const QList<QByteArray> lines = out->trimmed().split('\n');
    ASSERT_EQ(lines.size(), qsizetype(paths.size()));
    const double flattening = 1 - WgsB / WgsA;
    for (size_t i = 0; i < paths.size(); ++i) {
        const Path& p = paths[i];
        const QList<QByteArray> f = lines[qsizetype(i)].simplified().split(' ');
        ASSERT_EQ(f.size(), 3);
        const double geoAzimuth = f[0].toDouble(), s = f[2].toDouble();
        ASSERT_TRUE(run(p.lat1, p.lon1, 0, p.lat2, p.lon2, 0));

        double radiusDev = 0, curvatureRatioDev = 0, rMean = 0;
        for (double lat : {p.lat1, (p.lat1 + p.lat2) / 2, p.lat2}) {
            const double r = GeocentricRadius(lat), m = Meridional(lat), nv = PrimeVertical(lat);
            radiusDev = std::max({radiusDev, std::fabs(r / m - 1), std::fabs(r / nv - 1)});
            curvatureRatioDev = std::max(curvatureRatioDev, std::fabs(nv / m - 1));
            rMean += r / 3;
        }
        const double chord = s - s * s * s / (24 * rMean * rMean);
        const double lengthTolerance = radiusDev * s;
        EXPECT_NEAR(distanceKm * 1000, chord, lengthTolerance) << "path " << i << ", s " << s;

        double az = geoAzimuth < 0 ? geoAzimuth + 360 : geoAzimuth;
        double diff = std::fabs(azimuth - az);
        diff = std::min(diff, 360 - diff);
        const double azimuthTolerance = (curvatureRatioDev / 2 + flattening * s / rMean) / Rad;
        EXPECT_LE(diff, azimuthTolerance) << "path " << i;
    }
}
