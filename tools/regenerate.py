#!/usr/bin/env python3
"""Runs every asset generator and compares what it writes with the committed files; the same as
`python3 -m tools regenerate` (see tools/pipeline.py and docs/generators.md).

    python3 tools/regenerate.py          # regenerate into scratch folders and compare
    python3 tools/regenerate.py --write  # regenerate into the repository
"""
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

if __name__ == "__main__":
    sys.exit(subprocess.run([sys.executable, "-m", "tools", "regenerate", *sys.argv[1:]],
                            cwd=ROOT).returncode)
