#!/usr/bin/env python3
"""Draws the pictures of the daily rewards and the small HUD animations into
assets/sprites/extras/: the reward pictures (a stack of coins, a bus, a road sign of levels), the
calendar button's gift, the tick of a claimed day, the spinning HUD coin and the dispatch radio
badge, and the frame around the mini-map.

Uses the shape painter of make_hud_sprites.py. The output is committed; run this again only to
change a picture:  python3 -m tools extras_sprites [--out DIR]
"""
import math
import os

from tools.sprites import make_hud_sprites as hud
from tools.sprites.make_hud_sprites import (AMBER, DARK, SHADOW, STEEL, WHITE, circle, polygon,
                                             ring, rounded_rect, segment)

GOLD = (250, 196, 50, 255)
GOLD_DARK = (196, 132, 20, 255)
BLUE = (50, 120, 210, 255)
TEAL = (40, 170, 160, 255)


def coin_face(cx, cy, r):
    return [(circle(cx, cy, r), GOLD_DARK), (circle(cx, cy, r * 0.86), GOLD),
            (ring(cx, cy, r * 0.62, r * 0.7), GOLD_DARK),
            (rounded_rect(cx - r * 0.12, cy - r * 0.42, cx + r * 0.12, cy + r * 0.42, 2), GOLD_DARK)]


def coins():
    """Three coins stacked and one standing in front."""
    s = 96
    shapes = []
    for i in range(3):
        y = 70 - i * 9
        shapes += [(rounded_rect(14, y - 8, 62, y + 8, 8), GOLD_DARK),
                   (rounded_rect(14, y - 10, 62, y + 4, 7), GOLD)]
    shapes += coin_face(64, 52, 24)
    hud.render("reward_coins", s, s, shapes)


def bus():
    """A city bus from the side."""
    w, h = 96, 96
    shapes = [
        (rounded_rect(6, 26, 90, 72, 10), BLUE),
        (rounded_rect(6, 60, 90, 72, 4), (30, 80, 150, 255)),
    ]
    for i in range(4):
        x = 12 + i * 18
        shapes.append((rounded_rect(x, 33, x + 14, 50, 3), (200, 228, 250, 255)))
    shapes.append((rounded_rect(78, 33, 86, 58, 2), (200, 228, 250, 255)))
    for x in (24, 72):
        shapes += [(circle(x, 74, 11), DARK), (circle(x, 74, 5), STEEL)]
    shapes.append((rounded_rect(84, 62, 90, 67, 2), AMBER))
    hud.render("reward_bus", w, h, shapes)


def levels():
    """A road sign with a flag: more routes open."""
    s = 96
    hud.render("reward_level", s, s, [
        (rounded_rect(44, 40, 52, 92, 3), STEEL),
        (polygon([(48, 6), (88, 46), (48, 86), (8, 46)]), (20, 20, 20, 255)),
        (polygon([(48, 11), (83, 46), (48, 81), (13, 46)]), AMBER),
        (rounded_rect(44, 24, 50, 66, 2), DARK),
        (polygon([(50, 24), (72, 31), (50, 38)]), (210, 50, 45, 255)),
    ])


def gift():
    """The calendar button's parcel."""
    s = 96
    hud.render("gift", s, s, [
        (rounded_rect(14, 40, 82, 88, 6), (205, 55, 60, 255)),
        (rounded_rect(10, 30, 86, 46, 5), (230, 75, 80, 255)),
        (rounded_rect(42, 30, 54, 88, 2), GOLD),
        (ring(36, 24, 6, 12), GOLD),
        (ring(60, 24, 6, 12), GOLD),
    ])


def tick():
    """Over a claimed day."""
    s = 64
    hud.render("tick", s, s, [
        (circle(32, 32, 28), (40, 160, 80, 235)),
        (segment(18, 33, 28, 44, 5), WHITE),
        (segment(28, 44, 47, 22, 5), WHITE),
    ])


def hud_coin():
    """The HUD's spinning coin, face on."""
    s = 64
    hud.render("coin", s, s, coin_face(32, 32, 28))


def radio():
    """The dispatch badge that turns next to the typed message: a mast with its waves."""
    s = 64
    shapes = [(circle(32, 32, 30), (30, 40, 52, 255)), (circle(32, 32, 27), TEAL)]
    for r in (10, 17):
        shapes.append((ring(32, 30, r - 2.5, r), WHITE))
    shapes += [(rounded_rect(28, 24, 36, 52, 2), (30, 40, 52, 255)),
               (polygon([(32, 28), (42, 54), (22, 54)]), (30, 40, 52, 255)),
               (circle(32, 28, 5), WHITE)]
    hud.render("radio", s, s, shapes)


def minimap_frame():
    """The plate behind the mini-map: its rim shows around the map's top and left edges."""
    s = 128
    hud.render("minimap_frame", s, s, [
        (rounded_rect(0, 0, s, s, 14), (12, 16, 22, 230)),
        (rounded_rect(3, 3, s - 3, s - 3, 12), (70, 160, 150, 255)),
        (rounded_rect(6, 6, s - 6, s - 6, 10), (12, 16, 22, 255)),
    ])


def main():
    hud.OUT = os.path.join(hud.output_root(), "assets", "sprites", "extras")
    os.makedirs(hud.OUT, exist_ok=True)
    coins()
    bus()
    levels()
    gift()
    tick()
    hud_coin()
    radio()
    minimap_frame()


if __name__ == "__main__":
    main()
