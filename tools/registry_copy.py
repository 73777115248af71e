#!/usr/bin/env python3
"""Writes tools/registry.json, the generators' copy of the component registry, from a build.

    python3 -m tools registry_copy build/asan/busline          # write the copy
    python3 -m tools registry_copy --check build/asan/busline  # fail when the copy is stale

The copy is committed so the generators run without a build; the check (a ctest) keeps it equal
to what the game registers.
"""
import argparse
import difflib
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
COPY = os.path.join(HERE, "registry.json")


def dump(binary):
    run = subprocess.run([binary, "--dump-registry"], capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(f"{binary} --dump-registry exited with {run.returncode}:\n{run.stderr}")
    return run.stdout


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("binary", help="the busline executable")
    ap.add_argument("--check", action="store_true", help="compare with the copy; write nothing")
    args = ap.parse_args()

    fresh = dump(args.binary)
    if not args.check:
        with open(COPY, "w", encoding="utf-8") as f:
            f.write(fresh)
        print("wrote", os.path.relpath(COPY))
        return 0
    try:
        with open(COPY, encoding="utf-8") as f:
            committed = f.read()
    except OSError:
        committed = ""
    if committed == fresh:
        return 0
    diff = difflib.unified_diff(committed.splitlines(), fresh.splitlines(), "tools/registry.json",
                                "busline --dump-registry", lineterm="", n=1)
    sys.stdout.write("\n".join(list(diff)[:80]) + "\n")
    print(f"tools/registry.json differs from what {args.binary} registers; write it again with\n"
          f"    python3 -m tools registry_copy {args.binary}\n"
          f"and regenerate the assets (python3 -m tools regenerate).", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
