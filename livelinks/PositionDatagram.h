// The multicast channel's texts: the fixed-column position datagram that copies of the program
// exchange, the monitor line made of every datagram received, and the name of the channel's daily
// log. Plain text work: no sockets, no windows.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

class QHostAddress;

namespace orv {

// Bytes of a position datagram: unit number, TAB, longitude, TAB, latitude, TAB, 20-character name,
// TAB, the sender's GPS time, TAB.
constexpr int PositionDatagramLength = 62;
// Monitor lines are padded with "-" to this many characters before their own fields.
constexpr int MonitorPadding = 68;

// The datagram of unit `unit` (1..9999) at (lon, lat) named `name`, sent with `lastGpsTime`
// ("00:00:00" when empty). 8-bit text, the degree sign as byte 176, "." as decimal mark whatever the
// locale; control characters of the name go as blanks.
QByteArray BuildPositionDatagram(int unit, float longitude, float latitude, const QString& name,
                                 const QString& lastGpsTime);

// A datagram read as a position line.
struct ReceivedPosition {
    int unit = 0;
    float longitude = 0;
    float latitude = 0;
    QString name;  // 20 characters as sent
    QString time;  // the sender's GPS time
};
// The position a datagram carries, when it is a well-formed position line: its length, separators,
// digits, letters and ranges (minutes and seconds below 60, at most 180° of longitude and 90° of
// latitude, a time of day) as the sender writes them, and a name free of control characters.
std::optional<ReceivedPosition> DecodePositionDatagram(const QByteArray& datagram);

// The received bytes as 8-bit characters, control characters other than TAB shown as "?".
QString DatagramText(const QByteArray& datagram);
// The monitor line of a datagram (without the final mark): its text padded with "-" to 68
// characters, TAB, the receiver's GPS time ("00:00:00" when it has none), TAB, the sender's IPv4
// address as "[ddd.ddd.ddd.ddd]", TAB, the receiver's local time hh:mm:ss.
QString BuildMonitorLine(const QByteArray& datagram, const QString& ownGpsTime, const QHostAddress& sender,
                         const QTime& localTime);
// The monitor row of a line: the number in its first four characters to the nearest integer, 0 for
// a line that begins with "$" or holds no number there.
int MonitorRow(const QString& line);
// The text the monitor shows for a line: TABs as blanks, one blank added.
QString MonitorRowText(const QString& line);

// "Log_<name part>.txt": the name part is `unitName` trimmed ("Multicast" when empty), "_" and the
// date as month, day and four-digit year; "-", path separators, characters no file system takes,
// control characters and leading dots become "_", so that a unit name can never leave the folder.
QString MulticastLogName(const QString& unitName, const QDate& date);

}  // namespace orv
