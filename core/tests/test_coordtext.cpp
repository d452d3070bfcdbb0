// Degrees-minutes-seconds texts, tenths forms and Maidenhead locators.
#include <gtest/gtest.h>

#include <QLocale>
#include <QString>
#include <cmath>

#include "CoordText.h"
#include "Geodesy.h"

using namespace orv;

namespace {

// Checks the conversion of coordinates to texts and of locators back to coordinates. FormatLatDms
// and FormatLonDms return a text in whole seconds and, in the same call, leave a second text with
// tenths in the globals LatDmsTenths and LonDmsTenths, so those are read right after the call.
// FormatLocator gives a Maidenhead locator, or a grid reference once DatumName is set. The results
// therefore depend on the default locale and on geodesy globals, which the fixture resets.
const QChar kDeg(0xB0);

// Builds the expected texts from their fields, with the marks of the layout between them.
QString Whole(const char* deg, const char* min, const char* sec, char letter) {
    return QString::fromLatin1(deg) + kDeg + min + '\'' + sec + '"' + QChar(letter);
}
// The decimal mark is a parameter because it follows the locale, unlike the other marks.
QString Tenths(const char* deg, const char* min, const char* sec, const char* tenths, char letter,
               const QString& decimal) {
    return QString::fromLatin1(deg) + kDeg + min + '\'' + sec + decimal + tenths + '"' + QChar(letter);
}

class CoordTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        ResetGeodesy();
        // A name left here by another test would switch FormatLocator to grid references and break
        // the locator tests.
        DatumName.clear();
    }
    void TearDown() override {
        QLocale::setDefault(QLocale::system());
        ResetGeodesy();
    }
};

// The whole-second and tenths fields are listed apart because each text is rounded on its own,
// which can change the seconds and even the letter.
struct DmsCase {
    float value;
    const char *deg, *min, *sec;
    char letter;
    const char *tDeg, *tMin, *tSec, *tTenths;
    char tLetter;
};

TEST_F(CoordTextTest, LatitudeTexts) {
    // Latitudes beyond the pole are held at 90. Ties go to the even second: 0.03125 degrees is
    // 112.5 s and gives 1'52", while 0.09375 is 337.5 s and gives 5'38". The letter follows the
    // rounded value: -0.0001 is -0.36 s, which is zero and N in whole seconds but 0.4 and S in
    // tenths.
    const DmsCase cases[] = {
        {45.5f, "45", "30", "00", 'N', "45", "30", "00", "0", 'N'},
        {95.0f, "90", "00", "00", 'N', "90", "00", "00", "0", 'N'},
        {-90.0f, "90", "00", "00", 'S', "90", "00", "00", "0", 'S'},
        {0.03125f, "00", "01", "52", 'N', "00", "01", "52", "5", 'N'},
        {0.09375f, "00", "05", "38", 'N', "00", "05", "37", "5", 'N'},
        {-0.0001f, "00", "00", "00", 'N', "00", "00", "00", "4", 'S'},
        {48.854167f, "48", "51", "15", 'N', "48", "51", "15", "0", 'N'},
        {-33.999999f, "34", "00", "00", 'S', "34", "00", "00", "0", 'S'},  // never a field of 60
    };
    for (const DmsCase& c : cases) {
        const QString whole = FormatLatDms(c.value);
        EXPECT_EQ(whole, Whole(c.deg, c.min, c.sec, c.letter)) << c.value;
        EXPECT_EQ(whole.size(), 10);
        EXPECT_EQ(LatDmsTenths, Tenths(c.tDeg, c.tMin, c.tSec, c.tTenths, c.tLetter, ".")) << c.value;
        EXPECT_EQ(LatDmsTenths.size(), 12);
    }
}

TEST_F(CoordTextTest, LongitudeTexts) {
    // Longitudes are wrapped, not held: -181 becomes 179 E and 539.5 becomes 179.5 E. The half
    // circle is written as W from either sign.
    const DmsCase cases[] = {
        {-73.55f, "073", "33", "00", 'W', "073", "33", "00", "0", 'W'},
        {-181.0f, "179", "00", "00", 'E', "179", "00", "00", "0", 'E'},
        {180.0f, "180", "00", "00", 'W', "180", "00", "00", "0", 'W'},
        {-180.0f, "180", "00", "00", 'W', "180", "00", "00", "0", 'W'},
        {539.5f, "179", "30", "00", 'E', "179", "30", "00", "0", 'E'},
        {2.375f, "002", "22", "30", 'E', "002", "22", "30", "0", 'E'},
        {0.0f, "000", "00", "00", 'E', "000", "00", "00", "0", 'E'},
    };
    for (const DmsCase& c : cases) {
        const QString whole = FormatLonDms(c.value);
        EXPECT_EQ(whole, Whole(c.deg, c.min, c.sec, c.letter)) << c.value;
        EXPECT_EQ(whole.size(), 11);
        EXPECT_EQ(LonDmsTenths, Tenths(c.tDeg, c.tMin, c.tSec, c.tTenths, c.tLetter, ".")) << c.value;
        EXPECT_EQ(LonDmsTenths.size(), 13);
    }
}

TEST_F(CoordTextTest, TenthsCarryTheLocaleDecimalMark) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    FormatLatDms(0.03125f);
    EXPECT_EQ(LatDmsTenths, Tenths("00", "01", "52", "5", 'N', ","));
    FormatLonDms(-73.55f);
    EXPECT_EQ(LonDmsTenths, Tenths("073", "33", "00", "0", 'W', ","));
}

