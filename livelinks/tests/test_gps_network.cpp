// A GPS source on the network: a TCP server that relays sentences (run by the test on the loopback
// interface) and a UDP port that sentences are sent to.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include "EventWait.h"
#include "GpsSources.h"
#include "NetModel.h"
#include "link_support.h"

using namespace orv;
using namespace orv::linktest;

namespace {

class NetworkGpsTest : public LinkWorld {
protected:
    void SetUp() override {
        LinkWorld::SetUp();
        GPSunit = 4;
    }
    bool waitUntilMoved(float latitude) {
        return testkit::WaitUntil([latitude] { return std::abs(Units(4).Latitude - latitude) <= 1e-4f; });
    }
};

}  // namespace

TEST_F(NetworkGpsTest, TcpServerSentencesMoveMyUnit) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    LocalGPSport = server.serverPort();
    GPSstatus = GpsUseLocal | GpsNetSource | GpsChecksum;
    StartNetwork();
    StartGps();  // connects at once, before the server has taken the connection
    ASSERT_TRUE(LocalGpsOpen());
    EXPECT_TRUE(StatusLamps[0].visible);
    if (!server.hasPendingConnections()) {
        QSignalSpy accepted(&server, &QTcpServer::newConnection);
        ASSERT_TRUE(accepted.wait(testkit::kEventWaitMs));
    }
    QTcpSocket* client = server.nextPendingConnection();
    ASSERT_NE(client, nullptr);
    const QByteArray first = Sentence("GPRMC,000001,A,1030.000,S,02000.000,W,,,010126,,");
    client->write(first.left(20));
    client->flush();
    client->write(first.mid(20) + "garbage\r\n" + Sentence("GPGGA,000002,1000.000,N,02000.000,E,1,05,,,,,,"));
    client->flush();
    ASSERT_TRUE(waitUntilMoved(-10.5f));
    EXPECT_NEAR(Units(4).Longitude, -20.0, 1e-5);
    // GGA is not the chosen kind: it moved nothing.
    EXPECT_EQ(LastGpsTime, "00:00:01");
    // The server going away leaves the link quiet.
    client->close();
    QSignalSpy drawn(&rec, &Recorder::unitDrawn);
    EXPECT_FALSE(drawn.wait(600));
}

TEST_F(NetworkGpsTest, UnreachableServerSaysSo) {
    LocalGPSport = FreeTcpPort();  // nobody listens there
    GPSstatus = GpsUseLocal | GpsNetSource;
    StartGps();
    // The connect runs on from the event loop: the window is not held while it is refused.
    EXPECT_TRUE(rec.status.isEmpty());
    EXPECT_TRUE(StatusLamps[0].visible);
    ASSERT_TRUE(WaitUntil([this] { return !rec.status.isEmpty(); }));
    EXPECT_FALSE(LocalGpsOpen());
    EXPECT_EQ(rec.status.last(), "GPS connexion error");
    EXPECT_TRUE(StatusLamps[0].visible);
    EXPECT_EQ(StatusLamps[0].colour, LampRed);
    EXPECT_FALSE(ReadGps());
}

TEST_F(NetworkGpsTest, UdpDatagramWithoutLineEndIsTaken) {
    LocalGPSport = FreeUdpPort();
    GPSstatus = GpsUseLocal | GpsNetSource | GpsNetUdp | GpsUseGga;
    StartNetwork();
    StartGps();
    ASSERT_TRUE(LocalGpsOpen());
    QUdpSocket sender;
    QByteArray gga = Sentence("GPGGA,235959,1000.000,N,02000.000,E,1,05,,,,,,");
    gga.chop(2);  // no CR LF: the datagram's end ends the sentence
    sender.writeDatagram(gga, QHostAddress::LocalHost, static_cast<quint16>(LocalGPSport));
    ASSERT_TRUE(waitUntilMoved(10.0f));
    EXPECT_NEAR(Units(4).Longitude, 20.0, 1e-5);
    EXPECT_EQ(LastGpsTime, "23:59:59");
    EXPECT_TRUE(rec.status.contains("23:59:59UTC"));  // GGA shows the time only
}

TEST_F(NetworkGpsTest, UdpBurstIsTakenWithinTwoReads) {
    LocalGPSport = FreeUdpPort();
    GPSstatus = GpsUseLocal | GpsNetSource | GpsNetUdp;
    StartGps();  // no ticks: the test reads as the tick would
    ASSERT_TRUE(LocalGpsOpen());
    // Four seconds of a receiver that sends ten sentences a second, one per datagram, all waiting.
    constexpr int kBurst = 40;
    QUdpSocket sender;
    for (int i = 1; i <= kBurst; ++i) {
        const QByteArray rmc =
            Sentence(QByteArray("GPRMC,0000") + QByteArray::number(10 + i) + ",A," +
                     QByteArray::number(1000 + i) + ".000,N,02000.000,E,,,010126,,");
        ASSERT_EQ(sender.writeDatagram(rmc, QHostAddress::LocalHost, static_cast<quint16>(LocalGPSport)),
                  rmc.size());
    }
    const float last = 10 + (kBurst / 60.0f);
    int reads = 0;
    QElapsedTimer waited;
    waited.start();
    while (std::abs(Units(4).Latitude - last) > 1e-4f && waited.elapsed() < 10000) {
        if (ReadGps())
            ++reads;
        else
            QTest::qWait(20);  // the datagrams are still on their way
    }
    EXPECT_NEAR(Units(4).Latitude, last, 1e-4);
    EXPECT_LE(reads, 2);
    EXPECT_EQ(LastGpsTime, QStringLiteral("00:00:%1").arg(10 + kBurst));
}

