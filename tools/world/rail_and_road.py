"""What moves beside the bus in a level: the level crossings' train and barriers, the road traffic
and the cars held still until the level starts.

The cars and the train are template instances (tools/traffic/make_traffic.py,
tools/anim/make_train.py); a traffic lane is checked against the map before it is written, so a
car can never be sent across a building or the grass.
"""

import math

from tools.anim import make_train
from tools.traffic import make_traffic
from tools.world import schema
from tools.world.geometry import PAVED, WORLD, Node, box, trigger

# The level groups' root in every scene that instances them.
GROUPS_ROOT = "Levels"


class Instance(Node):
    """A template instance in a level group, written as the instance document it is given."""

    def __init__(self, doc):
        super().__init__(doc["name"])
        self.doc = doc

    def to_json(self):
        return self.doc


# ---------------------------------------------------------------------------------------------
# Level crossings

ROAD_HALF = 5.0            # the crossings' roads are 10 m wide
# The volume the bus drives into covers the whole stretch where a bus may wait for the closed
# barrier, from the barrier back to this far from the track: one that stops well short of the
# barrier calls the train all the same.
TRIGGER_FROM = 8.0
TRIGGER_TO = 40.0
BARRIER_FROM_TRACK = 7.5
RAIL_TOP = 0.32            # above the road: the ballast and the rails
TRAIN_CLIP = "train_pass"
BARRIER_CLIP = "barrier_raise"  # the arm up to 80 degrees in 1.2 s
# The map's signal posts beside each crossing (x, z from the crossing) and the lamp on them.
SIGNAL_POSTS = {"West": (-6.2, -6.0), "East": (6.2, 6.0)}
SIGNAL_LAMP_Y = 2.2


def approach_side(route, track_z):
    """-1 when the route reaches the track from the south, +1 from the north."""
    for (ax, az), (bx, bz) in zip(route, route[1:]):
        if min(az, bz) <= track_z <= max(az, bz) and az != bz:
            return -1 if bz > az else 1
    raise ValueError(f"the route never crosses the railway at z={track_z}")


def crossing(g, site, route, node_id):
    """The crossing's volume on the side the bus comes from, a barrier on each side of the track
    (both down until the train has gone) and the train with the flashing signals."""
    side = approach_side(route, site.info["track_z"])
    n = g.add(Node("LevelCrossing", pos=site.pos))
    t = n.add(Node("CrossingTrigger", pos=(0, 0, side * (TRIGGER_FROM + TRIGGER_TO) / 2)))
    trigger(t, (2 * ROAD_HALF, 4, TRIGGER_TO - TRIGGER_FROM), (0, 2, 0))

    # Each barrier hinges at the kerb on its own traffic's right, so its arm swings up clear of
    # the lane waiting at it.
    barriers = []
    for name, z in (("Barrier1", side * BARRIER_FROM_TRACK), ("Barrier2", -side * BARRIER_FROM_TRACK)):
        b = barrier(n, name, node_id(name), (0, 0, z), 180 if z < 0 else 0)
        barriers.append(b)

    train = n.add(Node("Train", pos=(0, RAIL_TOP, 0), active=False, node_id=node_id("Train"),
                       comment="shown while it passes; its clip runs it along the track"))
    train.components.append(schema.animation([], TRAIN_CLIP))
    train.add(Instance({"template": "train_express", "name": "Consist",
                        "position": [make_train.RUN_FROM, 0, 0]}))
    signals(train)
    t.components.append({"type": "TrainMovement", "Train": schema.ref(train.node_id),
                         "Barrier1": schema.ref(barriers[0].node_id),
                         "Barrier2": schema.ref(barriers[1].node_id)})
    return n


def barrier(parent, name, node_id, pos, yaw):
    """A red and white striped arm across the whole road, hinged on a post at the kerb; its pivot
    "Arm" turns about Z (the clip's convention), the pole running along +X from it. No collider:
    the arm tells the driver to wait, it does not stop the bus."""
    span = 2 * ROAD_HALF
    b = parent.add(Node(name, pos=pos, rot=(0, yaw, 0), node_id=node_id))
    b.components.append(schema.animation([], BARRIER_CLIP, autoplay=False))
    height = 1.0
    box(b, "Post", (-span / 2 - 0.3, height / 2, 0), (0.35, height + 0.2, 0.35), "paint_white",
        collider=False)
    box(b, "PostCap", (-span / 2 - 0.3, height + 0.15, 0), (0.4, 0.1, 0.4), "paint_red",
        collider=False)
    arm = b.add(Node("Arm", pos=(-span / 2, height, 0)))
    box(arm, "Pole", (span / 2, 0, 0), (span, 0.14, 0.14), "paint_white", collider=False)
    bands = 5
    for i in range(bands):
        box(arm, f"Band{i}", (span * (i + 0.25) / bands, 0, 0), (span * 0.5 / bands, 0.16, 0.16),
            "paint_red", collider=False, shadows=False)
    box(arm, "Counterweight", (-0.6, 0, 0), (0.7, 0.3, 0.3), "metal", collider=False)
    box(arm, "TipLamp", (span - 0.1, 0.12, 0), (0.16, 0.1, 0.16), "paint_red", collider=False,
        shadows=False)
    return b


