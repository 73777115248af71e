#!/usr/bin/env python3
"""Writes (and runs) the whole career as one scenario: 25 levels in order from a fresh settings
file, through the menus a player uses.

    python3 -m tools career --out build/asan/career/career.jsonl
    python3 -m tools career --out build/asan/career/career.jsonl --run build/asan/busline

Each level is driven by its own tests/scenarios/level/route_levelN.jsonl. The route's head (boot,
stored values, loading the gameplay scene) is replaced by what a player does instead: the consent
dialog, Play, Career and level 1 the first time; afterwards the completion dialog's Next button,
which brings back the level panel, and the next level's button; then the bus panel's Select. The
values the route stored become checks that the menus led to the same place. Its drive follows as
it stands, with its cash checks moved onto the career's running total, and after each level come
the career's own checks: the cash (the level rewards of assets/data/levels.json, less the
station's price for each filling at a fuel stop), the unlocked count, the completion message, the time left and, back in
the level panel, the next level's lock gone and the one after still locked.

With --run the script is played headless (scripts/run-scenario.sh, with a settings file of its
own) and a table of the time each level used against its allowance is printed at the end. The
status is the game's: 0 when every check held, 1 at the first that did not, 2 for a broken script.
"""
import argparse
import json
import os
import subprocess
import sys
import time

from tools import registry_schema
from tools.world import levels as level_table  # the level steps: which levels have a fuel stop

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

ROUTES = os.path.join(ROOT, "tests", "scenarios", "level")
LEVEL_DATA = os.path.join(ROOT, "assets", "data", "levels.json")
RUN_SCENARIO = os.path.join(ROOT, "scripts", "run-scenario.sh")

# What a filling at a fuel station costs and gives: the fields' defaults in the registry.
FUEL_PRICE = registry_schema.default("GasFillingHandler", "price")
FUEL_SECONDS = registry_schema.default("GasFillingHandler", "extraSeconds")
# Less spare time than this share of the allowance is too tight for a careful driver.
TIGHT = 0.8

# Head commands a route may use before its level is up, and how a stored value it sets is checked
# once the menus have brought the level up instead. XP is the least the route needs.
HEAD_COMMANDS = {"boot", "until", "prefs", "load"}
PREF_CHECKS = {
    "FreeMode": lambda v: ("prefs:FreeMode", v),
    "CurrentLevel": lambda v: ("prefs:CurrentLevel", v),
    "SelectedControls": lambda v: ("prefs:SelectedControls", v),
    "lang": lambda v: ("prefs:lang", v),
    "CheckPointStatus": lambda v: ("prefs:CheckPointStatus", v),
    "XP": lambda v: ("prefs:XP", {"min": v}),
}

MENU = "MainMenu"
LEVEL_PANEL = f"{MENU}/LevelPanel"
BUS_PANEL = f"{MENU}/BusPanel"
NEXT_BUTTON = "GameHUD/LevelCompleteDialog/Panel/Next"
GS = "@GameplayScript"


class RouteError(Exception):
    pass


def cash_text(amount):
    return f"$ {amount:,}"


def completion_text(reward):
    return f"Congratulations! You have got $  {reward} Reward"


def line(obj):
    return json.dumps(obj, ensure_ascii=False)


def read_route(path):
    """The route's lines: (comments, head commands, body lines as (command, text))."""
    comments, head, body = [], [], []
    loaded = False
    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            text = raw.strip()
            if not text:
                continue
            if text.startswith("#"):
                (body if loaded else comments).append((None, text))
                continue
            try:
                cmd = json.loads(text)
            except json.JSONDecodeError as e:
                raise RouteError(f"{path}:{n}: not a JSON line: {e}")
            name = next(iter(cmd), None)
            if not loaded:
                if name not in HEAD_COMMANDS:
                    raise RouteError(f"{path}:{n}: '{name}' before the level is loaded; the "
                                     "career only replaces boot, prefs and load")
                head.append(cmd)
                if name == "load":
                    if cmd["load"] != "GamePlay":
                        raise RouteError(f"{path}:{n}: loads '{cmd['load']}', not GamePlay")
                    loaded = True
                continue
            if name in ("boot", "load", "prefs", "teleport", "set", "call", "message"):
                raise RouteError(f"{path}:{n}: '{name}' while the level is driven; a player "
                                 "cannot do that")
            body.append((cmd, text))
    if not loaded:
        raise RouteError(f"{path}: never loads the gameplay scene")
    return [c for _, c in comments], head, body


