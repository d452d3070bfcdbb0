// Georeference side files: names, calibration read/write, adr, inf and geo forms.
#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <cmath>
#include <limits>

#include "MsgBox.h"
#include "ScriptedAnswers.h"
#include "SideFiles.h"

using namespace orv;

namespace {

// An ASSERT needs a void function and leaves just this helper, not the calling test. Opening for
// writing truncates, so a loop can reuse one name, and the file is closed on return, so a reader
// sees all the bytes.
void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The corners run clockwise from the north-west: 1 NW, 2 NE, 3 SE, 4 SW. The fractions are exact
// in binary, so 350.5 or -12.25 lose nothing as text. The ö and the comma are there on purpose:
// one tests the 8-bit encoding, the other the quoting of a field that holds a separator.
PicData MapPicture() {
    PicData p;
    p.Pictype = PicMap;
    p.lon1 = 11.0f, p.lat1 = 58.0f, p.lon2 = 12.0f, p.lat2 = 58.0f;
    p.lon3 = 12.0f, p.lat3 = 57.0f, p.lon4 = 11.0f, p.lat4 = 57.0f;
    p.Source = "/maps/Göteborg map.map";
    p.Mapmode = 5, p.maxx = 350.5f, p.minx = -12.25f, p.light = 315, p.con = 40, p.bri = 65;
    p.c1 = 9, p.adjust = 4, p.city = 255;
    p.hmin = -3, p.hmax = 361, p.hmoy = 87.125f;
    p.ObjDrive = "/data/objects, west";
    return p;
}

}  // namespace

TEST(SideFiles, BaseComesFromTheRealExtension) {
    const struct {
        const char* path;
        const char* base;
    } cases[] = {{"a.bmp", "a."},
                 {"a.jpeg", "a."},
                 {"a.jpg", "a."},
                 {"/x/y/Map.Tiff", "/x/y/Map."},
                 {"/x/y.d/noext", "/x/y.d/noext."},  // no extension: appended
                 {"/x/pic.image", "/x/pic."},
                 {"/x/a.b.c", "/x/a.b."},
                 {"/x/CASE.PNG", "/x/CASE."}};
    // The base keeps its final dot, so an ending such as "dat" can be appended directly. The cut
    // is made at the last dot of the file name, not of the path: the dot in the folder "y.d" does
    // not count, and "a.b.c" loses just its "c". Upper and lower case are kept.
    for (const auto& c : cases) EXPECT_EQ(SideFileBase(c.path), QString(c.base)) << c.path;
}

