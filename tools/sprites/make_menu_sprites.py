#!/usr/bin/env python3
"""Draws the front end's pictures into assets/sprites/menu/: the button faces, the dialog panel,
the focus frame, the icons (white, tinted in the scene), and the mode and weather tiles.

Uses the shape helpers of make_hud_sprites.py; a shape's colour may also be a function of the
pixel (gradients). The output is committed; run this again only to change a
picture:  python3 -m tools menu_sprites [--out DIR]
"""
import math
import os

from tools.sprites import make_hud_sprites as hud
import numpy as np

from tools.sprites.make_hud_sprites import (circle, either, minus, polygon, ring, rounded_rect,
                                             segment)

SAMPLES = 3
OUT = None
WHITE = (255, 255, 255, 255)


def vgrad(top, bottom, y0, y1):
    def colour(x, y):
        t = np.clip((y - y0) / max(1e-6, y1 - y0), 0.0, 1.0)
        return tuple(a + (b - a) * t for a, b in zip(top, bottom))
    return colour


def render(name, width, height, shapes):
    sums = hud.paint_sums(width, height, shapes, SAMPLES)
    n = SAMPLES * SAMPLES
    alpha = sums[:, :, 3:] / n
    with np.errstate(divide="ignore", invalid="ignore"):
        colour = np.minimum(255, np.rint(sums[:, :, :3] / n / alpha))
    rgba = np.where(alpha > 0, np.concatenate([colour, np.rint(alpha * 255)], axis=2), 0)
    path = os.path.join(OUT, name + ".png")
    hud.write_png(path, width, height, rgba.astype(np.uint8))
    print("wrote", path)


# --- faces ---------------------------------------------------------------------------------------

def button_face(name, top, bottom, rim):
    w, h = 240, 76
    render(name, w, h, [
        (rounded_rect(3, 7, w - 2, h - 1, 22), (0, 0, 0, 110)),
        (rounded_rect(1, 1, w - 4, h - 6, 22), rim),
        (rounded_rect(4, 4, w - 7, h - 10, 19), vgrad(top, bottom, 4, h - 10)),
        (rounded_rect(14, 7, w - 17, 22, 8), (255, 255, 255, 60)),
    ])


def round_face():
    s = 96
    render("round", s, s, [
        (circle(49, 51, 45), (0, 0, 0, 110)),
        (circle(47, 47, 45), (255, 210, 0, 255)),
        (circle(47, 47, 40), vgrad((58, 66, 80, 255), (28, 32, 40, 255), 8, 88)),
    ])


def panel():
    w, h = 240, 180
    inner = rounded_rect(3, 3, w - 4, h - 4, 23)
    render("panel", w, h, [
        (rounded_rect(0, 0, w - 1, h - 1, 26), (10, 14, 20, 200)),
        (inner, vgrad((40, 48, 60, 245), (20, 24, 32, 245), 3, h)),
        # The accent follows the panel's rounded top, so it stays inside when stretched.
        (lambda x, y: inner(x, y) & (y < 9), (255, 196, 0, 255)),
    ])


def focus_frame():
    w, h = 160, 64
    outer = rounded_rect(0, 0, w - 1, h - 1, 24)
    inner = rounded_rect(6, 6, w - 7, h - 7, 18)
    render("focus", w, h, [(minus(outer, inner), (255, 236, 120, 255))])


def slider():
    """The settings sliders: a dark groove, its gold fill (filled horizontally over the groove) and
    the knob that rides on it."""
    w, h = 240, 24
    render("slider_track", w, h, [
        (rounded_rect(0, 0, w - 1, h - 1, 11), (8, 12, 18, 230)),
        (rounded_rect(2, 2, w - 3, h - 3, 9), vgrad((26, 30, 38, 255), (46, 52, 64, 255), 2, h)),
    ])
    render("slider_fill", w, h, [
        (rounded_rect(2, 2, w - 3, h - 3, 9), vgrad((255, 222, 90, 255), (236, 140, 10, 255), 2, h)),
        (rounded_rect(8, 4, w - 9, 9, 3), (255, 255, 255, 70)),
    ])
    k = 48
    render("knob", k, k, [
        (circle(25, 26, 21), (0, 0, 0, 120)),
        (circle(24, 24, 21), (255, 210, 0, 255)),
        (circle(24, 24, 16), vgrad((255, 255, 255, 255), (200, 208, 220, 255), 8, 40)),
    ])


def key_cell():
    """A key binding's cell: a recessed plate that reads as something to press."""
    w, h = 200, 48
    render("key_cell", w, h, [
        (rounded_rect(0, 0, w - 1, h - 1, 12), (120, 140, 170, 255)),
        (rounded_rect(2, 2, w - 3, h - 3, 10), vgrad((20, 24, 32, 255), (44, 52, 66, 255), 2, h)),
    ])


