#!/usr/bin/env python3
"""Writes a synthetic CADRG frame (an NITF 2.1 file with one vector-quantised image) and the picture
it stands for, from the frame's byte layout alone.

usage: cadrg_writer.py FRAME PPM [--ic C4|M4] [--absent 0,7,35] [--nelut 216] [--u 4] [--nicom 0]
                       [--corners "lat lon lat lon lat lon lat lon"] [--seed 1] [--cut 2]

FRAME gets the frame, PPM the expected 1536 x 1536 picture: white where the frame paints nothing
(absent subframes, subframes beyond the image data, kernel values at or above the table length).
--u is the codebook's distance from the start of the image data as written in its first four bytes
(64 puts the codebook 77 bytes after the start). --cut leaves out the last N present subframes from
the image data length (they are written but lie beyond it).
"""
import argparse
import random
import struct


def dms(value, degree_digits, pos, neg):
    hemi = neg if value < 0 else pos
    v = abs(value)
    d = int(v)
    m = int((v - d) * 60)
    s = int(round(((v - d) * 60 - m) * 60))
    if s == 60:
        s, m = 0, m + 1
    if m == 60:
        m, d = 0, d + 1
    return f"{d:0{degree_digits}d}{m:02d}{s:02d}{hemi}"


def main():
    a = argparse.ArgumentParser()
    a.add_argument("frame")
    a.add_argument("ppm")
    a.add_argument("--ic", default="C4")
    a.add_argument("--absent", default="")
    a.add_argument("--nelut", type=int, default=216)
    a.add_argument("--u", type=int, default=-1)
    a.add_argument("--nicom", type=int, default=0)
    a.add_argument("--corners", default="50.5 10.0 50.5 10.5 50.0 10.5 50.0 10.0")
    a.add_argument("--seed", type=int, default=1)
    a.add_argument("--cut", type=int, default=0)
    o = a.parse_args()
    rnd = random.Random(o.seed)
    masked = o.ic.startswith("M")
    absent = {int(k) for k in o.absent.split(",") if k != ""}

    E = o.nelut
    lut = [rnd.randbytes(E) for _ in range(3)]
    # Codebook: 4 tables (kernel rows), 4096 codes, 4 columns; values 0..255 so that some reach past E.
    flat = rnd.randbytes(65536)
    codebook = [[list(flat[16384 * q + 4 * c:16384 * q + 4 * c + 4]) for c in range(4096)] for q in range(4)]
    present = [k not in absent for k in range(36)]
    subframes = {}
    for k in range(36):
        if present[k]:
            raw = rnd.randbytes(2 * 4096)
            subframes[k] = [[((raw[2 * (64 * L + c)] << 8) | raw[2 * (64 * L + c) + 1]) & 0xFFF for c in range(64)]
                            for L in range(64)]  # [L][kernel column]

    # Image data: 4-byte word, mask block when masked, padding, codebook, subframes.
    head = bytearray()
    if o.u >= 0:
        u_word = o.u
    else:
        u_word = 4 + (151 if masked else 0)
    u = 77 if (u_word & 0xFFFF) == 64 else (u_word & 0xFFFF)
    head += struct.pack(">I", (0xABCD0000 | u_word) if o.u < 0 else u_word)
    if masked:
        mask = bytearray(b"\x00" * 7)
        off = 0
        for k in range(36):
            if present[k]:
                mask += struct.pack(">I", off)
                off += 6144
            else:
                mask += b"\xff\xff\xff\xff"
        head += mask
    assert len(head) <= u, "codebook would overlap the header words"
    head += bytes(u - len(head))
    cb = bytearray(65536)
    for q in range(4):
        for c in range(4096):
            for p in range(4):
                cb[16384 * q + 4 * c + p] = codebook[q][c][p]
    data = head + cb
    order = [k for k in range(36) if present[k]]
    for k in order:
        codes = subframes[k]
        sub = bytearray()
        for L in range(64):
            for g in range(32):
                c1, c2 = codes[L][2 * g], codes[L][2 * g + 1]
                sub += bytes([c1 >> 4, ((c1 & 15) << 4) | (c2 >> 8), c2 & 255])
        data += sub
    li = len(data) - 6144 * o.cut

    corners = [float(x) for x in o.corners.split()]
    igeolo = "".join(dms(corners[2 * i], 2, "N", "S") + dms(corners[2 * i + 1], 3, "E", "W") for i in range(4))
    assert len(igeolo) == 60
    sub = bytearray(b" " * 371)
    sub[0:2] = b"IM"
    sub += b"G" + igeolo.encode() + str(o.nicom).encode()
    for n in range(o.nicom):
        sub += (f"comment {n}".ljust(80)).encode()
    sub += o.ic.encode() + b"0.00" + b"1" + b"RGB" [:2] + b"      " + b"N" + b"   " + b"3" + f"{E:05d}".encode()
    sub += lut[0] + lut[1] + lut[2]
    sub += b"0000"  # trailing fields the reader does not use

    hl = 404
    fh = bytearray(b" " * hl)
    fh[0:9] = b"NITF02.10"
    fh[354:360] = f"{hl:06d}".encode()
    fh[360:363] = b"001"
    fh[363:369] = f"{len(sub):06d}".encode()
    fh[369:379] = f"{li:010d}".encode()
    with open(o.frame, "wb") as f:
        f.write(fh + sub + data)

    # The picture the frame stands for. Each kernel row of each code, as the pixels it paints.
    rows = {}
    def kernel_row(q, code):
        key = (q, code)
        if key not in rows:
            vals = codebook[q][code]
            if all(v < E for v in vals):
                rows[key] = (True, b"".join(bytes([lut[0][v], lut[1][v], lut[2][v]]) for v in vals))
            else:
                rows[key] = (False, [(p, bytes([lut[0][v], lut[1][v], lut[2][v]])) for p, v in enumerate(vals) if v < E])
        return rows[key]

    img = bytearray(b"\xff" * (1536 * 1536 * 3))
    for k in order[:len(order) - o.cut]:
        i, j = divmod(k, 6)
        codes = subframes[k]
        for L in range(64):
            for q in range(4):
                base = 3 * (1536 * (256 * i + 4 * L + q) + 256 * j)
                for col in range(64):
                    whole, px = kernel_row(q, codes[L][col])
                    at = base + 12 * col
                    if whole:
                        img[at:at + 12] = px
                    else:
                        for p, rgb in px:
                            img[at + 3 * p:at + 3 * p + 3] = rgb
    with open(o.ppm, "wb") as f:
        f.write(b"P6\n1536 1536\n255\n" + img)


if __name__ == "__main__":
    main()
