// The packet-node link over QTcpSocket, serviced by the poll tick.
#include "PacketNode.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <utility>

#include "AppSettings.h"
#include "HeardStations.h"
#include "LinkClock.h"
#include "LinkHandles.h"
#include "LiveLinks.h"

Q_LOGGING_CATEGORY(lcAprs, "orvesa.aprs")

namespace orv {

AprsFrameBuffer AprsFrame;

namespace {

// The link: the socket (deleted later, so that it may go inside its own signals), whether the
// connection is made and the request sent, and the context of a lookup or connect under way.
struct NodeLink {
    QTcpSocket* socket = nullptr;
    bool listening = false;
    std::unique_ptr<QObject> pending;
};

NodeLink& Node() {
    static NodeLink link;
    return link;
}

// Drops the lookup or connect under way. Deleted later: this may run inside one of its own signals.
void DropPending() {
    if (QObject* p = Node().pending.release()) p->deleteLater();
}

// True while `ctx` is the lookup or connect under way (an answer for an older one is dropped).
bool Current(const QObject* ctx) {
    return ctx && Node().pending.get() == ctx;
}

void CloseNode() {
    NodeLink& n = Node();
    DropPending();
    n.listening = false;
    if (QTcpSocket* s = std::exchange(n.socket, nullptr)) {
        s->disconnect();
        s->abort();
        s->deleteLater();
    }
}

void ShowRxLamp() {
    ShowLamp(2, true);
    LampOffTime[2] = LinkNow() + 1;
}

void ConnectFailed() {
    links::Status(QStringLiteral("Not able to connect to Packet node"));
    CloseNode();
}

// The connection is made: the monitor request goes out once.
void Connected() {
    NodeLink& n = Node();
    const QByteArray request = AgwMonitorRequest();
    if (n.socket->write(request) != request.size() || !n.socket->flush()) {
        ConnectFailed();
        return;
    }
    DropPending();
    n.listening = true;
    links::Status(QStringLiteral("Listening to Packet node"));
    ShowRxLamp();
}

void StartConnect(const QHostAddress& address, quint16 port) {
    NodeLink& n = Node();
    links::Status(QStringLiteral("Trying to connect ") + AprsHost + QStringLiteral(" ..."));
    n.socket = new QTcpSocket;
    n.socket->setReadBufferSize(64 * 1024);
    QObject* ctx = n.pending.get();
    QObject::connect(n.socket, &QAbstractSocket::connected, ctx, [ctx] {
        if (Current(ctx)) Connected();
    });
    QObject::connect(n.socket, &QAbstractSocket::errorOccurred, ctx, [ctx] {
        if (Current(ctx)) ConnectFailed();
    });
    auto* timer = new QTimer(ctx);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, ctx, [ctx] {
        if (Current(ctx)) ConnectFailed();
    });
    timer->start(std::max(LinkOptions().tcpConnectTimeoutMs, 1));
    n.socket->connectToHost(address, port);
}

}  // namespace

QByteArray AgwMonitorRequest() {
    // Radio port 0, kind "m", then reserved bytes, both calls, data length 0 and the user field.
    QByteArray request(36, '\0');
    request[4] = 'm';
    return request;
}

bool PacketNodeOpen() {
    return Node().listening;
}

bool PacketNodeConnecting() {
    return Node().pending != nullptr;
}

void ClosePacketNode() {
    CloseNode();
}

void ConnectPacketNode() {
    CloseNode();
    if (AprsMode > 0) {
        // A port outside 1..65535 is no port (it is never cut to its low 16 bits).
        if (AprsPort < 1 || AprsPort > 65535) {
            ConnectFailed();
        } else {
            // The lookup and the connect run on from the event loop; the signals of the socket and the
            // timer are tied to `pending`, so a new connect or a close drops them.
            Node().pending = std::make_unique<QObject>();
            const auto port = static_cast<quint16>(AprsPort);
            QObject* ctx = Node().pending.get();
            LookUpHost(AprsHost, ctx, [port, ctx](const QHostAddress& address) {
                if (!Current(ctx)) return;
                if (address.isNull())
                    ConnectFailed();
                else
                    StartConnect(address, port);
            });
        }
    }
    if (GpsBit(GpsMulticast)) ShowRxLamp();
}

bool PollPacketNode() {
    QTcpSocket* socket = Node().listening ? Node().socket : nullptr;
    if (!socket) return false;
    const qint64 waiting = socket->bytesAvailable();
    if (waiting <= 0) {
        if (socket->state() != QAbstractSocket::ConnectedState) {
            // The node closed the connection (or it broke): say so once and close our end.
            qCInfo(lcAprs) << "packet node closed the connection:" << socket->errorString();
            links::Status(QStringLiteral("Packet link error"));
            CloseNode();
            ColourLamp(2, LampRed);
        }
        return false;
    }
    const QByteArray bytes = socket->read(std::min(waiting, MaxPacketBytesPerPoll));
    if (bytes.isEmpty()) return false;
    CutAprsFrames(AprsFrame, bytes.constData(), bytes.size(), [](int16_t last) {
        DecodeAprsPacket(last);
        links::Flash(2, 1);
    });
    return true;
}

void DecodeAprsPacket(int16_t last) {
    const AprsDecodeResult r = DecodeAprsFrame(AprsFrame, last);
    switch (r.kind) {
        case AprsDecodeResult::Kind::Dropped:
            qCInfo(lcAprs) << "frame without a usable source call dropped";
            return;
        case AprsDecodeResult::Kind::NoPosition:
            qCInfo(lcAprs).noquote() << "no position:" << r.statusText;
            links::Status(r.statusText);
            return;
        case AprsDecodeResult::Kind::Position:
            links::Status(r.statusText);
            PlaceAprsStation(r.report);
            return;
    }
}

void ResetAprs() {
    CloseNode();
    AprsFrame = AprsFrameBuffer{};
    HeardStations.clear();
    AprsNextUnit = 0;
}

}  // namespace orv
