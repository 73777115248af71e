"""The 25 career levels: where each starts, the route it asks for, what stands along it.

Each level is a small table of steps placed on the map's named sites. The generator turns a level
into its object group (spawn point, destination bay, markers for the objective and hazard
components), measures its route on the real road surfaces, and derives its time from that length.
"""

import math

import schema
from geometry import PAINT, Node, box, trigger

# A careful driver: about 30 km/h, with the standing time each objective takes.
CAREFUL_SPEED = 30 / 3.6
DRIVE_SLACK = 1.2
BASE_SLACK = 15.0
DWELL = {"stop": 12, "drop": 12, "boarding": 15, "fuel": 10, "checkpost": 6, "gate": 8,
         "crossing": 15, "switch": 10, "trailer": 15, "warning": 3}
DESTINATION_DWELL = 6
TIME_RANGE = (60, 240)
REWARD_FIRST, REWARD_LAST = 200, 2000

# Hurdles are light enough for a bus to shove along.
HURDLE_MASS = 40.0
# What a drop zone plays when a hurdle lands in it.
DROP_CLIP = "crash"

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

# Snow zones cover the hill climb and the plateau road; the climb rises 12 m over 240 m.
SNOW_CLIMB = ("snow", (-650, 6.5, 430), (16, 18, 260))
SNOW_PLATEAU = ("snow", (-730, 13.5, 700), (180, 8, 24))
RIVER_WATER = ("water", (550, -1.5, 450), (800, 4, 40))

