#!/usr/bin/env bash
# Makes the world map bitmap the program carries (pictures/resources/worldmap.png): 721 x 361 pixels,
# half a degree per pixel, column 0 on 180 W, row 0 on 90 N, so that every pixel centre lies on a whole
# half degree. Land and water come from the low-resolution GSHHG shorelines (Debian package
# gmt-gshhg-low, LGPL-3+) through GMT's grdlandmask; the colours, the sea shore and a 30 degree
# graticule over the sea are added here; lakes are water without a shore line. Needs: apt-get install gmt gmt-gshhg-low python3.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$here/pictures/resources/worldmap.png}")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# GMT leaves its history file in the current folder.
cd "$work"

# Ocean 0, land 1, lake 2, island in a lake 1, pond in such an island 2, on the nodes of a 0.5 degree
# grid with gridline registration (721 x 361 nodes).
gmt grdlandmask -R-180/180/-90/90 -I0.5 -Dl -N0/1/2/1/2 -G"$work/mask.nc"
# Native 32-bit floats, top row first, west to east.
gmt grd2xyz "$work/mask.nc" -ZTLf > "$work/mask.bin"

python3 - "$work/mask.bin" "$out" <<'PY'
import struct, sys, zlib

W, H = 721, 361
raw = open(sys.argv[1], "rb").read()
assert len(raw) == W * H * 4, len(raw)
mask = struct.unpack("<%df" % (W * H), raw)
land = [[mask[y * W + x] == 1.0 for x in range(W)] for y in range(H)]
ocean = [[mask[y * W + x] == 0.0 for x in range(W)] for y in range(H)]

WATER, LAND, SHORE, GRID = (86, 134, 196), (206, 196, 150), (96, 88, 60), (150, 176, 214)

def colour(x, y):
    if land[y][x]:
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            u, v = x + dx, y + dy
            if 0 <= u < W and 0 <= v < H and ocean[v][u]:
                return SHORE
        return LAND
    if ocean[y][x] and (x % 60 == 0 or y % 60 == 0):  # every 30 degrees
        return GRID
    return WATER

palette = [WATER, LAND, SHORE, GRID]
rows = bytearray()
for y in range(H):
    rows.append(0)  # no filter
    rows.extend(palette.index(colour(x, y)) for x in range(W))

def chunk(kind, data):
    c = struct.pack(">I", len(data)) + kind + data
    return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

png = b"\x89PNG\r\n\x1a\n"
png += chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 3, 0, 0, 0))
png += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
png += chunk(b"IEND", b"")
open(sys.argv[2], "wb").write(png)
PY
echo "wrote $out"
