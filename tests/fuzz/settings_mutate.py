#!/usr/bin/env python3
"""Mutation run of the settings reader: busline must start on any settings file.

Takes a valid settings file, damages it (flipped, inserted and deleted bytes, truncation, deep
nesting, numbers out of range, invalid UTF-8, files and values inflated past the store's limits),
and starts `busline --headless --prefs FILE --scenario ONE_LINE` on it, sometimes with a damaged
or a good backup beside it. Each start must exit with status 0 within the time limit, with no
sanitizer report; a second start on what the first one left must then load without a complaint
about damage (the store never writes a file it cannot read back).

    tests/fuzz/settings_mutate.py --exe build/asan/busline --seconds 60 [--seed N]

Exit status: 0 when every start behaved, 1 when one did not (the input that showed it is kept
under --keep and the command is printed), 2 for a bad command line or a missing executable.
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

BASE = """{
  "format": 1,
  "int": {
    "CurrentLevel": 3,
    "Selected Bus": 2,
    "TotalLevelsUnlocked": 7,
    "XP": 1700,
    "scene3Stars": 2
  },
  "float": {
    "CarSpeed": 0.1
  },
  "string": {
    "LastRewardTime": "2026-12-23T11:42:21.1234567+00:00",
    "NextScene": "GamePlay",
    "lang": "zh"
  }
}
""".encode()

SCENARIO = b'{"prefs": {"fuzz": 1}}\n'
# Lines that say the store met a file it could not use; the file a start leaves must not.
DAMAGE_WORDS = (b"is damaged", b"rejected", b"appears more than once")
SANITIZER_WORDS = (b"AddressSanitizer", b"runtime error:", b"LeakSanitizer")


def flip(rng, data):
    data = bytearray(data)
    for _ in range(rng.randint(1, 8)):
        if data:
            data[rng.randrange(len(data))] = rng.randrange(256)
    return bytes(data)


def insert(rng, data):
    pos = rng.randint(0, len(data))
    junk = rng.choice([b"{", b"}", b"[", b"]", b",", b":", b'"', b"\\", b"\\u", b"\\ud800",
                       b"\x00", b"\xff", b"\xc0\xaf", b"\xed\xa0\x80", b"NaN", b"-", b"1e",
                       bytes(rng.randrange(256) for _ in range(rng.randint(1, 16)))])
    return data[:pos] + junk + data[pos:]


def delete(rng, data):
    if not data:
        return data
    a = rng.randrange(len(data))
    return data[:a] + data[a + rng.randint(1, 32):]


def truncate(rng, data):
    return data[:rng.randint(0, len(data))]


def duplicate(rng, data):
    a = rng.randrange(len(data) + 1)
    b = min(len(data), a + rng.randint(1, 64))
    return data[:b] + data[a:b] * rng.randint(1, 50) + data[b:]


def nest(rng, data):
    depth = rng.choice([127, 128, 129, 1000, 100000, 300000])
    opener, closer = rng.choice([(b"[", b"]"), (b'{"a":', b"}")])
    inner = opener * depth + b"1" + (closer * depth if rng.random() < 0.8 else b"")
    where = data.find(b"1700")
    return data[:where] + inner + data[where + 4:] if where >= 0 else inner


def numbers(rng, data):
    token = rng.choice([b"1e400", b"-1e999", b"99999999999999999999", b"4294967296",
                        b"-2147483649", b"2.5", b"1e-400", b"3.4028236e38", b"-0", b"0e0"])
    for old in (b"1700", b"0.1", b"3", b'"zh"'):
        if old in data and rng.random() < 0.5:
            return data.replace(old, token, 1)
    return data.replace(b"2", token, 1)


def inflate(rng, data):
    kind = rng.randrange(4)
    if kind == 0:  # one long string
        n = rng.choice([64 << 10, (64 << 10) + 1, 1 << 20])
        return data.replace(b'"zh"', b'"' + b"z" * n + b'"', 1)
    if kind == 1:  # one long key
        n = rng.choice([1024, 1025, 100000])
        return data.replace(b'"XP"', b'"' + b"k" * n + b'"', 1)
    if kind == 2:  # many keys
        n = rng.choice([9990, 10001, 50000])
        keys = b",".join(b'"k%d": %d' % (i, i) for i in range(n))
        return data.replace(b'"XP": 1700', keys, 1)
    n = rng.choice([(4 << 20) - len(data), (4 << 20) + 1])  # a file at the size limit
    return data + b" " * max(n, 0)


MUTATIONS = [flip, insert, delete, truncate, duplicate, nest, numbers, inflate]


def mutate(rng, data):
    for _ in range(rng.choice([1, 1, 1, 2, 3])):
        data = rng.choice(MUTATIONS)(rng, data)
    return data


def start(exe, folder, timeout):
    """Runs one start; returns a complaint, or None when it behaved."""
    cmd = [exe, "--headless", "--scenario", os.path.join(folder, "one.jsonl"),
           "--prefs", os.path.join(folder, "prefs.json")]
    try:
        run = subprocess.run(cmd, capture_output=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return "hung for more than %g s" % timeout, b""
    out = run.stdout + run.stderr
    if run.returncode < 0:
        return "killed by signal %d" % -run.returncode, out
    if run.returncode != 0:
        return "exited with status %d" % run.returncode, out
    if any(w in out for w in SANITIZER_WORDS):
        return "sanitizer report", out
    return None, out


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--exe", default="build/asan/busline", help="the busline executable")
    ap.add_argument("--seconds", type=float, default=10, help="how long to run (default 10)")
    ap.add_argument("--seed", type=int, default=None, help="random seed (default: from time)")
    ap.add_argument("--timeout", type=float, default=30, help="limit for one start, in seconds")
    ap.add_argument("--keep", default=os.path.join(tempfile.gettempdir(), "settings-fuzz-failures"),
                    help="folder for inputs that showed a fault")
    args = ap.parse_args()
    if not os.access(args.exe, os.X_OK):
        print("settings_mutate: %s is not an executable" % args.exe, file=sys.stderr)
        return 2
    seed = args.seed if args.seed is not None else int(time.time())
    rng = random.Random(seed)
    exe = os.path.abspath(args.exe)
    deadline = time.monotonic() + args.seconds
    runs = 0
    while runs == 0 or time.monotonic() < deadline:
        folder = tempfile.mkdtemp(prefix="settings-fuzz-")
        try:
            main_bytes = mutate(rng, BASE)
            backup = rng.choice([None, BASE, mutate(rng, BASE)])
            with open(os.path.join(folder, "one.jsonl"), "wb") as f:
                f.write(SCENARIO)
            with open(os.path.join(folder, "prefs.json"), "wb") as f:
                f.write(main_bytes)
            if backup is not None:
                with open(os.path.join(folder, "prefs.json.bak"), "wb") as f:
                    f.write(backup)
            complaint, out = start(exe, folder, args.timeout)
            if complaint is None:
                complaint, out = start(exe, folder, args.timeout)
                if complaint is None and any(w in out for w in DAMAGE_WORDS):
                    complaint = "the file left by the first start does not load cleanly"
                if complaint is not None:
                    complaint = "second start: " + complaint
            runs += 1
            if complaint is not None:
                os.makedirs(args.keep, exist_ok=True)
                kept = os.path.join(args.keep, "seed%d-run%d" % (seed, runs))
                shutil.rmtree(kept, ignore_errors=True)
                os.makedirs(kept)
                with open(os.path.join(kept, "prefs.json"), "wb") as f:
                    f.write(main_bytes)
                if backup is not None:
                    with open(os.path.join(kept, "prefs.json.bak"), "wb") as f:
                        f.write(backup)
                with open(os.path.join(kept, "output.txt"), "wb") as f:
                    f.write(out)
                print("settings_mutate: run %d (seed %d): %s; input kept in %s"
                      % (runs, seed, complaint, kept))
                print(out.decode(errors="replace")[-2000:])
                return 1
        finally:
            shutil.rmtree(folder, ignore_errors=True)
    print("settings_mutate: %d starts, seed %d, no fault" % (runs, seed))
    return 0


if __name__ == "__main__":
    sys.exit(main())