TEST(SideFiles, CalibrationRoundTripForEachKind) {
    testkit::TempWorkspace ws;
    PicData map = MapPicture();
    PicData cal;
    cal.Pictype = PicCalibrated;
    cal.lon1 = -3.5f, cal.lat1 = 40.25f, cal.lon2 = -2.0f, cal.lat2 = 40.5f;
    cal.lon3 = -2.125f, cal.lat3 = 39.0f, cal.lon4 = -3.75f, cal.lat4 = 38.875f;
    cal.Source = "scan 7";
    // The 3D picture starts as a copy of the calibrated one and so shares its corners and source;
    // the kind and the 3D values are set on top.
    PicData view = cal;
    view.Pictype = Pic3D;
    view.amplx = 2.5f, view.phi = 30, view.theta = -45, view.disto = 1.75f, view.aper = 0.5f,
    view.size = 1.25f;
    view.ofx = -10, view.ofy = 12, view.w3 = 1200, view.h3 = 1199, view.q3 = 0.001234567f, view.hmoy = 250.5f;
    // One list of members serves all three kinds. Members a kind does not store keep their
    // defaults in both the source picture and the fresh one, so they compare equal as well.
    for (const PicData* src : {&map, &cal, &view}) {
        Write(ws.file("p.dat"), CalibrationFileBytes(*src));
        Georef g;
        ASSERT_TRUE(ReadCalibrationFile(ws.file("p.dat"), g));
        PicData back;
        ApplyGeoref(back, g);
        // The source text is taken from the Georef in a step of its own, apart from ApplyGeoref.
        back.Source = g.source;
        EXPECT_EQ(back.Pictype, src->Pictype);
        EXPECT_EQ(back.Source, src->Source);
        // Pointers to members let one loop compare all these floats. EXPECT_FLOAT_EQ allows 4
        // units in the last place, so a value like 0.001234567 must be written with enough digits
        // to survive.
        for (auto m : {&PicData::lon1,  &PicData::lat1,  &PicData::lon2, &PicData::lat2,  &PicData::lon3,
                       &PicData::lat3,  &PicData::lon4,  &PicData::lat4, &PicData::maxx,  &PicData::minx,
                       &PicData::light, &PicData::con,   &PicData::bri,  &PicData::hmin,  &PicData::hmax,
                       &PicData::hmoy,  &PicData::amplx, &PicData::phi,  &PicData::theta, &PicData::disto,
                       &PicData::aper,  &PicData::size,  &PicData::ofx,  &PicData::ofy,   &PicData::w3,
                       &PicData::h3,    &PicData::q3})
            EXPECT_FLOAT_EQ(back.*m, src->*m) << src->Pictype;
        EXPECT_EQ(back.Mapmode, src->Mapmode);
        EXPECT_EQ(back.c1, src->c1);
        EXPECT_EQ(back.adjust, src->adjust);
        EXPECT_EQ(back.city, src->city);
        EXPECT_EQ(back.ObjDrive, src->ObjDrive);
    }
}

TEST(SideFiles, CalibrationByteForm) {
    const QByteArray bytes = CalibrationFileBytes(MapPicture());
    const QList<QByteArray> lines = bytes.split('\n');
    // Each line ends with CR LF, the last one included. Splitting at LF therefore leaves a CR at
    // the end of each line and one more piece after the last LF.
    ASSERT_EQ(lines.size(), 20);  // 19 lines and the rest after the last LF
    for (int i = 0; i < 19; ++i) EXPECT_TRUE(lines[i].endsWith('\r')) << i;
    EXPECT_EQ(lines[0], "1\r");
    EXPECT_EQ(lines[1], "11,58\r");
    EXPECT_EQ(lines[5], "/maps/G\xF6teborg map.map\r");  // 8-bit text
    EXPECT_EQ(lines[7], "350.5\r");                      // maxx before minx
    EXPECT_EQ(lines[8], "-12.25\r");
    EXPECT_EQ(lines[14], "255\r");
    // The quotes keep the comma inside the text from splitting it into two fields.
    EXPECT_EQ(lines[18], "\"/data/objects, west\"\r");
    // Kinds 0, 2 and 4 end after the source line; kind 3 has no line 19.
    for (auto [kind, count] : {std::pair{0, 6}, std::pair{2, 6}, std::pair{4, 6}, std::pair{3, 18}}) {
        // The counts follow from the layout: one line for the kind, four for the corners and one
        // for the source make 6. A 3D picture adds twelve values and reaches 18, a map adds
        // thirteen and reaches 19.
        PicData p;
        p.Pictype = int16_t(kind);
        EXPECT_EQ(CalibrationFileBytes(p).count('\n'), count) << kind;
    }
}

TEST(SideFiles, DecimalPointWhateverTheLocale) {
    // German writes 350,5, and the comma also separates longitude from latitude, so a localised
    // number would be read back as two fields.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QByteArray bytes = CalibrationFileBytes(MapPicture());
    // The default locale belongs to the whole process. It is put back before the checks so that
    // later tests do not run with the German one.
    QLocale::setDefault(QLocale::c());
    EXPECT_TRUE(bytes.contains("350.5\r\n"));
    EXPECT_FALSE(bytes.contains("350,5"));
}

