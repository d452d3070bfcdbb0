// Test helper: writes a generated SRTM3 tile, 1201 × 1201 big-endian 16-bit heights in rows from
// north to south, as the tools that read .hgt files expect.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cmath>
#include <cstdint>

namespace orv::testkit {

// `height(lat, lon)` in metres, rounded to the metre; (north, west) is the tile's north-west corner
// in degrees (east longitudes, negative in the west).
template <class Height>
bool WriteHgtTile(const QString& file, double north, double west, Height height) {
    QByteArray bytes(1201 * 1201 * 2, '\0');
    for (int r = 0; r < 1201; ++r) {
        const double lat = north - r / 1200.0;
        for (int c = 0; c < 1201; ++c) {
            const auto h =
                static_cast<uint16_t>(static_cast<int16_t>(std::nearbyint(height(lat, west + c / 1200.0))));
            const qsizetype at = (static_cast<qsizetype>(r) * 1201 + c) * 2;
            bytes[at] = static_cast<char>(h >> 8);
            bytes[at + 1] = static_cast<char>(h & 0xff);
        }
    }
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace orv::testkit
