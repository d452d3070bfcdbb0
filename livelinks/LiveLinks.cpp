// Program-wide state of the live links, the lamps, the socket layer and the start of the GPS links.
#include "LiveLinks.h"

#include <QHostInfo>
#include <QtGlobal>

#include "LinkClock.h"
#include "LinkHandles.h"
#include "PacketNode.h"

namespace orv {

// Holds the state that the live links share and starts, stops and resets them. StartGps closes the
// old links first and then opens either the playback log or the live links, as the option bits
// say. The windows are reached through installed callbacks, each tested before it is called here.
// Host names become IPv4 addresses either by waiting or through a callback.
std::array<StatusLampState, 3> StatusLamps{};
double LastTickTime = 0;
std::array<double, 3> LampOffTime{};
double NextTxTime = 0;
double NextRedrawTime = 0;
double NextReadTime = 0;
double InfoLabelTime = 0;
bool PositionsChanged = false;
int32_t SocketStartResult = 0;
QString SocketDescription;
QString UdpProtocolName;
QString LastGpsTime;
bool MonitorOpen = false;
NmeaAssembler Nmea;

namespace {
// Built on first use, so it is ready even when a static object of another file asks for it during
// start-up.
LiveLinkServices& Services() {
    static LiveLinkServices s;
    return s;
}
LiveLinkOptions& Options() {
    static LiveLinkOptions o;
    return o;
}
}  // namespace

namespace links {
Handles& Open() {
    static Handles h;
    return h;
}
void Status(const QString& text) {
    if (Services().statusText) Services().statusText(text);
}
// Only the end time and the colour are set here. A flash of 1 s at time 100 stores 101, and a new
// flash overwrites the pending end time.
void Flash(int lamp, double seconds) {
    LampOffTime[static_cast<size_t>(lamp)] = LinkNow() + seconds;
    ColourLamp(lamp, LampActive);
}
}  // namespace links

void SetLiveLinkServices(LiveLinkServices services) {
    Services() = std::move(services);
}
const LiveLinkServices& LinkServices() {
    return Services();
}
void SetLiveLinkOptions(LiveLinkOptions options) {
    Options() = std::move(options);
}
const LiveLinkOptions& LinkOptions() {
    return Options();
}

// The lamp number indexes the array unchecked and must be 0 to 2. The state is stored before the
// callback runs, so a window that reads StatusLamps there sees the new value.
void ShowLamp(int lamp, bool visible) {
    StatusLamps[static_cast<size_t>(lamp)].visible = visible;
    if (Services().lampChanged) Services().lampChanged(lamp);
}

void ColourLamp(int lamp, QRgb colour) {
    StatusLamps[static_cast<size_t>(lamp)].colour = colour;
    if (Services().lampChanged) Services().lampChanged(lamp);
}

void StartNetwork() {
    // Qt's sockets need no start of their own; the description names them for the channel's label.
    SocketStartResult = 0;
    SocketDescription = QStringLiteral("Qt Network ") + QLatin1String(qVersion());
    if (Services().pollTimer) Services().pollTimer(true);
}

void StopNetwork() {
    if (Services().pollTimer) Services().pollTimer(false);
    SocketStartResult = 0;
}

QString ResolveHost(const QString& name) {
    const QString host = name.trimmed();
    if (host.isEmpty()) return QString();
    QHostAddress literal;
    // Text of another address family also parses as a literal, so the protocol is tested as well.
    if (literal.setAddress(host) && literal.protocol() == QAbstractSocket::IPv4Protocol)
        return QHostAddress(literal.toIPv4Address()).toString();
    const QHostInfo info = QHostInfo::fromName(host);
    for (const QHostAddress& a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol) return a.toString();
    return QString();
}

void LookUpHost(const QString& name, QObject* context, std::function<void(const QHostAddress&)> done) {
    const QString host = name.trimmed();
    QHostAddress literal;
    // A blank name leaves the literal null, so done gets a null address. In this branch done runs
    // before LookUpHost returns, so the caller must have its own state ready beforehand.
    if (host.isEmpty() || (literal.setAddress(host) && literal.protocol() == QAbstractSocket::IPv4Protocol)) {
        done(literal.protocol() == QAbstractSocket::IPv4Protocol ? QHostAddress(literal.toIPv4Address())
                                                                  : QHostAddress());
        return;
    }
    if (!literal.isNull()) {
        done(QHostAddress());  // an address of another family: no IPv4 host
        return;
    }
    // The callback belongs to context, and destroying that object cancels it. The return after the
    // first IPv4 address keeps done to a single call.
    QHostInfo::lookupHost(host, context, [done = std::move(done)](const QHostInfo& info) {
        for (const QHostAddress& a : info.addresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                done(a);
                return;
            }
        done(QHostAddress());
    });
}

bool FindUdpProtocol(bool, bool) {
    // Qt makes IPv4 UDP sockets that can join groups on every platform it runs on.
    UdpProtocolName = QStringLiteral("UDP/IP");
    return true;
}

void StartGps() {
    CloseGpsLog();
    CloseGpsPort();
    CloseMulticast();
    // Drops a half-received sentence, so that its start is not joined to bytes from the next
    // source.
    Nmea.reset();
    const QString path = GpsLogPath(GPSlog);
    if (GpsBit(GpsPlayback)) {
        // A missing log opens nothing: the playback bit stays, so nothing plays and the live links
        // stay closed until the options are applied again.
        links::Open().log.openForReading(path);
    } else {
        // The channel must be opened before the GPS source: OpenMulticast begins with
        // CloseMulticast, which also resets localGps and gpsLookup and would undo a connection
        // made earlier.
        if (GpsBit(GpsSendMine) || GpsBit(GpsMulticast)) OpenMulticast();
        // The simulated output needs the port as well, so either bit opens the source.
        if (GpsBit(GpsUseLocal) || GpsBit(GpsSimulate)) {
            if (GpsBit(GpsNetSource))
                ConnectLocalGps();
            else
                OpenGpsPort(GPSserial, GPSspeed);
        }
        if (GpsBit(GpsRecord) && links::Open().log.openForAppending(path))
            links::Open().log.writeStartLine(QDateTime::currentDateTime());
    }
    NextReadTime = NextRedrawTime = NextTxTime = 0;
}

bool GpsLogReading() {
    return links::Open().log.isReading();
}
bool GpsLogWriting() {
    return links::Open().log.isWriting();
}
void CloseGpsLog() {
    links::Open().log.close();
}

void UnitPlaced(int unit) {
    PositionsChanged = true;
    // Sending does nothing when the channel is closed or the unit is not in the table, so no test
    // is needed here.
    if (GpsBit(GpsMulticast)) SendUnitPosition(static_cast<int16_t>(unit));
}

void ResetLiveLinks() {
    CloseGpsLog();
    links::Open().gpsPort.reset();
    links::Open().localGps.reset();
    // Destroying the lookup objects also cancels their pending answers, so a late one cannot
    // reopen a link after the reset.
    links::Open().gpsLookup.reset();
    links::Open().channelLookup.reset();
    links::Open().channel.reset();
    // Assigned directly, without lampChanged, so the windows are not told. Each lamp returns to
    // visible and red.
    StatusLamps = {};
    LastTickTime = 0;
    LampOffTime = {};
    NextTxTime = NextRedrawTime = NextReadTime = InfoLabelTime = 0;
    PositionsChanged = false;
    SocketStartResult = 0;
    SocketDescription.clear();
    UdpProtocolName.clear();
    LastGpsTime.clear();
    MonitorOpen = false;
    Nmea.reset();
    ResetAprs();
}

}  // namespace orv
