// Serial, TCP and UDP GPS sources.
#include "GpsSources.h"

#include <QFileInfo>
#include <algorithm>
#include <utility>

#ifdef __linux__
#include <linux/filter.h>
#include <sys/socket.h>
#endif

#include "Paths.h"

namespace orv {

QString SerialDeviceOf(int n) {
    const QString named = UserDataFolder() + QStringLiteral("COM%1").arg(n);
    if (QFileInfo::exists(named)) return QFileInfo(named).canonicalFilePath();
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
}

namespace {

// The serial port's error in words, with the system's own text after it.
QString SerialFailure(const QSerialPort& port) {
    QString why;
    switch (port.error()) {
        case QSerialPort::DeviceNotFoundError: why = QStringLiteral("the device does not exist"); break;
        case QSerialPort::PermissionError:
            why = QStringLiteral("access is refused (another program holds the port, or this user may not use it)");
            break;
        case QSerialPort::OpenError: why = QStringLiteral("the port is open already"); break;
        case QSerialPort::UnsupportedOperationError: why = QStringLiteral("the device takes no such setting"); break;
        default: why = QStringLiteral("the system refuses it"); break;
    }
    const QString system = port.errorString();
    return system.isEmpty() ? why : why + QStringLiteral(" (") + system + QLatin1Char(')');
}

}  // namespace

SerialGpsSource::OpenResult SerialGpsSource::open(const QString& device, qint32 bitRate) {
    close();
    failure_.clear();
    port_.setPortName(device);
    port_.setReadBufferSize(GpsReadBufferSize);
    if (!port_.open(QIODevice::ReadWrite)) {
        failure_ = SerialFailure(port_);
        return OpenResult::Refused;
    }
    const bool line = port_.setBaudRate(bitRate) && port_.setDataBits(QSerialPort::Data8) &&
                      port_.setParity(QSerialPort::NoParity) && port_.setStopBits(QSerialPort::OneStop) &&
                      port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!line) failure_ = SerialFailure(port_);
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

namespace {

// The address of this computer that datagrams to `host` leave from, as the system's routes choose it
// (null when there is no route).
QHostAddress LocalAddressTowards(const QHostAddress& host) {
    QUdpSocket probe;
    probe.connectToHost(host, 9);  // no datagram is sent: a UDP connect only chooses the route
    return probe.state() == QAbstractSocket::ConnectedState ? probe.localAddress() : QHostAddress();
}

// Has the system drop every datagram of the socket whose IPv4 source is not `sender`, before it is
// queued. Linux only; false where it cannot be done.
bool FilterSenderInTheSystem(qintptr descriptor, const QHostAddress& sender) {
#ifdef __linux__
    bool v4 = false;
    const quint32 address = sender.toIPv4Address(&v4);
    if (!v4 || descriptor < 0) return false;
    // Load the IPv4 source address (offset 12 of the network header), accept it when it is the
    // sender's, drop the datagram otherwise.
    sock_filter code[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, static_cast<__u32>(SKF_NET_OFF + 12)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, address, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, 0xFFFFFFFFu),
        BPF_STMT(BPF_RET | BPF_K, 0),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof code / sizeof code[0]), code};
    return setsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program) == 0;
#else
    Q_UNUSED(descriptor);
    Q_UNUSED(sender);
    return false;
#endif
}

}  // namespace

bool UdpGpsSource::open(const QHostAddress& host, quint16 port, const QNetworkInterface& iface) {
    close();
    constexpr auto mode = QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint;
    const bool oneSender =
        !host.isMulticast() && !host.isNull() && host != QHostAddress::AnyIPv4 && !host.isBroadcast();
    // A sender on this computer reaches the socket through the loopback interface only: bound there,
    // nothing from another computer arrives at all. A sender elsewhere may send to this computer's
    // address or broadcast on its network, so the socket stays on every address for it.
    QHostAddress local;
    if (oneSender) {
        const QHostAddress towards = LocalAddressTowards(host);
        if (towards.isLoopback()) local = towards;
    }
    // A group's socket is bound to the group where the platform allows it, so that only what is sent
    // to the group arrives.
    const QHostAddress first = host.isMulticast() ? host : local;
    if (!(!first.isNull() && socket_.bind(first, port, mode)) && !socket_.bind(QHostAddress::AnyIPv4, port, mode))
        return false;
    if (host.isMulticast()) {
        if (iface.isValid())
            socket_.joinMulticastGroup(host, iface);
        else
            socket_.joinMulticastGroup(host);
    } else if (oneSender) {
        sender_ = host;
        systemFilter_ = FilterSenderInTheSystem(socket_.socketDescriptor(), host);
    }
    return true;
}

void UdpGpsSource::close() {
    socket_.abort();
    sender_.clear();
    systemFilter_ = false;
}

QByteArray UdpGpsSource::readWaiting(qint64 maxBytes) {
    QByteArray out;
    qint64 spent = 0;
    int dropped = 0;
    char d[MaxDatagram];
    while (socket_.hasPendingDatagrams()) {
        const qint64 size = std::clamp<qint64>(socket_.pendingDatagramSize(), 0, MaxDatagram) + 1;
        // At least one datagram per read, however small the budget.
        if (spent > 0 && spent + size > maxBytes) break;
        QHostAddress from;
        const qint64 n = socket_.readDatagram(d, MaxDatagram, &from);
        if (n < 0) break;
        // Another sender's datagram is dropped before it costs anything of the budget.
        if (!sender_.isNull() && !from.isEqual(sender_, QHostAddress::TolerantConversion)) {
            if (++dropped >= MaxDroppedPerRead) break;
            continue;
        }
        spent += n + 1;
        out.append(d, n);
        out.append('\r');
    }
    return out;
}

}  // namespace orv
