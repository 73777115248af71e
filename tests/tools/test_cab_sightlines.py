"""From the driver's seat the dials must be readable: read from the shipped assets (the bus's six
cabs with the gameplay scene's camera mounts, the army lorry's cab with its own mount), no part of
the cab or its steering wheel stands between the eye and any point of a dial's face, every face is
in the lower half of the mounted view, and each needle stays on its face."""
import json
import math
import os
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
VFOV, ASPECT = 60.0, 16 / 9  # the gameplay camera's field of view, the pictures' shape


def load(*path):
    with open(os.path.join(ASSETS, *path), encoding="utf-8") as f:
        return json.load(f)


# ------------------------------------------------------------------ transforms as 3x3 plus offset

def mat_mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def mat_vec(m, v):
    return [sum(m[i][k] * v[k] for k in range(3)) for i in range(3)]


def euler(deg):
    """The engine's rotation of Euler angles: about z, then x, then y (left-handed)."""
    x, y, z = (math.radians(d) for d in deg)
    rx = [[1, 0, 0], [0, math.cos(x), -math.sin(x)], [0, math.sin(x), math.cos(x)]]
    ry = [[math.cos(y), 0, math.sin(y)], [0, 1, 0], [-math.sin(y), 0, math.cos(y)]]
    rz = [[math.cos(z), -math.sin(z), 0], [math.sin(z), math.cos(z), 0], [0, 0, 1]]
    return mat_mul(ry, mat_mul(rx, rz))


def local(node_or_part):
    """(matrix, offset) of a scene node or a model part: position, rotation, scale."""
    s = node_or_part.get("scale", [1, 1, 1])
    r = euler(node_or_part.get("rotation", [0, 0, 0]))
    m = [[r[i][j] * s[j] for j in range(3)] for i in range(3)]
    return m, list(node_or_part.get("position", [0, 0, 0]))


def compose(outer, inner):
    (ma, ta), (mb, tb) = outer, inner
    return mat_mul(ma, mb), [a + b for a, b in zip(mat_vec(ma, tb), ta)]


def apply(t, v):
    m, o = t
    return [a + b for a, b in zip(mat_vec(m, v), o)]


