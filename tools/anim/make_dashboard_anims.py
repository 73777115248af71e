#!/usr/bin/env python3
"""Writes the cockpit switch panel's animations into assets/animations/: the panel's slide out
from the screen's left edge and back (dash_panel/panelOpen.json, dash_panel/panelClose.json,
played by name on the panel), and the engine button's slow pulse (engine_pulse.json with the
state machine engine_pulse.controller.json), which the engine start switches off.

The panel sits in a dock of no size at the screen's left edge, so its local position is its
offset from there whatever the screen's shape. The output is committed; run this again only to
change a move:  python3 -m tools dashboard_anims [--out DIR]
"""
import argparse
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# The panel's width in canvas units; closed, it waits just off the screen's edge.
PANEL_WIDTH = 176
SLIDE_SECONDS = 0.25
PULSE_SECONDS = 1.2
PULSE_SCALE = 1.07


def slide(from_x, to_x):
    # "clamp" holds the last pose, so the panel stays where it slid to.
    return {"wrapMode": "clamp",
            "tracks": [{"path": "", "property": "position",
                        "keys": [[0, [from_x, 0, 0]], [SLIDE_SECONDS * 0.7, [to_x * 0.9 + from_x * 0.1, 0, 0]],
                                 [SLIDE_SECONDS, [to_x, 0, 0]]]}]}


def pulse():
    big = [PULSE_SCALE, PULSE_SCALE, 1]
    return {"wrapMode": "loop", "length": PULSE_SECONDS,
            "tracks": [{"path": "Icon", "property": "scale",
                        "keys": [[0, [1, 1, 1]], [PULSE_SECONDS / 2, big], [PULSE_SECONDS, [1, 1, 1]]]}]}


def write(out, name, doc):
    # One top-level key a line, values compact, as the hand-written animation files are.
    lines = ["  %s: %s" % (json.dumps(k), json.dumps(v)) for k, v in doc.items()]
    path = os.path.join(out, "assets", "animations", name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write("{\n" + ",\n".join(lines) + "\n}\n")
    print("wrote", os.path.relpath(path, out))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=ROOT, help="write under DIR/assets (default: the repository)")
    out = ap.parse_args().out
    write(out, "dash_panel/panelOpen.json", slide(-PANEL_WIDTH, 0))
    write(out, "dash_panel/panelClose.json", slide(0, -PANEL_WIDTH))
    write(out, "engine_pulse.json", pulse())
    write(out, "engine_pulse.controller.json",
          {"defaultState": "Pulse", "states": [{"name": "Pulse", "clip": "engine_pulse"}]})


if __name__ == "__main__":
    main()
