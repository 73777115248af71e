"""The six buses of the fleet, built once and used twice: as the body variants of the driven bus
(assets/templates/bus.json) and as the showroom's visual-only buses (fleet_bus1..6.json).

Every bus faces +Z and stands on y = 0 with the driven bus's wheelbase: front axle at z = 3.5,
rear axle at z = -2.5, track 2.2 m, wheels 1 m across. All six share the same box: front face at
z = FRONT (6.55), rear face at z = REAR (-5.55), 2.5 m wide, so the driven bus's colliders and
its lamps fit every model. A body is one model file (assets/models/fleet_body<n>.json) whose
submeshes are its materials, so each bus draws in a handful of calls.

    1 city bus        white and blue, low floor, two doors, roof air-conditioning pod
    2 school bus      yellow with black rails, small windows, stop arm, warning lamps
    3 coach           silver with a red sweep, raked windscreen, luggage bays, tag axle
    4 double-decker   red with a cream band, two decks of windows, third axle
    5 airport shuttle white and teal, glass almost to the floor, three wide doors
    6 articulated     orange on grey, two sections joined by ribbed bellows, third axle

Models 1 and 3 seat the driver in cab A, the others in cab B (assets/models/fleet_cab_a.json,
fleet_cab_b.json); the cameras' mounts in the gameplay scene sit at CAB_EYE.
"""
import math

FRONT = 6.55   # z of every body's front face
REAR = -5.55   # z of every body's rear face
HALF = 1.25    # half the body's width
FRONT_AXLE, REAR_AXLE = 3.5, -2.5
TRACK = 1.1    # half the distance between the wheel centres
WHEEL_R = 0.5
ARCH = 0.72    # half the length of a wheel arch opening
CAB_EYE = {"A": (-0.75, 2.75, 4.3), "B": (-0.75, 2.3, 4.3)}

# Submeshes of a body, in the order of its renderer's materials.
PAINT, ACCENT, TRIM, GLASS, METAL, HEAD, TAIL, AMBER, SIGN = range(9)

# One palette for the whole fleet.
PALETTE = {
    "white": "#eef1f4", "blue": "#1f5fae", "yellow": "#f2b705", "black": "#1c1e22",
    "silver": "#c3c9d0", "red": "#c8102e", "cream": "#efe3c2", "teal": "#1f9e93",
    "orange": "#e8711c", "grey": "#4d5660",
}
MATERIALS = {
    "fleet_trim": {"kind": "lit", "color": "#24272c", "enableInstancing": True},
    "fleet_metal": {"kind": "lit", "color": "#b9bfc6", "enableInstancing": True},
    "fleet_glass": {"kind": "transparent", "color": [0.2, 0.3, 0.38, 0.45]},
    "fleet_head_lamp": {"kind": "unlit", "color": "#fff6dc"},
    "fleet_tail_lamp": {"kind": "unlit", "color": "#c4161c"},
    "fleet_indicator": {"kind": "unlit", "color": "#ff9a1a"},
    "fleet_sign": {"kind": "unlit", "color": "#ffb830"},
    "fleet_tyre": {"kind": "lit", "color": "#1a1b1d", "enableInstancing": True},
    "fleet_rim": {"kind": "lit", "color": "#c9ced4", "enableInstancing": True},
    "fleet_hub": {"kind": "lit", "color": "#3a3f46", "enableInstancing": True},
    "fleet_seat": {"kind": "lit", "color": "#2d3a4f", "enableInstancing": True},
    "fleet_dash": {"kind": "lit", "color": "#30343a", "enableInstancing": True},
    "fleet_dial": {"kind": "unlit", "color": "#e8eef2"},
    "fleet_screen": {"kind": "unlit", "color": "#1d6f93"},
    "fleet_switch_red": {"kind": "unlit", "color": "#e03a2e"},
    "fleet_switch_green": {"kind": "unlit", "color": "#3fc060"},
}
for _name, _colour in PALETTE.items():
    MATERIALS[f"fleet_paint_{_name}"] = {"kind": "lit", "color": _colour, "enableInstancing": True}

# (name, paint, accent, cab, extra axle z or None)
MODELS = {
    1: ("City bus", "white", "blue", "A", None),
    2: ("School bus", "yellow", "black", "B", None),
    3: ("Coach", "silver", "red", "A", -3.6),
    4: ("Double-decker", "red", "cream", "B", -3.6),
    5: ("Airport shuttle", "white", "teal", "B", None),
    6: ("Articulated bus", "orange", "grey", "B", -3.6),
}


def cab_of(model):
    return MODELS[model][3]


def body_materials(model):
    _, paint, accent, _, _ = MODELS[model]
    return [f"fleet_paint_{paint}", f"fleet_paint_{accent}", "fleet_trim", "fleet_glass",
            "fleet_metal", "fleet_head_lamp", "fleet_tail_lamp", "fleet_indicator", "fleet_sign"]


def r(v):
    return [round(float(x), 4) for x in v]


class Parts:
    """A model file's primitive parts, each on the submesh of its material."""

    def __init__(self):
        self.parts = []

    def add(self, prim, centre, size, sub, rot=None):
        p = {"primitive": prim, "position": r(centre), "scale": r(size), "submesh": sub}
        if rot:
            p["rotation"] = r(rot)
        self.parts.append(p)

    def box(self, lo, hi, sub, rot=None):
        """An axis-aligned box from corner lo to corner hi (then turned by rot about its centre)."""
        c = [(a + b) / 2 for a, b in zip(lo, hi)]
        s = [abs(b - a) for a, b in zip(lo, hi)]
        self.add("box", c, s, sub, rot)

    def both(self, x0, x1, y0, y1, z0, z1, sub, rot=None):
        """The same box on the left (x < 0) and the right side, x0 < x1 both positive."""
        self.box((-x1, y0, z0), (-x0, y1, z1), sub, rot)
        self.box((x0, y0, z0), (x1, y1, z1), sub, rot)

    def disc(self, centre, diameter, depth, sub, axis="z"):
        """A cylinder `depth` long along an axis."""
        rot = {"x": (0, 0, 90), "y": None, "z": (90, 0, 0)}[axis]
        self.add("cylinder", centre, (diameter, depth / 2, diameter), sub, rot)

    def doc(self):
        return {"parts": self.parts}


