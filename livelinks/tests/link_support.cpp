// Shared pieces of the live-link tests.
#include "EventWait.h"
#include "link_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QUdpSocket>

#include "AppSettings.h"
#include "LinkClock.h"
#include "NetModel.h"
#include "PacketNode.h"
#include "Paths.h"
#include "Task.h"

namespace orv::linktest {

// Gives the live-link tests a controlled world and the means to watch it. LinkWorld resets the
// global state, fills in settings that stay on the loopback interface, and installs a Recorder,
// whose callbacks note what the links report. The Recorder's timer drives PollTick, but only once
// the links arm it and while an event loop runs, which the wait helpers provide. PtyPair and
// DeviceWriter stand in for a serial GPS, fed with lines from Sentence.
Recorder::Recorder() {
    timer.setInterval(200);
    QObject::connect(&timer, &QTimer::timeout, this, [] { PollTick(); });
}

// The callbacks hold `this`, so the recorder must outlive them; LinkWorld::TearDown replaces them
// with an empty set.
void Recorder::install() {
    LiveLinkServices s;
    s.drawUnits = [this](int16_t unit, int16_t mode) {
        drawn.emplace_back(unit, mode);
        emit unitDrawn(unit);
    };
    s.drawNetworks = [this] { ++networksDrawn; };
    s.refreshLinkWindow = [this] { ++linkWindowRefreshed; };
    s.statusText = [this](const QString& text) {
        // Noted before the signal goes out, so a test woken by it already finds the text in the
        // list.
        status << text;
        emit statusShown(text);
    };
    s.lampChanged = [this](int lamp) {
        // Takes the colour at the moment of the change, so the list keeps the sequence and not
        // just the last state.
        lampColours.emplace_back(lamp, StatusLamps[static_cast<size_t>(lamp)].colour);
    };
    s.monitorChange = [this](int row, const QString& text) { monitor.append({row, text}); };
    s.pollTimer = [this](bool armed) {
        if (armed)
            timer.start();
        else
            timer.stop();
    };
    SetLiveLinkServices(std::move(s));
}

QNetworkInterface Loopback() {
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
        if (i.flags().testFlag(QNetworkInterface::IsLoopBack)) return i;
    // Without an interface of this name the result is an invalid QNetworkInterface.
    return QNetworkInterface::interfaceFromName(QStringLiteral("lo"));
}

// Port 0 lets the system choose; the socket closes on return, which releases the port for the test
// to bind.
quint16 FreeUdpPort() {
    QUdpSocket s;
    s.bind(QHostAddress::LocalHost, 0);
    return s.localPort();
}

quint16 FreeTcpPort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// Tests the condition first, so one that already holds succeeds even with ms = 0. Between tests it
// runs the event loop in steps of at most 20 ms, which lets sockets and timers make progress.
bool WaitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        const qint64 left = ms - waited.elapsed();
        if (left <= 0) return false;
        QTimer step;
        step.setSingleShot(true);
        QSignalSpy stepped(&step, &QTimer::timeout);
        step.start(static_cast<int>(std::min<qint64>(left, 20)));
        // The extra 100 ms let the step timer fire before the spy gives up.
        stepped.wait(static_cast<int>(left) + 100);
    }
    return true;
}

// The wait's own result is not needed: after a timeout as after a failed connect, PacketNodeOpen
// is false.
bool WaitForPacketNode(int ms) {
    WaitUntil([] { return !PacketNodeConnecting(); }, ms);
    return PacketNodeOpen();
}

QString TestGroup() {
    // The upper bound is exclusive, so each number is 1..249; the random pair makes it unlikely
    // that two runs at once share a group.
    const quint32 r = QRandomGenerator::global()->bounded(1u, 250u);
    const quint32 q = QRandomGenerator::global()->bounded(1u, 250u);
    return QStringLiteral("239.255.%1.%2").arg(r).arg(q);
}