def head_checks(path, level, head):
    """Checks for what the route stored before the level, and the cash it needs."""
    checks, start_cash = {}, 0
    for cmd in head:
        if "prefs" not in cmd:
            continue
        for key, value in cmd["prefs"].items():
            if key not in PREF_CHECKS:
                raise RouteError(f"{path}: stores \"{key}\" before the level; the career has "
                                 "no menu that sets it")
            if key == "CurrentLevel" and value != level:
                raise RouteError(f"{path}: stores CurrentLevel {value}, not {level}")
            if key == "XP":
                start_cash = value
            probe, wanted = PREF_CHECKS[key](value)
            checks[probe] = wanted
    return checks, start_cash


def moved_cash(cmd, start_cash, career_cash):
    """The route's cash checks, from what it started with onto what the career has."""
    expect = cmd.get("expect")
    if not isinstance(expect, dict) or not isinstance(expect.get("prefs:XP"), int):
        return cmd
    out = dict(cmd)
    out["expect"] = dict(expect)
    out["expect"]["prefs:XP"] = career_cash + expect["prefs:XP"] - start_cash
    return out


def load_levels():
    with open(LEVEL_DATA, encoding="utf-8") as f:
        data = json.load(f)["levels"]
    fuel = {lv.n: sum(1 for kind, _ in lv.steps if kind == "fuel") for lv in level_table.LEVELS}
    return [dict(d, fuel=fuel.get(d["level"], 0)) for d in data]


