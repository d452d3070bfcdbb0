// The poll tick on a clock of the test's own: the order and schedule of its steps, the lamps, the
// network redraw, the bound on what one tick takes, and that it never runs inside itself.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QUdpSocket>

#include "LinkClock.h"
#include "NetModel.h"
#include "PositionDatagram.h"
#include "Task.h"
#include "link_support.h"

using namespace orv;
using namespace orv::linktest;

namespace {

class PollTickTest : public LinkWorld {
protected:
    void SetUp() override {
        LinkWorld::SetUp();
        SetLinkClock([this] { return now; });
    }
    // Ticks every 200 ms from now until `until`.
    void tickUntil(double until) {
        while (now + 0.2 <= until + 1e-9) {
            now += 0.2;
            PollTick();
        }
    }
    // Sends of my unit seen on the "Tx" lamp.
    int sends() const {
        int n = 0;
        for (const auto& [lamp, colour] : rec.lampColours) n += lamp == 1 && colour == LampActive;
        return n;
    }
    double now = 100;
};

}  // namespace

TEST_F(PollTickTest, MyUnitGoesAtOnceThenEveryIntervalWithoutBurstAfterAStall) {
    GPSstatus = GpsSendMine;
    GPSunit = 3;
    GPStx = 60;
    StartGps();
    ASSERT_TRUE(MulticastOpen());
    tickUntil(100.2);
    EXPECT_EQ(sends(), 1);  // the first tick after a start
    tickUntil(159.9);
    EXPECT_EQ(sends(), 1);
    tickUntil(160.4);
    EXPECT_EQ(sends(), 2);
    // Five minutes without ticks: one send, then the next one 60 s later.
    now += 300;
    PollTick();
    EXPECT_EQ(sends(), 3);
    const double resumed = now;
    tickUntil(resumed + 59.8);
    EXPECT_EQ(sends(), 3);
    tickUntil(resumed + 60.4);
    EXPECT_EQ(sends(), 4);
}

TEST_F(PollTickTest, LampsTurnIdleASecondAfterActivityAndAfterTheClockGoesBack) {
    GPSstatus = GpsSendMine | GpsMulticast;
    StartGps();
    EXPECT_TRUE(StatusLamps[1].visible);
    EXPECT_TRUE(StatusLamps[2].visible);
    EXPECT_FALSE(StatusLamps[0].visible);  // no GPS source asked for
    EXPECT_EQ(StatusLamps[1].colour, LampRed);
    tickUntil(100.8);
    EXPECT_EQ(StatusLamps[1].colour, LampRed);
    tickUntil(101.2);
    EXPECT_EQ(StatusLamps[1].colour, LampIdle);
    EXPECT_EQ(StatusLamps[2].colour, LampIdle);
    EXPECT_EQ(LampOffTime[1], 0);

    // The clock going back (midnight on a wall clock) resets the schedule and every lamp time to
    // now; the next tick shows every lamp idle, a red one too.
    ColourLamp(0, LampRed);
    NextTxTime = 500;
    now = 10;
    PollTick();
    EXPECT_EQ(LampOffTime[0], 10);
    EXPECT_EQ(NextTxTime, 10);
    now = 10.2;
    PollTick();
    EXPECT_EQ(StatusLamps[0].colour, LampIdle);
}

TEST_F(PollTickTest, NetworksRedrawAtTheirIntervalOnlyWhenPositionsChangedAndNoTaskRuns) {
    GPSstatus = GpsRedraw;
    GPSdraw = 10;
    StartGps();
    tickUntil(100.2);
    EXPECT_EQ(rec.networksDrawn, 0);  // nothing moved
    PositionsChanged = true;
    TaskState = 1;
    tickUntil(115);
    EXPECT_EQ(rec.networksDrawn, 0);  // a long task runs
    TaskState = 0;
    tickUntil(115.2);
    EXPECT_EQ(rec.networksDrawn, 1);
    EXPECT_EQ(rec.linkWindowRefreshed, 1);
    EXPECT_FALSE(PositionsChanged);
    // The cadence keeps to the first run (110.2, 120.2, ...), not to the late one.
    PositionsChanged = true;
    tickUntil(120.0);
    EXPECT_EQ(rec.networksDrawn, 1);
    tickUntil(120.6);
    EXPECT_EQ(rec.networksDrawn, 2);
    // Without the option, moved units are drawn one by one and the networks are left alone.
    GPSstatus = 0;
    PositionsChanged = true;
    tickUntil(200);
    EXPECT_EQ(rec.networksDrawn, 2);
}