// The resets come before the assignments, which they would otherwise undo, and the recorder goes
// in last, so it notes nothing of the preparation.
void LinkWorld::SetUp() {
    ResetLiveLinks();
    ResetAppSettings();
    ResetNetworks();
    ResetTaskState();
    SetLinkClock(nullptr);
    AllocNetworks(1, 10, 10);
    for (int i = 1; i <= 10; ++i)
        Units(i).Name = FixedName(QStringLiteral("Unit %1").arg(i), UnitRecord::NameLength);
    // The defaults of the settings keys.
    GPSstatus = 0;
    GPSserial = 1;
    GPSspeed = 4800;
    GPSunit = 0;
    GPSlog = QStringLiteral("GPS.TXT");
    GPSudp = TestGroup();
    GPSport = FreeUdpPort();
    GPSTTL = 0;
    GPStx = 60;
    GPSdraw = 10;
    GPSplay = 2;
    LocalGPSHost = QStringLiteral("127.0.0.1");
    LocalGPSport = 2222;
    LiveLinkOptions o;
    o.multicastInterface = Loopback();
    // StartConnect gives up after this time, so a test expecting a failed connect must wait
    // longer.
    o.tcpConnectTimeoutMs = 3000;
    SetLiveLinkOptions(o);
    rec.install();
}

// The links are reset while the recorder is still installed, so a callback made on the way reaches
// a living object; only then are the services emptied.
void LinkWorld::TearDown() {
    StopNetwork();
    ResetLiveLinks();
    SetLiveLinkServices({});
    SetLiveLinkOptions({});
    SetLinkClock(nullptr);
    ResetNetworks();
    ResetAppSettings();
    ResetTaskState();
}

PtyPair::~PtyPair() {
    if (socat_.state() != QProcess::NotRunning) {
        socat_.terminate();
        // Asks socat to end, then kills it after three seconds; the second wait collects the
        // killed process.
        if (!socat_.waitForFinished(3000)) socat_.kill();
        socat_.waitForFinished(3000);
    }
    if (!programSide_.isEmpty()) QFile::remove(programSide_);
}

// False means only that socat is not installed, so a caller can skip the test; later failures are
// reported through EXPECT_TRUE and still return true.
bool PtyPair::start(int portNumber) {
    const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
    if (socat.isEmpty()) return false;
    programSide_ = UserDataFolder() + QStringLiteral("COM%1").arg(portNumber);
    otherSide_ = dir_.filePath(QStringLiteral("device"));
    socat_.setProgram(socat);
    // "raw" and "echo=0" keep the terminals from altering or echoing bytes, so CR LF arrives as
    // written.
    socat_.setArguments({QStringLiteral("pty,link=%1,raw,echo=0").arg(programSide_),
                         QStringLiteral("pty,link=%1,raw,echo=0").arg(otherSide_)});
    socat_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    socat_.start();
    EXPECT_TRUE(socat_.waitForStarted(testkit::kEventWaitMs));
    // socat makes both links once its terminals exist; it says nothing when it is ready.
    testkit::WaitUntil([this] { return QFileInfo::exists(programSide_) && QFileInfo::exists(otherSide_); });
    EXPECT_TRUE(QFileInfo::exists(programSide_) && QFileInfo::exists(otherSide_))
        << "socat made no terminals";
    return true;
}

DeviceWriter::DeviceWriter(const QString& device) {
    // O_NOCTTY keeps the device from becoming the controlling terminal of the test process. A
    // failed open leaves -1, and write then does nothing.
    fd_ = ::open(QFile::encodeName(device).constData(), O_WRONLY | O_NOCTTY);
}

DeviceWriter::~DeviceWriter() {
    if (fd_ >= 0) ::close(fd_);
}

void DeviceWriter::write(const QByteArray& bytes) {
    qsizetype done = 0;
    while (fd_ >= 0 && done < bytes.size()) {
        // The system may take only part of the bytes, so the loop goes on from `done`; an error
        // ends it silently.
        const ssize_t n = ::write(fd_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n <= 0) break;
        done += n;
    }
}

// Works out the checksum itself instead of calling NmeaChecksum, so a mistake there cannot hide.
// "AB" gives 0x41 ^ 0x42 = 3, padded to "$AB*03".
QByteArray Sentence(const QByteArray& body) {
    uint8_t x = 0;
    for (char c : body) x ^= static_cast<uint8_t>(c);
    return '$' + body + '*' + QByteArray::number(x, 16).toUpper().rightJustified(2, '0') + "\r\n";
}

}  // namespace orv::linktest
