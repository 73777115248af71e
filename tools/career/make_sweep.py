#!/usr/bin/env python3
"""Drives every career level's route with the variations a player makes, and says which levels
do not forgive them.

    python3 -m tools sweep --out build/release/sweep --run build/release/busline
    python3 -m tools sweep --out /tmp/sweep --run build/release/busline --levels 5,12-14
    python3 -m tools sweep --out /tmp/sweep --run build/release/busline --variations angle15
    python3 -m tools sweep --out build/release/sweep --run build/release/busline --write

Each variation is its own scenario, written from the level's route scenario
(tools/career/make_routes.py, from the level table in tools/world/levels.py) with one thing
changed, the way a player drives it differently:

- `delayS`: the player reads the objective, presses OK and sits S seconds (0, 1.5, 3, 8) before
  the drive begins; the countdown runs meanwhile. `delay0` is the shipped route.
- `speedF`: every drive at F (0.7, 1.3) times its speed, within the top speed of the vehicles the
  level is driven in.
- `right1m`: the whole line 1 m to the right of the way it goes, toward the right-hand edge of
  the lane (traffic keeps right), the stops on the way with it; over the last 20 m of each
  drive it comes back onto the line, so the drive still ends on its target.
- `angle15`: each bus stop, drop-off and fuel stop reached at 15 degrees to the kerb, nose in: the
  last stretch into it is turned 15 degrees toward the kerb, and the bus stops 1 m short of the
  stop's middle on the road side, so its front corner stays on the lay-by. The bus's heading is
  printed where it stands and given in the table.
- `stand10`: a 10 s stand-still on the footbrake at a random point of the line (a fixed seed per
  level, clear of the places the bus stands anyway).

The scenarios are played headless by the game (`busline --headless --scenario FILE --prefs
TMP`), as many at once as there are cores. A level passes a variation when its completion dialog
comes up; the time left on its countdown then is its slack (seconds, what a fuel stop adds
counted in). The route's own checks hold in every variation except the least time it wants
left, which the slack replaces. The table gives each level's slack in each variation and its
least; `--write` puts that least (or, for a level that failed, the variations it failed) into
SWEEP_SLACK in tools/world/levels.py, from which the world generator writes the "Sweep slack"
column of docs/levels.md (then `python3 -m tools regenerate --write`).

The status is 0 when every variation of every level completed, 1 otherwise; each failure is
named with its level, its variation, the scenario's own message and the last lines of the
game's log.
"""
import argparse
import concurrent.futures
import copy
import json
import math
import os
import random
import re
import subprocess
import sys
import tempfile
import time

from tools.career import make_routes
from tools.world import levels, rail_and_road

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
GROUPS = os.path.join(ROOT, "assets", "templates", "level_groups.json")
TEMPLATES = os.path.join(ROOT, "assets", "templates")
LEVEL_TABLE = os.path.join(ROOT, "tools", "world", "levels.py")
GS = "@GameplayScript"

DELAYS = (0, 1.5, 3, 8)
SPEEDS = (0.7, 1.3)
RIGHT_SHIFT = 1.0     # metres to the right of the way the line goes
ANGLE = 15.0          # degrees to the kerb at a stop
ANGLE_CLEAR = 12.0    # metres before the turned stretch kept free of the route's own points
RIGHT_TAPER = 20.0    # metres before a drive's end over which the shift comes back to the line
STAND = 10.0          # seconds of the stand-still
STAND_CLEAR = 20.0    # metres from a drive's ends and its stops where the stand-still is not put
STAND_BEND = 20.0     # degrees: a bend of the line at least this sharp is no place to stand
STAND_BEND_CLEAR = 15.0
DEFAULT_SPEED, DEFAULT_REVERSE_SPEED = 30, 5   # km/h, the drive command's defaults
LOG_LINES = 12
# The standing places the angle variation turns the bus at, each with the metres the bus stands
# off the place's middle toward the road and the length of the turned stretch into it. At a
# passenger stop the bus stops 1 m toward the road, so that its front corner, 2.8 m from its
# middle across the lay-by at 15 degrees, stays on the 4 m lay-by. A fuel station holds the bus
# 2 s after it enters the station's 20 m volume, wherever it is: the longer stretch has the bus
# turned by then (18 m leaves it at 10.6 degrees, 22 m at 14 to 14.5).
STANDING = {"BusStop": (1.0, 18.0), "DropPoint": (1.0, 18.0), "FuelStation": (0.0, 22.0)}
# The place before a stop the side of its kerb is judged from, metres back along the line.
KERB_LOOK_BACK = 25.0


