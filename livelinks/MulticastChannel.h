// The UDP socket of the multicast position channel: bound to the channel's port on the group's
// address where the platform allows (so that only datagrams sent to the group arrive), else on any
// local address; member of the group (or sending to the broadcast address), reading without waiting.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QUdpSocket>
#include <optional>

namespace orv {

class MulticastChannel {
public:
    // Binds `port`, sharing it with other copies of the program on this computer: on `group` when it
    // is a multicast address and the platform lets a socket bind one, else on any local address. A
    // port that cannot be bound still sends (from a port of the system's choice).
    bool bind(quint16 port, const QHostAddress& group = QHostAddress());
    // The address the socket is bound to (null while unbound).
    QHostAddress boundAddress() const { return socket_.localAddress(); }
    // Joins `group` on `iface` (any interface when invalid) and sends there from then on.
    bool joinGroup(const QHostAddress& group, const QNetworkInterface& iface);
    void setTimeToLive(int ttl);
    void setDestination(const QHostAddress& address, quint16 port);
    void close();
    bool isOpen() const { return open_; }

    // Sends the bytes to the destination; a failing send is not reported.
    void send(const QByteArray& bytes);

    struct Datagram {
        QByteArray data;
        QHostAddress sender;
    };
    static constexpr int MaxDatagram = 1536;
    // One waiting datagram of up to 1536 bytes; nothing when none waits or the channel is closed.
    std::optional<Datagram> receive();

private:
    QUdpSocket socket_;
    QHostAddress destination_;
    quint16 port_ = 0;
    bool open_ = false;
};

}  // namespace orv
