#!/usr/bin/env bash
# Started without a display and without --headless, the game says there is no display, points to
# --headless and exits with status 1, instead of drawing off screen where nobody sees it.
set -euo pipefail
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
set +e
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_STATE_HOME="$tmp/state" \
  timeout 60 "$exe" --prefs "$tmp/prefs.json" --frames 600 >"$tmp/out.log" 2>&1
status=$?
set -e
if [ "$status" -ne 1 ]; then
  cat "$tmp/out.log"; echo "no display: exit status $status, wanted 1"; exit 1
fi
grep -q "no display was found" "$tmp/out.log" || { cat "$tmp/out.log"; echo "no display: no message"; exit 1; }
grep -q -- "--headless" "$tmp/out.log" || { cat "$tmp/out.log"; echo "no display: --headless not suggested"; exit 1; }
if grep -q "scene 'Splash' loaded" "$tmp/out.log"; then
  cat "$tmp/out.log"; echo "no display: the game started anyway"; exit 1
fi
echo "no display: passed"
