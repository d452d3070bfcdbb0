// The networks file's bytes: the current layout (written), the fixed 50/25/25 layout and the
// oldest layout without marker (read). Plain byte work, no windows and no program state.
#pragma once

#include <QByteArray>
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

// Decodes `bytes`. On success `out` holds the file's content (for MapFile: layout only). On failure
// the result is false, `message` tells what is wrong and `out` must not be used.
bool ReadNetworksFile(const QByteArray& bytes, NetworksContent& out, QString& message);

// The current layout of `content` (its layout field is ignored).
QByteArray WriteNetworksFile(const NetworksContent& content);

}  // namespace orv
