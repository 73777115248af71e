"""Scene objects, boxes and roads, and the surface model the generator checks its map against.

Every box that carries a solid collider is also recorded as an oriented box in world space, so
the generator can cast vertical rays through the map it just built: road coverage, gaps, slopes
and clearance are checked on the same numbers that go into the scene files.

Frame: +X right (east), +Y up, +Z forward (north); a yaw of 90 degrees faces +X. Euler angles are
degrees applied Z, then X, then Y; a negative X angle lifts the +Z end of a box.
"""

import math

from tools.world import schema


def r3(v):
    return [round(float(x), 3) + 0.0 for x in v]


# ---------------------------------------------------------------------------------------------
# Rotations (same convention as the engine: R = Ry * Rx * Rz, right-handed matrices).

def _mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def rotation_matrix(euler):
    x, y, z = (math.radians(a) for a in euler)
    cx, sx = math.cos(x), math.sin(x)
    cy, sy = math.cos(y), math.sin(y)
    cz, sz = math.cos(z), math.sin(z)
    ry = [[cy, 0, sy], [0, 1, 0], [-sy, 0, cy]]
    rx = [[1, 0, 0], [0, cx, -sx], [0, sx, cx]]
    rz = [[cz, -sz, 0], [sz, cz, 0], [0, 0, 1]]
    return _mul(ry, _mul(rx, rz))


def apply(m, v):
    return [sum(m[i][k] * v[k] for k in range(3)) for i in range(3)]


def apply_t(m, v):
    return [sum(m[k][i] * v[k] for k in range(3)) for i in range(3)]


def heading(dx, dz):
    return math.degrees(math.atan2(dx, dz))


# ---------------------------------------------------------------------------------------------
# Scene objects.

class Node:
    def __init__(self, name, pos=(0, 0, 0), rot=(0, 0, 0), scale=None, tag=None, active=True,
                 comment=None, node_id=None, template=None, overrides=None):
        self.name = name
        # An instance of assets/templates/<template>.json, with "Path:Type.field" overrides.
        self.template = template
        self.overrides = overrides
        self.node_id = node_id  # what references in the same file name it by
        self.pos = list(pos)
        self.rot = list(rot)
        self.scale = list(scale) if scale is not None else None
        self.tag = tag
        self.active = active
        self.comment = comment
        self.components = []
        self.children = []
        self.parent = None

    def add(self, child):
        child.parent = self
        self.children.append(child)
        return child

    def world(self):
        """World rotation matrix and position (groups are never scaled)."""
        m = rotation_matrix(self.rot)
        p = list(self.pos)
        if self.parent is None:
            return m, p
        pm, pp = self.parent.world()
        wp = apply(pm, p)
        return _mul(pm, m), [pp[k] + wp[k] for k in range(3)]

    def group(self, name, **kw):
        return self.add(Node(name, **kw))

    def find(self, name):
        for c in self.children:
            if c.name == name:
                return c
        return None

    def path(self):
        return self.name if self.parent is None else f"{self.parent.path()}/{self.name}"

    def walk(self):
        yield self
        for c in self.children:
            yield from c.walk()

    def to_json(self):
        j = {"name": self.name}
        if self.template:
            j["template"] = self.template
        if self.node_id:
            j["id"] = self.node_id
        if self.comment:
            j["comment"] = self.comment
        if self.tag:
            j["tag"] = self.tag
        if not self.active:
            j["active"] = False
        if any(abs(p) > 1e-9 for p in self.pos):
            j["position"] = r3(self.pos)
        if any(abs(a) > 1e-9 for a in self.rot):
            j["rotation"] = r3(self.rot)
        if self.scale is not None:
            j["scale"] = r3(self.scale)
        if self.components:
            j["components"] = self.components
        if self.overrides:
            j["overrides"] = self.overrides
        if self.children:
            j["children"] = [c.to_json() for c in self.children]
        return j


class Solid:
    """A solid collider box in world space."""

    def __init__(self, name, centre, size, m, kind, layer=None):
        self.name = name
        self.layer = layer
        self.centre = list(centre)
        self.half = [s / 2 for s in size]
        self.m = m
        self.kind = kind
        # A bounding radius on the ground plane, for a quick reject.
        self.reach = math.hypot(self.half[0], self.half[2]) + self.half[1]

    def ray_down(self, x, z, top=500.0):
        """Height where a ray cast straight down at (x, z) enters this box, or None."""
        if abs(x - self.centre[0]) > self.reach or abs(z - self.centre[2]) > self.reach:
            return None
        o = apply_t(self.m, [x - self.centre[0], top - self.centre[1], z - self.centre[2]])
        d = apply_t(self.m, [0, -1, 0])
        t0, t1 = -1e18, 1e18
        for i in range(3):
            if abs(d[i]) < 1e-12:
                if abs(o[i]) > self.half[i]:
                    return None
                continue
            a = (-self.half[i] - o[i]) / d[i]
            b = (self.half[i] - o[i]) / d[i]
            if a > b:
                a, b = b, a
            t0, t1 = max(t0, a), min(t1, b)
            if t0 > t1:
                return None
        return top - t0 if t0 >= 0 else None


