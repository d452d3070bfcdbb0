// ADRG distributions: the transmittal header, the general information file with its tile index map,
// and the painting of the image tiles that cover an area into a working bitmap.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace orv {

// What one distribution rectangle gives: where its image is, how it lies on the globe and which tile
// of the image file fills each place of its tile grid.
struct AdrgHeader {
    QString imagePath;
    double AdrgPixelsPerDegreeLon = 0, AdrgPixelsPerDegreeLat = 0;
    float AdrgOriginLon = 0, AdrgOriginLat = 0;  // north-west corner of the image, degrees
    int16_t AdrgTileRows = 1, AdrgTileCols = 1;  // 1..999
    // 1-based tile number of place (c, r) at [r * AdrgTileCols + c], row 0 the northern one; 0 none.
    std::vector<int32_t> AdrgTileMap;
    int32_t tileAt(int c, int r) const { return AdrgTileMap[static_cast<size_t>(r) * AdrgTileCols + c]; }
};

struct AdrgRead {
    bool ok = false;
    AdrgHeader header;
    QString problem;  // why a distribution that is there could not be read; empty when none is there
};

// Reads the distribution in `folder` (its transmittal header "transh01.thf", the rectangle's folder
// and general information file, the image file's name). Names found in the files are looked up
// without regard to case inside the distribution's folder only.
AdrgRead ReadAdrgHeader(const QString& folder);

// The distributions to paint: `folder` itself when it holds one, else its direct sub-folders that
// do (sorted by name, links to folders not followed). `problems` collects what could not be read.
QStringList FindAdrgFolders(const QString& folder, QStringList* problems = nullptr);

// The area to paint, degrees.
struct GeoBox {
    double lonMin = 0, lonMax = 0, latMin = 0, latMax = 0;
};

struct AdrgPaint {
    bool painted = false;  // at least one tile was painted
    bool stopped = false;  // `keepGoing` answered false
};

// Paints the tiles of `header` that cover `box` into `work`, which covers the box linearly in
// longitude and latitude. Only the tile places inside the image and the bitmap are visited, so the
// work is bounded by the tile grid whatever the scale. `keepGoing` is asked after every tile place,
// `rowDone` (when given) told the bitmap row reached after every tile row.
AdrgPaint PaintAdrgImage(const AdrgHeader& header, const GeoBox& box, QImage& work,
                         const std::function<bool()>& keepGoing,
                         const std::function<void(double)>& rowDone = nullptr);

}  // namespace orv
