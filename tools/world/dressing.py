"""The map's dressing: paint on the roads, kerbs, facades, verges, ground patches and street lamps.

Dressing is made of many small pieces, so it is not written as one object per piece: each kind is
gathered into a few merged meshes (assets/models/world_<name>.glb), cut into tiles of the map
(TILE below) with one submesh per material, and drawn by one renderer a tile. None of it has a
collider, so the map's checks see the same solid world as before; paint lies a few millimetres
over the surface it marks.

Frame as in geometry.py: +X east, +Y up, +Z north. Every piece here is axis-aligned.
"""

import math

from tools.world import schema
from tools.world.geometry import PAINT, ROAD_TOP, WORLD, Node

# Models written by this run: name -> its meshes, one a tile (tools/gltf/glb.py writes them).
MODELS = {}


def _r(v):
    return [round(float(x), 3) + 0.0 for x in v]


def _sub(a, b):
    return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]


def _cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


# The side of a dressing tile, in metres. Each kind of dressing is cut into tiles on this grid,
# every tile its own object with its own bounds, so the renderer drops whole blocks of the town
# that are out of view instead of drawing the whole map's paint or facades every frame. A piece (a
# quad, a box, a patch) goes whole to the tile of its middle: the triangles are the ones the merged
# mesh had, only grouped by place. Smaller tiles cull more triangles but cost a draw each per
# material and, on a software renderer, memory per draw: 125 m tiles took level 20 from 474 to 760
# draws and level 1 to 288 MiB; 500 m tiles keep most of the culling at 539 draws and 272 MiB.
TILE = 500.0


class _Tile:
    def __init__(self):
        self.materials = []
        self.positions = []
        self.normals = []
        self.uvs = []
        self.subs = {}

    def sub_for(self, material):
        if material not in self.subs:
            self.subs[material] = []
            self.materials.append(material)
        return self.subs[material]


def tile_of(x, z):
    return (math.floor(x / TILE), math.floor(z / TILE))


