// A GPS source on the network: a TCP server that relays sentences (run by the test on the loopback
// interface) and a UDP port that sentences are sent to.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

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
        QSignalSpy spy(&rec, &Recorder::unitDrawn);
        for (int i = 0; i < 25 && std::abs(Units(4).Latitude - latitude) > 1e-4f; ++i) spy.wait(200);
        return std::abs(Units(4).Latitude - latitude) <= 1e-4f;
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
        ASSERT_TRUE(accepted.wait(3000));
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
    EXPECT_FALSE(LocalGpsOpen());
    ASSERT_FALSE(rec.status.isEmpty());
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
