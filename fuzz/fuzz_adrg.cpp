// ADRG distributions: the input is split into a transmittal header and a general information file
// (the first two bytes give the header's length), placed in a chart folder beside a small image file
// of two tiles; the distribution is read and its tiles painted over two areas.
#include <QDir>
#include <QImage>
#include <cstddef>
#include <cstdint>

#include "AdrgReader.h"
#include "FuzzSupport.h"
#include "OrvLibrary.h"

using namespace orv;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Init(argc, argv);
    lib32::SetLibraryPath(QStringLiteral(ORV_BIN_DIR "/liborvesa32.so"));
    // Two tiles after the 2048-byte header, every byte of a tile the tile's number plus one.
    QByteArray image(2048, '\0');
    image.append(QByteArray(49152, '\1')).append(QByteArray(49152, '\2'));
    fuzz::WriteFile(QStringLiteral("adrg/ABCDEF01/ABCDEF01.IMG"), image);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t split = std::min<size_t>(size - 2, size_t(data[0]) | (size_t(data[1]) << 8));
    fuzz::WriteFile(QStringLiteral("adrg/TRANSH01.THF"), data + 2, split);
    fuzz::WriteFile(QStringLiteral("adrg/ABCDEF01/ABCDEF01.GEN"), data + 2 + split, size - 2 - split);
    const QString folder = fuzz::Workspace() + QStringLiteral("adrg");

    QStringList problems;
    FindAdrgFolders(folder, &problems);
    const AdrgRead r = ReadAdrgHeader(folder);
    if (!r.ok) return 0;
    const AdrgHeader& h = r.header;
    fuzz::Check(h.AdrgTileRows >= 1 && h.AdrgTileRows <= 999 && h.AdrgTileCols >= 1 && h.AdrgTileCols <= 999,
                "tile grid within 1..999");
    fuzz::Check(h.AdrgTileMap.size() == size_t(h.AdrgTileRows) * size_t(h.AdrgTileCols), "tile map of the grid");
    for (int32_t t : h.AdrgTileMap) fuzz::Check(t >= 0 && t <= 2, "tile numbers within the image file");
    fuzz::Check(h.AdrgPixelsPerDegreeLon > 0 && h.AdrgPixelsPerDegreeLat > 0, "pixels per degree above 0");

    // The image's north-west corner at about its own scale, and the whole globe in a small bitmap.
    QImage work(96, 64, QImage::Format_RGB32);
    work.fill(0xFFFFFFFFu);
    const double lonSpan = 96 / h.AdrgPixelsPerDegreeLon, latSpan = 64 / h.AdrgPixelsPerDegreeLat;
    int places = 0;
    auto count = [&] { return ++places < 2000000; };
    PaintAdrgImage(h, GeoBox{h.AdrgOriginLon - lonSpan / 3, h.AdrgOriginLon + lonSpan, h.AdrgOriginLat - latSpan,
                             h.AdrgOriginLat + latSpan / 3},
                   work, count);
    PaintAdrgImage(h, GeoBox{-180, 180, -90, 90}, work, count);
    fuzz::Check(places <= 2 * 999 * 999, "only the tile grid's places are visited");
    return 0;
}
