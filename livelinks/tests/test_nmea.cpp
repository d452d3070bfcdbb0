// NMEA sentences: assembly from a byte stream, checksums, the RMC and GGA decoder with its field
// checks, the status text of a fix and the simulated RMC sentence.
#include <gtest/gtest.h>

#include <QLocale>
#include <QTimeZone>
#include <limits>

#include "Nmea.h"

using namespace orv;

namespace {

// The example sentence of the NMEA 0183 standard (its published checksum is 6A).
const QByteArray kRmc = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";

// A sentence of `body` with the checksum worked out here, the way a receiver does it.
QByteArray Sentence(const QByteArray& body, const QByteArray& end = "\r\n") {
    // The sum is the exclusive-or of the characters between "$" and "*", without those two. A sum
    // of 5 is written "05", since the field has two digits.
    uint8_t x = 0;
    for (char c : body) x ^= static_cast<uint8_t>(c);
    return '$' + body + '*' + QByteArray::number(x, 16).toUpper().rightJustified(2, '0') + end;
}

// What a run of bytes led to: the finished sentences in order, and how many were given up. Bytes
// that merely extend a sentence leave no trace here.
struct Fed {
    QList<QByteArray> completed;
    int dropped = 0;
};
// The assembler is passed by reference so that a sentence begun in one call can end in the next.
// Its Text is copied as soon as a sentence completes, because the following bytes go into the same
// assembler.
Fed FeedAll(NmeaAssembler& a, const QByteArray& bytes, bool checkSum) {
    Fed f;
    for (char b : bytes) {
        const auto r = a.feed(b, checkSum);
        if (r == NmeaAssembler::Result::Completed) f.completed << a.Text;
        if (r == NmeaAssembler::Result::Dropped) ++f.dropped;
    }
    return f;
}

// Changes the default locale for one scope, so that a test which ends early still puts it back.
class LocaleGuard {
public:
    explicit LocaleGuard(QLocale::Language l) { QLocale::setDefault(QLocale(l)); }
    ~LocaleGuard() { QLocale::setDefault(previous_); }

private:
    // Default-constructed, this is a copy of the default locale at that moment. Members are
    // initialised before the constructor's body runs, so it holds the old locale and not the one
    // being set.
    QLocale previous_;
};

}  // namespace

TEST(NmeaAssembly, StandardSentenceIsTakenOnceWithItsChecksumAfterTheLastField) {
    NmeaAssembler a;
    const Fed f = FeedAll(a, kRmc, true);
    ASSERT_EQ(f.completed.size(), 1);  // the LF after the CR completes nothing more
    // The star is left out of the finished text, so the two checksum digits follow the last field
    // directly: "W" and "6A" become "W6A".
    EXPECT_EQ(f.completed[0], "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W6A");
    EXPECT_EQ(NmeaHex(NmeaChecksum("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W")),
              "6A");
}

TEST(NmeaAssembly, ChecksumDecidesOnlyWhileCheckingIsOn) {
    QByteArray wrong = kRmc;
    // The sum of the characters is still 6A, so the 6B sent differs by one. The same bytes are
    // dropped with checking on and completed with it off, by the same assembler, which a dropped
    // sentence leaves ready for the next.
    wrong.replace("*6A", "*6B");
    NmeaAssembler a;
    Fed f = FeedAll(a, wrong, true);
    EXPECT_TRUE(f.completed.isEmpty());
    EXPECT_EQ(f.dropped, 1);
    f = FeedAll(a, wrong, false);
    EXPECT_EQ(f.completed.size(), 1);
    // Lower-case and single-digit checksums read as hexadecimal numbers.
    QByteArray body = "GPGGA,1,2";
    // The sum so far is 0x55, and 0x55 ^ 0x05 is 0x50, the letter P. Appending P gives 0x55 ^ 0x50
    // = 0x05, a sum that can be written as one digit.
    body += char(NmeaChecksum(body) ^ 0x05);  // a last character that brings the sum to 5
    const uint8_t x = NmeaChecksum(body);
    ASSERT_LT(x, 16);
    // The sentence ends with a CR alone, which is enough to complete it. Its checksum is the
    // single digit "5", while NmeaHex writes the same value as "05".
    f = FeedAll(a, '$' + body + '*' + QByteArray::number(x, 16) + "\r", true);
    EXPECT_EQ(f.completed.size(), 1);
    EXPECT_EQ(NmeaHex(x), "0" + QByteArray::number(x, 16).toUpper());
}

