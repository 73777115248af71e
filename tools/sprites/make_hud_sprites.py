#!/usr/bin/env python3
"""Draws the driving HUD's pictures into assets/sprites/hud/: pedals, turn buttons, steering wheel,
gear letters, the speedometer dial and needle, and the rounded backings under the HUD's loose
texts (their sizes come from tools/scenes/hud_backings.py).

Each picture is a stack of simple shapes painted in order and sampled 4 x 4 times per pixel, so
edges come out smooth. A shape is a function of the sample points' x and y (numpy arrays, pixel
coordinates, y down) that says which of them it covers; the painter works on every sample of a
picture at once (numpy, Debian's python3-numpy). Combine shapes with &, | and ~, never `and`, `or`
and `not`. The output is committed; run this again only to change a picture:
python3 -m tools hud_sprites [--out DIR]
"""
import argparse
import math
import os
import struct
import zlib

import numpy as np

from tools.scenes import hud_backings

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "assets", "sprites", "hud")
SAMPLES = 4


def write_png(path, width, height, rgba):
    """Writes straight RGBA bytes (an array of height x width x 4, or rows of byte values)."""
    rows = rgba.astype(np.uint8) if isinstance(rgba, np.ndarray) else rgba
    raw = b"".join(b"\x00" + bytes(row) if not isinstance(row, np.ndarray) else
                   b"\x00" + row.tobytes() for row in rows)

    def chunk(kind, data):
        body = kind + data
        crc = struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
        return struct.pack(">I", len(data)) + body + crc

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", header))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


# --- shapes: each is inside(x, y) -> bool array, painted with (r, g, b, a).

def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r_in, r_out):
    def inside(x, y):
        d = (x - cx) ** 2 + (y - cy) ** 2
        return (r_in * r_in <= d) & (d <= r_out * r_out)
    return inside


def rounded_rect(x0, y0, x1, y1, radius):
    def inside(x, y):
        box = (x >= x0) & (x <= x1) & (y >= y0) & (y <= y1)
        dx = np.maximum(np.maximum(x0 + radius - x, 0), x - (x1 - radius))
        dy = np.maximum(np.maximum(y0 + radius - y, 0), y - (y1 - radius))
        return box & (dx * dx + dy * dy <= radius * radius)
    return inside


def segment(ax, ay, bx, by, half_width):
    """A stroke from a to b with round ends."""
    vx, vy = bx - ax, by - ay
    length2 = vx * vx + vy * vy or 1e-9

    def inside(x, y):
        t = np.clip(((x - ax) * vx + (y - ay) * vy) / length2, 0.0, 1.0)
        px, py = ax + t * vx - x, ay + t * vy - y
        return px * px + py * py <= half_width * half_width
    return inside


