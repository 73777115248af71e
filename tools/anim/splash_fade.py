#!/usr/bin/env python3
"""Writes the waterfall splash's fade into assets/animations/: the clip splash_fade.json, which
takes the overlay image's colour alpha from 1 to 0, and the state machine
splash_fade.controller.json, which plays it once and holds the overlay transparent.

The waterfall enables the overlay's Animator when the bus has left, so the fade starts from its
first, opaque pose; resetting the overlay disables the Animator and sets the colour back to opaque.
The output is committed; run this again only to change the fade:  python3 tools/anim/splash_fade.py
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "assets", "animations")

NAME = "splash_fade"
FADE_SECONDS = 1.0


def clip():
    # "clamp" holds the last key, so the overlay stays transparent until it is reset.
    return {"wrapMode": "clamp",
            "tracks": [{"path": "", "property": "alpha",
                        "keys": [[0, 1.0], [FADE_SECONDS, 0.0]]}]}


def controller():
    return {"defaultState": "Fade",
            "states": [{"name": "Fade", "clip": NAME}]}


def write(name, doc):
    # One top-level key a line, values compact, as the hand-written animation files are.
    lines = ["  %s: %s" % (json.dumps(k), json.dumps(v)) for k, v in doc.items()]
    path = os.path.join(OUT, name)
    with open(path, "w", encoding="utf-8") as f:
        f.write("{\n" + ",\n".join(lines) + "\n}\n")
    print("wrote", os.path.relpath(path, ROOT))


def main():
    write(NAME + ".json", clip())
    write(NAME + ".controller.json", controller())


if __name__ == "__main__":
    main()