class Variation:
    def __init__(self, key, label, apply):
        self.key, self.label, self.apply = key, label, apply


# ---------------------------------------------------------------------------------------------
# Plane geometry on [x, z]

def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1])


def _unit(v):
    n = math.hypot(v[0], v[1])
    return (v[0] / n, v[1] / n) if n > 1e-9 else (0.0, 0.0)


def right_of(a, b):
    """The unit vector to the right of travel from a to b (x right of +z, as the map's
    lay-bys have it: a heading's right is (cos yaw, -sin yaw))."""
    dx, dz = _unit(_sub(b, a))
    return (dz, -dx)


def heading(yaw):
    a = math.radians(yaw)
    return (math.sin(a), math.cos(a)), (math.cos(a), -math.sin(a))


def along(points, p):
    """How far along the polyline `points` the point nearest to p is, and how far off it p is."""
    best, at, run = None, 0.0, 0.0
    for a, b in zip(points, points[1:]):
        d = _sub(b, a)
        length = math.hypot(*d)
        if length < 1e-9:
            continue
        t = max(0.0, min(1.0, ((p[0] - a[0]) * d[0] + (p[1] - a[1]) * d[1]) / length ** 2))
        q = (a[0] + d[0] * t, a[1] + d[1] * t)
        off = math.dist(p, q)
        if best is None or off < best - 1e-9:
            best, at = off, run + t * length
        run += length
    return at, (best or 0.0)


def point_along(points, s):
    run = 0.0
    for a, b in zip(points, points[1:]):
        length = math.dist(a, b)
        if run + length >= s and length > 1e-9:
            t = (s - run) / length
            return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
        run += length
    return points[-1]


def length_of(points):
    return sum(math.dist(a, b) for a, b in zip(points, points[1:]))


def shifted(points, distance, taper=0.0):
    """The inner points of a polyline moved `distance` to the right of the way it goes: at a bend
    along the bisector, far enough to keep that distance from both stretches (at most twice it).
    Within `taper` metres of the end the shift shrinks evenly to nothing, so that the line ends
    where it did."""
    out = []
    total = length_of(points)
    run = 0.0
    for i in range(1, len(points) - 1):
        run += math.dist(points[i - 1], points[i])
        prev, p, nxt = points[i - 1], points[i], points[i + 1]
        r1 = right_of(prev, p) if math.dist(prev, p) > 1e-6 else right_of(p, nxt)
        r2 = right_of(p, nxt) if math.dist(p, nxt) > 1e-6 else r1
        m = _unit((r1[0] + r2[0], r1[1] + r2[1])) if r1 != (-r2[0], -r2[1]) else r1
        cos_half = m[0] * r1[0] + m[1] * r1[1]
        k = distance / max(cos_half, 0.5)
        if taper > 0:
            k *= min(1.0, max(0.0, total - run) / taper)
        out.append((round(p[0] + m[0] * k, 2), round(p[1] + m[1] * k, 2)))
    return out


def rounded(p):
    return [round(p[0], 2), round(p[1], 2)]


# ---------------------------------------------------------------------------------------------
# The level's objects and drives

def load_objects(path=GROUPS):
    """Every level object's ground place and heading: {"Levels/Level2/BusStop": (x, z, yaw)}."""
    with open(path, encoding="utf-8") as f:
        root = json.load(f)
    out = {}

    def walk(node, prefix):
        for c in node.get("children", []):
            here = f"{prefix}/{c['name']}"
            pos = c.get("position", [0, 0, 0])
            out[here] = (pos[0], pos[2], (c.get("rotation") or [0, 0, 0])[1])
            if prefix.count("/") < 1:
                walk(c, here)
    walk(root, rail_and_road.GROUPS_ROOT)
    return out


