// The packet-node link against a TNC2 text server the test runs on the loopback interface (real,
// malformed and truncated lines), and the heard stations with their APRS units and paths.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include "AppSettings.h"
#include "EventWait.h"
#include "LinkClock.h"
#include "NetModel.h"
#include "PacketNode.h"
#include "Task.h"
#include "link_support.h"

using namespace orv;
using namespace orv::linktest;

namespace {

class PacketNodeTest : public LinkWorld {
protected:
    void SetUp() override {
        LinkWorld::SetUp();
        AprsHost = QStringLiteral("127.0.0.1");
        AprsMode = 1;
        AprsMinUnit = 8;
        AprsFilter = 0;  // no map is loaded: every station lies outside it
        LiveLinkServices s = LinkServices();
        s.drawAprsPath = [this](const AprsPath& p) { paths.push_back(p); };
        SetLiveLinkServices(std::move(s));
    }
    // Runs the tick until `n` stations were heard, within a generous limit.
    bool waitForStations(size_t n) {
        return testkit::WaitUntil([n] { return HeardStations.size() >= n; });
    }
    std::vector<AprsPath> paths;
};

QTcpSocket* Accept(QTcpServer& server) {
    if (!server.hasPendingConnections()) {
        QSignalSpy accepted(&server, &QTcpServer::newConnection);
        if (!accepted.wait(testkit::kEventWaitMs)) return nullptr;
    }
    return server.nextPendingConnection();
}

// Runs the event loop meanwhile, so that the link's connect goes on.
QByteArray ReadExactly(QTcpSocket* s, int n) {
    testkit::WaitUntil([s, n] { return s->bytesAvailable() >= n || s->state() != QAbstractSocket::ConnectedState; });
    return s->read(n);
}

}  // namespace

