#!/usr/bin/env bash
# The gate, door, guard and checkpost clips are generated: a hand edit of the written files, or a
# generator change that was not run, shows here instead of drifting apart.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
command -v python3 >/dev/null || { echo "no python3; skipped"; exit 77; }
python3 "$here/../../tools/anim/make_gate_anims.py" --check
