#!/usr/bin/env python3
"""Runs every asset generator and compares what it writes with the committed files.

    python3 tools/regenerate.py          # regenerate into a temporary folder and compare
    python3 tools/regenerate.py --write  # regenerate into the repository

A file that comes out different, one that is generated but not committed, and one that is
committed in a generated-only place but no longer generated are listed; any of them fails the
run. The sounds (scripts/make-sounds.sh) need sox and espeak-ng and are not part of this.
"""
import argparse
import filecmp
import glob
import os
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

# In the order they depend on each other: the gameplay scene reads the world's level table, and
# the language table gathers the wordings of the scenes' builders.
GENERATORS = [
    "tools/military/make_army_truck.py",
    "tools/world/make_world.py",
    "tools/bus/make_fleet.py",
    "tools/scenes/make_gameplay.py",
    "tools/menu/make_menu.py",
    "tools/lang/make_lang.py",
    "tools/sprites/make_age_sprites.py",
    "tools/sprites/make_hud_sprites.py",
    "tools/sprites/make_gameplay_sprites.py",
    "tools/sprites/make_extras_sprites.py",
    "tools/sprites/make_dashboard_sprites.py",
    "tools/sprites/make_menu_sprites.py",
    "tools/traffic/make_traffic.py",
    "tools/anim/make_train.py",
    "tools/anim/make_dashboard_anims.py",
    "tools/military/make_soldiers.py",
    "tools/icons/make_icons.py",
]
# Places that hold nothing but generated files.
GENERATED_ONLY = ["assets/materials/world_*.json", "assets/models/world_*.json", "assets/materials/fleet_*.json",
                  "assets/models/fleet_*.json", "assets/templates/fleet_bus*.json",
                  "assets/sprites/hud/*.png", "assets/sprites/gameplay/*.png",
                  "assets/sprites/extras/*.png", "assets/sprites/dash/*.png",
                  "assets/sprites/menu/*.png",
                  "assets/materials/lamp_*.json", "assets/animations/dash_panel/*.json",
                  "assets/resources/My/Textrues/*.png", "packaging/icons/*.png"]


def run_all(out):
    for g in GENERATORS:
        run = subprocess.run([sys.executable, os.path.join(ROOT, g), "--out", out],
                             capture_output=True, text=True)
        if run.returncode != 0:
            sys.stderr.write(run.stdout + run.stderr)
            sys.exit(f"regenerate: {g} failed (status {run.returncode})")


def written(out):
    files = []
    for base, _, names in os.walk(out):
        for n in names:
            files.append(os.path.relpath(os.path.join(base, n), out))
    return sorted(files)


def compare(out):
    made = written(out)
    differs = [f for f in made if os.path.exists(os.path.join(ROOT, f))
               and not filecmp.cmp(os.path.join(ROOT, f), os.path.join(out, f), shallow=False)]
    missing = [f for f in made if not os.path.exists(os.path.join(ROOT, f))]
    stale = sorted(os.path.relpath(p, ROOT) for pattern in GENERATED_ONLY
                   for p in glob.glob(os.path.join(ROOT, pattern))
                   if os.path.relpath(p, ROOT) not in made)
    for title, files in (("differs from what its generator writes", differs),
                         ("is generated but not committed", missing),
                         ("is committed but no generator writes it any more", stale)):
        for f in files:
            print(f"{f}: {title}", file=sys.stderr)
    if differs or missing or stale:
        print(f"regenerate: {len(differs) + len(missing) + len(stale)} of {len(made)} generated "
              f"files are out of step; run python3 tools/regenerate.py --write and commit the "
              f"result (never edit generated files by hand)", file=sys.stderr)
        return 1
    print(f"regenerate: all {len(made)} generated files match")
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--write", action="store_true", help="regenerate into the repository")
    args = ap.parse_args()
    if args.write:
        run_all(ROOT)
        return 0
    with tempfile.TemporaryDirectory(prefix="busline-regen-") as out:
        run_all(out)
        return compare(out)


if __name__ == "__main__":
    sys.exit(main())
