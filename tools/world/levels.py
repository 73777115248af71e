"""The 25 career levels: where each starts, the route it asks for, what stands along it.

Each level is a small table of steps placed on the map's named sites. The generator turns a level
into its object group (spawn point, destination bay, markers for the objective and hazard
components), measures its route on the real road surfaces, and derives its time from that length.
"""

import math

import geometry
import rail_and_road
import schema
from geometry import CUBE_TRIANGLES, PAINT, WORLD, Node, box, trigger
from world_map import SNOW_LINE_Z

# A careful driver: about 30 km/h, with the standing time each objective takes.
CAREFUL_SPEED = 30 / 3.6
DRIVE_SLACK = 1.2
BASE_SLACK = 15.0
DWELL = {"stop": 12, "drop": 12, "boarding": 15, "fuel": 10, "checkpost": 6, "gate": 8,
         "crossing": 15, "switch": 10, "trailer": 15, "warning": 3}
DESTINATION_DWELL = 6
# Hazards that are driven through at a crawl: a weave between loose hurdles.
HAZARD_DWELL = {"obstacles": 10}
TIME_RANGE = (60, 240)
REWARD_FIRST, REWARD_LAST = 200, 2000

# Hurdles are light enough for a bus to shove along.
HURDLE_MASS = 40.0
# What a drop zone plays when a hurdle lands in it.
DROP_CLIP = "crash"
WATERFALL_CLIP = "waterfall"
# What the gate guard may say as his gate opens, one picked at random.
GATE_LINES = ("voice_gate_open", "voice_gate_cleared", "voice_gate_proceed")
GUARD_CLIPS = ("guard/Take 001", "guard/gate_pass")  # at ease (played at once), the salute
CHECKPOST_CLIPS = ("checkpost/CheckpostAnim", "checkpost/ChekpostCloseAnim")
GATE_HALF = 6.2  # from the road's middle to a door's hinge

# The fuel stop: its painted lane (width, length), the volume the bus drives into (width, height,
# length) and where its cut-scene camera stands (metres right of, ahead of and above the lane).
FUEL_LANE = (3.6, 18)
FUEL_VOLUME = (5, 3, 20)
FUEL_CAMERA = (-7.5, 12, 4.5)

# A spawn point sits this far above the road surface so the bus settles onto its wheels.
SPAWN_LIFT = 0.2

# What the level controller can set up, applied in the order a level names them ("snowy + rainy
# day": the snowfall, then the rain over it); "scene light" leaves the scene's own light.
WEATHER_PRESETS = ("sunny", "snowy", "night", "rainy day", "rainy night")
SCENE_LIGHT = "scene light"


def weather_presets(weather):
    """The presets a level's weather names, in order; refuses a name the controller lacks."""
    if weather == SCENE_LIGHT:
        return []
    names = weather.split(" + ")
    for name in names:
        if name not in WEATHER_PRESETS:
            raise ValueError(f"weather '{weather}': '{name}' is none of "
                             f"{', '.join(WEATHER_PRESETS)} (or '{SCENE_LIGHT}')")
    return names


class Level:
    def __init__(self, n, title, weather, spawn, route, steps, destination, hazards=(), props=()):
        self.n = n
        self.title = title
        weather_presets(weather)
        self.weather = weather
        self.spawn = spawn            # (x, z, yaw)
        self.route = route            # [(x, z), ...] from the spawn to the destination bay
        self.steps = list(steps)      # [(kind, site name), ...] in the order they are met
        self.destination = destination
        self.hazards = list(hazards)  # [(kind, args...), ...]
        self.props = list(props)
        self.length = 0.0
        self.time = 0
        self.reward = 0


# Off the highway through the fuel station's pump lane and back on.
FUEL_DETOUR = [(470, -4), (490, -28), (550, -28), (563, -10), (580, -4)]

# Snow zones: (centre, size, isSnow) each. The hills are a dead end whose one way in and out is
# the hill road across the snow line, so one zone there ends their snowy stretch. The snowy levels
# spawn above it, already in falling snow: crossing it on the way down stops the snow. Level 7
# starts below it in snow and rain; crossing it on the way up "starts" the snow, which suspends
# the rain, so the hills get snow alone.
SNOW_LINE = (-650, 3, SNOW_LINE_Z)
SNOW_LINE_SIZE = (16, 8, 6)
SNOW_HILLS_FROM_INSIDE = ("snow", [(SNOW_LINE, SNOW_LINE_SIZE, True)])
SNOW_HILLS_FROM_BELOW = ("snow", [(SNOW_LINE, SNOW_LINE_SIZE, False)])
# A squall over the river road: snow starts at its west end and stops at its east end.
SNOW_RIVER = ("snow", [((370, 3, 410), (6, 8, 16), False), ((430, 3, 410), (6, 8, 16), True)])
RIVER_WATER = ("water", (550, -1.5, 450), (800, 4, 40))

