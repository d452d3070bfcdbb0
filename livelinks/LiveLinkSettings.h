// The option bits of the GPS links and the multicast channel, and the limits their settings keep.
// The settings themselves are program-wide variables of the core (read at start-up, written at exit).
#pragma once

#include <QString>
#include <cstdint>

#include "AppSettings.h"

namespace orv {

// GpsStatusFlags is the variable of the key "GPSstatus". GpsPlayback (2) is declared with it.
extern int32_t& GpsStatusFlags;
constexpr int32_t GpsRecord = 1;        // every sentence taken goes to the GPS log
constexpr int32_t GpsUseLocal = 4;      // the GPS source is read and moves my unit
constexpr int32_t GpsSendMine = 8;      // my unit is sent every GPStx seconds
constexpr int32_t GpsMulticast = 16;    // received positions are applied; a placed unit is sent
constexpr int32_t GpsRedraw = 32;       // moved units wait for the network redraw every GPSdraw s
constexpr int32_t GpsSimulate = 64;     // a simulated RMC sentence goes to the GPS port every 2 s
constexpr int32_t GpsChecksum = 128;    // sentences with a wrong checksum are dropped
constexpr int32_t GpsTrace = 256;       // my unit leaves a trace; overlays cleared on Apply
constexpr int32_t GpsRecordAll = 512;   // every monitor line goes to the channel log
constexpr int32_t GpsUseGga = 1024;     // the position comes from GGA instead of RMC
constexpr int32_t GpsNetSource = 2048;  // the GPS source is the network
constexpr int32_t GpsNetUdp = 4096;     // ... a UDP group, else a TCP server

inline bool GpsBit(int32_t bit) {
    return (GpsStatusFlags & bit) != 0;
}

// The limits of the GPS options window.
constexpr int32_t MinPort = 1, MaxPort = 65535;
constexpr int16_t MinTtl = 0, MaxTtl = 31;
constexpr float MinInterval = 2, MaxInterval = 3600;  // GPStx and GPSdraw, seconds
constexpr float MinPlayInterval = 0.2f, MaxPlayInterval = 10;

// A number as the settings and the options window read it: "." as decimal point whatever the
// locale, reading stops at the first character that is no part of the number, no number gives 0.
double LinkNumber(const QString& text);
// Rounded to nearest, halves to even, then Max(lo, Min(hi, x)); a value that is not finite gives lo.
int32_t ClampRounded(double value, int32_t lo, int32_t hi);
float ClampSingle(double value, float lo, float hi);
// 4800 or 9600: anything but 9600 is 4800.
int16_t GpsSpeedOf(double value);

// Brings the stored settings within the limits the options window keeps, as they are read: a damaged
// settings file cannot open port 0 or 70000, play back at an interval of 0 or send every 0 s.
// GPSunit is only kept from going negative; the unit table bounds it where it is used.
void ClampGpsSettings();

}  // namespace orv