def signals(train):
    """Two lamps a post, around the map's lamp housing, lit in turn by the train's clip."""
    g = train.add(Node("Signals"))
    for post, (x, z) in SIGNAL_POSTS.items():
        for lamp, dy in (("A", 0.13), ("B", -0.13)):
            box(g, f"{post}{lamp}", (x, SIGNAL_LAMP_Y + dy - RAIL_TOP, z), (0.36, 0.26, 0.64),
                "signal_lamp", collider=False, shadows=False)
    names = {f"Signals/{p}{lamp}" for p in SIGNAL_POSTS for lamp in "AB"}
    assert names == {p for pair in make_train.SIGNALS for p in pair}


# ---------------------------------------------------------------------------------------------
# Traffic

TOWN_SPEED = 8.0
LANE_CHECK_STEP = 2.0
CAR_HALF_WIDTH = 1.0
_cars_in = {}  # level group name -> cars placed so far, so each level's models differ


def check_lane(lane, where):
    """Every couple of metres along the lane, the car's whole width is on paving."""
    for (ax, _, az), (bx, _, bz) in zip(lane, lane[1:]):
        d = math.dist((ax, az), (bx, bz))
        fx, fz = (bx - ax) / d, (bz - az) / d
        for i in range(int(d / LANE_CHECK_STEP) + 1):
            t = min(i * LANE_CHECK_STEP, d)
            for off in (-CAR_HALF_WIDTH, 0, CAR_HALF_WIDTH):
                x, z = ax + fx * t + fz * off, az + fz * t - fx * off
                s = WORLD.surface(x, z, WORLD.layer)
                if s is None or s[1] not in PAVED:
                    found = "a hole" if s is None else f"{s[2]} ({s[1]})"
                    raise ValueError(f"{where}: the traffic lane crosses {found} at "
                                     f"({x:.1f}, {z:.1f})")


def _along(lane, at):
    """The lane from `at` metres along it to its end."""
    for i, (a, b) in enumerate(zip(lane, lane[1:])):
        d = math.dist(a, b)
        if at < d or i == len(lane) - 2:
            k = min(at / d, 1.0)
            start = [a[j] + (b[j] - a[j]) * k for j in range(3)]
            return [start] + [list(p) for p in lane[i + 1:]]
        at -= d
    raise AssertionError("unreachable")


def traffic(g, hz, surface):
    """`count` cars spaced evenly along one lane ([(x, z), ...], the right-hand lane itself),
    driving it end to end and again from its start. Each starts part-way and joins the whole lane
    after its first run, so they never bunch up."""
    points, count = hz[1], hz[2] if len(hz) > 2 else 2
    speed = hz[3] if len(hz) > 3 else TOWN_SPEED
    lane = [(x, surface(x, z), z) for x, z in points]
    n_groups = sum(1 for c in g.children if c.name.startswith("TrafficCars"))
    name = "TrafficCars" if n_groups == 0 else f"TrafficCars{n_groups + 1}"
    check_lane(lane, f"{g.name}/{name}")
    grp = g.add(Node(name))
    where = f"{GROUPS_ROOT}/{g.name}/{name}"
    whole = grp.add(Node("Lane"))
    whole.components.append({"type": "WaypointPath", "points": [list(p) for p in lane]})
    length = sum(math.dist(a, b) for a, b in zip(lane, lane[1:]))
    models = make_traffic.line_up()
    for i in range(count):
        k = _cars_in.get(g.name, 0)
        _cars_in[g.name] = k + 1
        level = int(g.name.removeprefix("Level"))
        model, paint = models[(level * 5 + k) % len(models)]
        car = f"Traffic{i + 1}"
        grp.add(Instance(make_traffic.placement(
            model, paint, car, _along(lane, length * i / count), speed=speed,
            then=(f"{where}/{car}/Car", f"{where}/Lane"))))
    return grp


def held_cars(g, spots, surface):
    """A parked car on each spot ((x, z, heading)), frozen until the level starts."""
    grp = g.add(Node("HeldCars"))
    models = make_traffic.line_up()
    level = int(g.name.removeprefix("Level"))
    for i, (x, z, yaw) in enumerate(spots):
        holder = grp.add(Node(f"HeldCar{i + 1}"))
        car_id = f"{g.name}_HeldCar{i + 1}"
        model, paint = models[(level * 7 + i * 5 + 3) % len(models)]
        holder.add(Instance(make_traffic.parked(model, paint, "Car", (x, surface(x, z), z), yaw,
                                                node_id=car_id)))
        holder.components.append({"type": "StopAndStartCar", "car": schema.ref(car_id)})
    return grp
