"""The shared map: terrain, roads and every place the levels use.

The map is 2 km square, centred on the town. North of the town the river runs east from a
waterfall, with the mountain road climbing the cliff beyond it; the snowy hills rise in the
north-west, the army base sits in the north-east, the highway leaves the town to the east past
the fuel station, and the railway crosses the south of the map above the airport.

    z=+1000 ┌──────────────────────────────────────────────────────────┐
            │ snowy hills,      mountain (terraces, summit)  army base   │
            │ plateau, lodge,   road climbs west along the   gate, depot │
            │ snow outpost      cliff at z=635                           │
            │            waterfall ► river (z 430..470) ───── bridges ───│
            │   hill road x=-650   river road z=410                       │
            │          ┌──── town (x -350..350, z -250..250) ──┐         │
            │  west rd ┤ depot, stops          main street ────┼ highway │
            │          └───────────────────────────────────────┘  fuel   │
            │ ═══ railway z=-320, level crossings at x=-650, -175, 750 ═══│
            │ farm     south road z=-620                airport, runway  │
    z=-1000 └──────────────────────────────────────────────────────────┘

`build` writes the scenery under a root node and returns the named sites (bays, stops, gates,
crossings...) that the levels place their objects on.
"""

import math
import random

from tools.world import dressing, schema
from tools.world.geometry import PAINT, ROAD_TOP, Road, bank, box, cone, heading, pad, road, slab

YARD_TOP = 0.035      # paved yards and forecourts: flush with the roads, a hair below them
# Where the hills' snow begins: just north of the west road, so the snowy levels, which start on
# the hill road in falling snow, start on snowy ground.
SNOW_LINE_Z = 40.0
OVERLAY_TOP = 0.02    # snow fields, pavements and dirt drawn over the grass
BAY_LEN = 14.0
BAY_WIDTH = 4.0


class Site:
    """A named place on the map: a bay, a stop, a gate... `pos` is on the driving surface."""

    def __init__(self, name, pos, yaw, kind, **info):
        self.name = name
        self.pos = tuple(pos)
        self.yaw = yaw
        self.kind = kind
        self.info = info


class Builder:
    def __init__(self, root):
        self.root = root
        self.sites = {}
        self.rng = random.Random(7)
        self.keep_out = []  # (x0, z0, x1, z1): no decoration here
        self.g = {}
        self.buildings = []  # (x0, x1, z0, z1, height, wall, top), dressed with facades

    def grp(self, name):
        if name not in self.g:
            self.g[name] = self.root.group(name)
        return self.g[name]

    def site(self, name, pos, yaw, kind, **info):
        if name in self.sites:
            raise ValueError(f"site {name} defined twice")
        self.sites[name] = Site(name, pos, yaw, kind, **info)
        return self.sites[name]

    def reserve(self, x0, z0, x1, z1, margin=2.0):
        self.keep_out.append((min(x0, x1) - margin, min(z0, z1) - margin,
                              max(x0, x1) + margin, max(z0, z1) + margin))

    def free(self, x0, z0, x1, z1):
        for a, b, c, d in self.keep_out:
            if x0 < c and x1 > a and z0 < d and z1 > b:
                return False
        return True

    # --- roads --------------------------------------------------------------------------------

    def road(self, name, points, width, **kw):
        pts = [p if len(p) == 3 else (p[0], ROAD_TOP, p[1]) for p in points]
        r = Road(name, pts, width, **kw)
        road(self.grp("Roads"), r)
        for a, b in zip(pts, pts[1:]):
            self._reserve_segment(a, b, width / 2 + 3)
        return r

    def _reserve_segment(self, a, b, half):
        self.reserve(min(a[0], b[0]) - half, min(a[2], b[2]) - half,
                     max(a[0], b[0]) + half, max(a[2], b[2]) + half, margin=0)

    def pad(self, name, x, z, size, top=ROAD_TOP):
        pad(self.grp("Roads"), name, x, z, size, top)

    # --- lay-bys and stops --------------------------------------------------------------------

    def layby(self, name, x, z, travel_yaw, road_width, side="right", top=ROAD_TOP, length=20.0,
              kind="bay", shelter=False, rail=False, group="Roads"):
        """A paved strip beside a road, long enough for a bus bay, and the site at its middle."""
        s = 1 if side == "right" else -1
        yaw = math.radians(travel_yaw)
        rx, rz = math.cos(yaw), -math.sin(yaw)     # the right-hand side of travel
        fx, fz = math.sin(yaw), math.cos(yaw)
        off = road_width / 2 + BAY_WIDTH / 2
        cx, cz = x + s * rx * off, z + s * rz * off
        g = self.grp(group)
        box(g, f"{name}_Layby", (cx, top - 0.15, cz), (BAY_WIDTH, 0.3, length), "asphalt",
            (0, travel_yaw, 0), kind="yard", shadows=False)
        if top >= 0.5:
            bank(g, f"{name}_Bank", (cx, top - 0.3, cz), (BAY_WIDTH, length), travel_yaw)
        ex, ez = cx + s * rx * (BAY_WIDTH / 2), cz + s * rz * (BAY_WIDTH / 2)
        # The lay-by's outer edge line; the level's own bay marking goes inside it.
        box(g, f"{name}_Edge", (ex - s * rx * 0.15, top + PAINT / 2, ez - s * rz * 0.15),
            (0.15, PAINT, length), "paint_white", (0, travel_yaw, 0), collider=False,
            shadows=False)
        if rail:
            box(g, f"{name}_Rail", (ex + s * rx * 0.2, top + 0.45, ez + s * rz * 0.2),
                (0.4, 0.9, length + 0.8), "barrier", (0, travel_yaw, 0), kind="rail")
            # On a raised road the open ends of the strip need closing too.
            for end in (-1, 1):
                px = cx + fx * end * (length / 2 + 0.2)
                pz = cz + fz * end * (length / 2 + 0.2)
                box(g, f"{name}_RailEnd{'AB'[end > 0]}", (px, top + 0.45, pz),
                    (BAY_WIDTH + 0.4, 0.9, 0.4), "barrier", (0, travel_yaw, 0), kind="rail")
        self.reserve(cx - 11, cz - 11, cx + 11, cz + 11, margin=0)
        site = self.site(name, (cx, top, cz), travel_yaw, kind, road_width=road_width, side=side)
        if shelter:
            self.shelter(name, ex, ez, rx * s, rz * s, fx, fz, travel_yaw, top)
            site.info["passenger"] = (ex + s * rx * 1.5, top, ez + s * rz * 1.5)
        return site

    def shelter(self, name, ex, ez, ox, oz, fx, fz, yaw, top):
        """A bus shelter standing just beyond a lay-by's outer edge (ox, oz points away)."""
        g = self.grp("BusStops")
        n = g.group(f"{name}_Shelter")
        base = lambda d, a: (ex + ox * d + fx * a, ez + oz * d + fz * a)  # noqa: E731
        cx, cz = base(2.6, 0)
        box(n, "Floor", (cx, top + 0.06, cz), (3.0, 0.12, 7.0), "concrete", (0, yaw, 0),
            collider=False, shadows=False)
        bx, bz = base(3.9, 0)
        box(n, "Back", (bx, top + 1.3, bz), (0.15, 2.5, 6.5), "glass", (0, yaw, 0))
        for a in (-3.2, 3.2):
            sx, sz = base(2.8, a)
            box(n, f"Side{'A' if a < 0 else 'B'}", (sx, top + 1.3, sz), (2.2, 2.5, 0.12), "glass",
                (0, yaw, 0))
        rx_, rz_ = base(2.6, 0)
        box(n, "Roof", (rx_, top + 2.65, rz_), (3.0, 0.2, 7.2), "roof_red", (0, yaw, 0))
        px, pz = base(1.0, 8.0)
        box(n, "Pole", (px, top + 1.5, pz), (0.12, 3.0, 0.12), "metal", (0, yaw, 0))
        box(n, "Sign", (px, top + 2.8, pz), (0.08, 0.7, 0.7), "sign_blue", (0, yaw, 0),
            collider=False)
        self.reserve(min(ex, bx) - 4, min(ez, bz) - 4, max(ex, bx) + 4, max(ez, bz) + 4)

    # --- small pieces -------------------------------------------------------------------------

    def building(self, g, name, x0, x1, z0, z1, height, wall, roof, top=OVERLAY_TOP):
        n = g.group(name)
        box(n, "Walls", ((x0 + x1) / 2, top + height / 2, (z0 + z1) / 2),
            (x1 - x0, height, z1 - z0), wall, kind="building")
        box(n, "Roof", ((x0 + x1) / 2, top + height + 0.3, (z0 + z1) / 2),
            (x1 - x0 + 0.8, 0.6, z1 - z0 + 0.8), roof, collider=False)
        self.reserve(x0, z0, x1, z1)
        self.buildings.append((x0, x1, z0, z1, height, wall, top))
        return n

    def tree(self, g, x, z, top=OVERLAY_TOP, snowy=False, scale=1.0):
        if not self.free(x - 3, z - 3, x + 3, z + 3):
            return
        n = g.group("Tree", pos=(x, 0, z))
        h = 3.0 * scale
        box(n, "Trunk", (0, top + h / 2, 0), (0.5 * scale, h, 0.5 * scale), "wood", kind="prop")
        if snowy:
            cone(n, "Crown", (0, top + h + 2.5 * scale, 0), (4.0 * scale, 7.0 * scale, 4.0 * scale),
                 "pine")
            cone(n, "Snow", (0, top + h + 4.6 * scale, 0), (2.2 * scale, 2.8 * scale, 2.2 * scale),
                 "snow_leaves")
        else:
            yaw = self.rng.uniform(0, 90)
            box(n, "Crown", (0, top + h + 2.0 * scale, 0), (3.6 * scale, 4.2 * scale, 3.6 * scale),
                "leaves", (0, yaw, 0), collider=False)
        self.reserve(x - 2, z - 2, x + 2, z + 2, margin=0)

    def fence(self, g, name, a, b, height=2.5, thick=0.5, material="wall_army", base=0.0):
        (ax, az), (bx, bz) = a, b
        length = math.hypot(bx - ax, bz - az)
        box(g, name, ((ax + bx) / 2, base + height / 2, (az + bz) / 2), (thick, height, length),
            material, (0, heading(bx - ax, bz - az), 0), kind="building")


