// The multicast position channel on the loopback interface: what a received datagram does to the
// units, the monitor and the log, what is refused, and how the channel opens.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QSignalSpy>
#include <QUdpSocket>

#include "NetModel.h"
#include "Paths.h"
#include "PositionDatagram.h"
#include "Task.h"
#include "link_support.h"

using namespace orv;
using namespace orv::linktest;

namespace {

class ExchangeTest : public LinkWorld {
protected:
    void SetUp() override {
        LinkWorld::SetUp();
        GPSstatus = GpsMulticast;
        GPSunit = 1;
        ASSERT_TRUE(peer.bind(QHostAddress::AnyIPv4, 0));
        peer.setMulticastInterface(Loopback());
        peer.setSocketOption(QAbstractSocket::MulticastTtlOption, 0);
    }
    // Another copy's datagram on the group.
    void sendFromPeer(const QByteArray& datagram) {
        ASSERT_EQ(peer.writeDatagram(datagram, QHostAddress(GPSudp), static_cast<quint16>(GPSport)),
                  datagram.size());
    }
    // Every datagram waiting, as the tick takes them.
    int pollAll() {
        int n = 0;
        while (PollMulticast()) ++n;
        return n;
    }
    QUdpSocket peer;
};

}  // namespace

TEST_F(ExchangeTest, AnotherCopysPositionMovesItsUnit) {
    StartGps();
    ASSERT_TRUE(MulticastOpen());
    sendFromPeer(BuildPositionDatagram(4, -1.5f, 45.25f, "Alpha", "12:35:19"));
    EXPECT_EQ(pollAll(), 1);
    EXPECT_NEAR(Units(4).Longitude, -1.5, 1e-5);
    EXPECT_NEAR(Units(4).Latitude, 45.25, 1e-5);
    EXPECT_EQ(Units(4).Name, QStringLiteral("Alpha").leftJustified(20));
    EXPECT_EQ(Units(4).Enabled, -1);
    EXPECT_TRUE(PositionsChanged);
    ASSERT_EQ(rec.drawn.size(), 1u);
    EXPECT_EQ(rec.drawn[0], std::make_pair(4, 1));
    EXPECT_EQ(StatusLamps[2].colour, LampActive);
    // Without the monitor open, the status line names the sender and the time.
    ASSERT_FALSE(rec.status.isEmpty());
    EXPECT_TRUE(rec.status.last().startsWith("UDP Rx [127.000.000.001]")) << rec.status.last().toStdString();
    EXPECT_EQ(rec.status.last().size(), 7 + 17 + 8);

    // The same position again: name and enabled flag only, no drawing, PositionsChanged untouched.
    PositionsChanged = false;
    Units(4).Enabled = 0;
    sendFromPeer(BuildPositionDatagram(4, -1.5f, 45.25f, "Beta", ""));
    EXPECT_EQ(pollAll(), 1);
    EXPECT_EQ(Units(4).Name.trimmed(), "Beta");
    EXPECT_EQ(Units(4).Enabled, -1);
    EXPECT_FALSE(PositionsChanged);
    EXPECT_EQ(rec.drawn.size(), 1u);
}

TEST_F(ExchangeTest, OnlyDatagramsSentToTheGroupReachTheChannel) {
    StartGps();
    ASSERT_TRUE(MulticastOpen());
    // Sent to this computer's address at the channel's port, not to the group: never taken.
    const QByteArray aside = BuildPositionDatagram(4, 7, 8, "INTRUDER", "");
    ASSERT_EQ(peer.writeDatagram(aside, QHostAddress::LocalHost, static_cast<quint16>(GPSport)), aside.size());
    sendFromPeer(BuildPositionDatagram(5, -1.5f, 45.25f, "Alpha", ""));
    EXPECT_EQ(pollAll(), 1);
    EXPECT_NE(Units(4).Name.trimmed(), "INTRUDER");
    EXPECT_EQ(Units(4).Latitude, 0);
    EXPECT_EQ(Units(5).Name.trimmed(), "Alpha");
    // What reaches the group is still checked: a line that is no position moves nothing.
    sendFromPeer("INTRUDER says hello");
    EXPECT_EQ(pollAll(), 1);
    for (int i = 1; i <= 10; ++i) EXPECT_NE(Units(i).Name.trimmed(), "INTRUDER");
}

