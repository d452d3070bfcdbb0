// UTM and grid references: the worked examples, every rejection of the parser, and the datum file.
#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include "Geodesy.h"
#include "Paths.h"
#include "ScriptedAnswers.h"

using namespace orv;

namespace {

class GeodesyTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetUserDataFolder(ws_.path());
        SetProgramFolder(ws_.path());
        ResetGeodesy();
        MgrsRowOffset = 10;
    }
    void TearDown() override {
        ResetGeodesy();
        SetProgramFolder(QString());
        SetUserDataFolder(QString());
    }
    void writeFile(const QString& name, const QByteArray& bytes) {
        QFile f(ws_.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    testkit::TempWorkspace ws_;
};

TEST_F(GeodesyTest, WorkedExamplesOfTheForwardConversion) {
    struct Case {
        double lon, lat;
        int zone, easting, northing;
        int16_t offset;
        const char* mgrs;
    };
    const Case cases[] = {
        {2.2945, 48.8584, 31, 448252, 5411955, 10, "31U DE 48252 11955"},
        {2.2945, 48.8584, 31, 448252, 5411955, 0, "31U DQ 48252 11955"},
        {151.2153, -33.8568, 56, 334901, -3747711, 10, "56H LT 34901 52289"},
        {0, 0, 31, 166022, 0, 10, "31N AL 66022 00000"},
    };
    for (const Case& c : cases) {
        MgrsRowOffset = c.offset;
        EXPECT_EQ(LatLonToMgrs(c.lon, c.lat), QString::fromLatin1(c.mgrs)) << c.mgrs;
        EXPECT_EQ(UtmZone, c.zone) << c.mgrs;
        EXPECT_EQ(UtmEasting, c.easting) << c.mgrs;
        EXPECT_EQ(UtmNorthing, c.northing) << c.mgrs;
    }
}

TEST_F(GeodesyTest, ZonesFollowTheLongitudeOrTheCaller) {
    struct Case {
        double lon, zoneIn;
        int zone;
    };
    // No special zones; 180 is zone 61; an explicit zone is rounded half to even.
    const Case cases[] = {{-180, -1, 1},     {-174.0001, -1, 1}, {-174, -1, 2},  {5.32, -1, 31},
                          {179.999, -1, 60}, {180, -1, 61},      {10, 32.5, 32}, {10, 33.5, 34}};
    for (const Case& c : cases) {
        LatLonToUtm(c.lon, 45, c.zoneIn);
        EXPECT_EQ(UtmZone, c.zone) << c.lon << " " << c.zoneIn;
    }
    // A position west of its given zone's central meridian has an easting below 500000.
    LatLonToUtm(10, 45, 33);
    EXPECT_LT(UtmEasting, 500000 - 300000);
}

TEST_F(GeodesyTest, RowLettersAtTheEquatorDependOnOffsetAndZoneParity) {
    struct Case {
        int16_t offset;
        double lon;  // a central meridian: odd zone 31 (3 E) or even zone 32 (9 E)
        QChar row;
    };
    const Case cases[] = {{10, 3, 'L'}, {10, 9, 'R'}, {0, 3, 'A'}, {0, 9, 'F'}};
    for (const Case& c : cases) {
        MgrsRowOffset = c.offset;
        const QString ref = LatLonToMgrs(c.lon, 0.0);
        ASSERT_EQ(ref.size(), 18) << ref.toStdString();
        EXPECT_EQ(ref[5], c.row) << ref.toStdString();
    }
}

TEST_F(GeodesyTest, BandLettersByLatitude) {
    struct Case {
        double lat;
        QChar band;
    };
    const Case cases[] = {{-79.9, 'C'}, {-72.1, 'C'}, {-0.1, 'M'}, {0, 'N'},  {7.9, 'N'},
                          {71.9, 'W'},  {72, 'X'},    {83.9, 'X'}, {89, 'X'}, {-81, 'B'}};
    for (const Case& c : cases) {
        const QString ref = LatLonToMgrs(3, c.lat);
        EXPECT_EQ(ref[2], c.band) << c.lat << " " << ref.toStdString();
    }
}

TEST_F(GeodesyTest, ParsesTheWorkedReferenceInEveryWriting) {
    const char* writings[] = {"31U DE 48252 11955", "31UDE4825211955", "31u de 48252 11955",
                              " 31U-DE/48252.11955 "};
    for (const char* w : writings) {
        float lon = 0, lat = 0;
        ASSERT_TRUE(MgrsToLatLon(QString::fromLatin1(w), lon, lat)) << w;
        EXPECT_NEAR(lon, 2.29449, 2e-5) << w;
        EXPECT_NEAR(lat, 48.85841, 2e-5) << w;
    }
    // Shorter digit groups are padded on the right: 4 digits are tens of metres.
    float lon4 = 0, lat4 = 0, lon5 = 0, lat5 = 0;
    ASSERT_TRUE(MgrsToLatLon("31u de 4825 1195", lon4, lat4));
    ASSERT_TRUE(MgrsToLatLon("31U DE 48250 11950", lon5, lat5));
    EXPECT_FLOAT_EQ(lon4, lon5);
    EXPECT_FLOAT_EQ(lat4, lat5);
    float lon1 = 0, lat1 = 0, lonK = 0, latK = 0;
    ASSERT_TRUE(MgrsToLatLon("31U DE 4 1", lon1, lat1));
    ASSERT_TRUE(MgrsToLatLon("31U DE 40000 10000", lonK, latK));
    EXPECT_FLOAT_EQ(lon1, lonK);
    EXPECT_FLOAT_EQ(lat1, latK);
}

TEST_F(GeodesyTest, RejectsMalformedReferencesAndLeavesTheOutputsAlone) {
    const char* bad[] = {
        "",                      // nothing
        "31U DE",                // no digits
        "31U DE 4825 119",       // odd digit count
        "31U DE 48252 1195",     // odd digit count
        "31U DE 482521 119551",  // more than five digits each
        "61U DE 48252 11955",    // zone 61
        "0U DE 48252 11955",     // zone 0
        "U DE 48252 11955",      // no zone
        "131U DE 48252 11955",   // three zone digits
        "31I DE 48252 11955",    // band I
        "31O DE 48252 11955",    // band O
        "31B DE 48252 11955",    // band below C
        "31Y DE 48252 11955",    // band above X
        "31U DQ 48252 11955",    // row letter of the other lettering: not in band U at offset 10
        "31U 4825211955",        // digits where the square letters belong
        "31U DI 48252 11955",    // no letter I
        "31N AL 66022 00000",    // 3 degrees from the central meridian
        "31U D7 48252 11955",    // digit as row letter
        "31U DE 48A52 11955",    // letter inside the digits
    };
    for (const char* b : bad) {
        float lon = 123.0f, lat = -45.0f;
        EXPECT_FALSE(MgrsToLatLon(QString::fromLatin1(b), lon, lat)) << b;
        EXPECT_EQ(lon, 123.0f) << b;
        EXPECT_EQ(lat, -45.0f) << b;
    }
    // The same reference is fine in the lettering it was written for.
    MgrsRowOffset = 0;
    float lon = 0, lat = 0;
    EXPECT_TRUE(MgrsToLatLon("31U DQ 48252 11955", lon, lat));
    EXPECT_FALSE(MgrsToLatLon("31U DE 48252 11955", lon, lat));
}

TEST_F(GeodesyTest, LeadingZeroOfTheZoneIsAccepted) {
    const QString ref = LatLonToMgrs(-157.8, 21.3);  // Honolulu, zone 4
    ASSERT_TRUE(ref.startsWith("04")) << ref.toStdString();
    float lonA = 0, latA = 0, lonB = 0, latB = 0;
    ASSERT_TRUE(MgrsToLatLon(ref, lonA, latA));
    ASSERT_TRUE(MgrsToLatLon(ref.mid(1), lonB, latB));
    EXPECT_NEAR(lonA, -157.8, 3e-5);
    EXPECT_EQ(lonA, lonB);
    EXPECT_EQ(latA, latB);
}

TEST_F(GeodesyTest, RoundTripThroughTheReferenceInBothLetterings) {
    struct P {
        double lon, lat;
    };
    const P points[] = {{2.2945, 48.8584}, {151.2153, -33.8568}, {-73.9857, 40.7484}, {11.9, 57.7},
                        {-43.2, -22.9},    {25.0, -0.5},         {-68.0, 76.5},       {18.42, -79.5}};
    for (int16_t offset : {int16_t(0), int16_t(10), int16_t(-7), int16_t(33)}) {
        MgrsRowOffset = offset;
        for (const P& p : points) {
            const QString ref = LatLonToMgrs(p.lon, p.lat);
            float lon = 0, lat = 0;
            ASSERT_TRUE(MgrsToLatLon(ref, lon, lat)) << ref.toStdString() << " offset " << offset;
            EXPECT_NEAR(lon, p.lon, 3e-5) << ref.toStdString();
            EXPECT_NEAR(lat, p.lat, 3e-5) << ref.toStdString();
        }
    }
}

TEST_F(GeodesyTest, DefaultsOfThisEdition) {
    LoadDatum(QString());
    EXPECT_EQ(DatumName, PartnerEdition ? QString("WGS 1984") : QString());
    EXPECT_EQ(MgrsRowOffset, PartnerEdition ? 0 : 10);
    EXPECT_EQ(EllipsoidA, 6378137.0);
    EXPECT_EQ(EllipsoidB, 6356752.314);
    EXPECT_FALSE(VersionProduct.isEmpty());
    EXPECT_TRUE(VersionDescription.endsWith("\r\n" + VersionCompany));
    // A missing file changes nothing.
    LoadDatum("geosys.dat");
    EXPECT_EQ(DatumName, PartnerEdition ? QString("WGS 1984") : QString());
    EXPECT_EQ(EllipsoidA, 6378137.0);
}

TEST_F(GeodesyTest, DatumFileFields) {
    struct Case {
        const char* name;
        QByteArray file;
        QString datum;
        double a, b;
        int offset;
    };
    const double A = 6378137.0, B = 6356752.314;
    const Case cases[] = {
        {"all four", "\"WGS 1984\",6378137,6356752.314,0\r\n", "WGS 1984", A, B, 0},
        {"one field a line", "Clarke 1866\n6378206.4\n6356583.8\n3\n", "Clarke 1866", 6378206.4, 6356583.8,
         3},
        {"quoted comma", "\"Name, with comma\" , 6378388 , 6356911.946 , 10 , extra", "Name, with comma",
         6378388, 6356911.946, 10},
        {"no offset field", "\"Intl 1924\",6378388,6356911.946\r\n", "Intl 1924", 6378388, 6356911.946, 10},
        {"name only", "\"Named\"\r\n", "Named", A, B, 10},
        {"b above a", "\"Bad\",6356752,6378137,0", "Bad", A, B, 10},
        {"zero b", "\"Bad\",6378137,0,0", "Bad", A, B, 10},
        {"text axis", "\"Bad\",abc,6356752,0", "Bad", A, B, 10},
        {"unreadable offset", "\"X\",6378137,6356752.314,zz", "X", A, B, 10},
        {"sphere", "\"Sphere\",6371000,6371000,0", "Sphere", 6371000, 6371000, 0},
        // A datum file describes the Earth: axes far from it are refused like damaged ones.
        {"huge axes", "\"Huge\",1e300,1e300,0", "Huge", A, B, 10},
        {"huge a", "\"Huge\",1e300,6356752.314,0", "Huge", A, B, 10},
        {"tiny axes", "\"Tiny\",1,0.5,0", "Tiny", A, B, 10},
        {"a tenth too large", "\"Large\",7015951,6992428,0", "Large", A, B, 10},
        {"a tenth too flat", "\"Flat\",6378137,5721077,0", "Flat", A, B, 10},
        {"within a few percent", "\"Near\",6500000,6400000,2", "Near", 6500000, 6400000, 2},
    };
    for (const Case& c : cases) {
        writeFile("geosys.dat", c.file);
        LoadDatum("geosys.dat");
        EXPECT_EQ(DatumName, c.datum) << c.name;
        EXPECT_DOUBLE_EQ(EllipsoidA, c.a) << c.name;
        EXPECT_DOUBLE_EQ(EllipsoidB, c.b) << c.name;
        EXPECT_EQ(MgrsRowOffset, c.offset) << c.name;
        // Whatever the file held, conversions stay finite and self-consistent.
        const QString ref = LatLonToMgrs(11.9, 57.7);
        float lon = 0, lat = 0;
        ASSERT_TRUE(MgrsToLatLon(ref, lon, lat)) << c.name << " " << ref.toStdString();
        EXPECT_NEAR(lon, 11.9, 1e-4) << c.name;
        EXPECT_NEAR(lat, 57.7, 1e-4) << c.name;
    }
}

TEST_F(GeodesyTest, TheEllipsoidChangesTheCoordinates) {
    LatLonToUtm(11.9, 57.7, -1);
    const int32_t wgsNorthing = UtmNorthing;
    writeFile("geosys.dat", "\"Clarke 1866\",6378206.4,6356583.8,0");
    LoadDatum("geosys.dat");
    LatLonToUtm(11.9, 57.7, -1);
    // Clarke 1866 is flatter: the same latitude lies some tens of metres further north on the grid.
    EXPECT_GT(std::abs(UtmNorthing - wgsNorthing), 10);
}

TEST_F(GeodesyTest, AxesSetToZeroAreRestoredBeforeParsing) {
    EllipsoidA = 0;
    float lon = 0, lat = 0;
    // The restore brings back the whole default datum, with this edition's lettering.
    EXPECT_TRUE(MgrsToLatLon(PartnerEdition ? "31U DQ 48252 11955" : "31U DE 48252 11955", lon, lat));
    EXPECT_EQ(EllipsoidA, 6378137.0);
    EXPECT_NEAR(lat, 48.85841, 2e-5);
}

TEST_F(GeodesyTest, WildInputStillGivesTextsOfTheUsualForm) {
    const double values[][2] = {{std::nan(""), 0}, {0, std::nan("")}, {1e300, 0},  {0, -200},
                                {0, 200},          {0, 1e300},        {0, -1e300}, {-1e300, 1e300}};
    for (const auto& v : values) {
        const QString ref = LatLonToMgrs(v[0], v[1]);
        EXPECT_GE(ref.size(), 18) << ref.toStdString();
    }
}

}  // namespace

namespace {

TEST(ShippedDatumFile, NamesWgs1984WithStandardLettering) {
    testkit::TempWorkspace ws;  // an empty user data folder, so the shipped file is the one found
    SetProgramFolder(QString(ORV_SOURCE_DIR) + "/data");
    LoadDatum("geosys.dat");
    EXPECT_EQ(DatumName, QString("WGS 1984"));
    EXPECT_EQ(EllipsoidA, 6378137.0);
    EXPECT_EQ(EllipsoidB, 6356752.314);
    EXPECT_EQ(MgrsRowOffset, 0);
    EXPECT_EQ(LatLonToMgrs(2.2945, 48.8584), QString("31U DQ 48252 11955"));
    SetProgramFolder(QString());
    ResetGeodesy();
}

}  // namespace