def build(root):
    b = Builder(root)
    _terrain(b)
    _town_roads(b)
    _outer_roads(b)
    _town(b)
    _depot(b)
    _highway_sites(b)
    _fuel_station(b)
    _river_and_bridges(b)
    _mountain(b)
    _snowy_hills(b)
    _railway(b)
    _airport(b)
    _army_base(b)
    _south_and_farm(b)
    _trees(b)
    _dress(b)
    return b.sites


# -------------------------------------------------------------------------------------------------
# Terrain

GROUND_DEPTH = 6.0
RIVER_Z = (430.0, 470.0)
RIVER_X0 = 150.0
RIVER_BED = -3.5
WATER_TOP = -1.5


def _terrain(b):
    g = b.grp("Terrain")
    z0, z1 = RIVER_Z
    slab(g, "GroundSouth", -1000, 1000, -1000, z0, 0.0, "grass", GROUND_DEPTH, kind="ground")
    slab(g, "GroundNorth", -1000, 1000, z1, 1000, 0.0, "grass", GROUND_DEPTH, kind="ground")
    slab(g, "GroundRiverWest", -1000, RIVER_X0, z0, z1, 0.0, "grass", GROUND_DEPTH, kind="ground")
    slab(g, "RiverBed", RIVER_X0, 1000, z0, z1, RIVER_BED, "river_bed", GROUND_DEPTH + RIVER_BED,
         kind="ground")
    slab(g, "RiverWater", RIVER_X0, 1000, z0, z1, WATER_TOP, "water", WATER_TOP - RIVER_BED,
         collider=False)
    # Berms along the edge keep a wandering bus on the map.
    for name, x0, x1, zz0, zz1 in (("BermWest", -1000, -994, -1000, 1000),
                                   ("BermEast", 994, 1000, -1000, 1000),
                                   ("BermSouth", -994, 994, -1000, -994),
                                   ("BermNorth", -994, 994, 994, 1000)):
        slab(g, name, x0, x1, zz0, zz1, 4.0, "rock", 4.0 + GROUND_DEPTH, kind="building")
    # Surface colours over the grass.
    slab(g, "SnowField", -994, -500, SNOW_LINE_Z, 994, OVERLAY_TOP, "snow", 0.1, kind="ground")
    slab(g, "BaseGround", 450, 950, 560, 950, OVERLAY_TOP, "dirt", 0.1, kind="ground")
    slab(g, "FarmField", -990, -700, -990, -640, OVERLAY_TOP, "field", 0.1, kind="ground")
    slab(g, "FarmField2", -560, -300, -990, -660, OVERLAY_TOP, "field_dry", 0.1, kind="ground")


# -------------------------------------------------------------------------------------------------
# Roads

TOWN_X = (-350, -175, 0, 175, 350)
TOWN_Z = (-250, 0, 250)
MAIN_W, STREET_W, HIGHWAY_W, ROAD_W = 12, 10, 16, 10


def _town_roads(b):
    b.road("MainStreet", [(x, 0) for x in TOWN_X], MAIN_W)
    b.road("NorthStreet", [(x, 250) for x in TOWN_X], STREET_W)
    b.road("SouthStreet", [(x, -250) for x in TOWN_X], STREET_W)
    for x in TOWN_X:
        if x == -175:
            pts = [(x, -620), (x, -320), (x, -250), (x, 0), (x, 250)]
        elif x == 0:
            pts = [(x, -250), (x, 0), (x, 250), (x, 410)]
        else:
            pts = [(x, -250), (x, 0), (x, 250)]
        b.road(f"Street{'W' if x < 0 else 'E'}{abs(x)}" if x else "Street0", pts, STREET_W)
    for x in TOWN_X:
        for z in TOWN_Z:
            size = MAIN_W if z == 0 else STREET_W
            if x == 350 and z == 0:
                size = HIGHWAY_W
            b.pad(f"Junction_{x}_{z}", x, z, size)


def _outer_roads(b):
    b.road("Highway", [(350, 0), (600, 0), (750, 0), (950, 0)], HIGHWAY_W, centre_line="yellow")
    for x in (600, 750):
        b.pad(f"Junction_{x}_0", x, 0, HIGHWAY_W)
    b.road("WestRoad", [(-350, 0), (-650, 0)], ROAD_W)
    b.pad("Junction_-650_0", -650, 0, ROAD_W)
    # The hill road: flat to the snow line, then up to the plateau through gentle grade steps.
    b.road("HillRoad", HILL_ROAD, ROAD_W, bank="stone_wall_snow")
    b.pad("Junction_-650_-620", -650, -620, ROAD_W)
    b.road("SouthRoad", [(-650, -620), (-175, -620), (750, -620)], ROAD_W)
    b.pad("Junction_-175_-620", -175, -620, ROAD_W)
    b.pad("Junction_750_-620", 750, -620, ROAD_W)
    b.road("AirportRoad", [(750, 0), (750, -200), (750, -320), (750, -620)], ROAD_W)
    b.road("RiverRoad", [(0, 410), (250, 410), (600, 410), (950, 410)], ROAD_W)
    for x in (0, 250, 600):
        b.pad(f"Junction_{x}_410", x, 410, ROAD_W)
    b.road("ArmyRoad", [(600, 0), (600, 150), (600, 300), (600, 410), (600, 560), (600, 720),
                        (600, 900)], ROAD_W)
    b.road("BaseCrossRoad", [(480, 720), (600, 720), (750, 720), (920, 720)], ROAD_W)
    b.pad("Junction_600_720", 600, 720, ROAD_W)


# -------------------------------------------------------------------------------------------------
# Town

