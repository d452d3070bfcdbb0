// The three ways a GPS receiver's NMEA bytes reach the program, one class each: a serial port, a TCP
// connection to a server that relays the sentences, and a UDP group they are sent to. Every read
// takes only what is already waiting and never waits.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QSerialPort>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <functional>

namespace orv {

class GpsSource {
public:
    virtual ~GpsSource() = default;
    virtual bool isOpen() const = 0;
    // The bytes waiting now, at most `maxBytes`.
    virtual QByteArray readWaiting(qint64 maxBytes) = 0;
};

// What a bounded reader keeps before it stops taking more from the system, so that a source that
// floods the program cannot grow its buffers without end.
constexpr qint64 GpsReadBufferSize = 64 * 1024;

// The device of serial port number n (1..98): an entry "COM<n>" in the user data folder (a link to
// any device, so that a receiver on /dev/ttyUSB0 or a pseudo-terminal can take a number), else the
// n-th standard serial port /dev/ttyS<n-1>.
QString SerialDeviceOf(int n);

class SerialGpsSource : public GpsSource {
public:
    enum class OpenResult { Opened, Refused, LineRefused };
    // Opens the device for reading and writing, not shared, and sets the line: `bitRate`, 8 data
    // bits, no parity, 1 stop bit, no flow control. A refused line setting leaves the port open.
    OpenResult open(const QString& device, qint32 bitRate);
    // Why the last open was refused or its line setting failed, as a user reads it.
    QString failure() const { return failure_; }
    void close();
    bool isOpen() const override { return port_.isOpen(); }
    QByteArray readWaiting(qint64 maxBytes) override;
    // Hands all bytes to the port at once; what the port takes is not checked.
    void write(const QByteArray& bytes);

private:
    QSerialPort port_;
    QString failure_;
};

class TcpGpsSource : public GpsSource {
public:
    TcpGpsSource();
    ~TcpGpsSource() override;
    // Starts connecting and returns at once. `done` is called once from the event loop: true when
    // the connection is made, false when it is refused, fails or `timeoutMs` passes (the socket is
    // then closed). The source may be destroyed inside `done`.
    void connectTo(const QHostAddress& host, quint16 port, int timeoutMs, std::function<void(bool)> done);
    void close();
    bool connecting() const;
    bool isOpen() const override {
        return socket_->state() == QAbstractSocket::ConnectedState || socket_->bytesAvailable() > 0;
    }
    QByteArray readWaiting(qint64 maxBytes) override;

private:
    void finish(bool connected);
    QTcpSocket* socket_;  // deleted later, so that the source may go inside the socket's own signal
    QTimer* timer_;
    std::function<void(bool)> done_;
};

class UdpGpsSource : public GpsSource {
public:
    static constexpr int MaxDatagram = 255;
    // Datagrams of other senders dropped in one read at most: enough to empty a full receive queue,
    // few enough that a flood cannot hold the caller.
    static constexpr int MaxDroppedPerRead = 4096;
    // Binds `port`, sharing it. A multicast `host` is bound where the platform allows (else any
    // local address) and joined (on `iface` when it is valid, else on any interface; a group that
    // cannot be joined leaves plain datagrams to the port). A unicast `host` is the only sender
    // whose datagrams are taken: where the system allows it, the socket is bound to the loopback
    // address that reaches a host on this computer, and the system itself drops what other senders
    // send before it takes room in the socket's queue. A null, any or broadcast address takes every
    // sender.
    bool open(const QHostAddress& host, quint16 port, const QNetworkInterface& iface);
    void close();
    bool isOpen() const override { return socket_.state() == QAbstractSocket::BoundState; }
    // The waiting datagrams of the sender taken, each of up to 255 bytes with a CR added so that its
    // last sentence ends even without a line end, until `maxBytes` is reached; a datagram that would
    // pass it waits for the next read (the first is always taken). Datagrams from another sender are
    // dropped as they come and cost nothing of the budget, so that a flood of them cannot crowd out
    // the sender taken (at most MaxDroppedPerRead of them per read).
    QByteArray readWaiting(qint64 maxBytes) override;
    // The only sender taken; null when any sender is.
    QHostAddress sender() const { return sender_; }
    // The address the socket is bound to, and whether the system drops other senders' datagrams.
    QHostAddress boundAddress() const { return socket_.localAddress(); }
    bool systemFilters() const { return systemFilter_; }

private:
    QUdpSocket socket_;
    QHostAddress sender_;
    bool systemFilter_ = false;
};

}  // namespace orv