def inverse(t):
    m, o = t
    (a, b, c), (d, e, f), (g, h, i) = m
    det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g)
    inv = [[(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det],
           [(f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det],
           [(d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det]]
    return inv, [-x for x in mat_vec(inv, o)]


IDENTITY = ([[1, 0, 0], [0, 1, 0], [0, 0, 1]], [0, 0, 0])


# ------------------------------------------------------------------ what is drawn where

class Solid:
    """A drawn box or cylinder (a cylinder counts as its bounding box: a solid in the way is never
    missed), its kind: "dial" (a dial's face), "needle" or "part"."""

    def __init__(self, kind, prim, transform):
        self.kind, self.prim, self.transform = kind, prim, transform
        self.inv = inverse(transform)
        self.half = [0.5, 1.0 if prim == "cylinder" else 0.5, 0.5]

    def blocks(self, a, b):
        """Whether the segment from a to b (b itself left out) passes through the solid."""
        p, q = apply(self.inv, a), apply(self.inv, b)
        lo, hi = 0.0, 1.0 - 1e-6
        for k in range(3):
            d = q[k] - p[k]
            if abs(d) < 1e-12:
                if abs(p[k]) > self.half[k]:
                    return False
                continue
            t0, t1 = (-self.half[k] - p[k]) / d, (self.half[k] - p[k]) / d
            lo, hi = max(lo, min(t0, t1)), min(hi, max(t0, t1))
            if lo > hi:
                return False
        return True

    def centre(self):
        return apply(self.transform, [0, 0, 0])


def solids(node, parent=IDENTITY, kind="part", out=None):
    """Every box and cylinder under node, the models (assets/models/NAME.json) broken into parts."""
    out = [] if out is None else out
    t = compose(parent, local(node))
    name = node.get("name", "")
    if name.endswith("Needle"):
        kind = "needle"
    for c in node.get("components", []):
        if c.get("type") != "MeshRenderer":
            continue
        mesh, materials = c["mesh"], c.get("materials", [])
        if mesh in ("box", "cylinder"):
            k = "dial" if materials == ["fleet_dial"] else kind
            out.append(Solid(k, mesh, t))
        else:
            for part in load("models", mesh + ".json")["parts"]:
                sub = materials[part.get("submesh", 0)]
                k = "dial" if sub == "fleet_dial" and part["primitive"] == "cylinder" else kind
                out.append(Solid(k, part["primitive"], compose(t, local(part))))
    for child in node.get("children", []):
        solids(child, t, kind, out)
    return out


def child(node, name):
    return next(c for c in node.get("children", []) if c.get("name") == name)


def face_points(dial, eye):
    """The centre and eight points round the rim of the side of a dial's face turned to the eye,
    just off its surface."""
    up = [dial.transform[0][i][1] for i in range(3)]
    toward = [e - c for e, c in zip(eye, dial.centre())]
    side = 1.02 if sum(u * w for u, w in zip(up, toward)) > 0 else -1.02
    pts = [apply(dial.transform, [0, side, 0])]
    for i in range(8):
        a = 2 * math.pi * i / 8
        pts.append(apply(dial.transform, [0.45 * math.cos(a), side, 0.45 * math.sin(a)]))
    return pts


def screen(mount, point):
    """Where point falls in the mounted view, -1..1 across and up (the view's edges at +-1)."""
    inv = inverse(local({"position": mount["position"], "rotation": mount.get("rotation", [0, 0, 0])}))
    x, y, z = apply(inv, point)
    tan = math.tan(math.radians(VFOV / 2))
    return x / z / (tan * ASPECT), y / z / tan


def cabs():
    """(label, eye mount, solids of the cab) for the six buses and the lorry."""
    scene = json.dumps(load("scenes", "GamePlay.json"))
    mounts = {}
    for name in ("CabA", "CabB"):
        at = scene.index(f'"name": "{name}"')
        start = scene.rindex("{", 0, at)
        mounts[name] = json.loads(scene[start:scene.index("}", at) + 1])
    bus = load("templates", "bus.json")
    bodies = child(bus, "Bodies")
    for n in range(1, 7):
        model = child(bodies, f"Model{n}")
        cab = child(model, "Cab")
        mesh = cab["components"][0]["mesh"]
        mount = mounts["CabA" if mesh == "fleet_cab_a" else "CabB"]
        yield f"bus model {n} ({mesh})", mount, solids(cab, local(model))
    truck = load("templates", "army_truck.json")
    mount = child(child(truck, "CameraMounts"), "CabA")
    yield "army lorry", mount, solids(child(truck, "CabInterior"))


class CabSightlines(unittest.TestCase):
    def test_every_dial_face_is_in_plain_sight_from_the_drivers_eye(self):
        for label, mount, parts in cabs():
            eye = mount["position"]
            dials = [s for s in parts if s.kind == "dial"]
            others = [s for s in parts if s.kind == "part"]
            with self.subTest(cab=label):
                self.assertEqual(len(dials), 3, "speed, revs and fuel")
                for d in dials:
                    for p in face_points(d, eye):
                        hidden = [s.centre() for s in others if s.blocks(eye, p)]
                        self.assertFalse(hidden, f"the dial at {d.centre()} is hidden at {p} by parts at {hidden}")
                        x, y = screen(mount, p)
                        self.assertTrue(-1 < x < 1 and -1 < y < 0, f"{p} is at {x:.2f}, {y:.2f} in the view")

    def test_each_needle_stays_on_its_face(self):
        for label, mount, parts in cabs():
            dials = [s for s in parts if s.kind == "dial"]
            hands = [s for s in parts if s.kind == "needle"]
            with self.subTest(cab=label):
                self.assertEqual(len(hands), 3)
                for h in hands:
                    pivot, tip = apply(h.transform, [0, -0.5, 0]), apply(h.transform, [0, 0.5, 0])
                    face = min(dials, key=lambda d: math.dist(d.centre(), pivot))
                    radius = math.dist(face.centre(), apply(face.transform, [0.5, 0, 0]))
                    self.assertLess(math.dist(face.centre(), tip), radius, f"a needle of {label} overhangs its face")


if __name__ == "__main__":
    unittest.main()
