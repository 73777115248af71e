"""The generators, run together: in parallel where they do not read each other's output, and only
where an input changed.

Each generator runs as its own process (`python3 -m tools _record ...`) into a folder of its own,
with the output of the generators it comes after copied in first. The process records what it
read (every file it opened, every folder it listed, every module of this package it imported) and
what it wrote. The cache (build/tools-cache, or $XDG_CACHE_HOME/busline-tools when that is set)
keeps, per generator, those inputs' content hashes and its output; a generator whose every input
hashes the same as last time is not run again, its output comes from the cache. An empty cache
runs everything, so a cold run is the full check.
"""
import concurrent.futures
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def _out(out):
    return ["--out", out]


@dataclass(frozen=True)
class Generator:
    name: str
    module: str
    about: str
    after: tuple = ()      # generators whose output this one reads under its --out folder
    numpy: bool = False
    args: object = field(default=_out, compare=False)  # out folder -> command-line arguments


# The generators of the templates the level groups and the gameplay scene instance: a scene's
# check expands every template it instances (tools/registry_schema.py).
LEVEL_TEMPLATES = ("army_truck", "soldiers", "traffic", "train")
SCENE_TEMPLATES = ("world", "fleet") + LEVEL_TEMPLATES

GENERATORS = [
    Generator("army_truck", "tools.military.make_army_truck", "the army lorry, trailer and rig"),
    Generator("fleet", "tools.bus.make_fleet", "the six buses and the showroom scene"),
    Generator("world", "tools.world.make_world",
              "the map, the level groups, assets/data/levels.json and docs/levels.md",
              after=LEVEL_TEMPLATES),
    Generator("gameplay", "tools.scenes.make_gameplay", "assets/scenes/GamePlay.json",
              after=SCENE_TEMPLATES),
    Generator("menu", "tools.menu.make_menu", "assets/scenes/MainMenu.json", after=("fleet",)),
    Generator("lang", "tools.lang.make_lang", "the language table", after=SCENE_TEMPLATES),
    Generator("age_sprites", "tools.sprites.make_age_sprites", "the age badges", numpy=True),
    Generator("hud_sprites", "tools.sprites.make_hud_sprites", "assets/sprites/hud/", numpy=True),
    Generator("gameplay_sprites", "tools.sprites.make_gameplay_sprites",
              "assets/sprites/gameplay/ and ui/lock.png", numpy=True),
    Generator("extras_sprites", "tools.sprites.make_extras_sprites", "assets/sprites/extras/",
              numpy=True),
    Generator("dashboard_sprites", "tools.sprites.make_dashboard_sprites", "assets/sprites/dash/",
              numpy=True),
    Generator("menu_sprites", "tools.sprites.make_menu_sprites", "assets/sprites/menu/",
              numpy=True),
    Generator("traffic", "tools.traffic.make_traffic", "the traffic cars"),
    Generator("train", "tools.anim.make_train", "the crossings' train and its run"),
    Generator("dashboard_anims", "tools.anim.make_dashboard_anims", "the switch panel's slides"),
    Generator("gate_anims", "tools.anim.make_gate_anims",
              "the gate, door, guard and checkpost clips"),
    Generator("soldiers", "tools.military.make_soldiers", "the soldier templates"),
    Generator("icons", "tools.icons.make_icons", "packaging/icons/", numpy=True),
    Generator("gltf_fixture", "tools.gltf.make_test_model",
              "tests/data/gltf/marker.glb, a glTF written without the game for the loader's tests"),
    Generator("sample_addon", "tools.gltf.make_sample_addon",
              "tests/data/addons/buses/sample_bus/, the sample add-on bus (its body built without "
              "the game)"),
    Generator("routes", "tools.career.make_routes",
              "tests/scenarios/level/route_levelN.jsonl, from the level table's routes"),
    Generator("free_drive", "tools.career.make_free_drive",
              "tests/scenarios/career/free_drive_*.jsonl",
              args=lambda out: ["--out", os.path.join(out, "tests", "scenarios", "career")]),
]
BY_NAME = {g.name: g for g in GENERATORS}