def tab_mark():
    """The selected tab's gold underline."""
    render("tab_mark", 120, 12, [(rounded_rect(0, 0, 119, 11, 5), (255, 210, 0, 255))])


def shade():
    render("shade", 8, 8, [(lambda x, y: True, (6, 10, 16, 190))])


# --- icons (white, 96 x 96) ------------------------------------------------------------------------

S = 96
C = S / 2


def icon(name, shapes):
    render("icon_" + name, S, S, [(f, WHITE) if not isinstance(f, tuple) else f for f in shapes])


def icons():
    icon("play", [polygon([(32, 20), (32, 76), (78, 48)])])
    teeth = [rounded_rect(C - 7, 8, C + 7, 28, 3)]
    gear = circle(C, C, 28)
    spokes = []
    for i in range(8):
        a = i * math.pi / 4
        spokes.append(segment(C, C, C + 36 * math.cos(a), C + 36 * math.sin(a), 7))
    del teeth
    body = minus(either(gear, *spokes), circle(C, C, 12))
    icon("settings", [body])
    icon("info", [minus(circle(C, C, 40), circle(C, C, 33)), circle(C, 28, 6),
                  rounded_rect(C - 5, 40, C + 5, 72, 3)])
    icon("music", [circle(34, 70, 11), circle(68, 62, 11), rounded_rect(40, 18, 46, 70, 2),
                   rounded_rect(74, 12, 80, 62, 2), polygon([(40, 18), (80, 10), (80, 24), (40, 32)])])
    speaker = polygon([(16, 38), (32, 38), (52, 20), (52, 76), (32, 58), (16, 58)])
    waves = lambda x, y: (x > 58) & either(ring(48, 48, 16, 22), ring(48, 48, 28, 34))(x, y)
    icon("sound", [speaker, waves])
    icon("mute", [speaker, segment(60, 34, 82, 62, 4), segment(82, 34, 60, 62, 4)])
    icon("back", [polygon([(14, 48), (42, 20), (42, 38), (80, 38), (80, 58), (42, 58), (42, 76)])])
    icon("left", [polygon([(60, 12), (72, 24), (48, 48), (72, 72), (60, 84), (24, 48)])])
    icon("right", [polygon([(36, 12), (24, 24), (48, 48), (24, 72), (36, 84), (72, 48)])])
    icon("close", [segment(24, 24, 72, 72, 8), segment(72, 24, 24, 72, 8)])
    star = [(C + (40 if i % 2 == 0 else 17) * math.sin(i * math.pi / 5),
             C + 2 - (40 if i % 2 == 0 else 17) * math.cos(i * math.pi / 5)) for i in range(10)]
    icon("star", [polygon(star)])
    icon("video", [rounded_rect(10, 24, 66, 72, 8), polygon([(66, 42), (88, 28), (88, 68), (66, 54)]),
                   (polygon([(30, 36), (30, 60), (50, 48)]), (40, 46, 56, 255))])
    icon("calendar", [minus(rounded_rect(12, 18, 84, 84, 10), rounded_rect(20, 36, 76, 76, 4)),
                      rounded_rect(26, 10, 34, 26, 3), rounded_rect(62, 10, 70, 26, 3),
                      rounded_rect(28, 44, 42, 56, 2), rounded_rect(54, 60, 68, 70, 2)])
    icon("heart", [circle(34, 38, 18), circle(62, 38, 18), polygon([(17, 44), (79, 44), (48, 80)])])
    icon("shield", [minus(polygon([(48, 10), (82, 22), (78, 56), (48, 86), (18, 56), (14, 22)]),
                          polygon([(48, 20), (72, 28), (69, 53), (48, 75), (27, 53), (24, 28)])),
                    segment(34, 48, 44, 60, 5), segment(44, 60, 64, 36, 5)])
    icon("globe", [minus(circle(C, C, 38), circle(C, C, 32)), segment(C, 12, C, 84, 3),
                   segment(12, C, 84, C, 3), lambda x, y: ring(C, C, 0, 38)(x, y) &
                   (abs(((x - C) / 17.0) ** 2 + ((y - C) / 38.0) ** 2 - 1) < 0.12)])
    icon("cart", [polygon([(8, 20), (22, 20), (30, 62), (78, 62), (86, 30), (26, 30), (24, 20)]),
                  circle(36, 76, 8), circle(72, 76, 8)])
    icon("lockbus", [minus(rounded_rect(30, 12, 66, 52, 16), rounded_rect(38, 20, 58, 52, 10)),
                     rounded_rect(20, 40, 76, 86, 10)])


