#!/usr/bin/env python3
"""Mutation run of the scenario reader.

Takes valid scenario lines, mutates them (bytes, nesting, huge numbers, wrong types, unknown keys,
paths out of the assets folder), runs `busline --headless --scenario` on each script and checks
that every run ends with status 0, 1 or 2: no signal, no sanitizer report, no hang. A script that
breaks the rule is kept in the failures folder with its output, and the run exits 1.

    tests/fuzz/scenario_mutate.py --exe build/asan/busline --seconds 60
"""
import argparse
import concurrent.futures
import json
import os
import random
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Valid lines against tests/data/assets, one or more for every command the build has.
SEEDS = [
    '{"boot": true}',
    '{"load": "Depot"}',
    '{"load": 1}',
    '{"run": 0.05}',
    '{"frames": 2}',
    '{"prefs": {"XP": 1700, "Speed": 2.5, "Name": "Ana", "Old": null}}',
    '{"device": {"memory_mb": 512, "processors": 2, "online": true, "app_id": "com.example.bus"}}',
    '{"until": "scene", "is": "Start", "timeout": 0.1}',
    '{"until": "active:Stop/Sign", "is": false}',
    '{"teleport": "Bus", "to": "Stop", "yaw": 180}',
    '{"teleport": "Bus", "to": [1.5, 0, -2]}',
    '{"expect": {"scene": "Start", "pos:Stop": [10, 0, 5], "time": {"min": 0}}}',
    '{"expect": {"log": {"has": "loaded"}, "prefs:XP": {"approx": 1700, "tol": 1}}}',
    '{"print": ["scene", "time", "pos:Bus", "euler:Bus", "prefs:XP", "device:product"]}',
    '{"print": "log"}',
    '{"set": "@Nothing.field", "value": 1}',
    '{"call": "Bus", "op": "Fly", "arg": 1}',
    '{"message": "Bus", "name": "Honk"}',
    '{"native": {"test": false, "channel": "hw", "age": 12, "reward": true, "adverts": "close"}}',
    '{"click": "Stop"}',
    '{"click_op": "GameplayScript.okButtonClicked", "arg": 1}',
    '{"press": "Stop"}',
    '{"release": "Stop"}',
    '{"hold": "Stop", "for": 0.05}',
    '{"drag": "Stop", "path": [[0, 0], [10, 5]]}',
    '{"key": "Escape", "down": true}',
    '{"screenshot": "shot.png"}',
    '{"drive": {"to": [0, 0, 5], "via": [[0, 1]], "timeout": 0.1, "speed": 20}}',
]

# Keys whose number is a length of game time: a mutation may not make a run last for long.
DURATIONS = {"run": 2, "timeout": 2, "for": 2, "frames": 120}

WEIRD_VALUES = [
    "1e400", "-1e400", "1e39", "-3.5e38", "1e308", "18446744073709551616", "-9223372036854775809",
    "4294967296", "2147483648", "-0", "0.1", "1e-400", "null", "true", "false", '""', '"x"',
    "[]", "{}", "[1, 2]", "[1e39, 0, 0]", "[[0]]", '"/etc/passwd"', '"../scenes/Depot"',
    '"scenes\\\\Depot"', '"Depot\\u0000"', '"\\ud800"', '"@"', '"@Type.field[99999999999]"',
    '"' + "A" * 5000 + '"', '"Bus:Rigidbody.velocity[-1]"',
]

SANITIZER_MARKS = ("AddressSanitizer", "UndefinedBehaviorSanitizer", "runtime error:",
                   "LeakSanitizer", "terminate called", "Segmentation fault")


def nest(value, depth, rng):
    for _ in range(depth):
        value = "[" + value + "]" if rng.random() < 0.5 else '{"k": ' + value + "}"
    return value


def mutate_tree(tree, rng):
    """Changes one place of a parsed line; returns the new text."""
    places = []

    def walk(node, parent, key):
        places.append((parent, key))
        if isinstance(node, dict):
            for k in list(node):
                walk(node[k], node, k)
        elif isinstance(node, list):
            for i in range(len(node)):
                walk(node[i], node, i)

    walk(tree, None, None)
    parent, key = rng.choice(places[1:] or places)
    choice = rng.randrange(6)
    if parent is None:
        return nest(json.dumps(tree), rng.randrange(1, 300), rng)
    marker = "\u0001MARK\u0001"
    if choice == 0:  # a value of another kind, or a number no double or float holds
        parent[key] = marker
        return json.dumps(tree).replace(json.dumps(marker), rng.choice(WEIRD_VALUES))
    if choice == 1:  # deep nesting where a value was
        parent[key] = marker
        return json.dumps(tree).replace(json.dumps(marker), nest("1", rng.randrange(100, 400), rng))
    if choice == 2 and isinstance(parent, dict):  # a key no command takes
        parent[rng.choice(["timout", "extra", "", "yaw", "is", "\u00e9"])] = rng.randrange(9)
    elif choice == 3 and isinstance(parent, dict):  # a key left out
        del parent[key]
    elif choice == 4:  # a command name that is not the line's own
        name = next(iter(tree)) if isinstance(tree, dict) and tree else None
        if name is not None:
            other = json.loads(rng.choice(SEEDS))
            tree = {next(iter(other)): tree[name], **{k: v for k, v in tree.items() if k != name}}
    else:
        parent[key] = rng.choice([None, True, -1, 0, 2**31, "", [], {}, [0, 0, 0], "Bus"])
    return json.dumps(tree)


