#!/usr/bin/env python3
"""Writes the long free drives: tests/scenarios/career/free_drive_WEATHER.jsonl.

    python3 -m tools free_drive            # write them
    python3 -m tools free_drive --check    # fail if the committed ones differ

Each chooses free drive and a weather in the menus, starts at the spawn point its seed draws and
drives round the world's long loop (army road, river road, through the town, the south road, the
airport road, the highway) in the kerb lane for at least ten minutes of game time: leg after leg of
at most LEG metres, each of which has to be driven at half the cruising speed or better, and after
each the bus has to stand on the ground (`ground:Bus`) with no failure shown.
"""
import argparse
import json
import math
import os
import sys
import textwrap

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "tests", "scenarios", "career")

MINUTES = 10
SPEED = 40  # km/h
LEG = 400  # metres at most between two checks
LEG_SPEED = 0.5  # of the cruising speed, at least, on every leg
LEG_GRACE = 20  # seconds for pulling away and stopping
GROUND = {"min": -0.25, "max": 0.5}  # where the bus stands (its wheels' contact) over the road
# A lap takes about this long (measured); the drive goes on round until the ten minutes are up.
LAP_S = 520

# Half widths of the roads by name; the kerb lane is half of that right of the middle.
LANE = {"town": 2.5, "main": 3.0, "highway": 4.0}

# The long loop's corners on the roads' middle lines, driven anticlockwise (the loop's forward
# way), and the width of the road that leaves each corner.
LOOP = [((600, 410), "town"),   # army road and river road
        ((0, 410), "town"),     # the river road's west end, down the middle street
        ((0, -250), "town"),    # south street
        ((-175, -250), "town"),  # down past the town crossing
        ((-175, -620), "town"),  # the south road
        ((750, -620), "town"),  # up the airport road
        ((750, 0), "highway"),  # the highway west
        ((600, 0), "town")]     # up the army road

WEATHERS = {
    # name: (button, stored, seed, checks, start, way in (ending at the first corner, in its
    # lane), direction round the loop, first corner)
    "sunny": ("Sunny", 0, 5, {"active:Rain": False, "sky:Main Camera": "SkyDay",
                              "active:Directional Light": True},
              (40, -3), [(350, -3), (602.5, -4)], +1, 7),
    "rainy_day": ("RainyDay", 1, 1, {"active:Rain": True, "sky:Main Camera": "SkyDay"},
                  (747.5, -100), [(747.5, -617.5)], -1, 5),
    "night": ("Night", 2, 3, {"active:Rain": False, "sky:Main Camera": "SkyNight",
                              "active:Directional Light": False,
                              "static:PlayerPrefTags.isNightScene": True},
              (-260, -150), [(-260, -3), (2.5, -3), (2.5, 407.5)], -1, 1),
    # From inside the army base: once round the parade ground, out through the gate and over
    # the bridge.
    "rainy_night": ("RainyNight", 3, 2, {"active:Rain": True, "active:ThunderStorm": True,
                                         "sky:Main Camera": "SkyNight"},
                    (600, 600), [(600, 608), (640, 620), (720, 620), (735, 640), (720, 648),
                                 (640, 648), (614, 640), (597.5, 620), (597.5, 470),
                                 (597.5, 412.5)], +1, 0),
}


WORDS = {"sunny": "the sunshine", "rainy_day": "the rain", "night": "the night",
         "rainy_night": "a rainy night"}


def right_of(a, b):
    dx, dz = b[0] - a[0], b[1] - a[1]
    n = math.hypot(dx, dz)
    return (dz / n, -dx / n)


def lane_path(way, first, laps):
    """The kerb-lane points of the loop, `laps` times round from corner `first` in the
    direction `way` (+1 forward, -1 back). The way in ends at the first corner's own point."""
    n = len(LOOP)
    order = [(first + way * i) % n for i in range(n * laps + 1)]
    corners = [LOOP[i][0] for i in order]
    # The road leaving corner i forward is LOOP[i]'s; going back it is the previous one's.
    widths = [LOOP[i][1] if way > 0 else LOOP[(i - 1) % n][1] for i in order]
    points = []
    for k in range(1, len(corners)):
        (x, z), c = corners[k], corners[k]
        r = right_of(corners[k - 1], c)
        x, z = x + r[0] * LANE[widths[k - 1]], z + r[1] * LANE[widths[k - 1]]
        if k + 1 < len(corners):
            r = right_of(c, corners[k + 1])
            x, z = x + r[0] * LANE[widths[k]], z + r[1] * LANE[widths[k]]
        points.append((x, z))
    return points


# A leg does not end this close to a corner: it ends that far past it instead.
CLEAR_OF_CORNER = 30