TEST(NmeaAssembly, IncompleteAndStraySentencesAreNeverTaken) {
    struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"no star", "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W\r\n"},
        {"no line end", "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A"},
        {"no dollar", "GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n"},
        {"longer than 80 before its checksum",
         Sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,,,,,,,,,,,,,,,,,,,,")},
    };
    // Each case gets a fresh assembler, so an unfinished sentence from one cannot join with the
    // bytes of the next.
    for (const Case& c : cases) {
        NmeaAssembler a;
        EXPECT_TRUE(FeedAll(a, c.bytes, true).completed.isEmpty()) << c.what;
    }
    // Once handled, a sentence is not taken again by a later star and line end without a "$".
    NmeaAssembler a;
    // Checking is off, so the wrong "00" cannot be the reason the noise is refused. What is
    // missing is a new "$".
    EXPECT_EQ(FeedAll(a, kRmc + "noise*00\r\n", false).completed.size(), 1);
}

TEST(NmeaAssembly, SplitSentenceControlBytesAndLineFeedEnd) {
    NmeaAssembler a;
    const QByteArray whole = Sentence("GPRMC,010203,A,4807.038,N,01131.000,E,,,230394,,", "\n");
    // The first 20 bytes end after "4807", in the middle of the latitude. The assembler must keep
    // them and complete nothing until the rest arrives.
    EXPECT_TRUE(FeedAll(a, whole.left(20), true).completed.isEmpty());
    const Fed f = FeedAll(a, whole.mid(20), true);
    ASSERT_EQ(f.completed.size(), 1);
    EXPECT_TRUE(f.completed[0].startsWith("$GPRMC,010203"));

    // A control byte counts in the checksum, as the receiver counted it, but never enters the text.
    QByteArray body = "GPRMC,010203,A,4807.038,N,\x07";
    // Appended separately because a hexadecimal escape takes in all the hex digits that follow it:
    // written in one literal, the digits of "01131" would become part of the \x07.
    body += "01131.000,E,,,230394,,";
    const Fed g = FeedAll(a, Sentence(body), true);
    ASSERT_EQ(g.completed.size(), 1);
    for (char c : g.completed[0]) EXPECT_GE(static_cast<unsigned char>(c), 32u);
}

TEST(NmeaDecode, StandardRmcGivesThePosition) {
    // The decoder is given the sentence up to the star, without its checksum. The false asks for
    // RMC rather than GGA.
    const auto fix = DecodeNmea(QString::fromLatin1(kRmc.left(kRmc.indexOf('*'))), false);
    ASSERT_TRUE(fix);
    EXPECT_TRUE(fix->rmc);
    EXPECT_EQ(fix->utc, "12:35:19");
    // The first two digits are degrees and the rest minutes: 4807.038 is 48 + 7.038 / 60, about
    // 48.1173. A longitude has three digits of degrees, so 01131.000 is 11 + 31 / 60.
    EXPECT_NEAR(fix->latitude, 48.0 + 7.038 / 60, 1e-5);
    EXPECT_NEAR(fix->longitude, 11.0 + 31.0 / 60, 1e-5);
    EXPECT_FLOAT_EQ(fix->latitude, static_cast<float>(48.0 + 7.038 / 60));
    EXPECT_DOUBLE_EQ(fix->speedKnots, 22.4);
    EXPECT_DOUBLE_EQ(fix->course, 84.4);
}

