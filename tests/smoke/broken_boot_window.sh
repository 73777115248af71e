#!/usr/bin/env bash
# A played start in a window whose first scene the name check refuses (or that does not load)
# says why and exits 1, closing its window, instead of leaving a black window that never closes.
# Skipped (77) where Xvfb is missing.
set -euo pipefail
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
assets=$(cd "$here/../../assets" && pwd)
source "$here/xvfb_env.bash"
export SDL_AUDIODRIVER=dummy

mkdir "$tmp/a"
for e in "$assets"/*; do [ "$(basename "$e")" = build.json ] || ln -s "$e" "$tmp/a/"; done
for first in '../scenes/Splash' 'Missing'; do
  printf '{"scenes": ["%s", "Loading", "health", "MainMenu"]}' "$first" >"$tmp/a/build.json"
  rm -f "$tmp"/prefs.json*
  set +e
  timeout 60 "$exe" --assets "$tmp/a" --prefs "$tmp/prefs.json" --width 640 --height 360 \
    >"$tmp/out.log" 2>&1
  status=$?
  set -e
  if [ "$status" -ne 1 ] || ! grep -q "the game cannot start" "$tmp/out.log"; then
    tail -n 5 "$tmp/out.log"
    echo "broken boot in a window (first scene '$first'): exit status $status"
    exit 1
  fi
done
echo "broken boot in a window: passed"
