#!/usr/bin/env python3
"""Writes the train that passes the level crossings and its run:

- assets/templates/train_express.json: a locomotive and three coaches in one object, laid along
  +X (the locomotive's nose at x = 0, the coaches trailing towards -X), wheels on y = 0;
- assets/animations/train_pass.json: the run the crossing's "Train" object plays each time it is
  shown. Its "Consist" (the template above) comes in from 200 m west of the road at 30 m/s and is
  clear of the road well before the barriers open; the signal lamps "Signals/..." flash in turn
  for as long as the train is shown;
- assets/materials/train_*.json: the livery and the lamps.

The train has no collider: a bus that jumps the barrier is not flattened, it only sees the train.

    python3 -m tools train            # under the repository
    python3 -m tools train --out DIR  # under DIR/assets instead
"""
import argparse
import json
import pathlib

from tools import generated, registry_schema

ROOT = pathlib.Path(__file__).resolve().parents[2]

# Seconds the crossing shows the train; the run is cut to them.
SHOWN = 12.0
RUN_FROM, SPEED = -200.0, 30.0  # metres west of the road the nose starts; metres per second
FLASH = 0.5                     # seconds each signal lamp of a pair stays lit

MATERIALS = {
    "train_livery": ("#b3261e", "lit"),   # the red of the line
    "train_cream": ("#efe6cf", "lit"),    # the coaches' window band
    "train_roof": ("#4a4d52", "lit"),
    "train_under": ("#26282b", "lit"),    # bogies, buffers, skirts
    "train_glass": ("#243747", "lit"),
    "train_head_lamp": ("#fff4d8", "unlit"),
}
WHEEL = "world_rubber"

GAUGE = 1.5      # the map's rails are 1.5 m apart
WIDTH, FLOOR = 3.0, 1.1
LOCO_LEN, COACH_LEN, GAP = 17.0, 20.0, 1.2
COACHES = 3


def r3(v):
    return [round(float(x), 3) + 0.0 for x in v]


def part(name, pos, size, mat, rot=None, mesh="box"):
    o = {"name": name, "position": r3(pos)}
    if rot:
        o["rotation"] = r3(rot)
    o["scale"] = r3(size)
    o["components"] = [{"type": "MeshRenderer", "mesh": mesh, "materials": [mat]}]
    return o


def bogie(name, x):
    """Frame and two wheel sets of one bogie; the wheels are discs standing across the track."""
    parts = [part(f"{name}Frame", (x, 0.55, 0), (2.8, 0.5, WIDTH - 0.6), "train_under")]
    for i, dx in enumerate((-0.9, 0.9)):
        parts.append(part(f"{name}Wheels{i}", (x + dx, 0.45, 0), (0.9, GAUGE / 2 + 0.1, 0.9),
                          WHEEL, rot=(90, 0, 0), mesh="cylinder"))
    return parts


def locomotive(x0):
    """A diesel locomotive from x0 (its nose) back by LOCO_LEN, cab at the front."""
    mid = x0 - LOCO_LEN / 2
    top = FLOOR + 2.9
    cab = x0 - 2.6
    parts = [
        part("Frame", (mid, FLOOR - 0.15, 0), (LOCO_LEN, 0.3, WIDTH), "train_under"),
        part("Hood", (mid - 1.3, FLOOR + 1.25, 0), (LOCO_LEN - 5.4, 2.5, WIDTH - 0.5),
             "train_livery"),
        part("HoodRoof", (mid - 1.3, FLOOR + 2.55, 0), (LOCO_LEN - 5.6, 0.12, WIDTH - 0.7),
             "train_roof"),
        part("Cab", (cab, FLOOR + 1.45, 0), (2.8, 2.9, WIDTH), "train_livery"),
        part("CabRoof", (cab, top + 0.05, 0), (3.0, 0.15, WIDTH + 0.1), "train_roof"),
        part("CabWindows", (cab + 0.3, FLOOR + 2.2, 0), (2.3, 0.8, WIDTH + 0.04), "train_glass"),
        part("Windscreen", (x0 - 1.18, FLOOR + 2.2, 0), (0.04, 0.8, WIDTH - 0.4), "train_glass"),
        part("Nose", (x0 - 0.6, FLOOR + 0.7, 0), (1.2, 1.4, WIDTH - 0.3), "train_livery"),
        part("NoseStripe", (x0 - 0.6, FLOOR + 0.35, 0), (1.24, 0.3, WIDTH - 0.26), "train_cream"),
        part("Stripe", (mid, FLOOR + 0.35, 0), (LOCO_LEN - 1.3, 0.3, WIDTH + 0.02),
             "train_cream"),
        part("Exhaust", (mid + 1.5, FLOOR + 2.85, 0), (0.5, 0.5, 0.5), "train_under"),
        part("HeadLamp", (x0 + 0.01, FLOOR + 1.1, 0), (0.05, 0.3, 0.5), "train_head_lamp"),
        part("Buffers", (x0 + 0.15, FLOOR - 0.1, 0), (0.3, 0.35, WIDTH - 0.4), "train_under"),
        part("FuelTank", (mid, 0.75, 0), (5.0, 0.7, WIDTH - 0.8), "train_under"),
    ]
    parts += bogie("BogieFront", x0 - 3.4) + bogie("BogieRear", x0 - LOCO_LEN + 3.4)
    return {"name": "Locomotive", "children": parts}


