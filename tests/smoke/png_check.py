#!/usr/bin/env python3
"""Checks that a PNG shows a picture: the expected size, many colours, no single colour covering
almost all of it, and a top half that differs from the bottom half (sky over ground).

    png_check.py FILE WIDTH HEIGHT

Reads 8-bit RGB/RGBA PNGs with nothing but the standard library."""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat, width = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError(f"unsupported PNG (depth {depth}, colour type {colour})")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def main():
    path, want_w, want_h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    w, h, ch, rows = read_png(path)
    if (w, h) != (want_w, want_h):
        sys.exit(f"{path}: {w}x{h}, expected {want_w}x{want_h}")
    counts = {}
    halves = [[0, 0, 0], [0, 0, 0]]
    for y in range(0, h, 2):
        row = rows[y]
        for x in range(0, w, 2):
            px = row[x * ch:x * ch + 3]
            counts[px] = counts.get(px, 0) + 1
            half = halves[0 if y < h // 2 else 1]
            for k in range(3):
                half[k] += px[k]
    total = sum(counts.values())
    top = max(counts.values()) / total
    n = total / 2
    diff = sum(abs(halves[0][k] - halves[1][k]) for k in range(3)) / n
    print(f"{path}: {len(counts)} colours, the commonest covers {top:.0%}, "
          f"top and bottom halves differ by {diff:.1f} per pixel")
    if len(counts) < 64:
        sys.exit(f"{path}: only {len(counts)} colours: nothing much is drawn")
    if top > 0.9:
        sys.exit(f"{path}: one colour covers {top:.0%} of the picture")
    if diff < 10:
        sys.exit(f"{path}: the top and bottom halves look alike")


if __name__ == "__main__":
    main()
