#!/usr/bin/env bash
# The window opens where it was closed, under a real window manager (openbox on Xvfb): three
# starts on the same settings file, each closed once the menu is up, keep the same stored place,
# where a window that kept the picture's place instead of its frame's moved down by the title
# bar at every start. Skipped (77) without Xvfb or openbox.
set -euo pipefail
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
export XVFB_SCREEN=1920x1080x24
source "$here/../../smoke/xvfb_env.bash"
if ! command -v openbox >/dev/null; then
  echo "window place: openbox is not installed (scripts/install-deps.sh --test); skipped"
  exit 77
fi
export SDL_AUDIODRIVER=dummy LC_ALL=C.UTF-8
openbox >"$tmp/openbox.log" 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true; cleanup' EXIT
# The window manager owns the screen once it has a supporting window.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
place() { python3 -c "import json,sys;d=json.load(open(sys.argv[1]))['int'];print(d['WindowX'], d['WindowY'])" "$tmp/prefs.json"; }
places=()
for start in 1 2 3; do
  : >"$tmp/run.log"
  "$exe" --prefs "$tmp/prefs.json" --log-file "$tmp/run.log" >/dev/null 2>&1 &
  game=$!
  for _ in $(seq 300); do grep -q "scene 'MainMenu' loaded" "$tmp/run.log" && break; sleep 0.1; done
  sleep 1  # the window manager has framed and placed it
  kill -TERM "$game"
  wait "$game" || { cat "$tmp/run.log"; echo "window place: start $start did not end cleanly"; exit 1; }
  places+=("$(place)")
done
echo "stored places: ${places[*]}"
if [ "${places[0]}" != "${places[1]}" ] || [ "${places[1]}" != "${places[2]}" ]; then
  echo "window place: the window moved between starts"
  exit 1
fi
echo "window place: passed"