# ----------------------------------------------------------------------------------- the bodies

def _skirt(p, sub, y0, y1, axles, x=HALF, t=0.06, z0=REAR, z1=FRONT):
    """The lower side panels from y0 to y1 with an opening over each axle, both sides."""
    cuts = sorted(axles)
    z = z0
    for a in cuts:
        if a - ARCH > z:
            p.both(x - t, x, y0, y1, z, a - ARCH, sub)
        z = a + ARCH
    if z < z1:
        p.both(x - t, x, y0, y1, z, z1, sub)
    # above each opening the panel closes over the wheel; the well behind it is dark
    for a in cuts:
        p.both(x - t, x, 1.17, y1, a - ARCH, a + ARCH, sub)
        p.both(x - 0.03, x + 0.02, 1.12, 1.2, a - ARCH - 0.05, a + ARCH + 0.05, TRIM)
        p.both(0.55, 0.62, 0.35, 1.17, a - ARCH, a + ARCH, TRIM)


def _roof(p, y, sub, z0=REAR + 0.1, z1=FRONT - 0.1, bevel=0.18):
    """A roof slab whose long edges are chamfered down to the side walls, lined inside."""
    p.box((-HALF + bevel, y - 0.16, z0), (HALF - bevel, y, z1), sub)
    for sx, yaw in ((-1, 90), (1, -90)):
        p.add("wedge", (sx * (HALF - bevel / 2), y - 0.08, (z0 + z1) / 2), (z1 - z0, 0.16, bevel),
              sub, (0, yaw, 0))
    p.box((-HALF + 0.07, y - 0.19, z0), (HALF - 0.07, y - 0.16, z1), METAL)


def _windows(p, y0, y1, pillars, z0, z1, sides=(-1, 1), pillar_sub=TRIM):
    """A glass band from y0 to y1 along a side, framed, with pillars at the given z."""
    for sx in sides:
        x = sx * (HALF - 0.04)
        p.box((x - 0.02, y0, z0), (x + 0.02, y1, z1), GLASS)
        p.box((x - 0.035, y0 - 0.06, z0), (x + 0.035, y0, z1), TRIM)
        p.box((x - 0.035, y1, z0), (x + 0.035, y1 + 0.06, z1), TRIM)
        for z in pillars:
            p.box((x - 0.045, y0, z - 0.06), (x + 0.045, y1, z + 0.06), pillar_sub)


def _door(p, z0, z1, y0=0.4, y1=2.75):
    """A two-leaf glazed door on the kerb side (+x)."""
    x = HALF + 0.005
    p.box((x - 0.03, y0, z0), (x + 0.01, y1, z1), GLASS)
    p.box((x - 0.02, y1, z0 - 0.05), (x + 0.025, y1 + 0.07, z1 + 0.05), TRIM)
    p.box((x - 0.02, y0, z0 - 0.05), (x + 0.025, y1, z0 + 0.02), TRIM)
    p.box((x - 0.02, y0, z1 - 0.02), (x + 0.025, y1, z1 + 0.05), TRIM)
    zm = (z0 + z1) / 2
    p.box((x - 0.02, y0, zm - 0.025), (x + 0.03, y1, zm + 0.025), TRIM)
    p.box((x - 0.02, y0 + 0.9, z0), (x + 0.03, y0 + 0.96, z1), METAL)  # handrail line


def _front(p, belt, screen_top, roof, model_lamp_y=0.85, raked=False, sign=True):
    """Front face: mask, windscreen, destination sign, bumper, lamp housings, mirrors."""
    z = FRONT
    p.box((-HALF, 0.38, z - 0.12), (HALF, belt, z), PAINT)  # the front mask
    if raked:
        # a windscreen leaning back 12 degrees, its foot at the front face
        h = screen_top - belt
        lean = h * math.tan(math.radians(12))
        p.add("box", (0, (belt + screen_top) / 2, z - 0.06 - lean / 2), (2.36, h / math.cos(math.radians(12)), 0.04),
              GLASS, (-12, 0, 0))
        for sx in (-1, 1):
            p.add("box", (sx * 1.2, (belt + screen_top) / 2, z - 0.08 - lean / 2),
                  (0.1, h / math.cos(math.radians(12)), 0.1), TRIM, (-12, 0, 0))
        p.box((-HALF, screen_top, z - 0.15 - lean), (HALF, roof, z - 0.05 - lean * 0.6), PAINT)
    else:
        p.box((-1.18, belt, z - 0.05), (1.18, screen_top, z - 0.01), GLASS)
        p.both(1.16, HALF, belt, screen_top, z - 0.1, z, TRIM)  # A-pillars
        p.box((-HALF, belt - 0.05, z - 0.1), (HALF, belt + 0.03, z + 0.01), TRIM)
        p.box((-HALF, screen_top, z - 0.12), (HALF, roof - 0.16, z), PAINT)
    if sign:
        sy = screen_top + 0.04
        if sy + 0.26 < roof - 0.16:
            p.box((-0.85, sy, z - 0.02 if not raked else z - 0.2), (0.85, sy + 0.24, z + 0.015 if not raked else z - 0.15), SIGN)
    # bumper with a chamfered lower edge
    p.box((-HALF - 0.02, 0.32, z - 0.05), (HALF + 0.02, 0.58, z + 0.09), TRIM)
    p.add("box", (0, 0.34, z + 0.05), (2.5, 0.08, 0.08), TRIM, (45, 0, 0))
    p.box((-0.55, 0.62, z - 0.02), (0.55, 0.78, z + 0.025), TRIM)  # grille slot
    p.box((-0.5, 0.66, z), (0.5, 0.68, z + 0.03), METAL)
    p.box((-0.5, 0.72, z), (0.5, 0.74, z + 0.03), METAL)
    y = model_lamp_y
    for sx in (-1, 1):  # head lamp housings: dark bezel, lamp, indicator beside it
        p.box((sx * 0.62, y - 0.14, z - 0.02), (sx * 1.12, y + 0.14, z + 0.03), TRIM)
        p.box((sx * 0.68, y - 0.09, z + 0.02), (sx * 1.0, y + 0.09, z + 0.045), HEAD)
        p.box((sx * 1.02, y - 0.08, z + 0.02), (sx * 1.1, y + 0.08, z + 0.045), AMBER)
    # mirrors: an arm forward from each front corner and a head hanging beside the windscreen
    my = min(screen_top - 0.1, 2.6)
    for sx in (-1, 1):
        p.box((sx * 1.2, my + 0.25, z - 0.35), (sx * 1.5, my + 0.3, z - 0.3), TRIM)
        p.box((sx * 1.46, my - 0.2, z - 0.32), (sx * 1.5, my + 0.3, z - 0.27), TRIM)
        p.box((sx * 1.42, my - 0.45, z - 0.33), (sx * 1.56, my - 0.05, z - 0.25), TRIM)
        p.box((sx * 1.43, my - 0.42, z - 0.34), (sx * 1.55, my - 0.08, z - 0.335), METAL)


