#!/usr/bin/env python3
"""Writes a PNG whose header claims WIDTH x HEIGHT RGB pixels but whose data holds only ROWS rows
(all black), so that the file stays small while a reader that trusts the header would allocate the
whole picture.  Usage: png_header_writer.py OUT WIDTH HEIGHT [ROWS]"""
import struct
import sys
import zlib


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    out, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    rows = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)  # 8-bit RGB, no interlace
    row = b"\x00" + bytes(3 * width)  # filter "none" and a black row
    data = zlib.compress(row * min(rows, height), 9)
    with open(out, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data) + chunk(b"IEND", b""))


if __name__ == "__main__":
    main()
