// The packet-node link: one TCP connection to an AGW packet engine or an APRS text server, the AGW
// monitor request sent once per connection, and the received stream cut into frames and decoded.
#pragma once

#include <QByteArray>
#include <cstdint>

#include "AprsDecoder.h"

namespace orv {

// The frame being assembled; kept across reconnections.
extern AprsFrameBuffer AprsFrame;

// What one poll reads at most; the tick polls at most MaxPacketPollsPerTick times, so that a flood of
// short frames (each one a status line) cannot hold the window. The rest waits in the socket.
constexpr qint64 MaxPacketBytesPerPoll = 512;
constexpr int MaxPacketPollsPerTick = 8;

// The AGW header that switches monitoring on: 36 bytes, data kind "m", data length 0.
QByteArray AgwMonitorRequest();

// (Re)opens the link from AprsMode, AprsHost and AprsPort, reporting in the status line. Returns at
// once: the host lookup and the connect run on from the event loop, and the status line and the
// "Rx" lamp tell when the link is made ("Listening to Packet node") or not.
void ConnectPacketNode();
// Reads what is waiting and decodes every frame completed; true when bytes were read.
bool PollPacketNode();
// The link is made and listening.
bool PacketNodeOpen();
// A lookup or connect is under way.
bool PacketNodeConnecting();
void ClosePacketNode();
// Decodes the frame of AprsFrame ending at `last`: the status line and, with a position, the station.
void DecodeAprsPacket(int16_t last);

// Link, frame buffer, heard stations and next unit back to their start values.
void ResetAprs();

}  // namespace orv