def _rear(p, belt, roof, window=True, lamp_y=1.1):
    """Rear face: panel, window, engine grille, tail lamp housings, bumper, plate."""
    z = REAR
    p.box((-HALF, 0.38, z), (HALF, belt if window else roof - 0.16, z + 0.12), PAINT)
    if window:
        p.box((-1.1, belt, z - 0.01), (1.1, roof - 0.3, z + 0.04), GLASS)
        p.box((-HALF, belt, z), (-1.1, roof - 0.16, z + 0.1), PAINT)
        p.box((1.1, belt, z), (HALF, roof - 0.16, z + 0.1), PAINT)
        p.box((-HALF, roof - 0.3, z), (HALF, roof - 0.16, z + 0.1), PAINT)
    for i in range(5):  # engine grille slats
        y = 0.62 + i * 0.08
        p.box((-0.7, y, z - 0.03), (0.7, y + 0.035, z + 0.01), TRIM)
    for sx in (-1, 1):  # tail lamp housings with their red lenses
        p.box((sx * 0.82, lamp_y - 0.3, z - 0.03), (sx * 1.2, lamp_y + 0.3, z + 0.02), TRIM)
        p.box((sx * 0.86, lamp_y - 0.25, z - 0.045), (sx * 1.16, lamp_y + 0.25, z - 0.02), TAIL)
    p.box((-HALF - 0.02, 0.32, z - 0.09), (HALF + 0.02, 0.58, z + 0.05), TRIM)
    p.box((-0.26, 0.42, z - 0.1), (0.26, 0.54, z - 0.085), METAL)  # number plate


def _underbody(p, belt):
    """The floor and the dark frame between the arches."""
    p.box((-1.2, 1.05, REAR + 0.05), (1.2, 1.2, FRONT - 0.05), TRIM)
    p.box((-0.55, 0.36, REAR + 0.1), (0.55, 1.05, FRONT - 0.1), TRIM)


def _side_trim(p, y, sub, h=0.1, z0=REAR + 0.02, z1=FRONT - 0.02, x=HALF + 0.012, sides=(-1, 1)):
    for sx in sides:
        p.box((sx * x - 0.012, y, z0), (sx * x + 0.012, y + h, z1), sub)


def _side_lamps(p):
    for sx in (-1, 1):
        p.box((sx * (HALF + 0.005), 0.82, 4.75), (sx * (HALF + 0.03), 0.9, 4.95), AMBER)


def city_bus(axles):
    p = Parts()
    belt, top, roof = 1.45, 2.85, 3.2
    _underbody(p, belt)
    _skirt(p, PAINT, 0.4, belt, axles)
    _side_trim(p, 0.4, ACCENT, 0.12)
    _side_trim(p, belt - 0.18, ACCENT, 0.14)
    _windows(p, belt, top, [-3.5, -1.4, 2.1, 4.3], REAR + 0.2, FRONT - 0.12, sides=(-1,))
    _windows(p, belt, top, [-3.5, -1.4, 3.0], REAR + 0.2, 3.9, sides=(1,))
    p.both(HALF - 0.06, HALF, top + 0.06, roof - 0.16, REAR, FRONT, PAINT)
    _door(p, 4.0, 5.9)
    _door(p, 0.0, 1.3)
    _roof(p, roof, PAINT)
    p.box((-0.8, roof, -2.6), (0.8, roof + 0.26, 0.4), PAINT)  # air-conditioning pod
    p.add("box", (0, roof + 0.2, -2.6), (1.6, 0.14, 0.14), PAINT, (45, 0, 0))
    p.box((-0.6, roof + 0.26, -2.2), (0.6, roof + 0.28, 0.0), TRIM)
    _front(p, 1.3, top + 0.05, roof)
    _rear(p, belt + 0.1, roof)
    _side_lamps(p)
    return p


