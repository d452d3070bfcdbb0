#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz harnesses into fuzz/corpus/<reader>/.

Every file format is written here from its byte layout with Python's struct, zipfile and text
writing, independently of the program's own writers. Harnesses that take their arguments through
libFuzzer's FuzzedDataProvider get their seeds from `Provider` below, which lays out the bytes so
that the provider hands back exactly the values given (integers are taken from the end of the
input, texts and byte runs from the front).

Run from the repository: python3 fuzz/make_seeds.py (it replaces the corpus folders).
"""
import io
import math
import os
import shutil
import struct
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def write(reader, name, data):
    folder = os.path.join(CORPUS, reader)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


class Provider:
    """The inverse of FuzzedDataProvider for the calls the harnesses make, in their order."""

    def __init__(self):
        self.front = bytearray()
        self.back = bytearray()  # in the order the provider takes them (from the end inwards)

    def integral(self, lo, hi, value, bits=32):
        assert lo <= value <= hi, (lo, value, hi)
        span = hi - lo
        v = value - lo
        count = 0
        while count * 8 < bits and (span >> (count * 8)) > 0:
            count += 1
        # The first byte taken is the most significant one.
        for k in reversed(range(count)):
            self.back.append((v >> (8 * k)) & 0xFF)
        return self

    def boolean(self, value):
        return self.integral(0, 255, 1 if value else 0, 8)

    def unsigned(self, value, bits):
        return self.integral(0, (1 << bits) - 1, value, bits)

    def signed(self, value, bits):
        return self.integral(-(1 << (bits - 1)), (1 << (bits - 1)) - 1, value, bits)

    def probability(self, p, double):
        bits = 64 if double else 32
        top = (1 << bits) - 1
        return self.unsigned(min(top, max(0, int(round(p * top)))), bits)

    def in_range(self, lo, hi, value, double):
        return self.probability((value - lo) / (hi - lo) if hi > lo else 0.0, double)

    def value(self, lo, hi, v, double):
        """fuzz::Value: selector 3 (within lo..hi) or 1 (not a number)."""
        if isinstance(v, float) and math.isnan(v):
            return self.integral(0, 7, 1, 32)
        self.integral(0, 7, 3, 32)
        return self.in_range(lo, hi, v, double)

    def text(self, data, max_length):
        data = bytes(data)
        assert len(data) <= max_length
        self.front += data.replace(b"\\", b"\\\\")
        if len(data) < max_length:
            self.front += b"\\x"  # a backslash before anything but a backslash ends the text
        return self

    def rest(self, data):
        self.front += bytes(data)
        return self

    def bytes(self):
        return bytes(self.front) + bytes(reversed(self.back))


# ---------------------------------------------------------------------------------------------
# Map files: marker 5000.0f, width and height (int32), the 50-byte record, the 34-byte corners and
# the grid of int16 elevations, x fastest, southern row first.


def map_record(lon, lat, height_km, mode=5):
    return struct.pack("<fffhfffffBBfffBB", lon, lat, height_km, mode, 30.0, 70.0, 0.0, 500.0, 335.0,
                       0, 0, 0.0, 500.0, 120.0, 0, 0)


def map_file(width, height, lon, lat, height_km, corners, cells):
    head = struct.pack("<fii", 5000.0, width, height)
    rec = map_record(lon, lat, height_km)
    cor = struct.pack("<8fh", *corners, 0)
    assert len(rec) == 50 and len(cor) == 34
    return head + rec + cor + struct.pack("<%dh" % len(cells), *cells)


def map_seeds():
    w, h = 6, 5
    cells = [(x * 37 + y * 11) % 400 for y in range(h) for x in range(w)]
    corners = (11.4, 11.6, 11.6, 11.4, 57.55, 57.55, 57.45, 57.45)
    write("map_file", "small.map", map_file(w, h, 11.5, 57.5, 11.0, corners, cells))
    write("map_file", "flat2x2.map", map_file(2, 2, -73.0, 45.0, 0.5, (-73.01, -72.99, -72.99, -73.01,
                                                                        45.002, 45.002, 44.998, 44.998),
                                              [0, 0, 0, 0]))
    w, h = 20, 16
    cells = [int(300 * math.sin(x / 3.0) * math.cos(y / 4.0)) for y in range(h) for x in range(w)]
    write("map_file", "hills.map", map_file(w, h, 8.25, 46.5, 40.0, (7.9, 8.6, 8.6, 7.9, 46.68, 46.68,
                                                                       46.32, 46.32), cells))
    # The old layout's header only (a real one carries 1 MB of floats): refused as truncated.
    old = map_record(-11.5, 57.5, 10.0) + bytes(20)
    for text in (b"", b"", b"M"):
        old += struct.pack("<H", len(text)) + text
    write("map_file", "old_header.map", old)


# ---------------------------------------------------------------------------------------------
# Networks files: marker 3000.0f (current) or 2000.0f (fixed 25/50/25), or none (oldest).


def net_text(s, n):
    return s.encode("cp1252")[:n].ljust(n, b" ")


def unit(lon, lat, elev, name, enabled=-1):
    return struct.pack("<fffhBBII", lon, lat, elev, enabled, 0, 0, 0x000000, 0xFFFFFF) + net_text(name, 20)


def system(power, threshold, loss, gain, height, name):
    return struct.pack("<5f", power, threshold, loss, gain, height) + net_text(name, 30)


def net(name, topology, fmin=140.0, fmax=150.0, rebroadcasts=2):
    return (struct.pack("<ffhfffhhfffhh", fmin, fmax, 1, 15.0, 0.005, 301.0, 5, 1, 50.0, 50.0, 50.0,
                        rebroadcasts, topology) + net_text(name, 30))


def coverage():
    return (struct.pack("<5f", 30.0, 0.0, 360.0, 1.0, 0.0) + net_text("", 20) +
            struct.pack("<hfhIhIfffI", 1, -100.0, 1, 0xFF, 1, 0xFF00, 2.0, 2.0, 0.0, 0xFF))


def name_block(s):
    b = s.encode("cp1252")
    return struct.pack("<h", len(b)) + b


def current_net(nets, units, systems, memberships, member_systems, optional=True, pictures=()):
    data = struct.pack("<fhhh", 3000.0, len(nets), len(units), len(systems))
    data += b"".join(units) + b"".join(systems)
    data += bytes(memberships) + bytes(member_systems) + b"".join(nets)
    cov = coverage()
    assert len(cov) == 74
    data += cov + name_block("project.map")
    for p in pictures:
        data += name_block(p)
    data += struct.pack("<h", 0)
    if optional:
        pairs = len(nets) * len(units)
        data += struct.pack("<%df" % pairs, *([0.0] * pairs))
        data += bytes([255] * len(units))
        data += struct.pack("<%df" % len(systems), *([0.1] * len(systems)))
        data += bytes([175, 181, 129]) + struct.pack("<i", 0)
        data += struct.pack("<%dd" % len(nets), *([30.0] * len(nets)))
    return data


def net_seeds():
    names = ["Alpha", "Bravo", "Charlie", "Delta", "Echo"]
    units = [unit(11.40 + 0.05 * k, 57.45 + 0.02 * k, 100.0 + 10 * k, names[k]) for k in range(5)]
    units += [unit(0.0, 0.0, 0.0, "", 0) for _ in range(5)]
    systems = [system(5.0, -110.0, 1.0, 2.15, 10.0, "VHF handheld")]
    systems += [system(50.0, -113.0, 2.0, 6.0, 20.0, "VHF base")]
    systems += [system(0.0, 0.0, 0.0, 0.0, 0.0, "") for _ in range(8)]
    # (net, unit) tables, the net index fastest.
    member = [0x80 | (2 if u == 2 else 0) if u < 5 else 0 for u in range(10)]
    msys = [1 if u != 2 else 2 for u in range(10)]
    write("networks_file", "voice.net", current_net([net("Voice", 256)], units, systems, member, msys))

    three = [net("Voice", 256), net("Star", 257), net("Cluster", 258, 400.0, 410.0, 3)]
    m, s = [], []
    for u in range(10):
        for n in range(3):
            role = [2 if u == 1 else 0, 0 if u == 0 else 1, 0 if u in (0, 3) else 1][n]
            m.append(0x80 | role if u < 5 else 0)
            s.append(1 + (u + n) % 2)
    write("networks_file", "three_nets.net",
          current_net(three, units, systems, m, s, pictures=["maps/area.png"]))
    write("networks_file", "no_optional.net",
          current_net([net("Voice", 256)], units, systems, member, msys, optional=False))

    # The fixed layout: 50 units, 25 systems, 25 nets each with its memberships and member systems.
    units50 = units + [unit(0.0, 0.0, 0.0, "", 0) for _ in range(40)]
    systems25 = systems + [system(0.0, 0.0, 0.0, 0.0, 0.0, "") for _ in range(15)]
    data = struct.pack("<f", 2000.0) + b"".join(units50) + b"".join(systems25)
    for n in range(25):
        data += bytes([0x80 if (n == 0 and u < 4) else 0 for u in range(50)])
        data += bytes([1] * 50)
        data += net("Net %d" % (n + 1), 256 if n == 0 else 0)
    data += coverage() + name_block("fixed.map") + struct.pack("<h", 0)
    write("networks_file", "fixed.net", data)

    # The oldest layout: map name first, longitudes west positive, no memberships.
    data = name_block("C:\\MAPS\\OLD.MAP")
    data += b"".join(unit(-(11.40 + 0.05 * k), 57.45, 90.0, names[k]) for k in range(5))
    data += b"".join(unit(0.0, 0.0, 0.0, "", 0) for _ in range(45))
    data += b"".join(systems25) + b"".join(net("Old %d" % n, 256) for n in range(25))
    write("networks_file", "oldest.net", data)

    write("networks_file", "map_marker.net", struct.pack("<f", 5000.0) + bytes(12))
    # No mark, a first count that is negative as stored, then bytes that follow no format.
    write("networks_file", "noise.net", struct.pack("<h", -16471) + noise(3000, 11))
    # Cut inside the seventh of eleven unit records.
    write("networks_file", "cut_unit7.net", struct.pack("<f3h", 3000.0, 3, 11, 10) + b"".join(units[:6]) + bytes(5))


def noise(n, seed):
    """Bytes that follow no format, the same on every run (a linear congruential generator)."""
    out = bytearray()
    for _ in range(n):
        seed = (seed * 1103515245 + 12345) & 0xFFFFFFFF
        out.append((seed >> 16) & 0xFF)
    return bytes(out)


# ---------------------------------------------------------------------------------------------
# DTED cells: 80-byte UHL, 648-byte DSI, 2700-byte ACC, then one record per longitude line
# (0xAA, block count, longitude and latitude count, the posts as 16-bit big-endian sign-magnitude,
# a 4-byte checksum).


def dted_cell(level, lon_lines, posts, height):
    interval = {0: b"0300", 1: b"0030", 2: b"0010"}[level]
    uhl = (b"UHL1" + b"0110000E" + b"0570000N" + interval + interval + b"0025" + b"U  " + b" " * 12 +
           b"%04d" % lon_lines + b"%04d" % posts + b"0" + b" " * 24)
    assert len(uhl) == 80, len(uhl)
    dsi = (b"DSIU" + b" " * 55 + b"DTED%d" % level).ljust(648, b" ")
    acc = b"ACC".ljust(2700, b" ")
    data = uhl + dsi + acc
    for k in range(lon_lines):
        elev = [height(k, j) for j in range(posts)]
        raw = b"".join(struct.pack(">H", (0x8000 | -e) if e < 0 else e) for e in elev)
        body = b"\xAA" + struct.pack(">I", k)[1:] + struct.pack(">HH", k, 0) + raw
        data += body + struct.pack(">I", sum(body) & 0xFFFFFFFF)
    return data


def dted_seeds():
    def control(mode, name, width, height, seed):
        p = Provider()
        p.integral(0, 2, mode).integral(0, 3, name).integral(1, 48, width).integral(1, 48, height)
        p.unsigned(seed, 32)
        head = p.bytes()
        assert len(head) == 8, len(head)
        return head

    hills = lambda k, j: int(200 + 150 * math.sin(k / 7.0) + 80 * math.cos(j / 9.0))
    two = dted_cell(0, 2, 121, hills)
    full = dted_cell(0, 121, 121, hills)
    voids = dted_cell(0, 3, 121, lambda k, j: -32767 if (j % 17 == 0) else hills(k, j))
    write("dted", "layer_two_lines.bin", control(0, 3, 20, 16, 0x40302010) + two)
    write("dted", "layer_level0.bin", control(0, 3, 30, 24, 0x11223344) + full)
    write("dted", "points_level0.bin", control(1, 3, 8, 8, 0x55667788) + full)
    write("dted", "library_voids.bin", control(2, 3, 16, 12, 0x01020304) + voids)
    alt = bytes(80) + dted_cell(1, 2, 1201, hills)
    write("dted", "alt_layout.bin", control(0, 2, 12, 12, 0x0A0B0C0D) + alt)


# ---------------------------------------------------------------------------------------------
# Elevation tiles of fixed size: the harness holds the tiles; the seeds choose arguments and bytes.


def hgt_samples(n):
    return b"".join(struct.pack(">h", -32768 if k % 11 == 0 else (k * 37) % 900) for k in range(n))


def hgt_seeds():
    # Mode 0: a file of its own size (not a tile).
    p = Provider().integral(0, 3, 0).boolean(False).integral(1, 48, 10).integral(1, 48, 10)
    write("hgt_layer", "not_a_tile.bin", p.rest(hgt_samples(300)).bytes())
    # Mode 1: the reader with the arguments the layer would give it.
    for name, (x0, y0, sx, sy, fine) in {"reader": (-3.0, -2.0, 40.0, 40.0, False),
                                          "reader_fine": (0.5, 0.0, 12.0, 12.0, True)}.items():
        p = Provider().integral(0, 3, 1).boolean(fine).integral(1, 48, 24).integral(1, 48, 20)
        p.value(-2000, 2000, x0, False).value(-2000, 2000, y0, False)
        p.value(0, 300, sx, False).value(0, 300, sy, False).boolean(False)
        p.integral(0, (3601 * 3601 * 2) if fine else (1201 * 1201 * 2), 0, 64)
        write("hgt_layer", name + ".bin", p.rest(hgt_samples(400)).bytes())
    # Mode 2: points.
    p = Provider().integral(0, 3, 2).boolean(False).integral(1, 48, 4).integral(1, 48, 4)
    p.integral(0, 1201 * 1201 * 2, 1201 * 2 * 600 + 1200, 64)
    patch = hgt_samples(64)
    p.integral(0, 4096, len(patch), 64)
    p.rest(patch)
    for k in range(8):
        p.value(56, 59, 57.5 + k * 0.01, True).value(10, 14, 11.5 + k * 0.01, True)
    write("hgt_layer", "points.bin", p.bytes())
    # Mode 3: the layer over a map of the tile.
    p = Provider().integral(0, 3, 3).boolean(False).integral(1, 48, 32).integral(1, 48, 24)
    p.value(10, 14, 11.5, False).value(56, 59, 57.5, False).value(0, 400, 60.0, False)
    p.integral(0, 1201 * 1201 * 2, 1201 * 2 * 500, 64)
    write("hgt_layer", "layer.bin", p.rest(hgt_samples(600)).bytes())


def le_samples(n):
    return b"".join(struct.pack("<h", -500 if k % 13 == 0 else (k * 53) % 1200) for k in range(n))


def globe_seeds():
    for name, (mode, tile, x0, y0, sx, sy) in {"reader": (1, 5, -10.0, -20.0, 3.0, 3.0),
                                               "reader_tiny_steps": (1, 0, 2.0, 2.0, 0.25, 0.25)}.items():
        p = Provider().integral(0, 3, mode).integral(0, 15, tile).integral(1, 48, 30).integral(1, 48, 20)
        p.value(-5000, 5000, x0, True).value(-5000, 5000, y0, True)
        p.value(0, 500, sx, True).value(0, 500, sy, True)
        rows = 4800 if tile // 4 in (0, 3) else 6000
        p.integral(0, rows * 21600, 0, 64)
        write("globe_layer", name + ".bin", p.rest(le_samples(500)).bytes())
    p = Provider().integral(0, 3, 0).integral(0, 15, 0).integral(1, 48, 8).integral(1, 48, 8)
    p.boolean(True)
    write("globe_layer", "not_a_tile.bin", p.rest(le_samples(100)).bytes())
    for name, (lon, lat, km, tile) in {"layer_alps": (8.25, 46.5, 200.0, 5),
                                       "layer_date_line": (179.9, -10.0, 400.0, 11),
                                       "layer_pole": (30.0, 88.0, 300.0, 1)}.items():
        p = Provider().integral(0, 3, 3).integral(0, 15, tile).integral(1, 48, 32).integral(1, 48, 24)
        p.value(-180, 180, lon, False).value(-90, 90, lat, False).value(0, 3000, km, False)
        rows = 4800 if tile // 4 in (0, 3) else 6000
        p.integral(0, rows * 21600, 21600 * 1000, 64)
        write("globe_layer", name + ".bin", p.rest(le_samples(300)).bytes())


def gtopo30_seeds():
    tiles = 3 * 9 + 6
    p = Provider().integral(0, 3, 0).integral(0, tiles - 1, 0, 64).integral(1, 48, 16).integral(1, 48, 12)
    p.value(-5000, 5000, -2.0, True).value(-5000, 5000, -1.0, True)
    p.value(0, 500, 0.5, True).value(0, 500, 0.5, True).unsigned(0, 8)
    write("gtopo30_layer", "library_short_file.bin",
          p.rest(b"".join(struct.pack(">h", (k * 7) % 500) for k in range(4800 * 2))).bytes())
    p = Provider().integral(0, 3, 1).integral(0, tiles - 1, 4, 64).integral(1, 48, 4).integral(1, 48, 4)
    p.integral(0, 4800 * 6000 * 2, 4800 * 2 * 3000, 64)
    patch = b"".join(struct.pack(">h", 100 + k) for k in range(50))
    p.integral(0, 4096, len(patch), 64)
    p.rest(patch)
    for k in range(6):
        p.value(-90, 90, 46.5 + k * 0.1, True).value(-180, 180, 8.0 + k * 0.1, True)
    write("gtopo30_layer", "points.bin", p.bytes())
    for name, (lon, lat, km, tile) in {"layer_alps": (8.25, 46.5, 200.0, 4),
                                       "layer_antarctic": (0.0, -75.0, 600.0, 30),
                                       "layer_corner": (-20.0, 40.0, 300.0, 13)}.items():
        p = Provider().integral(0, 3, 3).integral(0, tiles - 1, tile, 64).integral(1, 48, 32)
        p.integral(1, 48, 24)
        polar = tile >= 27
        p.integral(0, (7200 * 3600 * 2) if polar else (4800 * 6000 * 2), 9600 * 100, 64)
        p.integral(0, 4096, 0, 64)  # an empty patch
        p.value(-180, 180, lon, False).value(-90, 90, lat, False).value(0, 3000, km, False)
        write("gtopo30_layer", name + ".bin", p.bytes())


def bil_seeds():
    def seed(name, header, world, rows, cols, bits, lon=11.5, lat=57.5, km=30.0):
        p = Provider().integral(1, 48, 24).integral(1, 48, 20)
        p.value(10, 13, lon, False).value(56, 59, lat, False).value(0, 300, km, False)
        p.text(header, 400).text(world, 200)
        fmt = "<h" if bits == 16 else "<B"
        p.rest(b"".join(struct.pack(fmt, (r * 31 + c * 17) % (2000 if bits == 16 else 250))
                        for r in range(rows) for c in range(cols)))
        write("bil_layer", name, p.bytes())

    header = b"BYTEORDER I\nLAYOUT BIL\nNROWS 20\nNCOLS 24\nNBANDS 1\nNBITS 16\n"
    world = b"0.0125\n0.0\n0.0\n-0.0125\n11.35\n57.62\n"
    seed("bil16.bin", header, world, 20, 24, 16)
    seed("bil8.bin", header.replace(b"NBITS 16", b"NBITS 8"), world, 20, 24, 8)
    seed("crlf_no_last_end.bin", header.replace(b"\n", b"\r\n"), world.rstrip(b"\n"), 20, 24, 16)
    seed("short_data.bin", header, world, 5, 24, 16)


# ---------------------------------------------------------------------------------------------
# Text files.


def crlf(lines):
    return ("\r\n".join(lines) + "\r\n").encode("cp1252")


def color_seeds():
    thresholds = ["0", "100", "200", "300", "400", "500", "700", "900", "1200", "1600", "2000"]
    colors = ["FF0000", "00FF00", "0000FF", "FFFF00", "FF00FF", "00FFFF", "808080", "C0C0C0", "800000",
              "008000", "000080", "FFFFFF"]
    write("color_file", "absolute.dat", crlf(["Color File", "1", "0"] + thresholds + colors + ["2"]))
    write("color_file", "relative.dat", crlf(["color file", "0", "1"] + thresholds + colors))
    write("color_file", "decimals.dat",
          crlf(["Color File", "1.5", "0"] + [t + ".5" for t in thresholds] + colors + ["4"]))


def side_seeds():
    # First byte: 0 calibration file, 1 "adr" file.
    cal_map = crlf(["1", "11.4,57.55", "11.6,57.55", "11.6,57.45", "11.4,57.45", "Kattegat map",
                    "5", "500", "0", "335", "30", "70", "8", "1", "0", "0", "500", "120",
                    '"/data/maps/Kattegat.map"'])
    cal_four = crlf(["2", "-73.5,45.6", "-73.4,45.61", "-73.39,45.5", "-73.51,45.49", "scanned sheet"])
    cal_3d = crlf(["3", "0,0", "0,0", "0,0", "0,0", "3D view", "1.5", "30", "45", "0.8", "60", "1",
                   "0", "0", "640", "480", "1", "150"])
    write("side_files", "map.dat", b"\x00" + cal_map)
    write("side_files", "four_corners.dat", b"\x00" + cal_four)
    write("side_files", "view3d.dat", b"\x00" + cal_3d)
    write("side_files", "sheet.adr", b"\x01" + crlf(["31H5", "73.5", "45.6", "73.4", "45.5"]))


def unit_list_seeds():
    title = "Unit name\tEnabled\tLatitude(\u00b0)\tLongitude(\u00b0)\tElevation(m)\tIcon\tForecolor\tTransparent\tBackcolor"
    lines = [title,
             "Alpha\t1\t57.45\t11.4\t 100\t3\t0\t1\tFFFFFF",
             "Bravo\t0\t57.47\t11.45\t-2.5\t255\tFF\t0\t80FF80",
             "Charlie\t1\t-33,9\t151,2\t 40\t0\t0\t6\t0",
             "Far\t1\t95\t11\t 0\t0\t0\t0\t0"]
    write("unit_list", "units.txt", crlf(lines))
    write("unit_list", "lf_only.txt", ("\n".join(lines[:3]) + "\n").encode("cp1252"))
    write("unit_list", "bad_colour.txt", crlf([title, "Delta\t1\t57.5\t11.5\t 5\t1\tXYZ\t0\t0", lines[1]]))
    # A line longer than the 1024 characters of a unit list line.
    write("unit_list", "long_line.txt", crlf([title, lines[1], "Long" + "x" * 1100 + "\t1\t1\t1\t1\t1\t0\t0\t0", lines[2]]))


def route_seeds():
    plt_head = ["OziExplorer Track Point File Version 2.1", "WGS 84", "Altitude is in Feet",
                "Reserved 3", "0,2,255,Track,0,0,2,8421376", "4"]
    write("route_file", "track.plt", crlf(plt_head + [
        "  57.500000,  11.500000,1, 328.1,40000.0,01-Jan-26, 10:00:00",
        "  57.510000,  11.520000,0,-777.0,40000.0,01-Jan-26, 10:01:00",
        "  57.520000,  11.540000,0",
        "  60.000000,  11.500000,0, 100.0,40000.0,01-Jan-26, 10:02:00"]))
    write("route_file", "labels.dat", crlf(["Label file", "255,57.5,11.5,Hill,1,16777215", "0,57.6,11.6",
                                             '"65280","58.0","12.0","Quoted",0,0']))
    title = "Unit name\tEnabled\tLatitude(\u00b0)\tLongitude(\u00b0)\tElevation(m)\tIcon\tForecolor\tTransparent\tBackcolor"
    write("route_file", "units.txt", crlf([title, "Alpha\t1\t57.45\t11.4\t 100\t3\t0\t1\tFFFFFF",
                                            "Bravo\t1\t57,5\t11,5\t12,5\t0\t0\t0\t0\t1\t2\t3",
                                            "Short\t1\t57.5\t11.5\t0\t0\t0"]))
    write("route_file", "bad_unit.txt", crlf([title, "Alpha\t1\tnorth\t11.4\t 100\t3\t0\t1\tFFFFFF"]))


def radio_seeds():
    write("radio_systems", "library.dat",
          crlf(["VHF handheld", "5", "0.5", "1", "2.15", "1.5\t0.1", "VHF base", "50", "0.35", "2", "6",
                "20\t0.05"]))
    write("radio_systems", "short_last.dat", crlf(["", "HF manpack", "20", "1", "0", "0", "3", "UHF", "2"]))


def geosys_seeds():
    def seed(name, file_text, texts_and_positions):
        p = Provider().text(file_text, 300)
        for text, lon, lat in texts_and_positions:
            p.text(text, 40).value(-180, 180, lon, True).value(-80, 84, lat, True)
        write("geosys", name, p.bytes())

    seed("wgs84.bin", b'"WGS 1984",6378137,6356752.314,0\r\n',
         [(b"31U DE 48252 11955", 2.35, 48.86), (b"18T WR 1234 5678", -73.6, 45.5), (b"33V", 11.5, 57.5)])
    seed("older_lettering.bin", b'"Clarke 1866",6378206.4,6356583.8,10\r\n',
         [(b"14S NJ 123 456", -98.5, 38.5), (b"01C AB 00000 00000", -179.9, -79.9)])
    seed("no_axes.bin", b'"Local"\r\n', [(b"60X VJ 99999 99999", 179.9, 83.9)])


def internet_seeds():
    write("internet_dat", "servers.dat",
          crlf(["srtm,USGS,https://dds.cr.usgs.gov/SRTMEarthThreeArcSecondZips/,1",
                "srtm,Mirror,http://tiles.example.org/srtm3/,0",
                "map,Toporama,http://maps.example.org/,0",
                "srtm,Local,file:///srv/srtm/,0"]))
    write("internet_dat", "quoted.dat", crlf(['"srtm","Quoted, name","http://a.example/x",1', "srtm,,x,1"]))


def coord_seeds():
    def seed(name, grid, lon, lat, typed):
        p = Provider().boolean(grid)
        p.value(-200, 200, lon, False).value(-95, 95, lat, False)
        for text, box in typed:
            p.text(text, 24).integral(0, 10, box)
        write("coord_text", name, p.bytes())

    seed("locator.bin", False, 11.5, 57.5, [(b"JO57", 8), (b"JO57XM", 8)])
    seed("dms.bin", False, -73.57, 45.5, [(b"73", 0), (b"34", 1), (b"12.5", 2), (b"", 9)])
    seed("decimal.bin", False, 0.0, 0.0, [(b"-179.99", 6), (b"-89.5", 7)])
    seed("grid_reference.bin", True, 2.35, 48.86, [(b"31U DQ 48252 11955", 8)])
    seed("date_line.bin", False, 180.0, -90.0, [(b"180", 0), (b"0", 1), (b"0", 2), (b"", 10)])


def tile_archive_seeds():
    tile = bytearray(1201 * 1201 * 2)
    for k in range(0, len(tile), 2402):
        tile[k:k + 2] = struct.pack(">h", (k // 2402) % 1000)
    tile = bytes(tile)

    def zipped(entries, method=zipfile.ZIP_DEFLATED):
        buf = io.BytesIO()
        with zipfile.ZipFile(buf, "w", method, compresslevel=9) as z:
            for name, data in entries:
                z.writestr(zipfile.ZipInfo(name, (2000, 1, 1, 0, 0, 0)), data, compress_type=method)
        return buf.getvalue()

    write("tile_archive", "tile.zip", zipped([("N57E011.hgt", tile)]))
    write("tile_archive", "in_folder.zip", zipped([("readme.txt", b"SRTM3 tile"), ("srtm/n57e011.HGT", tile)]))
    write("tile_archive", "wrong_size.zip", zipped([("N57E011.hgt", tile[:1000])]))
    write("tile_archive", "other_tile.zip", zipped([("N58E011.hgt", tile), ("../N57E011.hgt", b"x")]))


def exports_seeds():
    def head(case, hook):
        p = Provider().boolean(False)  # no stop
        p.boolean(hook)
        return p.integral(0, 5, case)

    def grid(p, dims, extents, lowers, cells):
        p.integral(0, 3, dims)
        for extent, lower in zip(extents, lowers):
            p.integral(-1, 40, extent).boolean(False).integral(-3, 3, lower)
        for v in cells:
            p.signed(v, 16)

    # LR over a 20-interval profile: the propagation block as the program fills it.
    p = head(0, True)
    p.value(0, 1100, 20.0, True).value(0, 2000, 500.0, True)
    p.integral(0, 1003, 21, 64)
    for k in range(21):
        p.value(-500, 9000, 100.0 + 30 * math.sin(k / 3.0), True)
    block = struct.pack("<4d3i5d2i", 150.0, 301.0, 15.0, 0.005, 1, 5, 1, 10.0, 10.0, 50.0, 50.0, 50.0, 0, 2)
    block += bytes(212 - len(block))
    p.rest(block)
    write("exports", "lr.bin", p.bytes())

    p = head(1, False)
    p.rest(struct.pack("<fffhhfffffBBhfffBBh", 11.5, 57.5, 10.0, 1, 0, 30.0, 70.0, 0.0, 500.0, 335.0, 8, 0,
                       0, 0.0, 500.0, 100.0, 0, 0, 0))
    grid(p, 2, (12, 10), (0, 0), [(k * 13) % 500 for k in range(120)])
    p.integral(-1, 48, 12).integral(-1, 48, 10).integral(0, 4, 0)
    for v in (0, 0, 11, 9):
        p.signed(v, 16)
    # Rainbow thresholds and the red, green and blue of its twelve bands.
    p.rest(struct.pack("<11h", *range(0, 1100, 100)))
    for channel in range(3):
        p.rest(struct.pack("<12h", *[(k * 40 + channel * 80) % 256 for k in range(12)]))
    p.signed(1, 16).value(-100, 1000, 50.0, False).signed(0, 64)
    write("exports", "fastdraw.bin", p.bytes())

    p = head(2, True)
    grid(p, 2, (20, 16), (0, 0), [0] * 320)
    grid(p, 2, (10, 8), (0, 0), [(k * 7) % 300 for k in range(80)])
    p.signed(0, 32).signed(0, 32).value(0, 8, 0.5, False).value(0, 8, 0.5, False)
    write("exports", "getterrain.bin", p.bytes())

    p = head(3, False)
    p.rest(bytes(56))
    grid(p, 2, (5, 4), (-2, 3), [k - 5 for k in range(20)])
    p.signed(-9999, 16)
    write("exports", "getmapstat.bin", p.bytes())


def land_cover_seeds():
    def seed(name, heights, whole, offset, raster, cells):
        p = Provider().text(heights, 400).boolean(whole).integral(0, 43200 * 21600 - 1, offset, 64).text(raster, 20000)
        for lat, lon, blat, blon in cells:
            p.value(-90, 90, lat, False).value(-180, 180, lon, False)
            p.integral(-32768, 32767, blat, 16).integral(-32768, 32767, blon, 16)
        write("land_cover", name, p.bytes())

    seed("table.bin", b"3\r\n4\r\n5\r\n", True, 0, bytes(range(14)) * 10, [(90, -180, 89, -180), (45, -75, 45, -74)])
    seed("short.bin", b"1,5\nx\n", False, 0, bytes([13]) * 500, [(89.999, -179.99, 89, -180), (-90, 180, -90, 179)])


def adrg_seeds():
    """Transmittal header and general information file of one distribution rectangle "ABCDEF01" whose
    image holds two tiles; the first two bytes give the header's length."""
    def record(tag, body):
        return b"\x1e" + tag + body

    thf = b"0" * 24 + record(b"VTH01", b" " * 240 + b"ABCDEF01" + b" " * 20) + b"\x1e"

    def gen(flag, index_map, rows=b"001", cols=b"002"):
        g = bytearray(b" " * 300)
        g[136:144] = b"00360000"
        g[144:152] = b"00360000"
        g[152:163] = b"+0100000.00"
        g[163:173] = b"+500000.00"
        g[262:265] = rows
        g[265:268] = cols
        g[285:297] = b"ABCDEF01.IMG"
        g[297:298] = flag
        body = bytes(g) + b"\x1efield\x1e" + index_map + b"\x1e"
        return b"0" * 30 + record(b"GIN01", body[5:])

    for name, t, g in [
        ("index_map.bin", thf, gen(b"Y", b"0000100002")),
        ("no_map.bin", thf, gen(b"N", b"")),
        ("missing_tile.bin", thf, gen(b"Y", b"0000000002", rows=b"002")),
        ("short_map.bin", thf, gen(b"Y", b"000", rows=b"999", cols=b"999")),
    ]:
        write("adrg", name, struct.pack("<H", len(t)) + t + g)


