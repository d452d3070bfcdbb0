// Serial, TCP and UDP GPS sources.
#include "GpsSources.h"

#include <QFileInfo>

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

bool TcpGpsSource::connectTo(const QHostAddress& host, quint16 port, int timeoutMs) {
    close();
    socket_.setReadBufferSize(GpsReadBufferSize);
    if (host.isNull()) return false;
    socket_.connectToHost(host, port);
    if (socket_.waitForConnected(timeoutMs)) return true;
    close();
    return false;
}

void TcpGpsSource::close() {
    socket_.abort();
}

QByteArray TcpGpsSource::readWaiting(qint64 maxBytes) {
    const qint64 n = std::min(socket_.bytesAvailable(), maxBytes);
    return n > 0 ? socket_.read(n) : QByteArray();
}

bool UdpGpsSource::open(const QHostAddress& group, quint16 port, const QNetworkInterface& iface) {
    close();
    if (!socket_.bind(QHostAddress::AnyIPv4, port,
                      QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint))
        return false;
    if (group.isMulticast()) {
        if (iface.isValid())
            socket_.joinMulticastGroup(group, iface);
        else
            socket_.joinMulticastGroup(group);
    }
    return true;
}

void UdpGpsSource::close() {
    socket_.abort();
}

QByteArray UdpGpsSource::readWaiting(qint64) {
    if (!socket_.hasPendingDatagrams()) return {};
    QByteArray d(MaxDatagram, Qt::Uninitialized);
    const qint64 n = socket_.readDatagram(d.data(), MaxDatagram);
    if (n < 0) return {};
    d.resize(n);
    d.append('\r');
    return d;
}

}  // namespace orv
