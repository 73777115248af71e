#!/usr/bin/env python3
"""Draws the application icon (a yellow bus seen from the front on a blue tile) at the sizes a
desktop looks for, into packaging/icons/busline-SIZE.png.

The 256-pixel picture is painted from shapes and each smaller one is an area average of it, so
every size comes from the same drawing:  python3 -m tools icons [--out DIR]
"""
import argparse
import os

import numpy as np

from tools.sprites.make_hud_sprites import circle, polygon, rounded_rect, sample, to_rgba, write_png

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

SIZES = [16, 24, 32, 48, 64, 128, 256]
BIG = 256
SAMPLES = 3

TILE_DARK = (18, 52, 110, 255)
TILE = (30, 92, 178, 255)
ROAD = (44, 48, 56, 255)
STRIPE = (236, 236, 230, 255)
BODY = (246, 190, 30, 255)
BODY_SHADE = (214, 150, 18, 255)
GLASS = (52, 78, 104, 255)
GLASS_SHINE = (120, 160, 196, 150)
SIGN = (24, 24, 28, 255)
SIGN_TEXT = (255, 160, 40, 255)
LAMP = (255, 250, 226, 255)
TYRE = (22, 22, 26, 255)
GRILLE = (60, 60, 66, 255)


def shapes():
    s = []
    s.append((rounded_rect(4, 4, 252, 252, 46), TILE_DARK))
    s.append((rounded_rect(4, 4, 252, 236, 46), TILE))
    # the road the bus comes along, in perspective
    s.append((polygon([(104, 150), (152, 150), (244, 252), (12, 252)]), ROAD))
    s.append((polygon([(125, 200), (131, 200), (134, 252), (122, 252)]), STRIPE))
    # wheels under the body
    s.append((rounded_rect(60, 200, 92, 236, 8), TYRE))
    s.append((rounded_rect(164, 200, 196, 236, 8), TYRE))
    # the body, its lower band and roof
    s.append((rounded_rect(48, 40, 208, 222, 22), BODY_SHADE))
    s.append((rounded_rect(48, 36, 208, 214, 22), BODY))
    s.append((rounded_rect(62, 48, 194, 70, 6), SIGN))
    for i in range(5):
        x = 82 + i * 20
        s.append((rounded_rect(x, 55, x + 12, 63, 2), SIGN_TEXT))
    s.append((rounded_rect(60, 78, 196, 148, 10), GLASS))
    s.append((polygon([(70, 84), (118, 84), (90, 142), (70, 142)]), GLASS_SHINE))
    s.append((rounded_rect(92, 170, 164, 196, 6), GRILLE))
    s.append((circle(74, 182, 11), LAMP))
    s.append((circle(182, 182, 11), LAMP))
    return s


def paint():
    return sample(BIG, BIG, shapes(), SAMPLES)  # premultiplied colour, alpha 0..1


def scaled(big, size):
    """Area average of the big picture onto size x size pixels: each pixel the sum of the big
    pixels it covers, weighted by the covered area, over the area."""
    f = BIG / size
    edges = np.arange(size + 1) * f
    lo, hi = edges[:-1], edges[1:]                       # a pixel's span, in big pixels
    first = lo.astype(int)
    count = np.minimum(BIG, (hi + 0.999).astype(int)) - first
    acc = np.zeros((size, size, 4))
    total = np.zeros((size, size))
    # Covered big pixels one offset at a time, in the order a pixel's sum is added up.
    for dy in range(count.max()):
        sy = np.minimum(first + dy, BIG - 1)
        wy = np.minimum(hi, sy + 1) - np.maximum(lo, sy)
        for dx in range(count.max()):
            sx = np.minimum(first + dx, BIG - 1)
            wx = np.minimum(hi, sx + 1) - np.maximum(lo, sx)
            w = wy[:, None] * wx[None, :]
            use = (dy < count)[:, None] & (dx < count)[None, :] & (w > 0)
            p = big[sy[:, None], sx[None, :]]
            acc += np.where(use[:, :, None], p * w[:, :, None], 0.0)
            total += np.where(use, w, 0.0)
    return acc / total[:, :, None]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=ROOT, help="root to write packaging/icons/ under")
    args = ap.parse_args()
    folder = os.path.join(args.out, "packaging", "icons")
    os.makedirs(folder, exist_ok=True)
    big = paint()
    for size in SIZES:
        rows = big if size == BIG else scaled(big, size)
        path = os.path.join(folder, f"busline-{size}.png")
        write_png(path, size, size, to_rgba(rows))
        print("wrote", path)


if __name__ == "__main__":
    main()