TEST_F(ExchangeTest, MonitorRowsMarksAndRefusedDatagrams) {
    MonitorOpen = true;
    StartGps();
    const QByteArray good = BuildPositionDatagram(7, 2, 3, "Seven", "");
    QByteArray garbled = BuildPositionDatagram(5, 2, 3, "Five", "");
    garbled[9] = 'x';  // minutes with a letter
    sendFromPeer(good);
    sendFromPeer(BuildPositionDatagram(1, 8, 9, "Mine", ""));     // my own unit
    sendFromPeer(BuildPositionDatagram(12, 8, 9, "Twelve", ""));  // beyond the table
    sendFromPeer(garbled);
    sendFromPeer("0003");  // a unit number and nothing else
    sendFromPeer("$GPRMC,123519,A,4807.038,N,01131.000,E*00");
    sendFromPeer(QByteArray("0006\x1b]0;pwned\x07", 12));
    EXPECT_EQ(pollAll(), 7);
    ASSERT_EQ(rec.monitor.size(), 7);
    const auto row = [this](int i) { return rec.monitor[i].first; };
    const auto text = [this](int i) { return rec.monitor[i].second; };
    EXPECT_EQ(row(0), 7);
    EXPECT_TRUE(text(0).endsWith("  "));  // applied: a blank mark, then the blank the monitor adds
    for (int i : {1, 2, 3, 4, 6}) EXPECT_TRUE(text(i).endsWith("* ")) << i << text(i).toStdString();
    EXPECT_EQ(row(1), 1);
    EXPECT_EQ(row(2), 12);
    // Lines that are no position lines name no unit, whatever digits they begin with: row 0.
    EXPECT_EQ(row(3), 0);
    EXPECT_EQ(row(4), 0);
    EXPECT_EQ(row(5), 0);  // an NMEA sentence on the channel: row 0, no mark, never decoded
    EXPECT_FALSE(text(5).endsWith("* "));
    EXPECT_EQ(row(6), 0);
    for (const auto& [r, t] : rec.monitor)
        for (QChar c : t) EXPECT_GE(c.unicode(), 32) << t.toStdString();
    // Only unit 7 moved.
    for (int u = 1; u <= 10; ++u) EXPECT_EQ(Units(u).Longitude != 0, u == 7) << u;
    EXPECT_EQ(Units(6).Name.trimmed(), "Unit 6");
}