def school_bus(axles):
    p = Parts()
    belt, top, roof = 1.55, 2.55, 3.05
    _underbody(p, belt)
    _skirt(p, PAINT, 0.4, belt, axles)
    for y in (0.75, 1.15, belt - 0.1):  # the black rub rails of a school bus
        _side_trim(p, y, ACCENT, 0.07)
    pillars = [REAR + 0.5 + i * 0.85 for i in range(13)]
    _windows(p, belt, top, pillars, REAR + 0.2, FRONT - 0.12, sides=(-1,), pillar_sub=PAINT)
    _windows(p, belt, top, [z for z in pillars if z < 4.5], REAR + 0.2, 4.55, sides=(1,),
             pillar_sub=PAINT)
    p.both(HALF - 0.06, HALF, top + 0.06, roof - 0.16, REAR, FRONT, PAINT)
    _door(p, 4.7, 5.95, y1=2.55)
    _roof(p, roof, PAINT, bevel=0.28)
    _side_trim(p, top + 0.12, ACCENT, 0.05)
    _front(p, 1.35, top + 0.1, roof, sign=False)
    _rear(p, belt, roof)
    # the emergency door outline at the back
    p.box((-0.5, 0.6, REAR - 0.02), (0.5, 0.64, REAR + 0.01), TRIM)
    # warning lamps across the top of the front and the back
    for z, d in ((FRONT, 0.03), (REAR, -0.03)):
        for sx in (-0.95, -0.7, 0.7, 0.95):
            sub = TAIL if abs(sx) > 0.8 else AMBER
            p.disc((sx, roof - 0.3, z + d), 0.16, 0.05, sub, axis="z")
    # the stop arm folded against the driver's side: a red octagon with a white rim
    for rot in (0, 45):
        p.add("box", (-HALF - 0.05, 2.0, 4.35), (0.03, 0.42, 0.42), TRIM, (rot, 0, 0))
        p.add("box", (-HALF - 0.07, 2.0, 4.35), (0.03, 0.36, 0.36), TAIL, (rot, 0, 0))
    p.box((-1.8, 0.5, FRONT - 0.2), (-HALF, 0.55, FRONT - 0.15), METAL)  # crossing arm
    _side_lamps(p)
    return p


def coach(axles):
    p = Parts()
    belt, top, roof = 1.75, 3.2, 3.6
    _underbody(p, belt)
    _skirt(p, PAINT, 0.4, belt, axles)
    # luggage bay doors between the axles
    for z0, z1 in ((-1.6, 0.2), (0.35, 2.6)):
        for sx in (-1, 1):
            x = sx * (HALF + 0.008)
            p.box((x - 0.01, 0.55, z0), (x + 0.01, 0.58, z1), TRIM)
            p.box((x - 0.01, 1.5, z0), (x + 0.01, 1.53, z1), TRIM)
            p.box((x - 0.01, 0.55, z0), (x + 0.01, 1.53, z0 + 0.03), TRIM)
            p.box((x - 0.01, 0.55, z1 - 0.03), (x + 0.01, 1.53, z1), TRIM)
    # a red sweep rising toward the back
    for sx in (-1, 1):
        p.add("box", (sx * (HALF + 0.012), 1.3, 0.5), (0.024, 0.16, 12.0), ACCENT, (-3.2, 0, 0))
        p.add("box", (sx * (HALF + 0.012), 1.05, -1.0), (0.024, 0.09, 9.0), ACCENT, (-3.2, 0, 0))
    pillars = [REAR + 0.6 + i * 1.55 for i in range(7)]
    _windows(p, belt, top, pillars, REAR + 0.25, FRONT - 0.55, sides=(-1,))
    _windows(p, belt, top, [z for z in pillars if z < 4.6], REAR + 0.25, 4.75, sides=(1,))
    p.both(HALF - 0.06, HALF, top + 0.06, roof - 0.16, REAR, FRONT - 0.4, PAINT)
    _door(p, 4.85, 5.95, y1=3.0)
    _roof(p, roof, PAINT, z1=FRONT - 0.45, bevel=0.25)
    _front(p, 1.4, top, roof, raked=True)
    _rear(p, belt, roof, window=False)
    p.box((-0.9, 2.9, REAR - 0.02), (0.9, 3.1, REAR + 0.01), ACCENT)  # name board
    _side_lamps(p)
    return p


def double_decker(axles):
    p = Parts()
    belt, lower_top, upper_belt, upper_top, roof = 1.45, 2.45, 2.8, 3.85, 4.3
    _underbody(p, belt)
    _skirt(p, PAINT, 0.4, belt, axles)
    _side_trim(p, 0.4, TRIM, 0.1)
    pillars = [-3.6, -1.6, 0.4, 2.4, 4.4]
    _windows(p, belt, lower_top, pillars, REAR + 0.2, FRONT - 0.12, sides=(-1,))
    _windows(p, belt, lower_top, [-3.6, -1.6, 0.4], REAR + 0.2, 1.7, sides=(1,))
    _windows(p, belt, lower_top, [2.6], 3.0, 4.0, sides=(1,))
    _windows(p, upper_belt, upper_top, [-3.6, -1.6, 0.4, 2.4, 4.4], REAR + 0.2, FRONT - 0.12)
    # the cream band between the decks, full round the bus
    p.both(HALF - 0.06, HALF + 0.01, lower_top + 0.06, upper_belt - 0.06, REAR, FRONT, ACCENT)
    p.box((-HALF, lower_top + 0.06, FRONT - 0.12), (HALF, upper_belt - 0.06, FRONT + 0.01), ACCENT)
    p.box((-HALF, lower_top + 0.06, REAR - 0.01), (HALF, upper_belt - 0.06, REAR + 0.12), ACCENT)
    p.both(HALF - 0.06, HALF, upper_top + 0.06, roof - 0.16, REAR, FRONT, PAINT)
    _door(p, 4.2, 5.9, y1=2.4)
    _door(p, 1.8, 2.9, y1=2.4)
    _roof(p, roof, PAINT, bevel=0.3)
    # the lower windscreen, then the upper deck's front windows over the band
    _front(p, 1.3, lower_top, upper_belt, sign=False)
    p.box((-1.18, upper_belt, FRONT - 0.05), (1.18, upper_top, FRONT - 0.01), GLASS)
    p.box((-0.05, upper_belt, FRONT - 0.08), (0.05, upper_top, FRONT), TRIM)
    p.both(1.16, HALF, upper_belt, upper_top, FRONT - 0.1, FRONT, TRIM)
    p.box((-HALF, upper_top, FRONT - 0.12), (HALF, roof - 0.16, FRONT), PAINT)
    p.box((-0.85, upper_belt - 0.32, FRONT + 0.01), (0.85, upper_belt - 0.08, FRONT + 0.03), SIGN)
    _rear(p, belt, lower_top + 0.06)
    p.box((-1.0, upper_belt, REAR - 0.01), (1.0, upper_top - 0.1, REAR + 0.04), GLASS)
    p.box((-HALF, upper_belt, REAR), (-1.0, roof - 0.16, REAR + 0.1), PAINT)
    p.box((1.0, upper_belt, REAR), (HALF, roof - 0.16, REAR + 0.1), PAINT)
    p.box((-HALF, upper_top - 0.1, REAR), (HALF, roof - 0.16, REAR + 0.1), PAINT)
    _side_lamps(p)
    return p


