// The networks file's bytes: the current layout (written), the fixed 50/25/25 layout and the
// oldest layout without marker (read). Plain byte work, no windows and no program state.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <optional>

#include "MapFileCodec.h"
#include "NetModel.h"

namespace orv {

// 8-bit Windows-1252 text; the five unassigned bytes map to the control characters of the same
// value so that every name comes back byte for byte.
QByteArray ToNetText(const QString& text);
QString FromNetText(const QByteArray& bytes);

enum class NetFileLayout { Current, Fixed, Oldest, MapFile };

// Everything a networks file holds. Optional blocks absent from a file keep the values given
// before reading (the caller fills in the defaults it wants).
struct NetworksContent {
    NetFileLayout layout = NetFileLayout::Current;
    NetworkModel model;
    std::optional<CoverageSettings> coverage;  // the oldest layout has none
    QString mapFile;                           // as stored
    QStringList pictures;                      // as stored
    LinkStyleBytes linkStyle = DefaultLinkStyle;
    int32_t interferenceMode = 0;
    // Optional blocks found after the picture list (0..5).
    int optionalBlocks = 0;
};

// Marker values of the layouts (first four bytes as a little-endian float).
constexpr float CurrentNetMarker = 3000.0f;
constexpr float FixedNetMarker = 2000.0f;
// MapFileMarker (an elevation map file opened as networks) comes from the map file codec.

// The longest name a name block holds: its count is a signed 16-bit number.
constexpr int MaxNameBlockBytes = 32767;
// The most pictures a networks file lists; the writer lists no more.
constexpr int MaxListedPictures = 1000;
// The largest networks file: the current layout at the largest tables (50 nets, 1000 units, 255
// systems), every block present, the map name and the most pictures at their longest names. The
// other layouts are smaller. Bytes after the last block are not read, but a file rewritten in place
// by an older copy of the program may still hold them, up to this size.
constexpr qint64 MaxNetworksFileBytes =
    4 + 6 + 44LL * MaxUnits + 50LL * MaxSystems + 2LL * MaxNets * MaxUnits + 72LL * MaxNets + 74 +
    (2 + MaxNameBlockBytes) * (1LL + MaxListedPictures) + 2 + 4LL * MaxNets * MaxUnits + MaxUnits +
    4LL * MaxSystems + 3 + 4 + 8LL * MaxNets;

// The bytes of an open networks file, read in steps of at most 64 KiB. A file larger than
// MaxNetworksFileBytes is refused from its size before anything is read: the result is empty and
// `message` says why (as it does for a read that fails).
std::optional<QByteArray> ReadNetworksBytes(QIODevice& file, QString& message);

// Decodes `bytes`. On success `out` holds the file's content (for MapFile: layout only). On failure
// the result is false, `message` tells what is wrong and `out` must not be used.
bool ReadNetworksFile(const QByteArray& bytes, NetworksContent& out, QString& message);

// The current layout of `content` (its layout field is ignored).
QByteArray WriteNetworksFile(const NetworksContent& content);

}  // namespace orv
