#!/usr/bin/env python3
"""Draws the UI's stock sprites and writes them as PNGs into assets/ui/.

White shapes on transparency, so that an Image's Color tints them; edges are anti-aliased by
4 x 4 supersampling. Standard library only. The output is deterministic: running it again gives
byte-identical files.

    python3 tools/make_ui_sprites.py [--out DIR]

Sprites (sizes in pixels; the nine-slice border to use in an Image's "Border"):
    Panel.png   64 x 64 rounded rectangle, corner radius 24          border 28
    Button.png  64 x 64 rounded rectangle, radius 20, lit from above border 24
    Bar.png     32 x 32 pill (radius 16), for slider tracks and fills border 15
    Circle.png  128 x 128 disc (joystick handle, radial fills)
    Ring.png    256 x 256 ring over a faint disc (joystick background)
    Coin.png    96 x 96 coin: a disc with a darker inner ring and a raised centre
    Gear.png    128 x 128 gear with eight teeth and a hole (settings)
    Chest.png   128 x 128 treasure chest: lid, body, bands and lock
    Play.png    128 x 128 right-pointing triangle with rounded corners (start)
    Gravity.png 128 x 128 a dot with two arcs opening towards it (the gun's pull)
    Edge.png    128 x 128 clear in the middle, fading in towards every edge (the hit flash)
    Weight.png  128 x 128 kettlebell: a ring handle over a heavy rounded body (capacity upgrade)
    Shooting.png 128 x 128 bullet flying right with three speed lines (shot upgrade)
    Pharmacy.png 128 x 128 heart with a white cross cut out (health upgrade)
    Video.png   128 x 128 screen with a play triangle cut out (rewarded video badge)
    Rays.png    256 x 256 sixteen soft rays from the centre, fading out (glow behind prizes)
"""

import argparse
import math
import os
import struct
import zlib

SUPERSAMPLE = 4


def write_png(path, width, height, rgba):
    """Writes 8-bit RGBA rows (top first) as a PNG."""
    raw = bytearray()
    stride = width * 4
    for y in range(height):
        raw.append(0)  # no filter
        raw.extend(rgba[y * stride:(y + 1) * stride])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + \
        chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def rasterise(width, height, shade):
    """shade(x, y) -> (value 0-1, alpha 0-1) at a point in pixel units (y down); returns RGBA bytes.
    Alpha is the supersampled coverage; the grey value is averaged over the covered samples."""
    pixels = bytearray(width * height * 4)
    step = 1.0 / SUPERSAMPLE
    for py in range(height):
        for px in range(width):
            alpha = 0.0
            value = 0.0
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    v, a = shade(px + (sx + 0.5) * step, py + (sy + 0.5) * step)
                    alpha += a
                    value += v * a
            samples = SUPERSAMPLE * SUPERSAMPLE
            grey = value / alpha if alpha > 0 else 1.0
            at = (py * width + px) * 4
            g = round(grey * 255)
            pixels[at:at + 4] = bytes((g, g, g, round(alpha / samples * 255)))
    return pixels


