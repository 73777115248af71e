#!/usr/bin/env bash
# The windowed player under a virtual X server with Mesa's software renderer: it starts on the
# proving ground, draws frames, writes a screenshot that shows a picture, and exits cleanly.
# Skipped (77) where Xvfb is missing.
set -euo pipefail
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_env.bash"
export SDL_AUDIODRIVER=dummy

cat >"$tmp/drive.jsonl" <<'JSONL'
{"load": "ProvingGround"}
{"frames": 60}
{"screenshot": "shot.png"}
{"set": "@VehicleController.throttleInput", "value": 1}
{"run": 3}
{"set": "@VehicleController.throttleInput", "value": 0}
{"screenshot": "moved.png"}
JSONL
(cd "$tmp" && "$exe" --scenario drive.jsonl --prefs "$tmp/prefs.json" --width 1280 --height 720) \
  >"$tmp/out.log" 2>&1 || { cat "$tmp/out.log"; echo "window smoke test: the run failed"; exit 1; }
grep -q "frames per second" "$tmp/out.log" || { cat "$tmp/out.log"; echo "no frames were drawn"; exit 1; }
python3 "$here/png_check.py" "$tmp/shot.png" 1280 720
python3 "$here/png_check.py" "$tmp/moved.png" 1280 720
# Driving forward changes the view: the two pictures must not be the same.
if cmp -s "$tmp/shot.png" "$tmp/moved.png"; then
  echo "window smoke test: the picture did not change while the bus drove"; exit 1
fi
grep "frames per second" "$tmp/out.log"

# Without OpenGL 3.3 the player says so and exits instead of crashing.
set +e
MESA_GL_VERSION_OVERRIDE=3.1 "$exe" --prefs "$tmp/prefs.json" --frames 5 >"$tmp/old.log" 2>&1
status=$?
set -e
if [ "$status" -ne 1 ] || ! grep -q "OpenGL 3.3" "$tmp/old.log"; then
  cat "$tmp/old.log"; echo "window smoke test: an old OpenGL gave status $status"; exit 1
fi
echo "window smoke test: passed"