def make(levels, last):
    """The career script up to level `last`, as lines of text."""
    count = len(levels)
    out = [
        "# args: --edition phone",
        "# The whole career, written by tools/career/make_career.py from the level routes in",
        "# tests/scenarios/level/route_levelN.jsonl; run it again rather than editing this.",
        "# A fresh settings file: the consent dialog is answered, then every level is chosen in",
        "# the menus, driven with the player's controls and checked for its cash and unlock.",
        line({"device": {"online": False}}),
        line({"boot": True}),
        line({"until": "scene", "is": MENU, "timeout": 10}),
        line({"until": "active:ConsentDialog/Panel/Accept", "is": True, "timeout": 5}),
        line({"click": "ConsentDialog/Panel/Accept"}),
        line({"expect": {"prefs:ConsentValue": 2, "prefs:XP": None,
                         "prefs:TotalLevelsUnlocked": None, "prefs:CurrentLevel": None}}),
        line({"click": f"{MENU}/MainPanel/PlayButton"}),
        line({"click": f"{MENU}/ModePanel/Career"}),
    ]
    # Each start of the menu scene counts; the level panel opened from the mode panel offers
    # every level on an odd count, the bus panel every bus on an even one.
    visit = 1
    out += [line({"expect": {f"active:{LEVEL_PANEL}": True,
                             f"active:{MENU}/LevelOffer": visit % 2 == 1,
                             "prefs:inappcount": visit}})]
    if visit % 2 == 1:
        out.append(line({"click": f"{MENU}/LevelOffer/Panel/Close"}))
    cash = 0
    for lv in levels[:last]:
        n, reward = lv["level"], lv["reward"]
        path = os.path.join(ROUTES, f"route_level{n}.jsonl")
        comments, head, body = read_route(path)
        checks, start_cash = head_checks(path, n, head)
        out += ["", f"# ---- Level {n}: {lv['title']} ({lv['time']} s, ${reward:,}"
                    + (f", {lv['fuel']} fuel stop" if lv["fuel"] else "") + ")"]
        out += comments
        locks = {f"active:{LEVEL_PANEL}/Grid/Level{n}/Lock": False,
                 f"text:{LEVEL_PANEL}/Cash/Amount": cash_text(cash)}
        if n < count:
            locks[f"active:{LEVEL_PANEL}/Grid/Level{n + 1}/Lock"] = True
        out.append(line({"expect": locks}))
        out.append(line({"click": f"{LEVEL_PANEL}/Grid/Level{n}"}))
        offer = visit % 2 == 0
        out.append(line({"expect": {f"active:{BUS_PANEL}": True, "prefs:CurrentLevel": n,
                                    "prefs:FreeMode": 0, f"active:{MENU}/BusOffer": offer,
                                    f"text:{BUS_PANEL}/Cash/Amount": cash_text(cash)}}))
        if offer:
            out.append(line({"click": f"{MENU}/BusOffer/Panel/Close"}))
        out.append(line({"click": f"{BUS_PANEL}/Selectbutton"}))
        out.append(line({"until": "scene", "is": "GamePlay", "timeout": 10}))
        out.append(line({"frames": 1}))
        start = {f"value:{GS}.levelNumber": n, f"value:{GS}.totalTime": lv["time"],
                 f"active:{GS}.ObjectiveDialog": True}
        start.update(checks)
        out.append(line({"expect": start}))
        out.append(line({"print": [f"value:{GS}.levelNumber", "time", f"value:{GS}.totalTime"]}))
        for cmd, text in body:
            out.append(text if cmd is None else line(moved_cash(cmd, start_cash, cash)))
        cash += reward - FUEL_PRICE * lv["fuel"]
        out.append(line({"until": f"active:{GS}.LevelCompleteDialog", "is": True, "timeout": 6}))
        out.append(line({"expect": {"prefs:XP": cash, "prefs:TotalLevelsUnlocked": n + 1,
                                    f"value:{GS}.totalTime": {"min": 0.01},
                                    f"active:{GS}.WatchVideoDialogue": False,
                                    f"active:{GS}.LevelFailDialog": False,
                                    f"text:{GS}.levelCopmText": completion_text(reward),
                                    "prefs:CheckPointStatus": 0}}))
        out.append(line({"print": [f"value:{GS}.levelNumber", "time", f"value:{GS}.totalTime",
                                   "prefs:XP", "prefs:TotalLevelsUnlocked"]}))
        out.append(line({"click": NEXT_BUTTON}))
        out.append(line({"until": "scene", "is": MENU, "timeout": 10}))
        out.append(line({"frames": 1}))
        visit += 1
        back = {f"active:{LEVEL_PANEL}": True, "prefs:LevelSelection": 0,
                "prefs:inappcount": visit, f"active:{LEVEL_PANEL}/Grid/Level{n}/Lock": False}
        if n < count:
            back[f"active:{LEVEL_PANEL}/Grid/Level{n + 1}/Lock"] = False
        if n + 1 < count:
            back[f"active:{LEVEL_PANEL}/Grid/Level{n + 2}/Lock"] = True
        out.append(line({"expect": back}))
    out += ["", "# ---- The end: every level open, and the cash on the main menu."]
    if last == count:
        out.append(line({"expect": {f"active:{LEVEL_PANEL}/Grid/Level{k}/Lock": False
                                    for k in range(1, count + 1)}}))
    # Back goes one panel back: the level panel to the mode panel, that one to the main menu.
    out.append(line({"click": f"{LEVEL_PANEL}/Back"}))
    out.append(line({"click": f"{MENU}/ModePanel/Back"}))
    out.append(line({"frames": 1}))
    out.append(line({"expect": {f"active:{MENU}/MainPanel": True, "prefs:XP": cash,
                                f"text:{MENU}/MainPanel/Cash/Amount": cash_text(cash),
                                "prefs:TotalLevelsUnlocked": last + 1}}))
    out.append(line({"print": ["time", "prefs:XP", "prefs:TotalLevelsUnlocked"]}))
    return out