def cadrg_seeds():
    """Small CADRG frames: few subframes present, the rest masked out or beyond the image data."""
    def frame(ic, present, nelut=4, u_word=None, corners="505959N0100000E505959N0103000E500000N0103000E500000N0100000E"):
        masked = ic.startswith(b"M")
        head = bytearray()
        u = u_word if u_word is not None else (155 if masked else 4)
        head += struct.pack(">I", u)
        if masked:
            head += bytes(7)
            for k in range(36):
                head += struct.pack(">I", 0) if k in present else b"\xff\xff\xff\xff"
        start = 77 if u == 64 else u
        head += bytes(max(0, start - len(head)))
        codebook = bytes((i * 7) % 7 for i in range(65536))
        subs = b"".join(bytes((k * 3 + i) % 256 for i in range(6144)) for k in present)
        data = bytes(head) + codebook + subs
        sub = bytearray(b" " * 371)
        sub[0:2] = b"IM"
        sub += b"G" + corners.encode() + b"0" + ic + b"0.00" + b"1" + b"RG" + b"      " + b"N" + b"   " + b"3"
        sub += b"%05d" % nelut + bytes(range(nelut)) * 3
        fh = bytearray(b" " * 404)
        fh[0:9] = b"NITF02.10"
        fh[354:360] = b"000404"
        fh[360:363] = b"001"
        fh[363:369] = b"%06d" % len(sub)
        fh[369:379] = b"%010d" % len(data)
        return bytes(fh) + bytes(sub) + data

    write("cadrg", "masked.ntf", frame(b"M4", [0, 35]))
    write("cadrg", "codebook_64.ntf", frame(b"C4", [], u_word=64))
    write("cadrg", "other_compression.ntf", frame(b"C8", []))
    write("cadrg", "south_west.ntf",
          frame(b"M4", [7], corners="332500S0703000W332500S0700000W333000S0700000W333000S0703000W"))


