// APRS frames from a packet node: the byte stream cut into frames, and each frame decoded into a
// station report (call, header with its digipeater path, position, unit icon). Plain C++ over the
// frame buffer: no sockets and no windows here.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace orv {

// The frame being assembled. Index 0 holds the byte that ended the previous frame (NUL or LF);
// frame byte k lies at index k + 1. A frame longer than the buffer keeps its first 511 bytes.
struct AprsFrameBuffer {
    static constexpr int16_t Size = 512;
    std::array<uint8_t, Size> bytes{};
    int16_t count = 1;  // bytes held, index 0 included
    uint8_t last = 0;   // the byte received last, stored or not
};

// Cuts `n` received bytes into frames: a frame ends at a NUL or LF that directly follows a CR.
// `onFrame` gets the index of the frame's last byte (the CR) while the frame is still in the buffer.
void CutAprsFrames(AprsFrameBuffer& buffer, const char* data, qsizetype n,
                   const std::function<void(int16_t last)>& onFrame);

// One decoded station.
struct AprsStationReport {
    QString source;         // the call with its SSID, printable characters only
    QString monitorHeader;  // the AGW header line, or "OV:<src> to <dst> Via <path>" of a TNC2 line
    QString payload;        // the information field from its data type character, printable only
    float latitude = 0;     // degrees, north positive
    float longitude = 0;    // degrees, east positive
    int16_t icon = -1;      // index into the unit icons; -1 = no icon
    QChar symbolTable;      // the symbol table or overlay character (none for NMEA text)
    QChar symbolCode;       // the symbol code as given, before the alternate table maps to "/"
    bool agw = false;       // the frame was an AGW monitor frame, else a TNC2 text line
};

struct AprsDecodeResult {
    enum class Kind {
        Dropped,     // no usable source call: nothing shown, nothing recorded
        NoPosition,  // shown with "??lat/lon??", not recorded
        Position,    // a station report
    };
    Kind kind = Kind::Dropped;
    QString statusText;  // the one-line summary for the status line (printable characters only)
    AprsStationReport report;
};

// Decodes the frame at indexes 0..last of `buffer`. Every index is checked: a byte beyond the frame
// or the buffer reads as absent, so no frame can make the decoder read past its end.
AprsDecodeResult DecodeAprsFrame(const AprsFrameBuffer& buffer, int16_t last);

// Mic-E: the latitude from the destination call, the longitude from payload characters 2 to 4. True
// when the payload is Mic-E and both values lie on the globe; otherwise the outputs are unchanged.
bool DecodeMicE(const QString& destination, const QString& payload, float& latitude, float& longitude);

// The unit icon of an APRS symbol (after the alternate table's mapping), and of an SSID in NMEA text
// (-1 = no icon).
int16_t AprsSymbolIcon(QChar symbolCode, QChar symbolTable);
int16_t AprsSsidIcon(int ssid);

// The text with every character that is not printable removed (controls from the network never
// reach a label, a status line or a unit name).
QString PrintableText(const QString& text);

}  // namespace orv