def airport_shuttle(axles):
    p = Parts()
    belt, top, roof = 0.95, 2.8, 3.0
    _underbody(p, belt)
    _skirt(p, PAINT, 0.38, belt, axles)
    _side_trim(p, 0.38, ACCENT, 0.2)
    pillars = [-4.0, -1.8, 0.6, 2.9, 4.9]
    _windows(p, belt, top, pillars, REAR + 0.2, FRONT - 0.12, sides=(-1,))
    _windows(p, belt, top, [-4.0], REAR + 0.2, -3.2, sides=(1,))
    _windows(p, belt, top, [1.1], -0.95, 1.7, sides=(1,))
    p.both(HALF - 0.06, HALF, top + 0.06, roof - 0.16, REAR, FRONT, PAINT)
    for z0, z1 in ((-3.15, -1.0), (1.75, 3.0), (4.3, 6.0)):
        _door(p, z0, z1, y0=0.4, y1=2.75)
    # a teal roof line and sweep over the front
    _side_trim(p, top + 0.07, ACCENT, 0.07)
    _roof(p, roof, PAINT, bevel=0.32)
    p.box((-0.95, roof, -3.5), (0.95, roof + 0.18, 3.5), ACCENT)  # battery and cooling pods
    p.add("box", (0, roof + 0.12, 3.5), (1.9, 0.12, 0.12), ACCENT, (45, 0, 0))
    p.add("box", (0, roof + 0.12, -3.5), (1.9, 0.12, 0.12), ACCENT, (45, 0, 0))
    _front(p, 0.95, top + 0.05, roof, model_lamp_y=0.72)
    p.box((-HALF, 0.38, FRONT - 0.1), (HALF, 0.5, FRONT + 0.02), ACCENT)
    _rear(p, belt + 0.2, roof, lamp_y=1.0)
    _side_lamps(p)
    return p


def articulated(axles):
    p = Parts()
    belt, top, roof = 1.45, 2.85, 3.2
    joint0, joint1 = 0.75, 1.75   # the bellows between the two sections
    _underbody(p, belt)
    _skirt(p, ACCENT, 0.4, belt, axles, z1=joint0)
    _skirt(p, ACCENT, 0.4, belt, [a for a in axles if a > joint1], z0=joint1)
    _side_trim(p, belt - 0.1, PAINT, 0.1)
    for (z0, z1, pil, doors) in ((joint1 + 0.05, FRONT - 0.12, [3.2, 4.6], [(4.15, 5.95)]),
                                 (REAR + 0.2, joint0 - 0.05, [-3.8, -2.0, -0.6], [(-1.6, -0.2)])):
        _windows(p, belt, top, pil, z0, z1, sides=(-1,))
        door_edges = [e for d in doors for e in d]
        _windows(p, belt, top, [z for z in pil if not (min(door_edges) - 0.2 < z < max(door_edges) + 0.2)],
                 z0, min(door_edges) - 0.05, sides=(1,))
        if max(door_edges) + 0.05 < z1:
            _windows(p, belt, top, [], max(door_edges) + 0.05, z1, sides=(1,))
        for d in doors:
            _door(p, *d)
        p.both(HALF - 0.06, HALF, top + 0.06, roof - 0.16, z0 - 0.2, z1 + 0.12, PAINT)
    _door(p, 2.0, 3.0)
    _roof(p, roof, PAINT, z0=joint1, z1=FRONT - 0.1)
    _roof(p, roof, PAINT, z0=REAR + 0.1, z1=joint0)
    # the section ends facing the joint, then the ribbed bellows and the turntable under it
    for z in (joint0 - 0.08, joint1):
        p.box((-HALF, 0.4, z), (HALF, roof - 0.16, z + 0.08), PAINT)
    p.box((-1.15, 0.55, joint0), (1.15, roof - 0.22, joint1), TRIM)
    for i in range(7):
        z = joint0 + 0.07 + i * 0.145
        p.box((-1.2, 0.5, z), (1.2, roof - 0.18, z + 0.05), TRIM)
    p.disc((0, 0.6, (joint0 + joint1) / 2), 1.2, 0.15, METAL, axis="y")
    p.box((-0.8, roof, 2.6), (0.8, roof + 0.24, 4.6), PAINT)
    p.box((-0.8, roof, -3.6), (0.8, roof + 0.24, -1.6), PAINT)
    _front(p, 1.3, top + 0.05, roof)
    _rear(p, belt + 0.1, roof)
    _side_lamps(p)
    return p


BUILDERS = {1: city_bus, 2: school_bus, 3: coach, 4: double_decker, 5: airport_shuttle,
            6: articulated}


def axles(model):
    extra = MODELS[model][4]
    return [FRONT_AXLE, REAR_AXLE] + ([extra] if extra is not None else [])


def body_doc(model):
    return BUILDERS[model](axles(model)).doc()


# ----------------------------------------------------------------------------------- the wheel

# Enough to look round at the chase camera's distance: every triangle costs a software
# renderer at least a block of pixels, however small it shows, and a scene has up to 28 wheels.
WHEEL_SEGMENTS = 24
SHOULDER_STEPS = 3


