#!/usr/bin/env python3
"""Writes the road traffic: one template per car model and colour (assets/templates/traffic_*.json),
the same cars parked (traffic_parked_*.json) and the paints, lamps and trim they draw with
(assets/materials/traffic_*.json).

Each template is a route with a car on it. The root carries the WaypointPath (its `points`, in the
root's frame, are the lane to drive); the child "Car" carries a kinematic body the bus can bump
into, StopMovingCars (halts while the bus is within 50 m) and a PathFollower that drives the points
in order and, at the last one, starts again from the first. Points are taken as the lane itself:
give the right-hand lane of a road, or pass the centre line through `right_lane()` below.

A level places a car with a template instance and three overrides, which `placement()` writes:

    {"template": "traffic_saloon_blue", "name": "Traffic1",
     "overrides": {":WaypointPath.points": [[340, 0, 3], [-340, 0, 3]],
                   "Car:StopMovingCars.bus": {"path": "Bus"},
                   "Car:PathFollower.speed": 9}}

`parked()` writes a parked car's instance the same way.

    python3 -m tools traffic            # under the repository
    python3 -m tools traffic --out DIR  # under DIR/assets instead
"""
import argparse
import json
import math
import pathlib

from tools import generated, registry_schema

ROOT = pathlib.Path(__file__).resolve().parents[2]

# The paints; each model comes in three of them.
PAINTS = {
    "red": "#b3261e", "blue": "#2b5ea8", "white": "#e9eaec", "silver": "#a7adb4",
    "green": "#3f7a4a", "yellow": "#e0b020", "black": "#26282c",
}
# Lamps are unlit so they read at night; the rest are lit and drawn instanced.
MATERIALS = {
    "head_lamp": ("#fff4d8", "unlit"),
    "tail_lamp": ("#d4161a", "unlit"),
    "indicator": ("#ff9a1a", "unlit"),
    "trim": ("#1c1d20", "lit"),
    "grille": ("#3a3c40", "lit"),
    "plate": ("#f2f2ea", "lit"),
}
# Existing world materials the cars share with the parked cars and buildings.
GLASS, TYRE, METAL = "world_glass", "world_rubber", "world_metal"

LANE_OFFSET = 2.5   # metres right of a road's centre line: the middle of a 5 m lane
DEFAULT_SPEED = 8.0  # metres per second, a town pace
DEFAULT_LANE = [[0, 0, 0], [0, 0, 100]]  # until a level gives its own points


class Model:
    """A car in metres, facing +Z, standing on y = 0, centred on its wheelbase."""

    def __init__(self, name, length, width, sill, shoulder, wheel, wheelbase, track, cabin,
                 roof, paints, extra=None):
        self.name = name
        self.length, self.width = length, width
        self.sill, self.shoulder = sill, shoulder  # body from the sill up to the window line
        self.wheel = wheel                          # tyre diameter
        self.wheelbase, self.track = wheelbase, track
        self.cabin = cabin   # (front z, rear z) of the glasshouse
        self.roof = roof     # height of the roof
        self.paints = paints
        self.extra = extra or (lambda m, paint: [])


def _pickup_bed(m, paint):
    """The open load bed behind the cab: a floor and three low walls."""
    front, rear = m.cabin[1] - 0.1, -m.length / 2 + 0.05
    mid, depth = (front + rear) / 2, front - rear
    wall_h, top = 0.45, m.shoulder + 0.45
    y = m.shoulder + wall_h / 2
    return [
        part("BedFloor", (0, m.shoulder + 0.02, mid), (m.width - 0.2, 0.04, depth), "trim"),
        part("BedLeft", (-(m.width / 2 - 0.05), y, mid), (0.1, wall_h, depth), paint),
        part("BedRight", (m.width / 2 - 0.05, y, mid), (0.1, wall_h, depth), paint),
        part("Tailgate", (0, y, rear + 0.05), (m.width, wall_h, 0.1), paint),
        part("BedRail", (0, top + 0.03, front), (m.width - 0.1, 0.06, 0.08), METAL),
    ]


def _van_sides(m, paint):
    """A panel van: its load box stands up to the roof behind the front doors."""
    front, rear = m.cabin[1], -m.length / 2
    return [part("LoadBox", (0, (m.shoulder + m.roof) / 2, (front + rear) / 2),
                 (m.width, m.roof - m.shoulder, front - rear), paint)]