class Batch:
    """A merged mesh: quads and boxes gathered per tile and material, written as one binary glTF
    model with a mesh per tile (assets/models/world_<name>.glb)."""

    def __init__(self, name):
        self.name = name
        self.tiles = {}
        self._held = None  # the tile every quad goes to while a box is built

    def _tile(self, key):
        if key not in self.tiles:
            self.tiles[key] = _Tile()
        return self.tiles[key]

    def quad(self, material, corners, normal, uv=((0, 0), (1, 0), (1, 1), (0, 1))):
        """Four corners in order round the face; the face looks along `normal`."""
        t = self._held or self._tile(tile_of(sum(c[0] for c in corners) / 4,
                                             sum(c[2] for c in corners) / 4))
        tris = t.sub_for(material)
        base = len(t.positions)
        for c, w in zip(corners, uv):
            t.positions.append(_r(c))
            t.normals.append(list(normal))
            t.uvs.append(list(w))
        a, b, c = corners[0], corners[1], corners[2]
        n = _cross(_sub(b, a), _sub(c, a))
        if sum(n[k] * normal[k] for k in range(3)) >= 0:
            tris += [base, base + 1, base + 2, base, base + 2, base + 3]
        else:
            tris += [base, base + 2, base + 1, base, base + 3, base + 2]
        WORLD.triangles += 2

    def blob(self, material, x, z, rx, rz, y, rng, sides=9):
        """A level, irregular patch round (x, z) about rx by rz across: a fan of triangles, so
        patches of ground read as worn or overgrown places rather than laid-down tiles."""
        t = self._tile(tile_of(x, z))
        tris = t.sub_for(material)
        turn = rng.uniform(0, math.tau)
        rim = []
        for i in range(sides):
            a = turn + math.tau * i / sides
            k = rng.uniform(0.7, 1.15)
            rim.append((x + math.cos(a) * rx * k, y, z + math.sin(a) * rz * k))
        base = len(t.positions)
        for p in [(x, y, z)] + rim:
            t.positions.append(_r(p))
            t.normals.append([0, 1, 0])
            t.uvs.append([0, 0])
        for i in range(sides):
            a, b = base + 1 + i, base + 1 + (i + 1) % sides
            # Front (up) faces wind clockwise seen from above.
            n = _cross(_sub(t.positions[a], t.positions[base]),
                       _sub(t.positions[b], t.positions[base]))
            tris += [base, a, b] if n[1] >= 0 else [base, b, a]
        WORLD.triangles += sides

    def flat(self, material, x0, x1, z0, z1, y):
        """A level rectangle facing up (paint, patches)."""
        self.quad(material, [(x0, y, z0), (x1, y, z0), (x1, y, z1), (x0, y, z1)], (0, 1, 0))

    def wall(self, material, axis, at, u0, u1, y0, y1, facing):
        """An upright rectangle in the plane x = at (axis "x") or z = at (axis "z"), spanning
        u0..u1 along the other ground axis, facing +1 or -1 along `axis`."""
        if axis == "x":
            c = [(at, y0, u0), (at, y0, u1), (at, y1, u1), (at, y1, u0)]
            n = (facing, 0, 0)
        else:
            c = [(u0, y0, at), (u1, y0, at), (u1, y1, at), (u0, y1, at)]
            n = (0, 0, facing)
        self.quad(material, c, n)

    def box(self, material, x0, x1, y0, y1, z0, z1, bottom=False):
        """An axis-aligned box (without its underside unless asked), all in one tile."""
        self._held = self._tile(tile_of((x0 + x1) / 2, (z0 + z1) / 2))
        self.flat(material, x0, x1, z0, z1, y1)
        if bottom:
            self.quad(material, [(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)],
                      (0, -1, 0))
        self.wall(material, "x", x0, z0, z1, y0, y1, -1)
        self.wall(material, "x", x1, z0, z1, y0, y1, 1)
        self.wall(material, "z", z0, x0, x1, y0, y1, -1)
        self.wall(material, "z", z1, x0, x1, y0, y1, 1)
        self._held = None

    def empty(self):
        return not self.tiles

    def place(self, parent, node_name=None):
        """Writes the model and an object holding one child per tile, each drawing its tile's
        mesh; nothing when the batch is empty."""
        if self.empty():
            return None
        model = schema.material_name(self.name)
        meshes = []
        n = Node(node_name or self.name)
        for key in sorted(self.tiles):
            t = self.tiles[key]
            name = f"Tile_{key[0]}_{key[1]}"
            meshes.append({"name": name, "positions": t.positions, "normals": t.normals,
                           "uvs": t.uvs, "submeshes": [t.subs[m] for m in t.materials]})
            child = Node(name)
            c = schema.mesh_renderer(t.materials[0], shadows=False,
                                     mesh=f"{model}.glb#{len(meshes) - 1}")
            c[schema.MATERIALS_FIELD] = [schema.material_name(m) for m in t.materials]
            child.components.append(c)
            n.add(child)
        MODELS[model] = meshes
        parent.add(n)
        return n


# -------------------------------------------------------------------------------------------------
# Roads: edge lines, lane dashes, zebra crossings and stop lines

EDGE_IN = 0.45       # an edge line's centre, in from the road's side
LINE_W = 0.15
DASH, GAP = 3.0, 6.0
ZEBRA_STRIPE, ZEBRA_GAP, ZEBRA_DEPTH = 0.5, 0.6, 3.0
PAINT_Y = ROAD_TOP + PAINT + 0.002


def _open_spans(u0, u1, holes):
    """Pieces of [u0, u1] outside the (a, b) holes."""
    spans = [(u0, u1)]
    for a, b in holes:
        out = []
        for s, e in spans:
            if b <= s or a >= e:
                out.append((s, e))
                continue
            if a > s:
                out.append((s, a))
            if b < e:
                out.append((b, e))
        spans = out
    return [(s, e) for s, e in spans if e - s > 1.0]