TEST_F(ExchangeTest, ChannelLogInTheUserDataFolderOneLinePerDatagram) {
    GPSstatus = GpsMulticast | GpsRecordAll;
    Units(1).Name = FixedName("Base-1", UnitRecord::NameLength);
    StartGps();
    sendFromPeer(BuildPositionDatagram(2, 1, 1, "Two", ""));
    sendFromPeer("rubbish");
    EXPECT_EQ(pollAll(), 2);
    const QString path = MulticastLogPath();
    EXPECT_TRUE(path.startsWith(UserDataFolder()));
    EXPECT_TRUE(path.endsWith("Log_Base_1_" + QDate::currentDate().toString("MM_dd_yyyy") + ".txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("0002\t"));
    EXPECT_TRUE(lines[0].endsWith(" \r"));
    EXPECT_TRUE(lines[1].startsWith("rubbish-"));
    EXPECT_TRUE(lines[1].endsWith("*\r"));
    EXPECT_EQ(lines[0].count('\t'), 5 + 3);  // the datagram's own TABs are kept
}

TEST_F(ExchangeTest, NothingIsTakenInWhileReceivingIsOff) {
    GPSstatus = GpsSendMine;
    MonitorOpen = true;
    StartGps();
    sendFromPeer(BuildPositionDatagram(4, 1, 1, "Four", ""));
    EXPECT_FALSE(PollMulticast());  // taken from the socket and dropped
    EXPECT_FALSE(PollMulticast());
    EXPECT_TRUE(rec.monitor.isEmpty());
    EXPECT_EQ(Units(4).Longitude, 0);
}

TEST_F(ExchangeTest, OwnAndPlacedUnitsComeBackFromTheGroup) {
    GPSstatus = GpsMulticast | GpsSendMine;
    MonitorOpen = true;
    Units(1).Longitude = 5;
    Units(1).Latitude = 6;
    StartGps();
    SendUnitPosition(1);
    EXPECT_EQ(StatusLamps[1].colour, LampActive);
    EXPECT_EQ(pollAll(), 1);
    EXPECT_TRUE(rec.monitor[0].second.endsWith("* "));  // my own unit is never applied
    // A unit placed by hand goes out at once and re-applies its own position when it comes back.
    Units(5).Longitude = 7.25f;
    Units(5).Latitude = -8.5f;
    PositionsChanged = false;
    UnitPlaced(5);
    EXPECT_TRUE(PositionsChanged);
    PositionsChanged = false;
    EXPECT_EQ(pollAll(), 1);
    EXPECT_TRUE(
        rec.monitor[1].second.startsWith(QString::fromLatin1("0005 007\xB0"
                                                             "15'00.0\"E 08\xB0"
                                                             "30'00.0\"S")))
        << rec.monitor[1].second.toStdString();
    EXPECT_FALSE(PositionsChanged);
    // Placing while the channel is not shared sends nothing.
    GPSstatus = GpsSendMine;
    UnitPlaced(5);
    GPSstatus = GpsMulticast | GpsSendMine;
    EXPECT_EQ(pollAll(), 0);
}

TEST_F(ExchangeTest, OpeningMessagesAndUnicastFallback) {
    // A group given as a name is looked up first.
    GPSudp = QString();
    StartGps();
    EXPECT_FALSE(MulticastOpen());
    EXPECT_EQ(rec.status.last(), "Resolving ...Error!");
    EXPECT_FALSE(StatusLamps[1].visible);

    // An address that is no group: the channel opens and sends to it as plain unicast.
    GPSudp = QStringLiteral("127.0.0.1");
    GPSunit = 0;
    StartGps();
    ASSERT_TRUE(MulticastOpen());
    EXPECT_EQ(rec.status.last(), "Cannot access group, unicast in use.");
    EXPECT_TRUE(StatusLamps[1].visible);
    EXPECT_TRUE(StatusLamps[2].visible);
    Units(3).Longitude = 1.25f;
    SendUnitPosition(3);
    Units(3).Longitude = 0;
    EXPECT_EQ(pollAll(), 1);
    EXPECT_NEAR(Units(3).Longitude, 1.25, 1e-5);

    // A group: ready to receive.
    GPSudp = TestGroup();
    StartGps();
    EXPECT_TRUE(MulticastOpen());
    EXPECT_EQ(rec.status.last(), "Ready to receive ...");
    // Closing hides the lamps and colours them red.
    CloseMulticast();
    EXPECT_FALSE(StatusLamps[1].visible);
    EXPECT_FALSE(StatusLamps[2].visible);
    EXPECT_EQ(StatusLamps[1].colour, LampRed);
}

TEST_F(ExchangeTest, AGroupGivenByNameIsLookedUpWithoutWaiting) {
    GPSudp = QStringLiteral("localhost");
    StartGps();
    // The lookup runs on from the event loop: nothing is open yet, the status line says why.
    EXPECT_FALSE(MulticastOpen());
    EXPECT_EQ(rec.status.last(), "Resolving localhost...");
    ASSERT_TRUE(WaitUntil([] { return MulticastOpen(); }));
    // localhost is no group: plain unicast to it.
    EXPECT_EQ(rec.status.last(), "Cannot access group, unicast in use.");
    EXPECT_TRUE(StatusLamps[2].visible);
    // Closed before the answer came: the answer opens nothing.
    StartGps();
    CloseMulticast();
    QSignalSpy shown(&rec, &Recorder::statusShown);
    EXPECT_FALSE(shown.wait(500));
    EXPECT_FALSE(MulticastOpen());
}

TEST(ResolveHost, DottedAddressesAndBlanks) {
    EXPECT_EQ(ResolveHost(" 10.1.2.3 "), "10.1.2.3");
    EXPECT_EQ(ResolveHost(""), "");
    EXPECT_EQ(ResolveHost("   "), "");
    EXPECT_EQ(ResolveHost("localhost"), "127.0.0.1");
}
