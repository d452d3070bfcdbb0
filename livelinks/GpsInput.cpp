// GPS input: the serial, TCP and UDP sources, sentence assembly, moving my unit, the simulated output.
#include <QDateTime>

#include "LinkClock.h"
#include "LinkHandles.h"
#include "LiveLinks.h"
#include "MapData.h"
#include "NetModel.h"

namespace orv {

using links::Open;

// Keeps one GPS source, a serial port or a network link, and moves the user's unit with the
// sentences it delivers. OpenGpsPort and ConnectLocalGps set up the sources held in Open();
// ReadGps, called repeatedly, takes waiting bytes, has the shared Nmea assembler join them, and
// passes each completed sentence to ParseNmea. Lamp 0 and its off time are shared by all of these,
// and the serial port also carries the simulated output.
bool GpsPortOpen() {
    return Open().gpsPort && Open().gpsPort->isOpen();
}

bool LocalGpsOpen() {
    return Open().localGps != nullptr;
}

void CloseGpsPort() {
    ColourLamp(0, LampRed);
    Open().gpsPort.reset();
    ShowLamp(0, false);
}

// The old port is closed before the new settings are checked, so a refused number or rate leaves
// no port open.
void OpenGpsPort(int16_t port, int32_t bitRate) {
    if (Open().gpsPort) CloseGpsPort();
    ShowLamp(0, true);
    // A port that cannot serve says so in the status text: the red lamp alone does not tell why.
    const QString named = QStringLiteral("GPS port %1").arg(port);
    if (port < 1 || port > 98) {
        links::Status(named + QStringLiteral(" cannot be opened: GPS ports are numbered 1 to 98."));
        return;
    }
    // This is a range test: any rate from 4800 to 9600 passes, and the port itself decides on it
    // below.
    if (bitRate < 4800 || bitRate > 9600) {
        links::Status(named + QStringLiteral(" cannot be opened at %1 bit/s: the GPS takes 4800 to 9600 bit/s.")
                                  .arg(bitRate));
        return;
    }
    auto serial = std::make_unique<SerialGpsSource>();
    const QString device = SerialDeviceOf(port);
    const auto result = serial->open(device, bitRate);
    // Refused drops the new source on return. LineRefused only reports the reason, and the port is
    // kept.
    if (result == SerialGpsSource::OpenResult::Refused) {
        links::Status(named + QStringLiteral(" (") + device + QStringLiteral(") cannot be opened: ") +
                      serial->failure() + QLatin1Char('.'));
        return;
    }
    if (result == SerialGpsSource::OpenResult::LineRefused)
        links::Status(named + QStringLiteral(" (") + device +
                      QStringLiteral(") is open, but it does not take %1 bit/s, 8 data bits, no parity and 1 stop "
                                     "bit: ")
                          .arg(bitRate) +
                      serial->failure() + QLatin1Char('.'));
    Open().gpsPort = std::move(serial);
    // A line the port refused leaves it open but unlit.
    if (result == SerialGpsSource::OpenResult::Opened) LampOffTime[0] = LinkNow() + 1;
}

void ConnectLocalGps() {
    Open().localGps.reset();
    // A lookup or connect still under way for the source before is dropped with its context.
    Open().gpsLookup = std::make_unique<QObject>();
    // udp and port are fixed here and captured by value, so a setting changed during the lookup
    // does not alter the connection being made.
    const auto port = static_cast<quint16>(ClampRounded(LocalGPSport, MinPort, MaxPort));
    const bool udp = GpsBit(GpsNetUdp);
    if (udp) FindUdpProtocol(false, true);
    ShowLamp(0, true);
    // The lookup and the connect run on from the event loop; the lamp stays red until the link is made.
    LookUpHost(LocalGPSHost, Open().gpsLookup.get(), [udp, port](const QHostAddress& host) {
        if (udp) {
            // A host that does not resolve leaves the source closed (no message, as for a failed bind).
            auto source = std::make_unique<UdpGpsSource>();
            if (!host.isNull() && source->open(host, port, LinkOptions().multicastInterface)) {
                Open().localGps = std::move(source);
                LampOffTime[0] = LinkNow() + 1;
            }
            return;
        }
        if (host.isNull()) {
            links::Status(QStringLiteral("GPS connexion error"));
            return;
        }
        auto tcp = std::make_unique<TcpGpsSource>();
        TcpGpsSource* made = tcp.get();
        tcp->connectTo(host, port, LinkOptions().tcpConnectTimeoutMs, [made](bool connected) {
            // The result counts only while this source is still the stored one; a later
            // ConnectLocalGps resets it, and the pointer is only compared here.
            if (Open().localGps.get() != made) return;
            if (connected) {
                LampOffTime[0] = LinkNow() + 1;
                return;
            }
            links::Status(QStringLiteral("GPS connexion error"));
            ColourLamp(0, LampRed);
            Open().localGps.reset();
        });
        Open().localGps = std::move(tcp);
    });
}

// True means that the sentence was decoded, even when there is no unit to move. A fix without a
// time keeps the last time known.
bool ParseNmea(const QString& sentence) {
    const std::optional<NmeaFix> fix = DecodeNmea(sentence, GpsBit(GpsUseGga));
    if (!fix) return false;
    if (!fix->utc.isEmpty()) LastGpsTime = fix->utc;
    if (GPSunit > 0 && Units.contains(GPSunit)) {
        UnitRecord& u = Units(GPSunit);
        // Only a changed position touches the unit and raises PositionsChanged, so a repeated fix
        // does not. If no elevation is found, the old one stays.
        if (u.Longitude != fix->longitude || u.Latitude != fix->latitude) {
            u.Longitude = fix->longitude;
            u.Latitude = fix->latitude;
            float col = 0, row = 0, elevation = 0;
            if (GetElevationAt(u.Longitude, u.Latitude, col, row, elevation)) u.Elevation = elevation;
            u.Enabled = -1;
            PositionsChanged = true;
        }
    }
    links::Status(NmeaStatusText(*fix));
    return true;
}

// Only the source chosen by the settings is read, up to MaxGpsBytesPerTick bytes a call. The
// assembler outlives the call, so a sentence may arrive in pieces. The result is true for a
// completed sentence even if it could not be decoded.
bool ReadGps() {
    if (!GpsBit(GpsUseLocal)) return false;
    QByteArray bytes;
    if (GpsBit(GpsNetSource)) {
        if (Open().localGps) bytes = Open().localGps->readWaiting(MaxGpsBytesPerTick);
    } else if (GpsPortOpen()) {
        bytes = Open().gpsPort->readWaiting(MaxGpsBytesPerTick);
    }
    bool completed = false;
    for (char b : bytes) {
        const auto result = Nmea.feed(b, GpsBit(GpsChecksum));
        if (result != NmeaAssembler::Result::Completed) continue;
        const QString sentence = QString::fromLatin1(Nmea.Text);
        const double now = LinkNow();
        if (ParseNmea(sentence)) {
            LampOffTime[0] = now + 1;
            // Only decoded sentences are recorded.
            if (GpsBit(GpsRecord)) Open().log.writeLine(sentence);
        } else if (static_cast<float>(now) > static_cast<float>(LampOffTime[0])) {
            // An undecoded sentence lights the lamp for 0.2 instead of 1, and only once the off
            // time has passed, so it never shortens the light of a good one: at 10.2 an off time
            // of 10.9 stays.
            LampOffTime[0] = now + 0.2;
        }
        ColourLamp(0, LampActive);
        completed = true;
    }
    return completed;
}

// Writes to the serial port only, never to a network source, and needs a valid unit, whose
// position is sent with the current UTC time.
void SendSimulatedRmc() {
    if (!GpsPortOpen() || GPSunit <= 0 || !Units.contains(GPSunit)) return;
    const UnitRecord& u = Units(GPSunit);
    const QByteArray sentence = BuildSimulatedRmc(u.Latitude, u.Longitude, QDateTime::currentDateTimeUtc());
    if (!sentence.isEmpty()) Open().gpsPort->write(sentence);
}

}  // namespace orv