def summarise(levels, stdout):
    """The time each level used, from the script's print lines."""
    by_level = {lv["level"]: lv for lv in levels}
    starts, ends = {}, {}
    for text in stdout.splitlines():
        try:
            answer = json.loads(text)
        except json.JSONDecodeError:
            continue
        n = answer.get(f"value:{GS}.levelNumber") if isinstance(answer, dict) else None
        if n is None:
            continue
        (ends if "prefs:XP" in answer else starts)[n] = answer
    rows = []
    for n in sorted(ends):
        lv = by_level[n]
        allowance = lv["time"] + FUEL_SECONDS * lv["fuel"]
        used = allowance - ends[n][f"value:{GS}.totalTime"]
        played = ends[n]["time"] - starts[n]["time"] if n in starts else float("nan")
        rows.append((n, lv, allowance, used, played, ends[n]["prefs:XP"]))
    print()
    print("level  allowance  used s  share  played s  cash    title")
    for n, lv, allowance, used, played, cash in rows:
        extra = f"{lv['time']}+{FUEL_SECONDS * lv['fuel']}" if lv["fuel"] else f"{lv['time']}"
        mark = "  TIGHT" if used > TIGHT * allowance else ""
        print(f"{n:5d}  {extra:>9}  {used:6.1f}  {used / allowance:5.0%}  {played:8.1f}  "
              f"{cash:6d}  {lv['title']}{mark}")
    if rows:
        print("for CAREER_USED in tools/world/levels.py: {"
              + ", ".join(f"{r[0]}: {r[3]:.0f}" for r in rows) + "}")
    tight = [r[0] for r in rows if r[3] > TIGHT * r[2]]
    if tight:
        print(f"levels with less than {1 - TIGHT:.0%} of their time to spare: "
              + ", ".join(map(str, tight)))
    return rows


def run(exe, script, levels, log):
    started = time.monotonic()
    with open(log, "w", encoding="utf-8") as err:
        proc = subprocess.run([RUN_SCENARIO, exe, script], stdout=subprocess.PIPE, stderr=err,
                              text=True)
    wall = time.monotonic() - started
    failures = [t for t in proc.stdout.splitlines() if '"ok":false' in t.replace(" ", "")]
    summarise(levels, proc.stdout)
    print(f"\ncareer: status {proc.returncode} after {wall:.0f} s of wall time; the game's log is "
          f"{log}")
    if proc.returncode != 0:
        for f in failures:
            print("career: failed:", f)
        with open(log, encoding="utf-8", errors="replace") as f:
            tail = f.readlines()[-25:]
        sys.stdout.write("".join(tail))
    return proc.returncode


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", required=True, help="the career script to write")
    ap.add_argument("--run", metavar="EXE", help="then play it with this game executable")
    ap.add_argument("--last", type=int, metavar="N",
                    help="stop after level N (the career always starts at level 1)")
    args = ap.parse_args()
    levels = load_levels()
    last = args.last or len(levels)
    if not 1 <= last <= len(levels):
        sys.exit(f"make_career: --last {last} is not a level from 1 to {len(levels)}")
    try:
        text = make(levels, last)
    except RouteError as e:
        sys.exit(f"make_career: {e}")
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    with open(args.out, "w", encoding="utf-8") as f:
        f.write("\n".join(text) + "\n")
    print(f"make_career: wrote {args.out} (levels 1-{last}, {len(text)} lines)")
    if args.run:
        log = os.path.splitext(os.path.abspath(args.out))[0] + ".log"
        sys.exit(run(os.path.abspath(args.run), os.path.abspath(args.out), levels[:last], log))


if __name__ == "__main__":
    main()
