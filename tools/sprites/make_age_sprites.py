#!/usr/bin/env python3
"""Draws the age-rating badges the publisher buttons show: assets/resources/My/Textrues/<age>.png
for the age brackets 8, 12, 16 and 18, a coloured shield-like tile with the age and a plus in
white, in the green-blue-amber-red order players know from rating labels.

Shares its shapes and renderer with make_hud_sprites.py.

    python3 -m tools age_sprites [--out DIR]
"""
import os

from tools.sprites import make_hud_sprites as hud

AGES = {8: (46, 160, 80, 255), 12: (40, 120, 200, 255), 16: (232, 150, 30, 255),
        18: (205, 50, 45, 255)}
SIZE = 96

# Seven-segment digits: which of a, b, c, d, e, f, g are lit.
SEGMENTS = {"0": "abcdef", "1": "bc", "2": "abged", "3": "abgcd", "4": "fgbc", "5": "afgcd",
            "6": "afgedc", "7": "abc", "8": "abcdefg", "9": "abcdfg"}


def digit(ch, x0, y0, w, h, half):
    """Stroke shapes of one digit in the box (x0, y0)-(x0 + w, y0 + h)."""
    x1, y1, ym = x0 + w, y0 + h, y0 + h / 2
    lines = {"a": (x0, y0, x1, y0), "b": (x1, y0, x1, ym), "c": (x1, ym, x1, y1),
             "d": (x0, y1, x1, y1), "e": (x0, ym, x0, y1), "f": (x0, y0, x0, ym),
             "g": (x0, ym, x1, ym)}
    return [(hud.segment(*lines[s], half), hud.WHITE) for s in SEGMENTS[ch]]


def badge(age, colour):
    s = SIZE
    shapes = [(hud.rounded_rect(4, 6, s - 2, s - 1, 18), hud.SHADOW),
              (hud.rounded_rect(1, 1, s - 5, s - 6, 18), hud.DARK),
              (hud.rounded_rect(6, 6, s - 10, s - 11, 13), colour)]
    text = str(age)
    w, h, gap, half = 16, 34, 9, 4.2
    total = len(text) * w + (len(text) - 1) * gap + gap + 18
    x = (s - 5 - total) / 2
    y = (s - 6 - h) / 2
    for ch in text:
        shapes += digit(ch, x, y, w, h, half)
        x += w + gap
    cx, cy = x + 9, y + h / 2
    shapes += [(hud.segment(cx - 9, cy, cx + 9, cy, half), hud.WHITE),
               (hud.segment(cx, cy - 9, cx, cy + 9, half), hud.WHITE)]
    hud.render(str(age), s, s, shapes)


def main():
    hud.OUT = os.path.join(hud.output_root(), "assets", "resources", "My", "Textrues")
    os.makedirs(hud.OUT, exist_ok=True)
    for age, colour in AGES.items():
        badge(age, colour)


if __name__ == "__main__":
    main()