def cal_seeds():
    """".cal" side files: nine points in units of 15 per pixel, capitals, commas and odd lines."""
    lines = ["TwipsX 15", "TwipsY 15"]
    for n in range(9):
        lines += ["c%d_x %d" % (n + 1, 3000 * (n % 3)), "c%d_y %d" % (n + 1, 2250 * (n // 3))]
    lines += ["c1_lat 50", "c2_lat 49,85", "c3_lat 49.7", "C1_LON 10", "c2_lon: 10.4", "c3_lon = 10.8"]
    write("cal_file", "grid.cal", crlf(lines))
    write("cal_file", "coinciding.cal", crlf(["c1_x 5", "c2_x 5", "c4_x 5", "c5_x 5", "c1_lat 1", "c2_lat 1"]))
    write("cal_file", "odd.cal", crlf(["twipsx 0.4", "c1_x=512", "c9_y 1e12", "scale_ 25000", "c4_lat 99"]))


def picture_seeds():
    """Pictures of every format the picture reader takes, small, from testsupport/picture_bombs.py's
    writers, plus a 24-bit BMP, a GIF with real picture data, a classic TIFF of bytes and small
    files of the formats read through the image library."""
    sys.path.insert(0, os.path.join(HERE, "..", "testsupport"))
    import picture_bombs as pb
    write("picture_reader", "grey1.png", pb.png(13, 7, 1, 0, 2, 7))
    write("picture_reader", "rgba16.png", pb.png(5, 4, 16, 6, 40, 4))
    write("picture_reader", "frame.gif", pb.gif_frame(6, 5))
    write("picture_reader", "rle8.bmp", pb.bmp_rle8(9, 6))
    write("picture_reader", "rle.sgi", pb.sgi(7, 3))
    write("picture_reader", "prog.jpg", pb.jpeg_prog(16, 16, 3))
    write("picture_reader", "progg.jpg", pb.jpeg_prog(9, 17, 1))
    write("picture_reader", "float.tif", pb.bigtiff_float(8, 8))
    write("picture_reader", "strip.tif", pb.tiff_strip(9, 7))
    # A 3 x 2 BMP of 24 bits, bottom row first, rows padded to 4 bytes.
    rows = b"".join(bytes([10 * x + y, 200, 50 * y]) * 1 for y in range(2) for x in range(3) for _ in [0])
    rows = rows[:9] + b"\0\0\0" + rows[9:] + b"\0\0\0"
    write("picture_reader", "b24.bmp", b"BM" + struct.pack("<IHHI", 54 + len(rows), 0, 0, 54) +
          struct.pack("<IiiHHIIiiII", 40, 3, 2, 1, 24, 0, len(rows), 0, 0, 0, 0) + rows)
    # A 4 x 2 GIF: 2-bit codes of 3 bits, literal pixels 1 2 3 0 1 2 3 0 and the end.
    codes = [4, 1, 2, 3, 0, 1, 2, 3, 0, 5]
    bits, n = 0, 0
    for k, c in enumerate(codes):
        size = 3 if k < 4 else 4  # the table reaches 8 entries after four codes
        bits |= c << n
        n += size
    data = bits.to_bytes((n + 7) // 8, "little")
    write("picture_reader", "lzw.gif", b"GIF87a" + struct.pack("<HHBBB", 4, 2, 0x81, 0, 0) +
          bytes([0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255]) + b"\x2c" + struct.pack("<HHHHB", 0, 0, 4, 2, 0) +
          b"\x02" + bytes([len(data)]) + data + b"\x00\x3b")
    # The formats read through the image library: run-length and plain, with a colour map, a
    # thumbnail and an icon of each kind.
    write("picture_reader", "rle.tga", pb.tga(5, 4))
    write("picture_reader", "mapped.tga", struct.pack("<BBBHHBHHHHBB", 0, 1, 1, 0, 2, 24, 0, 0, 3, 2, 8, 0x20) +
          b"\x00\x00\xff\xff\x00\x00" + bytes([0, 1, 1, 0, 1, 0]))
    # Run-length, 5 x 12 pixels at 24 bits, whose one packet of 61 pixels as they are holds 3 bytes: refused.
    write("picture_reader", "packet.tga", struct.pack("<BBBHHBHHHHBB", 0, 0, 10, 0, 0, 0, 0, 0, 5, 12, 24, 0) +
          bytes([60, 0, 0, 0]))
    write("picture_reader", "rle.pcx", pb.pcx(6, 3))
    write("picture_reader", "raw.ppm", b"P6\n# a comment\n3 2\n255\n" + bytes(range(18)))
    write("picture_reader", "plain.pgm", b"P2\n3 2\n15\n0 5 10\n15 3 7\n")
    write("picture_reader", "bits.pbm", b"P4\n9 2\n" + bytes([0xA5, 0x80, 0x5A, 0x00]))
    write("picture_reader", "raw16.pgm", b"P5\n2 2\n65535\n" + bytes([0, 1, 0x80, 0, 0xFF, 0xFF, 0x12, 0x34]))
    write("picture_reader", "rle.psd", pb.psd(4, 3))
    write("picture_reader", "thumb.psd", pb.psd(4, 3, pb.jpeg_prog(8, 8, 3)))
    # The same picture whose fifth row (of nine: three rows of three channels, two bytes each at the
    # end) unpacks to three bytes of its four: refused.
    rle = pb.psd(4, 3)
    fifth = len(rle) - 9 * 2 + 4 * 2
    write("picture_reader", "shortrow.psd", rle[:fifth] + bytes([257 - 3]) + rle[fifth + 1:])
    write("picture_reader", "png.ico", pb.ico_png(pb.png(4, 3, 8, 2, 12, 3)))
    # A 2 x 2 icon of 32 bits: its bitmap header (height doubled for the mask), rows and mask.
    bitmap = struct.pack("<IiiHHIIiiII", 40, 2, 4, 1, 32, 0, 0, 0, 0, 0, 0) + bytes(range(16)) + bytes(8)
    write("picture_reader", "bmp.ico", struct.pack("<HHH", 0, 1, 1) +
          struct.pack("<BBBBHHII", 2, 2, 0, 0, 1, 32, len(bitmap), 22) + bitmap)
    write("picture_reader", "rle.ras", pb.ras(5, 4))
    write("picture_reader", "mapped.ras", struct.pack(">IIIIIIII", 0x59A66A95, 3, 2, 8, 6, 1, 1, 6) +
          bytes([0, 255, 0, 255, 0, 255]) + bytes([0, 1, 1, 0, 0, 1, 1, 0]))
    # A 1 x 1 PSD whose raw thumbnail claims 256 pixels a row in rows of 192 bytes.
    write("picture_reader", "thumbrow.psd", b"8BPS" + struct.pack(">H6xHIIHH", 1, 3, 1, 1, 8, 3) + struct.pack(">II", 0, 48) +
          b"8BIM" + struct.pack(">HHI", 0x040C, 0, 36) + struct.pack(">IIIIIIHH", 0, 256, 1, 192, 192, 192, 24, 1) +
          bytes(8) + struct.pack(">IH", 0, 0) + bytes(3))
    # Run-length TGAs of 5 x 12: a run past the picture, and all of it in one run of four bytes.
    write("picture_reader", "over.tga", struct.pack("<BBBHHBHHHHBB", 0, 0, 10, 0, 0, 0, 0, 0, 5, 12, 24, 0) +
          bytes([0xC4, 0x2F, 0x2A, 0xFF, 0xFF, 0x80]))
    write("picture_reader", "tiny.tga", struct.pack("<BBBHHBHHHHBB", 0, 0, 10, 0, 0, 0, 0, 0, 5, 12, 24, 0) +
          bytes([0xBB, 0xFF, 0, 0]))
    # A run that goes on past the picture (72 bytes of a picture of 64).
    write("picture_reader", "over.ras", struct.pack(">IIIIIIII", 0x59A66A95, 5, 4, 24, 0, 2, 0, 0) +
          bytes([0x80, 0x47, 0x49]) + b"GIF89a")


def plt(width, colour, count, points, first="OziExplorer Track Point File Version 2.1"):
    return crlf([first, "WGS 84", "Altitude is in Feet", "Reserved 3", "0,%s,%s,made 1-2-2026" % (width, colour),
                 str(count)] + points)


def object_seeds():
    points = ["49.1,11.2,1,300", "49.5,12.9,0,310", "48.2,13.5,0,0", "47.0,20.0,1,0", "48.5,11.0,0,0"]
    write("line_file", "lines.plt", plt(2, 255, 5, points))
    write("line_file", "foreign.plt", plt(1, 16711680, 9, [p + ",0,40000.5,date,time" for p in points]))
    write("line_file", "bad_colour.plt", plt(1, "red", 2, points[:2]))
    write("line_file", "huge.plt", plt(3, 16777216, 2, ["1e308,-1e308,1,0", "90,180,0,0"]))
    write("line_file", "comma_header.plt", plt(1, 0, 2, points[:2], first="Ozi,Explorer"))
    # Lines longer than the 1024 characters of an object file line end each kind of file there.
    write("line_file", "long_line.plt", plt(1, 255, 3, [points[0], points[1] + "," + "9" * 1100, points[2]]))
    labels = ["Orvessa Labels", "FF,49,11,Here,2,-1", "FF0000,48.4,11,\"Centre\",4,FFFFFF", "0,49.6,13,D,7,",
              "80FF,49,12,Box,1,00FF00"]
    write("label_file", "labels.dat", crlf(labels))
    write("label_file", "headerless.dat", crlf(["FF,0.5,1.5,West,0,-1", "0,-0.5,-1,East"]))
    write("label_file", "bad_colour.dat", crlf(["Orvessa", "XYZ,0,0,bad", "1000000,0,0,big"]))
    write("label_file", "long_line.dat", crlf(["Orvessa", "FF,0.5,0.5,ok", "FF,0,0," + "L" * 1100, "FF,0,0,late"]))
    write("text_objects", "draw.txt", crlf(["BEGIN STYLE", "255,2,1,16777215", "BEGIN LINE", "49,11", "49,40",
                                            "Begin Line", "48.4,11", "48.4,13", " begin note ", "49.6,12,  N  ",
                                            "END", "49,13", "BEGIN SYMBOL", "48.8,12.5,S,x,y,z"]))
    write("text_objects", "bad_style.txt", crlf(["BEGIN LINE", "49,11", "49,12", "BEGIN STYLE", "99999999999,1"]))
    write("text_objects", "long_line.txt", crlf(["BEGIN LINE", "49,11", "49,12," + " " * 1100, "49,13"]))
    write("object_document", "line.bin", b"\x00" + plt(2, 255, 5, points))
    write("object_document", "short_line.bin", b"\x00" + crlf(["OziExplorer Track Point File Version 2.1", "WGS 84"]))
    write("object_document", "labels.bin", b"\x01" + crlf(labels))
    write("object_document", "headerless.bin", b"\x01" + crlf(["", "FF,49,11.5,Town", "0,48,-2,\"Q\",1,FFFFFF",
                                                                "a,b,c", "1,2,3,4,5,6,7,8,9,10,11"]))
# ---------------------------------------------------------------------------------------------
# Combined coverage settings (".cov"): the text form (CR LF lines: marker 1223.122, net name padded
# to 30, mobile name, signal unit, draw size, eight range values, colour in hex, count, unit lines
# name TAB flag TAB azimuth TAB pattern TAB) and the old binary form (float marker 1223.1223, int16
# draw size and signal unit, eight floats, int32 colour, int16 net and mobile, two array records of
# floats: int16 dimensions, int32 count, int32 lower bound, elements; then int16-length names).


def cov_text(units, marker="1223.122", net="Coverage net", mobile="Car", comma=False):
    lines = [marker, net.ljust(30), mobile, "1", "5", "1", "40", "-107", "-67", "1", "100", "50", "200", "00FF00",
             str(len(units))]
    lines += ["%s\t%d\t%s\t%s\t" % u for u in units]
    text = "\r\n".join(lines) + "\r\n"
    if comma:
        text = text.replace(".", ",")
    return text.encode("cp1252")


def cov_binary(flags, azimuths, names, lower=1):
    def array(values):
        return struct.pack("<hii", 1, len(values), lower) + b"".join(struct.pack("<f", v) for v in values)
    data = struct.pack("<fhh", 1223.1223, 9, 2)
    data += b"".join(struct.pack("<f", v) for v in (1.0, -107.0, 1.0, 50.0, 40.0, -67.0, 100.0, 200.0))
    data += struct.pack("<ihh", 0x00FF00, 1, 2) + array(flags) + array(azimuths)
    for n in names:
        data += struct.pack("<h", len(n)) + n
    return data


def cov_seeds():
    write("coverage_file", "text.cov", cov_text([("Hill", 1, "45", "yagi.ant"), ("Tower", 0, "270.5", "omni.ant")]))
    write("coverage_file", "comma.cov", cov_text([("Hill", 1, "45.25", "yagi.ant")], comma=True))
    write("coverage_file", "missing.cov", cov_text([("Gone", 0, "0", ""), ("Hill", 1, "10", "..\\x.ant")]))
    write("coverage_file", "no_net.cov", cov_text([], net="Elsewhere"))
    write("coverage_file", "binary.cov", cov_binary([3.0, 0.0, 1.0] + [0.0] * 9, [45.0, 0.0, 90.0] + [0.0] * 9,
                                                    [b"yagi.ant", b"", b"omni.ant"]))
    write("coverage_file", "binary_short.cov", cov_binary([1.0] * 4, [10.0] * 4, [], lower=0)[:70])
    # Lines that are not numbers (read as 0), a blank line, LF line ends, a line longer than read.
    words = cov_text([("Hill", 1, "north", "yagi.ant")]).replace(b"\r\n-67\r\n", b"\r\nweak\r\n")
    write("coverage_file", "words.cov", words.replace(b"\r\n5\r\n", b"\r\n\r\n").replace(b"00FF00", b"green"))
    write("coverage_file", "lf_only.cov", cov_text([("Tower", 0, "10", "omni.ant")]).replace(b"\r\n", b"\n"))
    write("coverage_file", "long_line.cov", cov_text([("Hill" + " " * 9000, 1, "45", "yagi.ant"), ("Tower", 1, "5", "")]))


# ---------------------------------------------------------------------------------------------
# Coverage data files: CR LF lines, "Range" TAB range "0.0dB", the mobile and fixed units, the column
# titles, then cells: latitude " 00.00000", longitude " 000.00000", Rx " 000.0", best unit.


def data_line(lat, lon, rx, unit):
    def signed(v, digits, decimals):
        text = "%0*.*f" % (digits + decimals + 1, decimals, abs(v))
        return ("-" if v < 0 else " ") + text
    return "%s\t%s\t%s\t%d" % (signed(lat, 2, 5), signed(lon, 3, 5), signed(rx, 3, 1), unit)


def coverage_data_seeds():
    head = ["Range\t40.0dB", "Mobile unit\t2\tCar", "Fixed unit\t1\tHill", "Latitude\tLongitude\tRx(dB)\tBest unit"]
    cells = [data_line(45.31 + 0.02 * r, -73.49 + 0.02 * c, (r * 7 + c * 3) % 60 - 10, 1 + (r + c) % 2)
             for r in range(20) for c in range(20)]
    write("coverage_data", "plot.txt", crlf(head + cells))
    write("coverage_data", "comma.txt", crlf([l.replace(".", ",") for l in head + cells[:40]]))
    write("coverage_data", "broken.txt", crlf(head + cells[:5] + [""] + cells[5:10]))
    write("coverage_data", "zero_range.txt", crlf(["RANGE\t0.0dB"] + cells[:5]))
    write("coverage_data", "cr_only.txt", "\r".join(head + cells[:30]).encode("cp1252") + b"\r")
    write("coverage_data", "long_line.txt", crlf(head + cells[:5] + [cells[5] + " " * 9000] + cells[6:20]))


def aprs_frames_seeds():
    def agw(kind, src, dst, header, info):
        data = header.encode("latin-1") + b"\r" + info.encode("latin-1") + b"\r\x00"
        head = struct.pack("<B3xc3x10s10sII", 0, kind, src.encode(), dst.encode(), len(data), 0)
        return head + data

    tnc2 = [
        "NOCALL>APRS,WIDE2-1:!4903.50N/07201.75W-Test comment",
        "N0CALL-1>APRS,WIDE1-1,DIGI1*,WIDE2-1:@092345z4903.50N/07201.75W>car",
        "VK2ABC>APRS:=3352.12S/15112.34E_weather",
        "N0CALL>APRS,WIDE1-1:=/5L!!<*e7>7P[",
        "N0CALL>S32U6T,WIDE1-1:`(_fn\"Oj/]test",
        "N0CALL-9>APRS,WIDE1-1,DIGI1*:$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A",
        "W1ABC>APRS,TCPIP,W1XYZ*:}N0CALL>APRS,TCPIP:!4903.50N/07201.75W-relayed",
    ]
    write("aprs_frames", "tnc2.txt", "".join(l + "\r\n" for l in tnc2).encode("latin-1"))
    write("aprs_frames", "malformed.txt",
          b"N1>APRS,W:!4903.50W/07201.75N-\r\nN1>APRS,W:!4903.5\r\nN123456789>APRS:!4903.50N/07201.75W-\r\n"
          b"\x01\x02\xff\r\n" + b"x" * 600 + b"\r\nLF>ONLY:!4903.50N/07201.75W-\n")
    write("aprs_frames", "agw.bin",
          agw(b"U", "NOCALL", "APRS", " 1:Fm NOCALL To APRS Via WIDE2-1 <UI pid=F0 Len=24 PF=0 >[11:01:03]",
              "!4903.50N/07201.75W-Test")
          + agw(b"T", "N0CALL", "S32U6T", " 1:Fm N0CALL To S32U6T <UI pid=F0 Len=15 PF=0 >[11:01:03]",
                "`(_fn\"Oj/]test"))


def aprs_stream_seeds():
    """The stream of aprs_stream: the cut count and the cuts (from the end), then the stream."""
    def stream(lines, cuts):
        p = Provider().integral(0, 16, len(cuts))
        for c in cuts:
            p.integral(0, 65535, c, 16)
        return p.rest("".join(l + "\r\n" for l in lines).encode("latin-1")).bytes()

    lines = [
        "N0CALL-9>APRS,WIDE1-1,DIGI1*,WIDE2-1:!4903.50N/07201.75W>moving",
        "LONG-1>APRS,WIDE1-1",
        "DIGI1>APRS,WIDE2-1:!4910.00N/07210.00W#digipeater",
        "N0CALL>S32U6T,WIDE1-1:`(_fn\"Oj/]mic-e",
        "W1AW>APRS,TCPIP*:=/5L!!<*e7>7P[compressed",
        "N1>APRS" + ",WIDE1-1" * 70 + ":!4903.50N/07201.75W-cut by the buffer",
    ]
    write("aprs_stream", "whole.bin", stream(lines, []))
    write("aprs_stream", "cut_in_calls.bin", stream(lines, [3, 5, 66, 67, 150, 151, 152, 400]))
    write("aprs_stream", "cut_at_line_ends.bin", stream(lines, [63, 64, 65, 84, 85]))


# ---------------------------------------------------------------------------------------------
# City list: a header line, then "colour",latitude,longitude,"name" lines with CR LF.


def city_seeds():
    write("city_list", "east.dat", crlf(['Orvessa Cities', '"FF",52.3676,4.9041,"Amsterdam"',
                                         '"FF",-36.8485,174.7633,"Auckland"', '"00",-33.9249,-18.4241,"Cape Town"',
                                         '"FF",90,180,"Pole corner"', '"FF",64.1466,-21.9426,"Reykjav\xedk"']))
    write("city_list", "west.dat", crlf(['Cities of the old list', '"FF",45.5017,73.5673,"Montreal, QC"',
                                         '"FF",1.5e1,-0.5D2,"Exponents"', '"FF",91,0,"Off the globe"',
                                         '"FF", 40.7128 ,74.0060x,"Trailing letters",extra,fields', 'no commas']))
    write("city_list", "header_only.dat", b"Orvessa\n")


# ---------------------------------------------------------------------------------------------
# Version page: a short web page with the published version somewhere in its text.


def version_page_seeds():
    write("version_page", "page.html", b"<html><body><h1>ORVESA</h1><p>Version 2.7.16 of 2005</p></body></html>\r\n")
    write("version_page", "no_version.html", b"<p>4.01 and 1.2.3.4 and 10.20.30.</p>")
    write("version_page", "long_parts.html", b"v 123456789.0.999999999 then 1234567890.1.1")


# ---------------------------------------------------------------------------------------------
# NMEA: the first byte holds the options (1 checksums checked, 2 GGA instead of RMC), then the
# source's stream of sentences with CR LF.


def nmea_sentence(body):
    x = 0
    for c in body.encode("ascii"):
        x ^= c
    return ("$%s*%02X\r\n" % (body, x)).encode("ascii")


def nmea_seeds():
    rmc = nmea_sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W")
    rmc_sw = nmea_sentence("GPRMC,000000.00,A,3356.500,S,15112.750,W,0.0,359.9,010100,,")
    gga = nmea_sentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")
    write("nmea", "rmc_checked.bin", b"\x01" + rmc + rmc_sw)
    write("nmea", "gga.bin", b"\x03" + gga)
    write("nmea", "noise_unchecked.bin", b"\x00garbage$GPRMC,1235" + b"\n" + rmc.replace(b"*", b"*0")
          + b"$GPRMC,235960,A,9000.000,N,18000.000,W,,,,*00\n")
    write("nmea", "void_fix.bin", b"\x01" + nmea_sentence("GPRMC,123519,V,4807.038,N,01131.000,E,,,230394,,"))




def udp_gps_seeds():
    """udp_gps: checksum and GGA choice, the datagram count (from the end), then per datagram its
    sender (from the end) and its bytes (a text from the front)."""
    def seed(check, gga, datagrams):
        p = Provider().boolean(check).boolean(gga).integral(0, 24, len(datagrams))
        for genuine, data in datagrams:
            p.boolean(genuine).text(data, 300)
        return p.bytes()

    rmc = nmea_sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W")
    far = nmea_sentence("GPRMC,111111,A,5000.000,N,00100.000,W,,,010126,,")
    gga = nmea_sentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")
    write("udp_gps", "one_host.bin", seed(True, False, [(True, rmc), (True, rmc[:-2])]))
    write("udp_gps", "intruder.bin", seed(True, False, [(False, far), (True, rmc), (False, far)]))
    write("udp_gps", "split_sentence.bin", seed(False, True, [(True, gga[:30]), (True, gga[30:]),
                                                             (False, b"$GPGGA,1")]))
    write("udp_gps", "burst.bin", seed(True, False, [(True, rmc)] * 20 + [(True, b"x" * 200 + rmc)]))


# ---------------------------------------------------------------------------------------------
# Position datagrams: unit, TAB, ddd\xb0mm'ss.s"E, TAB, dd\xb0mm'ss.s"N, TAB, 20-character name,
# TAB, hh:mm:ss, TAB (62 bytes, Windows-1252).


def datagram(unit, lon, lat, name, time):
    def dms(v, width, pos, neg):
        t = int(round(abs(v) * 36000))
        return b"%0*d\xb0%02d'%02d.%d\"%s" % (width, t // 36000, t // 600 % 60, t // 10 % 60, t % 10,
                                               pos if v >= 0 else neg)
    d = b"%04d\t%s\t%s\t%s\t%s\t" % (unit, dms(lon, 3, b"E", b"W"), dms(lat, 2, b"N", b"S"),
                                       name.ljust(20)[:20], time)
    assert len(d) == 62, d
    return d


def datagram_seeds():
    write("position_datagram", "alpha.bin", datagram(7, -1.5, 45.25, b"Alpha", b"00:00:00"))
    write("position_datagram", "edges.bin", datagram(9999, 180.0, -90.0, b"K\xe4the \x80", b"23:59:60"))
    write("position_datagram", "nmea_line.bin", b"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,00")


# ---------------------------------------------------------------------------------------------
# Clipboard georeference: eight corners, the kind and the source, each field ended by a TAB.


def clipboard_seeds():
    def georef(fields):
        return "".join(f + "\t" for f in fields).encode("utf-8")
    write("clipboard_georef", "calibrated.txt",
          georef(["011.40000", "57.55000", "011.60000", "57.55000", "011.60000", "57.45000", "011.40000",
                  "57.45000", "01", "alps.map"]))
    write("clipboard_georef", "comma_marks.txt",
          georef(["-073,01", "45,002", "-72,99", "45,002", "-72.99", "44.998", "-73.01", "44.998", "3.6",
                  "Source with \u00e9"]))
    write("clipboard_georef", "off_globe.txt", georef(["400", "-91", "nan", "1e400", "x", "", "", "", "9"]))
    write("clipboard_georef", "no_tabs.txt", b"just a pasted text")


def main():
    if os.path.isdir(CORPUS):
        shutil.rmtree(CORPUS)
    map_seeds()
    net_seeds()
    dted_seeds()
    hgt_seeds()
    globe_seeds()
    gtopo30_seeds()
    bil_seeds()
    color_seeds()
    side_seeds()
    unit_list_seeds()
    route_seeds()
    radio_seeds()
    geosys_seeds()
    internet_seeds()
    coord_seeds()
    tile_archive_seeds()
    exports_seeds()
    land_cover_seeds()
    adrg_seeds()
    cadrg_seeds()
    cal_seeds()
    object_seeds()
    cov_seeds()
    coverage_data_seeds()
    aprs_frames_seeds()
    aprs_stream_seeds()
    city_seeds()
    version_page_seeds()
    nmea_seeds()
    datagram_seeds()
    udp_gps_seeds()
    clipboard_seeds()
    picture_seeds()


if __name__ == "__main__":
    main()