def top_speed_kmh(level, folder=TEMPLATES):
    """The least top speed of the vehicles the level is driven in (the bus; the army lorry and
    the rig where it changes into them), in km/h, and never above the drive command's 80."""
    names = ["bus"]
    kinds = {k for k, _ in level.steps}
    if kinds & {"switch", "trailer"}:
        names += ["army_truck", "army_rig"]
    fastest = 80.0
    for name in names:
        try:
            with open(os.path.join(folder, f"{name}.json"), encoding="utf-8") as f:
                text = f.read()
        except OSError:
            continue
        speeds = [float(v) for v in re.findall(r'"maxSpeed":\s*([0-9.]+)', text)]
        speeds = [v for v in speeds if v >= 1]  # a trailer's body has none of its own
        if speeds:
            fastest = min(fastest, max(speeds) * 3.6)
    return fastest


class Drive:
    """One drive command of a route scenario with the ground it covers."""

    def __init__(self, index, cmd, start, objects):
        self.index, self.cmd = index, cmd["drive"]
        self.start = start
        to = self.cmd["to"]
        self.end = objects[to][:2] if isinstance(to, str) else (to[0], to[2])
        self.via = [tuple(p) for p in self.cmd.get("via", [])]
        self.points = [start] + self.via + [self.end]
        self.reverse = bool(self.cmd.get("reverse"))

    def stop_place(self, stop, objects):
        at = stop["at"]
        return objects[at][:2] if isinstance(at, str) else tuple(at)


def drives_of(level, commands, objects):
    """The drives of a route scenario in order, each starting where the one before ended."""
    out, start = [], tuple(level.spawn[:2])
    for i, c in enumerate(commands):
        if "drive" in c:
            d = Drive(i, c, start, objects)
            out.append(d)
            start = d.end
    return out


# ---------------------------------------------------------------------------------------------
# The variations: each takes a copy of the route scenario's commands and changes it in place

def after_ok(commands):
    """The index just after the first OK of the objective dialog."""
    for i, c in enumerate(commands):
        if c.get("click_op") == "GameplayScript.okButtonClicked":
            return i + 1
    return next(i for i, c in enumerate(commands) if "drive" in c)


def delayed(seconds):
    def apply(ctx):
        if seconds:
            ctx.commands.insert(after_ok(ctx.commands), {"run": seconds})
            ctx.note(f"{seconds:g} s between the objective's OK and the first drive")
    return apply


def faster(factor):
    def apply(ctx):
        top = top_speed_kmh(ctx.level)
        for c in ctx.commands:
            if "drive" not in c:
                continue
            d = c["drive"]
            base = d.get("speed", DEFAULT_REVERSE_SPEED if d.get("reverse") else DEFAULT_SPEED)
            d["speed"] = round(max(1.0, min(top, base * factor)), 1)
            if factor < 1 and "timeout" in d:
                d["timeout"] = math.ceil(d["timeout"] / factor)
        ctx.note(f"every drive at {factor:g} times its speed (at most {top:.0f} km/h)")
    return apply


def right_shift(distance):
    def apply(ctx):
        for d in drives_of(ctx.level, ctx.commands, ctx.objects):
            if d.reverse:
                continue
            if d.via:
                d.cmd["via"] = [list(p) for p in shifted(d.points, distance, RIGHT_TAPER)]
            for s in d.cmd.get("stops", []):
                if isinstance(s["at"], str):
                    continue
                place = tuple(s["at"])
                i = _segment(d.points, place)
                r = right_of(d.points[i], d.points[i + 1])
                s["at"] = rounded((place[0] + r[0] * distance, place[1] + r[1] * distance))
        ctx.note(f"the line {distance:g} m to the right of the way it goes (back on it over the "
                 f"last {RIGHT_TAPER:g} m of each drive)")
    return apply


def _segment(points, p):
    best, at = None, 0
    for i, (a, b) in enumerate(zip(points, points[1:])):
        _, off = along([a, b], p)
        if best is None or off < best - 1e-9:
            best, at = off, i
    return at


