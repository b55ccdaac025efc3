#!/usr/bin/env python3
"""Builds the README's strip of level pictures from docs/levels/LevelNN.png.

    tools/make_level_strip.py [--out docs/levels-strip.png] [--columns 6] [--shrink 3]

Each picture (540 x 960 RGBA, as the window's --screenshot-at writes them) loses the banner strip at
the bottom, is shrunk by averaging --shrink x --shrink blocks, and takes its place in a grid on a
dark ground, in level order. Only the standard library: the screenshots are plain 8-bit PNGs.
"""
import argparse
import glob
import os
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BANNER = 84  # pixels of the SDK stand-in's banner at the bottom of each picture
GAP = 6
GROUND = (24, 28, 36, 255)


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if not header:
        raise ValueError(f"{path}: no IHDR chunk")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: only 8-bit RGB or RGBA without interlacing is read")
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up = previous[x]
            corner = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                guess = left + up - corner
                pa, pb, pc = abs(guess - left), abs(guess - up), abs(guess - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(line)
        previous = line
    pixels = [[tuple(row[x * channels:x * channels + 3]) + (255,) for x in range(width)] for row in rows]
    return width, height, pixels


def shrink(pixels, factor, height):
    out = []
    for y in range(0, height - factor + 1, factor):
        line = []
        for x in range(0, len(pixels[0]) - factor + 1, factor):
            total = [0, 0, 0]
            for dy in range(factor):
                for px in pixels[y + dy][x:x + factor]:
                    total[0] += px[0]
                    total[1] += px[1]
                    total[2] += px[2]
            n = factor * factor
            line.append((total[0] // n, total[1] // n, total[2] // n, 255))
        out.append(line)
    return out


def write_png(path, width, height, rows):
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for px in row:
            raw.extend(px)

    def chunk(kind, body):
        body = kind + body
        return struct.pack(">I", len(body) - 4) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
                  chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(ROOT, "docs", "levels-strip.png"))
    parser.add_argument("--columns", type=int, default=6)
    parser.add_argument("--shrink", type=int, default=3)
    args = parser.parse_args()
    files = sorted(glob.glob(os.path.join(ROOT, "docs", "levels", "Level[0-9][0-9].png")))
    if not files:
        sys.exit("no docs/levels/LevelNN.png to put in a strip")
    tiles = []
    for path in files:
        try:
            width, height, pixels = read_png(path)
        except (ValueError, zlib.error) as e:
            sys.exit(str(e))
        tiles.append(shrink(pixels, args.shrink, height - BANNER))
    tile_h, tile_w = len(tiles[0]), len(tiles[0][0])
    columns = min(args.columns, len(tiles))
    grid_rows = (len(tiles) + columns - 1) // columns
    width = columns * tile_w + (columns + 1) * GAP
    height = grid_rows * tile_h + (grid_rows + 1) * GAP
    canvas = [[GROUND] * width for _ in range(height)]
    for i, tile in enumerate(tiles):
        left = GAP + (i % columns) * (tile_w + GAP)
        top = GAP + (i // columns) * (tile_h + GAP)
        for y, line in enumerate(tile[:tile_h]):
            canvas[top + y][left:left + tile_w] = line[:tile_w]
    write_png(args.out, width, height, canvas)
    print(f"wrote {args.out}: {len(tiles)} levels, {width} x {height}")


if __name__ == "__main__":
    main()