LEVELS = [
    Level(1, "From the depot to the kerb", "sunny", (-260, -150, 0),
          [(-260, -150), (-260, -3), (-127, -3), (-120, -8)], [], "main_s1"),
    Level(2, "First passenger", "sunny", (-300, -3, 90),
          [(-300, -3), (82, -6), (90, -8), (98, -6), (177.5, -3), (177.5, 252.5), (110, 254),
           (100, 257)],
          [("stop", "main_s2")], "north_n2",
          hazards=[("traffic", [(340, 3), (-340, 3)], 3),
                   ("traffic", [(172.5, 240), (172.5, -240)], 2)]),
    Level(3, "Night parking in town", "night", (2.5, -200, 0),
          [(2.5, -200), (2.5, 247), (238, 247.5), (249, 245.2), (262, 243)], [], "north_s3",
          hazards=[("traffic", [(-2.5, 240), (-2.5, -240)], 2),
                   ("held_cars", [(177.5, 239, 0), (177.5, 232, 0)]),
                   ("traffic", [(340, 252.5), (-340, 252.5)], 2)],
          props=[("parked_car", (273.5, 243, 90))]),
    Level(4, "Over the snow line to the lodge", "snowy", (-650, 60, 0),
          [(-650, 60), (-650, 700), (-760, 700), (-760, 718)],
          [("checkpost", "hill_checkpost"), ("warning", "hill_warning")], "lodge_bay",
          hazards=[SNOW_HILLS_FROM_INSIDE]),
    Level(5, "Airport transfer and the chase", "scene light", (180, -3, 90),
          [(180, -3), (252, -6), (260, -8), (268, -6), (350, -4), (747, -4), (747, -430),
           (742, -440), (747, -452), (747, -615), (620, -617), (600, -613)],
          [("stop", "main_s3"), ("drop", "airport_drop")], "south_layby",
          hazards=[("police", (747.5, -330, 180))]),
    Level(6, "Night run down the highway", "night", (-100, -3, 90),
          [(-100, -3), *FUEL_DETOUR, (880, -2), (900, 14), (900, 30)],
          [("fuel", "fuel_lane")], "rest_bay1",
          hazards=[("traffic", [(940, 4), (360, 4)], 4, 12)]),
    Level(7, "The crossing and the hills in a storm", "snowy + rainy day", (-650, -450, 0),
          [(-650, -450), (-650, 700), (-790, 700), (-790, 718)],
          [("crossing", "crossing_west")], "lodge_bay2",
          hazards=[("landslide", "hill_landslide"), SNOW_HILLS_FROM_BELOW]),
    Level(8, "Through the army gate at night", "night", (602.5, 100, 0),
          [(602.5, 100), (602.5, 716), (545, 722), (540, 760)],
          [("gate", "army_gate")], "hangar_bay"),
    Level(9, "Along the river in the rain", "rainy day", (900, 412.5, 270),
          [(900, 412.5), (205, 412.5), (180, 421.5)], [], "lookout_bay",
          hazards=[RIVER_WATER, ("waterfall", (175, 4, 430), (40, 8, 20))]),
    Level(10, "Mountain road in the dark", "rainy night", (250, 480, 0),
          [(250, 480), (250, 635), (-300, 635), (-300, 700), (-320, 715), (-320, 730)], [],
          "summit_bay",
          hazards=[("stones", "mountain_climb"), ("stones", "mountain_climb2")]),
    Level(11, "Troops to the helipad", "sunny", (600, 600, 0),
          [(600, 600), (600, 608), (640, 620), (720, 620), (735, 640), (720, 650), (660, 650),
           (620, 650), (600, 665), (600, 716), (695, 721), (700, 745)],
          [("boarding", "parade_boarding")], "helipad_bay"),
    Level(12, "A stop in the hills", "snowy", (-650, 100, 0),
          [(-650, 100), (-647, 160), (-643, 170), (-647, 180), (-650, 210), (-650, 590),
           (-630, 620)],
          [("stop", "hills_stop")], "viewpoint_bay",
          hazards=[("pedestrians", [(-639, 155), (-639, 185)]), SNOW_HILLS_FROM_INSIDE]),
    Level(13, "Fuel, then the airport car park", "rainy day", (380, -4, 90),
          [(380, -4), *FUEL_DETOUR, (747, -4), (747, -352), (725, -358), (705, -360),
           (705, -370)],
          [("fuel", "fuel_lane")], "airport_carpark",
          hazards=[("held_cars", [(752.5, -13, 0), (752.5, -20, 0)]),
                   ("traffic", [(940, 4), (360, 4)], 4, 12),
                   ("obstacles", [(753.5, -60), (753.5, -90), (753.5, -250)])]),
    Level(14, "Gate and checkposts at night", "night", (602.5, 300, 0),
          [(602.5, 300), (602.5, 716), (790, 720), (812, 722.5), (832, 717.5), (850, 720),
           (880, 720), (890, 700), (890, 660)],
          [("gate", "army_gate"), ("checkpost", "base_checkpost1"),
           ("checkpost", "base_checkpost2")], "motorpool_bay",
          hazards=[("obstacles", [(812, 717.5), (832, 722.5)]),
                   ("dropzone", (822, 0.5, 711), (30, 3, 6))]),
    Level(15, "Changing into the truck", "rainy night", (600, 60, 0),
          [(600, 60), (602, 140), (607, 150), (602, 165), (602.5, 716), (880, 720), (890, 700),
           (890, 660)],
          [("switch", "army_layby1"), ("gate", "army_gate")], "motorpool_bay"),
    Level(16, "Hauling supplies", "rainy day", (602.5, 200, 0),
          [(602.5, 200), (602.5, 316), (602.5, 716), (795, 722), (800, 790)],
          [("trailer", "army_layby2"), ("gate", "army_gate")], "depot_supply_bay"),
    Level(17, "Crossing, fuel and the highway", "sunny", (-177.5, -450, 0),
          [(-177.5, -450), (-177.5, -3), (350, -4), *FUEL_DETOUR, (650, -5), (660, -10)],
          [("crossing", "crossing_town"), ("fuel", "fuel_lane")], "highway_s2",
          hazards=[("traffic", [(340, 3), (-340, 3)], 3), ("traffic", [(940, 4), (360, 4)], 2, 12)]),
    Level(18, "Passengers for the mountain", "rainy night", (60, 407.5, 90),
          [(60, 407.5), (186, 406.5), (200, 403), (214, 406.5), (240, 408), (250, 420), (250, 635),
           (10, 633), (-10, 628)],
          [("stop", "river_s1")], "mountain_layby",
          hazards=[("stones", "mountain_climb")]),
    Level(19, "Troops through the snow outpost", "snowy", (-650, 140, 0),
          [(-650, 140), (-650, 248), (-630, 265), (-627, 277), (-630, 292), (-647, 303),
           (-650, 315), (-650, 700), (-812, 700), (-840, 692), (-860, 690)],
          [("boarding", "snow_camp"), ("gate", "outpost_gate")], "outpost_bay",
          hazards=[SNOW_HILLS_FROM_INSIDE]),
    Level(20, "Storm on the mountain", "rainy night", (700, 412.5, 270),
          [(700, 412.5), (250, 412.5), (250, 635), (-300, 635), (-300, 700), (-280, 715),
           (-280, 730)], [], "summit_bay2",
          hazards=[RIVER_WATER, ("landslide", "mountain_climb2")]),
    Level(21, "Airport run", "sunny", (60, -622.5, 90),
          [(60, -622.5), (192, -625), (200, -627), (208, -625), (260, -622.5), (748, -622),
           (748, -450), (742, -440), (748, -430), (748, 4), (700, 5), (680, 10)],
          [("stop", "south_stop"), ("drop", "airport_drop")], "highway_n1",
          hazards=[("police", (752.5, -520, 0)), ("traffic", [(740, -617.5), (-640, -617.5)], 4)]),
    Level(22, "Truck, trailer and the gate", "night", (400, -4, 90),
          [(400, -4), (597, -4), (602, 8), (602, 140), (607, 150), (602, 165), (602.5, 316),
           (602.5, 716), (795, 722), (800, 790)],
          [("switch", "army_layby1"), ("trailer", "army_layby2"), ("gate", "army_gate")],
          "depot_supply_bay"),
    Level(23, "The truck that will not wait", "scene light", (602.5, 540, 0),
          [(602.5, 540), (604, 612), (640, 620), (720, 620), (735, 640), (720, 650), (660, 650),
           (620, 650), (600, 665), (600, 716), (545, 722), (540, 760)],
          [("boarding", "parade_boarding")], "hangar_bay",
          props=[("chappe23", "parade_truck")]),
    Level(24, "Stop, fuel, gate and crossing", "scene light", (100, -3, 90),
          [(100, -3), (252, -6), (260, -8), (268, -6), (350, -4), *FUEL_DETOUR, (747, -4),
           (747, -505), (770, -515), (800, -520)],
          [("stop", "main_s3"), ("fuel", "fuel_lane"), ("gate", "airport_gate"),
           ("crossing", "crossing_airport")], "cargo_bay",
          hazards=[("stones", "airport_cutting"), ("pedestrians", [(252, -15), (268, -15)])]),
    Level(25, "The whole line", "scene light", (60, 407.5, 90),
          [(60, 407.5), (186, 406.5), (200, 403), (214, 406.5), (597.5, 407.5), (602.5, 420),
           (602.5, 605), (640, 620), (720, 620), (735, 640), (720, 650), (660, 650), (620, 650),
           (600, 665), (600, 716), (690, 720), (700, 722.5), (730, 717.5), (745, 720),
           (795, 722), (800, 790)],
          [("stop", "river_s1"), ("gate", "army_gate"), ("boarding", "parade_boarding")],
          "depot_supply_bay",
          hazards=[("pedestrians", [(192, 398), (208, 398)]),
                   ("traffic", [(940, 412.5), (10, 412.5)], 3),
                   ("held_cars", [(602.5, 400, 0), (602.5, 393, 0)]),
                   ("waterfall", (175, 4, 430), (40, 8, 20)),
                   RIVER_WATER,
                   ("stones", "river_rock"),
                   ("landslide", "army_bank"),
                   SNOW_RIVER,
                   ("obstacles", [(700, 717.5), (730, 722.5)]),
                   ("dropzone", (715, 0.5, 710), (30, 3, 6))]),
]