class Map:
    """What the generator knows about the solid world it has written."""

    def __init__(self):
        self.solids = []
        self.triangles = 0
        self.grades = []    # (segment name, grade, grade change at its start)
        self.segments = []  # (segment name, start (x, top, z), end, width)
        # Solids built while a level's group is written belong to that level only.
        self.layer = None
        self._grid = {}

    CELL = 40.0

    def add(self, solid):
        self.solids.append(solid)
        c = self.CELL
        r = solid.reach
        for i in range(int(math.floor((solid.centre[0] - r) / c)),
                       int(math.floor((solid.centre[0] + r) / c)) + 1):
            for k in range(int(math.floor((solid.centre[2] - r) / c)),
                           int(math.floor((solid.centre[2] + r) / c)) + 1):
                self._grid.setdefault((i, k), []).append(solid)

    def surface(self, x, z, layer=None):
        """The highest solid top at (x, z): (height, kind, name), or None over a hole."""
        best = None
        cell = (int(math.floor(x / self.CELL)), int(math.floor(z / self.CELL)))
        for s in self._grid.get(cell, ()):
            if s.layer is not None and s.layer != layer:
                continue
            h = s.ray_down(x, z)
            if h is not None and (best is None or h > best[0]):
                best = (h, s.kind, s.name)
        return best


WORLD = Map()

CUBE_TRIANGLES = 12


# Paved surfaces a bus is meant to drive on carry this tag, so game code (and the tests) can tell
# the road from the verge.
ROAD_TAG = "Road"
PAVED = ("road", "yard")


def box(parent, name, centre, size, material, euler=(0, 0, 0), collider=True, kind="prop",
        shadows=True, tag=None):
    """A cube of `size` at `centre` (world frame when `parent` sits at the origin)."""
    if tag is None and collider and kind in PAVED:
        tag = ROAD_TAG
    n = Node(name, pos=centre, rot=euler, tag=tag)
    if schema.SIZE_FROM_SCALE:
        n.scale = list(size)
    n.components.append(schema.mesh_renderer(material, shadows))
    parent.add(n)
    if collider:
        n.components.append(schema.box_collider((1, 1, 1) if schema.SIZE_FROM_SCALE else size))
        m, p = n.world()
        WORLD.add(Solid(n.path(), p, size, m, kind, WORLD.layer))
    WORLD.triangles += CUBE_TRIANGLES
    return n


CONE_TRIANGLES = 48


def cone(parent, name, centre, size, material, euler=(0, 0, 0)):
    """A cone for scenery out of reach (peaks, pine crowns); it has no collider."""
    n = Node(name, pos=centre, rot=euler, scale=size)
    n.components.append(schema.mesh_renderer(material, mesh=schema.CONE))
    parent.add(n)
    WORLD.triangles += CONE_TRIANGLES
    return n


def slab(parent, name, x0, x1, z0, z1, top, material, depth=0.3, kind="yard", collider=True):
    """An axis-aligned flat slab whose top face is at `top`."""
    return box(parent, name, ((x0 + x1) / 2, top - depth / 2, (z0 + z1) / 2),
               (x1 - x0, depth, z1 - z0), material, collider=collider, kind=kind, shadows=False)


def trigger(node, size, centre=(0, 0, 0)):
    node.components.append(schema.box_collider(size, centre, trigger=True))
    return node


# ---------------------------------------------------------------------------------------------
# Roads.

ROAD_TOP = 0.04       # flat road surface above the ground plane
PAD_TOP = 0.045       # junction pads sit a hair above the roads they join, so nothing flickers
PAINT = 0.012         # thickness of painted lines
MAX_GRADE = 0.08
MAX_GRADE_STEP = 0.045  # change of grade at one joint; more and a long bus grounds its belly


class Road:
    def __init__(self, name, points, width, material="asphalt", rails=None, centre_line="white",
                 pads=True, bank="stone_wall"):
        self.name = name
        self.bank = bank  # the embankment's material where the road is raised
        self.points = [tuple(p) for p in points]  # (x, top, z)
        self.width = width
        self.material = material
        self.rails = rails
        self.centre_line = centre_line
        self.pads = pads

    def length(self):
        return sum(math.dist(a, b) for a, b in zip(self.points, self.points[1:]))


JOINT_OVERLAP = 0.05  # where the grade changes, pieces overlap so no bare edge meets a wheel


