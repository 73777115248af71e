"""The dark rounded backings under the gameplay HUD's loose texts (the key-hint line and the
seat-belt reminder's label), so they read over snow and bright sky as well as over the road.

The engine stretches a picture over its rectangle, so each backing is a picture of its own, drawn
at twice its size in canvas units (tools/sprites/make_hud_sprites.py): its corners stay round on
every window shape, the canvas scaling both ways alike. Each is as wide as the wider of the two
languages' texts, measured with the game font's advances, plus a margin.

    from tools.scenes import hud_backings
    hud_backings.HINT.size  # (w, h) in canvas units
"""
import json
import os
from dataclasses import dataclass

# Advances in ems of the game font for the printable ASCII characters from the space on; a CJK
# character takes one em. The layout test (tests/frontend/screen_shapes_test.cpp) reads the same
# table.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "font_ems.json"),
          encoding="utf-8") as _f:
    ASCII_EMS = tuple(json.load(_f)["asciiEms"])

# The backing's tint over the white picture: near black, a quarter see-through.
COLOR = "#0a1018c0"
# Picture pixels per canvas unit, and the corners' radius in canvas units.
SCALE = 2
RADIUS = 8


def text_ems(text):
    ems = 0.0
    for ch in text:
        code = ord(ch)
        if 32 <= code < 127:
            ems += ASCII_EMS[code - 32]
        elif code >= 0x800:
            ems += 1.0  # CJK and full-width punctuation
        elif code >= 0x80:
            ems += 0.6
    return ems


@dataclass(frozen=True)
class Backing:
    sprite: str       # under assets/sprites/
    texts: tuple      # (English, Chinese)
    font: int         # the text's size in canvas units
    margin: int       # each side of the text
    height: int

    @property
    def size(self):
        widest = max(text_ems(t) for t in self.texts) * self.font
        return (int(round(widest)) + 2 * self.margin, self.height)

    @property
    def pixels(self):
        w, h = self.size
        return (w * SCALE, h * SCALE)


HINT = Backing("hud/backing_hint",
               ("E: engine   W/S: pedals   A/D: turn   G: gear   Tab: switches   C: controls   "
                "V: view   P: pause",
                "E：启动   W/S：踏板   A/D：转向   G：挡位   Tab：开关   C：操控方式   V：视角   P：暂停"),
               font=16, margin=14, height=30)
# The label names the key bound to fastening the belt, one letter as shipped.
BELT = Backing("hud/backing_belt", ("Fasten belt (B)", "系好安全带 (B)"), font=16, margin=10,
               height=30)

ALL = (HINT, BELT)
