#!/usr/bin/env python3
"""Draws the boot screen's title art and writes it as assets/ui/BootArt.png.

A round emblem in colour on transparency: a sky disc with the yard's sand below, the gun's
glowing gravity point in the middle with its pull rings, and three crates tumbling towards it along
streaks. Painted back to front, 3 x 3 supersampled; standard library only, and the same bytes on
every run.

    python3 tools/make_boot_art.py [--out DIR]
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_ui_sprites import write_png  # noqa: E402

SIZE = 512
SUPERSAMPLE = 3
C = SIZE / 2

SKY_TOP = (0.36, 0.62, 0.92)
SKY_LOW = (0.78, 0.90, 0.99)
SAND = (0.96, 0.84, 0.62)
SAND_DARK = (0.88, 0.72, 0.50)
RIM = (1.0, 1.0, 1.0)
ORB = (0.55, 0.96, 1.0)
ORB_CORE = (1.0, 1.0, 1.0)
CRATE = (0.95, 0.55, 0.22)
CRATE_EDGE = (0.62, 0.30, 0.10)
CRATE_LID = (1.0, 0.72, 0.40)
STREAK = (1.0, 1.0, 1.0)

ORB_AT = (C, C - 30)
# Crates: centre, half size, turn in radians.
CRATES = [((C - 128, C - 108), 42, 0.35), ((C + 126, C - 78), 36, -0.5), ((C + 16, C + 112), 48, 0.15)]


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def crate_at(x, y, centre, half, turn):
    """The crate's colour at a point, or None outside it: a turned square with a dark rim, a lid
    band on top and a cross brace."""
    dx, dy = x - centre[0], y - centre[1]
    cos, sin = math.cos(turn), math.sin(turn)
    u, v = dx * cos + dy * sin, -dx * sin + dy * cos
    if abs(u) > half or abs(v) > half:
        return None
    edge = half - max(abs(u), abs(v))
    if edge < half * 0.14:
        return CRATE_EDGE
    if v < -half * 0.55:
        return CRATE_LID
    if abs(abs(u) - abs(v)) < half * 0.12:
        return CRATE_EDGE
    return mix(CRATE, CRATE_LID, max(0.0, -v / half) * 0.4)


def shade(x, y):
    """RGBA (0-1) at a point in pixels (y down)."""
    d = math.hypot(x - C, y - C)
    radius = C - 4
    if d > radius:
        return 0.0, 0.0, 0.0, 0.0
    # The sky, lighter towards the horizon; the sand below a gentle curve.
    horizon = C + 70 + 0.0009 * (x - C) ** 2
    if y > horizon:
        colour = mix(SAND, SAND_DARK, min(1.0, (y - horizon) / 160))
    else:
        colour = mix(SKY_TOP, SKY_LOW, max(0.0, min(1.0, y / horizon)))
    # The gravity point's glow and its pull rings.
    od = math.hypot(x - ORB_AT[0], y - ORB_AT[1])
    glow = math.exp(-((od / 95) ** 2)) * 0.75
    colour = mix(colour, ORB, glow)
    for ring in (64, 104, 150):
        band = abs(od - ring)
        if band < 4:
            colour = mix(colour, ORB, 0.8 * (1 - band / 4) * (1 - ring / 220))
    # Streaks from each crate towards the orb.
    for (cx, cy), half, _ in CRATES:
        ax, ay = ORB_AT[0] - cx, ORB_AT[1] - cy
        length = math.hypot(ax, ay)
        ux, uy = ax / length, ay / length
        along = (x - cx) * ux + (y - cy) * uy
        across = abs(-(x - cx) * uy + (y - cy) * ux)
        if -half * 2.2 < along < -half * 0.9:
            for offset in (-half * 0.5, half * 0.5):
                if abs(across - abs(offset)) < 3 and (across > 0):
                    fade = (along + half * 2.2) / (half * 1.3)
                    colour = mix(colour, STREAK, 0.7 * fade)
    for centre, half, turn in CRATES:
        crate = crate_at(x, y, centre, half, turn)
        if crate:
            colour = crate
    if od < 30:
        colour = mix(ORB, ORB_CORE, 1 - od / 30)
    # A white rim holds the emblem together on any background.
    if d > radius - 12:
        colour = RIM
    return colour[0], colour[1], colour[2], 1.0


def rasterise():
    pixels = bytearray(SIZE * SIZE * 4)
    step = 1.0 / SUPERSAMPLE
    samples = SUPERSAMPLE * SUPERSAMPLE
    for py in range(SIZE):
        for px in range(SIZE):
            r = g = b = a = 0.0
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    sr, sg, sb, sa = shade(px + (sx + 0.5) * step, py + (sy + 0.5) * step)
                    r += sr * sa
                    g += sg * sa
                    b += sb * sa
                    a += sa
            at = (py * SIZE + px) * 4
            if a > 0:
                pixels[at:at + 4] = bytes((round(r / a * 255), round(g / a * 255), round(b / a * 255),
                                           round(a / samples * 255)))
    return pixels


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    default_out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "ui")
    parser.add_argument("--out", default=default_out, help="folder for the PNG (default: assets/ui)")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    path = os.path.join(args.out, "BootArt.png")
    write_png(path, SIZE, SIZE, rasterise())
    print(f"{os.path.relpath(path)}: {SIZE} x {SIZE}")


if __name__ == "__main__":
    main()