MODELS = [
    Model("hatchback", 3.95, 1.74, 0.32, 0.98, 0.62, 2.5, 1.5, (0.9, -1.75), 1.47,
          ("red", "yellow", "white")),
    Model("saloon", 4.70, 1.80, 0.30, 0.95, 0.64, 2.8, 1.55, (0.85, -1.2), 1.44,
          ("blue", "silver", "black")),
    Model("van", 5.10, 1.96, 0.38, 1.12, 0.70, 3.1, 1.65, (1.75, 0.9), 2.25,
          ("white", "silver", "blue"), _van_sides),
    Model("pickup", 5.30, 1.88, 0.45, 1.15, 0.78, 3.2, 1.6, (1.0, -0.6), 1.85,
          ("red", "green", "white"), _pickup_bed),
]


def material(key):
    """The resource name of a traffic material; world materials keep their own names."""
    return key if key.startswith("world_") else f"traffic_{key}"


def r3(v):
    return [round(float(x), 3) + 0.0 for x in v]


def part(name, pos, size, mat, rot=None, mesh="box"):
    """A drawn piece of the car; none of them collides (the car's one box does)."""
    o = {"name": name, "position": r3(pos)}
    if rot:
        o["rotation"] = r3(rot)
    o["scale"] = r3(size)
    o["components"] = [{"type": "MeshRenderer", "mesh": mesh, "materials": [material(mat)]}]
    return o


def body_parts(m, paint):
    half_l, half_w = m.length / 2, m.width / 2
    body_h = m.shoulder - m.sill
    cab_front, cab_rear = m.cabin
    cab_len = cab_front - cab_rear
    glass_h = m.roof - m.shoulder - 0.08
    parts = [
        part("Body", (0, m.sill + body_h / 2, 0), (m.width, body_h, m.length), paint),
        # The glasshouse is a little narrower than the body, with the roof panel on top.
        part("Windows", (0, m.shoulder + glass_h / 2, (cab_front + cab_rear) / 2),
             (m.width - 0.14, glass_h, cab_len), GLASS),
        part("Roof", (0, m.roof - 0.04, (cab_front + cab_rear) / 2 - 0.05),
             (m.width - 0.12, 0.08, cab_len - 0.1), paint),
        part("PillarLeft", (-(half_w - 0.08), m.shoulder + glass_h / 2, cab_front - 0.05),
             (0.06, glass_h, 0.1), paint),
        part("PillarRight", (half_w - 0.08, m.shoulder + glass_h / 2, cab_front - 0.05),
             (0.06, glass_h, 0.1), paint),
        part("BumperFront", (0, m.sill + 0.12, half_l + 0.04), (m.width + 0.04, 0.24, 0.1),
             "trim"),
        part("BumperRear", (0, m.sill + 0.12, -half_l - 0.04), (m.width + 0.04, 0.24, 0.1),
             "trim"),
        part("Grille", (0, m.sill + 0.38, half_l + 0.01), (m.width * 0.45, 0.2, 0.04), "grille"),
        part("PlateFront", (0, m.sill + 0.12, half_l + 0.1), (0.52, 0.12, 0.02), "plate"),
        part("PlateRear", (0, m.sill + 0.42, -half_l - 0.01), (0.52, 0.12, 0.02), "plate"),
        part("MirrorLeft", (-(half_w + 0.08), m.shoulder + 0.08, cab_front - 0.25),
             (0.16, 0.12, 0.08), paint),
        part("MirrorRight", (half_w + 0.08, m.shoulder + 0.08, cab_front - 0.25),
             (0.16, 0.12, 0.08), paint),
    ]
    for side, x in (("Left", -1), ("Right", 1)):
        lamp_x = x * (half_w - 0.22)
        parts += [
            part(f"HeadLamp{side}", (lamp_x, m.sill + 0.42, half_l + 0.01), (0.3, 0.14, 0.04),
                 "head_lamp"),
            part(f"TailLamp{side}", (lamp_x, m.sill + 0.44, -half_l - 0.01), (0.26, 0.16, 0.04),
                 "tail_lamp"),
            part(f"Indicator{side}", (x * (half_w - 0.04), m.sill + 0.42, half_l - 0.05),
                 (0.06, 0.08, 0.12), "indicator"),
        ]
    return parts + m.extra(m, paint)