def _town(b):
    # Lay-bys first: buildings and trees keep clear of them.
    b.layby("main_s1", -120, 0, 90, MAIN_W)
    b.layby("main_s2", 90, 0, 90, MAIN_W, kind="stop", shelter=True)
    b.layby("main_s3", 260, 0, 90, MAIN_W, kind="stop", shelter=True)
    b.layby("main_n1", -60, 0, 270, MAIN_W, kind="stop", shelter=True)
    b.layby("main_n2", 120, 0, 270, MAIN_W)
    b.layby("x0_e1", 0, 120, 0, STREET_W, kind="stop", shelter=True)
    b.layby("x0_e2", 0, -120, 0, STREET_W)
    b.layby("north_n1", -90, 250, 270, STREET_W, kind="stop", shelter=True)
    b.layby("north_n2", 100, 250, 270, STREET_W)
    b.layby("north_s3", 262, 250, 90, STREET_W, length=28.0)
    b.layby("south_s1", 90, -250, 90, STREET_W, kind="stop", shelter=True)
    b.layby("x175_w1", 175, 120, 180, STREET_W)

    g = b.grp("Town")
    _pavements(b, g)
    walls = ["plaster_cream", "plaster_blue", "brick", "plaster_white", "plaster_green"]
    roofs = ["roof_grey", "roof_red", "roof_dark"]
    n = 0
    xs = list(zip(TOWN_X, TOWN_X[1:]))
    zs = list(zip(TOWN_Z, TOWN_Z[1:]))
    for (xa, xb) in xs:
        for (za, zb) in zs:
            if (xa, za) == (-350, -250):
                continue  # the depot's block
            x0, x1 = xa + 20, xb - 20
            z0, z1 = za + 20, zb - 20
            # Rows of buildings along the block's north and south sides, a courtyard between.
            for row_z0, row_z1 in ((z0, z0 + 26), (z1 - 26, z1)):
                x = x0
                while x < x1 - 12:
                    w = b.rng.uniform(20, 34)
                    xe = min(x + w, x1)
                    if xe - x >= 12 and b.free(x, row_z0, xe, row_z1):
                        n += 1
                        b.building(g, f"Building{n}", x, xe, row_z0, row_z1,
                                   b.rng.choice([8, 11, 14, 18, 24]), b.rng.choice(walls),
                                   b.rng.choice(roofs))
                    x = xe + b.rng.uniform(6, 12)
            # A small park in the courtyard.
            cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
            for k in range(4):
                b.tree(g, cx + b.rng.uniform(-30, 30), cz + b.rng.uniform(-25, 25))


PAVEMENT = 14.0


def _pavements(b, g):
    """A band of pavement inside every block, along its four streets; grass in the middle."""
    def half(street):
        return MAIN_W / 2 if street == 0 else STREET_W / 2
    for xa, xb in list(zip(TOWN_X, TOWN_X[1:])):
        for za, zb in list(zip(TOWN_Z, TOWN_Z[1:])):
            if (xa, za) == (-350, -250):
                continue
            x0, x1 = xa + STREET_W / 2, xb - STREET_W / 2
            z0, z1 = za + half(za), zb - half(zb)
            name = f"Pavement_{xa}_{za}"
            slab(g, name + "S", x0, x1, z0, z0 + PAVEMENT, OVERLAY_TOP, "pavement", 0.1,
                 kind="ground")
            slab(g, name + "N", x0, x1, z1 - PAVEMENT, z1, OVERLAY_TOP, "pavement", 0.1,
                 kind="ground")
            slab(g, name + "W", x0, x0 + PAVEMENT, z0 + PAVEMENT, z1 - PAVEMENT, OVERLAY_TOP,
                 "pavement", 0.1, kind="ground")
            slab(g, name + "E", x1 - PAVEMENT, x1, z0 + PAVEMENT, z1 - PAVEMENT, OVERLAY_TOP,
                 "pavement", 0.1, kind="ground")


def _depot(b):
    """The bus company's depot fills the south-west block of the town."""
    g = b.grp("Depot")
    x0, x1, z0, z1 = -345, -180, -245, -6
    slab(g, "Yard", x0, x1, z0, z1, YARD_TOP, "concrete", 0.3)
    b.reserve(x0, z0, x1, z1, margin=0)
    b.fence(g, "FenceWest", (x0 + 1, z0 + 1), (x0 + 1, z1 - 14), 2.0, 0.3, "fence")
    b.fence(g, "FenceSouth", (x0 + 1, z0 + 1), (x1 - 1, z0 + 1), 2.0, 0.3, "fence")
    b.fence(g, "FenceEast", (x1 - 1, z0 + 1), (x1 - 1, -140), 2.0, 0.3, "fence")
    # The bus shed: a roof on pillars over four parking rows, open to the yard.
    shed = g.group("BusShed")
    for i, z in enumerate((-235, -195, -155, -115)):
        for x in (-338, -302):
            box(shed, f"Pillar{i}{'ab'[x > -320]}", (x, YARD_TOP + 3.2, z), (0.6, 6.4, 0.6),
                "concrete_dark", kind="building")
    box(shed, "Roof", (-320, YARD_TOP + 6.7, -175), (42, 0.6, 128), "roof_grey", collider=False)
    box(shed, "BackWall", (-341.5, YARD_TOP + 3.2, -175), (0.6, 6.4, 128), "brick",
        kind="building")
    for i, z in enumerate((-220, -185, -150)):
        for j, x in enumerate((-332, -322, -312)):
            box(shed, f"ParkingLine{i}{j}", (x, YARD_TOP + PAINT / 2, z), (0.15, PAINT, 16),
                "paint_white", collider=False, shadows=False)
    for i, (x, z) in enumerate(((-327, -230), (-317, -170))):
        box(shed, f"ParkedBus{i}", (x, YARD_TOP + 1.6, z), (2.5, 3.0, 11.5), "bus_parked",
            kind="prop")
    b.building(g, "Office", -235, -195, -240, -214, 7, "plaster_white", "roof_red", YARD_TOP)
    # The name board over the exit is solid, so the chase camera pulls in rather than pass
    # through it; its lower edge clears the tallest bus (roof 3.5 m, siren bar 3.8 m) by 0.4 m.
    # It hangs over the way out, so it is no ground: its collider is added by hand, out of the
    # map of surfaces the routes are checked on.
    board = box(g, "SignBoard", (-262, YARD_TOP + 5.0, -9), (10, 1.6, 0.3), "sign_blue",
                collider=False)
    board.components.append(
        schema.box_collider((1, 1, 1) if schema.SIZE_FROM_SCALE else (10, 1.6, 0.3)))
    for x in (-268, -256):
        box(g, f"SignPost{x}", (x, YARD_TOP + 2.5, -9), (0.3, 5.0, 0.3), "metal",
            kind="building")
    b.site("depot_start", (-260, YARD_TOP, -150), 0, "spawn")
    b.site("depot_bay", (-230, YARD_TOP, -120), 0, "bay")


def _highway_sites(b):
    b.layby("highway_s1", 420, 0, 90, HIGHWAY_W, kind="stop", shelter=True)
    b.layby("highway_n1", 680, 0, 270, HIGHWAY_W)
    b.layby("highway_s2", 660, 0, 90, HIGHWAY_W)
    # A rest area where the highway ends in the east.
    g = b.grp("RestArea")
    slab(g, "Yard", 880, 960, 8, 58, YARD_TOP, "asphalt", 0.3)
    b.reserve(880, 8, 960, 58)
    b.building(g, "Cafe", 930, 956, 40, 56, 5, "plaster_cream", "roof_red", YARD_TOP)
    for i, x in enumerate((895, 905, 915)):
        box(g, f"Line{i}", (x, YARD_TOP + PAINT / 2, 30), (0.15, PAINT, 16), "paint_white",
            collider=False, shadows=False)
    b.site("rest_bay1", (900, YARD_TOP, 30), 0, "bay")
    b.site("rest_bay2", (910, YARD_TOP, 30), 0, "bay")


def _fuel_station(b):
    g = b.grp("FuelStation")
    x0, x1, z0, z1 = 470, 570, -62, -8
    slab(g, "Forecourt", x0, x1, z0, z1, YARD_TOP, "concrete", 0.3)
    b.reserve(x0, z0, x1, z1, margin=0)
    for x in (497, 543):
        for z in (-38, -18):
            box(g, f"Post{x}{z}", (x, YARD_TOP + 3.0, z), (0.7, 6.0, 0.7), "paint_white",
                kind="building")
    box(g, "Canopy", (520, YARD_TOP + 6.4, -28), (52, 0.8, 26), "canopy", collider=False)
    for z in (-21, -35):
        box(g, f"Island{-z}", (520, YARD_TOP + 0.1, z), (30, 0.2, 1.8), "concrete_dark",
            kind="prop")
        for i, x in enumerate((510, 520, 530)):
            box(g, f"Pump{-z}_{i}", (x, YARD_TOP + 1.0, z), (1.0, 1.8, 0.8), "pump", kind="prop")
    b.building(g, "Shop", 478, 500, -60, -46, 4.5, "plaster_white", "canopy", YARD_TOP)
    box(g, "PriceSign", (470.5, YARD_TOP + 4.0, -10.5), (0.4, 8.0, 2.5), "canopy",
        kind="building")
    b.site("fuel_lane", (520, YARD_TOP, -28), 90, "fuel")
    b.site("fuel_entry", (478, YARD_TOP, -14), 135, "point")