# Places that hold nothing but generated files.
GENERATED_ONLY = ["assets/materials/world_*.json", "assets/models/world_*.json",
                  "assets/models/world_*.glb",
                  "assets/materials/fleet_*.json", "assets/models/fleet_*.json",
                  "assets/templates/fleet_bus*.json", "assets/sprites/hud/*.png",
                  "assets/sprites/gameplay/*.png", "assets/sprites/extras/*.png",
                  "assets/sprites/dash/*.png", "assets/sprites/menu/*.png",
                  "assets/materials/lamp_*.json", "assets/animations/dash_panel/*.json",
                  "assets/resources/My/Textrues/*.png", "packaging/icons/*.png",
                  "tests/scenarios/level/route_level*.jsonl",
                  "tests/scenarios/career/free_drive_*.jsonl"]

# Folders of the repository whose files are never a generator's input.
NOT_INPUTS = ("build", ".git")


def cache_folder():
    xdg = os.environ.get("XDG_CACHE_HOME")
    if xdg:
        tag = hashlib.sha256(ROOT.encode()).hexdigest()[:12]
        return os.path.join(xdg, "busline-tools", tag)
    return os.path.join(ROOT, "build", "tools-cache")


def sha(data):
    return hashlib.sha256(data).hexdigest()


def file_sha(path):
    try:
        with open(path, "rb") as f:
            return sha(f.read())
    except (FileNotFoundError, NotADirectoryError):
        return "-"
    except IsADirectoryError:
        return "dir"


def listing_sha(path):
    try:
        return sha("\n".join(sorted(os.listdir(path))).encode())
    except (FileNotFoundError, NotADirectoryError):
        return "-"


