#!/usr/bin/env python3
"""Draws the driving HUD's pictures into assets/sprites/hud/: pedals, turn buttons, steering wheel,
gear letters and the speedometer dial and needle.

Standard library only (zlib + struct). Each picture is a stack of simple shapes painted in order
and sampled 4 x 4 times per pixel, so edges come out smooth. The output is committed; run this
again only to change a picture:  python3 -m tools hud_sprites [--out DIR]
"""
import argparse
import math
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "assets", "sprites", "hud")
SAMPLES = 4


def write_png(path, width, height, rgba_rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rgba_rows)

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


# --- shapes: each is (inside(x, y) -> bool, (r, g, b, a)) in pixel coordinates, y down.

def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r_in, r_out):
    return lambda x, y: r_in * r_in <= (x - cx) ** 2 + (y - cy) ** 2 <= r_out * r_out


def rounded_rect(x0, y0, x1, y1, radius):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        dx = max(x0 + radius - x, 0, x - (x1 - radius))
        dy = max(y0 + radius - y, 0, y - (y1 - radius))
        return dx * dx + dy * dy <= radius * radius
    return inside


def segment(ax, ay, bx, by, half_width):
    """A stroke from a to b with round ends."""
    vx, vy = bx - ax, by - ay
    length2 = vx * vx + vy * vy or 1e-9

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / length2))
        px, py = ax + t * vx - x, ay + t * vy - y
        return px * px + py * py <= half_width * half_width
    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def sample(width, height, shapes, samples=SAMPLES):
    """Paints `shapes` in order ("over" compositing) at samples x samples points a pixel; each
    pixel is the average (r, g, b, a) with the colour premultiplied and a from 0 to 1."""
    rows = []
    step = 1.0 / samples
    n = samples * samples
    for py in range(height):
        row = []
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    x, y = px + (sx + 0.5) * step, py + (sy + 0.5) * step
                    r = g = b = a = 0.0
                    for inside, (cr, cg, cb, ca) in shapes:
                        if inside(x, y):
                            k = ca / 255.0
                            r = cr * k + r * (1 - k)
                            g = cg * k + g * (1 - k)
                            b = cb * k + b * (1 - k)
                            a = k + a * (1 - k)
                    acc[0] += r
                    acc[1] += g
                    acc[2] += b
                    acc[3] += a
            row.append(tuple(v / n for v in acc))
        rows.append(row)
    return rows


def to_rgba(rows):
    """Premultiplied averages (see sample) as the PNG writer's straight RGBA bytes."""
    out = []
    for row in rows:
        line = []
        for r, g, b, a in row:
            line += [round(r / a), round(g / a), round(b / a), round(a * 255)] if a > 0 else [0, 0, 0, 0]
        out.append(line)
    return out


def render(name, width, height, shapes):
    write_png(os.path.join(OUT, name + ".png"), width, height, to_rgba(sample(width, height, shapes)))
    print("wrote", os.path.join(OUT, name + ".png"))


DARK = (34, 38, 44, 255)
STEEL = (150, 156, 164, 255)
LIGHT = (214, 218, 224, 255)
RIB = (70, 76, 84, 255)
WHITE = (245, 245, 245, 255)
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
        shapes.append((lambda x, y: x < x1 - 14 and y0 - w <= y <= ym + w and x > x0 + w, accent))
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


if __name__ == "__main__":
    main()
