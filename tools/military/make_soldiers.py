#!/usr/bin/env python3
"""Writes the soldiers of the troop-boarding levels:

- assets/templates/soldier.json: a soldier in field uniform, helmet, webbing, pack and slung
  rifle, facing +Z with his feet on y = 0. He is tagged "ArmyPerson" and carries a small trigger
  on a kinematic body (so the door volume of a standing bus meets him), a PathFollower (disabled
  until his turn comes; each instance sets its path) and a legacy Animation whose clip "walk"
  swings the pivots "LegL", "LegR", "ArmL" and "ArmR";
- assets/templates/soldier_seated.json: the same man sitting, for the seats inside the bus: thighs
  forward, shins down, hands on his knees, rifle upright between them. No components beyond the
  meshes; his feet are 0.45 m below the seat (y = 0);
- assets/animations/soldier/walk.json: the marching step, one stride a second, looping;
- assets/materials/soldier_*.json: the uniform, the skin, the kit.

    python3 tools/military/make_soldiers.py            # under the repository
    python3 tools/military/make_soldiers.py --out DIR  # under DIR/assets instead
"""
import argparse
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
sys.dont_write_bytecode = True  # keep the source folder free of caches
import generated  # noqa: E402
import registry_schema  # noqa: E402

TAG = "ArmyPerson"
WALK_CLIP = "soldier/walk"
WALK_SPEED = 1.5  # metres per second: a brisk march
STRIDE = 1.0      # seconds for a left and a right step
LEG_SWING = 26.0  # degrees forward and back from the hip
ARM_SWING = 22.0

MATERIALS = {
    "soldier_uniform": ("#5d6b3c", "lit"),      # olive drab
    "soldier_uniform_dark": ("#47532d", "lit"),  # trousers, a shade darker
    "soldier_helmet": ("#4b5733", "lit"),
    "soldier_skin": ("#c69a76", "lit"),
    "soldier_boots": ("#2a241e", "lit"),
    "soldier_webbing": ("#7a6a45", "lit"),       # belt, straps, pack
    "soldier_rifle": ("#2b2d2f", "lit"),
}


def part(name, pos, scale, material, mesh="box", rot=None):
    o = {"name": name, "position": list(pos), "scale": list(scale),
         "components": [{"type": "MeshRenderer", "mesh": mesh, "materials": [material]}]}
    if rot:
        o["rotation"] = list(rot)
    return o


def pivot(name, pos, children, rot=None):
    o = {"name": name, "position": list(pos), "children": children}
    if rot:
        o["rotation"] = list(rot)
    return o


def head(y):
    """Head, helmet with its rim and chin strap, from the neck at height y."""
    return [
        part("Neck", (0, y + 0.04, 0), (0.12, 0.1, 0.12), "soldier_skin", "cylinder"),
        part("Head", (0, y + 0.2, 0.01), (0.22, 0.26, 0.24), "soldier_skin", "sphere"),
        part("Helmet", (0, y + 0.29, 0), (0.3, 0.2, 0.32), "soldier_helmet", "sphere"),
        part("HelmetRim", (0, y + 0.25, 0), (0.33, 0.03, 0.35), "soldier_helmet", "cylinder"),
        part("ChinStrap", (0, y + 0.12, 0.03), (0.23, 0.02, 0.02), "soldier_webbing"),
    ]


def torso(hip):
    """Jacket, belt, crossed webbing, pack and the rifle slung on the back, above the hip."""
    return [
        part("Jacket", (0, hip + 0.3, 0), (0.46, 0.6, 0.27), "soldier_uniform"),
        part("Collar", (0, hip + 0.6, 0), (0.3, 0.06, 0.22), "soldier_uniform_dark"),
        part("Belt", (0, hip + 0.03, 0), (0.48, 0.07, 0.29), "soldier_webbing"),
        part("Buckle", (0, hip + 0.03, 0.15), (0.07, 0.05, 0.01), "soldier_rifle"),
        part("StrapL", (-0.12, hip + 0.33, 0.14), (0.05, 0.56, 0.01), "soldier_webbing",
             rot=(0, 0, -12)),
        part("StrapR", (0.12, hip + 0.33, 0.14), (0.05, 0.56, 0.01), "soldier_webbing",
             rot=(0, 0, 12)),
        part("PouchL", (-0.14, hip + 0.1, 0.16), (0.1, 0.1, 0.05), "soldier_webbing"),
        part("PouchR", (0.14, hip + 0.1, 0.16), (0.1, 0.1, 0.05), "soldier_webbing"),
        part("Pack", (0, hip + 0.36, -0.22), (0.36, 0.42, 0.17), "soldier_webbing"),
        part("Bedroll", (0, hip + 0.6, -0.22), (0.1, 0.36, 0.1), "soldier_uniform_dark",
             "cylinder", rot=(0, 0, 90)),
        part("Rifle", (0.1, hip + 0.42, -0.33), (0.05, 0.9, 0.07), "soldier_rifle",
             rot=(0, 0, -24)),
    ]


