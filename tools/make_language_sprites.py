#!/usr/bin/env python3
"""Draws the sprites that differ by language and writes them as PNGs into assets/ui/<language>/.

Same approach as make_ui_sprites.py (whose PNG writer and supersampled rasteriser it uses): white
shapes on transparency for an Image's Color to tint, standard library only, byte-identical output on
every run. The language table (assets/Localization.csv) names each sprite per language.

    python3 tools/make_language_sprites.py [--out DIR]

Sprites (128 x 128): Language.png, a rounded badge with the language's mark cut out of it:
    zh-cn/Language.png  the character for "middle" (short for Chinese)
    en-us/Language.png  the letters EN
"""

import argparse
import math
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the tools
from make_ui_sprites import inside_rounded_rect, rasterise, write_png

SIZE = 128
RADIUS = 30


def in_box(u, v, u0, v0, u1, v1):
    return u0 <= u <= u1 and v0 <= v <= v1


def near_segment(u, v, p, q, half_width):
    vx, vy = q[0] - p[0], q[1] - p[1]
    t = max(0.0, min(1.0, ((u - p[0]) * vx + (v - p[1]) * vy) / (vx * vx + vy * vy)))
    return math.hypot(u - p[0] - t * vx, v - p[1] - t * vy) <= half_width


def zhong(u, v, w=0.075):
    # A box (its four sides) and a vertical stroke through it.
    box = in_box(u, v, 0.24, 0.34, 0.76, 0.64) and not in_box(u, v, 0.24 + w, 0.34 + w, 0.76 - w, 0.64 - w)
    return box or in_box(u, v, 0.5 - w / 2, 0.15, 0.5 + w / 2, 0.86)


def en(u, v, w=0.075):
    e = in_box(u, v, 0.17, 0.3, 0.17 + w, 0.7) or any(
        in_box(u, v, 0.17, top, 0.43, top + w) for top in (0.3, 0.5 - w / 2, 0.7 - w))
    n = in_box(u, v, 0.54, 0.3, 0.54 + w, 0.7) or in_box(u, v, 0.83 - w, 0.3, 0.83, 0.7) or \
        near_segment(u, v, (0.54 + w / 2, 0.3 + w / 3), (0.83 - w / 2, 0.7 - w / 3), w / 2)
    return e or n


def badge(mark):
    def shade(x, y):
        if not inside_rounded_rect(x, y, SIZE, SIZE, RADIUS):
            return 1.0, 0.0
        return 1.0, 0.0 if mark(x / SIZE, y / SIZE) else 1.0
    return SIZE, SIZE, rasterise(SIZE, SIZE, shade)


SPRITES = {
    os.path.join("zh-cn", "Language.png"): lambda: badge(zhong),
    os.path.join("en-us", "Language.png"): lambda: badge(en),
}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    default_out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "ui")
    parser.add_argument("--out", default=default_out, help="folder above the language folders (default: assets/ui)")
    args = parser.parse_args()
    for name, make in SPRITES.items():
        width, height, pixels = make()
        path = os.path.join(args.out, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write_png(path, width, height, pixels)
        print(f"{os.path.relpath(path)}: {width} x {height}")


if __name__ == "__main__":
    main()