def mutate_bytes(text, rng):
    data = bytearray(text.encode())
    for _ in range(rng.randrange(1, 4)):
        op = rng.randrange(4)
        at = rng.randrange(len(data) + 1)
        if op == 0 and data:
            data[min(at, len(data) - 1)] = rng.randrange(256)
        elif op == 1:
            data[at:at] = bytes([rng.choice(b'{}[]":,\\0e9-.\x00\xff\n#')])
        elif op == 2 and data:
            del data[min(at, len(data) - 1)]
        else:
            data[at:at] = data[at:at + rng.randrange(1, 16)]
    return bytes(data)


def too_long(line):
    """Whether a line asks for more game time than a short run should take."""
    try:
        tree = json.loads(line)
    except (ValueError, UnicodeDecodeError, RecursionError):
        return False
    stack = [tree]
    while stack:
        node = stack.pop()
        if isinstance(node, dict):
            for k, v in node.items():
                limit = DURATIONS.get(k)
                if limit is not None and isinstance(v, (int, float)) and not isinstance(v, bool):
                    if v == v and abs(v) != float("inf") and v > limit:
                        return True
                stack.append(v)
        elif isinstance(node, list):
            stack.extend(node)
    return False


def make_script(rng):
    lines = []
    for _ in range(rng.randrange(1, 5)):
        seed = rng.choice(SEEDS)
        kind = rng.random()
        if kind < 0.2:
            line = seed.encode()
        elif kind < 0.55:
            line = mutate_tree(json.loads(seed), rng).encode()
        else:
            line = mutate_bytes(seed, rng)
        if too_long(line):
            line = seed.encode()
        lines.append(line)
    return b"\n".join(lines) + b"\n"


def run_one(args, index, script, work):
    folder = os.path.join(work, str(index))
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "case.jsonl")
    with open(path, "wb") as f:
        f.write(script)
    cmd = [args.exe, "--headless", "--scenario", path, "--prefs", os.path.join(folder, "prefs.json"),
           "--assets", args.assets]
    try:
        p = subprocess.run(cmd, cwd=folder, capture_output=True, timeout=args.hang)
    except subprocess.TimeoutExpired:
        return index, script, None, b"", b"hung for more than %d s" % args.hang
    return index, script, p.returncode, p.stdout, p.stderr


def problem(status, err):
    if status is None:
        return "hang"
    if status < 0:
        return "signal %d" % -status
    text = err.decode(errors="replace")
    for mark in SANITIZER_MARKS:
        if mark in text:
            return "sanitizer: " + mark
    if status not in (0, 1, 2):
        return "exit status %d" % status
    if status == 2 and "case.jsonl:" not in text:
        return "a script error that names no file and line"
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    ap.add_argument("--exe", default=os.path.join(ROOT, "build/asan/busline"))
    ap.add_argument("--assets", default=os.path.join(ROOT, "tests/data/assets"))
    ap.add_argument("--seconds", type=float, default=60)
    ap.add_argument("--seed", type=int, default=None, help="of the mutations (default: the time)")
    ap.add_argument("--jobs", type=int, default=max(1, min(8, (os.cpu_count() or 2) // 2)))
    ap.add_argument("--hang", type=int, default=60, help="seconds after which a run has hung")
    ap.add_argument("--failures", default=os.path.join(tempfile.gettempdir(), "busline-fuzz"))
    args = ap.parse_args()
    # Each run has a folder of its own as its working directory.
    args.exe, args.assets = os.path.abspath(args.exe), os.path.abspath(args.assets)
    if not os.access(args.exe, os.X_OK):
        print("scenario_mutate: no executable at %s (build it, or give --exe)" % args.exe)
        return 2
    seed = args.seed if args.seed is not None else int(time.time())
    rng = random.Random(seed)
    counts = {0: 0, 1: 0, 2: 0}
    bad = []
    deadline = time.monotonic() + args.seconds
    with tempfile.TemporaryDirectory(prefix="busline-fuzz-") as work, \
            concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        index = 0
        running = set()
        while time.monotonic() < deadline or running:
            while time.monotonic() < deadline and len(running) < args.jobs * 2:
                running.add(pool.submit(run_one, args, index, make_script(rng), work))
                index += 1
            done, running = concurrent.futures.wait(
                running, return_when=concurrent.futures.FIRST_COMPLETED)
            for future in done:
                i, script, status, out, err = future.result()
                why = problem(status, err)
                if why:
                    os.makedirs(args.failures, exist_ok=True)
                    keep = os.path.join(args.failures, "seed%d-case%d" % (seed, i))
                    with open(keep + ".jsonl", "wb") as f:
                        f.write(script)
                    with open(keep + ".stderr", "wb") as f:
                        f.write(err)
                    bad.append((why, keep))
                else:
                    counts[status] += 1
    total = sum(counts.values()) + len(bad)
    print("scenario_mutate: seed %d, %d runs: %d passed, %d failed an expectation, %d refused "
          "the script, %d broke the rule" % (seed, total, counts[0], counts[1], counts[2], len(bad)))
    for why, keep in bad[:20]:
        print("  %s: %s.jsonl" % (why, keep))
    if len(bad) > 20:
        print("  ... and %d more in %s" % (len(bad) - 20, args.failures))
    if total == 0:
        print("scenario_mutate: no run finished in the time given")
        return 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