TEST_F(PacketNodeTest, TextServerLinesBecomeUnitsAndBadLinesMoveNothing) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    AprsPort = server.serverPort();
    StartNetwork();
    ConnectPacketNode();
    ASSERT_TRUE(WaitForPacketNode());
    ASSERT_GE(rec.status.size(), 2);
    EXPECT_EQ(rec.status[rec.status.size() - 2], "Trying to connect 127.0.0.1 ...");
    EXPECT_EQ(rec.status.last(), "Listening to Packet node");
    EXPECT_TRUE(StatusLamps[2].visible);

    QTcpSocket* node = Accept(server);
    ASSERT_NE(node, nullptr);
    // The monitor request: one 36-byte AGW header, kind "m", data length 0, and nothing after it.
    const QByteArray request = ReadExactly(node, 36);
    ASSERT_EQ(request.size(), 36);
    EXPECT_EQ(request[4], 'm');
    EXPECT_EQ(request.count('\0'), 35);
    EXPECT_FALSE(node->waitForReadyRead(300));

    const QByteArray lines =
        "# aprsc 2.1.14 server banner\r\n"
        "N0CALL-9>APRS,WIDE1-1,DIGI1*,WIDE2-1:!4903.50N/07201.75W>moving\r\n"
        "BAD1>APRS,WIDE2-1:!4903.50W/07201.75N-wrong order\r\n"  // letters out of order
        "BAD2>APRS,WIDE2-1:!4903.5\r\n"                          // truncated
        "BAD3>APRS,WIDE2-1:!9903.50N/07201.75W-\r\n"             // beyond the pole
        "LONG-1>APRS,WIDE1-1\r\n"                                // no information field
        "TOOLONGCALL>APRS:!4903.50N/07201.75W-\r\n"              // ten characters and more
        "\x01\x02\x03\xff\xfe\r\n"
        "DIGI1>APRS,WIDE2-1:!4910.00N/07210.00W#digipeater\r\n"
        "N0CALL>S32U6T,WIDE1-1:`(_fn\"Oj/]mic-e\r\n"
        "W1AW>APRS,TCPIP*:=/5L!!<*e7>7P[compressed";
    // Cut at odd places, the last line left without its end for now.
    node->write(lines.left(70));
    node->flush();
    node->write(lines.mid(70));
    node->flush();
    ASSERT_TRUE(waitForStations(3));
    EXPECT_EQ(HeardStations.size(), 3u);
    EXPECT_EQ(HeardStations[0].Call, "N0CALL-9");
    EXPECT_EQ(HeardStations[1].Call, "DIGI1");
    EXPECT_EQ(HeardStations[2].Call, "N0CALL");
    // New calls took units 8, 9 and 10 in turn; no other unit changed.
    EXPECT_EQ(Units(8).Name.trimmed(), "N0CALL-9");
    EXPECT_NEAR(Units(8).Latitude, 49.058333, 1e-5);
    EXPECT_NEAR(Units(8).Longitude, -72.029167, 1e-5);
    EXPECT_EQ(UnitIcon(8), 1);
    EXPECT_EQ(Units(9).Name.trimmed(), "DIGI1");
    EXPECT_EQ(Units(10).Name.trimmed(), "N0CALL");
    EXPECT_NEAR(Units(10).Latitude, 33.427333, 1e-5);
    for (int i = 1; i <= 7; ++i) {
        EXPECT_EQ(Units(i).Name.trimmed(), QStringLiteral("Unit %1").arg(i));
        EXPECT_EQ(Units(i).Latitude, 0);
    }
    // The bad lines were shown without a position, never with 0, 0.
    EXPECT_TRUE(rec.status.contains("[BAD1] ??lat/lon?? !4903.50W/07201.75N-wrong order"));
    EXPECT_TRUE(rec.status.contains("[BAD2] ??lat/lon?? !4903.5"));
    EXPECT_TRUE(rec.status.contains("[LONG-1] ??lat/lon?? "));
    for (const QString& s : rec.status)
        for (const QChar c : s) EXPECT_TRUE(c == ' ' || c.isPrint()) << s.toStdString();

    // The truncated last line completes when its end arrives; the fourth call wraps to unit 8.
    node->write("\r\n");
    node->flush();
    ASSERT_TRUE(waitForStations(4));
    EXPECT_EQ(Units(8).Name.trimmed(), "W1AW");
    EXPECT_NEAR(Units(8).Latitude, 49.5, 1e-5);
    EXPECT_TRUE(StatusLamps[2].visible);

    // The node goes away: noticed once, the link closed, the lamp red.
    node->disconnectFromHost();
    testkit::WaitUntil([] { return !PacketNodeOpen(); });
    EXPECT_FALSE(PacketNodeOpen());
    EXPECT_EQ(rec.status.last(), "Packet link error");
    EXPECT_EQ(StatusLamps[2].colour, LampRed);
}

TEST_F(PacketNodeTest, RefusedPortsAndHostsSaySo) {
    struct Case {
        QString host;
        int32_t port;
        bool tries;
    };
    const quint16 nobody = FreeTcpPort();
    for (const Case& c :
         {Case{"127.0.0.1", 70000, false}, Case{"127.0.0.1", 0, false}, Case{"127.0.0.1", -5, false},
          Case{"no-such-host.invalid", nobody, false}, Case{" 127.0.0.1 ", nobody, true}}) {
        rec.status.clear();
        AprsHost = c.host;
        AprsPort = c.port;
        ConnectPacketNode();
        EXPECT_FALSE(WaitForPacketNode()) << c.port;
        ASSERT_FALSE(rec.status.isEmpty());
        EXPECT_EQ(rec.status.last(), "Not able to connect to Packet node");
        EXPECT_EQ(rec.status.first().startsWith("Trying to connect "), c.tries) << c.host.toStdString();
    }
    // Disabled: an open link is closed and nothing is said.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    AprsHost = "127.0.0.1";
    AprsPort = server.serverPort();
    ConnectPacketNode();
    ASSERT_TRUE(WaitForPacketNode());
    rec.status.clear();
    AprsMode = 0;
    ConnectPacketNode();
    EXPECT_FALSE(PacketNodeOpen());
    EXPECT_TRUE(rec.status.isEmpty());
    EXPECT_FALSE(PollPacketNode());
}

