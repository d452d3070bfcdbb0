// The multicast position exchange: opening the channel, sending units, applying received positions
// and logging the channel.
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

#include "LinkClock.h"
#include "LinkHandles.h"
#include "PacketNode.h"
#include "LiveLinks.h"
#include "MapData.h"
#include "NetModel.h"
#include "Paths.h"
#include "PicText.h"
#include "PositionDatagram.h"
#include "Task.h"

namespace orv {

using links::Open;

namespace {
bool IsDottedAddress(const QString& text) {
    static const QRegularExpression dotted(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$"));
    return dotted.match(text).hasMatch() && !QHostAddress(text).isNull();
}

struct Taken {
    QByteArray data;
    QString line;
};
std::optional<Taken> TakeDatagram() {
    if (!MulticastOpen()) return std::nullopt;
    const auto d = Open().channel->receive();
    if (!d) return std::nullopt;
    return Taken{d->data, BuildMonitorLine(d->data, LastGpsTime, d->sender, QTime::currentTime())};
}
}  // namespace

bool MulticastOpen() {
    return Open().channel && Open().channel->isOpen();
}

namespace {
// The channel's socket is made: the lamps of what it serves light up.
void ChannelOpened(std::unique_ptr<MulticastChannel> channel) {
    Open().channel = std::move(channel);
    if (GpsBit(GpsSendMine) || GpsBit(GpsMulticast)) {
        ShowLamp(1, true);
        LampOffTime[1] = LinkNow() + 1;
    }
    if (GpsBit(GpsMulticast)) {
        ShowLamp(2, true);
        LampOffTime[2] = LinkNow() + 1;
    }
}

void OpenOnGroup(const QHostAddress& group, quint16 port) {
    auto channel = std::make_unique<MulticastChannel>();
    channel->bind(port, group);
    channel->setDestination(group, port);
    if (!channel->joinGroup(group, LinkOptions().multicastInterface))
        links::Status(QStringLiteral("Cannot access group, unicast in use."));
    channel->setTimeToLive(ClampRounded(GPSTTL, MinTtl, MaxTtl));
    ChannelOpened(std::move(channel));
}
}  // namespace

void OpenMulticast() {
    CloseMulticast();
    if (SocketStartResult != 0) {
        links::Status(QStringLiteral("Failed to initialize WinSock 2!"));
        return;
    }
    const qsizetype nul = SocketDescription.left(32).indexOf(QChar(0));
    if (nul >= 0) links::Status(SocketDescription.left(nul));
    FindUdpProtocol(false, true);
    const auto port = static_cast<quint16>(ClampRounded(GPSport, MinPort, MaxPort));
    links::Status(QStringLiteral("Ready to receive ..."));
    if (GPSudp == QLatin1String("255.255.255.255")) {
        auto channel = std::make_unique<MulticastChannel>();
        channel->bind(port);
        // Qt's UDP sockets may broadcast.
        channel->setDestination(QHostAddress::Broadcast, port);
        ChannelOpened(std::move(channel));
        return;
    }
    if (IsDottedAddress(GPSudp)) {
        OpenOnGroup(QHostAddress(GPSudp), port);
        return;
    }
    // A group given by name: looked up without waiting; the channel opens when the answer comes.
    const QString resolving = QStringLiteral("Resolving ") + GPSudp + QStringLiteral("...");
    links::Status(resolving);
    Open().channelLookup = std::make_unique<QObject>();
    LookUpHost(GPSudp, Open().channelLookup.get(), [resolving, port](const QHostAddress& group) {
        if (group.isNull())
            links::Status(resolving + QStringLiteral("Error!"));
        else
            OpenOnGroup(group, port);
    });
}

void CloseMulticast() {
    ColourLamp(1, LampRed);
    Open().channelLookup.reset();
    Open().channel.reset();
    ShowLamp(1, false);
    // The packet-node link, when there is one, keeps the "Rx" lamp.
    if (!PacketNodeOpen()) {
        ColourLamp(2, LampRed);
        ShowLamp(2, false);
    }
    Open().localGps.reset();
    Open().gpsLookup.reset();
}

void SendUnitPosition(int16_t unit) {
    if (!MulticastOpen() || !Units.contains(unit)) return;
    const UnitRecord& u = Units(unit);
    Open().channel->send(BuildPositionDatagram(unit, u.Longitude, u.Latitude, u.Name, LastGpsTime));
    links::Flash(1, 1);
}

QString ReceiveMulticast() {
    const auto taken = TakeDatagram();
    return taken ? taken->line : QString();
}

bool PollMulticast() {
    const auto taken = TakeDatagram();
    if (!taken || !GpsBit(GpsMulticast)) return false;
    QString line = taken->line;
    int row = 0;
    if (!taken->data.startsWith('$')) {
        const auto p = DecodePositionDatagram(taken->data);
        // Only a position line names a unit: junk that begins with a unit's digits is not shown as
        // that unit's last line.
        if (p) row = p->unit;
        if (!p || !Units.contains(p->unit) || p->unit == GPSunit) {
            // Not a position line of another unit of this table: shown and logged, nothing moves.
            line += QLatin1Char('*');
        } else {
            UnitRecord& u = Units(p->unit);
            u.Name = FixedName(p->name, UnitRecord::NameLength);
            if (u.Longitude != p->longitude || u.Latitude != p->latitude) {
                PositionsChanged = true;
                u.Longitude = p->longitude;
                u.Latitude = p->latitude;
                float col = 0, row = 0, elevation = 0;
                if (GetElevationAt(u.Longitude, u.Latitude, col, row, elevation)) u.Elevation = elevation;
                if (TaskState == 0 && !GpsBit(GpsRedraw) && LinkServices().drawUnits)
                    LinkServices().drawUnits(static_cast<int16_t>(p->unit), 1);
            }
            u.Enabled = -1;
            const qsizetype bracket = line.indexOf(QLatin1Char('['), 52);
            if (!MonitorOpen && bracket >= 0)
                links::Status(QStringLiteral("UDP Rx ") + line.mid(bracket, 17) +
                              QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
            line += QLatin1Char(' ');
        }
    }
    links::Flash(2, 1);
    LogMulticast(line, row);
    return true;
}

QString MulticastLogPath() {
    const QString mine = GPSunit > 0 && Units.contains(GPSunit) ? Units(GPSunit).Name : QString();
    return UserDataFolder() + MulticastLogName(mine, QDate::currentDate());
}

void LogMulticast(const QString& line) {
    LogMulticast(line, MonitorRow(line));
}

void LogMulticast(const QString& line, int row) {
    if (MonitorOpen && LinkServices().monitorChange) LinkServices().monitorChange(row, MonitorRowText(line));
    if (GpsBit(GpsRecordAll)) {
        // Opened and closed for each line, so the log can be read while the program runs.
        QFile log(MulticastLogPath());
        if (log.open(QIODevice::WriteOnly | QIODevice::Append)) log.write(pictext::ToCp1252(line) + "\r\n");
    }
}

}  // namespace orv
