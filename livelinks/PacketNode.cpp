// The packet-node link over QTcpSocket, serviced by the poll tick.
#include "PacketNode.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QTcpSocket>
#include <memory>

#include "AppSettings.h"
#include "HeardStations.h"
#include "LinkClock.h"
#include "LinkHandles.h"
#include "LiveLinks.h"

Q_LOGGING_CATEGORY(lcAprs, "orvesa.aprs")

namespace orv {

AprsFrameBuffer AprsFrame;

namespace {

std::unique_ptr<QTcpSocket>& Node() {
    static std::unique_ptr<QTcpSocket> socket;
    return socket;
}

void CloseNode() {
    if (Node()) {
        Node()->abort();
        Node().reset();
    }
}

void ShowRxLamp() {
    ShowLamp(2, true);
    LampOffTime[2] = LinkNow() + 1;
}

}  // namespace

QByteArray AgwMonitorRequest() {
    // Radio port 0, kind "m", then reserved bytes, both calls, data length 0 and the user field.
    QByteArray request(36, '\0');
    request[4] = 'm';
    return request;
}

bool PacketNodeOpen() {
    return Node() != nullptr;
}

void ClosePacketNode() {
    CloseNode();
}

void ConnectPacketNode() {
    CloseNode();
    bool listening = false;
    if (AprsMode > 0) {
        // A port outside 1..65535 is no port (it is never cut to its low 16 bits).
        const bool portValid = AprsPort >= 1 && AprsPort <= 65535;
        QHostAddress address;
        if (portValid) {
            const QString host = AprsHost.trimmed();
            if (!address.setAddress(host) || address.protocol() != QAbstractSocket::IPv4Protocol)
                address = QHostAddress(ResolveHost(AprsHost));
        }
        if (portValid && !address.isNull()) {
            links::Status(QStringLiteral("Trying to connect ") + AprsHost + QStringLiteral(" ..."));
            QCoreApplication::processEvents();
            auto socket = std::make_unique<QTcpSocket>();
            socket->setReadBufferSize(64 * 1024);
            socket->connectToHost(address, static_cast<quint16>(AprsPort));
            if (socket->waitForConnected(LinkOptions().tcpConnectTimeoutMs)) {
                const QByteArray request = AgwMonitorRequest();
                if (socket->write(request) > 0 && socket->flush()) {
                    Node() = std::move(socket);
                    links::Status(QStringLiteral("Listening to Packet node"));
                    listening = true;
                }
            }
        }
    }
    if (!listening) {
        if (AprsMode > 0) links::Status(QStringLiteral("Not able to connect to Packet node"));
        CloseNode();
    }
    if (PacketNodeOpen() || GpsBit(GpsMulticast)) ShowRxLamp();
}

bool PollPacketNode() {
    QTcpSocket* socket = Node().get();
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
