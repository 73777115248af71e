#!/usr/bin/env python3
"""Draws the level HUD's own pictures into assets/sprites/gameplay/: the steering-scheme button
(control1: the turn buttons, control2: the steering wheel), the pause and view buttons and the clock and
fuel-pump icons of the time and fuel bars, the waterfall's spray over the screen; and the padlock of the menu's locked levels
(assets/sprites/ui/lock.png).

Uses the shape painter of make_hud_sprites.py. The output is committed; run this again only to
change a picture:  python3 -m tools gameplay_sprites [--out DIR]
"""
import math
import os
import random

from tools.sprites import make_hud_sprites as hud
from tools.sprites.make_hud_sprites import (AMBER, DARK, SHADOW, STEEL, WHITE, circle, polygon,
                                             ring, rounded_rect, segment)

OUT_ROOT = hud.ROOT
S = 128
C = S / 2


def button_base():
    return [
        (rounded_rect(6, 8, S - 2, S - 2, 24), SHADOW),
        (rounded_rect(2, 2, S - 6, S - 6, 24), DARK),
        (rounded_rect(8, 8, S - 12, S - 12, 20), (52, 58, 66, 255)),
    ]


def arrow(cx, cy, sign, size):
    tip, back = cx + sign * size, cx - sign * size * 0.2
    shaft = cx - sign * size
    t = size * 0.32
    return polygon([(tip, cy), (back, cy - size * 0.8), (back, cy - t), (shaft, cy - t),
                    (shaft, cy + t), (back, cy + t), (back, cy + size * 0.8)])


def control1():
    """The turn-button scheme: a left and a right arrow."""
    hud.render("control1", S, S, button_base() + [
        (arrow(C - 22, C, -1, 22), WHITE),
        (arrow(C + 22, C, 1, 22), WHITE),
    ])


def control2():
    """The steering-wheel scheme: a small wheel."""
    shapes = button_base() + [(ring(C - 2, C - 2, 30, 40, ), WHITE)]
    for angle in (90, 210, 330):
        a = math.radians(angle)
        shapes.append((segment(C - 2, C - 2, C - 2 + math.cos(a) * 32, C - 2 + math.sin(a) * 32,
                               5), WHITE))
    shapes.append((circle(C - 2, C - 2, 9), AMBER))
    hud.render("control2", S, S, shapes)


def pause():
    hud.render("pause", S, S, button_base() + [
        (rounded_rect(C - 26, C - 32, C - 8, C + 28, 4), WHITE),
        (rounded_rect(C + 4, C - 32, C + 22, C + 28, 4), WHITE),
    ])


def camera():
    """The view button: chase view or the driver's seat."""
    hud.render("camera", S, S, button_base() + [
        (rounded_rect(C - 34, C - 18, C + 26, C + 26, 8), WHITE),
        (polygon([(C + 24, C + 4), (C + 40, C - 10), (C + 40, C + 18)]), WHITE),
        (circle(C - 4, C + 4, 12), DARK),
        (circle(C - 4, C + 4, 6), STEEL),
        (rounded_rect(C - 28, C - 28, C - 10, C - 16, 3), WHITE),
    ])


def clock():
    s = 64
    c = s / 2
    hud.render("clock", s, s, [
        (circle(c, c, 28), WHITE),
        (circle(c, c, 22), DARK),
        (segment(c, c, c, c - 16, 3), WHITE),
        (segment(c, c, c + 11, c + 4, 3), AMBER),
    ])


def fuel():
    s = 64
    hud.render("fuel", s, s, [
        (rounded_rect(12, 10, 38, 56, 4), WHITE),
        (rounded_rect(17, 15, 33, 28, 2), DARK),
        (rounded_rect(8, 54, 42, 60, 2), WHITE),
        (segment(38, 22, 48, 28, 3), STEEL),
        (segment(48, 28, 48, 46, 3), STEEL),
        (segment(48, 46, 54, 50, 3), STEEL),
    ])


def splash():
    """Spray on the windscreen under a waterfall: a pale wash with droplets, stretched over the
    whole screen (small, since it is only ever seen blurred by its size)."""
    w, h = 96, 54
    rng = random.Random(5)
    shapes = [(rounded_rect(0, 0, w, h, 0), (205, 226, 240, 70))]
    for _ in range(26):
        x, y, r = rng.uniform(0, w), rng.uniform(0, h), rng.uniform(1.5, 5.5)
        shapes.append((circle(x, y, r), (215, 235, 250, 120)))
        shapes.append((circle(x - r * 0.35, y - r * 0.35, r * 0.3), (255, 255, 255, 190)))
    hud.render("splash", w, h, shapes)


def lock():
    """The padlock over a level that is not unlocked yet, on a dark veil over the button."""
    s = 96
    c = s / 2
    out = hud.OUT
    hud.OUT = os.path.join(OUT_ROOT, "assets", "sprites", "ui")
    os.makedirs(hud.OUT, exist_ok=True)
    hud.render("lock", s, s, [
        (rounded_rect(0, 0, s, s, 10), (10, 14, 20, 170)),
        (ring(c, c - 8, 13, 21), STEEL),
        (rounded_rect(c - 26, c - 6, c + 26, c + 32, 7), (230, 180, 50, 255)),
        (circle(c, c + 10, 6), DARK),
        (rounded_rect(c - 3, c + 10, c + 3, c + 22, 2), DARK),
    ])
    hud.OUT = out


def main():
    global OUT_ROOT
    OUT_ROOT = hud.output_root()
    hud.OUT = os.path.join(OUT_ROOT, "assets", "sprites", "gameplay")
    os.makedirs(hud.OUT, exist_ok=True)
    lock()
    control1()
    control2()
    pause()
    camera()
    clock()
    fuel()
    splash()


if __name__ == "__main__":
    main()