def road_paint(batch, points, width, lanes=1, laybys=(), clear=None):
    """Edge lines (broken where a lay-by opens off the road) and, on a road of two lanes a way,
    dashed lane lines, along the straight pieces of a level road given as (x, z) points.
    `laybys` are (x, z, half length) of the lay-bys' middles."""
    clear = clear if clear is not None else width / 2 + ZEBRA_DEPTH + 3.5
    for (ax, az), (bx, bz) in zip(points, points[1:]):
        along_x = abs(bz - az) < 1e-6
        if along_x:
            u0, u1, fixed = min(ax, bx) + clear, max(ax, bx) - clear, az
        else:
            u0, u1, fixed = min(az, bz) + clear, max(az, bz) - clear, ax
        if u1 - u0 < 4:
            continue
        for side in (-1, 1):
            at = fixed + side * (width / 2 - EDGE_IN)
            holes = []
            for (lx, lz, half) in laybys:
                across, along = (lz, lx) if along_x else (lx, lz)
                d = across - fixed
                if abs(d) < width / 2 + 4.5 and (d > 0) == (side > 0) and u0 - half < along < u1 + half:
                    holes.append((along - half, along + half))
            for s_, e in _open_spans(u0, u1, holes):
                _line(batch, along_x, at, s_, e, LINE_W)
        if lanes == 2:
            for side in (-1, 1):
                at = fixed + side * width / 4
                u = u0
                while u + DASH <= u1:
                    _line(batch, along_x, at, u, u + DASH, LINE_W)
                    u += DASH + GAP


def _line(batch, along_x, at, u0, u1, w, material="paint_white"):
    if along_x:
        batch.flat(material, u0, u1, at - w / 2, at + w / 2, PAINT_Y)
    else:
        batch.flat(material, at - w / 2, at + w / 2, u0, u1, PAINT_Y)


def zebra(batch, x, z, width, direction, from_centre):
    """A zebra crossing across the road that leaves the junction at (x, z) heading `direction`
    (one of (1, 0), (-1, 0), (0, 1), (0, -1)), `from_centre` metres out, and a stop line before
    it on the side traffic comes in."""
    dx, dz = direction
    near = from_centre
    far = from_centre + ZEBRA_DEPTH
    span = width / 2 - 0.8
    v = -span
    while v + ZEBRA_STRIPE <= span + 1e-6:
        if dx:
            xa, xb = sorted((x + dx * near, x + dx * far))
            batch.flat("paint_white", xa, xb, z + v, z + v + ZEBRA_STRIPE, PAINT_Y)
        else:
            za, zb = sorted((z + dz * near, z + dz * far))
            batch.flat("paint_white", x + v, x + v + ZEBRA_STRIPE, za, zb, PAINT_Y)
        v += ZEBRA_STRIPE + ZEBRA_GAP
    # The stop line across the incoming half (traffic keeps right: coming toward the junction
    # along -direction, the incoming lanes lie on the right of that heading).
    s = far + 1.0
    if dx:
        lo, hi = (z - width / 2 + 0.4, z) if dx > 0 else (z, z + width / 2 - 0.4)
        xa, xb = sorted((x + dx * s, x + dx * (s + 0.4)))
        batch.flat("paint_white", xa, xb, lo, hi, PAINT_Y)
    else:
        lo, hi = (x, x + width / 2 - 0.4) if dz > 0 else (x - width / 2 + 0.4, x)
        za, zb = sorted((z + dz * s, z + dz * (s + 0.4)))
        batch.flat("paint_white", lo, hi, za, zb, PAINT_Y)


# -------------------------------------------------------------------------------------------------
# Facades

FLOOR = 3.2