# ---------------------------------------------------------------------------------------------
# Object groups

# Markers left for components still to come: (marker, component, what else it needs). Once the
# component and its partners are registered, the generator refuses to leave the marker bare.
WAITING = []


def _marker(parent, name, pos, yaw=0.0, waits=None, tag=None, needs=()):
    """An empty object where something stands; `waits` names the component that goes there."""
    n = parent.add(Node(name, pos=pos, rot=(0, yaw, 0), tag=tag,
                        comment=f"{waits} goes here" if waits else None))
    if waits:
        WAITING.append((n, waits, tuple(needs)))
    return n


def waiting_problems(registered):
    """Markers whose component (and every partner it needs) is registered, yet left unwired."""
    return [f"{n.path()}: {waits} is registered now; wire it instead of leaving a marker"
            for n, waits, needs in WAITING
            if waits in registered and all(x in registered for x in needs)]


def _at(site, lift=0.0):
    x, y, z = site.pos
    return (x, y + lift, z)


def bay_marking(node, verge=1):
    """Painted outline and fill of a 4 m x 14 m bay, with a post at its head on the verge side
    (+1: right of the bay's heading, -1: left)."""
    y = PAINT / 2 + 0.002
    box(node, "Fill", (0, y, 0), (3.7, PAINT, 13.7), "paint_bay", collider=False, shadows=False)
    for i, x in enumerate((-1.925, 1.925)):
        box(node, f"Side{i}", (x, y + 0.004, 0), (0.15, PAINT, 14), "paint_yellow",
            collider=False, shadows=False)
    for i, z in enumerate((-6.925, 6.925)):
        box(node, f"End{i}", (0, y + 0.004, z), (4, PAINT, 0.15), "paint_yellow", collider=False,
            shadows=False)
    box(node, "Post", (2.6 * verge, 1.4, 7.3), (0.12, 2.8, 0.12), "metal", collider=False)
    box(node, "Board", (2.6 * verge, 2.9, 7.3), (0.9, 0.9, 0.08), "sign_blue", collider=False)


