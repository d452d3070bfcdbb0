// The live position links as the program runs them: the program-wide state of the GPS input, the
// GPS log, the multicast position channel and the simulated GPS output, the status lamps, and the
// poll tick that drives them all from the main window's timer. The APRS link is in PacketNode.h. The windows and the map drawing are
// reached through LiveLinkServices, so that everything here runs without them.
#pragma once

#include <QColor>
#include <QHostAddress>
#include <QObject>
#include <QNetworkInterface>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "HeardStations.h"
#include "LiveLinkSettings.h"
#include "Nmea.h"

namespace orv {

// ---- What the links need of the windows; each is skipped while not installed.
struct LiveLinkServices {
    std::function<void(int16_t unit, int16_t mode)> drawUnits;        // DrawUnits
    std::function<void()> drawNetworks;                               // DrawNetworks, all
    std::function<void()> refreshLinkWindow;                          // the link window's profile, when shown
    std::function<void(const QString& text)> statusText;              // the main window's status line
    std::function<void(int lamp)> lampChanged;                        // StatusLamps[lamp] changed
    std::function<void(int row, const QString& text)> monitorChange;  // the channel monitor's row
    std::function<void(bool armed)> pollTimer;                        // 200 ms ticks on or off
    std::function<void()> hideInfoLabels;                             // every picture window's info label
    std::function<void(const AprsPath& path)> drawAprsPath;           // an APRS report's path, every map
    std::function<void()> raiseInfoLabels;                            // visible info labels to the front
};
void SetLiveLinkServices(LiveLinkServices services);
const LiveLinkServices& LinkServices();

// Where the multicast channel and a UDP GPS source join their groups (any interface when invalid),
// and how long a TCP GPS source or the packet node may take to answer a connect.
struct LiveLinkOptions {
    QNetworkInterface multicastInterface;
    int tcpConnectTimeoutMs = 5000;
};
void SetLiveLinkOptions(LiveLinkOptions options);
const LiveLinkOptions& LinkOptions();

// ---- Status lamps: 0 "GPS", 1 "Tx", 2 "Rx".
constexpr QRgb LampRed = 0xFFA00000;     // link closed (RGB 160, 0, 0)
constexpr QRgb LampActive = 0xFF00FF00;  // activity (RGB 0, 255, 0)
constexpr QRgb LampIdle = 0xFF006000;    // open and idle (RGB 0, 96, 0)
struct StatusLampState {
    bool visible = true;
    QRgb colour = LampRed;
};
extern std::array<StatusLampState, 3> StatusLamps;
void ShowLamp(int lamp, bool visible);
void ColourLamp(int lamp, QRgb colour);

// ---- Program-wide state of the tick (seconds of LinkNow()).
extern double LastTickTime;
extern std::array<double, 3> LampOffTime;  // lamp i shows activity until then; 0 nothing pending
extern double NextTxTime;
extern double NextRedrawTime;
extern double NextReadTime;  // playback: next log read; live: next simulated sentence
extern double InfoLabelTime;
extern bool PositionsChanged;
extern int32_t SocketStartResult;
extern QString SocketDescription;
extern QString UdpProtocolName;
extern QString LastGpsTime;  // "hh:mm:ss" of the last sentence taken, empty before the first
extern bool MonitorOpen;     // the channel monitor is open
extern NmeaAssembler Nmea;

// What one tick takes at most, so that a flood of datagrams, bytes or log lines cannot hold the
// window: the rest waits for the next tick (the system drops what it cannot keep).
constexpr int MaxDatagramsPerTick = 64;
constexpr qint64 MaxGpsBytesPerTick = 4096;
constexpr int MaxPlaybackLinesPerTick = 256;

// ---- Socket layer and poll timer.
// Starts the socket layer (always there with Qt) and arms the 200 ms tick.
void StartNetwork();
// Disarms the tick.
void StopNetwork();
// The host's first IPv4 address as dotted text ("" when it does not resolve); blocking, so the
// links themselves use LookUpHost.
QString ResolveHost(const QString& name);
// The same without waiting: `done` gets the host's first IPv4 address (null when the name does not
// resolve), at once for a dotted address or a blank name, else later from the event loop, and never
// once `context` is gone (the way to drop a lookup that is no longer wanted).
void LookUpHost(const QString& name, QObject* context, std::function<void(const QHostAddress&)> done);
// The IPv4 UDP protocol of the platform; always found with Qt.
bool FindUdpProtocol(bool requireQos, bool requireMultipoint);
// The Timer event of the main window's poll timer. A tick started while another runs returns at once.
void PollTick();

// ---- GPS input and GPS log.
// Closes every GPS link, the channel and the log, then opens what the settings ask for. Host lookups
// and TCP connects run on from the event loop: the GPS lamp shows the link red until it is made.
void StartGps();
void OpenGpsPort(int16_t port, int32_t bitRate);
void CloseGpsPort();
void ConnectLocalGps();
// Takes the waiting bytes of the GPS source into the assembler; true when a sentence was completed.
bool ReadGps();
// Decodes one sentence and moves my unit; true when the sentence was taken.
bool ParseNmea(const QString& sentence);
bool GpsPortOpen();
bool LocalGpsOpen();
bool GpsLogReading();
bool GpsLogWriting();
void CloseGpsLog();

// ---- Multicast position exchange.
void OpenMulticast();
void CloseMulticast();
bool MulticastOpen();
void SendUnitPosition(int16_t unit);
// One waiting datagram as its monitor line (without the final mark); "" when none.
QString ReceiveMulticast();
// Takes, checks, applies and logs one datagram; true when one was taken.
bool PollMulticast();
// Shows a monitor line in the monitor's row of the unit its first four characters name (row 0 for
// a line that begins with "$") and appends it to the channel log.
void LogMulticast(const QString& line);
// The same in the row given: a datagram that is no position line goes to row 0 with the lines that
// name no unit, whatever its first characters say.
void LogMulticast(const QString& line, int row);
// The day's channel log in the user data folder.
QString MulticastLogPath();

// ---- Simulated GPS output: one RMC sentence of my unit to the GPS port.
void SendSimulatedRmc();

// A unit placed by hand: the networks redraw, and the unit goes on the channel when it is shared.
void UnitPlaced(int unit);

// Everything closed and back to its start values; the services and options stay (tests, exit).
void ResetLiveLinks();

}  // namespace orv