def facade(glass, frames, night, x0, x1, z0, z1, height, top, kind, door_side, rng):
    """Windows, a door and trims on an axis-aligned building's four walls. `kind` is "house",
    "shop", "office" or "shed"; the door faces `door_side` ("n", "s", "e" or "w")."""
    off = 0.04
    faces = (("z", z0 - off, x0, x1, -1, "s"), ("z", z1 + off, x0, x1, 1, "n"),
             ("x", x0 - off, z0, z1, -1, "w"), ("x", x1 + off, z0, z1, 1, "e"))
    floors = max(1, int((height - 0.6) // FLOOR))
    for axis, at, u0, u1, facing, side in faces:
        length = u1 - u0
        if kind == "shed":
            if side == door_side:
                w = min(8.0, length * 0.5)
                mid = (u0 + u1) / 2
                glass.wall("door_metal", axis, at, mid - w / 2, mid + w / 2, top,
                           top + min(6.0, height - 1.5), facing)
            glass.wall("glass_dark", axis, at, u0 + 1.5, u1 - 1.5, top + height - 1.6,
                       top + height - 0.8, facing)
            continue
        # A plinth along the foot of the wall and a cornice under the roof.
        frames.wall("trim", axis, at + facing * 0.01, u0, u1, top, top + 0.5, facing)
        frames.wall("trim", axis, at + facing * 0.01, u0, u1, top + height - 0.45,
                    top + height, facing)
        start_floor = 0
        if kind == "shop":
            # A shop front: a glass band at street level under an awning.
            glass.wall("glass_dark", axis, at, u0 + 1.2, u1 - 1.2, top + 0.6, top + 2.8, facing)
            frames.box("canopy", *_awning(axis, at, u0 + 1.0, u1 - 1.0, top + 3.0, facing))
            start_floor = 1
        if kind == "office":
            for f in range(floors):
                y = top + 1.0 + f * FLOOR
                glass.wall("glass_dark", axis, at, u0 + 0.8, u1 - 0.8, y, y + 1.8, facing)
                if rng.random() < 0.45:
                    a = u0 + 0.8 + rng.random() * max(0.0, length - 6)
                    night.wall("window_lit", axis, at + facing * 0.02, a, min(a + 5, u1 - 0.8),
                               y + 0.1, y + 1.7, facing)
            continue
        n = max(1, int((length - 2.0) // 3.6))
        step = (length - 2.0) / n
        for f in range(start_floor, floors):
            y = top + 1.0 + f * FLOOR
            for i in range(n):
                c = u0 + 1.0 + step * (i + 0.5)
                if side == door_side and f == 0 and i == n // 2:
                    glass.wall("door", axis, at, c - 0.8, c + 0.8, top, top + 2.4, facing)
                    continue
                frames.wall("trim", axis, at + facing * 0.005, c - 0.78, c + 0.78, y - 0.12,
                            y + 1.72, facing)
                glass.wall("glass_dark", axis, at + facing * 0.01, c - 0.6, c + 0.6, y, y + 1.6,
                           facing)
                if rng.random() < 0.3:
                    night.wall("window_lit", axis, at + facing * 0.02, c - 0.6, c + 0.6, y,
                               y + 1.6, facing)
        if side == door_side and kind == "shop":
            c = (u0 + u1) / 2
            glass.wall("door", axis, at + facing * 0.02, c - 0.9, c + 0.9, top, top + 2.4, facing)


def _awning(axis, at, u0, u1, y, facing):
    depth = 1.4
    if axis == "z":
        za, zb = sorted((at, at + facing * depth))
        return u0, u1, y, y + 0.15, za, zb
    xa, xb = sorted((at, at + facing * depth))
    return xa, xb, y, y + 0.15, u0, u1


# -------------------------------------------------------------------------------------------------
# Street lamps

LAMP_HEIGHT = 6.5


def lamp(posts, heads, glows, x, z, top, toward):
    """A lamp post at (x, z) whose arm reaches over the road in direction `toward` ((dx, dz))."""
    dx, dz = toward
    posts.box("lamp_post", x - 0.1, x + 0.1, top, top + LAMP_HEIGHT, z - 0.1, z + 0.1)
    hx, hz = x + dx * 1.6, z + dz * 1.6
    if dx:
        posts.box("lamp_post", min(x, hx), max(x, hx), top + LAMP_HEIGHT - 0.12,
                  top + LAMP_HEIGHT, z - 0.06, z + 0.06)
    else:
        posts.box("lamp_post", x - 0.06, x + 0.06, top + LAMP_HEIGHT - 0.12, top + LAMP_HEIGHT,
                  min(z, hz), max(z, hz))
    heads.box("lamp_head", hx - 0.35, hx + 0.35, top + LAMP_HEIGHT - 0.22, top + LAMP_HEIGHT + 0.05,
              hz - 0.25, hz + 0.25)
    # The lens under the head, which glows at night only.
    glows.box("lamp_glow", hx - 0.3, hx + 0.3, top + LAMP_HEIGHT - 0.34, top + LAMP_HEIGHT - 0.22,
              hz - 0.2, hz + 0.2, bottom=True)
    return hx, top + LAMP_HEIGHT - 0.4, hz


def point_light(name, pos, color=(1.0, 0.82, 0.55, 1.0), intensity=3.2, range_=26.0):
    n = Node(name, pos=pos)
    n.components.append({"type": schema.LIGHT, schema.LIGHT_TYPE_FIELD: "point",
                         schema.LIGHT_COLOR_FIELD: list(color),
                         schema.LIGHT_INTENSITY_FIELD: intensity, "range": range_,
                         schema.LIGHT_SHADOWS_FIELD: "none"})
    return n


def hypot(a, b):
    return math.hypot(a, b)