TEST_F(NetworkGpsTest, UdpDatagramsFromAnotherHostAreIgnored) {
    LocalGPSport = FreeUdpPort();
    LocalGPSHost = QStringLiteral("127.0.0.1");
    GPSstatus = GpsUseLocal | GpsNetSource | GpsNetUdp;
    StartNetwork();
    StartGps();
    ASSERT_TRUE(LocalGpsOpen());
    QUdpSocket intruder;
    ASSERT_TRUE(intruder.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0)) << "no 127.0.0.2 here";
    QUdpSocket genuine;
    const QByteArray far = Sentence("GPRMC,111111,A,5000.000,N,00100.000,W,,,010126,,");
    const QByteArray mine = Sentence("GPRMC,222222,A,1000.000,N,02000.000,E,,,010126,,");
    for (int i = 0; i < 5; ++i)
        intruder.writeDatagram(far, QHostAddress::LocalHost, static_cast<quint16>(LocalGPSport));
    genuine.writeDatagram(mine, QHostAddress::LocalHost, static_cast<quint16>(LocalGPSport));
    ASSERT_TRUE(waitUntilMoved(10.0f));
    EXPECT_NEAR(Units(4).Longitude, 20.0, 1e-5);
    for (const QString& s : rec.status) EXPECT_FALSE(s.contains("11:11:11")) << s.toStdString();
    // Afterwards too: the other host never moves the unit.
    intruder.writeDatagram(far, QHostAddress::LocalHost, static_cast<quint16>(LocalGPSport));
    QSignalSpy drawn(&rec, &Recorder::unitDrawn);
    EXPECT_FALSE(drawn.wait(600));
    EXPECT_NEAR(Units(4).Latitude, 10.0, 1e-5);
    EXPECT_EQ(LastGpsTime, "22:22:22");
}

// Another host floods the GPS port while the chosen host sends: the chosen host's sentences still
// arrive, read by the tick's reads within their usual budget.
TEST_F(NetworkGpsTest, AFloodFromAnotherHostLeavesTheChosenHostsSentences) {
    LocalGPSport = FreeUdpPort();
    LocalGPSHost = QStringLiteral("127.0.0.1");
    GPSstatus = GpsUseLocal | GpsNetSource | GpsNetUdp;
    StartGps();  // no ticks: the test reads as the tick would
    ASSERT_TRUE(LocalGpsOpen());
    QUdpSocket intruder;
    ASSERT_TRUE(intruder.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0)) << "no 127.0.0.2 here";
    QUdpSocket genuine;
    // Far more than a socket's receive queue holds, each of the most the input takes.
    const QByteArray far = Sentence("GPRMC,111111,A,5000.000,N,00100.000,W,,,010126,,").leftJustified(255, ' ');
    const auto flood = [&] {
        for (int i = 0; i < 1500; ++i)
            intruder.writeDatagram(far, QHostAddress::LocalHost, static_cast<quint16>(LocalGPSport));
    };
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE(round);
        flood();
        const QByteArray mine = Sentence("GPRMC,22222" + QByteArray::number(round) + ",A," +
                                         QByteArray::number(1000 + round) + ".000,N,02000.000,E,,,010126,,");
        ASSERT_EQ(genuine.writeDatagram(mine, QHostAddress::LocalHost, static_cast<quint16>(LocalGPSport)),
                  mine.size());
        flood();
        const float latitude = 10 + round / 60.0f;
        // Reads as the ticks make them until the sentence is in: a flood that pushed it out of the
        // socket's queue leaves the unit where it was.
        QElapsedTimer waited;
        waited.start();
        while (std::abs(Units(4).Latitude - latitude) > 1e-4f && waited.elapsed() < 5000)
            if (!ReadGps()) QTest::qWait(10);
        EXPECT_NEAR(Units(4).Latitude, latitude, 1e-4);
        EXPECT_EQ(LastGpsTime, QStringLiteral("22:22:2%1").arg(round));
    }
    for (const QString& s : rec.status) EXPECT_FALSE(s.contains("11:11:11")) << s.toStdString();
}

// The socket for a sender on this computer lies on the loopback interface, and the system drops
// other senders' datagrams before they take room in its queue.
TEST(UdpGpsSource, ASenderOnThisComputerIsHeardOnLoopbackOnly) {
    UdpGpsSource source;
    const quint16 port = FreeUdpPort();
    ASSERT_TRUE(source.open(QHostAddress(QStringLiteral("127.0.0.1")), port, QNetworkInterface()));
    EXPECT_EQ(source.boundAddress(), QHostAddress(QStringLiteral("127.0.0.1")));
    EXPECT_EQ(source.sender(), QHostAddress(QStringLiteral("127.0.0.1")));
#ifdef __linux__
    EXPECT_TRUE(source.systemFilters());
#endif
    // A multicast group and "any sender" keep their sockets as they were.
    UdpGpsSource any;
    ASSERT_TRUE(any.open(QHostAddress::AnyIPv4, FreeUdpPort(), QNetworkInterface()));
    EXPECT_EQ(any.boundAddress(), QHostAddress(QHostAddress::AnyIPv4));
    EXPECT_FALSE(any.systemFilters());
    EXPECT_TRUE(any.sender().isNull());
}

TEST_F(NetworkGpsTest, ClosedPortAndUnusedSourceReadNothing) {
    GPSstatus = GpsNetSource;  // the source is not to be used
    StartGps();
    EXPECT_FALSE(LocalGpsOpen());
    EXPECT_FALSE(ReadGps());
    GPSstatus = GpsUseLocal;  // serial, but port 1 has no device here
    GPSserial = 98;
    StartGps();
    EXPECT_FALSE(GpsPortOpen());
    EXPECT_FALSE(ReadGps());
}
