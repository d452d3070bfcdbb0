// A GPS receiver on a serial port, played by a pseudo-terminal pair that socat makes: sentences
// written into the device end move my unit on the next ticks; garbage moves nothing; and the
// simulated RMC output written to the port is taken by gpsd, an independent NMEA reader.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "EventWait.h"
#include "GpsSources.h"
#include "NetModel.h"
#include "Paths.h"
#include "link_support.h"

using namespace orv;
using namespace orv::linktest;

namespace {

constexpr int kPort = 7;

class SerialGpsTest : public LinkWorld {
protected:
    void SetUp() override {
        LinkWorld::SetUp();
        if (QStandardPaths::findExecutable("socat").isEmpty()) GTEST_SKIP() << "socat is not installed";
        ASSERT_TRUE(pty.start(kPort));
        GPSserial = kPort;
        GPSunit = 2;
    }
    // Ticks run until my unit has moved (every completed sentence draws it), within a generous limit.
    bool waitUntilMoved() {
        return testkit::WaitUntil([] { return Units(2).Latitude != 0; });
    }
    PtyPair pty;
};

class MissingPortTest : public LinkWorld {};

}  // namespace

TEST_F(SerialGpsTest, SentencesFedIntoTheTerminalMoveMyUnit) {
    GPSstatus = GpsUseLocal | GpsChecksum | GpsRecord;
    GPSlog = QStringLiteral("track.txt");
    StartNetwork();
    StartGps();
    ASSERT_TRUE(GpsPortOpen());
    EXPECT_TRUE(StatusLamps[0].visible);
    DeviceWriter device(pty.otherSide());
    ASSERT_TRUE(device.isOpen());

    // Garbage first: a wrong checksum, a void fix, a position past the pole, another talker, noise.
    QByteArray wrong = Sentence("GPRMC,101010,A,1000.000,N,01000.000,E,,,010126,,");
    wrong[wrong.indexOf('*') + 1] = wrong[wrong.indexOf('*') + 1] == '0' ? '1' : '0';
    device.write(wrong);
    device.write(Sentence("GPRMC,101011,V,1100.000,N,01100.000,E,,,010126,,"));
    device.write(Sentence("GPRMC,101012,A,9500.000,N,01100.000,E,,,010126,,"));
    device.write(Sentence("GNRMC,101013,A,1200.000,N,01200.000,E,,,010126,,"));
    device.write(QByteArray("\x00\xff\x1b[2J$$$***\r\n", 15));
    // Then a real fix.
    const QByteArray good = Sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
    device.write(good);
    ASSERT_TRUE(waitUntilMoved()) << "the unit never moved";
    EXPECT_NEAR(Units(2).Latitude, 48.1173, 1e-4);
    EXPECT_NEAR(Units(2).Longitude, 11.51667, 1e-4);
    EXPECT_EQ(Units(2).Enabled, -1);
    EXPECT_EQ(LastGpsTime, "12:35:19");
    EXPECT_TRUE(rec.status.contains(QString::fromUtf8("12:35:19UTC 041") + QLocale().decimalPoint() +
                                    QString::fromUtf8("5km/hr 084") + QLocale().decimalPoint() +
                                    QString::fromUtf8("4\u00B0")));
    for (int u = 1; u <= 10; ++u) {
        if (u != 2) {
            EXPECT_EQ(Units(u).Latitude, 0) << u;
        }
    }
    // Only the sentence taken was recorded, after the start line.
    CloseGpsLog();
    QFile log(UserDataFolder() + "track.txt");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("Start log "));
    EXPECT_EQ(lines[1], good.left(good.indexOf('*')) + good.mid(good.indexOf('*') + 1, 2) + "\r");
}

TEST_F(SerialGpsTest, PortNumbersOutsideTheRangeOpenNothing) {
    GPSstatus = GpsUseLocal;
    for (int16_t port : {int16_t(0), int16_t(99), int16_t(-1)}) {
        OpenGpsPort(port, 4800);
        EXPECT_FALSE(GpsPortOpen()) << port;
        EXPECT_TRUE(StatusLamps[0].visible);
        EXPECT_EQ(StatusLamps[0].colour, LampRed);
    }
    OpenGpsPort(kPort, 19200);
    EXPECT_FALSE(GpsPortOpen());
    OpenGpsPort(kPort, 9600);
    EXPECT_TRUE(GpsPortOpen());
    CloseGpsPort();
    EXPECT_FALSE(GpsPortOpen());
    EXPECT_FALSE(StatusLamps[0].visible);
}

