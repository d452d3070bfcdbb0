// The channel's UDP socket.
#include "MulticastChannel.h"

#include <QVariant>

namespace orv {

bool MulticastChannel::bind(quint16 port, const QHostAddress& group) {
    close();
    open_ = true;
    constexpr auto mode = QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint;
    // Bound to the group, the socket receives only what is sent to the group: datagrams sent to this
    // computer's own addresses at the port stay out. Platforms that refuse such a bind get any address.
    if (group.isMulticast() && socket_.bind(group, port, mode)) return true;
    return socket_.bind(QHostAddress::AnyIPv4, port, mode);
}

bool MulticastChannel::joinGroup(const QHostAddress& group, const QNetworkInterface& iface) {
    if (!group.isMulticast() || socket_.state() != QAbstractSocket::BoundState) return false;
    if (!iface.isValid()) return socket_.joinMulticastGroup(group);
    socket_.setMulticastInterface(iface);
    return socket_.joinMulticastGroup(group, iface);
}

void MulticastChannel::setTimeToLive(int ttl) {
    socket_.setSocketOption(QAbstractSocket::MulticastTtlOption, QVariant(ttl));
}

void MulticastChannel::setDestination(const QHostAddress& address, quint16 port) {
    destination_ = address;
    port_ = port;
}

void MulticastChannel::close() {
    socket_.abort();
    open_ = false;
}

void MulticastChannel::send(const QByteArray& bytes) {
    if (!open_ || destination_.isNull()) return;
    socket_.writeDatagram(bytes, destination_, port_);
}

std::optional<MulticastChannel::Datagram> MulticastChannel::receive() {
    if (!open_ || socket_.state() != QAbstractSocket::BoundState || !socket_.hasPendingDatagrams())
        return std::nullopt;
    Datagram d;
    d.data.resize(MaxDatagram);
    const qint64 n = socket_.readDatagram(d.data.data(), MaxDatagram, &d.sender);
    if (n < 0) return std::nullopt;
    d.data.resize(n);
    return d;
}

}  // namespace orv