def _atomic_write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    fd, tmp = tempfile.mkstemp(dir=os.path.dirname(path), prefix=".tmp-")
    with os.fdopen(fd, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def order(names):
    """`names` and every generator they come after, in an order that respects `after`."""
    out, seen = [], set()

    def visit(n):
        if n in seen:
            return
        seen.add(n)
        for d in BY_NAME[n].after:
            visit(d)
        out.append(n)
    for n in names:
        visit(n)
    return out


class Cache:
    def __init__(self, folder, use=True):
        self.folder = folder
        self.use = use

    def _entry_path(self, name):
        return os.path.join(self.folder, "entries", name + ".json")

    def blob_path(self, digest):
        return os.path.join(self.folder, "blobs", digest[:2], digest[2:])

    def load(self, name, even_unused=False):
        if not self.use and not even_unused:
            return None
        try:
            with open(self._entry_path(name), encoding="utf-8") as f:
                return json.load(f)
        except (OSError, ValueError):
            return None

    def store(self, name, entry, blobs):
        for digest, data in blobs.items():
            if not os.path.exists(self.blob_path(digest)):
                _atomic_write(self.blob_path(digest), data)
        _atomic_write(self._entry_path(name), json.dumps(entry, indent=0, sort_keys=True).encode())

    def read_blob(self, digest):
        with open(self.blob_path(digest), "rb") as f:
            return f.read()


class Failed(Exception):
    pass


def _key(g):
    parts = [g.name, g.module, sys.version, " ".join(g.args("OUT"))]
    if g.numpy:
        import numpy
        parts.append(numpy.__version__)
    return sha("\n".join(parts).encode())


def _rel(path, base):
    rel = os.path.relpath(path, base)
    return None if rel == os.pardir or rel.startswith(os.pardir + os.sep) else rel


class Run:
    """One regeneration: every generator of `names` (and what they come after) into `work`."""

    def __init__(self, names, cache, jobs, verbose=False):
        self.names = order(names)
        self.cache = cache
        self.jobs = jobs
        self.verbose = verbose
        self.outputs = {}   # generator -> {relative path: digest}
        self.inputs = {}    # generator -> its inputs, as the cache keeps them
        self.ran = []
        self.reused = []
        self.seconds = {}
        self.work = tempfile.mkdtemp(prefix="busline-regen-")

    def close(self):
        shutil.rmtree(self.work, ignore_errors=True)

    # ------------------------------------------------------------------------------------------
    def _prepare(self, g):
        """The generator's folder, with what it comes after copied in."""
        folder = os.path.join(self.work, g.name)
        os.makedirs(folder)
        for dep in order(g.after):
            for rel, digest in self.outputs[dep].items():
                dst = os.path.join(folder, rel)
                if not os.path.exists(dst):
                    os.makedirs(os.path.dirname(dst), exist_ok=True)
                    with open(dst, "wb") as f:
                        f.write(self.data(dep, rel))
        return folder

    def _inputs_hold(self, entry, folder):
        for what, digest in entry["inputs"].items():
            kind, rel = what.split(":", 1)
            if kind == "root":
                now = file_sha(os.path.join(ROOT, rel))
            elif kind == "out":
                now = file_sha(os.path.join(folder, rel))
            else:
                now = listing_sha(os.path.join(ROOT, rel))
            if now != digest:
                if self.verbose:
                    print(f"regenerate: {entry['name']}: {rel} changed", file=sys.stderr)
                return False
        return all(os.path.exists(self.cache.blob_path(d)) for d in entry["outputs"].values())

    def _from_cache(self, g, folder):
        entry = self.cache.load(g.name)
        if entry is None or entry.get("key") != _key(g) or not self._inputs_hold(entry, folder):
            return None
        return entry

    def _classify(self, g, folder, record):
        """The inputs and outputs of a run from its record of reads, writes and listings."""
        inputs, writes, problems = {}, {}, []
        for path in record["writes"]:
            rel = _rel(path, folder)
            if rel is None:
                if _rel(path, self.work) is None and _rel(path, tempfile.gettempdir()) is None:
                    problems.append(f"{g.name} wrote {path}, outside its --out folder")
                continue
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    writes[rel] = f.read()
        for path in record["reads"] + record["modules"]:
            rel = _rel(path, folder)
            if rel is not None:
                if rel not in writes:  # what it wrote itself is no input
                    inputs["out:" + rel] = file_sha(path)
                continue
            rel = _rel(path, ROOT)
            if rel is None or rel.split(os.sep)[0] in NOT_INPUTS or "__pycache__" in rel:
                continue
            if rel.startswith(os.path.relpath(self.work, ROOT)):
                continue
            inputs["root:" + rel] = file_sha(path)
        for path in record["listed"]:
            if _rel(path, folder) is not None:
                continue  # what is under --out is the earlier generators' output, known in full
            rel = _rel(path, ROOT)
            if rel is not None and rel.split(os.sep)[0] not in NOT_INPUTS:
                inputs["rootdir:" + rel] = listing_sha(path)
        return inputs, writes, problems

    def _run(self, g, folder):
        record = os.path.join(self.work, g.name + ".record.json")
        cmd = [sys.executable, "-m", "tools", "_record", record, g.module, *g.args(folder)]
        started = time.monotonic()
        proc = subprocess.run(cmd, cwd=ROOT, capture_output=True, text=True)
        seconds = time.monotonic() - started
        if proc.returncode != 0:
            raise Failed(f"{proc.stdout}{proc.stderr}regenerate: {g.name} ({g.module}) failed "
                         f"(status {proc.returncode})")
        with open(record, encoding="utf-8") as f:
            return json.load(f), seconds

    def _one(self, g):
        """Runs or reuses one generator; returns (outputs, ran, seconds)."""
        folder = self._prepare(g)
        entry = self._from_cache(g, folder)
        if entry is not None:
            self.inputs[g.name] = entry["inputs"]
            return entry["outputs"], False, entry.get("seconds", 0.0)
        record, seconds = self._run(g, folder)
        inputs, writes, problems = self._classify(g, folder, record)
        if problems:
            raise Failed("\n".join(problems))
        outputs = {rel: sha(data) for rel, data in writes.items()}
        self.inputs[g.name] = inputs
        self.cache.store(g.name, {"name": g.name, "key": _key(g), "inputs": inputs,
                                  "outputs": outputs, "seconds": round(seconds, 2)},
                         {sha(data): data for data in writes.values()})
        return outputs, True, seconds

    def data(self, name, rel):
        return self.cache.read_blob(self.outputs[name][rel])

    def go(self):
        pending = list(self.names)
        # The slow ones first, by what they took last time.
        last = {n: (self.cache.load(n, even_unused=True) or {}).get("seconds", 1.0)
                for n in pending}
        pending.sort(key=lambda n: -last[n])
        running = {}
        with concurrent.futures.ThreadPoolExecutor(max_workers=self.jobs) as pool:
            while pending or running:
                for n in [n for n in pending if all(d in self.outputs for d in BY_NAME[n].after)]:
                    pending.remove(n)
                    running[pool.submit(self._one, BY_NAME[n])] = n
                done, _ = concurrent.futures.wait(running, return_when="FIRST_COMPLETED")
                for fut in done:
                    n = running.pop(fut)
                    try:
                        outputs, ran, seconds = fut.result()
                    except Failed:
                        for f in running:
                            f.cancel()
                        raise
                    self.outputs[n] = outputs
                    self.seconds[n] = seconds
                    (self.ran if ran else self.reused).append(n)
                    if self.verbose:
                        print(f"regenerate: {n}: {'ran' if ran else 'from the cache'} "
                              f"({seconds:.1f} s)", file=sys.stderr)
        made = {}
        for n in self.names:
            for rel in self.outputs[n]:
                if rel in made:
                    raise Failed(f"{rel} is written by both {made[rel]} and {n}")
                made[rel] = n
        # A generator that reads another's output from the repository would read last run's.
        wrong = [f"{n} reads {rel} from the repository, which {made[rel]} writes: read it under "
                 f"--out and list {made[rel]} in its `after`"
                 for n in self.names for what in self.inputs[n]
                 for rel in [what.split(":", 1)[1]] if what.startswith("root:") and rel in made
                 and made[rel] != n]
        if wrong:
            raise Failed("\n".join(sorted(wrong)))
        return made


def stale_files(made):
    import glob
    return sorted(os.path.relpath(p, ROOT) for pattern in GENERATED_ONLY
                  for p in glob.glob(os.path.join(ROOT, pattern))
                  if os.path.relpath(p, ROOT) not in made)


def regenerate(write=False, names=None, use_cache=True, jobs=None, verbose=False):
    """Regenerates and compares with the repository (or writes into it); the exit status."""
    started = time.monotonic()
    jobs = jobs or len(os.sched_getaffinity(0))
    run = Run(names or [g.name for g in GENERATORS], Cache(cache_folder(), use_cache), jobs,
              verbose)
    try:
        made = run.go()
        changed, missing = [], []
        for rel, name in sorted(made.items()):
            path = os.path.join(ROOT, rel)
            if not os.path.exists(path):
                missing.append(rel)
            elif file_sha(path) != run.outputs[name][rel]:
                changed.append(rel)
            else:
                continue
            if write:
                _atomic_write(path, run.data(name, rel))
    except Failed as e:
        print(e, file=sys.stderr)
        return 1
    finally:
        run.close()
    stale = stale_files(made) if names is None else []
    took = (f"{len(run.ran)} ran, {len(run.reused)} came from the cache, "
            f"{time.monotonic() - started:.1f} s on {jobs} cores")
    if write:
        print(f"regenerate: wrote {len(changed) + len(missing)} of {len(made)} generated files "
              f"({took})")
        for f in stale:
            print(f"{f}: is committed but no generator writes it any more; delete it",
                  file=sys.stderr)
        return 1 if stale else 0
    for title, files in (("differs from what its generator writes", changed),
                         ("is generated but not committed", missing),
                         ("is committed but no generator writes it any more", stale)):
        for f in files:
            print(f"{f}: {title} ({made.get(f, '-')})", file=sys.stderr)
    bad = len(changed) + len(missing) + len(stale)
    if bad:
        print(f"regenerate: {bad} of {len(made)} generated files are out of step; run "
              f"python3 -m tools regenerate --write and commit the result (never edit generated "
              f"files by hand)", file=sys.stderr)
        return 1
    print(f"regenerate: all {len(made)} generated files match ({took})")
    return 0