def wheel_doc(side=-1):
    """One wheel 1 m across, its axle along x, its outer face toward x = side (-1: a left wheel,
    1: a right wheel, mirrored so both turn forward about +x): a tyre with rounded shoulders, a silver rim with a dished centre, a dark
    hub with eight studs. Submeshes: tyre, rim, hub."""
    S = WHEEL_SEGMENTS
    positions, normals = [], []
    subs = [[], [], []]

    def ring(profile, sub, outward=True):
        """Sweeps a profile [(x, radius, nx, nr)] round the x axis."""
        base = len(positions)
        for s in range(S + 1):
            a = 2 * math.pi * s / S
            cy, cz = math.cos(a), math.sin(a)
            for x, rad, nx, nr in profile:
                positions.append([round(x, 4), round(rad * cy, 4), round(rad * cz, 4)])
                normals.append([round(nx, 4), round(nr * cy, 4), round(nr * cz, 4)])
        n = len(profile)
        for s in range(S):
            for k in range(n - 1):
                a0 = base + s * n + k
                a1 = a0 + 1
                b0 = a0 + n
                b1 = b0 + 1
                for tri in ((a0, a1, b1), (a0, b1, b0)):
                    tri = _facing(tri, positions, normals)
                    subs[sub].extend(tri)

    w = 0.15  # half the tyre's width
    tyre = []
    for i in range(SHOULDER_STEPS + 1):  # the outer shoulder: a quarter circle
        t = math.pi / 2 * i / SHOULDER_STEPS
        tyre.append((-w + 0.06 * (1 - math.sin(t)), 0.44 + 0.06 * math.cos(t) - 0.0,
                     -math.cos(t), math.sin(t)))
    tyre = [(x, rr, nx, nr) for x, rr, nx, nr in tyre]
    tread = [(-w + 0.06, 0.5, 0, 1), (w - 0.06, 0.5, 0, 1)]
    inner = []
    for i in range(SHOULDER_STEPS + 1):
        t = math.pi / 2 * i / SHOULDER_STEPS
        inner.append((w - 0.06 * (1 - math.cos(t)), 0.44 + 0.06 * math.cos(t), math.sin(t), math.cos(t)))
    profile = [(-w, 0.33, -1, 0)] + tyre + tread[1:] + inner[1:] + [(w, 0.33, 1, 0)]
    # the tyre's side walls, outer to tread to inner
    ring([(-w, 0.3, -1, 0), (-w, 0.44, -1, 0)], 0)
    ring(tyre + tread[1:] + inner[1:], 0)
    ring([(w, 0.44, 1, 0), (w, 0.3, 1, 0)], 0)
    # the rim: a lip, then a dish stepping in toward the hub
    ring([(-w - 0.005, 0.3, -1, 0), (-w - 0.005, 0.27, -1, 0)], 1)
    ring([(-w - 0.005, 0.27, 0, -1), (-w + 0.06, 0.25, -0.4, -0.9)], 1)
    ring([(-w + 0.06, 0.25, -1, 0), (-w + 0.06, 0.13, -1, 0)], 1)
    ring([(-w + 0.06, 0.13, 0, 1), (-w + 0.02, 0.13, 0, 1)], 2)
    ring([(-w + 0.02, 0.13, -1, 0), (-w + 0.02, 0.0, -1, 0)], 2)
    parts = []
    for i in range(8):  # wheel studs: square heads, 12 triangles each where a round one has 96
        a = 2 * math.pi * i / 8
        parts.append({"primitive": "box",
                      "position": r((-w + 0.005, 0.09 * math.cos(a), 0.09 * math.sin(a))),
                      "rotation": [math.degrees(a), 0, 0], "scale": [0.024, 0.026, 0.026], "submesh": 1})
    if side > 0:  # mirror in x, then put every triangle's front outward again
        for v in positions + normals:
            v[0] = -v[0]
        for p in parts:
            p["position"][0] = -p["position"][0]
        subs = [[i for k in range(0, len(s), 3)
                 for i in _facing((s[k], s[k + 1], s[k + 2]), positions, normals)] for s in subs]
    del profile
    return {"parts": parts, "positions": positions, "normals": normals, "submeshes": subs}


def _facing(tri, positions, normals):
    """Orders a triangle clockwise seen from the side its normals point to (the renderer's front)."""
    a, b, c = (positions[i] for i in tri)
    ab = [b[k] - a[k] for k in range(3)]
    ac = [c[k] - a[k] for k in range(3)]
    n = [ab[1] * ac[2] - ab[2] * ac[1], ab[2] * ac[0] - ab[0] * ac[2], ab[0] * ac[1] - ab[1] * ac[0]]
    avg = [sum(normals[i][k] for i in tri) for k in range(3)]
    if sum(n[k] * avg[k] for k in range(3)) < 0:
        return (tri[0], tri[2], tri[1])
    return tri


WHEEL_MATERIALS = ["fleet_tyre", "fleet_rim", "fleet_hub"]


# ----------------------------------------------------------------------------------- the cabs

# Cab submeshes
C_DASH, C_SEAT, C_TRIM, C_METAL, C_DIAL, C_SCREEN, C_RED, C_GREEN, C_AMBER = range(9)
CAB_MATERIALS = ["fleet_dash", "fleet_seat", "fleet_trim", "fleet_metal", "fleet_dial",
                 "fleet_screen", "fleet_switch_red", "fleet_switch_green", "fleet_indicator"]


def _recline(v, t):
    """v in a frame turned t degrees about x (its top leaning away from the driver)."""
    x, y, z = v
    c, s = math.cos(math.radians(t)), math.sin(math.radians(t))
    return (x, y * c - z * s, y * s + z * c)