TEST_F(PacketNodeTest, ConnectReturnsBeforeTheLinkIsMade) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    AprsPort = server.serverPort();
    for (const QString& host : {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")}) {
        SCOPED_TRACE(host.toStdString());
        AprsHost = host;
        rec.status.clear();
        ConnectPacketNode();
        // Nothing waited for the lookup or the connect: the tick and the window run meanwhile.
        EXPECT_TRUE(PacketNodeConnecting());
        EXPECT_FALSE(PacketNodeOpen());
        EXPECT_FALSE(rec.status.contains("Listening to Packet node"));
        EXPECT_FALSE(PollPacketNode());
        ASSERT_TRUE(WaitForPacketNode());
        EXPECT_EQ(rec.status.last(), "Listening to Packet node");
        EXPECT_TRUE(StatusLamps[2].visible);
    }
    // A connect given up (APRS switched off) while it runs says nothing afterwards.
    AprsHost = QStringLiteral("localhost");
    ConnectPacketNode();
    AprsMode = 0;
    rec.status.clear();
    ConnectPacketNode();
    EXPECT_FALSE(PacketNodeConnecting());
    QSignalSpy shown(&rec, &Recorder::statusShown);
    EXPECT_FALSE(shown.wait(500));
    EXPECT_FALSE(PacketNodeOpen());
}

TEST_F(PacketNodeTest, ReconnectingSendsTheRequestOncePerConnection) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    AprsPort = server.serverPort();
    for (int round = 0; round < 2; ++round) {
        ConnectPacketNode();
        QTcpSocket* node = Accept(server);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(ReadExactly(node, 36), AgwMonitorRequest());
        EXPECT_FALSE(node->waitForReadyRead(200));
    }
}

// ---- Heard stations and APRS units.

AprsStationReport Report(const QString& call, float lat, float lon, const QString& header = {},
                         int16_t icon = 24) {
    AprsStationReport r;
    r.source = call;
    r.latitude = lat;
    r.longitude = lon;
    r.monitorHeader = header;
    r.payload = QStringLiteral("!x");
    r.icon = icon;
    return r;
}

TEST_F(PacketNodeTest, StationsTakeTheirNamedUnitOrTheNextOfTheBlock) {
    Units(3).Name = FixedName(QStringLiteral("  n0abc "), UnitRecord::NameLength);
    PlaceAprsStation(Report("N0ABC", 45, 5));
    EXPECT_EQ(Units(3).Latitude, 45);  // the unit of its name, whatever the block says
    PlaceAprsStation(Report("A1", 46, 6));
    PlaceAprsStation(Report("A2", 47, 7));
    PlaceAprsStation(Report("A3", 48, 8));
    PlaceAprsStation(Report("A4", 49, 9));  // after the last unit: the block starts over
    EXPECT_EQ(Units(8).Name.trimmed(), "A4");
    EXPECT_EQ(Units(9).Name.trimmed(), "A2");
    EXPECT_EQ(Units(10).Name.trimmed(), "A3");
    EXPECT_EQ(HeardStations.size(), 5u);
    // A call differing in case is another station, but the same unit.
    PlaceAprsStation(Report("a4", 50, 10, {}, -1));
    EXPECT_EQ(HeardStations.size(), 6u);
    EXPECT_EQ(HeardStations.back().Icon, 0);  // no icon: a new entry keeps 0
    EXPECT_EQ(Units(8).Latitude, 50);
    EXPECT_EQ(UnitIcon(8), 24);  // and the unit keeps its icon
    // Only units of the table are drawn.
    for (const auto& [unit, mode] : rec.drawn) {
        EXPECT_TRUE(Units.contains(unit));
        EXPECT_EQ(mode, 0);
    }
    // A block beyond the last unit changes no unit and draws none.
    AprsMinUnit = 40;
    AprsNextUnit = 0;
    rec.drawn.clear();
    PlaceAprsStation(Report("B1", 1, 1, "OV:B1 to APRS Via WIDE1-1"));
    EXPECT_TRUE(rec.drawn.empty());
    for (int i = 1; i <= Units.upper(); ++i) EXPECT_NE(Units(i).Name.trimmed(), "B1");
}