def build_group(level, sites, surface):
    g = Node(f"Level{level.n}", active=False, comment=f"{level.title} ({level.weather})")
    x, z, yaw = level.spawn
    h = surface(x, z)
    g.add(Node("SpawnPoint", pos=(x, h + SPAWN_LIFT, z), rot=(0, yaw, 0)))

    for kind, name in level.steps:
        _step(g, kind, sites[name], sites)
    for hz in level.hazards:
        _hazard(g, hz, sites, surface)
    for p in level.props:
        _prop(g, p, sites, surface)

    dest = sites[level.destination]
    _check_point(g, dest)
    bay = g.add(Node("DestinationBay", pos=dest.pos, rot=(0, dest.yaw, 0), tag="Destination",
                     comment="The gameplay scene gives the bay its fill bar"))
    trigger(bay, (4, 3, 14), (0, 1.5, 0))
    bay.components.append({"type": "ParkingScript"})
    bay_marking(bay, -1 if dest.info.get("side") == "left" else 1)
    return g


def _step(g, kind, site, sites):
    pos, yaw = site.pos, site.yaw
    if kind == "stop":
        n = _marker(g, "BusStop", pos, yaw, "PassengerPicking")
        trigger(n, (4, 3, 14), (0, 1.5, 0))
        _marker(n, "Passenger", _local(site, site.info.get("passenger", pos)))
    elif kind == "drop":
        n = _marker(g, "DropPoint", pos, yaw, "DropPassenger")
        trigger(n, (4, 3, 14), (0, 1.5, 0))
        _marker(n, "Passenger", (-3.5, 0, 0))
    elif kind == "fuel":
        _fuel_stop(g, site)
    elif kind == "checkpost":
        # A second checkpost gets its own name, so a path finds each.
        count = sum(1 for c in g.children if c.name.startswith("Checkpost"))
        name = "Checkpost" if count == 0 else f"Checkpost{count + 1}"
        n = g.add(Node(name, pos=pos, rot=(0, yaw, 0)))
        trigger(n, (10, 4, 6), (0, 2, -6))
        barrier = _barrier(n, "CheckpostBarrier", _id(g, site, "Barrier"), 10, 1.0)
        barrier.components.append(schema.animation(CHECKPOST_CLIPS, autoplay=False))
        n.components.append(schema.checkpost_trigger(barrier.node_id))
    elif kind == "gate":
        _army_gate(g, site)
    elif kind == "warning":
        # The volume removes itself once reached, so the sign it hides stands beside it.
        board = g.add(Node("WarningBoard", pos=pos, rot=(0, yaw, 0),
                           node_id=_id(g, site, "Board")))
        box(board, "Sign", (6.5, 2.2, 0), (0.1, 1.2, 1.2), "sign_warning", (0, 0, 45),
            collider=False)
        box(board, "Post", (6.5, 1.0, 0), (0.12, 2.0, 0.12), "metal", collider=False)
        n = g.add(Node("WarningSign", pos=pos, rot=(0, yaw, 0)))
        trigger(n, (10, 4, 8), (0, 2, 0))
        n.components.append(schema.remove_warning(board.node_id))
    elif kind == "crossing":
        route = next(lv.route for lv in LEVELS if f"Level{lv.n}" == g.name)
        rail_and_road.crossing(g, site, route, lambda role: _id(g, site, role))
    elif kind == "boarding":
        n = _marker(g, "ArmyBoarding", pos, yaw, "ArmySettingInTruck")
        # Its full bar starts the boarding on the controller above and hides the shared parking
        # bar; without that controller it would only hide the bar, so it waits for it.
        p = _marker(n, "BoardingPoint", (0, 0, 0), 0, "parkingAtPoint",
                    needs=("ArmySettingInTruck",))
        trigger(p, (5, 3, 16), (0, 1.5, 0))
        _marker(n, "Soldiers", (-8, 0, 0))
    elif kind == "switch":
        n = _marker(g, "TruckSwitch", pos, yaw, "SwitchToTruck")
        trigger(n, (4, 3, 14), (0, 1.5, 0))
        _marker(n, "Truck", (0, 0, 22), 0)
        _marker(g, "Chekpoint", pos, yaw)
    elif kind == "trailer":
        n = _marker(g, "Trailer", pos, yaw, "JointScript")
        hitch = _marker(n, "Hitch", (0, 0, 7.5), tag="Joint")
        trigger(hitch, (3, 2, 2), (0, 1, 0))
        box(n, "Body", (0, 1.8, 0), (2.5, 2.8, 12), "container_blue", collider=False)
        _marker(g, "Chekpoint", pos, yaw)
    else:
        raise ValueError(f"unknown step {kind}")


