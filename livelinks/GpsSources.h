// The three ways a GPS receiver's NMEA bytes reach the program, one class each: a serial port, a TCP
// connection to a server that relays the sentences, and a UDP group they are sent to. Every read
// takes only what is already waiting and never waits.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QSerialPort>
#include <QTcpSocket>
#include <QUdpSocket>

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
    void close();
    bool isOpen() const override { return port_.isOpen(); }
    QByteArray readWaiting(qint64 maxBytes) override;
    // Hands all bytes to the port at once; what the port takes is not checked.
    void write(const QByteArray& bytes);

private:
    QSerialPort port_;
};

class TcpGpsSource : public GpsSource {
public:
    // Connects and waits until the connection is made, refused, or `timeoutMs` passed.
    bool connectTo(const QHostAddress& host, quint16 port, int timeoutMs);
    void close();
    bool isOpen() const override {
        return socket_.state() == QAbstractSocket::ConnectedState || socket_.bytesAvailable() > 0;
    }
    QByteArray readWaiting(qint64 maxBytes) override;

private:
    QTcpSocket socket_;
};

class UdpGpsSource : public GpsSource {
public:
    static constexpr int MaxDatagram = 255;
    // Binds any local address at `port`, sharing it, and joins `group` (on `iface` when it is valid,
    // else on any interface); a group that cannot be joined leaves plain datagrams to the port.
    bool open(const QHostAddress& group, quint16 port, const QNetworkInterface& iface);
    void close();
    bool isOpen() const override { return socket_.state() == QAbstractSocket::BoundState; }
    // One waiting datagram of up to 255 bytes with a CR added, so that its last sentence ends even
    // without a line end; `maxBytes` is not needed, a datagram is small.
    QByteArray readWaiting(qint64 maxBytes) override;

private:
    QUdpSocket socket_;
};

}  // namespace orv