def approach(drive, centre, yaw, roadside, run_in, angle=ANGLE):
    """The way into a stop at `angle` degrees to its kerb, nose in: the drive's via points well
    before it, then the start of a turned last stretch `run_in` metres long; and where the bus
    stops, `roadside` metres off the stop's middle toward the road. The stop's own heading is
    turned to the way the drive goes, and its kerb is the side of the road the stop's middle is
    on, seen from the line before it (the right where that cannot tell)."""
    f, r = heading(yaw)
    mark, _ = along(drive.points, centre)
    i = _segment(drive.points, centre)
    way = _unit(_sub(drive.points[i + 1], drive.points[i]))
    if way[0] * f[0] + way[1] * f[1] < 0:
        f, r = (-f[0], -f[1]), (-r[0], -r[1])
    back = point_along(drive.points, max(0.0, mark - KERB_LOOK_BACK))
    off = (centre[0] - back[0]) * r[0] + (centre[1] - back[1]) * r[1]
    side = -1.0 if off < -1.0 else 1.0
    kerb = (r[0] * side, r[1] * side)
    target = (centre[0] - kerb[0] * roadside, centre[1] - kerb[1] * roadside)
    a = math.radians(angle)
    d = (f[0] * math.cos(a) + kerb[0] * math.sin(a), f[1] * math.cos(a) + kerb[1] * math.sin(a))
    start = (target[0] - d[0] * run_in, target[1] - d[1] * run_in)
    before = -(run_in * math.cos(a) + ANGLE_CLEAR)
    kept = [p for p in drive.via if along(drive.points, p)[0] < mark
            and (p[0] - centre[0]) * f[0] + (p[1] - centre[1]) * f[1] < before]
    return kept + [start], target


def angled(ctx):
    out = []
    for i, c in enumerate(ctx.commands):
        if "drive" not in c:
            out.append(c)
            continue
        start = _start_of(ctx, i)
        out += _angled_drive(ctx, c, start)
    ctx.commands[:] = out


def _start_of(ctx, index):
    for d in drives_of(ctx.level, ctx.commands, ctx.objects):
        if d.index == index:
            return d.start
    raise AssertionError(index)


def _standing(ctx, place):
    """The stop object a place of a drive is, as (path, roadside, run-in), or None."""
    group = f"{rail_and_road.GROUPS_ROOT}/Level{ctx.level.n}/"
    if isinstance(place, str):
        name = place[len(group):] if place.startswith(group) else None
        return (place, *STANDING[name]) if name in STANDING else None
    for name, how in STANDING.items():
        path = group + name
        if path in ctx.objects and math.dist(ctx.objects[path][:2], place) < 1.5:
            return (path, *how)
    return None


def _angled_drive(ctx, c, start):
    """A drive with every standing place on it turned to the angle: split at each such stop on
    the way (the bus stands there between two drives, and its heading is printed)."""
    d = c["drive"]
    if d.get("reverse"):
        return [c]
    drive = Drive(0, c, start, ctx.objects)
    stops = d.get("stops", [])
    for k, s in enumerate(stops):
        where = _standing(ctx, s["at"] if isinstance(s["at"], str) else tuple(s["at"]))
        if not where:
            continue
        path, roadside, run_in = where
        x, z, yaw = ctx.objects[path]
        mark, _ = along(drive.points, (x, z))
        first = {key: value for key, value in d.items() if key not in ("via", "stops")}
        if stops[:k]:
            first["stops"] = stops[:k]
        via, target = approach(drive, (x, z), yaw, roadside, run_in)
        first["via"] = [rounded(p) for p in via]
        first["to"] = [round(target[0], 2), 0, round(target[1], 2)]
        out = [{"drive": first}, _yaw_print(ctx, path, drive, (x, z))]
        if s.get("wait"):
            out.append({"run": s["wait"]})
        if "until" in s:
            out.append({"until": s["until"], "is": s["is"], "timeout": s.get("timeout", 10)})
        rest = {key: value for key, value in d.items() if key not in ("via", "stops")}
        later = [list(p) for p in drive.via if along(drive.points, p)[0] > mark]
        if later:
            rest["via"] = later
        if stops[k + 1:]:
            rest["stops"] = stops[k + 1:]
        return out + _angled_drive(ctx, {"drive": rest}, target)
    to = d["to"]
    where = _standing(ctx, to) if isinstance(to, str) else None
    if not where:
        return [c]
    path, roadside, run_in = where
    x, z, yaw = ctx.objects[path]
    via, target = approach(drive, (x, z), yaw, roadside, run_in)
    d = dict(d)
    d["via"] = [rounded(p) for p in via]
    d["to"] = [round(target[0], 2), 0, round(target[1], 2)]
    return [{"drive": d}, _yaw_print(ctx, path, drive, (x, z))]