def _check_point(g, dest):
    """The resume of a level restarted past its "Chekpoint" (the truck taken over, the trailer
    hitched): the first phase's stand-in at the spawn goes, the truck waits at the checkpoint and
    the final parking is marked. Until the truck switch is wired, the bus is the first phase."""
    checkpoints = [c for c in g.children if c.name == "Chekpoint"]
    # A level with two (truck and trailer) has to say which phase it resumes in first.
    if len(checkpoints) != 1:
        return
    checkpoint = checkpoints[0]
    spawn = next(c for c in g.children if c.name == "SpawnPoint")
    start = g.add(Node("StartTruck", pos=spawn.pos, rot=spawn.rot, node_id=f"{g.name}StartTruck",
                       comment="the first phase's vehicle: for now the bus from the spawn"))
    truck = g.add(Node("EndTruck", pos=checkpoint.pos, rot=checkpoint.rot, active=False,
                       node_id=f"{g.name}EndTruck"))
    army_truck(truck)
    final = g.add(Node("FinalPosition", pos=dest.pos, rot=(0, dest.yaw, 0), active=False,
                       node_id=f"{g.name}FinalPosition"))
    box(final, "Marker", (0, 3.2, 7.3), (0.6, 0.6, 0.6), "paint_fuel", (0, 45, 45),
        collider=False, shadows=False)
    checkpoint.components.append(schema.check_point(start.node_id, truck.node_id, final.node_id))


