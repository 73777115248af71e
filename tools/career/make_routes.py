#!/usr/bin/env python3
"""Writes the career levels' route scenarios, tests/scenarios/level/route_levelN.jsonl: each
level driven as a player drives it, with the turn buttons and pedals, by the scenario runner's
`drive` autopilot.

The way each level is driven is its route in the level table (tools/world/levels.py, `line`):
one `drive` for each stretch, ending at an `At` point (the bus stop, the drop-off, the switch bay,
a point to back onto the trailer from) and, the last, at the destination bay. What happens along
and between the stretches (where the bus waits at a gate or a crossing and for what, the
objective dialogs, the checks) is the level's script below; its `drive` lines name no place, the
route gives them their target and points. The route needs the cash for its fuel stops (the
station's price in tools/registry.json) and ends with the level's reward.

    python3 -m tools routes            # write them
    python3 -m tools routes --check    # fail if the committed ones differ
    python3 -m tools routes --out DIR  # write under DIR/tests/scenarios/level
"""
import argparse
import json
import os
import sys

from tools import registry_schema
from tools.world import levels, rail_and_road

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
FOLDER = os.path.join("tests", "scenarios", "level")
HEAD = [{"boot": True}, {"until": "scene", "is": "MainMenu", "timeout": 10}]
REWARD = object()  # the level's reward, in a script's checks


class Script:
    def __init__(self, about, body, prefs=None):
        self.about = about
        self.body = body
        self.prefs = prefs or {}


def legs(level):
    """The route's stretches: (target, reverse, points on the way) each."""
    out, points = [], []
    for p in level.line[1:]:
        if isinstance(p, levels.At):
            out.append((p.target, p.reverse, points, p))
            points = []
        else:
            points.append(p)
    out.append(("DestinationBay", False, points[:-1], points[-1]))
    return out


def drive(level, leg, rest):
    target, reverse, points, end = leg
    to = f"{rail_and_road.GROUPS_ROOT}/Level{level.n}/{target}" if target else [end[0], 0, end[1]]
    cmd = {"to": to}
    if points:
        cmd["via"] = [list(p) for p in points]
    if reverse:
        cmd["reverse"] = True
    cmd.update(rest)
    return {"drive": cmd}


def filled(value, reward):
    if value is REWARD:
        return reward
    if isinstance(value, dict):
        return {k: filled(v, reward) for k, v in value.items()}
    if isinstance(value, list):
        return [filled(v, reward) for v in value]
    return value


def build(level):
    """The route scenario of a level: its comment lines, its commands, and for each command the
    stretch of the route it drives (None for a command that is no drive)."""
    script = SCRIPTS[level.n]
    stretches = legs(level)
    drives = sum(1 for c in script.body if "drive" in c)
    if drives != len(stretches):
        sys.exit(f"make_routes: level {level.n}: the script drives {drives} stretches, the route "
                 f"in tools/world/levels.py has {len(stretches)} (At points + the bay)")
    fuel = sum(1 for kind, _ in level.steps if kind == "fuel")
    prefs = {"FreeMode": 0, "CurrentLevel": level.n, "SelectedControls": 1, "lang": "en",
             **script.prefs}
    if fuel:
        prefs["XP"] = fuel * registry_schema.default("GasFillingHandler", "price")
    reward = levels.reward_for(level.n, len(levels.LEVELS))
    lines = ["# " + line for line in script.about.splitlines()]
    lines.append("# Written by python3 -m tools routes from the level's route in "
                 "tools/world/levels.py; change it there")
    lines.append("# and run it again rather than editing this.")
    commands = HEAD + [{"prefs": prefs}, {"load": "GamePlay"}]
    stretch_of = [None] * len(commands)
    stretch = iter(stretches)
    for c in script.body:
        leg = None
        if "drive" in c:
            leg = next(stretch)
            c = drive(level, leg, c["drive"])
        commands.append(filled(c, reward))
        stretch_of.append(leg)
    return lines, commands, stretch_of


