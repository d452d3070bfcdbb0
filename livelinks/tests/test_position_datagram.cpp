// The multicast channel's texts: the position datagram as sent and as checked when received, the
// monitor line, its row, and the channel log's name.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QLocale>

#include "PositionDatagram.h"

using namespace orv;

namespace {

// Switches Qt's default locale for one scope. The default is shared by the whole process, so the
// destructor puts it back even when a failed ASSERT leaves the test early.
class LocaleGuard {
public:
    explicit LocaleGuard(QLocale::Language l) { QLocale::setDefault(QLocale(l)); }
    ~LocaleGuard() { QLocale::setDefault(previous_); }

private:
    // Default-constructed, so it copies the default locale in force. Members are initialised
    // before the constructor's body runs, hence this holds the old locale, not the one set there.
    QLocale previous_;
};

// A datagram of unit 7 at 1.5° W, 45.25° N named Alpha, as the wire carries it.
QByteArray AlphaBytes() {
    // The literal is split after each \xB0 because a hex escape swallows every hex digit that
    // follows: "\xB030" would be read as one character. The columns are unit 0-3, longitude 5-17,
    // latitude 19-30, name 32-51 and time 53-60, with tabs at 4, 18, 31, 52 and 61.
    return QByteArray(
        "0007\t001\xB0"
        "30'00.0\"W\t45\xB0"
        "15'00.0\"N\tAlpha               \t00:00:00\t");
}

}  // namespace

TEST(PositionDatagram, SentBytesInTheirColumns) {
    const QByteArray expected = AlphaBytes();
    ASSERT_EQ(expected.size(), PositionDatagramLength);
    EXPECT_EQ(BuildPositionDatagram(7, -1.5f, 45.25f, "Alpha", QString()), expected);
    {
        LocaleGuard german(QLocale::German);
        // German writes a decimal comma. Seconds formatted through the default locale would come
        // out as "00,0" and break the format.
        EXPECT_EQ(BuildPositionDatagram(7, -1.5f, 45.25f, "Alpha", QString()), expected);
    }
    QByteArray timed = expected;
    // The text occurs once, in the time column; an empty time is sent as 00:00:00.
    timed.replace("00:00:00", "12:35:19");
    EXPECT_EQ(BuildPositionDatagram(7, -1.5f, 45.25f, "Alpha", "12:35:19"), timed);
    // A name with a control character goes with a blank in its place; a long one is cut at 20.
    const QByteArray d = BuildPositionDatagram(12, 10, -20, QString("Tab\tand\x01") + QString(30, 'x'), "");
    ASSERT_EQ(d.size(), PositionDatagramLength);
    // "Tab", a blank, "and" and a blank fill eight columns, which leaves room for 12 of the 30 x.
    EXPECT_EQ(d.mid(32, 20), "Tab and " + QByteArray(12, 'x'));
}

TEST(PositionDatagram, WhatIsSentIsReadBack) {
    const struct {
        int unit;
        float lon, lat;
    } cases[] = {
        {1, 0, 0}, {7, -1.5f, 45.25f}, {999, 179.99f, -89.99f}, {1000, -180, 90}, {42, 11.5167f, 48.1173f}};
    for (const auto& c : cases) {
        const auto p =
            DecodePositionDatagram(BuildPositionDatagram(c.unit, c.lon, c.lat, "Käthe €", "23:59:59"));
        ASSERT_TRUE(p) << c.unit;
        EXPECT_EQ(p->unit, c.unit);
        // Tenths of a second of arc: 1/36000 of a degree.
        EXPECT_NEAR(p->longitude, c.lon == 180 ? -180 : c.lon, 1.5e-5);
        // The tolerance is just over half a step (1/72000 is about 1.39e-5), so values must be
        // rounded, not cut: 48.1173 is 1732222.8 tenths, and dropping the 0.8 would miss by
        // 2.2e-5.
        EXPECT_NEAR(p->latitude, c.lat, 1.5e-5);
        // The name comes back with its padding, so a caller must trim it before comparing. The
        // euro sign has no place in Latin-1, so that encoding would not carry this name.
        EXPECT_EQ(p->name, QString::fromUtf8("Käthe €").leftJustified(20, ' '));
        EXPECT_EQ(p->time, "23:59:59");
    }
}