def cluster(cab):
    """Where the instrument cluster sits: its centre and how far its face leans back (degrees).
    It stands 0.8 m ahead of the eye, 20.5 degrees under the eye line, inside the lower third of
    the mounted view (that camera looks 5 degrees down with a 60 degree field of view) and above
    the wheel's rim, its face square to the driver's line of sight."""
    ex, ey, ez = CAB_EYE[cab]
    return (ex, ey - 0.8 * math.tan(math.radians(20.5)), ez + 0.8), 20


def _in_cluster(p, cab, prim, centre, size, sub, rot=0):
    """A part given in the cluster's frame, written in the cab's."""
    (cx, cy, cz), t = cluster(cab)
    x, y, z = _recline(centre, t)
    p.add(prim, (cx + x, cy + y, cz + z), size, sub, (t + rot, 0, 0))


def _cluster_parts(p, cab):
    """The cluster: a housing under a thin visor, the dial faces on it (their needles are objects
    of their own, turned by DashNeedles). Cab A has round dials in trim rings, cab B a screen with
    the dials drawn on it."""
    if cab == "A":
        _in_cluster(p, cab, "box", (0, -0.005, 0.065), (0.52, 0.2, 0.12), C_DASH)
        _in_cluster(p, cab, "box", (0, 0.108, 0.03), (0.56, 0.016, 0.19), C_TRIM)  # visor
        for _, (x, y, z), rad in cab_dials(cab):
            _in_cluster(p, cab, "cylinder", (x, y, z + 0.006), (2 * rad + 0.024, 0.005, 2 * rad + 0.024), C_TRIM, 90)
            _in_cluster(p, cab, "cylinder", (x, y, z), (2 * rad, 0.003, 2 * rad), C_DIAL, 90)
        for x, sub in ((-0.03, C_GREEN), (0.0, C_AMBER), (0.03, C_RED)):  # tell-tale lamps
            _in_cluster(p, cab, "box", (x, 0.055, -0.002), (0.018, 0.012, 0.006), sub)
    else:
        _in_cluster(p, cab, "box", (0, 0, 0.045), (0.6, 0.2, 0.09), C_TRIM)  # bezel
        _in_cluster(p, cab, "box", (0, 0, -0.002), (0.55, 0.16, 0.006), C_SCREEN)
        _in_cluster(p, cab, "box", (0, 0.109, 0.025), (0.64, 0.018, 0.17), C_DASH)  # visor
        for _, (x, y, z), rad in cab_dials(cab):
            _in_cluster(p, cab, "cylinder", (x, y, z), (2 * rad, 0.003, 2 * rad), C_DIAL, 90)


