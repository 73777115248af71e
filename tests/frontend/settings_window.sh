#!/usr/bin/env bash
# The settings dialog's window size and fullscreen switch applied to a real window, under Xvfb.
set -euo pipefail
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
export XVFB_SCREEN=1920x1080x24
source "$here/../smoke/xvfb_env.bash"
export SDL_AUDIODRIVER=dummy
if ! "$exe" --scenario "$here/settings_window.jsonl" --width 1280 --height 720 --prefs "$tmp/prefs.json" \
     >"$tmp/out.log" 2>&1; then
  grep -v '"ok":true' "$tmp/out.log" | tail -20
  echo "settings window: failed"
  exit 1
fi
echo "settings window: passed"