// A serial port that cannot serve says why in the status text, after what the channel said.
TEST_F(MissingPortTest, APortThatCannotBeOpenedSaysWhy) {
    GPSstatus = GpsUseLocal | GpsMulticast;
    GPSserial = 98;  // no COM98 in the user data folder, and no /dev/ttyS97 here
    ASSERT_FALSE(QFileInfo::exists(SerialDeviceOf(98)));
    StartGps();
    EXPECT_FALSE(GpsPortOpen());
    ASSERT_FALSE(rec.status.isEmpty());
    EXPECT_TRUE(rec.status.contains("Ready to receive ..."));
    EXPECT_TRUE(rec.status.last().startsWith("GPS port 98 (/dev/ttyS97) cannot be opened: the device does not exist"))
        << rec.status.last().toStdString();
    EXPECT_TRUE(StatusLamps[0].visible);
    EXPECT_EQ(StatusLamps[0].colour, LampRed);

    const struct {
        int16_t port;
        int32_t bitRate;
        const char* says;
    } cases[] = {
        {0, 4800, "GPS port 0 cannot be opened: GPS ports are numbered 1 to 98."},
        {99, 9600, "GPS port 99 cannot be opened: GPS ports are numbered 1 to 98."},
        {3, 19200, "GPS port 3 cannot be opened at 19200 bit/s: the GPS takes 4800 to 9600 bit/s."},
    };
    for (const auto& c : cases) {
        OpenGpsPort(c.port, c.bitRate);
        EXPECT_FALSE(GpsPortOpen());
        EXPECT_EQ(rec.status.last(), QLatin1String(c.says));
    }
}

TEST_F(SerialGpsTest, GpsdTakesTheSimulatedOutput) {
    const QString gpsd = QStandardPaths::findExecutable("gpsd", {"/usr/sbin", "/usr/local/sbin", "/sbin"});
    const QString gpspipe = QStandardPaths::findExecutable("gpspipe");
    if (gpsd.isEmpty() || gpspipe.isEmpty()) GTEST_SKIP() << "gpsd or gpspipe is not installed";
    Units(2).Latitude = 48.1173f;
    Units(2).Longitude = -11.5167f;
    GPSstatus = GpsSimulate;
    StartNetwork();
    StartGps();
    ASSERT_TRUE(GpsPortOpen());

    // gpsd of this test alone: its own port on the loopback interface and a private control socket,
    // reading the device end read-only, in the foreground so that it ends with the test.
    QTemporaryDir dir;
    const quint16 port = FreeTcpPort();
    QProcess daemon;
    daemon.setProcessChannelMode(QProcess::MergedChannels);
    daemon.start(gpsd, {"-N", "-n", "-b", "-S", QString::number(port), "-F", dir.filePath("control"),
                        pty.otherSide()});
    ASSERT_TRUE(daemon.waitForStarted(testkit::kEventWaitMs));
    QProcess pipe;
    pipe.setProcessChannelMode(QProcess::SeparateChannels);
    QSignalSpy output(&pipe, &QProcess::readyReadStandardOutput);
    // gpsd takes a moment to listen; gpspipe gives up at once when nobody answers, and is started
    // again until a fix comes or the generous limit is up.
    QJsonObject fix;
    testkit::WaitUntil([&] {
        if (pipe.state() == QProcess::NotRunning) {
            pipe.start(gpspipe, {"-w", QStringLiteral("127.0.0.1:%1").arg(port)});
            pipe.waitForStarted(testkit::kEventWaitMs);
        }
        output.wait(1000);
        while (pipe.canReadLine()) {
            const QJsonObject o = QJsonDocument::fromJson(pipe.readLine()).object();
            if (o.value("class").toString() == "TPV" && o.contains("lat")) fix = o;
        }
        return !fix.isEmpty();
    });
    pipe.kill();
    pipe.waitForFinished(3000);
    daemon.terminate();
    if (!daemon.waitForFinished(3000)) daemon.kill();
    daemon.waitForFinished(3000);
    ASSERT_FALSE(fix.isEmpty()) << "gpsd reported no fix; its output:\n" << daemon.readAll().toStdString();
    // Minutes to a hundredth: 1/6000 of a degree.
    EXPECT_NEAR(fix.value("lat").toDouble(), 48.1173, 1.0 / 6000);
    EXPECT_NEAR(fix.value("lon").toDouble(), -11.5167, 1.0 / 6000);
}