def army_truck(n):
    """An olive army lorry facing +Z, made of boxes: cab, cargo bed under a canvas tilt, six
    wheels. No colliders: it stands in for the truck the level hands over."""
    box(n, "Chassis", (0, 0.9, 0), (2.3, 0.35, 7.6), "steel", collider=False)
    box(n, "Cab", (0, 1.85, 2.9), (2.4, 1.7, 1.8), "army_green", collider=False)
    box(n, "Windscreen", (0, 2.2, 3.81), (2.0, 0.7, 0.04), "glass", collider=False,
        shadows=False)
    box(n, "Bonnet", (0, 1.45, 4.15), (2.2, 0.8, 0.7), "army_green", collider=False)
    box(n, "Bed", (0, 1.35, -1.1), (2.5, 0.5, 5.4), "army_green", collider=False)
    box(n, "Canvas", (0, 2.55, -1.1), (2.5, 1.9, 5.4), "army_canvas", collider=False)
    for i, z in enumerate((3.0, -0.6, -2.6)):
        for side, x in (("L", -1.1), ("R", 1.1)):
            box(n, f"Wheel{i}{side}", (x, 0.55, z), (0.45, 1.1, 1.1), "rubber", collider=False)
    return n


def _id(g, site, role):
    """A file-local id: a site can serve several levels, and a level several sites."""
    return f"{g.name}_{site.name}_{role}"


def _barrier(parent, name, node_id, span, height):
    """A striped barrier pole hinged on a post at the left kerb; its pivot "Arm" swings it up
    about Z (the clips' convention), so the pole runs along +X from the pivot."""
    b = parent.add(Node(name, node_id=node_id))
    box(b, "Post", (-span / 2 - 0.3, height / 2, 0), (0.35, height + 0.2, 0.35), "metal",
        collider=False)
    arm = b.add(Node("Arm", pos=(-span / 2, height, 0)))
    box(arm, "Pole", (span / 2, 0, 0), (span, 0.16, 0.16), "barrier", collider=False)
    for i in range(2):
        box(arm, f"Stripe{i}", (span * (0.3 + 0.4 * i), 0, 0), (span * 0.12, 0.18, 0.18),
            "paint_white", collider=False, shadows=False)
    return b


def _fuel_stop(g, site):
    """The pump lane of the map's fuel station: the station's volume, with the painted lane
    marker it switches off once used, and the cut-scene camera that watches the filling."""
    x, y, z = site.pos
    a = math.radians(site.yaw)
    # The lane marker is the station's own mesh, so the object is scaled to it; the volume is
    # given in that scaled frame.
    lane = (FUEL_LANE[0], PAINT, FUEL_LANE[1])
    n = g.add(Node("FuelStation", pos=(x, y + PAINT / 2 + 0.003, z), rot=(0, site.yaw, 0),
                   scale=lane))
    n.components.append(schema.mesh_renderer("paint_fuel", shadows=False))
    WORLD.triangles += CUBE_TRIANGLES
    n.components.append(schema.box_collider(
        (FUEL_VOLUME[0] / lane[0], FUEL_VOLUME[1] / lane[1], FUEL_VOLUME[2] / lane[2]),
        (0, FUEL_VOLUME[1] / 2 / lane[1], 0), trigger=True))
    cam_id = _id(g, site, "Camera")
    # Beside the pumps, a little ahead of the lane's middle, looking back at the bus.
    side, ahead, lift = FUEL_CAMERA
    cx = x + math.cos(a) * side + math.sin(a) * ahead
    cz = z - math.sin(a) * side + math.cos(a) * ahead
    yaw = geometry.heading(x - cx, z - cz)
    pitch = math.degrees(math.atan2(lift - 1.5, math.dist((cx, cz), (x, z))))
    cam = g.add(Node("FuelCamera", pos=(cx, y + lift, cz), rot=(pitch, yaw, 0), active=False,
                     node_id=cam_id))
    cam.components.append(schema.camera(50, 1500, depth=1))
    n.components.append(schema.gas_filling(cam_id))