TEST_F(CoordTextTest, NonFiniteValuesStillGiveTextsOfTheStatedForm) {
    // Only the lengths are checked, since no digits would be right for such values. Callers can
    // still count on the fixed widths.
    for (float v : {std::nanf(""), INFINITY, -INFINITY}) {
        EXPECT_EQ(FormatLatDms(v).size(), 10);
        EXPECT_EQ(LatDmsTenths.size(), 12);
        EXPECT_EQ(FormatLonDms(v).size(), 11);
        EXPECT_EQ(LonDmsTenths.size(), 13);
        EXPECT_EQ(FormatLocator(v, v).size(), 6);
    }
}

TEST_F(CoordTextTest, MaidenheadLocators) {
    struct Case {
        float lon, lat;
        const char* locator;
    };
    // Longitude comes first. For 2.35 and 48.86, 182.35 / 20 gives field 9 (J), the remaining 2.35
    // / 2 gives square 1, and 0.35 * 12 gives subsquare 4 (E). Latitude is held within 89 degrees,
    // so -90 yields square 1 in AA01AA; 190 wraps to -170.
    const Case cases[] = {
        {2.35f, 48.86f, "JN18EU"},   {151.21f, -33.87f, "QF56OD"}, {0.0f, 0.0f, "JJ00AA"},
        {-180.0f, -90.0f, "AA01AA"}, {190.0f, 10.0f, "AK50AA"},    {179.99f, 45.0f, "RN95XA"},
        {180.0f, 0.0f, "AJ00AA"},    {-0.01f, -0.01f, "II99XX"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatLocator(c.lon, c.lat), QString(c.locator)) << c.locator;
}

TEST_F(CoordTextTest, LocatorsStayLocatorsOutsideTheWrappedRange) {
    // One wrap only: 600 stays 240 and would give field letters beyond R without the bounds.
    for (float lon : {600.0f, -600.0f, 1e9f}) {
        const QString loc = FormatLocator(lon, 45.0f);
        ASSERT_EQ(loc.size(), 6);
        EXPECT_TRUE(loc[0] >= 'A' && loc[0] <= 'R') << loc.toStdString();
        EXPECT_TRUE(loc[4] >= 'A' && loc[4] <= 'X') << loc.toStdString();
    }
    // Far beyond the wrap every index stands at its end, as for 600: the subsquare position of 1e9
    // (1.2e10) is beyond any int, so the range is applied before the conversion.
    for (float lon : {1e9f, 3e38f}) EXPECT_EQ(FormatLocator(lon, 45.0f), FormatLocator(600.0f, 45.0f)) << lon;
    for (float lon : {-1e9f, -3e38f})
        EXPECT_EQ(FormatLocator(lon, 45.0f), FormatLocator(-600.0f, 45.0f)) << lon;
    EXPECT_EQ(FormatLocator(600.0f, 45.0f), QString("RN95XA"));
}

TEST_F(CoordTextTest, ReadingLocators) {
    struct Good {
        const char* locator;
        double lon, lat;
    };
    // Reading gives the centre of the subsquare: E is 4 / 12 of a degree plus half a step of 1 /
    // 24, so 2.375. A locator of four characters is read as if it ended in AA, which puts JN18 at
    // 2.041667 and not in the middle of its square.
    const Good good[] = {
        {"JN18EU", 2.375, 48.854167},
        {"jn18eu", 2.375, 48.854167},
        {" JN18 ", 2.041667, 48.020833},
        {"AA00AA", -179.958333, -89.979167},
        {"RR99XX", 179.958333, 89.979167},
        {"JN18EU47", 2.375, 48.854167},  // an extended locator: its subsquare is read
    };
    for (const Good& c : good) {
        SCOPED_TRACE(c.locator);
        float lon = -1, lat = -1;
        ASSERT_TRUE(ReadLocator(c.locator, lon, lat));
        // Near 180 neighbouring floats lie about 1.5e-5 apart, so rounding alone can cost 7.6e-6;
        // a much tighter tolerance would fail.
        EXPECT_NEAR(lon, c.lon, 1e-5);
        EXPECT_NEAR(lat, c.lat, 1e-5);
        // The locator of the centre read is the locator itself (the writer keeps within 89 degrees).
        if (std::fabs(lat) < 89) {
            EXPECT_EQ(FormatLocator(lon, lat).left(QString(c.locator).trimmed().size() == 4 ? 4 : 6),
                      QString(c.locator).trimmed().toUpper().left(6));
        }
    }
    // Incomplete, or a character outside its pair: field A..R, square 0..9, subsquare A..X.
    for (const char* bad : {"", "J", "JN1", "JN18E", "ZZ99zz", "SA00AA", "AS00AA", "JN18YA", "JN18AY",
                            "JNA8EU", "JN1-EU", "J N18EU", "JN18E1", "[N18EU", "@N18EU"}) {
        SCOPED_TRACE(bad);
        // Values no case would produce, to show that a failed read leaves both outputs untouched.
        float lon = 12.5f, lat = -7.25f;
        EXPECT_FALSE(ReadLocator(QString::fromUtf8(bad), lon, lat));
        EXPECT_EQ(lon, 12.5f);
        EXPECT_EQ(lat, -7.25f);
    }
}

TEST_F(CoordTextTest, GridReferenceWhenADatumIsNamed) {
    DatumName = "WGS 1984";
    MgrsRowOffset = 10;
    EXPECT_EQ(FormatLocator(2.2945f, 48.8584f), LatLonToMgrs(2.2945f, 48.8584f));
    EXPECT_EQ(FormatLocator(2.2945f, 48.8584f), QString("31U DE 48252 11955"));
    // An unwrapped longitude would name zone 61 or beyond: it is wrapped first.
    EXPECT_EQ(FormatLocator(2.2945f + 360.0f, 48.8584f).left(3), QString("31U"));
    EXPECT_EQ(FormatLocator(180.5f, -16.0f).left(3), QString("01L"));
}

}  // namespace