TEST(SideFiles, ShortAndDamagedCalibrationFiles) {
    testkit::TempWorkspace ws;
    const struct {
        const char* name;
        const char* text;
        int16_t kind;
        float lat2;
        const char* source;
        float bri;
    } cases[] = {
        {"blank separated corners", "2\r\n5 46\r\n7 46.5\r\n7 45\r\n5 45\r\nsrc\r\n", 2, 46.5f, "src", 0},
        {"map cut in its values", "1\r\n5,46\r\n7,46\r\n7,45\r\n5,45\r\nm\r\n5\r\n100\r\n0\r\n315\r\n40\r\n",
         1, 46, "m", 0},
        {"3D without line 19",
         "3\r\n0,0\r\n0,0\r\n0,0\r\n0,"
         "0\r\nv\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n",
         3, 0, "v", 0},
        {"empty file", "", 0, 0, "", 0},
        {"LF line ends", "1\n5,46\n7,46.25\n7,45\n5,45\nlf\n5\n100\n0\n315\n40\n77\n", 1, 46.25f, "lf", 77},
    };
    // A file that ends early is still accepted as long as its corners are complete; the values it
    // lacks stay 0. The map cut after con = 40 therefore has bri = 0, while the LF file carries
    // one more line and gives 77. Blanks may stand in place of the comma, and an empty file reads
    // as kind 0.
    for (const auto& c : cases) {
        Write(ws.file("d.dat"), c.text);
        Georef g;
        ASSERT_TRUE(ReadCalibrationFile(ws.file("d.dat"), g)) << c.name;
        PicData p;
        ApplyGeoref(p, g);
        EXPECT_EQ(p.Pictype, c.kind) << c.name;
        EXPECT_FLOAT_EQ(p.lat2, c.lat2) << c.name;
        EXPECT_EQ(g.source, QString(c.source)) << c.name;
        EXPECT_FLOAT_EQ(p.bri, c.bri) << c.name;
    }
    Georef g;
    // A file that does not exist is a failure, unlike the empty one above.
    EXPECT_FALSE(ReadCalibrationFile(ws.file("absent.dat"), g));
}

TEST(SideFiles, ValuesAreReadAsTheFloatsTheyAreStoredIn) {
    // A value beyond a float's range would be stored as infinity, written back as "inf" and lose
    // every later field at the next reading; a corner beyond any map would overflow the inf writer.
    // Each ends the reading where it stands, as a damaged field does, and what was read survives a
    // save and a second reading unchanged.
    testkit::TempWorkspace ws;
    // The head ends after corner 1, so a case can supply its own second corner; the other cases
    // append corners 2 to 4 and the source from the text below.
    const QByteArray head = "1\r\n5,46\r\n";
    const QByteArray corners = "7,46.25\r\n7,45\r\n5,45\r\nm\r\n";
    const struct {
        const char* name;
        QByteArray text;
        float lat2, lon3, light, con;
    } cases[] = {
        {"all in range", head + corners + "5\r\n100\r\n0\r\n315\r\n40\r\n", 46.25f, 7, 315, 40},
        {"light beyond a float", head + corners + "5\r\n100\r\n0\r\n1e39\r\n40\r\n", 46.25f, 7, 0, 0},
        {"light of -1e300", head + corners + "5\r\n100\r\n0\r\n-1e300\r\n40\r\n", 46.25f, 7, 0, 0},
        {"light written as inf", head + corners + "5\r\n100\r\n0\r\ninf\r\n40\r\n", 46.25f, 7, 0, 0},
        {"largest corners", head + "-1e8,180\r\n7,45\r\n5,45\r\nm\r\n5\r\n100\r\n0\r\n2\r\n", 180, 7, 2, 0},
    };
    // The largest float is about 3.4e38, so 1e39 fits a double but not a float. Reading stops at
    // that field: light stays 0, and so does con, although a valid 40 follows. The last case shows
    // how much wider the limits of a map are, taking longitude -1e8 and latitude 180.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(ws.file("c.dat"), c.text);
        Georef g;
        ASSERT_TRUE(ReadCalibrationFile(ws.file("c.dat"), g));
        for (float v : g.corners) EXPECT_TRUE(std::isfinite(v));
        for (float v : g.extra) EXPECT_TRUE(std::isfinite(v));
        PicData p;
        ApplyGeoref(p, g);
        // The source goes into the second file as well, so that the lines after it stay in their
        // places.
        p.Source = g.source;
        EXPECT_EQ(p.lon1, 5.0f);
        EXPECT_EQ(p.lat2, c.lat2);
        EXPECT_EQ(p.lon3, c.lon3);
        EXPECT_EQ(p.light, c.light);
        EXPECT_EQ(p.con, c.con);

        Write(ws.file("again.dat"), CalibrationFileBytes(p));
        Georef again;
        ASSERT_TRUE(ReadCalibrationFile(ws.file("again.dat"), again));
        // Exact equality, not nearness: the text must hold enough digits to give the same float
        // again, or values would drift with each save.
        EXPECT_EQ(again.corners, g.corners);
        EXPECT_EQ(again.extra, g.extra);
    }

}