def _segment(parent, road, i, a, b, ext_start=0.0, ext_end=0.0):
    (ax, ay, az), (bx, by, bz) = a, b
    dx, dz = bx - ax, bz - az
    h = math.hypot(dx, dz)
    dy = by - ay
    yaw = heading(dx, dz)
    pitch = math.degrees(math.atan2(dy, h))
    length = math.hypot(h, dy)
    if ext_start or ext_end:
        ux, uy, uz = dx / length, dy / length, dz / length
        ax, ay, az = ax - ux * ext_start, ay - uy * ext_start, az - uz * ext_start
        bx, by, bz = bx + ux * ext_end, by + uy * ext_end, bz + uz * ext_end
        length += ext_start + ext_end
    # Roads are thin slabs pressed into the ground; a raised one stands on a stone embankment
    # that reaches below the ground, so nothing can slip underneath.
    depth = 0.3
    euler = (-pitch, yaw, 0)
    m = rotation_matrix(euler)
    up = apply(m, [0, 1, 0])
    mid = [(ax + bx) / 2, (ay + by) / 2, (az + bz) / 2]
    centre = [mid[k] - up[k] * depth / 2 for k in range(3)]
    seg = box(parent, f"{road.name}_{i}", centre, (road.width, depth, length), road.material,
              euler, kind="road", shadows=False)
    if max(ay, by) >= 0.5:
        bank = max(ay, by) + 1.0
        c = [mid[k] - up[k] * (depth + bank / 2) for k in range(3)]
        box(parent, f"{road.name}_{i}_bank", c, (road.width, bank, length), road.bank, euler,
            kind="building", shadows=False)
    WORLD.segments.append((seg.name, a, b, road.width))
    if road.centre_line and length > 6:
        paint_len = length - (road.width if road.pads else 0)
        if paint_len > 2:
            c = [mid[k] + up[k] * PAINT / 2 for k in range(3)]
            box(parent, f"{road.name}_{i}_line", c, (0.2, PAINT, paint_len),
                "paint_" + road.centre_line, euler, collider=False, shadows=False)
    rails = road.rails[i] if isinstance(road.rails, list) else road.rails
    if rails is None:
        rails = "both" if max(ay, by) > 1.0 else "none"
    if rails != "none":
        right = apply(m, [1, 0, 0])
        sides = {"both": (-1, 1), "left": (-1,), "right": (1,)}[rails]
        for s in sides:
            off = s * (road.width / 2 + 0.2)
            c = [mid[k] + right[k] * off + up[k] * 0.45 for k in range(3)]
            box(parent, f"{road.name}_{i}_rail{'L' if s < 0 else 'R'}", c, (0.4, 0.9, length),
                "barrier", euler, kind="rail")
    return pitch


def road(parent, r):
    """Writes a road as one box per straight piece, with a pad at every bend."""
    g = parent.group(r.name)
    pieces = list(zip(r.points, r.points[1:]))
    grades = [(b[1] - a[1]) / math.hypot(b[0] - a[0], b[2] - a[2]) for a, b in pieces]
    for i, (a, b) in enumerate(pieces):
        step = 0.0 if i == 0 else abs(grades[i] - grades[i - 1])
        WORLD.grades.append((f"{r.name}_{i}", grades[i], step))
        ext_start = 0.0 if i == 0 or abs(grades[i] - grades[i - 1]) < 1e-9 else JOINT_OVERLAP
        ext_end = (0.0 if i == len(pieces) - 1 or abs(grades[i] - grades[i + 1]) < 1e-9
                   else JOINT_OVERLAP)
        _segment(g, r, i, a, b, ext_start, ext_end)
    if r.pads:
        for i in range(1, len(r.points) - 1):
            a, v, b = r.points[i - 1], r.points[i], r.points[i + 1]
            turn = abs(((heading(b[0] - v[0], b[2] - v[2]) - heading(v[0] - a[0], v[2] - a[2]))
                        + 180) % 360 - 180)
            if turn > 1:
                if abs(a[1] - v[1]) > 1e-6 or abs(b[1] - v[1]) > 1e-6:
                    raise ValueError(f"road {r.name}: bend at point {i} is not level")
                if turn > 91:
                    raise ValueError(f"road {r.name}: bend at point {i} is sharper than 90")
                # A square along the incoming road covers the outer wedge of any bend up to 90.
                pad(g, f"{r.name}_bend{i}", v[0], v[2], r.width, v[1],
                    heading(v[0] - a[0], v[2] - a[2]), r.material)
    return g


def pad(parent, name, x, z, size, top=ROAD_TOP, yaw=0.0, material="asphalt"):
    """A square of road surface that covers a junction or a bend."""
    t = top + (PAD_TOP - ROAD_TOP)
    n = box(parent, name, (x, t - 0.15, z), (size, 0.3, size), material, (0, yaw, 0),
            kind="road", shadows=False)
    if top >= 0.5:
        bank(parent, f"{name}_bank", (x, t - 0.3, z), (size, size), yaw)
    return n


def bank(parent, name, top_centre, footprint, yaw):
    """The stone embankment under a raised piece of road, from `top_centre` to below ground."""
    x, top, z = top_centre
    h = top + 1.0
    box(parent, name, (x, top - h / 2, z), (footprint[0], h, footprint[1]), "stone_wall",
        (0, yaw, 0), kind="building", shadows=False)


def flat(x0, z0, x1, z1, top=ROAD_TOP):
    return [(x0, top, z0), (x1, top, z1)]