def coach(i, x0):
    """A passenger coach from x0 (its front) back by COACH_LEN."""
    mid = x0 - COACH_LEN / 2
    body_h = 2.8
    parts = [
        part("Body", (mid, FLOOR + body_h / 2, 0), (COACH_LEN, body_h, WIDTH), "train_livery"),
        part("Windows", (mid, FLOOR + 1.75, 0), (COACH_LEN - 3.0, 0.85, WIDTH + 0.04),
             "train_glass"),
        part("Band", (mid, FLOOR + 1.15, 0), (COACH_LEN - 0.2, 0.25, WIDTH + 0.03),
             "train_cream"),
        part("Roof", (mid, FLOOR + body_h + 0.15, 0), (COACH_LEN - 0.3, 0.3, WIDTH - 0.3),
             "train_roof"),
        part("Skirt", (mid, FLOOR - 0.2, 0), (COACH_LEN - 6.0, 0.4, WIDTH - 0.2), "train_under"),
        # The door at each end, a darker panel across the window band.
        part("DoorFront", (x0 - 1.0, FLOOR + 1.3, 0), (0.9, 2.3, WIDTH + 0.05), "train_roof"),
        part("DoorRear", (x0 - COACH_LEN + 1.0, FLOOR + 1.3, 0), (0.9, 2.3, WIDTH + 0.05),
             "train_roof"),
        # The bellows to the vehicle ahead.
        part("Gangway", (x0 + GAP / 2, FLOOR + 1.3, 0), (GAP + 0.1, 2.2, 1.4), "train_under"),
    ]
    parts += bogie("BogieFront", x0 - 3.0) + bogie("BogieRear", x0 - COACH_LEN + 3.0)
    return {"name": f"Coach{i + 1}", "children": parts}


def consist():
    vehicles = [locomotive(0.0)]
    x = -LOCO_LEN - GAP
    for i in range(COACHES):
        vehicles.append(coach(i, x))
        x -= COACH_LEN + GAP
    return {"name": "TrainExpress",
            "comment": "Generated by tools/anim/make_train.py; edit the generator. Faces +X, "
                       "wheels on y = 0; no collider.",
            "children": vehicles}


def length():
    return LOCO_LEN + COACHES * (COACH_LEN + GAP)


def run_clip(signals):
    """The train's run and the lamps' flashing, for SHOWN seconds. `signals` are the paths of the
    lamp pairs (A, B) under the animated object."""
    tracks = [{"path": "Consist", "property": "position",
               "keys": [[0, [RUN_FROM, 0, 0]], [SHOWN, [RUN_FROM + SPEED * SHOWN, 0, 0]]]}]
    steps = int(SHOWN / FLASH)
    for a, b in signals:
        for path, phase in ((a, 0), (b, 1)):
            keys = [[round(i * FLASH, 3), (i + phase) % 2 == 0] for i in range(steps)]
            tracks.append({"path": path, "property": "active", "keys": keys})
    return {"wrapMode": "once", "length": SHOWN, "tracks": tracks}


SIGNALS = [("Signals/WestA", "Signals/WestB"), ("Signals/EastA", "Signals/EastB")]


def render(doc):
    """One track a line: short, stable diffs."""
    lines = ["{" + ", ".join(f"{json.dumps(k)}: {json.dumps(v)}" for k, v in doc.items()
                             if k != "tracks") + ","]
    lines.append(' "tracks": [')
    lines.append(",\n".join("  " + json.dumps(t) for t in doc["tracks"]))
    lines.append(" ]}")
    return "\n".join(lines) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=str(ROOT), help="the folder to write assets/ under "
                                                     "(default: the repository)")
    args = ap.parse_args()
    out = pathlib.Path(args.out)
    train = consist()
    registry_schema.require(train, "assets/templates/train_express.json")
    files = {"assets/templates/train_express.json": json.dumps(train, indent=1) + "\n",
             "assets/animations/train_pass.json": render(run_clip(SIGNALS))}
    for key, (colour, kind) in MATERIALS.items():
        files[f"assets/materials/{key}.json"] = generated.material_text(colour, kind)
    generated.write_files(out, files)


if __name__ == "__main__":
    main()