def arm(name, side, rest=None, hand_at=(0, -0.6, 0)):
    """An arm hanging from its shoulder pivot: sleeve, cuff and hand."""
    return pivot(name, (0.3 * side, 0, 0), [
        part("Sleeve", (0, -0.27, 0), (0.12, 0.56, 0.13), "soldier_uniform"),
        part("Hand", hand_at, (0.1, 0.1, 0.1), "soldier_skin", "sphere"),
    ], rot=rest)


def standing():
    hip = 0.86
    legs = []
    for name, side in (("LegL", -1), ("LegR", 1)):
        legs.append(pivot(name, (0.12 * side, hip, 0), [
            part("Trouser", (0, -0.38, 0), (0.17, 0.76, 0.18), "soldier_uniform_dark"),
            part("Boot", (0, -0.8, 0.04), (0.17, 0.13, 0.3), "soldier_boots"),
        ]))
    shoulders = pivot("Shoulders", (0, hip + 0.56, 0), [arm("ArmL", -1), arm("ArmR", 1)])
    return {
        "comment": "Generated by tools/military/make_soldiers.py. A walking soldier of the boarding "
                   "levels: set PathFollower.path to his way to the bus's door on each instance; "
                   "his boarding controller enables the follower and plays \"walk\".",
        "name": "Soldier", "tag": TAG,
        "components": [
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
            {"type": "BoxCollider", "isTrigger": True, "center": [0, 0.9, 0],
             "size": [0.5, 1.8, 0.5]},
            {"type": "PathFollower", "enabled": False, "speed": WALK_SPEED, "orientToPath": True,
             "moveToPath": True},
            {"type": "Animation", "clips": [WALK_CLIP], "playAutomatically": False},
        ],
        "children": [*legs, *torso(hip), shoulders, *head(hip + 0.62)],
    }


def seated():
    hip = 0.0  # the seat
    legs = []
    for name, side in (("LegL", -1), ("LegR", 1)):
        legs.append(pivot(name, (0.12 * side, hip + 0.08, 0), [
            part("Thigh", (0, 0, 0.22), (0.17, 0.17, 0.46), "soldier_uniform_dark"),
            part("Shin", (0, -0.24, 0.43), (0.16, 0.48, 0.16), "soldier_uniform_dark"),
            part("Boot", (0, -0.45, 0.47), (0.17, 0.12, 0.28), "soldier_boots"),
        ]))
    # Forearms forward to the knees.
    shoulders = pivot("Shoulders", (0, hip + 0.6, 0), [
        arm("ArmL", -1, rest=(-50, 0, 0), hand_at=(0, -0.58, 0.02)),
        arm("ArmR", 1, rest=(-50, 0, 0), hand_at=(0, -0.58, 0.02))])
    body = [p for p in torso(hip + 0.04) if p["name"] != "Rifle"]
    rifle = part("Rifle", (0, hip + 0.15, 0.42), (0.05, 0.9, 0.07), "soldier_rifle",
                 rot=(-8, 0, 0))
    return {
        "comment": "Generated by tools/military/make_soldiers.py. A soldier sitting on a bus seat "
                   "(y = 0 is the seat), facing +Z; shown when a walking soldier has boarded.",
        "name": "SeatedSoldier",
        "children": [*legs, *body, rifle, shoulders, *head(hip + 0.66)],
    }


def walk_clip():
    """Legs and arms swing opposite ways, a stride a second, and the body bobs a little."""
    q = STRIDE / 4

    def swing(amount):
        return [[0, [0, 0, 0]], [q, [amount, 0, 0]], [2 * q, [0, 0, 0]], [3 * q, [-amount, 0, 0]],
                [STRIDE, [0, 0, 0]]]

    return {"wrapMode": "loop", "length": STRIDE, "tracks": [
        {"path": "LegL", "property": "rotation", "keys": swing(LEG_SWING)},
        {"path": "LegR", "property": "rotation", "keys": swing(-LEG_SWING)},
        {"path": "Shoulders/ArmL", "property": "rotation", "keys": swing(-ARM_SWING)},
        {"path": "Shoulders/ArmR", "property": "rotation", "keys": swing(ARM_SWING)},
    ]}


def render_clip(doc):
    lines = ["{", f'  "wrapMode": {json.dumps(doc["wrapMode"])},',
             f'  "length": {json.dumps(doc["length"])},', '  "tracks": [']
    for i, t in enumerate(doc["tracks"]):
        sep = "," if i + 1 < len(doc["tracks"]) else ""
        lines.append(f"    {json.dumps(t)}{sep}")
    lines += ["  ]", "}"]
    return "\n".join(lines) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=str(ROOT), help="the folder to write assets/ under "
                                                     "(default: the repository)")
    args = ap.parse_args()
    files = {}
    for name, doc in (("soldier", standing()), ("soldier_seated", seated())):
        where = f"assets/templates/{name}.json"
        registry_schema.require(doc, where)
        files[where] = json.dumps(doc, indent=1) + "\n"
    files[f"assets/animations/{WALK_CLIP}.json"] = render_clip(walk_clip())
    for key, (colour, kind) in MATERIALS.items():
        files[f"assets/materials/{key}.json"] = generated.material_text(colour, kind)
    generated.write_files(pathlib.Path(args.out), files)


if __name__ == "__main__":
    main()
