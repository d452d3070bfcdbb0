// The request arithmetic of the online map services: street maps by altitude and by extent, the
// sheet naming tables of the topographic maps, the aerial tiles' UTM numbering (checked against
// GeographicLib's GeoConvert) and the satellite mosaic's bounding box, under a comma locale too.
#include <gtest/gtest.h>

#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <clocale>
#include <cmath>

#include "Geodesy.h"
#include "MapRequests.h"
#include "PicGeometry.h"

using namespace orv;

namespace {

// The corners go in clockwise from the north-west as longitude, latitude pairs: NW, NE, SE, SW.
// The values are singles, so expectations on them hold to single precision.
PicData Box(float lonW, float lonE, float latS, float latN) {
    PicData p;
    p.Pictype = PicMap;
    GeoCorners{lonW, latN, lonE, latN, lonE, latS, lonW, latS}.applyTo(p);
    return p;
}

class MapRequestsTest : public ::testing::Test {
protected:
    // The axes are the WGS84 ones in metres. They are globals that the expected altitude below is
    // computed from, so they are set before each test.
    void SetUp() override {
        EllipsoidA = 6378137.0;
        EllipsoidB = 6356752.314245;
    }
    // Both locales are process-wide, so a test that called CommaLocale would hand its decimal
    // comma to the tests after it.
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        std::setlocale(LC_NUMERIC, "C");
    }
    // A locale with a decimal comma, for Qt and for the C library.
    void CommaLocale() {
        // Qt and the C library keep separate locales, and a number can be printed through either,
        // so both are switched.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    }
};

TEST_F(MapRequestsTest, StreetMapByAltitudeRegionSizeAndAltitude) {
    CommaLocale();
    // The centre is 45 N, 75 W, which the request must name; the box is 1 degree wide and half a
    // degree high.
    const PicData ottawa = Box(-75.5f, -74.5f, 44.75f, 45.25f);
    StreetMapProjection p = PlanStreetMap(ottawa, 400, 300, 1);
    EXPECT_EQ(p.Region, 1);
    // Extent 0.5 degrees of latitude at the local radius, over 300 pixels, at 716 pixels per unit.
    const double phi = 45 * 3.14159265358979 / 180;
    // Radius of the ellipse in the direction phi, turned from metres into kilometres: about 6367
    // at 45 degrees.
    const double r = 0.001 / std::sqrt(std::pow(std::sin(phi) / EllipsoidB, 2) + std::pow(std::cos(phi) / EllipsoidA, 2));
    // Half a degree is about 55.57 km; over 300 pixels and times 716 this gives about 132.6. The
    // cast to float repeats the extent's single precision.
    const double a = float(0.5 * r * 3.14159265358979 / 180) / 300.0 * 716;
    // Floor plus one is the nearest whole number here, because the fraction is above a half: 132.6
    // gives 133.
    EXPECT_EQ(p.Altitude, int(std::floor(a)) + 1);
    EXPECT_EQ(StreetMapPath(p), QStringLiteral("/pub/agent.dll?qscr=mrdt&CenP=45.000000,-75.000000&Lang=USA&Alti=%1"
                                               "&Size=420,320&Offs=0,0")
                                    .arg(p.Altitude));
    // With map set 2 the region follows the position: the box in the western hemisphere and the
    // one south of the equator give 3, the one at 45 N, 10 E gives 2.
    EXPECT_EQ(PlanStreetMap(ottawa, 400, 300, 2).Region, 3);
    EXPECT_EQ(PlanStreetMap(Box(10, 11, -34, -33), 400, 300, 2).Region, 3);
    EXPECT_EQ(PlanStreetMap(Box(10, 11, 45, 46), 400, 300, 2).Region, 2);
    // Sizes: raised to 150 then 20 added, at most 2000.
    const StreetMapProjection small = PlanStreetMap(ottawa, 2100, 100, 1);
    // The order of the steps shows in the results: 100 is raised to 150 and then becomes 170,
    // while 2100 ends at exactly 2000, so the cap comes after the 20 are added.
    EXPECT_EQ(small.MapHeight, 170);
    EXPECT_EQ(small.MapWidth, 2000);
    // The world map set asks for altitude 75 at least; a tiny area rounds 0.5 and less down to 0.
    EXPECT_EQ(PlanStreetMap(Box(10, 10.001f, 45, 45.001f), 400, 300, 3).Altitude, 75);
    // About 0.0001 degrees is 0.011 km, which over 300 pixels and times 716 is near 0.03 and
    // rounds to 0; this map set has no floor of 75.
    EXPECT_EQ(PlanStreetMap(Box(-75, -74.999f, 45, 45.0001f), 400, 300, 1).Altitude, 0);
}

TEST_F(MapRequestsTest, OrthographicProjectionOfTheDownloadedPicture) {
    StreetMapProjection p = PlanStreetMap(Box(-75.5f, -74.5f, 44.75f, 45.25f), 400, 300, 1);
    // The size is that of the picture received, which may differ from the 420 x 320 asked for. The
    // centre then lies at half of it, 210.5 and 160.5.
    ASSERT_TRUE(SetStreetMapPicture(p, 421, 321));
    float x = 0, y = 0;
    EXPECT_EQ(ProjectToPicture(p, 45, -75, x, y), Projected::Inside);
    EXPECT_FLOAT_EQ(x, 210.5f);
    EXPECT_FLOAT_EQ(y, 160.5f);
    // North is up, east to the right, and the far side of the earth has no place.
    ProjectToPicture(p, 45.1, -75, x, y);
    EXPECT_LT(y, 160.5f);
    ProjectToPicture(p, 45, -74.9, x, y);
    EXPECT_GT(x, 210.5f);
    // 45 S, 105 E is the antipode of the map's centre.
    EXPECT_EQ(ProjectToPicture(p, -45, 105, x, y), Projected::FarSide);
    // Five degrees north of the centre is still on the near side, but far beyond a map about half
    // a degree high, so the answer is Outside and not FarSide.
    EXPECT_EQ(ProjectToPicture(p, 50, -75, x, y), Projected::Outside);
    EXPECT_FALSE(SetStreetMapPicture(p, 0, 10));
    // Block sizes by the longitude span.
    for (const auto& [span, b] : std::vector<std::pair<double, int>>{{0.4, 128}, {1.4, 128}, {2, 64}, {3, 43},
                                                                     {4, 32}, {40, 32}, {2.5, 64}}) {
        // The expected sizes fit 128 divided by the span, with the span first rounded to a whole
        // number and held between 1 and 4: 3 gives 42.67 and so 43, 40 counts as 4, and 2.5 goes
        // to the even 2 and gives 64.
        p.SpanLon = span;
        EXPECT_EQ(StreetMapBlockSize(p), b) << span;
    }
}

TEST_F(MapRequestsTest, StreetMapByExtentScaleSizeAndRequest) {
    CommaLocale();
    // 800 x 600 at 60 N: f = 1.576 scales the scale, the size stays.
    auto north = PlanStreetMapBox(Box(9, 11, 59.5f, 60.5f), 800, 600);
    ASSERT_TRUE(north);
    EXPECT_EQ(north->width, 800);
    EXPECT_EQ(north->height, 600);
    // One degree of latitude over 600 pixels: 316500000 / 600 = 527500.
    const double s0 = std::nearbyint(1.0 / 600 * 316500000);
    // The factor is 0.788 / cos 60 = 1.576, so the scale is about 831340. The tolerance of 1 takes
    // up the rounding of the cosine.
    EXPECT_NEAR(north->scale, std::nearbyint(0.788 / std::cos(60 * 3.14159265358979 / 180) * s0), 1);
    // At the equator the width shrinks to 630.
    auto equator = PlanStreetMapBox(Box(9, 11, -0.5f, 0.5f), 800, 600);
    ASSERT_TRUE(equator);
    // Here the factor is 0.788, below 1, so it shrinks the width, 800 * 0.788 = 630.4, and leaves
    // the scale at s0.
    EXPECT_EQ(equator->width, 630);
    EXPECT_EQ(equator->scale, s0);
    // 3000 x 1500 at the equator: 2364 after f, then 1614 x 1024, then 1280 x 812.
    auto large = PlanStreetMapBox(Box(9, 11, -0.5f, 0.5f), 3000, 1500);
    // The height is brought to 1024 first and the width to 1280 after it, both times keeping the
    // proportions: 1024 * 1280 / 1614 = 812.
    EXPECT_EQ(large->width, 1280);
    EXPECT_EQ(large->height, 812);
    // A tiny area keeps the scale at 5000.
    EXPECT_EQ(PlanStreetMapBox(Box(9, 9.0001f, 45, 45.0001f), 800, 600)->scale, 5000);
    // At the pole the cosine in 0.788 / cos is zero, so no plan can be made and the result is
    // empty.
    EXPECT_FALSE(PlanStreetMapBox(Box(9, 11, 89, 91), 800, 600));  // centred on the pole
    // The percent sequences must come through unchanged. Filled in by chained arg() calls, a %2 or
    // %4 inside the text would be taken for a place marker.
    const QString path = StreetMapBoxPath(*equator, "3hz92KWX%2A%4Cm%3Fq41d", "62907");
    // The size is given in units of 72 pixels: 630 / 72 = 8.75 prints as 8.8 and 600 / 72 = 8.33
    // as 8.3. Commas separate the fields, so a decimal comma would shift them all.
    EXPECT_TRUE(path.startsWith(QStringLiteral("/mq/mqserver.dll?e=0&GetMapDirect.1=Session:3,MapState:,,0.0000,10.0000,"
                                               "8.8,8.3,%1,CoverageStyle:1,,DTStyle:3072,")
                                    .arg(qint64(s0))))
        << path.toStdString();
    EXPECT_TRUE(path.endsWith("DisplayState:0,72,Authentication.2:3hz92KWX%2A%4Cm%3Fq41d,62907,,,"));
    // Counted from 0, the comma-separated fields 5 and 6 are the width and the height; 800 / 72 =
    // 11.1.
    EXPECT_EQ(StreetMapBoxPath(*north, "t", "c").section(',', 5, 6), "11.1,8.3");

    EXPECT_EQ(*UsaStreetMapPath(Box(-75.25f, -74.75f, 44.5f, 45.5f), 640, 480),
              "/cgi-bin/mapper/map.gif?&lat=45.00000&lon=-75.00000&ht=1.00000&wid=0.50000&tlevel=-&tvar=-&tmeth=i"
              "&mlat=&mlon=&msym=bigdot&mlabel=&murl=&conf=mapnew.con&iht=480&iwd=640");
    // A box without width has no map to ask for and gives an empty result.
    EXPECT_FALSE(UsaStreetMapPath(Box(-75, -75, 44.5f, 45.5f), 640, 480));
}

TEST_F(MapRequestsTest, SheetNamesAndCorners) {
    struct Case {
        double lat, lon;
        int product;
        const char* path;
    };
    // The edge cases bracket a small nudge to the north and east: 0.0005 degrees west of the edge
    // at 76 W still gives 031g, 0.002 degrees gives 031f.
    for (const Case c : {Case{45, -75, 0, "/images/b250k/03/031g.gif"}, Case{45, -75, 1, "/images/b50k/03/031g02.gif"},
                         Case{45, -75, 2, "/orthoimages/o50k/03/031g02.gif"},
                         Case{45.5, -76, 0, "/images/b250k/03/031g.gif"},   // on a west edge: the sheet east of it
                         Case{45.5, -76.0005, 0, "/images/b250k/03/031g.gif"}, Case{45.5, -76.002, 0, "/images/b250k/03/031f.gif"},
                         Case{44.9995, -75, 0, "/images/b250k/03/031g.gif"},  // just south of 45 N: north of it
                         Case{68, -76, 0, "/images/b250k/03/037b.gif"},
                         Case{40, -53, 1, "/images/b50k/00/000c02.gif"}, Case{67.9, -141.9, 0, "/images/b250k/11/116n.gif"}}) {
        QString a, b, s;
        // SheetForPoint returns the file name and fills a, b and s with the other parts of the
        // path, so it has to run before SheetRequestPath joins them.
        const QString file = SheetForPoint(c.lat, c.lon, int16_t(c.product), a, b, s);
        EXPECT_EQ(SheetRequestPath(a, b, s, file), c.path) << c.lat << "," << c.lon;
    }
    QString a = "x", b = "x", s = "x";
    // Points south of 40 N or east of 53 W have no sheet: the name is empty and the three output
    // strings keep their "x".
    EXPECT_EQ(SheetForPoint(39.9, -75, 0, a, b, s), "");
    EXPECT_EQ(SheetForPoint(45, -52.9, 0, a, b, s), "");
    EXPECT_EQ(a, "x");

    float south = -1, east = -1;
    // The result is the sheet's height in degrees, with the south and east edges passed back.
    // Upper and lower case letters are both read.
    EXPECT_EQ(SheetToCorner("031G", south, east), 1.0f);
    EXPECT_EQ(south, 45.0f);
    EXPECT_EQ(east, -74.0f);
    EXPECT_EQ(SheetToCorner("031g05", south, east), 0.25f);
    // Sheets are numbered back and forth: 01 to 04 run westward along the south row, then 05
    // starts the next row at its west end. So 031g05 begins at 45 + 0.25 and ends half a degree
    // east of 76 W.
    EXPECT_EQ(south, 45.25f);
    EXPECT_EQ(east, -75.5f);
    for (const char* bad : {"031Q", "1234", "031G0", "031g00", "031g17", "", "03AG", "031G0x"}) {
        south = east = -1;
        // A name that cannot be read returns 0 and leaves the corner alone, which the -1 set
        // before each call shows.
        EXPECT_EQ(SheetToCorner(bad, south, east), 0.0f) << bad;
        EXPECT_EQ(south, -1.0f);
    }
    // Every sheet of the covered area: the name of its south-west corner gives back its corner.
    int sheets = 0;
    // i counts quarter degrees and j half degrees. Product 0 steps by 4 of each, 1 by 2 degrees;
    // product 1 steps by one of each. All these values are exact in binary, so the corners can be
    // compared for equality.
    for (int product : {0, 1})
        for (int i = 40 * 4; i < 68 * 4; i += product ? 1 : 4)
            for (int j = -142 * 2; j < -53 * 2; j += product ? 1 : 4) {
                const double lat = i / 4.0, lon = j / 2.0;
                const QString file = SheetForPoint(lat, lon, int16_t(product), a, b, s);
                ASSERT_FALSE(file.isEmpty());
                // SheetToCorner takes the bare name, so the four characters of ".gif" are cut off.
                const float size = SheetToCorner(file.left(file.size() - 4), south, east);
                ASSERT_EQ(size, product ? 0.25f : 1.0f) << file.toStdString();
                ASSERT_EQ(south, float(lat)) << file.toStdString();
                // A sheet is twice as wide in degrees as it is high, and lon is its west edge.
                ASSERT_EQ(east, float(lon + 2 * size)) << file.toStdString();
                ++sheets;
            }
    // From 142 W to 53 W are 89 degrees: 45 steps of 2 degrees, the last one begun at 54 W, or 178
    // of half a degree. The 28 degrees of latitude give 28 or 112 rows.
    EXPECT_EQ(sheets, 28 * 45 + 112 * 178);
}

TEST_F(MapRequestsTest, AerialTilesNumberedAsGeoConvertPlacesThem) {
    // The tens digit of the number picks T, with 0, 1, 2, 3 giving 4, 1, 2, 0, and the units digit
    // is the power of two for m: 2 gives 4, 5 gives 32.
    const AerialTileKind k = AerialTileKindOf(12);
    EXPECT_EQ(k.T, 1);
    EXPECT_EQ(k.S, 12);
    EXPECT_EQ(k.m, 4);
    EXPECT_EQ(AerialTileKindOf(5).T, 4);
    EXPECT_EQ(AerialTileKindOf(25).T, 2);
    EXPECT_EQ(AerialTileKindOf(35).T, 0);
    EXPECT_EQ(AerialTileKindOf(25).m, 32);
    // Longitude comes first in this call, despite its name, and the result is left in UtmEasting,
    // UtmNorthing and UtmZone. 81 W on the equator is zone 17's central meridian: easting 500000,
    // and 500000 / 4 / 200 = 625.
    LatLonToUtm(-81, 0, -1);
    EXPECT_EQ(AerialTilePath(k, AerialTileIndex(UtmEasting, k.m), AerialTileIndex(UtmNorthing, k.m), UtmZone),
              "/tile.ashx?T=1&S=12&X=625&Y=0&Z=17");
    EXPECT_EQ(AerialTileCacheName(k, 625, 0, 17), "T1S12X625Y0Z17.jpg");
    EXPECT_EQ(AerialTilePath(k, 625, -3, 17), "/tile.ashx?T=1&S=12&X=625&Y=-3&Z=17");

    const QString geoconvert = QStandardPaths::findExecutable("GeoConvert");
    // The checks above have already run and count; the skip ends the test here.
    if (geoconvert.isEmpty()) GTEST_SKIP() << "GeographicLib's GeoConvert is not installed";
    struct Point {
        double lat, lon;
    };
    const std::vector<Point> points{{45.4215, -75.6972}, {37.7749, -122.4194}, {-33.8688, 151.2093},
                                    {0.0001, -81.0},     {25.7617, -80.1918},  {61.2181, -149.9003},
                                    {-0.5, -78.5},       {47.6062, -122.3321}};
    QByteArray input;
    // GeoConvert reads latitude before longitude. QByteArray::number writes a point in any locale.
    for (const Point& p : points) input += QByteArray::number(p.lat, 'f', 6) + ' ' + QByteArray::number(p.lon, 'f', 6) + '\n';
    QProcess process;
    // -u asks for UTM and -p 0 for whole metres.
    process.start(geoconvert, {"-u", "-p", "0"});
    ASSERT_TRUE(process.waitForStarted());
    process.write(input);
    // GeoConvert reads until its input ends, so without this it would keep waiting for more
    // points.
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished());
    const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(lines.size(), qsizetype(points.size()));
    EllipsoidA = 6378137.0;
    EllipsoidB = 6356752.314245;
    for (size_t i = 0; i < points.size(); ++i) {
        const QList<QByteArray> f = lines[qsizetype(i)].simplified().split(' ');
        ASSERT_EQ(f.size(), 3);
        // The first field is the zone with its hemisphere letter, such as 18n; the letter is cut
        // off before the conversion.
        const int zone = f[0].left(f[0].size() - 1).toInt();
        const bool south = f[0].endsWith('s');
        // GeoConvert adds 10 000 000 m to southern northings, while UtmNorthing runs negative
        // south of the equator.
        const double e = f[1].toDouble(), n = f[2].toDouble() - (south ? 10000000 : 0);
        LatLonToUtm(points[i].lon, points[i].lat, -1);
        SCOPED_TRACE(lines[qsizetype(i)].toStdString());
        EXPECT_EQ(UtmZone, zone);
        EXPECT_NEAR(UtmEasting, e, 1.5);
        EXPECT_NEAR(UtmNorthing, n, 1.5);
        for (int r : {0, 2, 5}) {
            // m is metres per pixel, 1, 4 or 32, and a tile has 200 pixels, so its side is 200,
            // 800 or 6400 m.
            const double m = std::ldexp(1.0, r);
            // Positions within a metre or two of a tile edge may fall either side of it.
            auto edge = [&](double v) { return std::fabs(v / m / 200 - std::nearbyint(v / m / 200)) * m * 200 < 2; };
            if (!edge(e)) EXPECT_EQ(AerialTileIndex(UtmEasting, m), int64_t(std::floor(e / m / 200))) << r;
            // Floor and truncation part below zero: 0.5 S lies near -55 300 m, which at r = 0 is
            // tile -277, not -276.
            if (!edge(n)) EXPECT_EQ(AerialTileIndex(UtmNorthing, m), int64_t(std::floor(n / m / 200))) << r;
        }
    }
}