TEST(PositionDatagram, OnlyWellFormedPositionLinesAreTaken) {
    const QByteArray good = AlphaBytes();
    ASSERT_TRUE(DecodePositionDatagram(good));
    // Overwrites as many bytes as it is given, so the length stays at 62 and a rejection is due to
    // the changed field, not to the size.
    const auto with = [&good](int at, const char* bytes) {
        QByteArray d = good;
        d.replace(at, static_cast<int>(qstrlen(bytes)), bytes);
        return d;
    };
    const struct {
        const char* what;
        QByteArray datagram;
    } cases[] = {
        {"empty", QByteArray()},
        {"short", good.left(61)},
        {"long", good + "x"},
        {"unit number with a letter", with(0, "00a7")},
        {"unit number with a blank", with(0, " 007")},
        {"separator", with(4, " ")},
        {"last separator", with(61, " ")},
        {"degree sign", with(8, "o")},
        {"longitude letter", with(17, "X")},
        {"lower-case letter", with(30, "n")},
        {"longitude minutes 60", with(9, "60")},
        {"latitude seconds 60", with(25, "60")},
        {"longitude beyond 180", with(5, "181")},
        {"longitude past 180", with(5, "180")},  // 180°30'
        {"latitude beyond 90", with(19, "91")},
        {"tenths not a digit", with(15, "x")},
        {"quote", with(16, "'")},
        {"time of day", with(53, "25:00:00")},
        {"time separator", with(53, "12.35.19")},
        {"control character in the name", with(33, "\x1b[2J")},
        {"C1 control in the name", with(33, "\x81")},
        {"no position, only a unit number", QByteArray("0003") + QByteArray(58, ' ')},
        {"NMEA sentence", QByteArray("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,00")},
    };
    for (const auto& c : cases) EXPECT_FALSE(DecodePositionDatagram(c.datagram)) << c.what;
    // The limit holds for the whole angle, not the degrees alone: the round trip above takes
    // exactly 180°, while the 30 minutes left in this datagram carry it past.
    EXPECT_TRUE(DecodePositionDatagram(with(5, "180")) == std::nullopt);
    EXPECT_TRUE(DecodePositionDatagram(with(9, "00")));  // 001°00'00.0"W is fine
}

TEST(MonitorLine, PaddedTimesAndSender) {
    const QTime local(9, 5, 7);
    const QString line = BuildMonitorLine(AlphaBytes(), QString(), QHostAddress("127.0.0.1"), local);
    const QString text = DatagramText(AlphaBytes());
    // The text is filled with dashes to 68 columns: 62 + 6 here, 6 + 62 for the short sentence
    // below.
    EXPECT_EQ(line, text + QString(6, '-') + "\t00:00:00\t[127.000.000.001]\t09:05:07");
    EXPECT_EQ(BuildMonitorLine("$GPRMC", "12:00:01", QHostAddress("10.20.3.255"), local),
              "$GPRMC" + QString(62, '-') + "\t12:00:01\t[010.020.003.255]\t09:05:07");
    // A longer datagram is not cut; control characters show as "?" and never reach the line.
    const QByteArray wild = QByteArray(80, 'A') + "\x07\r\n\x1b";
    const QString w = BuildMonitorLine(wild, "", QHostAddress("1.2.3.4"), local);
    // At 80 characters the text is already past 68 columns, so no dashes follow the four replaced
    // characters.
    EXPECT_TRUE(w.startsWith(QString(80, 'A') + "????\t00:00:00\t"));
}

TEST(MonitorLine, RowAndShownText) {
    const struct {
        const char* line;
        int row;
    } rows[] = {{"0007\tx", 7}, {"0012", 12},   {"$GPRMC,1", 0}, {"abcd", 0},
                {"", 0},        {"9e99\t", -1}, {"-003", -3}};
    // A line that does not start with a number goes to row 0. The result can be negative, so it
    // needs a range check before it serves as an index.
    for (const auto& r : rows) EXPECT_EQ(MonitorRow(QString::fromLatin1(r.line)), r.row) << r.line;
    // Each tab becomes a blank, and one more blank ends the text.
    EXPECT_EQ(MonitorRowText("0007\ta\tb"), "0007 a b ");
}

TEST(MulticastLog, NamePartIsSafe) {
    const QDate d(2026, 12, 15);
    EXPECT_EQ(MulticastLogName(QString(), d), "Log_Multicast_12_15_2026.txt");
    EXPECT_EQ(MulticastLogName("   ", d), "Log_Multicast_12_15_2026.txt");
    // The padding is dropped and the dash becomes an underscore; the date follows as month, day,
    // year.
    EXPECT_EQ(MulticastLogName("Base-1              ", d), "Log_Base_1_12_15_2026.txt");
    const QString names[] = {"../../etc/passwd", "..\\..\\boot.ini", "a/b", "x\x01y\ty", ".hidden", "C:evil"};
    for (const QString& n : names) {
        const QString file = MulticastLogName(n, d);
        EXPECT_FALSE(file.contains('/')) << file.toStdString();
        EXPECT_FALSE(file.contains('\\')) << file.toStdString();
        EXPECT_FALSE(file.contains(':')) << file.toStdString();
        // Skips the four characters of "Log_" to look at the first one taken from the name.
        EXPECT_FALSE(file.mid(4).startsWith('.')) << file.toStdString();
        for (QChar c : file) EXPECT_GE(c.unicode(), 32) << file.toStdString();
        EXPECT_TRUE(file.startsWith("Log_") && file.endsWith("_12_15_2026.txt")) << file.toStdString();
    }
}