TEST_F(PacketNodeTest, HeardStationsAreCappedDroppingTheLeastRecentlyHeard) {
    double now = 1000;
    SetLinkClock([&now] { return now; });
    TaskState = 3;  // listed only: no unit moves, so the run stays short
    const auto call = [](size_t i) { return QStringLiteral("C%1").arg(i); };
    for (size_t i = 0; i < MaxHeardStations; ++i) {
        PlaceAprsStation(Report(call(i), 45, 5));
        now += 0.01;
    }
    ASSERT_EQ(HeardStations.size(), MaxHeardStations);
    PlaceAprsStation(Report(call(0), 46, 6));  // heard again: now the most recent
    for (size_t i = 0; i < 5; ++i) PlaceAprsStation(Report(QStringLiteral("NEW%1").arg(i), 47, 7));
    TaskState = 0;
    EXPECT_EQ(HeardStations.size(), MaxHeardStations);
    ASSERT_NE(HeardStations.find(call(0)), nullptr);
    EXPECT_EQ(HeardStations.find(call(0))->Lat, 46);
    for (size_t i = 1; i <= 5; ++i) EXPECT_EQ(HeardStations.find(call(i)), nullptr) << i;
    ASSERT_NE(HeardStations.find(call(6)), nullptr);
    ASSERT_NE(HeardStations.find("NEW4"), nullptr);
    // Listed in the order first heard.
    EXPECT_EQ(HeardStations.front().Call, call(0));
    EXPECT_EQ(HeardStations[1].Call, call(6));
    EXPECT_EQ(HeardStations.back().Call, "NEW4");
    SetLinkClock(nullptr);
}

TEST_F(PacketNodeTest, StationsNotHeardForTooLongAreDropped) {
    double now = 1000;
    SetLinkClock([&now] { return now; });
    TaskState = 3;  // listed only: the path below finds them among the heard stations, not as units
    PlaceAprsStation(Report("OLD", 44, 4));
    now += HeardStationMaxAgeSeconds / 2;
    PlaceAprsStation(Report("MID", 45, 5));
    now += HeardStationMaxAgeSeconds / 2 + 1;  // OLD is past the limit, MID within it
    PlaceAprsStation(Report("NEW", 46, 6));
    TaskState = 0;
    EXPECT_EQ(HeardStations.find("OLD"), nullptr);
    EXPECT_NE(HeardStations.find("MID"), nullptr);
    EXPECT_EQ(HeardStations.size(), 2u);
    EXPECT_EQ(AprsUnitInfo("OLD"), "OLD\r\nNot received yet");
    // A path through a forgotten station draws no point for it.
    paths.clear();
    PlaceAprsStation(Report("N0CALL", 45, 5, "OV:N0CALL to APRS Via OLD*,MID"));
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_TRUE(paths[0][1].label.isEmpty());
    EXPECT_EQ(paths[0][1].lat, 0);
    EXPECT_EQ(paths[0][2].label, "MID");
    EXPECT_EQ(paths[0][2].lat, 45);
    // Expiring on its own (the options window lists the stations) drops the rest in time.
    now += HeardStationMaxAgeSeconds + 1;
    HeardStations.expire(now);
    EXPECT_TRUE(HeardStations.empty());
    SetLinkClock(nullptr);
}