def _army_gate(g, site):
    """The guard, the barrier and the two doors of an army gate, and the volume before them."""
    n = g.add(Node("ArmyGate", pos=site.pos, rot=(0, site.yaw, 0)))
    trigger(n, (10, 4, 10), (0, 2, -10))
    barrier = _barrier(n, "GateBarrier", _id(g, site, "Barrier"), 11, 1.1)
    barrier.pos = [0, 0, -4]
    barrier.components.append(schema.animator("gate_barrier"))
    doors = []
    # The doors stand shut in the gateway and swing inward, away from the waiting bus: door A
    # is hinged on the right, door B on the left.
    for name, machine, hinge in (("DoorA", "gate_door_a", GATE_HALF), ("DoorB", "gate_door_b",
                                                                       -GATE_HALF)):
        d = n.add(Node(name, pos=(hinge, 0, 0), node_id=_id(g, site, name)))
        d.components.append(schema.animator(machine, enabled=False))
        leaf = d.add(Node("Leaf"))
        box(leaf, "Panel", (-math.copysign(GATE_HALF / 2, hinge), 1.3, 0), (GATE_HALF, 2.4, 0.12),
            "fence", collider=False)
        doors.append(d.node_id)
    guard = _guard(n, _id(g, site, "Guard"))
    voices = []
    for i, clip in enumerate(GATE_LINES):
        v = n.add(Node(f"VoiceOver{i + 1}", node_id=_id(g, site, f"Voice{i + 1}")))
        v.components.append(schema.audio_source(clip))
        voices.append(v.node_id)
    n.components.append(schema.army_gate(guard.node_id, barrier.node_id, *doors, voices))


def _guard(parent, node_id):
    """A sentry beside the barrier post, facing the road; his clips move "Body" and "RightArm"."""
    p = parent.add(Node("ArmyPerson", pos=(GATE_HALF + 1.6, 0, -5), rot=(0, 270, 0),
                        node_id=node_id))
    p.components.append(schema.animation(GUARD_CLIPS[1:], default=GUARD_CLIPS[0]))
    body = p.add(Node("Body"))
    box(body, "Legs", (0, 0.45, 0), (0.42, 0.9, 0.28), "army_green", collider=False)
    box(body, "Torso", (0, 1.22, 0), (0.52, 0.66, 0.32), "army_green", collider=False)
    box(body, "Head", (0, 1.7, 0), (0.24, 0.28, 0.24), "skin", collider=False)
    box(body, "Cap", (0, 1.88, 0), (0.3, 0.08, 0.3), "roof_dark", collider=False)
    box(body, "LeftArm", (-0.34, 1.2, 0), (0.13, 0.6, 0.13), "army_green", collider=False)
    arm = p.add(Node("RightArm", pos=(0.34, 1.5, 0)))
    box(arm, "Sleeve", (0, -0.3, 0), (0.13, 0.6, 0.13), "army_green", collider=False)
    return p


def _local(site, p):
    """A world point in the frame of a site (yaw only)."""
    dx, dy, dz = p[0] - site.pos[0], p[1] - site.pos[1], p[2] - site.pos[2]
    a = math.radians(site.yaw)
    return (dx * math.cos(a) - dz * math.sin(a), dy, dx * math.sin(a) + dz * math.cos(a))


def _path(parent, name, points, surface, waits):
    n = _marker(parent, name, (0, 0, 0), 0, waits)
    for i, (x, z) in enumerate(points):
        _marker(n, f"Waypoint{i + 1}", (x, surface(x, z), z))
    return n


