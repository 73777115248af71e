#!/usr/bin/env python3
"""Draws the cockpit switch panel's pictures into assets/sprites/dash/: the engine button, the
panel's tabs and a pair of pictures for every switch. A switch's "on" button shows its symbol
dim (the function is off, press to switch it on); its "off" button shows the symbol lit in the
lamp's own colour (the function is on, press to switch it off).

Uses the shapes and the 4 x 4 sampling of make_hud_sprites.py. The output is committed; run this
again only to change a picture:  python3 -m tools dashboard_sprites [--out DIR]
"""
import math
import os
import sys

sys.dont_write_bytecode = True  # keep the source folder free of caches
from tools.sprites import make_hud_sprites as hud
from tools.sprites.make_hud_sprites import circle, minus, polygon, ring, rounded_rect, segment

S = 96
C = S / 2
DIM = (120, 128, 138, 255)
GREEN = (70, 220, 110, 255)
AMBER = (255, 176, 40, 255)
BLUE = (70, 150, 255, 255)
RED = (235, 60, 55, 255)
WHITE = (245, 245, 245, 255)


def plate(lit):
    """The switch's key cap: dark, with a coloured rim when its function is on."""
    shapes = [(rounded_rect(4, 6, S - 2, S - 2, 18), hud.SHADOW),
              (rounded_rect(2, 2, S - 6, S - 6, 18), hud.DARK)]
    if lit:
        shapes.append((minus(rounded_rect(2, 2, S - 6, S - 6, 18),
                             rounded_rect(7, 7, S - 11, S - 11, 14)), lit))
    shapes.append((rounded_rect(8, 8, S - 12, S - 12, 13), (48, 53, 61, 255)))
    return shapes


def arrow(pointing_left, colour):
    sign = -1 if pointing_left else 1
    cx = C - 2
    tip, back = cx + sign * 30, cx - sign * 2
    tail = cx - sign * 28
    return [(polygon([(tip, C), (back, C - 24), (back, C - 9), (tail, C - 9), (tail, C + 9),
                      (back, C + 9), (back, C + 24)]), colour)]


def hazard(colour):
    out = polygon([(C - 2, 18), (C + 28, 72), (C - 32, 72)])
    inner = polygon([(C - 2, 34), (C + 15, 64), (C - 19, 64)])
    return [(minus(out, inner), colour)]


def headlamp(colour, high):
    """The headlamp symbol: a lamp facing left with its beam lines, level for high beam and
    tipped down for low beam."""
    lamp = lambda x, y: (((x - 56) ** 2 / 16 ** 2 + (y - C) ** 2 / 22 ** 2 <= 1) & (x >= 50)) | \
        ((46 <= x) & (x <= 56) & (abs(y - C) <= 22))
    shapes = [(lamp, colour)]
    for i in range(4):
        y = 32 + i * 10.7
        drop = 0 if high else 8
        shapes.append((segment(40, y, 18, y + drop, 3.2), colour))
    return shapes


def horn(colour):
    bell = polygon([(28, 38), (62, 20), (62, 76), (28, 58)])
    return [(rounded_rect(16, 38, 30, 58, 3), colour), (bell, colour),
            (segment(70, 36, 78, 30, 3), colour), (segment(72, 48, 82, 48, 3), colour),
            (segment(70, 60, 78, 66, 3), colour)]


def siren(left, right):
    dome = lambda x, y: ((x - C) ** 2 + (y - 56) ** 2 <= 22 ** 2) & (y <= 56)
    shapes = [(lambda x, y: dome(x, y) & (x < C), left), (lambda x, y: dome(x, y) & (x >= C), right),
              (rounded_rect(C - 28, 56, C + 28, 66, 3), DIM if left == DIM else WHITE)]
    for a in (-60, -30, 0, 30, 60):
        r = math.radians(a)
        dx, dy = math.sin(r), -math.cos(r)
        colour = left if a < 0 else right if a > 0 else (WHITE if left != DIM else DIM)
        shapes.append((segment(C + dx * 28, 54 + dy * 28, C + dx * 36, 54 + dy * 36, 2.6), colour))
    return shapes


def seat_belt(colour):
    return [(circle(C, 24, 9), colour),
            (rounded_rect(C - 15, 36, C + 15, 74, 10), colour),
            (segment(C - 20, 34, C + 20, 78, 4.5), hud.DARK),
            (segment(C - 18, 36, C + 18, 76, 2.6), colour if colour == DIM else WHITE)]


def engine_button():
    """A round start button: the power symbol on red, under a chrome ring."""
    s = 160
    c = s / 2
    gap = lambda x, y: (abs(x - c) < 12) & (y < c)
    shapes = [(circle(c + 2, c + 4, 76), hud.SHADOW),
              (circle(c, c, 76), (60, 64, 72, 255)),
              (ring(c, c, 66, 74), hud.LIGHT),
              (circle(c, c, 62), (190, 40, 36, 255)),
              (circle(c - 8, c - 12, 44), (214, 62, 52, 255)),
              (minus(ring(c, c + 4, 26, 36), gap), WHITE),
              (segment(c, c - 32, c, c + 2, 6), WHITE)]
    hud.render("engine_start", s, s, shapes)


def tab(name, pointing_right):
    """The panel's pull tab at the screen's edge, with a chevron the way the panel will go."""
    w, h = 44, 120
    sign = 1 if pointing_right else -1
    cx = w / 2 - 2
    shapes = [(rounded_rect(2, 4, w - 2, h - 2, 12), hud.SHADOW),
              (rounded_rect(0, 2, w - 4, h - 4, 12), hud.DARK),
              (rounded_rect(5, 7, w - 9, h - 9, 8), (48, 53, 61, 255)),
              (segment(cx - sign * 7, h / 2 - 16, cx + sign * 7, h / 2, 3.5), AMBER),
              (segment(cx + sign * 7, h / 2, cx - sign * 7, h / 2 + 16, 3.5), AMBER)]
    hud.render(name, w, h, shapes)


def switch(name, symbol, lit=None):
    hud.render(name, S, S, plate(lit) + symbol)


def main():
    hud.OUT = os.path.join(hud.output_root(), "assets", "sprites", "dash")
    os.makedirs(hud.OUT, exist_ok=True)
    engine_button()
    tab("panel_open", True)
    tab("panel_close", False)
    switch("indicator_left", arrow(True, DIM))
    switch("indicator_left_on", arrow(True, GREEN), GREEN)
    switch("indicator_right", arrow(False, DIM))
    switch("indicator_right_on", arrow(False, GREEN), GREEN)
    switch("hazard", hazard(DIM))
    switch("hazard_on", hazard(RED), RED)
    switch("lights", headlamp(DIM, False))
    switch("low_beam_on", headlamp(GREEN, False), GREEN)
    switch("high_beam_on", headlamp(BLUE, True), BLUE)
    switch("low_beam", headlamp(DIM, True))
    switch("horn", horn(WHITE))
    switch("siren", siren(DIM, DIM))
    switch("siren_on", siren(RED, BLUE), BLUE)
    switch("seat_belt", seat_belt(RED), RED)


if __name__ == "__main__":
    main()
