#!/usr/bin/env python3
"""Writes the animation clips and state machines of the road furniture at the army gates and
checkposts into assets/animations/:

- the gate barrier (its pivot "Arm" swings up 85 degrees about Z) with the state machine
  gate_barrier: raised while "GateOpen" is set, lowered when it is cleared;
- the two gate doors (each a hinge "Leaf" turning about Y, mirrored) with the state machines
  gate_door_a ("Close") and gate_door_b ("DoorBClose"): a door swings open when its machine is
  switched on and shut when its parameter is set;
- the guard's clips guard/gate_pass (a salute with "RightArm") and guard/Take 001 (at ease);
- the checkpost barrier's clips checkpost/CheckpostAnim (up) and checkpost/ChekpostCloseAnim
  (down), on its pivot "Arm".

The clips the scripts play by a fixed name live in a folder per model ("guard/", "checkpost/"),
so other models can have a "Take 001" of their own.

    python3 -m tools gate_anims          # write the files
    python3 -m tools gate_anims --check  # exit 1 if a written file differs
"""
import argparse
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
OUT = ROOT / "assets" / "animations"

BARRIER_UP = 85.0     # degrees the gate barrier rises
BARRIER_SECONDS = 1.5
DOOR_OPEN = 100.0     # degrees a door stands open; door B turns the other way
DOOR_SECONDS = 1.2
CHECKPOST_UP = 80.0
CHECKPOST_SECONDS = 1.5


def track(path, prop, keys):
    return {"path": path, "property": prop, "keys": keys}


def clip(wrap, tracks, length=None):
    c = {"wrapMode": wrap}
    if length is not None:
        c["length"] = length
    c["tracks"] = tracks
    return c


def held(path, prop, value):
    """A clip that holds one pose for as long as its state lasts."""
    return clip("clamp", [track(path, prop, [[0, value]])])


def swing(path, prop, start, end, seconds):
    return clip("once", [track(path, prop, [[0, start], [seconds, end]])])


def machine(parameter, default, states, transitions):
    return {"parameters": {parameter: False}, "defaultState": default,
            "states": [{"name": n, "clip": c} for n, c in states],
            "transitions": transitions}


def barrier():
    down, up = [0, 0, 0], [0, 0, BARRIER_UP]
    files = {
        "gate_barrier_closed": held("Arm", "rotation", down),
        "gate_barrier_raise": swing("Arm", "rotation", down, up, BARRIER_SECONDS),
        "gate_barrier_raised": held("Arm", "rotation", up),
        "gate_barrier_lower": swing("Arm", "rotation", up, down, BARRIER_SECONDS),
    }
    # A change of mind half way finishes the swing first, so the arm never jumps.
    files["gate_barrier.controller"] = machine(
        "GateOpen", "Closed",
        [("Closed", "gate_barrier_closed"), ("Raising", "gate_barrier_raise"),
         ("Raised", "gate_barrier_raised"), ("Lowering", "gate_barrier_lower")],
        [{"from": "Closed", "to": "Raising", "when": {"GateOpen": True}},
         {"from": "Raising", "to": "Raised", "exitTime": 1},
         {"from": "Raised", "to": "Lowering", "when": {"GateOpen": False}},
         {"from": "Lowering", "to": "Closed", "exitTime": 1}])
    return files


def door(letter, parameter, sign):
    shut, wide = [0, 0, 0], [0, sign * DOOR_OPEN, 0]
    name = f"gate_door_{letter}"
    files = {
        f"{name}_open": swing("Leaf", "rotation", shut, wide, DOOR_SECONDS),
        f"{name}_opened": held("Leaf", "rotation", wide),
        f"{name}_close": swing("Leaf", "rotation", wide, shut, DOOR_SECONDS),
        f"{name}_closed": held("Leaf", "rotation", shut),
    }
    # Switched on, the machine starts by swinging the door open.
    files[f"{name}.controller"] = machine(
        parameter, "Opening",
        [("Opening", f"{name}_open"), ("Open", f"{name}_opened"),
         ("Closing", f"{name}_close"), ("Closed", f"{name}_closed")],
        [{"from": "Opening", "to": "Open", "exitTime": 1},
         {"from": "Open", "to": "Closing", "when": {parameter: True}},
         {"from": "Closing", "to": "Closed", "exitTime": 1},
         {"from": "Closed", "to": "Opening", "when": {parameter: False}}])
    return files


def guard():
    rest = [0, 0, 0]
    salute = [0, 0, 145]
    return {
        # The hand goes up to the brow, holds, and comes down.
        "guard/gate_pass": clip("once", [
            track("RightArm", "rotation", [[0, rest], [0.4, salute], [1.4, salute], [1.8, rest]]),
        ]),
        # At ease: the arm down and a slow breath.
        "guard/Take 001": clip("loop", [
            track("RightArm", "rotation", [[0, rest]]),
            track("Body", "scale", [[0, [1, 1, 1]], [1.5, [1, 1.015, 1]], [3, [1, 1, 1]]]),
        ], length=3),
    }


def checkpost():
    down, up = [0, 0, 0], [0, 0, CHECKPOST_UP]
    return {
        "checkpost/CheckpostAnim": swing("Arm", "rotation", down, up, CHECKPOST_SECONDS),
        "checkpost/ChekpostCloseAnim": swing("Arm", "rotation", up, down, CHECKPOST_SECONDS),
    }


def whole(value):
    """Whole numbers written without a decimal point, as the hand-made clips have them."""
    if isinstance(value, float) and value.is_integer():
        return int(value)
    if isinstance(value, list):
        return [whole(v) for v in value]
    if isinstance(value, dict):
        return {k: whole(v) for k, v in value.items()}
    return value


def render(doc):
    """One key per line at the top, one entry per line in lists: short, stable diffs."""
    doc = whole(doc)
    lines = ["{"]
    items = list(doc.items())
    for i, (key, value) in enumerate(items):
        comma = "," if i + 1 < len(items) else ""
        if isinstance(value, list) and value:
            lines.append(f"  {json.dumps(key)}: [")
            for j, entry in enumerate(value):
                sep = "," if j + 1 < len(value) else ""
                lines.append(f"    {json.dumps(entry)}{sep}")
            lines.append(f"  ]{comma}")
        else:
            lines.append(f"  {json.dumps(key)}: {json.dumps(value)}{comma}")
    lines.append("}")
    return "\n".join(lines) + "\n"


def all_files():
    files = {}
    for part in (barrier(), door("a", "Close", 1), door("b", "DoorBClose", -1), guard(),
                 checkpost()):
        files.update(part)
    return {OUT / f"{name}.json": render(doc) for name, doc in sorted(files.items())}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="compare with the files on disk instead of writing them")
    parser.add_argument("--out", default=str(ROOT),
                        help="write under DIR/assets (default: the repository)")
    args = parser.parse_args()
    global OUT
    OUT = pathlib.Path(args.out) / "assets" / "animations"
    stale = []
    for path, text in all_files().items():
        if args.check:
            if not path.exists() or path.read_text(encoding="utf-8") != text:
                stale.append(path)
            continue
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")
    for path in stale:
        print(f"{path}: differs from what {pathlib.Path(__file__).name} writes", file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