def _yaw_print(ctx, path, drive, centre):
    """Prints the bus's heading where it stands; the kerb's heading is the stop's own, turned to
    the way the drive goes."""
    yaw = ctx.objects[path][2]
    f, _ = heading(yaw)
    i = _segment(drive.points, centre)
    way = _unit(_sub(drive.points[i + 1], drive.points[i]))
    if way[0] * f[0] + way[1] * f[1] < 0:
        yaw = (yaw + 180) % 360
    ctx.yaw_prints.append((path, yaw))
    return {"print": ["euler:Bus", "pos:Bus"]}


def bends(points, sharpest=STAND_BEND):
    """How far along the polyline each of its bends of at least `sharpest` degrees is."""
    out, run = [], 0.0
    for a, b, c in zip(points, points[1:], points[2:]):
        run += math.dist(a, b)
        u, v = _unit(_sub(b, a)), _unit(_sub(c, b))
        turn = math.degrees(math.acos(max(-1.0, min(1.0, u[0] * v[0] + u[1] * v[1]))))
        if turn >= sharpest:
            out.append(run)
    return out


def stand_places(ctx):
    """[(drive, from, to), ...]: the stretches of the forward drives where a stand-still may go,
    in metres along each: clear of its ends, of the stops on it and of its sharp bends (a bus
    that cuts a corner never stands on the corner's point)."""
    out = []
    for d in drives_of(ctx.level, ctx.commands, ctx.objects):
        if d.reverse:
            continue
        total = length_of(d.points)
        keep_off = [(0.0, STAND_CLEAR), (total - STAND_CLEAR, total)]
        for s in d.cmd.get("stops", []):
            m = along(d.points, d.stop_place(s, ctx.objects))[0]
            keep_off.append((m - STAND_CLEAR, m + STAND_CLEAR))
        for m in bends(d.points):
            keep_off.append((m - STAND_BEND_CLEAR, m + STAND_BEND_CLEAR))
        at = 0.0
        for lo, hi in sorted(keep_off):
            if lo > at:
                out.append((d, at, min(lo, total)))
            at = max(at, hi)
    return [(d, lo, hi) for d, lo, hi in out if hi - lo > 1.0]


def stand_still(seconds):
    def apply(ctx):
        rng = random.Random(f"busline sweep level {ctx.level.n}")
        choices = stand_places(ctx)
        if not choices:
            return
        pick = rng.uniform(0, sum(hi - lo for _, lo, hi in choices))
        for d, lo, hi in choices:
            if pick <= hi - lo:
                break
            pick -= hi - lo
        mark = lo + pick
        at = point_along(d.points, mark)
        stops = d.cmd.setdefault("stops", [])
        position = sum(1 for s in stops
                       if along(d.points, d.stop_place(s, ctx.objects))[0] < mark)
        stops.insert(position, {"at": rounded(at), "wait": seconds})
        d.cmd["timeout"] = d.cmd.get("timeout", 120) + math.ceil(seconds)
        number = [x.index for x in drives_of(ctx.level, ctx.commands, ctx.objects)].index(d.index)
        ctx.note(f"a {seconds:g} s stand-still at {rounded(at)}, {mark:.0f} m into drive "
                 f"{number + 1}")
    return apply


VARIATIONS = ([Variation(f"delay{s:g}", f"delay {s:g} s", delayed(s)) for s in DELAYS]
              + [Variation(f"speed{f:g}", f"speed x{f:g}", faster(f)) for f in SPEEDS]
              + [Variation("right1m", "right 1 m", right_shift(RIGHT_SHIFT)),
                 Variation("angle15", "15 deg at stops", angled),
                 Variation("stand10", "stand 10 s", stand_still(STAND))])