def legs(points):
    """The path cut into legs of at most about LEG metres: (via corners, end point, length)."""
    along = [0.0]
    for a, b in zip(points, points[1:]):
        along.append(along[-1] + math.dist(a, b))

    def point_at(d):
        for i in range(len(points) - 1):
            if along[i + 1] >= d:
                t = (d - along[i]) / max(along[i + 1] - along[i], 1e-9)
                a, b = points[i], points[i + 1]
                return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
        return points[-1]

    ends, d = [], 0.0
    while d < along[-1] - 1:
        d = min(d + LEG, along[-1])
        for c in along[1:-1]:
            if c - CLEAR_OF_CORNER < d < c + CLEAR_OF_CORNER:
                d = min(c + CLEAR_OF_CORNER, along[-1])
        ends.append(d)
    out, prev = [], 0.0
    for d in ends:
        via = [points[i] for i in range(1, len(points) - 1) if prev < along[i] < d]
        out.append((via, point_at(d), d - prev))
        prev = d
    return out


def r1(p):
    return [round(p[0], 1) + 0.0, round(p[1], 1) + 0.0]


def scenario(name):
    button, stored, seed, checks, start, way_in, way, first = WEATHERS[name]
    cruise = SPEED / 3.6
    lines = [
        f"# args: --seed {seed} --edition phone",
        *(c.replace("\xa0", " ") for c in textwrap.wrap(
            f"Ten minutes of free drive in {WORDS[name]}, chosen in the menus, written by "
            "tools/career/make_free_drive.py (run it again rather than editing this). The seed "
            f"draws the spawn point; the bus drives round the world's long loop at {SPEED} km/h, "
            f"leg after leg of at most {LEG}\xa0m, each driven at half that speed or better, and "
            "after each it stands on the ground with no failure shown.",
            width=98, initial_indent="# ", subsequent_indent="# ")),
        {"device": {"online": False}},
        {"boot": True},
        {"until": "scene", "is": "MainMenu", "timeout": 10},
        {"until": "active:ConsentDialog/Panel/Accept", "is": True, "timeout": 5},
        {"click": "ConsentDialog/Panel/Accept"},
        {"click": "MainMenu/MainPanel/PlayButton"},
        {"click": "MainMenu/ModePanel/FreeDrive"},
        {"click": f"MainMenu/WeatherPanel/{button}"},
        {"expect": {"prefs:Weather": stored, "prefs:FreeMode": 1, "active:MainMenu/BusPanel": True,
                    "active:MainMenu/BusOffer": False}},
        {"click": "MainMenu/BusPanel/Selectbutton"},
        {"until": "scene", "is": "GamePlay", "timeout": 10},
        {"frames": 1},
        {"expect": dict({"value:@GameplayScript.IsGameStarted": True,
                         "active:@GameplayScript.ObjectiveDialog": False,
                         "pos:Bus": [start[0], {"approx": 0.24, "tol": 0.3}, start[1]],
                         "ground:Bus": GROUND}, **checks)},
        {"print": ["time", "pos:Bus"]},
    ]
    laps = 2
    path = [start] + way_in + lane_path(way, first, laps)
    planned = 0.0
    t_menu = 5.0  # seconds of boot and menus before the drive
    for via, end, length in legs(path):
        timeout = round(length / (cruise * LEG_SPEED) + LEG_GRACE)
        lines.append({"drive": {"to": [r1(end)[0], 0, r1(end)[1]], "via": [r1(v) for v in via],
                                "speed": SPEED, "timeout": timeout}})
        lines.append({"expect": {"ground:Bus": GROUND,
                                 "active:@GameplayScript.FreeModeBusDrop": False,
                                 "active:@GameplayScript.LevelFailFuelDialog": False}})
        lines.append({"print": ["time", "pos:Bus", "ground:Bus"]})
        planned += length / cruise * 1.25 + 6
        if planned > MINUTES * 60 + 100:  # a leg or two to spare
            break
    lines.append({"expect": {"time": {"min": MINUTES * 60 + t_menu},
                             "value:@GameplayScript.IsGameStarted": True,
                             "value:@GameplayScript.isGameComplete": False}})
    return "\n".join(l if isinstance(l, str) else json.dumps(l) for l in lines) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--check", action="store_true", help="compare with the committed files")
    ap.add_argument("--out", default=OUT, help="folder to write to")
    args = ap.parse_args()
    stale = []
    for name in WEATHERS:
        text = scenario(name)
        path = os.path.join(args.out, f"free_drive_{name}.jsonl")
        if args.check:
            if not os.path.exists(path) or open(path, encoding="utf-8").read() != text:
                stale.append(path)
            continue
        os.makedirs(args.out, exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        print(f"make_free_drive: wrote {os.path.relpath(path, ROOT)}")
    if stale:
        sys.exit("make_free_drive: differs from what it writes: " + ", ".join(stale))


if __name__ == "__main__":
    main()
