// The open links behind LiveLinks.h, shared by its parts (not for use outside this folder).
#pragma once

#include <QObject>
#include <memory>

#include "GpsLog.h"
#include "GpsSources.h"
#include "MulticastChannel.h"

namespace orv::links {

struct Handles {
    std::unique_ptr<SerialGpsSource> gpsPort;   // GpsPortHandle: the serial GPS port
    std::unique_ptr<GpsSource> localGps;        // LocalGpsSocket: the TCP or UDP GPS source
    // The lookup and connect of the network GPS source under way: replacing or dropping it drops
    // whatever answer is still to come for the source before.
    std::unique_ptr<QObject> gpsLookup;
    std::unique_ptr<MulticastChannel> channel;  // MulticastSocket
    std::unique_ptr<QObject> channelLookup;     // the lookup of a group given by name, under way
    GpsLog log;                                 // GpsLogFile
};
Handles& Open();

// The status line, when a window shows one.
void Status(const QString& text);
// Lamp i shows activity for `seconds` from now.
void Flash(int lamp, double seconds);

}  // namespace orv::links