def inside_rounded_rect(x, y, width, height, radius):
    cx = min(max(x, radius), width - radius)
    cy = min(max(y, radius), height - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def panel(size=64, radius=24):
    return size, size, rasterise(size, size, lambda x, y: (1.0, 1.0 if inside_rounded_rect(x, y, size, size, radius)
                                                           else 0.0))


def button(size=64, radius=20):
    def shade(x, y):
        if not inside_rounded_rect(x, y, size, size, radius):
            return 1.0, 0.0
        # Lit from above: full white at the top, a little darker towards the bottom lip.
        t = y / size
        value = 1.0 - 0.12 * t
        if y > size - 5:
            value -= 0.1
        return value, 1.0
    return size, size, rasterise(size, size, shade)


def bar(size=32):
    radius = size / 2
    return size, size, rasterise(size, size, lambda x, y: (1.0, 1.0 if inside_rounded_rect(x, y, size, size, radius)
                                                           else 0.0))


def circle(size=128):
    r = size / 2
    return size, size, rasterise(size, size, lambda x, y: (1.0, 1.0 if (x - r) ** 2 + (y - r) ** 2 <= r * r else 0.0))


def ring(size=256, thickness=10, fill_alpha=0.25):
    r = size / 2

    def shade(x, y):
        d = math.hypot(x - r, y - r)
        if d > r:
            return 1.0, 0.0
        if d >= r - thickness:
            return 1.0, 1.0
        return 1.0, fill_alpha
    return size, size, rasterise(size, size, shade)


def coin(size=96):
    r = size / 2

    def shade(x, y):
        d = math.hypot(x - r, y - r)
        if d > r - 1:
            return 1.0, 0.0
        if d > r - 9:
            return 0.86, 1.0  # rim
        if d > r - 15:
            return 0.68, 1.0  # groove
        # The face, lit from the top left.
        return 1.0 - 0.12 * ((x + y) / size), 1.0
    return size, size, rasterise(size, size, shade)


def gear(size=128, teeth=8):
    c = size / 2

    def shade(x, y):
        d = math.hypot(x - c, y - c)
        if d < size * 0.17:
            return 1.0, 0.0  # the hole
        angle = math.atan2(y - c, x - c)
        # Teeth: the outline swings between the root and the tip radius with flat tops.
        wave = math.cos(angle * teeth)
        outer = size * (0.36 if wave < 0.35 else 0.47)
        return 1.0, 1.0 if d <= outer else 0.0
    return size, size, rasterise(size, size, shade)


def chest(size=128):
    def shade(x, y):
        u, v = x / size, y / size
        inside_lid = 0.12 <= u <= 0.88 and 0.2 <= v <= 0.45 and inside_rounded_rect(
            x - 0.12 * size, y - 0.2 * size, 0.76 * size, 0.5 * size, 14)
        inside_body = 0.12 <= u <= 0.88 and 0.47 <= v <= 0.84 and inside_rounded_rect(
            x - 0.12 * size, y - 0.3 * size, 0.76 * size, 0.54 * size, 8)
        lock = abs(u - 0.5) <= 0.07 and 0.38 <= v <= 0.58
        if lock:
            return 1.0, 1.0
        if inside_lid or inside_body:
            band = abs(u - 0.27) < 0.035 or abs(u - 0.73) < 0.035
            return (0.62 if band else 0.84), 1.0
        return 1.0, 0.0
    return size, size, rasterise(size, size, shade)


def play(size=128, radius=10):
    # Triangle (0.3, 0.2) - (0.3, 0.8) - (0.82, 0.5), rounded by testing the distance to a shrunk copy.
    a, b, tip = (0.3 * size, 0.2 * size), (0.3 * size, 0.8 * size), (0.82 * size, 0.5 * size)
    cx = (a[0] + b[0] + tip[0]) / 3
    cy = (a[1] + b[1] + tip[1]) / 3
    shrink = 0.8
    pts = [(cx + (p[0] - cx) * shrink, cy + (p[1] - cy) * shrink) for p in (a, b, tip)]

    def segment_distance(px, py, p, q):
        vx, vy = q[0] - p[0], q[1] - p[1]
        t = max(0.0, min(1.0, ((px - p[0]) * vx + (py - p[1]) * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - p[0] - t * vx, py - p[1] - t * vy)

    def inside(px, py):
        sign = None
        for i in range(3):
            p, q = pts[i], pts[(i + 1) % 3]
            cross = (q[0] - p[0]) * (py - p[1]) - (q[1] - p[1]) * (px - p[0])
            if sign is None:
                sign = cross > 0
            elif (cross > 0) != sign:
                return False
        return True

    def shade(x, y):
        if inside(x, y):
            return 1.0, 1.0
        d = min(segment_distance(x, y, pts[i], pts[(i + 1) % 3]) for i in range(3))
        return 1.0, 1.0 if d <= radius else 0.0
    return size, size, rasterise(size, size, shade)


def gravity(size=128):
    c = size / 2

    def shade(x, y):
        d = math.hypot(x - c, y - c)
        if d <= size * 0.12:
            return 1.0, 1.0  # the gravity point
        # Arcs on the left and right, opening towards the centre.
        side = abs(x - c) / max(d, 1e-6)
        if side < 0.55:
            return 1.0, 0.0
        for radius, width in ((size * 0.27, size * 0.055), (size * 0.42, size * 0.055)):
            if abs(d - radius) <= width:
                return 1.0, 1.0
        return 1.0, 0.0
    return size, size, rasterise(size, size, shade)


def edge(size=128, reach=0.3):
    def shade(x, y):
        # Distance to the nearest side, as a fraction of the size: opaque at the border, clear
        # from `reach` inwards, eased so the inner rim has no visible line.
        d = min(x, y, size - x, size - y) / size
        t = max(0.0, 1.0 - d / reach)
        return 1.0, t * t
    return size, size, rasterise(size, size, shade)


def weight(size=128):
    c = size / 2

    def shade(x, y):
        # Handle: a ring above; body: a wide disc flattened at the bottom.
        dh = math.hypot(x - c, y - size * 0.34)
        if size * 0.13 <= dh <= size * 0.22 and y < size * 0.45:
            return 0.86, 1.0
        db = math.hypot((x - c) / 1.05, y - size * 0.64)
        if db <= size * 0.3 and y <= size * 0.88:
            # Lit from the top left, with a darker band across the middle.
            lit = 1.0 - 0.25 * ((x + y) / size - 0.7)
            band = abs(y - size * 0.66) < size * 0.035
            return min(1.0, (0.7 if band else lit)), 1.0
        return 1.0, 0.0
    return size, size, rasterise(size, size, shade)


def shooting(size=128):
    def shade(x, y):
        u, v = x / size, y / size
        # The bullet: a body from u 0.42 to 0.7 and a round nose to u 0.86.
        if abs(v - 0.5) <= 0.13:
            if 0.42 <= u <= 0.7:
                return (0.8 if u < 0.48 else 1.0), 1.0
            if u > 0.7 and math.hypot(u - 0.7, (v - 0.5) * 1.23) <= 0.16:
                return 1.0, 1.0
        # Speed lines behind it, shorter towards the edges.
        for lv, start in ((0.32, 0.2), (0.5, 0.1), (0.68, 0.2)):
            if abs(v - lv) <= 0.035 and start <= u <= 0.36:
                return 1.0, 1.0
        return 1.0, 0.0
    return size, size, rasterise(size, size, shade)


def pharmacy(size=128):
    def shade(x, y):
        u, v = x / size - 0.5, y / size - 0.5
        # A heart: two discs over a triangle pointing down.
        lobes = math.hypot(u - 0.18, v + 0.12) <= 0.23 or math.hypot(u + 0.18, v + 0.12) <= 0.23
        point = v >= -0.12 and abs(u) <= 0.405 * (0.4 - v) / 0.52 and v <= 0.4
        if not (lobes or point):
            return 1.0, 0.0
        cross = (abs(u) <= 0.055 and -0.2 <= v <= 0.12) or (abs(v + 0.04) <= 0.055 and abs(u) <= 0.16)
        if cross:
            return 1.0, 0.0
        return min(1.0, max(0.0, 1.0 - 0.2 * (u + v + 0.5))), 1.0
    return size, size, rasterise(size, size, shade)


def video(size=128):
    def shade(x, y):
        u, v = x / size, y / size
        if not inside_rounded_rect(x - 0.1 * size, y - 0.2 * size, 0.8 * size, 0.6 * size, 16):
            return 1.0, 0.0
        # The play triangle cut out of the screen.
        if u >= 0.41 and abs(v - 0.5) <= (0.66 - u) * 0.62 and u <= 0.66:
            return 1.0, 0.0
        return 1.0, 1.0
    return size, size, rasterise(size, size, shade)


def rays(size=256, count=16):
    c = size / 2

    def shade(x, y):
        d = math.hypot(x - c, y - c) / c
        if d >= 1.0:
            return 1.0, 0.0
        angle = math.atan2(y - c, x - c)
        # Each ray widens with the distance; soft sides, fading to nothing at the rim.
        wave = 0.5 + 0.5 * math.cos(angle * count)
        ray = max(0.0, (wave - 0.55) / 0.45)
        fade = (1.0 - d) ** 1.4
        core = max(0.0, 1.0 - d / 0.35)
        return 1.0, min(1.0, ray * fade + 0.5 * core * core)
    return size, size, rasterise(size, size, shade)


SPRITES = {
    "Panel.png": panel,
    "Button.png": button,
    "Bar.png": bar,
    "Circle.png": circle,
    "Ring.png": ring,
    "Coin.png": coin,
    "Gear.png": gear,
    "Chest.png": chest,
    "Play.png": play,
    "Gravity.png": gravity,
    "Edge.png": edge,
    "Weight.png": weight,
    "Shooting.png": shooting,
    "Pharmacy.png": pharmacy,
    "Video.png": video,
    "Rays.png": rays,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    default_out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "ui")
    parser.add_argument("--out", default=default_out, help="folder for the PNGs (default: assets/ui)")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, make in SPRITES.items():
        width, height, pixels = make()
        path = os.path.join(args.out, name)
        write_png(path, width, height, pixels)
        print(f"{os.path.relpath(path)}: {width} x {height}")


if __name__ == "__main__":
    main()