def cab_doc(cab):
    """The driver's place: seat on its pedestal, dashboard under the windscreen with the
    instrument cluster and switch panel, the steering column. The steering wheel is a model of its
    own (fleet_steering_<cab>) so it can turn."""
    p = Parts()
    ex, ey, ez = CAB_EYE[cab]
    # the driver sits high in cab A; cab B's seat and dash are lower, under every cab B model's
    # windscreen (the double-decker's lower deck is the lowest)
    floor = ey - (1.45 if cab == "A" else 1.25)
    dash = floor + (0.3 if cab == "A" else 0.1)
    (_, cy, cz), _ = cluster(cab)
    if cab == "A":
        # a low wide dash running under the whole windscreen, its top falling away to the glass
        # (its far edge 16 degrees under the eye line: the lower third of the view), a pod in
        # front of the driver carrying the cluster over the wheel
        p.box((-1.2, floor, 5.35), (1.2, dash + 0.55, 6.45), C_DASH)
        p.add("box", (0, dash + 0.58, 5.75), (2.4, 0.12, 0.9), C_DASH, (6, 0, 0))
        p.box((-1.2, dash + 0.67, 5.27), (1.2, dash + 0.7, 5.33), C_TRIM)  # the top's edge
        p.box((ex - 0.34, floor, cz - 0.02), (ex + 0.34, cy - 0.08, 5.4), C_DASH)  # pod
        p.box((ex - 0.35, cy - 0.1, cz - 0.04), (ex + 0.35, cy - 0.08, 5.4), C_TRIM)
        # the switch panel right of the wheel: a sloping plate with rocker switches
        p.add("box", (ex + 0.78, dash + 0.7, 5.45), (0.5, 0.04, 0.36), C_TRIM, (-25, 0, 0))
        subs = [C_RED, C_GREEN, C_AMBER, C_GREEN, C_DIAL, C_AMBER]
        for i, s in enumerate(subs):
            p.add("box", (ex + 0.6 + (i % 3) * 0.14, dash + 0.74 - (i // 3) * 0.05, 5.38 + (i // 3) * 0.1),
                  (0.08, 0.035, 0.05), s, (-25, 0, 0))
        # the seat: pedestal, cushion, back and head rest
        p.box((ex - 0.18, floor, 3.85), (ex + 0.18, floor + 0.42, 4.15), C_METAL)
        p.box((ex - 0.28, floor + 0.42, 3.75), (ex + 0.28, floor + 0.55, 4.3), C_SEAT)
        p.add("box", (ex, floor + 0.95, 3.7), (0.56, 0.8, 0.12), C_SEAT, (-10, 0, 0))
        p.box((ex - 0.14, floor + 1.35, 3.58), (ex + 0.14, floor + 1.55, 3.68), C_SEAT)
        p.box((ex + 0.45, floor, 3.3), (ex + 0.5, floor + 1.1, 4.3), C_TRIM)  # cab door / screen
    else:
        # a wrap-round console under the driver's line of sight to the road, the cluster on a
        # pedestal rising from it, a centre stack
        p.box((-1.2, floor, 5.1), (0.2, dash + 0.55, 6.45), C_DASH)
        p.box((-1.2, dash + 0.55, 5.08), (0.2, dash + 0.58, 5.16), C_TRIM)  # the top's edge
        p.box((ex - 0.3, dash + 0.5, cz + 0.01), (ex + 0.3, cy - 0.09, 5.4), C_DASH)  # pedestal
        p.box((0.2, floor, 5.6), (1.2, dash + 0.45, 6.45), C_DASH)
        # the switch panel: a pod on the driver's left with two rows of buttons
        p.box((ex - 0.45, floor, 4.55), (ex - 0.22, dash + 0.45, 5.1), C_DASH)
        p.add("box", (ex - 0.335, dash + 0.47, 4.82), (0.24, 0.03, 0.5), C_TRIM, (0, 0, 10))
        subs = [C_RED, C_GREEN, C_AMBER, C_DIAL, C_GREEN, C_AMBER, C_RED, C_DIAL]
        for i, s in enumerate(subs):
            p.add("box", (ex - 0.4 + (i % 2) * 0.11, dash + 0.49 + (i % 2) * 0.02, 4.62 + (i // 2) * 0.11),
                  (0.09, 0.03, 0.07), s, (0, 0, 10))
        p.box((ex + 0.65, dash + 0.5, 4.3), (ex + 0.95, dash + 1.2, 4.6), C_METAL)  # ticket machine
        p.box((ex + 0.68, dash + 1.05, 4.29), (ex + 0.92, dash + 1.15, 4.3), C_SCREEN)
        # a sprung seat on a raised platform
        p.box((ex - 0.5, floor, 3.5), (ex + 0.5, floor + 0.12, 4.6), C_TRIM)
        p.box((ex - 0.12, floor + 0.12, 3.9), (ex + 0.12, floor + 0.4, 4.1), C_METAL)
        p.box((ex - 0.3, floor + 0.4, 3.75), (ex + 0.3, floor + 0.56, 4.3), C_SEAT)
        p.box((ex - 0.3, floor + 0.56, 3.62), (ex + 0.3, floor + 1.4, 3.76), C_SEAT)
        p.box((ex - 0.3, floor + 0.5, 3.95), (ex - 0.34, floor + 0.75, 4.2), C_TRIM)  # arm rest
    _cluster_parts(p, cab)
    # the wall on the driver's side up to the dash top, so the view down to the left meets the cab
    # and not the road through the body's outward faces
    top = dash + (0.7 if cab == "A" else 0.55)
    p.box((-1.22, floor, 3.3), (-1.17, top, 6.45), C_DASH)
    p.box((-1.23, top, 3.3), (-1.15, top + 0.03, 6.45), C_TRIM)
    # the steering column from the wheel's boss down and forward into the dash, square to the wheel
    wx, wy, wz = steering_hub(cab)
    tilt = steering_tilt(cab)
    _, dy, dz = _recline((0, 0, 0.35), tilt)
    p.add("box", (wx, wy + dy, wz + dz), (0.08, 0.08, 0.6), C_TRIM, (tilt, 0, 0))
    # pedals
    for dx in (-0.15, 0.1):
        p.add("box", (ex + dx, floor + 0.15, 5.15), (0.1, 0.2, 0.03), C_METAL, (-35, 0, 0))
    p.box((-1.2, floor - 0.02, 3.3), (0.2, floor, 6.4), C_TRIM)  # the cab floor
    return p.doc()


def cab_dials(cab):
    """The needled dials of a cab: (name, centre of the face in the cluster's frame, radius). The
    faces look back at the driver (the frame's -z); make_fleet puts a needle on each, turned by
    DashNeedles, under a pivot in the cluster's place (cluster())."""
    if cab == "A":
        return [("Speed", (-0.15, 0.0, -0.006), 0.075), ("Revs", (0.15, 0.0, -0.006), 0.075),
                ("Fuel", (0.0, -0.03, -0.006), 0.045)]
    return [("Speed", (-0.12, 0.0, -0.008), 0.07), ("Revs", (0.1, 0.0, -0.008), 0.055),
            ("Fuel", (0.215, -0.02, -0.008), 0.04)]


STEERING_RADIUS = {"A": 0.24, "B": 0.27}
RIM_ANGLE = 26.8  # degrees under the eye line of the rim's far edge: under the dials, in the view
RIM_HALF = 0.0175  # half the rim's thickness


def steering_hub(cab):
    """The wheel's boss, low enough that the rim's far edge stays under the cluster as the driver
    sees it and shows along the foot of the mounted view."""
    ex, ey, ez = CAB_EYE[cab]
    ahead = 0.55 if cab == "A" else 0.5
    # the rim's outer edge, and the top of its section
    rad, tilt = STEERING_RADIUS[cab] + RIM_HALF, math.radians(steering_tilt(cab))
    drop = (ahead + rad * math.sin(tilt)) * math.tan(math.radians(RIM_ANGLE)) + rad * math.cos(tilt) + RIM_HALF
    return (ex, ey - drop, ez + ahead)


def steering_tilt(cab):
    """Degrees the wheel leans back from upright, its face turned up to the driver: a car-like 35
    in cab A, a flatter 45 in cab B."""
    return 35 if cab == "A" else 45


def steering_doc(cab):
    """A steering wheel in its own frame, turning about its local z: a rim of boxes, three
    spokes and a boss. Submeshes: rim, spokes and boss."""
    p = Parts()
    rad = STEERING_RADIUS[cab]
    n = 28
    for i in range(n):
        a = 360 * i / n
        x, y = rad * math.cos(math.radians(a)), rad * math.sin(math.radians(a))
        p.add("box", (x, y, 0), (2 * RIM_HALF, 2 * math.pi * rad / n + 0.01, 2 * RIM_HALF), 0, (0, 0, a))
    for a in (0, 180, 270):
        x, y = rad / 2 * math.cos(math.radians(a)), rad / 2 * math.sin(math.radians(a))
        p.add("box", (x, y, 0.01), (rad, 0.05, 0.02), 1, (0, 0, a))
    p.disc((0, 0, 0.02), 0.12, 0.05, 1)
    return p.doc()


STEERING_MATERIALS = ["fleet_tyre", "fleet_metal"]