def scenario(level):
    """The route scenario of a level, as text."""
    lines, commands, _ = build(level)
    lines += [json.dumps(c, ensure_ascii=False) for c in commands]
    return "\n".join(lines) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", default=ROOT, help="write under DIR/tests/scenarios/level "
                                                "(default: the repository)")
    ap.add_argument("--check", action="store_true", help="compare with the committed files")
    args = ap.parse_args()
    folder = os.path.join(args.out, FOLDER)
    missing = sorted(set(lv.n for lv in levels.LEVELS) ^ set(SCRIPTS))
    if missing:
        sys.exit(f"make_routes: levels without a script, or scripts without a level: {missing}")
    stale = []
    for lv in levels.LEVELS:
        text = scenario(lv)
        path = os.path.join(folder, f"route_level{lv.n}.jsonl")
        if args.check:
            try:
                with open(path, encoding="utf-8") as f:
                    same = f.read() == text
            except OSError:
                same = False
            if not same:
                stale.append(path)
            continue
        os.makedirs(folder, exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    if stale:
        sys.exit("make_routes: differs from what it writes: " + ", ".join(stale))
    if not args.check:
        print(f"make_routes: wrote {len(levels.LEVELS)} route scenarios under {folder}")
    return 0


# Each level's script after the gameplay scene is loaded. A `drive` line takes its target, its
# points and its reverse gear from the next stretch of the level's route.
# Commands the level scripts share: the objective dialog's OK, waiting for the next objective or
# the completion, and the time (and place) printed after a stretch.
OK = {"click_op": "GameplayScript.okButtonClicked"}
OBJECTIVE = {"until": "active:@GameplayScript.ObjectiveDialog", "is": True, "timeout": 15}
COMPLETE = {"until": "active:@GameplayScript.LevelCompleteDialog", "is": True, "timeout": 6}
PRINT_POS = {"print": ["time", "value:@GameplayScript.totalTime", "pos:Bus"]}
PRINT_TIME = {"print": ["time", "value:@GameplayScript.totalTime"]}


def chase_body(n):
    """Levels 5 and 21: a stop, a drop-off at the airport where the police car takes up the chase,
    and the lay-by where it stops short of the bus."""
    return [
        OK,
        {"drive": {"timeout": 60}},
        OBJECTIVE,
        {"expect": {"value:@ArrowHandlerScript.target": f"Levels/Level{n}/DropPoint"}},
        PRINT_POS,
        OK,
        {"drive": {"timeout": 150}},
        OBJECTIVE,
        {"expect": {f"value:Levels/Level{n}/PoliceCar:PoliceChase.chasing": True}},
        PRINT_POS,
        OK,
        {"drive": {"timeout": 100}},
        {"print": ["time", "value:@GameplayScript.totalTime", "pos:Bus", "euler:Bus",
                   f"pos:Levels/Level{n}/PoliceCar"]},
        COMPLETE,
        {"expect": {"prefs:XP": REWARD, "active:@GameplayScript.LevelFailDialog": False,
                    "value:@GameplayScript.totalTime": {"min": 0.01}}},
        PRINT_TIME,
    ]


SCRIPTS = {
    1: Script("""\
Career level 1 driven as a player drives it: from the spawn point in the depot yard out onto the
main street, along the kerb lane and into the bay, with the turn buttons and pedals only. Standing
still in the bay fills the bar and completes the level with time to spare.""",
               body=[
        OK,
        {"drive": {"timeout": 70}},
        {"print": ["time", "value:@GameplayScript.totalTime", "pos:Bus", "euler:Bus"]},
        COMPLETE,
        {"expect": {"prefs:XP": REWARD, "value:@GameplayScript.totalTime": {"min": 0.01}}},
        PRINT_TIME,
    ]),
    2: Script("""\
Career level 2 driven as a player drives it: east along the main street's kerb lane into the bus
stop's lay-by, standing in the stop until the passenger is aboard and the objective tells where
she is going, then on past the lay-by, left at the east street and up to the north street, and
left again into the bay, with the turn buttons and pedals only.""",
               body=[
        OK,
        {"drive": {"timeout": 80}},
        OBJECTIVE,
        {"expect": {"value:@ArrowHandlerScript.target": "Levels/Level2/DestinationBay",
                    "active:Bus/FakeBus": False}},
        PRINT_POS,
        OK,
        {"drive": {"timeout": 120}},
        {"print": ["time", "value:@GameplayScript.totalTime", "pos:Bus", "euler:Bus"]},
        COMPLETE,
        {"expect": {"prefs:XP": REWARD, "value:@GameplayScript.totalTime": {"min": 0.01}}},
        PRINT_TIME,
    ]),
    3: Script("""\
Career level 3 driven as a player drives it, at night: north up the middle street, right onto the
north street and into the bay in front of the parked car, with the turn buttons and pedals only.""",
               body=[
        OK,
        {"drive": {"timeout": 130}},
        {"print": ["time", "value:@GameplayScript.totalTime", "pos:Bus", "euler:Bus"]},
        COMPLETE,
        {"expect": {"prefs:XP": REWARD, "value:@GameplayScript.totalTime": {"min": 0.01}}},
        PRINT_TIME,
    ]),
    4: Script("""\
Career level 4 driven as a player drives it, in the snow: north up the hill road, standing in
front of the checkpost until its barrier is up, past the warning sign (it goes once reached),
left at the top and right into the lodge's bay.""",
               body=[
        OK,
        {"expect": {"active:SnowFall": True, "active:Levels/Level4/WarningBoard": True}},
        {"drive": {"stops": [{"at": [-650, 219],
                              "until": "euler:Levels/Level4/Checkpost/CheckpostBarrier/Arm",
                              "is": [0, 0, {"min": 75, "max": 90}],
                              "timeout": 6}],
                   "timeout": 150}},
        {"print": ["time", "value:@GameplayScript.totalTime", "pos:Bus", "euler:Bus"]},
        COMPLETE,
        {"expect": {"prefs:XP": REWARD,
                    "active:Levels/Level4/WarningBoard": False,
                    "value:@GameplayScript.totalTime": {"min": 0.01}}},
        PRINT_TIME,
    ]),
    5: Script("""\
Career level 5 driven as a player drives it: east into the town stop's lay-by, standing there
until the passenger is aboard, along the main street and the highway, right down the airport
road onto the forecourt, standing at the drop-off until she has walked off to the terminal and
the police car is after the bus, then south past the terminal and right along the south road into
the lay-by, with the police car following and stopping short of the bus.""",
               body=chase_body(5)),
    6: Script("""\
Career level 6 driven as a player drives it, at night: east along the highway, off through the
fuel station's pump lane, standing on the footbrake while the tank is filled (the 100 cash it
costs are given first), back onto the highway and into the rest area's bay at its east end.""",
               body=[
        OK,
        {"drive": {"stops": [{"at": "Levels/Level6/FuelStation",
                              "until": "enabled:Levels/Level6/FuelStation:BoxCollider",
                              "is": False,
                              "timeout": 12}],
                   "timeout": 240}},
        {"print": ["time", "value:@GameplayScript.totalTime", "pos:Bus", "euler:Bus"]},
        COMPLETE,
        {"expect": {"prefs:XP": REWARD, "value:@GameplayScript.totalTime": {"min": 0.01}}},
        PRINT_TIME,
    ]),
    7: Script("""\
Career level 7 driven as a player drives it, in snow and rain: north up the west road to the
level crossing, standing before the track while the train runs across until both barriers are
up, over the track and up the hill road in the right-hand lane, past the landslide that comes
down on the far lane, over the snow line and left along the lodge road into the lodge's bay.""",
               body=[
        OK,
        {"drive": {"stops": [{"at": [-647.5, -338],
                              "wait": 1,
                              "until": "euler:Levels/Level7/LevelCrossing/Barrier1/Arm",
                              "is": [0, 180, {"min": 75, "max": 90}],
                              "timeout": 16}],
                   "timeout": 230}},
        {"print": ["time", "value:@GameplayScript.totalTime", "pos:Bus", "euler:Bus"]},
        COMPLETE,
        {"expect": {"prefs:XP": REWARD,
                    "active:Levels/Level7/SlideRocks": True,
                    "active:@GameplayScript.LevelFailDialog": False,
                    "value:@GameplayScript.totalTime": {"min": 0.01}}},
        PRINT_TIME,
    ]),
    8: Script("""\
Career level 8 driven as a player drives it, at night: north along the base road, standing in
front of the army gate until its barrier is up, through it, left along the base's cross road and
right into the hangar's bay.""",
               body=[
        OK,
        {"drive": {"stops": [{"at": [602.5, 548],
                              "until": "value:Levels/Level8/ArmyGate/GateBarrier:Animator.state",
                              "is": "Raised",
                              "timeout": 8}],
                   "timeout": 140}},
        {"print": ["time", "value:@GameplayScript.totalTime", "pos:Bus", "euler:Bus"]},
        COMPLETE,
        {"expect": {"prefs:XP": REWARD, "value:@GameplayScript.totalTime": {"min": 0.01}}},
        PRINT_TIME,
    ]),
    9: Script("""\
Career level 9 driven as a player drives it, in the rain: west along the river road, keeping to
the road above the river and through the spray by the waterfall, into the lookout's bay.""",
               body=[
        OK,
        {"drive": {"timeout": 130}},
        {"print": ["time", "value:@GameplayScript.totalTime", "pos:Bus", "euler:Bus"]},
        COMPLETE,
        {"expect": {"prefs:XP": REWARD, "value:@GameplayScript.totalTime": {"min": 0.01}}},
        PRINT_TIME,
    ]),
    10: Script("""\
Career level 10 driven as a player drives it, on a rainy night: north up the spur and west up
the mountain road, keeping to the far lane past both rockfalls so the stones that come down on
the near lane miss the bus, then north up the summit road into the lookout's bay.""",
               body=[
        OK,
        {"drive": {"timeout": 140}},
        {"print": ["time", "value:@GameplayScript.totalTime", "pos:Bus", "euler:Bus"]},
        COMPLETE,
        {"expect": {"prefs:XP": REWARD,
                    "static:StoneHit.isExplode": False,
                    "value:@GameplayScript.totalTime": {"min": 0.01}}},
        PRINT_TIME,
    ]),
    11: Script("""\
Career level 11 driven as a player drives it: into the army base's parade ground, once round
it and back along its north side into the boarding point, standing there until its bar is full
and the squad has marched aboard (the bus is held meanwhile), then out by the base road and
right into the helipad's bay.""",
               body=[
        OK,
        {"drive": {"stops": [{"at": [660, 648],
                              "until": "active:Levels/Level11/ArmyBoarding/BoardingPoint",
                              "is": False,
                              "timeout": 6}],
                   "timeout": 110}},
        {"print": ["time", "value:@GameplayScript.totalTime", "pos:Bus", "euler:Bus"]},
        COMPLETE,
        {"expect": {"prefs:XP": REWARD,
                    "value:@GameplayScript.totalTime": {"min": 0.01},
                    "active:Levels/Level11/ArmyBoarding/Soldiers/Soldier3": False}},
        PRINT_TIME,
    ]),
    12: Script("""\
Career level 12 driven as a player drives it, in the snow: north, easing over early so the bus
stands straight in the hill stop's lay-by (a bus still turning in swings its nose over the
pavement into the woman walking there), standing there until the passenger is aboard, then on up
the hill road and right into the viewpoint's bay.""",
               body=[
        OK,
        {"drive": {"timeout": 60}},
        OBJECTIVE,
        {"expect": {"value:@ArrowHandlerScript.target": "Levels/Level12/DestinationBay",
                    "active:@GameplayScript.LevelFailDialog": False}},
        PRINT_POS,
        OK,
        {"drive": {"timeout": 100}},
        {"print": ["time", "value:@GameplayScript.totalTime", "pos:Bus", "euler:Bus"]},
        COMPLETE,
        {"expect": {"prefs:XP": REWARD,
                    "prefs:hitWithMan": None,
                    "value:@GameplayScript.totalTime": {"min": 0.01}}},
        PRINT_TIME,
    ]),
    13: Script("""\
Career level 13 driven as a player drives it, in the rain: east along the highway, off through
the fuel station's pump lane, standing on the footbrake while the tank is filled (the 100 cash
it costs are given first), back onto the highway, cutting the corner into the airport road so
the bus's nose stays clear of the cars held at its mouth, down it past the loose hurdles on the
far lane and right into the car park's bay.""",
               body=[
        OK,
        {"drive": {"stops": [{"at": "Levels/Level13/FuelStation",
                              "until": "enabled:Levels/Level13/FuelStation:BoxCollider",
                              "is": False,
                              "timeout": 12}],
                   "timeout": 210}},
        {"print": ["time", "value:@GameplayScript.totalTime", "pos:Bus", "euler:Bus"]},
        COMPLETE,
        {"expect": {"prefs:XP": REWARD,
                    "pos:Levels/Level13/HeldCars/HeldCar1/Car": [{"approx": 752.5, "tol": 0.2},
                                                                 {"approx": 0.04, "tol": 0.05},
                                                                 {"approx": -13, "tol": 0.2}],
                    "active:@GameplayScript.LevelFailDialog": False,
                    "value:@GameplayScript.totalTime": {"min": 0.01}}},
        PRINT_TIME,
    ]),
    14: Script("""\
Career level 14 driven as a player drives it, at night: north to the army gate, standing in front
of it until the barrier is up, on to the first checkpost and right along the cross road to the
second, standing at each until its barrier is up, then weaving between the two loose hurdles
without pushing either into the drop zone beside the road, and round into the motor pool's bay.""",
               body=[
        OK,
        {"drive": {"stops": [{"at": [602.5, 548],
                              "until": "value:Levels/Level14/ArmyGate/GateBarrier:Animator.state",
                              "is": "Raised",
                              "timeout": 8},
                             {"at": [602.5, 674],
                              "until": "euler:Levels/Level14/Checkpost/CheckpostBarrier/Arm",
                              "is": [0, 0, {"min": 75, "max": 90}],
                              "timeout": 6},
                             {"at": [754, 720],
                              "until": "euler:Levels/Level14/Checkpost2/CheckpostBarrier/Arm",
                              "is": [0, 90, {"min": 75, "max": 90}],
                              "timeout": 6}],
                   "timeout": 150}},
        {"print": ["time", "value:@GameplayScript.totalTime", "pos:Bus", "euler:Bus"]},
        COMPLETE,
        {"expect": {"prefs:XP": REWARD,
                    "active:@GameplayScript.LevelFailDialog": False,
                    "active:Levels/Level14/DropZone": True,
                    "value:@GameplayScript.totalTime": {"min": 0.01}}},
        PRINT_TIME,
    ]),
    15: Script("""\
Career level 15 driven as a player drives it, on a rainy night: north from the depot gate into
the switch bay, standing there until the bar is full and the change has played, then on in the
army truck, standing at the army gate until its barrier is up, through it, east along the base
road and into the motor pool's bay.""",
               prefs={"CheckPointStatus": 0},
               body=[
        OK,
        {"drive": {"timeout": 40}},
        {"until": "value:@GameplayScript.BUS", "is": "Levels/Level15/Truck", "timeout": 12},
        PRINT_TIME,
        {"drive": {"stops": [{"at": [602.5, 548],
                              "until": "value:Levels/Level15/ArmyGate/GateBarrier:Animator.state",
                              "is": "Raised",
                              "timeout": 8}],
                   "timeout": 170}},
        {"print": ["time", "value:@GameplayScript.totalTime", "pos:Levels/Level15/Truck"]},
        COMPLETE,
        {"expect": {"prefs:XP": REWARD, "value:@GameplayScript.totalTime": {"min": 40}}},
    ]),
    16: Script("""\
Career level 16 driven as a player drives it, in the rain: the army lorry north past the lone
trailer in its lay-by, pulling in ahead of it, backing onto its drawbar in reverse, then
on with the trailer in tow, standing at the army gate until its barrier is up, through it, east
along the base road and north into the supply depot's bay.""",
               prefs={"CheckPointStatus": 0},
               body=[
        OK,
        {"drive": {"timeout": 40}},
        {"drive": {"timeout": 30}},
        {"until": "active:Levels/Level16/Rig", "is": True, "timeout": 2},
        PRINT_TIME,
        {"click": "GameHUD/ObjectiveDialog/Panel/Ok"},
        {"expect": {"value:@GameplayScript.BUS": "Levels/Level16/Rig/Tractor",
                    "prefs:CheckPointStatus": 1}},
        {"drive": {"stops": [{"at": [602.5, 548],
                              "until": "value:Levels/Level16/ArmyGate/GateBarrier:Animator.state",
                              "is": "Raised",
                              "timeout": 8}],
                   "timeout": 150}},
        {"print": ["time",
                   "value:@GameplayScript.totalTime",
                   "pos:Levels/Level16/Rig/Tractor",
                   "pos:Levels/Level16/Rig/Trailer"]},
        COMPLETE,
        {"expect": {"prefs:XP": REWARD, "value:@GameplayScript.totalTime": {"min": 36}}},
    ]),
    17: Script("""\
Career level 17 driven as a player drives it: north up the town road to the level crossing,
standing before the track while the train runs across until both barriers are up, on to the
highway and right along it, off through the fuel station's pump lane, standing on the footbrake
while the tank is filled (the 100 cash it costs are given first), back onto the highway and into
the lay-by's bay beyond it.""",
               body=[
        OK,
        {"drive": {"stops": [{"at": [-177.5, -338],
                              "wait": 1,
                              "until": "euler:Levels/Level17/LevelCrossing/Barrier1/Arm",
                              "is": [0, 180, {"min": 75, "max": 90}],
                              "timeout": 16},
                             {"at": "Levels/Level17/FuelStation",
                              "until": "enabled:Levels/Level17/FuelStation:BoxCollider",
                              "is": False,
                              "timeout": 12}],
                   "timeout": 290}},
        {"print": ["time", "value:@GameplayScript.totalTime", "pos:Bus", "euler:Bus"]},
        COMPLETE,
        {"expect": {"prefs:XP": REWARD,
                    "active:@GameplayScript.LevelFailDialog": False,
                    "value:@GameplayScript.totalTime": {"min": 0.01}}},
        PRINT_TIME,
    ]),
    18: Script("""\
Career level 18 driven as a player drives it, on a rainy night: east along the river road into
the stop's lay-by, standing there until the passenger is aboard, then left up the mountain road
and west along the climb, keeping clear of the lane the stones come down on, into the lay-by.""",
               body=[
        OK,
        {"drive": {"timeout": 60}},
        OBJECTIVE,
        {"expect": {"value:@ArrowHandlerScript.target": "Levels/Level18/DestinationBay"}},
        PRINT_POS,
        OK,
        {"drive": {"timeout": 100}},
        {"print": ["time", "value:@GameplayScript.totalTime", "pos:Bus", "euler:Bus"]},
        COMPLETE,
        {"expect": {"prefs:XP": REWARD,
                    "static:StoneHit.isExplode": False,
                    "value:@GameplayScript.totalTime": {"min": 0.01}}},
        PRINT_TIME,
    ]),
    19: Script("""\
Career level 19 driven as a player drives it, in falling snow: up the hill road and off it into
the troops' camp, standing in the boarding point until its bar is full and the squad has
marched aboard (the bus is held meanwhile), back onto the hill road and up over the snow line to
the plateau, standing before the outpost's gate until its barrier is up, and through it into
the outpost's bay.""",
               body=[
        OK,
        {"drive": {"stops": [{"at": [-627, 277],
                              "until": "active:Levels/Level19/ArmyBoarding/BoardingPoint",
                              "is": False,
                              "timeout": 6},
                             {"at": [-800, 700],
                              "until": "value:Levels/Level19/ArmyGate/GateBarrier:Animator.state",
                              "is": "Raised",
                              "timeout": 8}],
                   "timeout": 180}},
        {"print": ["time", "value:@GameplayScript.totalTime", "pos:Bus", "euler:Bus"]},
        COMPLETE,
        {"expect": {"prefs:XP": REWARD,
                    "value:@GameplayScript.totalTime": {"min": 0.01},
                    "active:Levels/Level19/ArmyBoarding/Soldiers/Soldier3": False}},
        PRINT_TIME,
    ]),
    20: Script("""\
Career level 20 driven as a player drives it, in a night storm: west along the river road above
the river, north up the spur and west up the mountain road in the near lane, clear of the far
lane and the verge the landslide's rocks come down on, then north up the summit road into the
lookout's second bay.""",
               body=[
        OK,
        {"drive": {"timeout": 220}},
        {"print": ["time", "value:@GameplayScript.totalTime", "pos:Bus", "euler:Bus"]},
        COMPLETE,
        {"expect": {"prefs:XP": REWARD, "value:@GameplayScript.totalTime": {"min": 0.01}}},
        PRINT_TIME,
    ]),
    21: Script("""\
Career level 21 driven as a player drives it: east into the south road's stop, standing there
until the passenger is aboard, on along the south road past the oncoming traffic and left up the
airport road onto the forecourt, standing at the drop-off until she has walked off to the
terminal and the police car is after the bus, then north up the airport road and left into the
highway's lay-by, with the police car following and stopping short of the bus.""",
               body=chase_body(21)),
    22: Script("""\
Career level 22 driven as a player drives it, at night: east along the highway and north into
the switch bay, standing there until the change has played, on in the army lorry past the lone
trailer, backing onto its drawbar, then with the trailer in tow through the army gate and into
the supply depot's bay. The guidance arrow points at the switch bay, then at the trailer, then
at the bay.""",
               prefs={"CheckPointStatus": 0},
               body=[
        OK,
        {"expect": {"value:@ArrowHandlerScript.target": "Levels/Level22/TruckSwitch"}},
        {"drive": {"timeout": 60}},
        {"until": "value:@GameplayScript.BUS", "is": "Levels/Level22/Truck", "timeout": 12},
        {"expect": {"value:@ArrowHandlerScript.target": "Levels/Level22/Trailer"}},
        {"drive": {"timeout": 50}},
        {"drive": {"timeout": 30}},
        {"until": "active:Levels/Level22/Rig", "is": True, "timeout": 2},
        PRINT_TIME,
        {"click": "GameHUD/ObjectiveDialog/Panel/Ok"},
        {"expect": {"value:@GameplayScript.BUS": "Levels/Level22/Rig/Tractor",
                    "prefs:CheckPointStatus": 1,
                    "value:@ArrowHandlerScript.target": "Levels/Level22/DestinationBay"}},
        {"drive": {"stops": [{"at": [602.5, 548],
                              "until": "value:Levels/Level22/ArmyGate/GateBarrier:Animator.state",
                              "is": "Raised",
                              "timeout": 8}],
                   "timeout": 150}},
        PRINT_TIME,
        COMPLETE,
        {"expect": {"prefs:XP": REWARD, "value:@GameplayScript.totalTime": {"min": 52}}},
    ]),
    23: Script("""\
Career level 23 driven as a player drives it: through the base's gate into the parade ground,
once round it and back along its north side into the boarding point, standing there until its
bar is full and the squad has marched aboard (the bus is held meanwhile; the army truck by the
parade ground leaves 15 s after boarding starts), then out by the base road and left into the
hangar's bay.""",
               body=[
        OK,
        {"drive": {"stops": [{"at": [660, 648],
                              "until": "active:Levels/Level23/ArmyBoarding/BoardingPoint",
                              "is": False,
                              "timeout": 6}],
                   "timeout": 110}},
        {"print": ["time", "value:@GameplayScript.totalTime", "pos:Bus", "euler:Bus"]},
        COMPLETE,
        {"expect": {"prefs:XP": REWARD,
                    "value:@GameplayScript.totalTime": {"min": 0.01},
                    "active:Levels/Level23/ArmyBoarding/Soldiers/Soldier3": False,
                    "active:Levels/Level23/ArmyTruck": False}},
        PRINT_TIME,
    ]),
    24: Script("""\
Career level 24 driven as a player drives it: east along the main street into the bus stop's
lay-by, standing there until the passenger has boarded, on along the highway and off through the
fuel station's pump lane, standing on the footbrake while the tank is filled (the 100 cash it
costs are given first), back onto the highway and right down the airport road. Through the rock
cutting it keeps to the far lane, round the stones that come down on its own, and back; it
stands before the airport gate until its barrier is up, before the level crossing while the
train runs across until both barriers are up, and turns left into the cargo yard's bay.""",
               body=[
        OK,
        {"drive": {"stops": [{"at": [260, -8],
                              "until": "active:Levels/Level24/PassengerDestination",
                              "is": True,
                              "timeout": 16},
                             {"at": "Levels/Level24/FuelStation",
                              "until": "enabled:Levels/Level24/FuelStation:BoxCollider",
                              "is": False,
                              "timeout": 12},
                             {"at": [747.5, -189],
                              "until": "value:Levels/Level24/ArmyGate/GateBarrier:Animator.state",
                              "is": "Raised",
                              "timeout": 8},
                             {"at": [747.5, -302],
                              "wait": 1,
                              "until": "euler:Levels/Level24/LevelCrossing/Barrier1/Arm",
                              "is": [0, 0, {"min": 75, "max": 90}],
                              "timeout": 16}],
                   "timeout": 290}},
        {"print": ["time", "value:@GameplayScript.totalTime", "pos:Bus", "euler:Bus"]},
        COMPLETE,
        {"expect": {"prefs:XP": REWARD,
                    "active:Levels/Level24/Stones": True,
                    "static:StoneHit.isExplode": False,
                    "active:@GameplayScript.LevelFailDialog": False,
                    "value:@GameplayScript.totalTime": {"min": 0.01}}},
        PRINT_TIME,
    ]),
    25: Script("""\
Career level 25 driven as a player drives it, the whole line: east along the river road into
the far lane round the stones that come down off the rock, back into the stop's lay-by,
standing there until the passenger is aboard, on along the river past the
rockfall and the squall, left up the base road, standing before the army gate until its barrier
is up, through it into the parade ground, once round it and back along its north side into the
boarding point, standing there until the squad has marched aboard (the bus is held meanwhile),
then up the base road, right along the cross road weaving between the two loose hurdles without
pushing either into the drop zone, and left into the supply depot's bay.""",
               body=[
        OK,
        {"drive": {"timeout": 60}},
        OBJECTIVE,
        PRINT_POS,
        OK,
        {"drive": {"stops": [{"at": [602.5, 548],
                              "until": "value:Levels/Level25/ArmyGate/GateBarrier:Animator.state",
                              "is": "Raised",
                              "timeout": 8},
                             {"at": [660, 648],
                              "until": "active:Levels/Level25/ArmyBoarding/BoardingPoint",
                              "is": False,
                              "timeout": 6}],
                   "timeout": 250}},
        {"print": ["time", "value:@GameplayScript.totalTime", "pos:Bus", "euler:Bus"]},
        COMPLETE,
        {"expect": {"prefs:XP": REWARD,
                    "static:StoneHit.isExplode": False,
                    "value:@GameplayScript.totalTime": {"min": 0.01},
                    "active:Levels/Level25/ArmyBoarding/Soldiers/Soldier3": False}},
        PRINT_TIME,
    ]),
}


if __name__ == "__main__":
    sys.exit(main())
