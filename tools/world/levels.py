"""The 25 career levels: where each starts, the route it asks for, what stands along it.

Each level is a small table of steps placed on the map's named sites. The generator turns a level
into its object group (spawn point, destination bay, markers for the objective and hazard
components), measures its route on the real road surfaces, and derives its time from that length.
"""

import math

from tools.world import geometry, rail_and_road, schema
from tools.world.geometry import CUBE_TRIANGLES, PAINT, WORLD, Node, box, cone, trigger
from tools.world.world_map import SNOW_LINE_Z, Site

# A careful driver: about 30 km/h, with the standing time each objective takes. A passenger stop
# or drop-off costs about 16 s: braking into it and pulling away, the bar's 3.3 s and the 6 s
# cut-scene. A switch bay about 20 s: into the bay, the bar, the 4.5 s change, away in the slower
# lorry. A trailer about 35 s: past it, pulling in ahead, backing onto the drawbar at walking pace,
# the objective, and the heavier rig away. The driving is reckoned at SLOWEST_SHARE of that speed,
# so that a slower driver (21 km/h, the variation sweep's slowest) still gets there in time.
CAREFUL_SPEED = 30 / 3.6
SLOWEST_SHARE = 0.7
DRIVE_SLACK = 1 / SLOWEST_SHARE
BASE_SLACK = 15.0
DWELL = {"stop": 16, "drop": 16, "boarding": 30, "fuel": 10, "checkpost": 6, "gate": 8,
         "crossing": 15, "switch": 20, "trailer": 35, "warning": 3}
DESTINATION_DWELL = 6
# Hazards that are driven through at a crawl: a weave between loose hurdles, the far lane round
# the stones that come down on the bus's own.
HAZARD_DWELL = {"obstacles": 10, "stones": 5}
TIME_RANGE = (60, 300)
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

# The passenger stops: the painted area the bus stands in (width, length), where the cut-scene
# camera stands (metres right of, ahead of and above the stop) and the point it looks at. With the
# bus standing in the middle of the stop its front door is DOOR (right, ahead) of the stop's
# centre; the passenger walks at PASSENGER_SPEED or faster, so that her walk takes WALK_TIME and
# ends inside the 6 s clip of the cut-scene bus.
STOP_MARK = (3.6, 13.6)
STOP_VOLUME = (4, 3, 14)
STOP_CAMERA = (-6.5, 15, 4.0)
STOP_CAMERA_AIM = (2.0, 3.5, 1.3)
DOOR = (1.3, 5.7)
PASSENGER_SPEED = 1.4
WALK_TIME = 5.0
PASSENGER_CLIP = "passenger/Take 001"
PASSENGER_COATS = ("coat_red", "coat_teal", "coat_plum")
# The troops' boarding: the bus stands in the painted bay facing `heading` (the way the routes
# arrive; `at` moves the place onto their line), the squad waits in a file on its kerb side
# (right, ahead of the bay's centre) and each man marches square at the front door at DOOR and on
# in; the volume along the bus's kerb side seats him as he reaches it. The boarding point is a
# strip (width, height, length) across the bay at ahead BOARDING_STRIP: the bus's frame can only
# cover it while the line the soldiers march along crosses the bus's side, so wherever its bar
# fills and the bus is held, they reach it. The camera stands behind them (right, ahead, up)
# looking at the door.
BOARDING_PLACES = {"parade_boarding": (270, (660, 648)), "snow_camp": (0, None)}
BOARDING_VOLUME = (4, 3, 1.0)
BOARDING_STRIP = 5.2
SQUAD = [(6.0, 3.6), (6.0, 5.7), (6.0, 7.8)]
BOARDING_WALK = [(2.7, DOOR[1]), (-2.8, DOOR[1])]
BOARDING_CAMERA = (10.5, -4.0, 3.2)
BOARDING_CAMERA_AIM = (3.0, 5.0, 1.2)
BOARDING_LINES = ("voice_board_mount", "voice_board_aboard", "voice_board_depart")
SOLDIER_TEMPLATE = "soldier"
# Where the police car's camera stands in the car's frame, looking back at it.
POLICE_CAMERA = (5, 3, 16)
SIREN_CLIP = "siren"
SPLASH_CLIP = "splash"

# Stones and landslides come down from above the road once the bus drives into a volume this far
# before the place they land, so a careful driver sees them fall ahead and can go round them.
# Stones fall on the bus's lane; the slide's rocks on the far lane and the verge.
ROCKFALL_AHEAD = 28
# Falling stones warn further off: the volume lies this far before them (closer only where the
# level starts nearer), its sign's lamps blink and the rock face rumbles, and the stones come down
# STONES_FALL_DELAY s later, so that they land far enough ahead to be seen over the bus's roof
# from the chase view. A careful driver slows and goes round them in the far lane.
STONES_WARN_AHEAD = 80
STONES_FALL_DELAY = 1.0
STONES_RUMBLE_CLIP = "thunder"  # the rumble of a rock face giving way
# Their sign stands this far past the volume, on the verge ahead of the driver as it lights.
STONES_SIGN_PAST = 30
ROCKFALL_LIFT = 10      # they start at least this high above the road
STONE_SIZE = 1.6
STONE_MASS = 250.0
SLIDE_ROCK_MASS = 80.0  # light enough for the bus to shove off the road
LANE = 2.5              # a lane's middle from the road's middle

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


class At(tuple):
    """A point of a level's route where one drive of its route scenario ends
    (tools/career/make_routes.py): at `target`, an object of the level's group where the bus
    stands for an objective (the point is where it stands), or without a target at the point
    itself; with `reverse` the bus backs onto it. `road=False` keeps it off the road route (a
    manoeuvre). The route's last point is the destination bay, where the last drive ends."""

    def __new__(cls, x, z, target=None, reverse=False, road=True):
        point = super().__new__(cls, (x, z))
        point.target, point.reverse, point.road, point.line = target, reverse, road, True
        return point


class Corner(tuple):
    """A corner of the road route that the driven line rounds off: the length and the checks
    count it, the autopilot never aims at it."""
    road, line = True, False

    def __new__(cls, x, z):
        return super().__new__(cls, (x, z))


class Cut(tuple):
    """A point of the driven line off the road route: where the autopilot cuts a corner, keeps
    to a lane or pulls into a lay-by."""
    road, line = False, True

    def __new__(cls, x, z):
        return super().__new__(cls, (x, z))


class Level:
    def __init__(self, n, title, weather, spawn, route, steps, destination, hazards=(), props=()):
        self.n = n
        self.title = title
        weather_presets(weather)
        self.weather = weather
        self.spawn = spawn            # (x, z, yaw)
        # [(x, z), ...] from the spawn to the destination bay, written once for both of its
        # uses: `route`, along the roads (its length gives the time, the world checks it), and
        # `line`, the way the route scenario's autopilot drives it (with its At points). A plain
        # point is on both, a Corner on the road route only, a Cut on the line only.
        self.route = [p for p in route if getattr(p, "road", True)]
        self.line = [p for p in route if getattr(p, "line", True)]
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
# The river's volume stays below the bridges' roadway, so only a bus that leaves the road meets it.
RIVER_WATER = ("water", (550, -2.0, 450), (800, 3.4, 40))