TEST_F(PacketNodeTest, FilterAndTasksKeepUnitsWhereTheyAre) {
    AprsFilter = 1;  // no map: every station is outside it
    PlaceAprsStation(Report("OUT1", 45, 5, "OV:OUT1 to APRS Via WIDE1-1"));
    ASSERT_EQ(HeardStations.size(), 1u);
    EXPECT_EQ(HeardStations[0].Lat, 45);
    for (int i = 1; i <= 10; ++i) EXPECT_TRUE(Units(i).Name.startsWith("Unit "));
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0][0].lat, 0);  // the station is not drawn
    AprsFilter = 0;
    TaskState = 3;
    PlaceAprsStation(Report("BUSY", 45, 5));
    EXPECT_EQ(HeardStations.size(), 2u);
    for (int i = 1; i <= 10; ++i) EXPECT_TRUE(Units(i).Name.startsWith("Unit "));
    TaskState = 0;
}

TEST_F(PacketNodeTest, PathPointsComeFromUnitsAndHeardStations) {
    Units(2).Name = FixedName("DIGI1", UnitRecord::NameLength);
    Units(2).Latitude = 44;
    Units(2).Longitude = 4;
    TaskState = 3;  // heard during a task: listed, but no unit
    PlaceAprsStation(Report("DIGI2", 43, 3));
    TaskState = 0;
    paths.clear();
    PlaceAprsStation(Report("N0CALL", 45, 5, "OV:N0CALL to APRS Via WIDE1-1,DIGI1*,DIGI2,WIDE2-1"));
    ASSERT_EQ(paths.size(), 1u);
    const AprsPath& p = paths[0];
    EXPECT_FALSE(p[0].heard);  // heard through a digipeater
    EXPECT_EQ(p[0].lat, 45);
    EXPECT_EQ(p[1].lat, 0);  // the generic alias resolves to nothing
    EXPECT_TRUE(p[2].heard);
    EXPECT_EQ(p[2].unit, 2);
    EXPECT_EQ(p[2].lat, 44);
    EXPECT_EQ(p[3].unit, 0);
    EXPECT_EQ(p[3].label, "DIGI2");
    EXPECT_EQ(p[3].lat, 43);
    // An AGW header: "<" ends the path. More than six comma-ended calls: the first six and the last.
    AprsPath q;
    ASSERT_TRUE(ReadAprsPath(" 1:Fm X To Y Via A,B,C,D,E,F,G,DIGI1 <UI pid=F0>", q));
    EXPECT_EQ(q[8].unit, 2);
    AprsPath r;
    ASSERT_TRUE(ReadAprsPath("Via A,B,C,D,E,F,DIGI1,H*,I,J", r));
    for (const AprsPathPoint& point : r) EXPECT_EQ(point.unit, 0);
    EXPECT_FALSE(ReadAprsPath(" 1:Fm X To Y <UI pid=F0>", r));
}

TEST_F(PacketNodeTest, InfoTextAndClear) {
    PlaceAprsStation(Report("N0CALL", 45.5f, 5.25f, "OV:N0CALL to APRS Via WIDE1-1"));
    const QString info = AprsUnitInfo(Units(8).Name);
    EXPECT_TRUE(info.startsWith("N0CALL\r\n"));
    EXPECT_TRUE(info.endsWith("OV:N0CALL to APRS Via WIDE1-1\r\n!x"));
    EXPECT_EQ(AprsUnitInfo(Units(1).Name), Units(1).Name + "\r\nNot received yet");
    ClearAprsStations();
    EXPECT_TRUE(HeardStations.empty());
    EXPECT_EQ(AprsNextUnit, 8);
    for (int i = 8; i <= 10; ++i) {
        EXPECT_EQ(Units(i).Name, QString(20, ' '));
        EXPECT_FALSE(Units(i).placed());
    }
    EXPECT_EQ(Units(7).Name.trimmed(), "Unit 7");
}