# -------------------------------------------------------------------------------------------------
# River, waterfall and bridges

def _river_and_bridges(b):
    g = b.grp("River")
    # The waterfall spills off a rock spur at the river's west end.
    box(g, "WaterfallRock", (125, 10, 455), (50, 20, 60), "rock", kind="building")
    b.reserve(100, 425, 150, 485)
    box(g, "Stream", (125, 20.02, 450), (50, 0.1, 16), "water", collider=False)
    box(g, "Waterfall", (150.6, (20 + WATER_TOP) / 2, 450), (1.0, 20 - WATER_TOP, 16), "foam",
        collider=False)
    box(g, "SplashPool", (157, WATER_TOP + 0.15, 450), (14, 0.3, 22), "foam", collider=False)
    b.site("waterfall", (151, WATER_TOP, 450), 90, "point")
    b.site("river_rock", (125, ROAD_TOP, 410), 90, "point", rocks=(125, 20.5, 428))
    # A riverside lookout between the river road and the water, facing the fall.
    slab(g, "Lookout", 160, 200, 415, 428, YARD_TOP, "concrete", 0.3)
    box(g, "LookoutRail", (180, YARD_TOP + 0.5, 428.6), (40, 1.0, 0.4), "wood", kind="rail")
    b.reserve(160, 415, 200, 428, margin=0)
    b.site("lookout_bay", (180, YARD_TOP, 421.5), 270, "bay")
    b.layby("river_s1", 200, 410, 90, ROAD_W, kind="stop", shelter=True)
    b.site("river_east", (900, ROAD_TOP, 412.5), 270, "point")
    for name, x in (("BridgeArmy", 600), ("BridgeMountain", 250)):
        _bridge(b, g, name, x)


def _bridge(b, g, name, x):
    n = g.group(name)
    z0, z1 = RIVER_Z
    box(n, "Deck", (x, -0.76, (z0 + z1) / 2), (11, 1.0, z1 - z0 + 4), "concrete", kind="building")
    for side in (-1, 1):
        box(n, f"Rail{'LR'[side > 0]}", (x + side * 5.3, ROAD_TOP + 0.55, (z0 + z1) / 2),
            (0.5, 1.1, z1 - z0 + 8), "concrete", kind="rail")
    for i, z in enumerate((z0 + 13, z1 - 13)):
        box(n, f"Pier{i}", (x, (RIVER_BED - 1.26) / 2, z), (6, -1.26 - RIVER_BED, 2.5),
            "concrete_dark", kind="building")


# -------------------------------------------------------------------------------------------------
# Mountain road

MOUNTAIN_TOP = 28.0
MOUNTAIN_FACE_Z = 640.0
MOUNTAIN_ROAD_Z = 635.0


def _mountain_profile():
    """Points (x, top, z) of the mountain road as it climbs west along the cliff; it is level
    for half a road width before each bend so the junction pads sit flat."""
    pts = [(250, 0.0), (230, 0.0), (210, 0.5), (30, 11.3), (10, 11.9), (-30, 11.9), (-50, 12.5),
           (-70, 13.2), (-265, 27.0), (-285, 27.6), (-295, 28.0), (-300, 28.0)]
    return [(x, ROAD_TOP + y, MOUNTAIN_ROAD_Z) for x, y in pts]


def _height_along(points, axis, value):
    """The top of a straight road given as points, at `value` along its x (0) or z (2) axis."""
    for a, c in zip(points, points[1:]):
        lo, hi = sorted((a[axis], c[axis]))
        if lo <= value <= hi:
            t = (value - a[axis]) / (c[axis] - a[axis])
            return a[1] + (c[1] - a[1]) * t
    raise ValueError(f"{value} is off the road")


HILL_ROAD = [(-650, ROAD_TOP, -620), (-650, ROAD_TOP, -320), (-650, ROAD_TOP, 0),
             (-650, ROAD_TOP, 300), (-650, ROAD_TOP + 0.5, 320), (-650, ROAD_TOP + 11.5, 520),
             (-650, ROAD_TOP + 12.0, 540), (-650, ROAD_TOP + 12.0, 560)]


def _mountain(b):
    g = b.grp("Mountain")
    # Terraces of rock: the road runs along the lower one's south face and ends on its top.
    box(g, "TerraceLow", (-60, MOUNTAIN_TOP / 2 - 0.5, 820), (580, MOUNTAIN_TOP + 1, 360), "rock",
        kind="terrain")
    box(g, "TerraceHigh", (-60, MOUNTAIN_TOP + 14, 880), (380, 28, 240), "rock_dark",
        kind="terrain")
    top = MOUNTAIN_TOP + 28
    cone(g, "Peak", (-40, top + 45, 890), (300, 90, 220), "rock_dark")
    cone(g, "PeakSnow", (-40, top + 75.5, 890), (100, 29, 73), "snow")
    cone(g, "PeakWest", (-200, top + 25, 930), (160, 50, 120), "rock")
    box(g, "ShoulderEast", (330, 8, 820), (180, 30, 200), "rock", (0, 0, 12), kind="terrain")
    box(g, "ShoulderWest", (-420, 10, 850), (140, 40, 260), "rock", (0, 0, -10), kind="terrain")
    b.reserve(-350, 640, 230, 1000, margin=0)
    b.reserve(240, 700, 420, 920)
    b.reserve(-490, 720, -350, 980)

    b.road("MountainSpur", [(250, 410), (250, MOUNTAIN_ROAD_Z)], ROAD_W)
    b.pad("Junction_250_635", 250, MOUNTAIN_ROAD_Z, ROAD_W)
    prof = _mountain_profile()
    # Rails on the open (south) side only: the cliff closes the north side, and the landing
    # leaves its south side open for the lay-by. The foot of the climb, still at ground level,
    # has none either: a rail there would close half the spur's way into the junction.
    rails = []
    for a, c in zip(prof, prof[1:]):
        landing = -30 <= min(a[0], c[0]) and max(a[0], c[0]) <= 10
        foot = max(a[1], c[1]) <= ROAD_TOP + 1.0
        rails.append("none" if landing or foot else "left")
    b.road("MountainRoad", prof, ROAD_W, rails=rails)
    land_top = prof[4][1]
    b.layby("mountain_layby", -10, MOUNTAIN_ROAD_Z, 270, ROAD_W, side="left", top=land_top,
            length=40.0, rail=True)
    top = ROAD_TOP + MOUNTAIN_TOP
    b.pad("Junction_-300_635", -300, MOUNTAIN_ROAD_Z, ROAD_W, top)
    b.road("SummitRoad", [(-300, top, MOUNTAIN_ROAD_Z), (-300, top, 700)], ROAD_W, rails="none",
           pads=False)
    slab(g, "Lookout", -345, -255, 700, 755, MOUNTAIN_TOP + YARD_TOP, "concrete", 0.3)
    box(g, "LookoutWall", (-300, MOUNTAIN_TOP + 0.6, 755.6), (90, 1.2, 0.6), "stone_wall",
        kind="rail")
    b.site("summit_bay", (-320, MOUNTAIN_TOP + YARD_TOP, 730), 0, "bay")
    b.site("summit_bay2", (-280, MOUNTAIN_TOP + YARD_TOP, 730), 0, "bay")
    b.site("mountain_foot", (250, ROAD_TOP, 480), 0, "point")
    for name, x in (("mountain_climb", 120), ("mountain_climb2", -170)):
        b.site(name, (x, _height_along(prof, 0, x), MOUNTAIN_ROAD_Z), 270, "point",
               rocks=(x, MOUNTAIN_TOP + 1, MOUNTAIN_FACE_Z + 5))
    # Loose rocks along the cliff top above the climb, and boulders below it.
    for i in range(14):
        x = 210 - i * 22 + b.rng.uniform(-5, 5)
        s = b.rng.uniform(1.5, 3.2)
        z = MOUNTAIN_FACE_Z + 3 + b.rng.uniform(0, 6)
        box(g, f"LooseRock{i}", (x, MOUNTAIN_TOP + s / 2 - 0.2, z),
            (s, s, s * 1.2), "rock_loose", (b.rng.uniform(0, 30), b.rng.uniform(0, 90), 0),
            kind="terrain")
    for i in range(10):
        x = 200 - i * 50 + b.rng.uniform(-8, 8)
        s = b.rng.uniform(2, 4)
        box(g, f"Boulder{i}", (x, s / 2 - 0.3, MOUNTAIN_ROAD_Z - 14 - b.rng.uniform(0, 20)),
            (s, s * 0.8, s), "rock_loose", (0, b.rng.uniform(0, 90), 8), kind="terrain")