def _hazard(g, hz, sites, surface):
    kind = hz[0]
    if kind == "snow":
        for i, (centre, size, is_snow) in enumerate(hz[1]):
            n = g.add(Node("SnowZone" if i == 0 else f"SnowZone{i + 1}", pos=centre))
            trigger(n, size)
            n.components.append(schema.snow_zone(is_snow))
    elif kind == "water":
        n = _marker(g, "WaterHazard", hz[1], 0, "CollisiionDetection")
        trigger(n, hz[2])
    elif kind == "waterfall":
        n = g.add(Node("WaterfallSplash", pos=hz[1]))
        trigger(n, hz[2])
        sound = n.add(Node("WaterfallSound", node_id=f"{g.name}WaterfallSound"))
        sound.components.append(schema.audio_source(WATERFALL_CLIP, loop=True))
        n.components.append(schema.waterfall_splash(sound.node_id))
    elif kind == "dropzone":
        # The sound stands beside the zone, not in it: the zone removes itself when it fires.
        sound = g.add(Node("DropSound", pos=hz[1], node_id=f"{g.name}DropSound"))
        sound.components.append(schema.audio_source(DROP_CLIP))
        n = g.add(Node("DropZone", pos=hz[1]))
        trigger(n, hz[2])
        n.components.append(schema.object_drop(sound.node_id))
    elif kind in ("stones", "landslide"):
        site = sites[hz[1]]
        name, waits = (("FallingStones", "StoneHit") if kind == "stones"
                       else ("Landslide", "LandSliding"))
        n = _marker(g, name, site.pos, site.yaw, waits)
        trigger(n, (12, 6, 30), (0, 3, 0))
        _marker(n, "Rocks", _local(site, site.info["rocks"]))
    elif kind == "traffic":
        rail_and_road.traffic(g, hz, surface)
    elif kind == "held_cars":
        rail_and_road.held_cars(g, hz[1], surface)
    elif kind == "pedestrians":
        _path(g, "Pedestrians", hz[1], surface, "collideWithHumen")
    elif kind == "obstacles":
        n = _marker(g, "Obstacles", (0, 0, 0), 0, "Colliding")
        for i, (x, z) in enumerate(hz[1]):
            h = box(n, f"Hurdle{i + 1}", (x, surface(x, z) + 0.5, z), (1.0, 1.0, 1.0), "barrier",
                    tag="hurdle", kind="hurdle")
            h.components.append(schema.rigidbody(HURDLE_MASS))
    elif kind == "police":
        x, z, yaw = hz[1]
        n = _marker(g, "PoliceCar", (x, surface(x, z), z), yaw)
        box(n, "Body", (0, 0.8, 0), (1.9, 1.4, 4.6), "police", collider=False)
    else:
        raise ValueError(f"unknown hazard {kind}")


def _prop(g, p, sites, surface):
    kind, where = p
    if kind == "parked_car":
        x, z, yaw = where
        n = _marker(g, "ParkedCar", (x, surface(x, z), z), yaw)
        box(n, "Body", (0, 0.8, 0), (1.9, 1.4, 4.4), "car_parked", kind="prop")
    elif kind == "chappe23":
        site = sites[where]
        n = _marker(g, "ArmyTruck", site.pos, site.yaw, tag="chappe23")
        box(n, "Body", (0, 1.7, 0), (2.6, 3.2, 8), "army_green", collider=False)
    else:
        raise ValueError(f"unknown prop {kind}")


# ---------------------------------------------------------------------------------------------
# Times and rewards

# Steps whose component hands the guidance arrow over to the bay (a passenger aboard, a truck
# taken over, a trailer hitched, troops aboard): the arrow points at them first. At any other
# first step (fuel, gate, checkpost...) nothing would switch it, so it points at the bay.
GUIDED_STEPS = {"stop": "BusStop", "switch": "TruckSwitch", "trailer": "Trailer",
                "boarding": "ArmyBoarding"}


def guidance_stop(level):
    """What the level's guidance arrow points at first, as a path under the level's group."""
    if level.steps and level.steps[0][0] in GUIDED_STEPS:
        return GUIDED_STEPS[level.steps[0][0]]
    return "DestinationBay"


# Seconds the scenario autopilot takes from the objective dialog's OK to standing in the bay
# (tests/scenarios/level/route_levelN.jsonl print it), a check on the time each level allows. It
# drives at a careful driver's 30 km/h and waits at each objective as long as it asks. Level 6
# includes the fuel stop, which adds 50 s to the clock.
DRIVEN = {1: 44, 2: 108, 3: 93, 4: 107, 6: 151, 8: 103, 14: 118}


def route_length(level):
    return sum(math.dist(a, b) for a, b in zip(level.route, level.route[1:]))


def time_for(level):
    drive = level.length / CAREFUL_SPEED
    stand = (sum(DWELL[k] for k, _ in level.steps) + DESTINATION_DWELL +
             sum(HAZARD_DWELL.get(h[0], 0) for h in level.hazards))
    t = drive * DRIVE_SLACK + stand + BASE_SLACK
    t = int(math.ceil(t / 10.0) * 10)
    return max(TIME_RANGE[0], min(TIME_RANGE[1], t)), drive, stand


def reward_for(n, count):
    return round(REWARD_FIRST + (REWARD_LAST - REWARD_FIRST) * (n - 1) / (count - 1))
