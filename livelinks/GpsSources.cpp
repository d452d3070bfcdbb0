// Serial, TCP and UDP GPS sources.
#include "GpsSources.h"

#include <QFileInfo>
#include <algorithm>
#include <utility>

#include "Paths.h"

namespace orv {

QString SerialDeviceOf(int n) {
    const QString named = UserDataFolder() + QStringLiteral("COM%1").arg(n);
    if (QFileInfo::exists(named)) return QFileInfo(named).canonicalFilePath();
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
}

SerialGpsSource::OpenResult SerialGpsSource::open(const QString& device, qint32 bitRate) {
    close();
    port_.setPortName(device);
    port_.setReadBufferSize(GpsReadBufferSize);
    if (!port_.open(QIODevice::ReadWrite)) return OpenResult::Refused;
    const bool line = port_.setBaudRate(bitRate) && port_.setDataBits(QSerialPort::Data8) &&
                      port_.setParity(QSerialPort::NoParity) && port_.setStopBits(QSerialPort::OneStop) &&
                      port_.setFlowControl(QSerialPort::NoFlowControl);
    return line ? OpenResult::Opened : OpenResult::LineRefused;
}

void SerialGpsSource::close() {
    if (port_.isOpen()) port_.close();
}

QByteArray SerialGpsSource::readWaiting(qint64 maxBytes) {
    if (!port_.isOpen()) return {};
    const qint64 n = std::min(port_.bytesAvailable(), maxBytes);
    return n > 0 ? port_.read(n) : QByteArray();
}

void SerialGpsSource::write(const QByteArray& bytes) {
    if (!port_.isOpen()) return;
    port_.write(bytes);
    port_.flush();
}

TcpGpsSource::TcpGpsSource() : socket_(new QTcpSocket), timer_(new QTimer) {
    socket_->setReadBufferSize(GpsReadBufferSize);
    timer_->setSingleShot(true);
    QObject::connect(socket_, &QAbstractSocket::connected, socket_, [this] { finish(true); });
    QObject::connect(socket_, &QAbstractSocket::errorOccurred, socket_, [this] {
        if (done_) finish(false);
    });
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] { finish(false); });
}

TcpGpsSource::~TcpGpsSource() {
    done_ = nullptr;
    socket_->disconnect();
    timer_->disconnect();
    socket_->abort();
    timer_->stop();
    socket_->deleteLater();
    timer_->deleteLater();
}

void TcpGpsSource::connectTo(const QHostAddress& host, quint16 port, int timeoutMs,
                             std::function<void(bool)> done) {
    close();
    done_ = std::move(done);
    timer_->start(std::max(timeoutMs, 1));
    socket_->connectToHost(host, port);
}

bool TcpGpsSource::connecting() const {
    return done_ != nullptr;
}

void TcpGpsSource::finish(bool connected) {
    timer_->stop();
    if (!connected) socket_->abort();
    // Taken out first: `done` may destroy this source.
    const std::function<void(bool)> done = std::exchange(done_, nullptr);
    if (done) done(connected);
}

void TcpGpsSource::close() {
    done_ = nullptr;
    timer_->stop();
    socket_->abort();
}

QByteArray TcpGpsSource::readWaiting(qint64 maxBytes) {
    const qint64 n = std::min(socket_->bytesAvailable(), maxBytes);
    return n > 0 ? socket_->read(n) : QByteArray();
}

bool UdpGpsSource::open(const QHostAddress& host, quint16 port, const QNetworkInterface& iface) {
    close();
    constexpr auto mode = QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint;
    // A group's socket is bound to the group where the platform allows it, so that only what is sent
    // to the group arrives.
    if (!(host.isMulticast() && socket_.bind(host, port, mode)) && !socket_.bind(QHostAddress::AnyIPv4, port, mode))
        return false;
    if (host.isMulticast()) {
        if (iface.isValid())
            socket_.joinMulticastGroup(host, iface);
        else
            socket_.joinMulticastGroup(host);
    } else if (!host.isNull() && host != QHostAddress::AnyIPv4 && !host.isBroadcast()) {
        sender_ = host;
    }
    return true;
}

void UdpGpsSource::close() {
    socket_.abort();
    sender_.clear();
}

QByteArray UdpGpsSource::readWaiting(qint64 maxBytes) {
    QByteArray out;
    qint64 spent = 0;
    char d[MaxDatagram];
    while (socket_.hasPendingDatagrams()) {
        const qint64 size = std::clamp<qint64>(socket_.pendingDatagramSize(), 0, MaxDatagram) + 1;
        // At least one datagram per read, however small the budget.
        if (spent > 0 && spent + size > maxBytes) break;
        QHostAddress from;
        const qint64 n = socket_.readDatagram(d, MaxDatagram, &from);
        if (n < 0) break;
        spent += n + 1;
        if (!sender_.isNull() && !from.isEqual(sender_, QHostAddress::TolerantConversion)) continue;
        out.append(d, n);
        out.append('\r');
    }
    return out;
}

}  // namespace orv