// Each row names the sentence, the kind asked for, whether it is taken and the position then
// expected. Most refused rows spoil a single field of a good sentence, so one missing check shows
// up as one failing row. The limits themselves are allowed: 9000.000 is taken, 9000.001 is not.
TEST(NmeaDecode, FieldsAreCheckedBeforeAnythingMoves) {
    struct Case {
        const char* sentence;
        bool gga;
        bool taken;
        float lat, lon;
    } cases[] = {
        {"$GPRMC,123519,A,4807.038,N,01131.000,E,,,230394,,", false, true, 48.1173f, 11.51667f},
        {"$gprmc,123519,A,4807.038,n,01131.000,e,,,230394,,", false, true, 48.1173f, 11.51667f},
        {"$GPRMC,123519,A,3330.000,S,07015.000,W,,,230394,,", false, true, -33.5f, -70.25f},
        {"$GPRMC,123519,A,3330.000,S,07015.000,,,,230394,,", false, true, -33.5f, -70.25f},  // west
        {"$GPRMC,,A,0000.000,N,00000.000,E,,,,,", false, true, 0, 0},                        // no time
        {"$GPRMC,123519,A,9000.000,N,18000.000,W,,,230394,,", false, true, 90, -180},
        {"$GPRMC,123519,V,4807.038,N,01131.000,E,,,230394,,", false, false, 0, 0},  // void fix
        {"$GPRMC,123519,A,,N,01131.000,E,,,230394,,", false, false, 0, 0},          // no latitude
        {"$GPRMC,123519,A,4807.038,N,,E,,,230394,,", false, false, 0, 0},           // no longitude
        {"$GPRMC,123519,A,4807.038,X,01131.000,E,,,230394,,", false, false, 0, 0},  // hemisphere
        {"$GPRMC,123519,A,4807.038,N,01131.000,N,,,230394,,", false, false, 0, 0},  // hemisphere
        {"$GPRMC,123519,A,9100.000,N,01131.000,E,,,230394,,", false, false, 0, 0},  // 91 degrees
        {"$GPRMC,123519,A,9000.001,N,01131.000,E,,,230394,,", false, false, 0, 0},  // past the pole
        {"$GPRMC,123519,A,4860.000,N,01131.000,E,,,230394,,", false, false, 0, 0},  // 60 minutes
        {"$GPRMC,123519,A,4807.038,N,18100.000,E,,,230394,,", false, false, 0, 0},  // 181 degrees
        {"$GPRMC,123519,A,48A7.038,N,01131.000,E,,,230394,,", false, false, 0, 0},  // letter
        {"$GPRMC,123519,A,-807.038,N,01131.000,E,,,230394,,", false, false, 0, 0},  // sign
        {"$GPRMC,123519,A,807.038,N,01131.000,E,,,230394,,", false, false, 0, 0},   // short
        {"$GPRMC,123519,A,4807.0x8,N,01131.000,E,,,230394,,", false, false, 0, 0},  // fraction
        {"$GPRMC,123519,A,4807.038,N,1131.000,E,,,230394,,", false, false, 0, 0},   // short
        {"$GPRMC,253519,A,4807.038,N,01131.000,E,,,230394,,", false, false, 0, 0},  // hour 25
        {"$GPRMC,12:519,A,4807.038,N,01131.000,E,,,230394,,", false, false, 0, 0},  // time digits
        {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", true, true, 48.1173f, 11.51667f},
        {"$GPGGA,123519,4807.038,N,01131.000,E,0,08,0.9,545.4,M,46.9,M,,", true, false, 0, 0},   // no fix
        {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", false, false, 0, 0},  // kind
        {"$GPRMC,123519,A,4807.038,N,01131.000,E,,,230394,,", true, false, 0, 0},                // kind
        {"$GNRMC,123519,A,4807.038,N,01131.000,E,,,230394,,", false, false, 0, 0},               // talker
        {"$GPRMC", false, false, 0, 0},
        {"", false, false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto fix = DecodeNmea(QString::fromLatin1(c.sentence), c.gga);
        EXPECT_EQ(fix.has_value(), c.taken) << c.sentence;
        // A fix that is absent must not be read, and one taken against expectation has no
        // meaningful position to compare. The line above has already reported such a mismatch.
        if (!fix || !c.taken) continue;
        EXPECT_NEAR(fix->latitude, c.lat, 1e-4) << c.sentence;
        EXPECT_NEAR(fix->longitude, c.lon, 1e-4) << c.sentence;
    }
}

TEST(NmeaStatus, TimeSpeedAndCourseAsShown) {
    NmeaFix fix;
    fix.utc = "12:35:19";
    fix.speedKnots = 22.4;
    fix.course = 84.4;
    // 22.4 knots times 1.852 is 41.48 km/h, shown with three digits before the decimal sign and
    // one after: 041.5. The decimal sign comes from the locale passed in.
    EXPECT_EQ(NmeaStatusText(fix, QLocale::c()), QString::fromUtf8("12:35:19UTC 041.5km/hr 084.4\u00B0"));
    EXPECT_EQ(NmeaStatusText(fix, QLocale(QLocale::German)),
              QString::fromUtf8("12:35:19UTC 041,5km/hr 084,4\u00B0"));
    // 600 knots would be 1111.2 km/h, which does not fit the three digits, so the speed stops at
    // 999.0. The course stops at 360.0 and is not wrapped round to 40.
    fix.speedKnots = 600;
    fix.course = 400;
    EXPECT_EQ(NmeaStatusText(fix, QLocale::c()), QString::fromUtf8("12:35:19UTC 999.0km/hr 360.0\u00B0"));
    // A fix that is not RMC shows the time alone, without speed and course, and an empty time is
    // shown as zeros.
    fix.rmc = false;
    fix.utc.clear();
    EXPECT_EQ(NmeaStatusText(fix, QLocale::c()), "00:00:00UTC");
}

TEST(SimulatedRmc, FieldsOfTheStandardPosition) {
    const QDateTime t(QDate(1994, 3, 23), QTime(12, 35, 19), Qt::UTC);
    const QByteArray s = BuildSimulatedRmc(48.1173f, 11.5167f, t);
    ASSERT_TRUE(s.endsWith("\r\n"));
    const qsizetype star = s.indexOf('*');
    ASSERT_GT(star, 0);
    // 0.1173 degrees are 7.038 minutes, written with two decimals as 07.04. 0.5167 degrees are
    // 31.002 minutes, written as 31.00.
    EXPECT_EQ(s.left(star), "$GPRMC,123519,A,4807.04,N,01131.00,E,,,230394,016.2,W");
    // The checksum a receiver works out over the characters between "$" and "*".
    uint8_t x = 0;
    for (char c : s.mid(1, star - 1)) x ^= static_cast<uint8_t>(c);
    EXPECT_EQ(s.mid(star + 1, 2), QByteArray::number(x, 16).toUpper().rightJustified(2, '0'));
    // After the star's position come the star itself, two digits, CR and LF: five characters, so
    // nothing else trails the checksum.
    EXPECT_EQ(s.size(), star + 5);
    // What the program writes, its own decoder takes back.
    const auto fix = DecodeNmea(QString::fromLatin1(s.left(star)), false);
    ASSERT_TRUE(fix);
    // Two decimals of a minute are off by at most 0.005 / 60, about 0.00008 degrees, which the
    // tolerance of 0.0001 covers.
    EXPECT_NEAR(fix->latitude, 48.1173, 1e-4);
    EXPECT_NEAR(fix->longitude, 11.5167, 1e-4);
}

// Numbers in a sentence need a point whatever the locale, since a comma would split the field in
// two. For the carry, a longitude of -11.999999 has about 59.99994 minutes. Rounded alone it would
// read 01160.00, which the decoder refuses as 60 minutes, so 01200.00 is written.
TEST(SimulatedRmc, SouthWestCommaLocaleAndCarriedMinutes) {
    LocaleGuard german(QLocale::German);
    const QDateTime t(QDate(2026, 12, 31), QTime(23, 59, 59), Qt::UTC);
    EXPECT_TRUE(
        BuildSimulatedRmc(-33.5f, -70.25f, t).startsWith("$GPRMC,235959,A,3330.00,S,07015.00,W,,,311226,"));
    // 59.9999 minutes round to 60.00: they carry into the degrees.
    EXPECT_TRUE(BuildSimulatedRmc(48.999999f, -11.999999f, t).contains(",4900.00,N,01200.00,W,"));
    // Zero counts as north and east: a hemisphere letter is needed even where the sign gives none.
    EXPECT_TRUE(BuildSimulatedRmc(0.0f, 0.0f, t).contains(",0000.00,N,00000.00,E,"));
    EXPECT_TRUE(BuildSimulatedRmc(91.0f, 0.0f, t).isEmpty());
    // NaN compares false with every limit, so a plain test for "too large or too small" would let
    // it through. It must give an empty result, as a latitude of 91 does.
    EXPECT_TRUE(BuildSimulatedRmc(std::numeric_limits<float>::quiet_NaN(), 0.0f, t).isEmpty());
}

TEST(NmeaChecksumText, TwoUpperCaseDigitsAlways) {
    // The simulated sentence's fixed layout never sums below 16, but the form is shared.
    EXPECT_EQ(NmeaHex(0x00), "00");
    // The leading zero keeps the checksum two characters wide, so what follows it stays in its
    // place.
    EXPECT_EQ(NmeaHex(0x05), "05");
    EXPECT_EQ(NmeaHex(0xAB), "AB");
    EXPECT_EQ(NmeaHex(0xF0), "F0");
}