# -------------------------------------------------------------------------------------------------
# Snowy hills

PLATEAU_TOP = 12.0


def _snowy_hills(b):
    g = b.grp("SnowyHills")
    box(g, "Plateau", (-760, (PLATEAU_TOP - 1) / 2, 690), (320, PLATEAU_TOP + 1, 260), "snow",
        kind="terrain")
    b.reserve(-920, 560, -600, 820, margin=0)
    top = PLATEAU_TOP + ROAD_TOP
    b.road("PlateauRoad", [(-650, top, 560), (-650, top, 700), (-812, top, 700)], ROAD_W,
           rails="none")
    # The hills themselves: long snow ridges either side of the climb.
    ridges = [(-760, 420, 150, 60, 20), (-540, 470, 90, 70, -25), (-860, 905, 150, 80, 10),
              (-640, 900, 160, 60, 60), (-900, 430, 120, 50, 70), (-560, 760, 60, 50, 0)]
    for i, (x, z, length, width, yaw) in enumerate(ridges):
        box(g, f"Ridge{i}", (x, 0, z), (width, width, length), "snow", (0, yaw, 45),
            kind="terrain")
        b.reserve(x - length / 2, z - length / 2, x + length / 2, z + length / 2, margin=0)
    # Lodge and its car park on the plateau.
    lodge = g.group("Lodge")
    slab(lodge, "CarPark", -810, -700, 705, 730, PLATEAU_TOP + YARD_TOP, "concrete", 0.3)
    b.building(lodge, "Lodge", -785, -735, 745, 775, 8, "wood", "roof_snow", PLATEAU_TOP)
    for i, x in enumerate((-795, -785, -775, -765, -755, -745, -735, -725)):
        box(lodge, f"Line{i}", (x, PLATEAU_TOP + YARD_TOP + PAINT / 2, 718), (0.15, PAINT, 14),
            "paint_white", collider=False, shadows=False)
    b.site("lodge_bay", (-760, PLATEAU_TOP + YARD_TOP, 718), 0, "bay")
    b.site("lodge_bay2", (-790, PLATEAU_TOP + YARD_TOP, 718), 0, "bay")
    # A viewpoint beside the top of the climb.
    slab(g, "Viewpoint", -645, -605, 590, 650, PLATEAU_TOP + YARD_TOP, "concrete", 0.3)
    b.site("viewpoint_bay", (-630, PLATEAU_TOP + YARD_TOP, 620), 0, "bay")
    # The snow outpost: a walled army post at the plateau's west end, gated on the east.
    post = g.group("SnowOutpost")
    slab(post, "Yard", -898, -812, 645, 778, PLATEAU_TOP + YARD_TOP, "concrete_snow", 0.3)
    for name, a, c in (("WallNorth", (-900, 780), (-810, 780)),
                       ("WallSouth", (-900, 643), (-810, 643)),
                       ("WallWest", (-900, 643), (-900, 780)),
                       ("WallEastA", (-810, 643), (-810, 692)),
                       ("WallEastB", (-810, 708), (-810, 780))):
        b.fence(post, name, a, c, 3.0, 0.6, "wall_army", base=PLATEAU_TOP)
    b.building(post, "Barracks", -890, -850, 745, 772, 5, "army_green", "roof_dark",
               PLATEAU_TOP + YARD_TOP)
    _gatehouse(b, post, "Gatehouse", -814, 713, PLATEAU_TOP + YARD_TOP)
    b.site("outpost_gate", (-812, top, 700), 270, "gate")
    b.site("outpost_bay", (-860, PLATEAU_TOP + YARD_TOP, 690), 270, "bay")
    # Sites along the climb.
    b.layby("hills_stop", -650, 170, 0, ROAD_W, kind="stop", shelter=True)
    b.site("hill_checkpost", (-650, ROAD_TOP, 225), 0, "checkpost")
    _booth(b, g, "HillCheckpostBooth", -640, 225, OVERLAY_TOP)
    # The troops' camp, left behind before the climb's rails begin.
    slab(g, "Camp", -645, -605, 250, 305, YARD_TOP, "concrete_snow", 0.3)
    b.reserve(-645, 250, -605, 305, margin=0)
    for i, z in enumerate((262, 292)):
        box(g, f"Tent{i}", (-612, 1.4, z), (5, 2.8, 8), "army_green", kind="building")
    b.site("snow_camp", (-627, YARD_TOP, 277), 0, "boarding")
    b.site("hill_warning", (-650, _height_along(HILL_ROAD, 2, 380), 380), 0, "point")
    b.site("hill_landslide", (-650, _height_along(HILL_ROAD, 2, 460), 460), 0, "point",
           rocks=(-685, 14, 460))
    b.site("hills_foot", (-650, ROAD_TOP, 60), 0, "point")


def _booth(b, g, name, x, z, top):
    n = g.group(name)
    box(n, "Cabin", (x, top + 1.3, z), (2.4, 2.6, 2.4), "booth", kind="building")
    box(n, "Roof", (x, top + 2.75, z), (3.0, 0.3, 3.0), "roof_red", collider=False)
    b.reserve(x - 2, z - 2, x + 2, z + 2)


def _gatehouse(b, g, name, x, z, top):
    n = g.group(name)
    box(n, "Hut", (x - 3, top + 1.5, z + 2), (4, 3, 4), "army_green", kind="building")
    box(n, "Roof", (x - 3, top + 3.15, z + 2), (4.6, 0.3, 4.6), "roof_dark", collider=False)
    b.reserve(x - 6, z - 1, x, z + 5)


# -------------------------------------------------------------------------------------------------
# Railway

RAIL_Z = -320.0
BALLAST_TOP = 0.2
CROSSINGS = (-650, -175, 750)


def _railway(b):
    g = b.grp("Railway")
    xs = [-994] + [c for x in CROSSINGS for c in (x - ROAD_W / 2, x + ROAD_W / 2)] + [994]
    for i in range(0, len(xs), 2):
        x0, x1 = xs[i], xs[i + 1]
        slab(g, f"Ballast{i // 2}", x0, x1, RAIL_Z - 2.5, RAIL_Z + 2.5, BALLAST_TOP, "ballast", 0.4,
             kind="prop")
        for side in (-0.75, 0.75):
            box(g, f"Rail{i // 2}{'ab'[side > 0]}",
                ((x0 + x1) / 2, BALLAST_TOP + 0.08, RAIL_Z + side), (x1 - x0, 0.16, 0.12), "steel",
                collider=False, shadows=False)
    b.reserve(-994, RAIL_Z - 6, 994, RAIL_Z + 6, margin=0)
    for x, name in zip(CROSSINGS, ("crossing_west", "crossing_town", "crossing_airport")):
        n = g.group(f"LevelCrossing{x}")
        for side in (-0.75, 0.75):
            box(n, f"Rail{'ab'[side > 0]}", (x, ROAD_TOP + PAINT / 2, RAIL_Z + side),
                (ROAD_W, PAINT, 0.12), "steel", collider=False, shadows=False)
        for sx, sz in ((-1, -1), (1, 1)):
            px, pz = x + sx * (ROAD_W / 2 + 1.2), RAIL_Z + sz * 6
            box(n, f"Post{sx}", (px, 1.5, pz), (0.25, 3.0, 0.25), "paint_white", kind="building")
            box(n, f"Cross{sx}a", (px, 2.8, pz), (0.1, 0.25, 1.6), "paint_red", (45, 0, 0),
                collider=False)
            box(n, f"Cross{sx}b", (px, 2.8, pz), (0.1, 0.25, 1.6), "paint_red", (-45, 0, 0),
                collider=False)
            box(n, f"Lamp{sx}", (px, 2.2, pz), (0.3, 0.5, 0.6), "paint_red", collider=False)
        b.site(name, (x, ROAD_TOP, RAIL_Z), 0, "crossing", track_z=RAIL_Z)
    # A halt beside the town crossing.
    slab(g, "Platform", -150, -60, RAIL_Z + 3, RAIL_Z + 9, 0.9, "concrete", 1.2, kind="building")
    box(g, "PlatformRoof", (-105, 4.2, RAIL_Z + 7), (30, 0.3, 4), "roof_red", collider=False)
    for x in (-118, -92):
        box(g, f"PlatformPost{x}", (x, 2.5, RAIL_Z + 8), (0.3, 3.4, 0.3), "metal",
            kind="building")