def polygon(points):
    def inside(x, y):
        hit = np.zeros(np.shape(x), dtype=bool)
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if yi != yj:  # a level edge is never crossed
                hit ^= ((yi > y) != (yj > y)) & (x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            j = i
        return hit
    return inside


def either(*shapes):
    """Covered by any of the shapes."""
    return lambda x, y: np.logical_or.reduce([s(x, y) for s in shapes])


def minus(a, b):
    """Covered by a but not by b."""
    return lambda x, y: a(x, y) & ~b(x, y)


def sample_points(width, height, samples):
    """x and y of every sample point: (height * samples) x (width * samples) arrays, the sample
    (sx, sy) of pixel (px, py) at row py * samples + sy, column px * samples + sx."""
    offsets = (np.arange(samples) + 0.5) * (1.0 / samples)
    xs = (np.arange(width)[:, None] + offsets[None, :]).reshape(-1)
    ys = (np.arange(height)[:, None] + offsets[None, :]).reshape(-1)
    return np.meshgrid(xs, ys)


def paint_sums(width, height, shapes, samples):
    """Paints `shapes` in order ("over" compositing) at samples x samples points a pixel; the
    sums over each pixel's points of (r, g, b, a), colour premultiplied, a from 0 to 1, as an
    array of height x width x 4. A shape's colour may be a function of x and y (gradients)."""
    x, y = sample_points(width, height, samples)
    r, g, b, a = (np.zeros(x.shape) for _ in range(4))
    for inside, colour in shapes:
        hit = inside(x, y)
        cr, cg, cb, ca = colour(x, y) if callable(colour) else colour
        k = ca / 255.0
        r = np.where(hit, cr * k + r * (1 - k), r)
        g = np.where(hit, cg * k + g * (1 - k), g)
        b = np.where(hit, cb * k + b * (1 - k), b)
        a = np.where(hit, k + a * (1 - k), a)
    sums = np.zeros((height, width, 4))
    for sy in range(samples):  # point by point in reading order, as a pixel's sum is added up
        for sx in range(samples):
            for i, channel in enumerate((r, g, b, a)):
                sums[:, :, i] += channel[sy::samples, sx::samples]
    return sums


def sample(width, height, shapes, samples=SAMPLES):
    """The average (r, g, b, a) of each pixel (see paint_sums), height x width x 4."""
    return paint_sums(width, height, shapes, samples) / (samples * samples)


def to_rgba(pixels):
    """Premultiplied averages (see sample) as the PNG writer's straight RGBA bytes."""
    pixels = np.asarray(pixels, dtype=float)
    colour, alpha = pixels[:, :, :3], pixels[:, :, 3:]
    with np.errstate(divide="ignore", invalid="ignore"):
        straight = np.where(alpha > 0, np.rint(colour / alpha), 0)
    out = np.concatenate([straight, np.where(alpha > 0, np.rint(alpha * 255), 0)], axis=2)
    return out.astype(np.uint8)


def render(name, width, height, shapes):
    write_png(os.path.join(OUT, name + ".png"), width, height, to_rgba(sample(width, height, shapes)))
    print("wrote", os.path.join(OUT, name + ".png"))


DARK = (34, 38, 44, 255)
STEEL = (150, 156, 164, 255)
LIGHT = (214, 218, 224, 255)
RIB = (70, 76, 84, 255)
WHITE = (245, 245, 245, 255)
WHITE_FULL = (255, 255, 255, 255)
GREEN = (60, 190, 90, 255)
RED = (215, 55, 50, 255)
AMBER = (240, 170, 40, 255)
SHADOW = (0, 0, 0, 90)


def pedal(name, width, height, accent):
    shapes = [
        (rounded_rect(4, 6, width - 2, height - 2, 18), SHADOW),
        (rounded_rect(2, 2, width - 6, height - 6, 18), DARK),
        (rounded_rect(8, 8, width - 12, height - 12, 13), STEEL),
        (rounded_rect(8, 8, width - 12, 22, 8), accent),
    ]
    ribs = 6
    for i in range(ribs):
        y = 36 + i * (height - 64) / (ribs - 1)
        shapes.append((rounded_rect(20, y - 4, width - 24, y + 4, 4), RIB))
    render(name, width, height, shapes)


def turn_button(name, pointing_left):
    s = 160
    c = s / 2
    sign = -1 if pointing_left else 1
    tip, back = c + sign * 44, c - sign * 8
    shaft_end = c - sign * 40
    arrow = polygon([(tip, c), (back, c - 38), (back, c - 14), (shaft_end, c - 14),
                     (shaft_end, c + 14), (back, c + 14), (back, c + 38)])
    render(name, s, s, [
        (circle(c + 2, c + 4, 74), SHADOW),
        (circle(c, c, 74), DARK),
        (ring(c, c, 62, 70), STEEL),
        (arrow, WHITE),
    ])


def steering_wheel():
    s = 320
    c = s / 2
    shapes = [
        (circle(c + 3, c + 5, 152), SHADOW),
        (ring(c, c, 118, 152), DARK),
        (ring(c, c, 124, 146), (58, 62, 70, 255)),
        # The top mark shows how far the wheel is turned.
        (rounded_rect(c - 9, c - 152, c + 9, c - 118, 4), AMBER),
    ]
    for angle in (90, 210, 330):  # spokes: left, right and down from the hub
        a = math.radians(angle)
        shapes.append((segment(c, c, c + math.cos(a) * 126, c + math.sin(a) * 126, 15), DARK))
    shapes += [
        (circle(c, c, 46), DARK),
        (circle(c, c, 36), STEEL),
        (circle(c, c, 14), RIB),
    ]
    render("steering_wheel", s, s, shapes)


def gear(name, letter, accent):
    s = 128
    shapes = [
        (rounded_rect(6, 8, s - 2, s - 2, 22), SHADOW),
        (rounded_rect(2, 2, s - 6, s - 6, 22), DARK),
        (rounded_rect(10, 10, s - 14, s - 14, 16), accent),
    ]
    w = 9  # stroke half width
    x0, x1, y0, y1 = 44, 82, 30, 92
    ym = (y0 + y1) / 2
    if letter == "F":
        strokes = [(x0, y0, x0, y1), (x0, y0, x1, y0), (x0, ym, x1 - 8, ym)]
    else:
        strokes = [(x0, y0, x0, y1), (x0, y0, x1 - 14, y0), (x0, ym, x1 - 14, ym),
                   (x0 + 10, ym, x1, y1)]
        shapes.append((ring(x1 - 14, (y0 + ym) / 2, (ym - y0) / 2 - w, (ym - y0) / 2 + w),
                       WHITE))
        # Keep only the bowl's right half.
        shapes.append((lambda x, y: (x < x1 - 14) & (y0 - w <= y) & (y <= ym + w) & (x > x0 + w),
                       accent))
    for ax, ay, bx, by in strokes:
        shapes.append((segment(ax, ay, bx, by, w), WHITE))
    render(name, s, s, shapes)


def speedometer_dial():
    s = 256
    c = s / 2
    shapes = [
        (circle(c + 2, c + 4, 124), SHADOW),
        (circle(c, c, 124), DARK),
        (ring(c, c, 114, 120), STEEL),
    ]
    # Zero sits at 225 degrees clockwise from up and each tick is 20 degrees (5 m/s), over 270.
    for i in range(14):
        clockwise = math.radians(225 + 20 * i)
        dx, dy = math.sin(clockwise), -math.cos(clockwise)
        major = i % 2 == 0
        inner = 88 if major else 98
        colour = RED if i >= 11 else WHITE
        shapes.append((segment(c + dx * inner, c + dy * inner, c + dx * 108, c + dy * 108,
                               4 if major else 2.5), colour))
    shapes.append((circle(c, c, 12), STEEL))
    render("speedometer_dial", s, s, shapes)


def speedometer_needle():
    w, h = 20, 112
    cx = w / 2
    render("speedometer_needle", w, h, [
        (polygon([(cx, 2), (cx + 6, h - 12), (cx - 6, h - 12)]), RED),
        (circle(cx, h - 10, 9), STEEL),
    ])


def backing(b):
    """A white rounded rectangle the scene tints dark: the backing of one HUD text."""
    w, h = b.pixels
    r = hud_backings.RADIUS * hud_backings.SCALE
    render(b.sprite.split("/")[-1], w, h, [(rounded_rect(0, 0, w, h, r), WHITE_FULL)])


def output_root():
    """The folder given with --out (default: the repository), whose assets/ is written."""
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=ROOT, help="write under DIR/assets (default: the repository)")
    return ap.parse_args().out


def main():
    global OUT
    OUT = os.path.join(output_root(), "assets", "sprites", "hud")
    os.makedirs(OUT, exist_ok=True)
    pedal("pedal_accelerator", 120, 220, GREEN)
    pedal("pedal_brake", 160, 180, RED)
    turn_button("turn_left", True)
    turn_button("turn_right", False)
    steering_wheel()
    gear("gear_f", "F", (40, 120, 200, 255))
    gear("gear_r", "R", (200, 90, 40, 255))
    speedometer_dial()
    speedometer_needle()
    for b in hud_backings.ALL:
        backing(b)


if __name__ == "__main__":
    main()
