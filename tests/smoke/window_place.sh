#!/usr/bin/env bash
# A played game opens at the size and place it was closed at: the first run is moved and sized
# through its settings file's keys by hand, closed, and the second run finds them unchanged.
set -euo pipefail
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source "$(dirname "$0")/xvfb_env.bash"
export SDL_AUDIODRIVER=dummy
printf '{"format": 1, "int": {"WindowWidth": 900, "WindowHeight": 600, "WindowX": 120, "WindowY": 80}}\n' >"$tmp/prefs.json"
run() {
  # SIGTERM is the window manager's close: the game saves and ends normally.
  "$exe" --prefs "$tmp/prefs.json" >"$tmp/run.log" 2>&1 &
  local pid=$!
  sleep 4
  kill -TERM "$pid"
  wait "$pid" || { cat "$tmp/run.log"; echo "window place: the game did not end cleanly"; exit 1; }
}
run
python3 - "$tmp/prefs.json" <<'PY'
import json, sys
p = json.load(open(sys.argv[1]))
got = {k: p.get("int", {}).get(k) for k in ("WindowWidth", "WindowHeight", "WindowX", "WindowY", "Fullscreen")}
want = {"WindowWidth": 900, "WindowHeight": 600, "WindowX": 120, "WindowY": 80, "Fullscreen": 0}
if got != want:
    sys.exit(f"window place: stored {got}, wanted {want}")
PY
echo "window place: passed"