# -------------------------------------------------------------------------------------------------
# Airport

def _airport(b):
    g = b.grp("Airport")
    # Terminal on the west of the airport road, its forecourt the drop-off.
    slab(g, "Forecourt", 725, 745, -480, -400, YARD_TOP, "concrete", 0.3)
    b.reserve(725, -480, 745, -400, margin=0)
    b.building(g, "Terminal", 630, 722, -480, -400, 14, "glass", "roof_grey")
    box(g, "TerminalCanopy", (735, 6, -440), (20, 0.4, 60), "roof_grey", collider=False)
    b.site("airport_drop", (742, YARD_TOP, -440), 180, "drop")
    b.site("airport_stop", (742, YARD_TOP, -465), 180, "stop")
    slab(g, "CarPark", 640, 745, -395, -345, YARD_TOP, "asphalt", 0.3)
    b.reserve(640, -395, 745, -345, margin=0)
    for i in range(9):
        box(g, f"CarParkLine{i}", (650 + i * 10, YARD_TOP + PAINT / 2, -370), (0.15, PAINT, 14),
            "paint_white", collider=False, shadows=False)
    b.site("airport_carpark", (705, YARD_TOP, -370), 180, "bay")
    # The security gate north of the railway, and the rock cutting the road passes through.
    b.site("airport_gate", (750, ROAD_TOP, -200), 180, "gate")
    _booth(b, g, "GateBooth", 759, -200, OVERLAY_TOP)
    for side in (-1, 1):
        box(g, f"Cutting{'WE'[side > 0]}", (750 + side * 24, 4, -140), (24, 12, 80), "rock",
            (0, 0, -side * 18), kind="terrain")
    b.reserve(725, -180, 775, -100, margin=0)
    b.site("airport_cutting", (750, ROAD_TOP, -140), 180, "point", rocks=(770, 10, -140))
    # Cargo terminal and its yard on the east side.
    slab(g, "CargoYard", 755, 900, -540, -500, YARD_TOP, "concrete", 0.3)
    b.reserve(755, -540, 900, -500, margin=0)
    b.building(g, "CargoShed", 770, 880, -600, -545, 12, "metal", "roof_grey")
    b.site("cargo_bay", (800, YARD_TOP, -520), 90, "bay")
    # Apron, taxiway, runway and two aircraft.
    # South of the south road: apron, taxiway, runway.
    slab(g, "Apron", 400, 745, -800, -640, YARD_TOP, "concrete", 0.3)
    b.reserve(400, -800, 745, -640, margin=0)
    slab(g, "Taxiway", 560, 600, -825, -800, YARD_TOP, "asphalt", 0.3)
    slab(g, "Runway", 380, 960, -870, -825, ROAD_TOP, "asphalt", 0.3, kind="road")
    b.reserve(380, -870, 960, -800, margin=0)
    for i in range(14):
        box(g, f"RunwayDash{i}", (410 + i * 40, ROAD_TOP + PAINT / 2, -847.5), (20, PAINT, 0.8),
            "paint_white", collider=False, shadows=False)
    for i, (x, z, yaw) in enumerate(((560, -715, 90), (470, -700, 60))):
        _aircraft(g, f"Aircraft{i}", x, z, yaw)
    b.building(g, "Tower", 420, 436, -494, -478, 26, "concrete", "roof_grey")
    box(g, "TowerCab", (428, 28, -486), (10, 4, 10), "glass", collider=False)
    b.site("airport_south", (750, ROAD_TOP, -560), 180, "point")


def _aircraft(g, name, x, z, yaw):
    n = g.group(name, pos=(x, 0, z), rot=(0, yaw, 0))
    m = [("Fuselage", (0, 3.0, 0), (4, 4, 36), "plane_white"),
         ("Wing", (0, 2.4, 2), (34, 0.6, 7), "plane_white"),
         ("Tail", (0, 6.5, -15), (0.6, 6, 5), "plane_blue"),
         ("Stabiliser", (0, 4.0, -15.5), (12, 0.4, 3.5), "plane_white"),
         ("GearA", (0, 0.6, 10), (1, 1.2, 1), "rubber"),
         ("GearB", (0, 0.6, 0), (6, 1.2, 1.4), "rubber")]
    for part, pos, size, mat in m:
        box(n, part, pos, size, mat, collider=part in ("Fuselage", "Wing"), kind="prop")


# -------------------------------------------------------------------------------------------------
# Army base