# The objective dialog's sentence of a level, built from its steps in order (English, Chinese).
OBJECTIVE_STEPS = {
    "stop": ("pick up the passenger at the bus stop", "在公交站接上乘客"),
    "drop": ("drop her at the airport", "把她送到机场"),
    "fuel": ("fill up at the gas station", "在加油站加满油"),
    "gate": ("wait for the army gate to open", "等待军营大门打开"),
    "checkpost": ("stop at the checkposts", "在检查站停车"),
    "boarding": ("let the soldiers board", "让士兵上车"),
    "switch": ("change into the truck", "换乘卡车"),
    "trailer": ("hitch the trailer", "挂上拖车"),
    "crossing": ("wait at the level crossing", "在铁路道口等候"),
    "warning": ("mind the warning signs", "注意警示标志"),
}
OBJECTIVE_END = ("park in the marked bay before the time runs out", "在时间用完前停进标记的车位")


def objective(level):
    """(English, Chinese) of the level's objective sentence."""
    kinds = []
    for kind, _ in level.steps:
        if kind not in kinds:
            kinds.append(kind)
    en = [OBJECTIVE_STEPS[k][0] for k in kinds] + [OBJECTIVE_END[0]]
    zh = [OBJECTIVE_STEPS[k][1] for k in kinds] + [OBJECTIVE_END[1]]
    first = en[0][0].upper() + en[0][1:]
    english = first + "." if len(en) == 1 else (
        ", ".join([first] + en[1:-1]) + ", then " + en[-1] + ".")
    return english, "，".join(zh) + "。"