def wheels(m):
    """Four tyres with a hub each; a cylinder is 1 m across and 2 m tall, laid on its side."""
    out = []
    r, width = m.wheel / 2, 0.22
    for end, z in (("Front", m.wheelbase / 2), ("Rear", -m.wheelbase / 2)):
        for side, x in (("Left", -1), ("Right", 1)):
            cx = x * m.track / 2
            out.append(part(f"Wheel{end}{side}", (cx, r, z), (m.wheel, width / 2, m.wheel), TYRE,
                            rot=(0, 0, 90), mesh="cylinder"))
            out.append(part(f"Hub{end}{side}", (cx + x * (width / 2 + 0.005), r, z),
                            (m.wheel * 0.55, 0.01, m.wheel * 0.55), METAL, rot=(0, 0, 90),
                            mesh="cylinder"))
    return out


def template(m, colour):
    title = f"Traffic{m.name.capitalize()}{colour.capitalize()}"
    paint = f"paint_{colour}"
    car = {
        "name": "Car", "id": "car",
        "components": [
            {"type": "Rigidbody", "isKinematic": True, "mass": 1400, "useGravity": False},
            # One box from just above the road to the roof, bumpers included.
            {"type": "BoxCollider", "center": r3((0, (m.sill / 2 + m.roof) / 2, 0)),
             "size": r3((m.width, m.roof - m.sill / 2, m.length + 0.2))},
            # Before the follower, so a halt decided this frame stops this frame's move.
            {"type": "StopMovingCars"},
            {"type": "PathFollower", "path": {"ref": "route", "component": "WaypointPath"},
             "speed": DEFAULT_SPEED, "loopType": "none", "orientToPath": True,
             "moveOnStart": True,
             "onComplete": {"target": {"ref": "car"}, "component": "PathFollower",
                            "op": "StartMove"}},
        ],
        "children": [
            {"name": "Model", "children": body_parts(m, paint) + wheels(m)},
        ],
    }
    return {
        "name": title, "id": "route",
        "comment": (f"Generated by tools/traffic/make_traffic.py ({m.name}, {colour}); edit the "
                    f"generator. Override :WaypointPath.points with the lane and "
                    f"Car:StopMovingCars.bus with the bus."),
        "components": [{"type": "WaypointPath", "points": DEFAULT_LANE}],
        "children": [car],
    }


def parked_template(m, colour):
    """The same car standing still: its own body on the ground, no route. It is kinematic until
    something (the level's StopAndStartCar) hands it to physics, so it cannot roll off while the
    scene settles."""
    title = f"Parked{m.name.capitalize()}{colour.capitalize()}"
    return {
        "name": title,
        "comment": (f"Generated by tools/traffic/make_traffic.py ({m.name}, {colour}, parked); "
                    f"edit the generator."),
        "components": [
            {"type": "Rigidbody", "isKinematic": True, "mass": 1400},
            # Down to the ground, unlike a moving car's: released, it stands on this box.
            {"type": "BoxCollider", "center": r3((0, m.roof / 2, 0)),
             "size": r3((m.width, m.roof, m.length + 0.2))},
        ],
        "children": [{"name": "Model", "children": body_parts(m, f"paint_{colour}") + wheels(m)}],
    }


def material_files():
    out = {f"traffic_paint_{name}": generated.material_doc(c) for name, c in PAINTS.items()}
    for key, (colour, kind) in MATERIALS.items():
        out[f"traffic_{key}"] = generated.material_doc(colour, kind)
    return out


def templates():
    return {f"traffic_{m.name}_{colour}": template(m, colour)
            for m in MODELS for colour in m.paints}


def parked_templates():
    return {f"traffic_parked_{m.name}_{colour}": parked_template(m, colour)
            for m in MODELS for colour in m.paints}


# Every model in every paint, interleaved so that any few in a row differ in both.
def line_up():
    out = []
    for i in range(max(len(m.paints) for m in MODELS)):
        out += [(m.name, m.paints[i]) for m in MODELS if i < len(m.paints)]
    return out