TEST_F(PollTickTest, ATickNeverRunsInsideItself) {
    GPSstatus = GpsRedraw;
    GPSdraw = 2;
    StartGps();
    int inner = 0;
    LiveLinkServices s = LinkServices();
    s.drawNetworks = [&] {
        ++rec.networksDrawn;
        // A window opened from a step runs its own event loop, where the timer fires again.
        now += 5;
        PositionsChanged = true;
        PollTick();
        ++inner;
    };
    SetLiveLinkServices(s);
    PositionsChanged = true;
    now += 0.2;
    PollTick();
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(rec.networksDrawn, 1);  // the inner tick returned at once
}

TEST_F(PollTickTest, AFloodOfDatagramsIsTakenABoundedBatchPerTick) {
    GPSstatus = GpsMulticast;
    MonitorOpen = true;
    StartGps();
    ASSERT_TRUE(MulticastOpen());
    QUdpSocket flood;
    ASSERT_TRUE(flood.bind(QHostAddress::AnyIPv4, 0));
    flood.setMulticastInterface(Loopback());
    flood.setSocketOption(QAbstractSocket::MulticastTtlOption, 0);
    const int total = 2 * MaxDatagramsPerTick + 10;
    for (int i = 0; i < total; ++i)
        flood.writeDatagram("garbage " + QByteArray::number(i), QHostAddress(GPSudp),
                            static_cast<quint16>(GPSport));
    // On the loopback interface a datagram waits at the receiver as soon as it is sent.
    now += 0.2;
    PollTick();
    EXPECT_EQ(rec.monitor.size(), MaxDatagramsPerTick);
    for (const auto& [row, text] : rec.monitor) {
        EXPECT_EQ(row, 0);
        EXPECT_TRUE(text.trimmed().endsWith('*')) << text.toStdString();  // rejected
    }
    tickUntil(now + 0.4);
    EXPECT_EQ(rec.monitor.size(), total);
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(Units(i).Longitude, 0);  // nothing moved
        EXPECT_EQ(Units(i).Name.trimmed(), QStringLiteral("Unit %1").arg(i));
    }
}

TEST_F(PollTickTest, PlaybackPlaysOneSentencePerIntervalAndStopsAtTheEnd) {
    QFile log(ws.file("track.txt"));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("Start log 10:00 01/02/26\r\n");
    for (int i = 0; i < 3; ++i) {
        const QByteArray s = Sentence("GPRMC,10000" + QByteArray::number(i) + ",A,480" +
                                      QByteArray::number(i) + ".000,N,01131.000,E,,,230394,,");
        log.write(s.left(s.indexOf('*')) + s.mid(s.indexOf('*') + 1));  // as recorded: no star
    }
    log.write("$GPGSV,1,1,00\r\n");
    log.close();
    GPSlog = ws.file("track.txt");
    GPSunit = 2;
    GPSplay = 1;
    GPSstatus = GpsPlayback | GpsRecord | GpsSendMine;
    StartGps();
    EXPECT_TRUE(GpsLogReading());
    EXPECT_FALSE(GpsLogWriting());  // recording does not start in playback
    EXPECT_FALSE(MulticastOpen());  // nor does the channel
    tickUntil(100.2);
    EXPECT_NEAR(Units(2).Latitude, 48.0, 1e-5);
    EXPECT_EQ(LastGpsTime, "10:00:00");
    tickUntil(101.0);
    EXPECT_NEAR(Units(2).Latitude, 48.0, 1e-5);
    tickUntil(101.4);
    EXPECT_NEAR(Units(2).Latitude, 48.0 + 1.0 / 60, 1e-5);
    tickUntil(102.4);
    EXPECT_NEAR(Units(2).Latitude, 48.0 + 2.0 / 60, 1e-5);
    EXPECT_TRUE(GpsBit(GpsPlayback));
    tickUntil(103.4);
    EXPECT_FALSE(GpsBit(GpsPlayback));  // the end of the log ends the playback
    EXPECT_FALSE(GpsLogReading());
    EXPECT_EQ(Units(2).Enabled, -1);
    // Every line read is drawn (mode 1: my unit alone), nothing while a long task runs.
    EXPECT_FALSE(rec.drawn.empty());
    for (const auto& [unit, mode] : rec.drawn) {
        EXPECT_EQ(unit, 2);
        EXPECT_EQ(mode, 1);
    }
}

TEST_F(PollTickTest, PlaybackOfAMissingLogKeepsEverythingClosed) {
    GPSlog = ws.file("missing.txt");
    GPSstatus = GpsPlayback | GpsSendMine | GpsMulticast;
    StartGps();
    tickUntil(110);
    EXPECT_TRUE(GpsBit(GpsPlayback));
    EXPECT_FALSE(GpsLogReading());
    EXPECT_FALSE(MulticastOpen());
}