BY_KEY = {v.key: v for v in VARIATIONS}


def applies(variation, level):
    """Whether a variation changes anything on a level: the angle only where it has a stop."""
    if variation.key == "angle15":
        return any(k in ("stop", "drop", "fuel") for k, _ in level.steps)
    return True


# ---------------------------------------------------------------------------------------------
# Writing the scenarios

class Context:
    def __init__(self, level, commands, objects):
        self.level, self.commands, self.objects = level, commands, objects
        self.notes, self.yaw_prints = [], []

    def note(self, text):
        self.notes.append(text)


def relaxed(commands):
    """The route's least time left becomes "some": the sweep measures what is left."""
    probe = f"value:{GS}.totalTime"
    for c in commands:
        expect = c.get("expect")
        if isinstance(expect, dict) and isinstance(expect.get(probe), dict):
            expect[probe] = {"min": 0.01}


# Whatever has ended the level, in the words the report gives it.
ENDINGS = {
    "prefs:hitWithMan": (None, "the bus hit a pedestrian"),
    "static:StoneHit.isExplode": (False, "a falling stone hit the bus"),
    f"active:{GS}.WatchVideoDialogue": (False, "the time ran out"),
    f"active:{GS}.LevelFailFuelDialog": (False, "the fuel ran out"),
    f"active:{GS}.LevelFailDialog": (False, "the level failed"),
}
NOT_ENDED = {"expect": {probe: value for probe, (value, _) in ENDINGS.items()}}


def checked(commands):
    """After each drive and each wait of the level, a check that nothing has ended it, so that a
    failure names what did."""
    out = []
    for c in commands:
        out.append(c)
        if "drive" in c or ("until" in c and c["until"] != "scene"):
            out.append(copy.deepcopy(NOT_ENDED))
    commands[:] = out


def why(message):
    """The report's words for a failed check of the scenario."""
    for probe, (_, words) in ENDINGS.items():
        if message.startswith(f"expect {probe}:"):
            return f"{words} ({message})"
    if message.startswith(f"expect value:{GS}.totalTime:"):
        return f"the time ran out ({message})"
    return message


FINAL_PRINT = {"print": [f"value:{GS}.levelNumber", f"value:{GS}.totalTime", "time"]}


def variation_scenario(level, variation, objects):
    """(text, context) of a level driven with one variation."""
    about, commands, _ = make_routes.build(level)
    commands = copy.deepcopy(commands)
    ctx = Context(level, commands, objects)
    variation.apply(ctx)
    relaxed(commands)
    checked(commands)
    commands.append({"until": f"active:{GS}.LevelCompleteDialog", "is": True, "timeout": 6})
    commands.append(FINAL_PRINT)
    lines = [f"# Level {level.n} ({level.title}), variation '{variation.label}': written by "
             "python3 -m tools sweep", "# from the level's route scenario:"]
    lines += ["# " + n for n in ctx.notes]
    lines += about[:-2]
    lines += [json.dumps(c, ensure_ascii=False) for c in commands]
    return "\n".join(lines) + "\n", ctx


# ---------------------------------------------------------------------------------------------
# Playing them

class Result:
    def __init__(self, level, variation, path):
        self.level, self.variation, self.path = level, variation, path
        self.status, self.slack, self.wall = None, None, 0.0
        self.message, self.tail, self.yaws = "", [], []

    @property
    def ok(self):
        return self.status == 0 and self.slack is not None