TEST_F(MapRequestsTest, SatelliteMosaicBoundingBox) {
    CommaLocale();
    const PicData p = Box(-75, -73, 45, 46);
    // Commas separate the four values of bbox, so under the comma locale the numbers must still be
    // printed with a point. The order is west, south, east, north.
    EXPECT_EQ(SatelliteMapPath(SatelliteBoxOf(p), 640, 480),
              "/wms.cgi?request=GetMap&width=640&height=480&layers=modis,global_mosaic&styles=&srs=EPSG:4326"
              "&format=image/jpeg&bbox=-75.00000,45.00000,-73.00000,46.00000");
    // A turned picture asks for its bounding box.
    PicData turned;
    // Each limit comes from a different corner here, so taking two opposite corners would not be
    // enough.
    GeoCorners{-75, 45.5f, -74, 46, -73.5f, 45.2f, -74.6f, 44.9f}.applyTo(turned);
    const SatelliteBox b = SatelliteBoxOf(turned);
    EXPECT_EQ(b.lonMin, -75.0f);
    EXPECT_EQ(b.lonMax, -73.5f);
    EXPECT_EQ(b.latMin, 44.9f);
    EXPECT_EQ(b.latMax, 46.0f);
    EXPECT_TRUE(SatelliteMapPath(b, 300, 300).endsWith("bbox=-75.00000,44.90000,-73.50000,46.00000"));
}

TEST_F(MapRequestsTest, ServiceAddresses) {
    // The slash that ends the base is dropped, so the joined address has one slash and not two.
    EXPECT_EQ(ServiceUrl("http://h:81/", "/x?a=1"), "http://h:81/x?a=1");
    // A base of blanks counts as not set and gives an empty address.
    EXPECT_EQ(ServiceUrl("  ", "/x"), "");
    // Plain formatting would keep the sign and print -0.00.
    EXPECT_EQ(SingleText(-0.00001f, 2), "0.00");
    // As a double the single 45.2 is 45.20000076, which six decimals would print as 45.200001; the
    // text must hold just the digits a single carries.
    EXPECT_EQ(SingleText(45.2f, 6), "45.200000");
}

}  // namespace