def _army_base(b):
    g = b.grp("ArmyBase")
    x0, x1, z0, z1 = 450, 950, 560, 950
    b.reserve(x0, z0, x1, z1, margin=0)
    for name, a, c in (("WallSouthW", (x0, z0), (594, z0)), ("WallSouthE", (606, z0), (x1, z0)),
                       ("WallEast", (x1, z0), (x1, z1)), ("WallNorth", (x0, z1), (x1, z1)),
                       ("WallWest", (x0, z0), (x0, z1))):
        b.fence(g, name, a, c, 3.0, 0.8)
    for i, (x, z) in enumerate(((x0 + 4, z0 + 4), (x1 - 4, z0 + 4), (x0 + 4, z1 - 4),
                                (x1 - 4, z1 - 4))):
        t = g.group(f"WatchTower{i}")
        for dx in (-1.5, 1.5):
            for dz in (-1.5, 1.5):
                box(t, f"Leg{dx}{dz}", (x + dx, 4, z + dz), (0.3, 8, 0.3), "wood", kind="building")
        box(t, "Cabin", (x, 9.2, z), (4.4, 2.4, 4.4), "army_green", collider=False)
    for x in (593, 607):
        box(g, f"GatePost{x}", (x, 2.0, z0), (1.2, 4.0, 1.2), "paint_red", kind="building")
    _gatehouse(b, g, "Gatehouse", 617, z0 + 4, OVERLAY_TOP)
    b.site("army_gate", (600, ROAD_TOP, z0), 0, "gate")
    b.site("army_approach", (600, ROAD_TOP, 500), 0, "point")
    b.site("army_inside", (600, ROAD_TOP, 600), 0, "point")
    # Parade ground (the boarding place) and the barracks facing it.
    slab(g, "ParadeGround", 605, 760, 590, 700, YARD_TOP, "concrete", 0.3)
    b.site("parade_boarding", (660, YARD_TOP, 645), 90, "boarding")
    b.site("parade_truck", (700, YARD_TOP, 670), 270, "point")
    for i, z in enumerate((600, 635, 670)):
        b.building(g, f"Barracks{i}", 470, 560, z, z + 22, 6, "army_green", "roof_dark")
    # Checkposts on the base road and on the cross road.
    _booth(b, g, "CheckpostBooth1", 609, 680, OVERLAY_TOP)
    b.site("base_checkpost1", (600, ROAD_TOP, 680), 0, "checkpost")
    _booth(b, g, "CheckpostBooth2", 760, 711, OVERLAY_TOP)
    b.site("base_checkpost2", (760, ROAD_TOP, 720), 90, "checkpost")
    # Hangar with its apron, the helipad, the motor pool and the supply depot.
    slab(g, "HangarApron", 485, 595, 725, 799.5, YARD_TOP, "concrete", 0.3)
    n = g.group("Hangar")
    box(n, "Back", (540, 6, 800), (60, 12, 1), "metal", kind="building")
    box(n, "SideW", (510.5, 6, 773), (1, 12, 54), "metal", kind="building")
    box(n, "SideE", (569.5, 6, 773), (1, 12, 54), "metal", kind="building")
    box(n, "Roof", (540, 12.5, 773), (62, 1, 56), "roof_grey", collider=False)
    b.site("hangar_bay", (540, YARD_TOP, 760), 0, "bay")
    slab(g, "Helipad", 680, 720, 725, 765, YARD_TOP, "concrete_dark", 0.3)
    box(g, "HelipadH", (700, YARD_TOP + PAINT / 2, 745), (8, PAINT, 1.2), "paint_white",
        collider=False, shadows=False)
    b.site("helipad_bay", (700, YARD_TOP, 745), 0, "bay")
    slab(g, "MotorPool", 860, 945, 600, 715, YARD_TOP, "concrete", 0.3)
    for i, x in enumerate((915, 930)):
        box(g, f"Truck{i}", (x, 1.8, 640), (2.6, 3.4, 8), "army_green", kind="prop")
    b.site("motorpool_bay", (890, YARD_TOP, 660), 180, "bay")
    slab(g, "SupplyDepot", 760, 900, 725, 870, YARD_TOP, "concrete", 0.3)
    b.building(g, "Warehouse", 840, 895, 805, 865, 10, "metal", "roof_grey", YARD_TOP)
    for i in range(6):
        box(g, f"Container{i}", (770 + i * 12, YARD_TOP + 1.3, 852 + (i % 2) * 1.5),
            (2.4, 2.6, 6.0), ["container_red", "container_blue"][i % 2], kind="prop")
    for i in range(8):
        box(g, f"Crate{i}", (770 + (i % 4) * 3, YARD_TOP + 0.6 + (i // 4) * 1.2, 835),
            (1.2, 1.2, 1.2), "wood", kind="prop")
    b.site("depot_supply_bay", (800, YARD_TOP, 790), 0, "bay")
    # A rock bank beside the approach road, where earth can slide onto it.
    box(g, "ApproachBank", (578, 2.5, 515), (20, 8, 60), "rock", (0, 0, 18), kind="terrain")
    b.reserve(560, 480, 595, 550, margin=0)
    b.site("army_bank", (600, ROAD_TOP, 515), 0, "point", rocks=(584, 9, 515))
    # Lay-bys on the approach road where a truck or a trailer waits.
    b.layby("army_layby1", 600, 150, 0, ROAD_W)
    b.layby("army_layby2", 600, 300, 0, ROAD_W)


# -------------------------------------------------------------------------------------------------
# South road, farm and the truck park

def _south_and_farm(b):
    g = b.grp("South")
    b.layby("south_stop", 200, -620, 90, ROAD_W, kind="stop", shelter=True)
    b.layby("south_layby", 600, -620, 270, ROAD_W)
    slab(g, "TruckPark", 300, 400, -615, -570, YARD_TOP, "asphalt", 0.3)
    b.reserve(300, -615, 400, -570, margin=0)
    b.site("truckpark_bay", (350, YARD_TOP, -592), 0, "bay")
    farm = g.group("Farm")
    slab(farm, "Yard", -640, -560, -700, -625, YARD_TOP, "dirt", 0.3)
    b.reserve(-640, -700, -560, -625, margin=0)
    b.building(farm, "Barn", -635, -605, -698, -672, 8, "barn_red", "roof_dark", YARD_TOP)
    b.building(farm, "House", -590, -565, -698, -680, 6, "plaster_white", "roof_red", YARD_TOP)
    b.site("farm_bay", (-580, YARD_TOP, -655), 180, "bay")
    b.site("south_west", (-500, ROAD_TOP, -622.5), 90, "point")


# -------------------------------------------------------------------------------------------------
# Trees along the roads outside the town

def _trees(b):
    g = b.grp("Trees")
    rows = [((-640, -600), (-640, 280), 40, 12), ((-660, -600), (-660, 280), 40, -12),
            ((360, -14), (940, -14), 45, 0), ((360, 14), (860, 14), 45, 0),
            ((-600, -607), (720, -607), 50, 0), ((-600, -633), (720, -633), 50, 0),
            ((765, -20), (765, -300), 40, 0), ((20, 398), (580, 398), 40, 0),
            ((12, 270), (12, 390), 30, 0), ((-340, 12), (-620, 12), 35, 0)]
    for (ax, az), (bx, bz), step, _ in rows:
        length = math.hypot(bx - ax, bz - az)
        n = int(length // step)
        for i in range(n + 1):
            t = i / max(n, 1)
            x = ax + (bx - ax) * t + b.rng.uniform(-2, 2)
            z = az + (bz - az) * t + b.rng.uniform(-2, 2)
            snowy = x < -500 and z > SNOW_LINE_Z
            b.tree(g, x, z, snowy=snowy, scale=b.rng.uniform(0.9, 1.3))
    for i in range(40):
        x, z = b.rng.uniform(-980, -520), b.rng.uniform(320, 980)
        b.tree(g, x, z, snowy=True, scale=b.rng.uniform(1.0, 1.6))
    for i in range(30):
        x, z = b.rng.uniform(-300, 900), b.rng.uniform(480, 620)
        b.tree(g, x, z, scale=b.rng.uniform(1.0, 1.5))



# -------------------------------------------------------------------------------------------------
# Dressing: paint, kerbs, facades, ground patches and street lamps, merged per kind

KERB_W, KERB_TOP = 0.25, 0.16
LAMP_STEP = 36.0


def _laybys(b):
    return [(s.pos[0], s.pos[2], 11.0) for s in b.sites.values()
            if "road_width" in s.info]


def _dress(b):
    g = b.grp("Dressing")
    laybys = _laybys(b)
    paint = dressing.Batch("paint")
    # Town streets: edge lines and a zebra crossing on every arm of every junction.
    for z, w in ((0, MAIN_W), (250, STREET_W), (-250, STREET_W)):
        dressing.road_paint(paint, [(x, z) for x in TOWN_X], w, lanes=1, laybys=laybys)
    for x in TOWN_X:
        dressing.road_paint(paint, [(x, zz) for zz in TOWN_Z], STREET_W, laybys=laybys)
    for x in TOWN_X:
        for z in TOWN_Z:
            size = MAIN_W if z == 0 else STREET_W
            for d in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                if (x == TOWN_X[0] and d == (-1, 0) and z != 0) or \
                        (x == TOWN_X[-1] and d == (1, 0) and z != 0) or \
                        (z == TOWN_Z[0] and d == (0, -1) and x not in (-175,)) or \
                        (z == TOWN_Z[-1] and d == (0, 1) and x != 0):
                    continue
                if (x, z) == (TOWN_X[-1], 0) and d == (1, 0):
                    continue  # the highway's own paint
                width = (MAIN_W if (z == 0 and d[0]) else STREET_W)
                dressing.zebra(paint, x, z, width, d, size / 2 + 1.0)
    # The open roads: edge lines, and lanes on the highway.
    dressing.road_paint(paint, [(350, 0), (600, 0), (750, 0), (950, 0)], HIGHWAY_W, lanes=2,
                        laybys=laybys, clear=HIGHWAY_W / 2 + 2)
    for pts in ([(-350, 0), (-650, 0)], [(-650, -620), (-175, -620), (750, -620)],
                [(750, 0), (750, -200), (750, -320), (750, -620)],
                [(0, 410), (250, 410), (600, 410), (950, 410)],
                [(600, 0), (600, 150), (600, 300), (600, 410)],
                [(-650, -620), (-650, -320), (-650, 0), (-650, 300)]):
        dressing.road_paint(paint, pts, ROAD_W, laybys=laybys, clear=ROAD_W / 2 + 2)
    paint.place(g, "RoadPaint")

    # Gravel shoulders along the open roads, between the asphalt and the grass or snow.
    verges = dressing.Batch("verges")
    for pts, w in (([(350, 0), (600, 0), (750, 0), (950, 0)], HIGHWAY_W),
                   ([(-350, 0), (-650, 0)], ROAD_W),
                   ([(-650, -620), (-175, -620), (750, -620)], ROAD_W),
                   ([(750, 0), (750, -200), (750, -320), (750, -620)], ROAD_W),
                   ([(0, 250), (0, 410)], STREET_W),
                   ([(0, 410), (250, 410), (600, 410), (950, 410)], ROAD_W),
                   ([(600, 0), (600, 150), (600, 300), (600, 410)], ROAD_W),
                   ([(-650, -620), (-650, -320), (-650, 0), (-650, 300)], ROAD_W)):
        for (ax, az), (bx, bz) in zip(pts, pts[1:]):
            for side in (-1, 1):
                if az == bz:
                    x0, x1 = sorted((ax, bx))
                    e = az + side * w / 2
                    z0, z1 = sorted((e, e + side * 1.6))
                    verges.flat("verge", x0, x1, z0, z1, 0.03)
                else:
                    z0, z1 = sorted((az, bz))
                    e = ax + side * w / 2
                    x0, x1 = sorted((e, e + side * 1.6))
                    verges.flat("verge", x0, x1, z0, z1, 0.03)
    verges.place(g, "Verges")

    # Kerbs along the town's pavements, open where a lay-by cuts in.
    kerbs = dressing.Batch("kerbs")
    for xa, xb in zip(TOWN_X, TOWN_X[1:]):
        for za, zb in zip(TOWN_Z, TOWN_Z[1:]):
            if (xa, za) == (-350, -250):
                continue
            x0, x1 = xa + STREET_W / 2, xb - STREET_W / 2
            z0 = za + (MAIN_W / 2 if za == 0 else STREET_W / 2)
            z1 = zb - (MAIN_W / 2 if zb == 0 else STREET_W / 2)
            for axis, at, u0, u1, inward in (("z", z0, x0, x1, 1), ("z", z1, x0, x1, -1),
                                             ("x", x0, z0, z1, 1), ("x", x1, z0, z1, -1)):
                holes = []
                for lx, lz, half in laybys:
                    across, along = (lz, lx) if axis == "z" else (lx, lz)
                    if abs(across - at) < 5.0 and u0 - half < along < u1 + half:
                        holes.append((along - half - 0.5, along + half + 0.5))
                for s_, e in dressing._open_spans(u0, u1, holes):
                    if axis == "z":
                        a, c = sorted((at, at + inward * KERB_W))
                        kerbs.box("kerb", s_, e, 0.0, KERB_TOP, a, c)
                    else:
                        a, c = sorted((at, at + inward * KERB_W))
                        kerbs.box("kerb", a, c, 0.0, KERB_TOP, s_, e)
    kerbs.place(g, "Kerbs")

    # Facades: windows, doors and trims in one palette; a few windows lit at night.
    glass, frames = dressing.Batch("facade_glass"), dressing.Batch("facade_trim")
    night_windows = dressing.Batch("windows_lit")
    rng = random.Random(11)
    for (x0, x1, z0, z1, height, wall, top) in b.buildings:
        if wall == "glass":
            continue
        if wall in ("metal",):
            kind = "shed"
        elif height >= 18:
            kind = "office"
        elif height in (11, 14) and wall in ("brick", "plaster_cream", "plaster_white"):
            kind = "shop"
        else:
            kind = "house"
        in_town = -350 < x0 < 350 and -250 < z0 < 250
        if in_town:
            za = max(z for z in TOWN_Z if z <= z0)
            zb = min(z for z in TOWN_Z if z >= z1)
            door = "s" if z0 - za < zb - z1 else "n"
        else:
            door = "s"
        dressing.facade(glass, frames, night_windows, x0, x1, z0, z1, height, top, kind, door, rng)
    glass.place(g, "FacadeGlass")
    frames.place(g, "FacadeTrim")

    # Ground that varies: sand on the river banks, darker and drier grass in the open country,
    # rock and bare earth showing through the snow on the hills.
    ground = dressing.Batch("ground")
    ground.flat("sand", RIVER_X0, 1000, RIVER_Z[0] - 9, RIVER_Z[0], 0.012)
    ground.flat("sand", RIVER_X0 + 2, 1000, RIVER_Z[1], RIVER_Z[1] + 10, 0.012)
    prng = random.Random(5)
    placed = 0
    while placed < 90:
        x, z = prng.uniform(-980, 980), prng.uniform(-980, 980)
        rx, rz = prng.uniform(14, 60), prng.uniform(14, 60)
        if -370 < x < 370 and -270 < z < 270:
            continue
        if x + rx > RIVER_X0 - 5 and RIVER_Z[0] - rz - 14 < z < RIVER_Z[1] + rz + 14:
            continue
        placed += 1
        if x < -480 and z > SNOW_LINE_Z - 40:
            if abs(x + 650) < rx + 8:
                continue
            ground.blob("snow_rock" if placed % 3 else "dirt", x, z, rx * 0.4, rz * 0.4, 0.028,
                        prng)
            continue
        mat = ("grass_dark", "grass_dry", "meadow", "grass_dark")[placed % 4]
        ground.blob(mat, x, z, rx, rz, 0.006 + (placed % 4) * 0.0015, prng)
    ground.place(g, "GroundPatches")

    # Street lamps along the town's streets; their lights and glow are on at night only.
    posts, heads, glows = (dressing.Batch("lamp_posts"), dressing.Batch("lamp_heads"),
                           dressing.Batch("lamp_glow"))
    lit_spots = []
    from tools.world import levels  # the level table is loaded by now; its routes stay clear of the posts
    routes = [lv.route for lv in levels.LEVELS]

    def on_route(x, z):
        for route in routes:
            for (ax, az), (bx, bz) in zip(route, route[1:]):
                dx, dz = bx - ax, bz - az
                t = max(0.0, min(1.0, ((x - ax) * dx + (z - az) * dz) / max(dx * dx + dz * dz, 1e-9)))
                if math.hypot(ax + dx * t - x, az + dz * t - z) < 5.0:
                    return True
        return False

    def blocked(x, z):
        return any(abs(x - lx) < 13 and abs(z - lz) < 9 for lx, lz, _ in laybys) or on_route(x, z)
    for z, w in ((0, MAIN_W), (250, STREET_W), (-250, STREET_W)):
        for side in (-1, 1):
            if z == -250 and side < 0:
                continue
            zz = z + side * (w / 2 + 1.2)
            x = TOWN_X[0] + 14 + (0 if side < 0 else LAMP_STEP / 2)
            while x < TOWN_X[-1] - 10:
                near_junction = min(abs(x - j) for j in TOWN_X) < 12
                if not near_junction and not blocked(x, zz) and not (x < -175 and z == -250):
                    spot = dressing.lamp(posts, heads, glows, x, zz, OVERLAY_TOP, (0, -side))
                    if z == 0:
                        lit_spots.append(spot)
                x += LAMP_STEP
    for x in TOWN_X:
        for side in (-1, 1):
            xx = x + side * (STREET_W / 2 + 1.2)
            z = TOWN_Z[0] + 16 + (0 if side < 0 else LAMP_STEP / 2)
            while z < TOWN_Z[-1] - 10:
                near_junction = min(abs(z - j) for j in TOWN_Z) < 14
                depot = x <= -175 and z < 0 and ((x == -350) or side < 0)
                if not near_junction and not blocked(xx, z) and not depot and \
                        not (x == -350 and side < 0) and not (x == 350 and side > 0 and z < 0):
                    dressing.lamp(posts, heads, glows, xx, z, OVERLAY_TOP, (-side, 0))
                z += LAMP_STEP
    # A lamp on a corner of every main-street junction, over the crossing.
    junction_spots = []
    for i, x in enumerate(TOWN_X):
        # The first corner no level's route sweeps past.
        first = 1 if i % 2 else -1
        for sx, side in ((1, first), (-1, first), (1, -first), (-1, -first)):
            cx, cz = x + sx * 9.5, side * (MAIN_W / 2 + 2.6)
            if not blocked(cx, cz):
                junction_spots.append(dressing.lamp(posts, heads, glows, cx, cz, OVERLAY_TOP,
                                                    (0, -side)))
                break
    lamps = g.group("StreetLamps")
    posts.place(lamps, "Posts")
    heads.place(lamps, "Heads")
    night = lamps.group("NightLights", comment="On while the scene has no sun.")
    night.components.append({"type": "StreetLights"})
    glows.place(night, "Glow")
    night_windows.place(night, "LitWindows")
    # A few real lights: the main street's junctions, where most levels drive, and every third
    # lamp between them.
    between = [p for p in lit_spots[::3]
               if all(abs(p[0] - q[0]) > 24 for q in junction_spots)]
    for i, (x, y, z) in enumerate(junction_spots + between):
        night.add(dressing.point_light(f"Light{i + 1}", (x, y, z)))
