// Two copies of the program on one computer, this test and a peer process with its own links, share
// the multicast channel on the loopback interface: each sees the other's unit move; a foreign
// datagram is refused by both and moves nothing.
#include <gtest/gtest.h>

#include <QProcess>
#include <QSignalSpy>
#include <QUdpSocket>

#include "EventWait.h"
#include "NetModel.h"
#include "PositionDatagram.h"
#include "link_support.h"

using namespace orv;
using namespace orv::linktest;

TEST_F(LinkWorld, TwoCopiesSeeEachOthersUnitsMove) {
    GPSstatus = GpsSendMine | GpsMulticast;
    GPStx = 2;
    GPSunit = 1;
    Units(1).Longitude = 10.5f;
    Units(1).Latitude = 20.25f;
    MonitorOpen = true;

    QProcess peer;
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start(QStringLiteral(ORV_BIN_DIR "/livelinks_peer"),
               {GPSudp, QString::number(GPSport), "2", "-30.5", "-40.75", "5"});
    ASSERT_TRUE(peer.waitForStarted(testkit::kEventWaitMs));
    StartNetwork();
    StartGps();
    ASSERT_TRUE(MulticastOpen());

    // The peer's unit 2 arrives and is drawn where it now stands.
    testkit::WaitUntil([] { return Units(2).Longitude != 0; });
    EXPECT_NEAR(Units(2).Longitude, -30.5, 1e-4);
    EXPECT_NEAR(Units(2).Latitude, -40.75, 1e-4);
    EXPECT_EQ(Units(2).Name.trimmed(), "Peer 2");

    // Foreign datagrams on the channel, which both copies receive.
    QUdpSocket foreign;
    ASSERT_TRUE(foreign.bind(QHostAddress::AnyIPv4, 0));
    foreign.setMulticastInterface(Loopback());
    foreign.setSocketOption(QAbstractSocket::MulticastTtlOption, 0);
    QByteArray forged = BuildPositionDatagram(3, 1, 1, "Forged", "");
    forged[19] = '9';  // latitude 91°
    for (const QByteArray& d : {forged, QByteArray("0004 hello"), QByteArray(62, '\x01')})
        foreign.writeDatagram(d, QHostAddress(GPSudp), static_cast<quint16>(GPSport));

    QSignalSpy finished(&peer, &QProcess::finished);
    ASSERT_TRUE(finished.wait(testkit::kEventWaitMs));
    const QStringList out =
        QString::fromLocal8Bit(peer.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // The peer saw my unit 1 where I put it, and nothing else moved there.
    EXPECT_TRUE(out.contains("unit 1 10.50000 20.25000 Unit 1")) << out.join('\n').toStdString();
    EXPECT_TRUE(out.contains("unit 2 -30.50000 -40.75000 Peer 2"));
    for (int u = 3; u <= 10; ++u)
        EXPECT_TRUE(out.contains(QStringLiteral("unit %1 0.00000 0.00000 Peer %1").arg(u)));
    // The peer logged the three foreign datagrams as refused.
    int refused = 0;
    for (const QString& line : out)
        if (line.startsWith("monitor ") && line.endsWith("* ") && !line.contains("Unit 1") &&
            !line.contains("Peer 2"))
            ++refused;
    EXPECT_EQ(refused, 3) << out.join('\n').toStdString();
    // So did this copy, and nothing moved here either.
    int refusedHere = 0;
    for (const auto& [row, text] : rec.monitor)
        refusedHere += text.endsWith("* ") && !text.contains("Unit 1");
    EXPECT_EQ(refusedHere, 3);
    for (int u = 3; u <= 10; ++u) EXPECT_EQ(Units(u).Longitude, 0) << u;
}