LEVELS = [
    Level(1, "From the depot to the kerb", "sunny", (-260, -150, 0),
          [(-260, -150), (-260, -3), (-127, -3), (-120, -8)], [], "main_s1"),
    Level(2, "First passenger", "sunny", (-300, -3, 90),
          [(-300, -3), (82, -6), At(90, -8, "BusStop"), (98, -6), (177.5, -3), (177.5, 252.5),
           (110, 254), (100, 257)],
          [("stop", "main_s2")], "north_n2",
          hazards=[("traffic", [(160, 3), (-340, 3)], 3),
                   ("traffic", [(172.5, 240), (172.5, 15)], 2)]),
    # The north street's cars end 40 m short of the crossroads: one halted there for the bus
    # (they halt within 50 m of it) would stand where the bus's nose swings as it turns right.
    Level(3, "Night parking in town", "night", (2.5, -200, 0),
          [(2.5, -200), (2.5, 247), (238, 247.5), (249, 245.2), (262, 243)], [], "north_s3",
          hazards=[("traffic", [(-2.5, 240), (-2.5, -240)], 2),
                   ("held_cars", [(177.5, 239, 0), (177.5, 232, 0)]),
                   ("traffic", [(340, 252.5), (40, 252.5)], 2)],
          props=[("parked_car", (273.5, 243, 90))]),
    Level(4, "Over the snow line to the lodge", "snowy", (-650, 60, 0),
          [(-650, 60), (-650, 700), Cut(-748, 700), Corner(-760, 700), Cut(-760, 711),
           (-760, 718)],
          [("checkpost", "hill_checkpost"), ("warning", "hill_warning")], "lodge_bay",
          hazards=[SNOW_HILLS_FROM_INSIDE]),
    Level(5, "Airport transfer and the chase", "scene light", (180, -3, 90),
          [(180, -3), (252, -6), At(260, -8, "BusStop"), (268, -6), (350, -4), (747, -4),
           (747, -430), At(742, -440, "DropPoint"), (747, -452), (747, -615),
           (620, -617), (600, -613)],
          [("stop", "main_s3"), ("drop", "airport_drop")], "south_layby",
          hazards=[("police", (747.5, -330, 180))]),
    Level(6, "Night run down the highway", "night", (-100, -3, 90),
          [(-100, -3), *FUEL_DETOUR, (880, -2), (900, 14), (900, 30)],
          [("fuel", "fuel_lane")], "rest_bay1",
          hazards=[("traffic", [(860, 4), (360, 4)], 4, 12)]),
    Level(7, "The crossing and the hills in a storm", "snowy + rainy day", (-650, -450, 0),
          [(-650, -450), Cut(-647.5, -440), Cut(-647.5, 690), (-650, 700), Cut(-778, 700),
           Corner(-790, 700), Cut(-790, 711), (-790, 718)],
          [("crossing", "crossing_west")], "lodge_bay2",
          hazards=[("landslide", "hill_landslide"), SNOW_HILLS_FROM_BELOW]),
    Level(8, "Through the army gate at night", "night", (602.5, 100, 0),
          [(602.5, 100), (602.5, 716), (545, 722), (540, 760)],
          [("gate", "army_gate")], "hangar_bay"),
    Level(9, "Along the river in the rain", "rainy day", (900, 412.5, 270),
          [(900, 412.5), (205, 412.5), (180, 421.5)], [], "lookout_bay",
          hazards=[RIVER_WATER, ("waterfall", (175, 4, 430), (40, 8, 20))]),
    Level(10, "Mountain road in the dark", "rainy night", (250, 480, 0),
          [(250, 480), (250, 635), Cut(230, 633), Cut(-290, 633), Corner(-300, 635),
           Cut(-300, 645), (-300, 700), (-320, 715), (-320, 730)], [],
          "summit_bay",
          hazards=[("stones", "mountain_climb"), ("stones", "mountain_climb2")]),
    Level(11, "Troops to the helipad", "sunny", (600, 600, 0),
          [(600, 600), (600, 608), (640, 620), (720, 620), (735, 640), (720, 650), (660, 650),
           (620, 650), (600, 665), (600, 716), (695, 721), (700, 745)],
          [("boarding", "parade_boarding")], "helipad_bay"),
    Level(12, "A stop in the hills", "snowy", (-650, 100, 0),
          [(-650, 100), Cut(-647.5, 130), Cut(-643.5, 150), Corner(-647, 160),
           At(-643, 170, "BusStop"), (-647, 180), (-650, 210), (-650, 590), (-630, 620)],
          [("stop", "hills_stop")], "viewpoint_bay",
          hazards=[("pedestrians", [(-640.4, 155), (-640.4, 185)]), SNOW_HILLS_FROM_INSIDE]),
    Level(13, "Fuel, then the airport car park", "rainy day", (380, -4, 90),
          [(380, -4), *FUEL_DETOUR, Cut(740, -4), Corner(747, -4), Cut(746, -12), (747, -352),
           (725, -358), (705, -360), (705, -370)],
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
          [(600, 60), (602, 140), At(607, 150, "TruckSwitch"), (602, 165), (602.5, 716),
           (880, 720), (890, 700), (890, 660)],
          [("switch", "army_layby1"), ("gate", "army_gate")], "motorpool_bay"),
    # Past the trailer in its lane, pulling in only ahead of its drawbar: a lorry 1 m wide of
    # the line still clears it.
    Level(16, "Hauling supplies", "rainy day", (602.5, 200, 0),
          [(602.5, 200), Cut(602.5, 304), Corner(602.5, 316), Cut(607, 322),
           At(607, 334, road=False), At(607, 309.45, "FrontPos", reverse=True, road=False),
           Cut(607, 322), Cut(602.5, 345), (602.5, 716), (795, 722), (800, 790)],
          [("trailer", "army_layby2"), ("gate", "army_gate")], "depot_supply_bay"),
    Level(17, "Crossing, fuel and the highway", "sunny", (-177.5, -450, 0),
          [(-177.5, -450), (-177.5, -3), (350, -4), *FUEL_DETOUR, (650, -5), (660, -10)],
          [("crossing", "crossing_town"), ("fuel", "fuel_lane")], "highway_s2",
          hazards=[("traffic", [(340, 3), (-340, 3)], 3), ("traffic", [(940, 4), (360, 4)], 2, 12)]),
    # Onto the mountain road in the far lane, wide of the cliff's corner at (230, 640).
    Level(18, "Passengers for the mountain", "rainy night", (60, 407.5, 90),
          [(60, 407.5), (186, 406.5), At(200, 403, "BusStop"), (214, 406.5), (240, 408),
           (250, 420), Cut(250, 622), Corner(250, 635), Cut(240, 633.5), (10, 633), (-10, 628)],
          [("stop", "river_s1")], "mountain_layby",
          hazards=[("stones", "mountain_climb")]),
    Level(19, "Troops through the snow outpost", "snowy", (-650, 140, 0),
          [(-650, 140), (-650, 248), (-630, 265), (-627, 277), (-630, 292), (-647, 303),
           (-650, 315), (-650, 700), (-812, 700), (-840, 692), (-860, 690)],
          [("boarding", "snow_camp"), ("gate", "outpost_gate")], "outpost_bay",
          hazards=[SNOW_HILLS_FROM_INSIDE]),
    # Onto the mountain road in the far lane, wide of the cliff's corner at (230, 640), and
    # over into the near lane once past it.
    Level(20, "Storm on the mountain", "rainy night", (700, 412.5, 270),
          [(700, 412.5), Cut(266, 412.5), Cut(257, 414), Corner(250, 412.5), Cut(251, 420),
           Cut(250, 428), Cut(250, 622), Corner(250, 635), Cut(240, 633.5), Cut(200, 636),
           Cut(-290, 636), Corner(-300, 635), Cut(-300, 645), (-300, 700), (-280, 715),
           (-280, 730)], [], "summit_bay2",
          hazards=[RIVER_WATER, ("landslide", "mountain_climb2")]),
    Level(21, "Airport run", "sunny", (60, -622.5, 90),
          [(60, -622.5), (192, -625), At(200, -627, "BusStop"), (208, -625), (260, -622.5),
           (748, -622), (748, -450), At(742, -440, "DropPoint"), (748, -430), (748, 4),
           (700, 5), (680, 10)],
          [("stop", "south_stop"), ("drop", "airport_drop")], "highway_n1",
          hazards=[("police", (752.5, -520, 0)), ("traffic", [(740, -617.5), (-640, -617.5)], 4)]),
    # Past the trailer as in level 16.
    Level(22, "Truck, trailer and the gate", "night", (400, -4, 90),
          [(400, -4), (597, -4), (602, 8), Cut(602, 130), Corner(602, 140),
           At(607, 150, "TruckSwitch"), Corner(602, 165), Cut(602, 168), Cut(602.5, 304),
           Corner(602.5, 316), Cut(607, 322),
           At(607, 334, road=False), At(607, 309.45, "FrontPos", reverse=True, road=False),
           Cut(607, 322), Cut(602.5, 345), (602.5, 716), (795, 722), (800, 790)],
          [("switch", "army_layby1"), ("trailer", "army_layby2"), ("gate", "army_gate")],
          "depot_supply_bay"),
    Level(23, "The truck that will not wait", "scene light", (602.5, 540, 0),
          [(602.5, 540), (604, 612), (640, 620), (720, 620), (735, 640), (720, 650), (660, 650),
           (620, 650), (600, 665), (600, 716), (545, 722), (540, 760)],
          [("boarding", "parade_boarding")], "hangar_bay",
          props=[("chappe23", "parade_truck")]),
    Level(24, "Stop, fuel, gate and crossing", "scene light", (100, -3, 90),
          [(100, -3), (252, -6), (260, -8), (268, -6), (350, -4), *FUEL_DETOUR, (747, -4),
           Cut(747.5, -100), Cut(752.5, -120), Cut(752.5, -155), Cut(747.5, -175),
           Corner(747, -505), Cut(747.5, -505), (770, -515), (800, -520)],
          [("stop", "main_s3"), ("fuel", "fuel_lane"), ("gate", "airport_gate"),
           ("crossing", "crossing_airport")], "cargo_bay",
          hazards=[("stones", "airport_cutting"), ("pedestrians", [(252, -15), (268, -15)])]),
    Level(25, "The whole line", "scene light", (60, 407.5, 90),
          [(60, 407.5), Cut(88, 407.5), Cut(104, 412), Cut(142, 412), Cut(162, 407.5),
           (186, 406.5), At(200, 403, "BusStop"), (214, 406.5), Cut(580, 407.5),
           Cut(592, 409.5), Corner(597.5, 407.5), Cut(599, 416), Corner(602.5, 420),
           Cut(600, 426), Cut(600, 474), Cut(602.5, 490), (602.5, 605), (640, 620),
           (720, 620), (735, 640), Corner(720, 650), Cut(720, 648), Corner(660, 650),
           Cut(660, 648), Corner(620, 650), Cut(620, 648), (600, 665), (600, 716),
           (690, 720), (700, 722.5), (730, 717.5), (745, 720), (795, 722), (800, 790)],
          [("stop", "river_s1"), ("gate", "army_gate"), ("boarding", "parade_boarding")],
          "depot_supply_bay",
          hazards=[("pedestrians", [(192, 400.4), (208, 400.4)]),
                   ("traffic", [(575, 412.5), (230, 412.5)], 3),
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

    kinds = [k for k, _ in level.steps]
    if ("drop" in kinds) != any(hz[0] == "police" for hz in level.hazards):
        raise ValueError(f"level {level.n}: a drop-off and a police car go together")
    for kind, name in level.steps:
        _step(g, kind, sites[name], sites)
    for hz in level.hazards:
        _hazard(g, hz, sites, surface)
    for p in level.props:
        _prop(g, p, sites, surface)

    dest = sites[level.destination]
    _wire_switch(g, dest)
    _wire_trailer(g, dest)
    _check_point(g, dest)
    bay = g.add(Node("DestinationBay", pos=dest.pos, rot=(0, dest.yaw, 0), tag="Destination",
                     comment="The gameplay scene gives the bay its fill bar"))
    trigger(bay, (4, 3, 14), (0, 1.5, 0))
    bay.components.append({"type": "ParkingScript"})
    bay_marking(bay, -1 if dest.info.get("side") == "left" else 1)
    if "stop" in kinds:
        # Where she is going: the drop-off when the level has one, else the bay.
        _passenger_destination(g, sites[dict(level.steps)["drop"]] if "drop" in kinds else dest)
    # The way the level is meant to be driven, from the spawn to the bay, on the ground: the
    # mini-map draws what is left of it ahead of the bus.
    route = g.add(Node("Route"))
    route.components.append(schema.waypoint_path(
        [(round(x, 3), round(surface(x, z), 3), round(z, 3)) for x, z in level.route]))
    return g



def _step(g, kind, site, sites):
    pos, yaw = site.pos, site.yaw
    if kind == "stop":
        _bus_stop(g, site)
    elif kind == "drop":
        _drop_off(g, site)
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
        _boarding(g, site)
    elif kind == "switch":
        _truck_switch(g, site)
    elif kind == "trailer":
        _trailer(g, site)
    else:
        raise ValueError(f"unknown step {kind}")


def _boarding(g, site):
    """The troops' boarding place: the point the bus stands in (its full bar starts the boarding
    on the controller above it), the squad lined up on the bus's kerb side, each with his way to
    the front door, the camera that films them walking in and the sergeant's lines."""
    heading, at = BOARDING_PLACES[site.name]
    x, y, z = site.pos
    if at:
        x, z = at
    frame = Site(site.name, (x, y, z), heading, site.kind)
    n = g.add(Node("ArmyBoarding", pos=(x, y, z), rot=(0, heading, 0)))
    bay_marking(n.add(Node("BoardingBay")), -1)
    p = n.add(Node("BoardingPoint", pos=(0, 0, BOARDING_STRIP)))
    trigger(p, BOARDING_VOLUME, (0, BOARDING_VOLUME[1] / 2, 0))
    p.components.append({"type": "parkingAtPoint"})
    squad = n.add(Node("Soldiers"))
    soldiers = []
    for i, (right, ahead) in enumerate(SQUAD):
        walk = g.add(Node(f"SoldierWalk{i + 1}", node_id=_id(g, site, f"Walk{i + 1}")))
        walk.components.append(schema.waypoint_path(
            _site_point(frame, r, a) for r, a in BOARDING_WALK))
        who = squad.add(Node(f"Soldier{i + 1}", pos=(right, 0, ahead), rot=(0, -90, 0),
                             template=SOLDIER_TEMPLATE, node_id=_id(g, site, f"Soldier{i + 1}"),
                             overrides={":PathFollower.path": schema.ref(walk.node_id)}))
        soldiers.append(who.node_id)
    voices = []
    for i, clip in enumerate(BOARDING_LINES):
        v = n.add(Node(f"VoiceOver{i + 1}", node_id=_id(g, site, f"Voice{i + 1}")))
        v.components.append(schema.audio_source(clip))
        voices.append(v.node_id)
    right, ahead, lift = BOARDING_CAMERA
    cam_at = _site_point(frame, right, ahead, lift)
    aim = _site_point(frame, *BOARDING_CAMERA_AIM)
    cam = g.add(Node("BoardingCamera", pos=cam_at, rot=_looking(cam_at, aim), active=False,
                     node_id=_id(g, site, "Camera")))
    cam.components.append(schema.camera(50, 1500, depth=1))
    n.components.append(schema.army_boarding(cam.node_id, soldiers, voices))


def _check_point(g, dest):
    """The resume of a level restarted past its "Chekpoint" (the truck taken over, the trailer
    hitched): the first phase's vehicle goes, the second phase's waits at the checkpoint and the
    final parking is marked. The gameplay scene names the bus as the first phase's vehicle of a
    switch level; a trailer level's is its tractor."""
    checkpoints = [c for c in g.children if c.name == "Chekpoint"]
    # A level with two (truck and trailer) has to say which phase it resumes in first.
    if len(checkpoints) != 1:
        return
    checkpoint = checkpoints[0]
    trailer = any(c.name == "Trailer" for c in g.children)
    if trailer:
        start_id = f"{g.name}Tractor"
        truck = g.add(Node("EndTruck", pos=checkpoint.pos, rot=checkpoint.rot, active=False,
                           node_id=f"{g.name}EndTruck", template="army_rig"))
    else:
        start_id = f"{g.name}StartTruck"
        g.add(Node("StartTruck", pos=checkpoint.pos, rot=checkpoint.rot, node_id=start_id,
                   comment="the first phase's vehicle; the gameplay scene names its bus"))
        truck = g.add(Node("EndTruck", pos=checkpoint.pos, rot=checkpoint.rot, active=False,
                           node_id=f"{g.name}EndTruck", template="army_truck"))
    final = _final_position(g, dest)
    checkpoint.components.append(schema.check_point(start_id, truck.node_id, final.node_id))


def _final_position(g, dest):
    final = g.find("FinalPosition")
    if final is None:
        final = g.add(Node("FinalPosition", pos=dest.pos, rot=(0, dest.yaw, 0), active=False,
                           node_id=f"{g.name}FinalPosition"))
        box(final, "Marker", (0, 3.2, 7.3), (0.6, 0.6, 0.6), "paint_fuel", (0, 45, 45),
            collider=False, shadows=False)
    return final


# The army lorry's tow pin behind its origin, and the trailer's drawbar eye ahead of its own
# (tools/military/make_army_truck.py); a hitched lorry stands this far ahead of the trailer.
TOW_PIN = -4.35
DRAWBAR_EYE = 5.1
HITCH_REACH = DRAWBAR_EYE - TOW_PIN


def _site_frame(site, ahead):
    x, y, z = site.pos
    a = math.radians(site.yaw)
    return (x + math.sin(a) * ahead, y, z + math.cos(a) * ahead)


def _hitch_point(truck, g):
    """The tow pin's volume on a lorry, where the trailer's hitch (tag Joint) is met."""
    n = truck.add(Node("HitchPoint", pos=(0, 0, TOW_PIN), node_id=f"{g.name}HitchPoint"))
    trigger(n, (1.0, 1.2, 0.6), (0, 1.0, 0))
    return n


def _truck_switch(g, site):
    """The switch bay: the painted bay is the object's own mesh over its trigger; the lorry waits
    in the bay's place (shown once the change has played), the double plays the change under the
    bay's camera, and the yard's boom stands open until the change, then closed behind the bus."""
    mark = (3.7, PAINT, 13.7)
    x, y, z = site.pos
    bay = g.add(Node("TruckSwitch", pos=(x, y + PAINT / 2 + 0.003, z), rot=(0, site.yaw, 0),
                     scale=mark, node_id=f"{g.name}TruckSwitch"))
    bay.components.append(schema.mesh_renderer("paint_bay", shadows=False))
    WORLD.triangles += CUBE_TRIANGLES
    bay.components.append(schema.box_collider((4 / mark[0], 3 / mark[1], 14 / mark[2]),
                                              (0, 1.5 / mark[1], 0), trigger=True))
    g.add(Node("Truck", pos=site.pos, rot=(0, site.yaw, 0), active=False,
               node_id=f"{g.name}Truck", template="army_truck"))
    g.add(Node("SwitchDouble", pos=site.pos, rot=(0, site.yaw, 0), active=False,
               node_id=f"{g.name}SwitchDouble", template="truck_switch_double"))
    at = _site_point(site, 12, -14, 6)
    cam = g.add(Node("SwitchCamera", pos=at, rot=_looking(at, _site_point(site, 0, 6, 1)),
                     active=False, node_id=f"{g.name}SwitchCamera"))
    cam.components.append(schema.camera(55, 1500, depth=1))
    for name, up, active in (("SwitchGateOpen", 80, True), ("SwitchGateClosed", 0, False)):
        gate = g.add(Node(name, pos=_site_point(site, 2.6, -8.5), rot=(0, site.yaw, 0),
                          active=active, node_id=f"{g.name}{name}"))
        box(gate, "Post", (0, 0.6, 0), (0.3, 1.2, 0.3), "metal", collider=False)
        arm = gate.add(Node("Arm", pos=(0, 1.1, 0), rot=(0, 0, up)))
        box(arm, "Boom", (-2.3, 0, 0), (4.6, 0.12, 0.12), "paint_yellow", collider=False)
    g.add(Node("Chekpoint", pos=site.pos, rot=(0, site.yaw, 0)))


def _wire_switch(g, dest):
    bay = g.find("TruckSwitch")
    if bay is None:
        return
    final = _final_position(g, dest)
    n = g.name
    bay.components.append({
        "type": "SwitchToTruck", "FakeCar": schema.ref(f"{n}SwitchDouble"),
        "FakeCar2": schema.ref(f"{n}Truck"), "FinalParking": schema.ref(final.node_id),
        "closeGate": schema.ref(f"{n}SwitchGateClosed"),
        "openGate": schema.ref(f"{n}SwitchGateOpen"),
        "ParkingCamera": schema.ref(f"{n}SwitchCamera")})


def _trailer(g, site):
    """The trailer standing alone, the lorry that backs onto it (the level's own tractor, or the
    truck of its switch bay), and the jointed pair shown once hitched."""
    g.add(Node("Trailer", pos=site.pos, rot=(0, site.yaw, 0), node_id=f"{g.name}Trailer",
               template="army_trailer"))
    front = _site_frame(site, HITCH_REACH)
    g.add(Node("FrontPos", pos=front, rot=(0, site.yaw, 0), node_id=f"{g.name}FrontPos"))
    g.add(Node("Rig", pos=front, rot=(0, site.yaw, 0), active=False, node_id=f"{g.name}Rig",
               template="army_rig"))
    g.add(Node("Chekpoint", pos=front, rot=(0, site.yaw, 0)))


def _wire_trailer(g, dest):
    if g.find("Trailer") is None:
        return
    truck = g.find("Truck")
    if truck is None:
        # No switch bay: the level is driven in its own tractor from the spawn.
        spawn = g.find("SpawnPoint")
        truck = g.add(Node("Tractor", pos=spawn.pos, rot=spawn.rot, active=False,
                           node_id=f"{g.name}Tractor", template="army_truck",
                           comment="the level's vehicle from the spawn (GameplayScript.levelVehicle)"))
    final = _final_position(g, dest)
    hitch = _hitch_point(truck, g)
    n = g.name
    hitch.components.append({
        "type": "JointScript", "Front": schema.ref(truck.node_id),
        "Back": schema.ref(f"{n}Trailer"), "cameraView": schema.ref(f"{n}HitchView"),
        "FrontPos": schema.ref(f"{n}FrontPos"), "FinalTruck": schema.ref(f"{n}Rig"),
        "ParkingPosition": schema.ref(final.node_id)})
    # What GoOn shows: the lamp over the trailer's stand lit, the hitch made.
    view = g.add(Node("HitchView", pos=g.find("FrontPos").pos, rot=g.find("FrontPos").rot,
                      active=False, node_id=f"{n}HitchView"))
    box(view, "Lamp", (0, 4.6, -6), (0.4, 0.4, 0.4), "paint_fuel", (0, 45, 45),
        collider=False, shadows=False)


def _stop_marking(g, name, site, node_id):
    """The painted stop the bus stands in, with the volume it listens on; the paint is the
    object's own mesh (its stop removes it once used), so the volume is given in its frame."""
    x, y, z = site.pos
    mark = (STOP_MARK[0], PAINT, STOP_MARK[1])
    n = g.add(Node(name, pos=(x, y + PAINT / 2 + 0.003, z), rot=(0, site.yaw, 0), scale=mark,
                   node_id=node_id))
    n.components.append(schema.mesh_renderer("paint_stop", shadows=False))
    WORLD.triangles += CUBE_TRIANGLES
    n.components.append(schema.box_collider(
        (STOP_VOLUME[0] / mark[0], STOP_VOLUME[1] / mark[1], STOP_VOLUME[2] / mark[2]),
        (0, STOP_VOLUME[1] / 2 / mark[1], 0), trigger=True))
    return n


def _site_point(site, right, ahead, up=0.0):
    """A point in a site's frame (metres right of, ahead of and above it) in world space."""
    x, y, z = site.pos
    a = math.radians(site.yaw)
    return (x + math.cos(a) * right + math.sin(a) * ahead, y + up,
            z - math.sin(a) * right + math.cos(a) * ahead)


def _looking(at, target):
    """The rotation of a camera at `at` looking at `target`."""
    dx, dy, dz = (target[i] - at[i] for i in range(3))
    return (math.degrees(math.atan2(-dy, math.hypot(dx, dz))), geometry.heading(dx, dz), 0)


def _stop_camera(g, name, site, node_id):
    s = _side(site)
    right, ahead, lift = STOP_CAMERA
    at = _site_point(site, s * right, ahead, lift)
    aim = _site_point(site, s * STOP_CAMERA_AIM[0], STOP_CAMERA_AIM[1], STOP_CAMERA_AIM[2])
    cam = g.add(Node(name, pos=at, rot=_looking(at, aim), active=False, node_id=node_id))
    cam.components.append(schema.camera(50, 1500, depth=1))
    return cam


def _side(site):
    return -1 if site.info.get("side") == "left" else 1


def _walk(g, name, site, node_id, points):
    """A passenger's way, (right, ahead) points in the site's frame on its surface."""
    n = g.add(Node(name, node_id=node_id))
    n.components.append(schema.waypoint_path(_site_point(site, r, a) for r, a in points))
    n.length = sum(math.dist(p, q) for p, q in zip(points, points[1:]))
    return n


def _bus_stop(g, site):
    """A stop where a passenger waits by the shelter, walks to the door once the bus has stood
    still in it, and boards under the stop's own camera."""
    s = _side(site)
    stop = _stop_marking(g, "BusStop", site, _id(g, site, "Stop"))
    camera = _stop_camera(g, "BusStopCamera", site, _id(g, site, "Camera"))
    spot = _local(site, site.info.get("passenger", _site_point(site, s * 3.5, 0)))
    walk = _walk(g, "BusStopWalk", site, _id(g, site, "Walk"),
                 [(spot[0], spot[2]), (s * 2.4, DOOR[1] - 1.0), (s * (DOOR[0] + 0.3), DOOR[1]),
                  (s * 0.4, DOOR[1])])
    who = _passenger(g, "BusStopPassenger", _site_point(site, spot[0], spot[2]),
                     site.yaw - 90 * s, _id(g, site, "Passenger"), walk,
                     PASSENGER_COATS[len(g.children) % len(PASSENGER_COATS)])
    stop.components.append(schema.passenger_picking(camera.node_id, who.node_id,
                                                    _destination_id(g)))


def _drop_off(g, site):
    """The passenger's destination: she gets off and walks away from the bus, then the police
    car of the level wakes under its camera."""
    s = _side(site)
    stop = _stop_marking(g, "DropPoint", site, _id(g, site, "Stop"))
    camera = _stop_camera(g, "DropPointCamera", site, _id(g, site, "Camera"))
    walk = _walk(g, "DropPointWalk", site, _id(g, site, "Walk"),
                 [(s * 0.4, DOOR[1]), (s * (DOOR[0] + 0.3), DOOR[1]), (s * 3.5, DOOR[1] - 0.7),
                  (s * 10, DOOR[1] - 2.5)])
    who = _passenger(g, "DropPointPassenger", _site_point(site, s * 0.4, DOOR[1]),
                     site.yaw + 90 * s, _id(g, site, "Passenger"), walk,
                     PASSENGER_COATS[0], active=False)
    stop.components.append(schema.drop_passenger(camera.node_id, _police_id(g, "Camera"),
                                                 who.node_id, _police_id(g, "Car")))


def _destination_id(g):
    return f"{g.name}PassengerDestination"


def _police_id(g, role):
    return f"{g.name}Police{role}"


def _passenger_destination(g, site):
    """The marker over where the boarded passenger is going, woken when she is aboard."""
    x, y, z = site.pos
    n = g.add(Node("PassengerDestination", pos=(x, y, z), active=False, node_id=_destination_id(g)))
    cone(n, "Beacon", (0, 7.5, 0), (1.4, 1.8, 1.4), "sign_warning", (180, 0, 0))


def _passenger(g, name, pos, yaw, node_id, walk, coat, active=True):
    """A traveller with a suitcase; her walk clip swings "LegL" and "LegR" from the hips."""
    p = g.add(Node(name, pos=pos, rot=(0, yaw, 0), active=active, node_id=node_id))
    p.components.append(schema.animation([PASSENGER_CLIP], autoplay=False))
    speed = round(max(PASSENGER_SPEED, walk.length / WALK_TIME), 2)
    p.components.append(schema.path_follower(walk.node_id, speed))
    box(p, "Coat", (0, 1.12, 0), (0.46, 0.72, 0.28), coat, collider=False)
    box(p, "Head", (0, 1.66, 0), (0.24, 0.28, 0.24), "skin", collider=False)
    box(p, "Hair", (0, 1.76, -0.03), (0.27, 0.16, 0.27), "hair", collider=False)
    for side, arm in ((-1, "ArmL"), (1, "ArmR")):
        box(p, arm, (0.3 * side, 1.12, 0), (0.11, 0.62, 0.12), coat, collider=False)
    for side, leg in ((-1, "LegL"), (1, "LegR")):
        hip = p.add(Node(leg, pos=(0.11 * side, 0.78, 0)))
        box(hip, "Leg", (0, -0.39, 0), (0.15, 0.78, 0.16), "roof_dark", collider=False)
    box(p, "Suitcase", (0.46, 0.32, 0), (0.18, 0.5, 0.4), "container_blue", collider=False)
    return p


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
        n = g.add(Node("WaterHazard", pos=hz[1]))
        trigger(n, hz[2])
        splash = n.add(Node("WaterSplash", active=False, node_id=f"{g.name}WaterSplash",
                            comment="copied where the bus goes in"))
        splash.components.append(schema.burst(60, 1.4, (4, 9), 0.5, (0.85, 0.93, 1.0, 0.85),
                                               gravity=1.0, radius=1.2))
        splash.components.append(schema.audio_source(SPLASH_CLIP, on_wake=True))
        n.components.append(schema.water(splash.node_id))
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
        level = next(lv for lv in LEVELS if f"Level{lv.n}" == g.name)
        _rockfall(g, sites[hz[1]], kind == "stones", surface, level.spawn)
    elif kind == "traffic":
        level = next(lv for lv in LEVELS if f"Level{lv.n}" == g.name)
        _check_lane_clear_of_route(g.name, hz[1], _driven_stretches(level, sites))
        rail_and_road.traffic(g, hz, surface)
    elif kind == "held_cars":
        rail_and_road.held_cars(g, hz[1], surface)
    elif kind == "pedestrians":
        # One walker up and down the pavement; the gameplay scene hands her the level controller.
        path = g.add(Node("Pedestrians", node_id=f"{g.name}PedestrianPath"))
        path.components.append(schema.waypoint_path())
        for i, (x, z) in enumerate(hz[1]):
            path.add(Node(f"Waypoint{i + 1}", pos=(x, surface(x, z), z)))
        (x0, z0), (x1, z1) = hz[1][0], hz[1][1]
        path.add(Node("Pedestrian1", pos=(x0, surface(x0, z0), z0),
                      rot=(0, geometry.heading(x1 - x0, z1 - z0), 0), template="pedestrian",
                      overrides={":PathFollower.path": schema.ref(path.node_id)}))
    elif kind == "obstacles":
        # The bus's own Colliding sounds the bump.
        n = g.add(Node("Obstacles"))
        for i, (x, z) in enumerate(hz[1]):
            h = box(n, f"Hurdle{i + 1}", (x, surface(x, z) + 0.5, z), (1.0, 1.0, 1.0), "barrier",
                    tag="hurdle", kind="hurdle")
            h.components.append(schema.rigidbody(HURDLE_MASS))
    elif kind == "police":
        x, z, yaw = hz[1]
        _police_car(g, (x, surface(x, z), z), yaw)
    else:
        raise ValueError(f"unknown hazard {kind}")


# A traffic car halts wherever it is while the bus is within 50 m of it, so its lane keeps clear of
# every stretch the bus must drive: a car halted where the route crosses its lane would wait there
# as long as the bus waits for it. The bus's half width, a car's and a margin, between the middle
# lines; the neighbouring lane of the same road is further off.
LANE_CLEARANCE = 3.5


def _segment_distance(a, b, c, d):
    def point(p, s, e):
        dx, dz = e[0] - s[0], e[1] - s[1]
        l2 = dx * dx + dz * dz
        t = 0.0 if l2 == 0 else max(0.0, min(1.0, ((p[0] - s[0]) * dx + (p[1] - s[1]) * dz) / l2))
        return math.hypot(p[0] - (s[0] + t * dx), p[1] - (s[1] + t * dz))

    def side(o, p, q):
        return (p[0] - o[0]) * (q[1] - o[1]) - (p[1] - o[1]) * (q[0] - o[0])

    if side(a, b, c) * side(a, b, d) < 0 and side(c, d, a) * side(c, d, b) < 0:
        return 0.0
    return min(point(a, c, d), point(b, c, d), point(c, a, b), point(d, a, b))


# Where stones come down on the bus's lane it is driven round them in the far lane: the whole road
# counts as driven there, this far each side of the rocks.
STONES_DETOUR = 40


def _driven_stretches(level, sites):
    stretches = list(zip(level.route, level.route[1:]))
    for hz in level.hazards:
        if hz[0] != "stones":
            continue
        site = sites[hz[1]]
        x, z = site.pos[0], site.pos[2]
        fx, fz = math.sin(math.radians(site.yaw)), math.cos(math.radians(site.yaw))
        stretches.append(((x - fx * STONES_DETOUR, z - fz * STONES_DETOUR),
                          (x + fx * STONES_DETOUR, z + fz * STONES_DETOUR)))
    return stretches


def _check_lane_clear_of_route(level, lane, stretches):
    for a, b in zip(lane, lane[1:]):
        for c, d in stretches:
            gap = _segment_distance(a, b, c, d)
            if gap < LANE_CLEARANCE:
                raise ValueError(
                    f"{level}: the traffic lane {a}-{b} comes {gap:.1f} m from the route's "
                    f"stretch {c}-{d} (at least {LANE_CLEARANCE} m): a car halted for the bus "
                    "would stand in its way")


def _rockfall(g, site, stones, surface, spawn):
    """Rocks that come down off the rock above the road when the bus drives into the volume
    before them. The volume's LandSliding wakes them (they wait out of sight: rocks perched
    above the road would fall before anyone came), lets them fall and lights the lamps on the
    warning sign beside it. Stones fail the level when one hits the bus; a slide's rocks only
    block the way, and the bus can shove them."""
    prefix = "Stones" if stones else "Slide"
    base = _id(g, site, prefix)
    name = "FallingStones" if stones else "Landslide"
    ahead = ROCKFALL_AHEAD
    if stones:
        from_spawn = math.dist((spawn[0], spawn[1]), (site.pos[0], site.pos[2]))
        ahead = min(STONES_WARN_AHEAD, from_spawn - 10)
    # The volume and the sign stand on the road where they are, which may climb to the rocks.
    yaw = math.radians(site.yaw)

    def height(back):
        x, z = site.pos[0] - math.sin(yaw) * back, site.pos[2] - math.cos(yaw) * back
        return round(surface(x, z) - site.pos[1], 3)

    n = g.add(Node(name, pos=site.pos, rot=(0, site.yaw, 0)))
    trigger(n, (12, 6, 4), (0, height(ahead) + 3, -ahead))
    # A slide's sign stands by its volume, the stones' further on where the driver sees it light.
    at = ahead - STONES_SIGN_PAST if stones else ahead
    dy = height(at)
    rocks = g.add(Node("Stones" if stones else "SlideRocks", pos=site.pos, rot=(0, site.yaw, 0),
                       active=False, node_id=f"{base}Rocks"))
    # The warning sign stands on the verge by the volume. A slide's lamps light with the fall; the
    # stones' blink before it, over the rumble of the rock face.
    sign = g.add(Node("RockfallSign", pos=site.pos, rot=(0, site.yaw, 0)))
    box(sign, "Post", (6.4, dy + 1.1, -at), (0.12, 2.2, 0.12), "metal", collider=False)
    box(sign, "Board", (6.4, dy + 2.4, -at), (0.1, 1.1, 1.1), "sign_warning", (45, 0, 0),
        collider=False)
    if stones:
        warning = sign.add(Node("Lamps", active=False, node_id=f"{base}Warning"))
        warning.components.append({"type": "Animation", "clip": "indicator_blink"})
        lit = warning.add(Node("Lamp"))
        lamp_parent = lit
        glow = lit.add(Node("Glow", pos=(6.0, dy + 3.2, -at)))
        glow.components.append({"type": "Light", "lightType": "point", "color": "#ffb020",
                                "intensity": 2.5, "range": 12})
    else:
        lamp_parent = rocks
    # The rock face rumbles as the warning lights, a slide's as it comes down.
    rumble = sign.add(Node("Rumble", pos=(6.4, dy + 3.0, -at), node_id=f"{base}Rumble"))
    rumble.components.append(schema.audio_source(STONES_RUMBLE_CLIP))
    for i, a in enumerate((-0.45, 0.45)):
        box(lamp_parent, f"Lamp{i + 1}", (6.4, dy + 3.2, -at + a), (0.16, 0.2, 0.2),
            "lamp_amber", collider=False, shadows=False)
    top = max(site.info["rocks"][1], site.pos[1] + ROCKFALL_LIFT) - site.pos[1]
    if stones:
        explosion = rocks.add(Node("Explosion", active=False, node_id=f"{base}Explosion",
                                   comment="copied at the bus a stone hits"))
        explosion.components.append(schema.burst(80, 1.2, (3, 8), 1.1, (1.0, 0.55, 0.15, 0.9),
                                                 material="Smoke", radius=1.0))
        # Along the bus's lane, a little apart, so a careful driver can go round them.
        places = [(LANE - 0.3, -4, 0), (LANE + 0.4, 1, 2.5), (LANE - 0.1, 5.5, 5)]
        size, mass = STONE_SIZE, STONE_MASS
        # An amber lamp on the verge wakes with them and lights where they land.
        lamp = rocks.add(Node("Glow", pos=(LANE + 4.5, 3.0, 0)))
        lamp.components.append({"type": "Light", "lightType": "point", "color": "#ffb020",
                                "intensity": 3.0, "range": 14})
    else:
        places = [(-LANE + dx, a, h) for dx, a, h in
                  ((-0.8, -6, 0), (0.6, -2, 3), (-2.5, 1, 1.5), (1.0, 3, 5), (-4.0, 6, 2.5),
                   (-1.6, 8, 6))]
        size, mass = 1.1, SLIDE_ROCK_MASS
    for i, (right, ahead, lift) in enumerate(places):
        r = rocks.add(Node(f"Rock{i + 1}", pos=(right, top + lift, ahead),
                           rot=(17 * i, 29 * i, 11 * i), scale=(size, size * 0.8, size * 1.1),
                           tag=None if stones else "hurdle"))
        r.components.append(schema.mesh_renderer("rock_loose" if i % 2 else "rock"))
        WORLD.triangles += CUBE_TRIANGLES
        r.components.append(schema.box_collider())
        r.components.append(schema.rigidbody(mass, kinematic=True))
        if stones:
            r.components.append(schema.stone_hit(explosion.node_id))
    if stones:
        n.components.append(schema.land_sliding(rocks.node_id, warning.node_id,
                                                sound_id=rumble.node_id,
                                                delay=STONES_FALL_DELAY))
    else:
        n.components.append(schema.land_sliding(rocks.node_id, rocks.node_id,
                                                sound_id=rumble.node_id))


def _police_car(g, pos, yaw):
    """The police car a drop-off wakes: a kinematic body its PoliceChase drives, with the red and
    blue lamps of its light bar and the siren, and the camera that shows it waking."""
    car = g.add(Node("PoliceCar", pos=pos, rot=(0, yaw, 0), active=False,
                     node_id=_police_id(g, "Car")))
    car.components.append(schema.rigidbody(1400, kinematic=True))
    car.components.append(schema.box_collider((1.9, 1.5, 4.6), (0, 0.85, 0)))
    box(car, "Body", (0, 0.62, 0), (1.9, 0.64, 4.6), "police", collider=False)
    box(car, "Doors", (0, 0.66, -0.1), (1.94, 0.34, 2.4), "paint_white", collider=False)
    box(car, "Cabin", (0, 1.2, -0.25), (1.7, 0.54, 2.4), "glass", collider=False)
    box(car, "Roof", (0, 1.5, -0.25), (1.72, 0.07, 2.2), "paint_white", collider=False)
    for i, (x, z) in enumerate(((-0.82, 1.45), (0.82, 1.45), (-0.82, -1.45), (0.82, -1.45))):
        box(car, f"Wheel{i + 1}", (x, 0.34, z), (0.3, 0.68, 0.68), "rubber", collider=False)
    box(car, "LightBar", (0, 1.58, -0.1), (1.3, 0.1, 0.32), "metal", collider=False)
    lights = []
    for name, x, material in (("LightA", -0.34, "light_red"), ("LightB", 0.34, "light_blue")):
        light = box(car, name, (x, 1.7, -0.1), (0.55, 0.16, 0.28), material, collider=False,
                    shadows=False)
        light.node_id = _police_id(g, name)
        lights.append(light.node_id)
    siren = car.add(Node("Siren", pos=(0, 1.6, 0), node_id=_police_id(g, "Siren")))
    siren.components.append(schema.audio_source(SIREN_CLIP, loop=True))
    car.components.append(schema.police_chase(*lights, siren.node_id))
    a = math.radians(yaw)
    right, up, ahead = POLICE_CAMERA

    def world(r, u, f):
        return (pos[0] + math.cos(a) * r + math.sin(a) * f, pos[1] + u,
                pos[2] - math.sin(a) * r + math.cos(a) * f)

    at, aim = world(right, up, ahead), world(0, 1.0, 4)
    cam = g.add(Node("PoliceCamera", pos=at, rot=_looking(at, aim), active=False,
                     node_id=_police_id(g, "Camera")))
    cam.components.append(schema.camera(55, 1500, depth=1))


def _prop(g, p, sites, surface):
    kind, where = p
    if kind == "parked_car":
        x, z, yaw = where
        n = _marker(g, "ParkedCar", (x, surface(x, z), z), yaw)
        box(n, "Body", (0, 0.8, 0), (1.9, 1.4, 4.4), "car_parked", kind="prop")
    elif kind == "chappe23":
        site = sites[where]
        # The lorry parked by the parade ground, which leaves (is hidden) once the level's own
        # truck is released.
        g.add(Node("ArmyTruck", pos=site.pos, rot=(0, site.yaw, 0), tag="chappe23",
                   template="army_truck_parked"))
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
# includes the fuel stop, whose filling adds GasFillingHandler.extraSeconds to the clock; at a
# drop-off the clock stands while the passenger walks off.
DRIVEN = {1: 44, 2: 124, 3: 93, 4: 107, 5: 197, 6: 151, 7: 182, 8: 103, 9: 91, 10: 112, 11: 90,
          12: 84, 13: 125, 14: 118, 15: 153, 16: 135, 17: 200, 18: 106, 19: 125, 20: 174, 21: 205,
          22: 200, 23: 97, 24: 213, 25: 221}


# Seconds given on top of the reckoning above, where the career run (tools/career/make_career.py)
# found a careful driver using more than 80% of the time: the route's corners and objectives cost
# more than the estimate allows for.
EXTRA_TIME = {5: 10, 7: 10, 20: 10, 21: 10}

# Seconds of countdown the career run used on each level (what a fuel stop's filling adds counted
# as time given), against the time above.
CAREER_USED = {1: 47, 2: 127, 3: 97, 4: 110, 5: 201, 6: 154, 7: 186, 8: 106, 9: 95, 10: 116,
               11: 93, 12: 87, 13: 129, 14: 122, 15: 156, 16: 139, 17: 203, 18: 109, 19: 128,
               20: 177, 21: 208, 22: 203, 23: 100, 24: 216, 25: 224}

# The least time left on each level's countdown across the variation sweep
# (tools/career/make_sweep.py: start delays, speeds, the line 1 m to the right, stops at an angle,
# a stand-still), in seconds, and the variation that left it; (None, the variations it failed)
# where one did not complete. `python3 -m tools sweep ... --write` writes it here.
SWEEP_SLACK = {1: (18, "stand10"), 2: (19, "speed0.7"), 3: (21, "speed0.7"), 4: (27, "speed0.7"),
               5: (41, "speed0.7"), 6: (63, "speed0.7"), 7: (38, "speed0.7"), 8: (25, "speed0.7"),
               9: (20, "speed0.7"), 10: (21, "speed0.7"), 11: (32, "stand10"),
               12: (20, "speed0.7"), 13: (75, "speed0.7"), 14: (41, "speed0.7"),
               15: (33, "speed0.7"), 16: (16, "speed0.7"), 17: (77, "speed0.7"),
               18: (25, "speed0.7"), 19: (42, "speed0.7"), 20: (26, "speed0.7"),
               21: (31, "speed0.7"), 22: (25, "speed0.7"), 23: (26, "stand10"),
               24: (84, "speed0.7"), 25: (30, "speed0.7")}


def route_length(level):
    return sum(math.dist(a, b) for a, b in zip(level.route, level.route[1:]))


def time_for(level):
    drive = level.length / CAREFUL_SPEED
    stand = (sum(DWELL[k] for k, _ in level.steps) + DESTINATION_DWELL +
             sum(HAZARD_DWELL.get(h[0], 0) for h in level.hazards))
    t = drive * DRIVE_SLACK + stand + BASE_SLACK
    t = int(math.ceil(t / 10.0) * 10) + EXTRA_TIME.get(level.n, 0)
    return max(TIME_RANGE[0], min(TIME_RANGE[1], t)), drive, stand


def reward_for(n, count):
    return round(REWARD_FIRST + (REWARD_LAST - REWARD_FIRST) * (n - 1) / (count - 1))