def play(exe, result, ctx):
    env = dict(os.environ, LC_ALL="C.UTF-8")
    log = os.path.splitext(result.path)[0] + ".log"
    started = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="busline-sweep-") as tmp:
        proc = subprocess.run([exe, "--headless", "--scenario", result.path, "--prefs",
                               os.path.join(tmp, "prefs.json")],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
    result.wall = time.monotonic() - started
    result.status = proc.returncode
    with open(log, "w", encoding="utf-8") as f:
        f.write(proc.stderr)
    answers = []
    for text in proc.stdout.splitlines():
        try:
            answer = json.loads(text)
        except json.JSONDecodeError:
            continue
        if isinstance(answer, dict) and "ok" not in answer:
            answers.append(answer)
    final = answers[-1] if answers else {}
    if proc.returncode == 0 and final.get(f"value:{GS}.levelNumber") == result.level.n:
        result.slack = final[f"value:{GS}.totalTime"]
    # The prints of the heading at each turned stop, in order among the route's own prints.
    for answer in answers:
        if set(answer) == {"euler:Bus", "pos:Bus"} and len(result.yaws) < len(ctx.yaw_prints):
            path, stop_yaw = ctx.yaw_prints[len(result.yaws)]
            turned = (answer["euler:Bus"][1] - stop_yaw + 180) % 360 - 180
            result.yaws.append((path.rsplit("/", 1)[-1], turned))
    if not result.ok:
        lines = proc.stderr.splitlines()
        mine = [t for t in lines if t.startswith(result.path + ":")]
        if mine:
            line, _, text = mine[-1][len(result.path) + 1:].strip().partition(": ")
            result.message = f"line {line}: {why(text)}"
        else:
            result.message = f"status {proc.returncode}" + (
                "" if proc.returncode else ", but no completion was printed")
        result.tail = [t for t in lines if not t.startswith(result.path + ":")][-LOG_LINES:]
    return result


def parse_levels(text, count):
    if not text:
        return list(range(1, count + 1))
    out = []
    for part in text.split(","):
        a, _, b = part.partition("-")
        lo, hi = int(a), int(b or a)
        if not 1 <= lo <= hi <= count:
            sys.exit(f"make_sweep: no levels {part} (1-{count})")
        out += range(lo, hi + 1)
    return sorted(set(out))


def least_slack(results):
    """Each level's entry of SWEEP_SLACK: (whole seconds, variation key) of its least slack when
    every variation passed, else (None, the keys of those that failed)."""
    out = {}
    for n in sorted({r.level.n for r in results}):
        mine = [r for r in results if r.level.n == n]
        failed = [r.variation.key for r in mine if not r.ok]
        if failed:
            out[n] = (None, ",".join(failed))
        else:
            r = min(mine, key=lambda r: r.slack)
            out[n] = (math.floor(r.slack), r.variation.key)
    return out


def table(results, variations, levels_run):
    """The table's lines: a row per level, its slack in each variation and its least."""
    by = {(r.level.n, r.variation.key): r for r in results}
    width = max(8, *(len(v.label) for v in variations))
    lines = ["level  " + "  ".join(f"{v.label:>{width}}" for v in variations) + "     least"]
    for n in levels_run:
        cells, passed = [], []
        for v in variations:
            r = by.get((n, v.key))
            if r is None:
                cells.append(f"{'-':>{width}}")
            elif r.ok:
                cells.append(f"{r.slack:>{width}.1f}")
                passed.append(r)
            else:
                cells.append(f"{'FAIL':>{width}}")
        row = f"{n:5d}  " + "  ".join(cells)
        if passed:
            r = min(passed, key=lambda r: r.slack)
            row += f"  {r.slack:6.1f} ({r.variation.label})"
        lines.append(row)
    return lines


def write_table(least, path=LEVEL_TABLE):
    """Puts each level's entry into SWEEP_SLACK in the level table."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    new, count = re.subn(r"^SWEEP_SLACK = \{.*?\}\n", lambda m: table_text(least), text,
                         flags=re.S | re.M)
    if count != 1:
        sys.exit(f"make_sweep: no one 'SWEEP_SLACK = {{...}}' in {path} to write")
    with open(path, "w", encoding="utf-8") as f:
        f.write(new)


def table_text(least, width=99):
    """The SWEEP_SLACK assignment, wrapped as the level table's other tables are."""
    items = [f"{n}: ({s}, {json.dumps(k)})" for n, (s, k) in sorted(least.items())]
    lines, line = [], "SWEEP_SLACK = {"
    for i, item in enumerate(items):
        piece = item + (", " if i + 1 < len(items) else "}")
        if len(line) + len(piece.rstrip()) > width:
            lines.append(line.rstrip())
            line = " " * len("SWEEP_SLACK = {")
        line += piece
    if not items:
        line += "}"
    lines.append(line)
    return "\n".join(lines) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", required=True, help="the folder for the scenarios and their logs")
    ap.add_argument("--run", metavar="EXE", help="then play them with this game executable")
    ap.add_argument("--levels", help="levels to sweep, e.g. 3,5-7 (default: all)")
    ap.add_argument("--variations", help="comma-separated keys, of: "
                                         + ", ".join(v.key for v in VARIATIONS))
    ap.add_argument("-j", "--jobs", type=int, default=os.cpu_count() or 1,
                    help="scenarios at once (default: the cores)")
    ap.add_argument("--write", action="store_true",
                    help="put each level's least slack (or the variations it failed) into "
                         "SWEEP_SLACK in tools/world/levels.py; only with the full sweep")
    args = ap.parse_args()
    by_n = {lv.n: lv for lv in levels.LEVELS}
    chosen = parse_levels(args.levels, len(levels.LEVELS))
    variations = VARIATIONS
    if args.variations:
        unknown = [k for k in args.variations.split(",") if k not in BY_KEY]
        if unknown:
            sys.exit(f"make_sweep: no variation {', '.join(unknown)}; there are "
                     + ", ".join(BY_KEY))
        variations = [BY_KEY[k] for k in args.variations.split(",")]
    objects = load_objects()
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    jobs = []
    for n in chosen:
        for v in variations:
            if not applies(v, by_n[n]):
                continue
            text, ctx = variation_scenario(by_n[n], v, objects)
            path = os.path.join(out, f"level{n}_{v.key}.jsonl")
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            jobs.append((Result(by_n[n], v, path), ctx))
    print(f"make_sweep: wrote {len(jobs)} scenarios under {out}", flush=True)
    if not args.run:
        return 0
    exe = os.path.abspath(args.run)
    started = time.monotonic()
    # The longest levels first, so the pool does not end waiting on one.
    jobs.sort(key=lambda j: -j[0].level.time)
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        results = list(pool.map(lambda j: play(exe, *j), jobs))
    wall = time.monotonic() - started
    print()
    print("\n".join(table(results, variations, chosen)))
    turned = [r for r in results if r.yaws]
    if turned:
        print("\nthe bus's heading to the kerb where it stood at a turned stop (degrees, + nose "
              "to the right):")
        for r in sorted(turned, key=lambda r: r.level.n):
            print(f"  level {r.level.n:2d}: "
                  + ", ".join(f"{name} {yaw:+.1f}" for name, yaw in r.yaws))
    failed = sorted((r for r in results if not r.ok), key=lambda r: (r.level.n, r.variation.key))
    full = len(chosen) == len(levels.LEVELS) and variations == VARIATIONS
    least = least_slack(results)
    print("\nfor tools/world/levels.py (--write puts it there):")
    print(table_text(least), end="")
    stale = sorted(n for n, v in least.items() if levels.SWEEP_SLACK.get(n) != v)
    if full and stale:
        print(f"levels {', '.join(map(str, stale))} differ from SWEEP_SLACK (the Sweep slack "
              "column of docs/levels.md); --write puts them there")
    for r in failed:
        print(f"\nsweep: level {r.level.n}, {r.variation.label} ({r.variation.key}): FAILED: "
              f"{r.message}")
        print(f"  scenario {r.path}")
        for t in r.tail:
            print("  | " + t)
    print(f"\nsweep: {len(results) - len(failed)} of {len(results)} passed in {wall:.0f} s of wall "
          f"time ({len(chosen)} levels, {args.jobs} at once); scenarios and logs in {out}")
    if args.write:
        if not full:
            print("make_sweep: --write needs the full sweep (every level, every variation); "
                  "SWEEP_SLACK is left as it is")
            return 1
        write_table(least)
        print(f"make_sweep: wrote SWEEP_SLACK in {os.path.relpath(LEVEL_TABLE, ROOT)}; now "
              "python3 -m tools regenerate --write puts it into docs/levels.md")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