def coin():
    render("coin", S, S, [
        (circle(C + 2, C + 3, 40), (0, 0, 0, 90)),
        (circle(C, C, 40), (196, 130, 10, 255)),
        (circle(C, C, 34), vgrad((255, 224, 90, 255), (236, 160, 20, 255), 14, 82)),
        (rounded_rect(C - 4, 22, C + 4, 74, 2), (150, 96, 0, 255)),
        (lambda x, y: ring(C, 38, 9, 15)(x, y) & ~((x > C + 4) & (y > 36)), (150, 96, 0, 255)),
        (lambda x, y: ring(C, 58, 9, 15)(x, y) & ~((x < C - 4) & (y < 60)), (150, 96, 0, 255)),
    ])


# --- tiles (208 x 128): the mode and weather choices ---------------------------------------------

TW, TH = 208, 128


def tile(name, sky_top, sky_bottom, extra):
    frame = rounded_rect(0, 0, TW - 1, TH - 1, 20)
    road = polygon([(70, TH), (138, TH), (112, 78), (96, 78)])
    shapes = [(frame, (255, 255, 255, 255)),
              (rounded_rect(4, 4, TW - 5, TH - 5, 16), vgrad(sky_top, sky_bottom, 4, 80)),
              (lambda x, y: frame(x, y) & (y > 78) & rounded_rect(4, 4, TW - 5, TH - 5, 16)(x, y),
               (58, 96, 52, 255)),
              (lambda x, y: road(x, y) & rounded_rect(4, 4, TW - 5, TH - 5, 16)(x, y),
               (60, 62, 68, 255)),
              (polygon([(103, 84), (105, 84), (106, 96), (102, 96)]), (240, 220, 120, 255)),
              (polygon([(102, 104), (106, 104), (107, 120), (101, 120)]), (240, 220, 120, 255))]
    render(name, TW, TH, shapes + extra)


def drops():
    out = []
    for i in range(18):
        x = 18 + (i * 37) % 176
        y = 14 + (i * 23) % 90
        out.append((segment(x, y, x - 4, y + 10, 1.3), (190, 215, 255, 230)))
    return out


def cloud(cx, cy, colour):
    return [(circle(cx - 22, cy + 4, 16), colour), (circle(cx, cy - 6, 22), colour),
            (circle(cx + 24, cy + 4, 15), colour), (rounded_rect(cx - 38, cy + 2, cx + 38, cy + 20, 9), colour)]


def tiles():
    sun = [(circle(150, 36, 20), (255, 214, 60, 255))]
    for i in range(8):
        a = i * math.pi / 4
        sun.append((segment(150 + 26 * math.cos(a), 36 + 26 * math.sin(a),
                            150 + 34 * math.cos(a), 36 + 34 * math.sin(a), 2.5), (255, 214, 60, 255)))
    tile("weather_sunny", (70, 150, 230, 255), (170, 215, 250, 255), sun)
    tile("weather_rain", (96, 108, 124, 255), (150, 160, 172, 255),
         cloud(104, 34, (210, 214, 222, 255)) + drops())
    moon = [(minus(circle(150, 36, 18), circle(158, 30, 16)), (250, 240, 200, 255))]
    stars = [(circle(30 + (i * 53) % 150, 14 + (i * 29) % 50, 1.6), (255, 255, 255, 220))
             for i in range(12)]
    tile("weather_night", (10, 16, 44, 255), (40, 52, 96, 255), moon + stars)
    tile("weather_rainy_night", (14, 18, 34, 255), (46, 52, 70, 255),
         moon + cloud(96, 36, (90, 96, 110, 255)) + drops())
    flag = [(rounded_rect(146, 20, 150, 80, 1), (230, 230, 230, 255))]
    for r in range(3):
        for c in range(4):
            col = (20, 20, 20, 255) if (r + c) % 2 == 0 else (250, 250, 250, 255)
            flag.append((rounded_rect(150 + c * 9, 20 + r * 9, 159 + c * 9, 29 + r * 9, 0), col))
    tile("mode_career", (250, 150, 60, 255), (255, 214, 140, 255), flag)
    wheel = [(ring(150, 42, 20, 27), (40, 44, 52, 255)), (circle(150, 42, 7), (40, 44, 52, 255)),
             (segment(130, 44, 170, 44, 4), (40, 44, 52, 255)), (segment(150, 44, 150, 64, 4), (40, 44, 52, 255))]
    tile("mode_free", (80, 180, 200, 255), (190, 235, 235, 255), wheel)


def main():
    global OUT
    root = hud.output_root()
    OUT = os.path.join(root, "assets", "sprites", "menu")
    os.makedirs(OUT, exist_ok=True)
    button_face("button_primary", (255, 196, 40, 255), (236, 120, 10, 255), (120, 56, 0, 255))
    button_face("button_secondary", (84, 140, 210, 255), (36, 78, 150, 255), (16, 36, 80, 255))
    button_face("button_green", (96, 210, 110, 255), (30, 140, 60, 255), (10, 70, 30, 255))
    round_face()
    panel()
    focus_frame()
    shade()
    slider()
    key_cell()
    tab_mark()
    icons()
    coin()
    tiles()


if __name__ == "__main__":
    main()
