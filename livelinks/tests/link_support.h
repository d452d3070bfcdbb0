// What the live-link tests share: a clean world of ten units with the links' services recorded, a
// real 200 ms poll timer, free loopback ports, and a pseudo-terminal pair made by socat.
#pragma once

#include <gtest/gtest.h>

#include <QNetworkInterface>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "EventWait.h"
#include "LiveLinks.h"
#include "ScriptedAnswers.h"

namespace orv::linktest {

// Records what the links ask of the windows, and drives the tick from a real timer when armed.
class Recorder : public QObject {
    Q_OBJECT
public:
    Recorder();
    void install();
    QTimer timer;
    std::vector<std::pair<int, int>> drawn;  // (unit, mode)
    int networksDrawn = 0;
    int linkWindowRefreshed = 0;
    QStringList status;
    QList<QPair<int, QString>> monitor;
    std::vector<std::pair<int, QRgb>> lampColours;  // every colour set, in order
signals:
    void unitDrawn(int unit);
    void statusShown(const QString& text);
};

// Lets the event loop run until `done` holds (true) or `ms` passed (false): the links' lookups and
// connects finish there. The limit is generous: a loaded machine only makes the wait longer.
bool WaitUntil(const std::function<bool()>& done, int ms = testkit::kEventWaitMs);
// Until the packet node's link is made or has failed (true when made).
bool WaitForPacketNode(int ms = testkit::kEventWaitMs);

// The loopback interface, where every multicast test stays (time to live 0 as well).
QNetworkInterface Loopback();
// A port no socket of this computer holds at the moment.
quint16 FreeUdpPort();
quint16 FreeTcpPort();
// A multicast group of its own for each test program, so tests running side by side do not meet.
QString TestGroup();

// A clean program: settings at their defaults, ten units at 0/0 named "Unit 1".."Unit 10", every
// link closed, the recorder installed, the channel kept on the loopback interface.
class LinkWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
    Recorder rec;
};

// Two connected pseudo-terminals made by socat: `programSide` is linked as COM<n> in the user data
// folder (where the program looks for serial port n), `otherSide` is the end a device would hold.
class PtyPair {
public:
    ~PtyPair();
    // False when socat is not installed; fails the test when it does not come up.
    bool start(int portNumber);
    QString programSide() const { return programSide_; }
    QString otherSide() const { return otherSide_; }

private:
    QProcess socat_;
    QTemporaryDir dir_;
    QString programSide_, otherSide_;
};

// Writes to a terminal device the test holds open (raw bytes, no line discipline in between).
class DeviceWriter {
public:
    explicit DeviceWriter(const QString& device);
    ~DeviceWriter();
    bool isOpen() const { return fd_ >= 0; }
    void write(const QByteArray& bytes);

private:
    int fd_ = -1;
};

// A sentence of `body` with the checksum a receiver works out, and CR LF.
QByteArray Sentence(const QByteArray& body);

}  // namespace orv::linktest