// The corners are the georeference: a corner that is missing, not a number or not a position
// refuses the whole file, and the reason names the file, the line and the value.
TEST(SideFiles, DamagedCornersRefuseTheWholeFile) {
    testkit::TempWorkspace ws;
    const struct {
        const char* name;
        const char* file;
        QByteArray text;
        const char* says;
    } cases[] = {
        {"latitude 999", "a.dat", "2\r\n5,46\r\n7,999\r\n7,45\r\n5,45\r\nsrc\r\n", "a.dat, line 3: the corner latitude 999 lies outside"},
        {"longitude 999 of a calibrated picture", "a.dat", "2\r\n999,46\r\n7,46\r\n7,45\r\n5,45\r\nsrc\r\n", "a.dat, line 2: the corner longitude 999"},
        {"abc", "a.dat", "2\r\n5,46\r\n7,46\r\nabc,45\r\n5,45\r\nsrc\r\n", "a.dat, line 4: the corner longitude \"abc\" is not a number"},
        {"1e308", "a.dat", "1\r\n5,46\r\n7,46\r\n7,45\r\n1e308,45\r\nm\r\n", "a.dat, line 5: the corner longitude 1e308 lies outside"},
        {"nan", "a.dat", "2\r\nnan,nan\r\n7,46\r\n7,45\r\n5,45\r\nsrc\r\n", "a.dat, line 2: the corner longitude \"nan\" is not a number"},
        {"damaged corner", "a.dat", "2\r\n5,46\r\n7,x\r\n7,45\r\n5,45\r\nsrc\r\n", "line 3: the corner latitude \"x\""},
        {"only the kind", "a.dat", "2\r\n", "a.dat, line 2: the corner longitude is missing"},
        {"kind with trailing words", "a.dat", "1 map\r\n5,45,6,45.5\r\n", "the corner longitude is missing"},
        {"map corner at 3e14 E", "a.dat", "1\r\n5,46\r\n7,46.25\r\n3e14,45\r\n5,45\r\nm\r\n", "line 4: the corner longitude"},
        {"map corner at 200 N", "a.dat", "1\r\n5,46\r\n7,200\r\n7,45\r\n5,45\r\nm\r\n", "line 3: the corner latitude 200"},
        {"adr west edge 3e14", "a.adr", "Chart\r\n73.5,45.75\r\n3e14,45\r\n", "a.adr, line 3: the corner longitude"},
        {"adr latitude 1e39", "a.adr", "Chart\r\n73.5,1e39\r\n72,45\r\n", "a.adr, line 2: the corner latitude 1e39"},
        {"adr cut short", "a.adr", "Chart\r\n73.5,45.75\r\n", "a.adr, line 3: the corner longitude is missing"},
        {"adr of abc", "a.adr", "Chart\r\nabc,45.75\r\n72,45\r\n", "\"abc\" is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = ws.file(c.file);
        Write(path, c.text);
        Georef g;
        // A marker set beforehand: if it is still there after the refusal, the reader did not fill
        // in the result before it had checked the corners.
        g.source = "untouched";
        QString why;
        // The two formats have separate readers, and the file name of the case decides which one
        // is called.
        const bool adr = QString(c.file).endsWith("adr");
        EXPECT_FALSE(adr ? ReadAdrFile(path, g, &why) : ReadCalibrationFile(path, g, &why));
        EXPECT_TRUE(why.contains(QString::fromLatin1(c.says))) << why.toStdString();
        EXPECT_EQ(g.source, "untouched");  // nothing of the file is taken
    }
}

TEST(SideFiles, InfPositionsOfCornersFarOutStayTexts) {
    // Corners computed for a map close to a pole lie far beyond a turn; tenths of a second of
    // 3e14 degrees are beyond any 64-bit integer. The text keeps its form and its sign.
    for (float lon : {3e14f, 3e38f, std::numeric_limits<float>::infinity()}) {
        // One degree has 36000 tenths of a second, so 3e14 degrees make 1.08e19, more than the
        // 9.22e18 a signed 64-bit integer holds. An overflow there could turn the sign, which is
        // why the letter and the absence of a minus are both checked.
        const QString east = InfLongitude(lon);
        EXPECT_TRUE(east.endsWith('E')) << east.toStdString();
        EXPECT_FALSE(east.contains('-')) << east.toStdString();
        EXPECT_TRUE(InfLongitude(-lon).endsWith('W'));
        EXPECT_FALSE(InfLongitude(-lon).contains('-'));
    }
    // The degrees are padded to three digits but not cut to three, so a large value keeps all
    // seven of its digits.
    EXPECT_EQ(InfLongitude(2.5e6f), QString("2500000.00.00E"));
}

TEST(SideFiles, ThreeDValuesLandInTheirMembers) {
    testkit::TempWorkspace ws;
    // The twelve values after the source are simply 1 to 12, so a value that lands in the wrong
    // member shows its own position in the file.
    Write(ws.file("v.dat"),
          "3\r\n0,0\r\n0,0\r\n0,0\r\n0,"
          "0\r\nv\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n");
    Georef g;
    ASSERT_TRUE(ReadCalibrationFile(ws.file("v.dat"), g));
    PicData p;
    ApplyGeoref(p, g);
    // The members in the order of their lines in the file: the first value, 1, belongs to amplx
    // and the twelfth to hmoy.
    const float PicData::*order[] = {&PicData::amplx, &PicData::phi,  &PicData::theta, &PicData::disto,
                                     &PicData::aper,  &PicData::size, &PicData::ofx,   &PicData::ofy,
                                     &PicData::w3,    &PicData::h3,   &PicData::q3,    &PicData::hmoy};
    for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(p.*order[i], float(i + 1)) << i;
    // In a map the line after the source is Mapmode; in a 3D file the same line is amplx and must
    // not reach Mapmode.
    EXPECT_EQ(p.Mapmode, 0);
}

TEST(SideFiles, AdrFileCountsLongitudesWest) {
    testkit::TempWorkspace ws;
    // The file has a title and two opposite corners, north-west and then south-east. West is
    // positive here, so 73.5 becomes -73.5. The other two corners are combined from these: corner
    // 2 takes longitude 72.25 from the second pair and latitude 45.75 from the first.
    Write(ws.file("a.adr"), "Harbour chart\r\n73.5,45.75\r\n72.25,45\r\n");
    Georef g;
    ASSERT_TRUE(ReadAdrFile(ws.file("a.adr"), g));
    PicData p;
    ApplyGeoref(p, g);
    EXPECT_EQ(p.Pictype, PicCalibrated);
    EXPECT_EQ(g.source, "Harbour chart");
    EXPECT_FLOAT_EQ(p.lon1, -73.5f);
    EXPECT_FLOAT_EQ(p.lat1, 45.75f);
    EXPECT_FLOAT_EQ(p.lon2, -72.25f);
    EXPECT_FLOAT_EQ(p.lat2, 45.75f);
    EXPECT_FLOAT_EQ(p.lon3, -72.25f);
    EXPECT_FLOAT_EQ(p.lat3, 45.0f);
    EXPECT_FLOAT_EQ(p.lon4, -73.5f);
    EXPECT_FLOAT_EQ(p.lat4, 45.0f);
}

TEST(SideFiles, InfPositionsInDegreesMinutesAndHundredths) {
    const struct {
        double lat, lon;
        const char* text;
    } cases[] = {
        {45 + 30 / 60.0 + 15.0 / 3600, -(73 + 35 / 60.0 + 9.6 / 3600), "45.30.25N, 073.35.16W"},
        {-(12 + 5 / 60.0 + 59.9 / 3600), 0.0, "12.05.99S, 000.00.00E"},
        {0.5 / 3600, 179 + 59 / 60.0 + 0.5 / 3600, "00.00.00N, 179.59.00E"},  // 0.5 s: 0.83 hundredths
    };
    // The last two digits are hundredths of a minute, not seconds: 15 s are 0.25 minutes and give
    // 25, 9.6 s give 16. They are cut, not rounded, so 59.9 s give 99 and do not carry into the
    // next minute. The positions pass through float, so 45.504166... arrives slightly off and must
    // still give 25.
    for (const auto& c : cases)
        EXPECT_EQ(InfLatitude(float(c.lat)) + ", " + InfLongitude(float(c.lon)), QString(c.text)) << c.text;
}

TEST(SideFiles, InfAndGeoForms) {
    PicData p = MapPicture();
    // A western longitude gives the W form below and a number with a minus in the geo file.
    p.lon1 = -0.5f;
    p.filename = "/pics/My map.jpeg";
    const QList<QByteArray> inf = InfFileBytes(p, "My map.jpeg").split('\n');
    ASSERT_EQ(inf.size(), 4);
    // The two position lines are corner 1 and corner 3, the north-west and south-east ends of the
    // diagonal.
    EXPECT_EQ(inf[0], "58.00.00N, 000.30.00W\r");
    EXPECT_EQ(inf[1], "57.00.00N, 012.00.00E\r");
    // chopped(1) takes off the CR left by the split. The title shows the picture's name without
    // its extension.
    EXPECT_EQ(QString::fromLatin1(inf[2].chopped(1)), AppTitle() + " - My map");
    // A long name is cut to 30 characters.
    const QList<QByteArray> longInf = InfFileBytes(p, QString(40, 'n') + ".bmp").split('\n');
    EXPECT_EQ(QString::fromLatin1(longInf[2].chopped(1)), AppTitle() + " - " + QString(30, 'n'));

    const QList<QByteArray> geo = GeoFileBytes(p, "My map.jpeg", 1201, 801).split('\n');
    ASSERT_EQ(geo.size(), 5);
    EXPECT_EQ(geo[0], "#FILENAME\tMy map.jpeg\r");
    EXPECT_EQ(geo[1], "URL\t/pics/My map.jpeg\r");
    // A number that is not negative has a blank where the minus would stand, hence " 58" beside
    // "-0.5".
    EXPECT_EQ(geo[2], "TIEPOINT\t0\t0\t-0.5\t 58\r");
    // The second tie point is the last pixel, not the size: 1201 x 801 pixels end at 1200, 800.
    EXPECT_EQ(geo[3], "TIEPOINT\t1200\t800\t 12\t 57\r");
}