# ---------------------------------------------------------------------------------------------
# For the level generators: lanes and placements.

def right_lane(centre, offset=LANE_OFFSET):
    """The lane `offset` metres right of a road's centre line, as [x, y, z] points in the same
    order. Corners are mitred so the lane stays parallel to both legs."""
    pts = [list(map(float, p)) for p in centre]
    if len(pts) < 2:
        return [r3(p) for p in pts]

    def right(a, b):
        dx, dz = b[0] - a[0], b[2] - a[2]
        n = math.hypot(dx, dz) or 1.0
        return dz / n, -dx / n  # facing +Z, right is +X

    out = []
    for i, p in enumerate(pts):
        legs = [right(pts[j], pts[j + 1]) for j in (i - 1, i) if 0 <= j < len(pts) - 1]
        rx, rz = (sum(v[0] for v in legs), sum(v[1] for v in legs))
        n = math.hypot(rx, rz) or 1.0
        rx, rz = rx / n, rz / n
        # Longer on the outside of a bend, so both legs keep the full offset.
        cos_half = rx * legs[0][0] + rz * legs[0][1]
        k = offset / max(cos_half, 0.25)
        out.append(r3((p[0] + rx * k, p[1], p[2] + rz * k)))
    return out


def placement(model, paint, name, points, bus="Bus", speed=DEFAULT_SPEED, then=None):
    """A template instance that drives `points` (the lane, [x, y, z] each, in the parent's frame)
    and halts for the object at `bus`. With `then` (the path of the car's "Car" object and of an
    object with a WaypointPath, as scene paths) the car drives that path once `points` are done,
    and again each time round: cars started part-way along one lane keep their spacing."""
    key = f"traffic_{model}_{paint}"
    if key not in templates():
        raise ValueError(f"no traffic template {key}")
    if len(points) < 2:
        raise ValueError(f"{name}: a traffic lane needs two points at least")
    overrides = {":WaypointPath.points": [r3(p) for p in points],
                 "Car:StopMovingCars.bus": {"path": bus},
                 "Car:PathFollower.speed": speed}
    if then:
        car, lane = then
        overrides["Car:PathFollower.onComplete"] = {
            "target": {"path": car}, "component": "PathFollower", "op": "SetPath",
            "arg": {"path": lane}}
    return {"template": key, "name": name, "overrides": overrides}


def parked(model, paint, name, position, yaw, node_id=None):
    """A parked car standing at `position` ([x, y, z] on the road) facing `yaw` degrees."""
    key = f"traffic_parked_{model}_{paint}"
    if key not in parked_templates():
        raise ValueError(f"no parked car template {key}")
    inst = {"template": key, "name": name}
    if node_id:
        inst["id"] = node_id
    inst["position"] = r3(position)
    inst["rotation"] = r3((0, yaw, 0))
    return inst


# ---------------------------------------------------------------------------------------------

def compact(value):
    return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))


def write_object(obj, indent):
    """One object per block, one component per line, children nested: diffable and readable."""
    pad = " " * indent
    keys = [k for k in obj if k not in ("components", "children")]
    text = pad + "{" + ", ".join(f"{compact(k)}: {compact(obj[k])}" for k in keys)
    if "components" in obj:
        comps = (",\n" + pad + "   ").join(compact(c) for c in obj["components"])
        text += ("," if keys else "") + "\n" + pad + ' "components": [' + comps + "]"
    if obj.get("children"):
        kids = ",\n".join(write_object(c, indent + 2) for c in obj["children"])
        text += ",\n" + pad + ' "children": [\n' + kids + "\n" + pad + " ]"
    return text + "}"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=str(ROOT), help="the folder to write assets/ under "
                                                     "(default: the repository)")
    args = ap.parse_args()
    out = pathlib.Path(args.out)
    files = {}
    for key, doc in sorted({**templates(), **parked_templates()}.items()):
        where = f"assets/templates/{key}.json"
        registry_schema.require(doc, where)
        text = write_object(doc, 0) + "\n"
        assert json.loads(text) == doc
        files[where] = text
    for key, doc in sorted(material_files().items()):
        files[f"assets/materials/{key}.json"] = json.dumps(doc, indent=2) + "\n"
    generated.write_files(out, files)


if __name__ == "__main__":
    main()