LEVELS = [
    Level(1, "From the depot to the kerb", "sunny", (-260, -150, 0),
          [(-260, -150), (-260, -3), (-127, -3), (-120, -8)], [], "main_s1"),
    Level(2, "First passenger", "sunny", (-300, -3, 90),
          [(-300, -3), (82, -6), (90, -8), (98, -6), (172, -3), (172, 247), (110, 254),
           (100, 257)],
          [("stop", "main_s2")], "north_n2",
          hazards=[("traffic", [(340, 3), (-340, 3)]), ("traffic", [(177.5, -240), (177.5, 240)])]),
    Level(3, "Night parking in town", "night", (2.5, -200, 0),
          [(2.5, -200), (2.5, 247), (238, 247.5), (249, 245.2), (262, 243)], [], "north_s3",
          hazards=[("traffic", [(-2.5, 240), (-2.5, -240)]),
                   ("held_cars", [(172.5, 240), (172.5, 262)]),
                   ("traffic", [(340, 252.5), (-340, 252.5)])],
          props=[("parked_car", (273.5, 243, 90))]),
    Level(4, "Over the snow line to the lodge", "snowy", (-650, 60, 0),
          [(-650, 60), (-650, 700), (-760, 700), (-760, 718)],
          [("checkpost", "hill_checkpost"), ("warning", "hill_warning")], "lodge_bay",
          hazards=[SNOW_CLIMB, SNOW_PLATEAU]),
    Level(5, "Airport transfer and the chase", "scene light", (180, -3, 90),
          [(180, -3), (252, -6), (260, -8), (268, -6), (350, -4), (747, -4), (747, -430),
           (742, -440), (747, -452), (747, -615), (620, -617), (600, -613)],
          [("stop", "main_s3"), ("drop", "airport_drop")], "south_layby",
          hazards=[("police", (747.5, -330, 180))]),
    Level(6, "Night run down the highway", "night", (-100, -3, 90),
          [(-100, -3), *FUEL_DETOUR, (880, -2), (900, 14), (900, 30)],
          [("fuel", "fuel_lane")], "rest_bay1",
          hazards=[("traffic", [(940, 4), (360, 4)]), ("traffic", [(360, -4), (940, -4)])]),
    Level(7, "The crossing and the hills in a storm", "snowy + rainy day", (-650, -450, 0),
          [(-650, -450), (-650, 700), (-790, 700), (-790, 718)],
          [("crossing", "crossing_west")], "lodge_bay2",
          hazards=[("landslide", "hill_landslide"), SNOW_CLIMB, SNOW_PLATEAU]),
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
          hazards=[("pedestrians", [(-639, 155), (-639, 185)]), SNOW_CLIMB]),
    Level(13, "Fuel, then the airport car park", "rainy day", (380, -4, 90),
          [(380, -4), *FUEL_DETOUR, (747, -4), (747, -352), (725, -358), (705, -360),
           (705, -370)],
          [("fuel", "fuel_lane")], "airport_carpark",
          hazards=[("held_cars", [(757, -2.5), (757, -20)]), ("traffic", [(360, 4), (940, 4)]),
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
          hazards=[("traffic", [(340, 3), (-340, 3)]), ("traffic", [(940, 4), (360, 4)])]),
    Level(18, "Passengers for the mountain", "rainy night", (60, 407.5, 90),
          [(60, 407.5), (186, 406.5), (200, 403), (214, 406.5), (240, 408), (250, 420), (250, 635),
           (10, 633), (-10, 628)],
          [("stop", "river_s1")], "mountain_layby",
          hazards=[("stones", "mountain_climb")]),
    Level(19, "Troops through the snow outpost", "snowy", (-650, 140, 0),
          [(-650, 140), (-650, 248), (-630, 265), (-627, 277), (-630, 292), (-647, 303),
           (-650, 315), (-650, 700), (-812, 700), (-840, 692), (-860, 690)],
          [("boarding", "snow_camp"), ("gate", "outpost_gate")], "outpost_bay",
          hazards=[SNOW_CLIMB, SNOW_PLATEAU]),
    Level(20, "Storm on the mountain", "rainy night", (700, 412.5, 270),
          [(700, 412.5), (250, 412.5), (250, 635), (-300, 635), (-300, 700), (-280, 715),
           (-280, 730)], [], "summit_bay2",
          hazards=[RIVER_WATER, ("landslide", "mountain_climb2")]),
    Level(21, "Airport run", "sunny", (60, -622.5, 90),
          [(60, -622.5), (192, -625), (200, -627), (208, -625), (260, -622.5), (748, -622),
           (748, -450), (742, -440), (748, -430), (748, 4), (700, 5), (680, 10)],
          [("stop", "south_stop"), ("drop", "airport_drop")], "highway_n1",
          hazards=[("police", (752.5, -520, 0)), ("traffic", [(940, 4), (360, 4)]),
                   ("traffic", [(745, -610), (745, -10)])]),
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
                   ("traffic", [(940, 412.5), (10, 412.5)]),
                   ("held_cars", [(597.5, 380), (597.5, 398)]),
                   ("waterfall", (175, 4, 430), (40, 8, 20)),
                   RIVER_WATER,
                   ("stones", "river_rock"),
                   ("landslide", "army_bank"),
                   ("snow", (400, 3, 410), (60, 8, 16)),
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
        n = _marker(g, "FuelStation", pos, yaw, "GasFillingHandler")
        trigger(n, (5, 3, 20), (0, 1.5, 0))
    elif kind == "checkpost":
        n = _marker(g, "Checkpost", pos, yaw, "CheckpostTrigger")
        trigger(n, (10, 4, 6), (0, 2, -6))
        arm = _marker(n, "CheckpostBarrier", (0, 0, 0))
        box(arm, "Arm", (0, 1.0, 0), (10, 0.15, 0.15), "barrier", collider=False)
    elif kind == "gate":
        n = _marker(g, "ArmyGate", pos, yaw, "CheckPointAtEntrance")
        trigger(n, (10, 4, 10), (0, 2, -10))
        arm = _marker(n, "GateBarrier", (0, 0, 0))
        box(arm, "Arm", (0, 1.1, 0), (11, 0.2, 0.2), "barrier", collider=False)
    elif kind == "warning":
        n = _marker(g, "WarningSign", pos, yaw, "RemoveWarning")
        trigger(n, (10, 4, 8), (0, 2, 0))
        box(n, "Sign", (6.5, 2.2, 0), (0.1, 1.2, 1.2), "sign_warning", (0, 0, 45),
            collider=False)
        box(n, "Post", (6.5, 1.0, 0), (0.12, 2.0, 0.12), "metal", collider=False)
    elif kind == "crossing":
        track_z = site.info["track_z"]
        n = _marker(g, "LevelCrossing", pos, 0, "TrainMovement")
        t = _marker(n, "CrossingTrigger", (0, 0, -12))
        trigger(t, (10, 4, 8), (0, 2, 0))
        _marker(n, "TrainStart", (-400, 0.35, track_z - pos[2]), 90)
        _marker(n, "TrainEnd", (400, 0.35, track_z - pos[2]), 90)
        train = _marker(n, "Train", (-400, 0.35, track_z - pos[2]), 90)
        box(train, "Engine", (0, 2.2, 0), (3.0, 3.8, 16), "train", collider=False)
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
        n = _marker(g, "SnowZone", hz[1], 0, "snowhandler")
        trigger(n, hz[2])
    elif kind == "water":
        n = _marker(g, "WaterHazard", hz[1], 0, "CollisiionDetection")
        trigger(n, hz[2])
    elif kind == "waterfall":
        n = _marker(g, "WaterfallSplash", hz[1], 0, "waterFallSplash")
        trigger(n, hz[2])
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
        _path(g, "TrafficCars", hz[1], surface, "StopMovingCars")
    elif kind == "held_cars":
        _path(g, "HeldCars", hz[1], surface, "StopAndStartCar")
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

def route_length(level):
    return sum(math.dist(a, b) for a, b in zip(level.route, level.route[1:]))


def time_for(level):
    drive = level.length / CAREFUL_SPEED
    stand = sum(DWELL[k] for k, _ in level.steps) + DESTINATION_DWELL
    t = drive * DRIVE_SLACK + stand + BASE_SLACK
    t = int(math.ceil(t / 10.0) * 10)
    return max(TIME_RANGE[0], min(TIME_RANGE[1], t)), drive, stand


def reward_for(n, count):
    return round(REWARD_FIRST + (REWARD_LAST - REWARD_FIRST) * (n - 1) / (count - 1))
