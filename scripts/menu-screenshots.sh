#!/usr/bin/env bash
# Takes the main menu and the settings dialog of docs/menus.md at 4:3, 16:9 and 21:9 under Xvfb
# with the software renderer, in the desktop edition, and writes them to docs/images/ (or the
# folder given) as menu_main_W.png and menu_settings_W.png.
#
#   scripts/menu-screenshots.sh [build/release/busline] [docs/images]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=$(realpath "${1:-$root/build/release/busline}")
dest=$(realpath -m "${2:-$root/docs/images}")
mkdir -p "$dest"
for size in 1024x768 1280x720 1680x720; do
  w=${size%x*}; h=${size#*x}
  (
    export XVFB_SCREEN=${size}x24
    source "$root/tests/smoke/xvfb_env.bash"
    export SDL_AUDIODRIVER=dummy
    cat >"$tmp/shots.jsonl" <<'JSONL'
{"prefs": {"lang": "en", "XP": 123456789, "Music": 0}}
{"boot": true}
{"until": "scene", "is": "MainMenu", "timeout": 20}
{"run": 2}
{"screenshot": "main.png"}
{"click": "MainMenu/MainPanel/SettingButton"}
{"run": 1}
{"screenshot": "settings.png"}
JSONL
    (cd "$tmp" && "$exe" --scenario shots.jsonl --prefs "$tmp/prefs.json" --width "$w" --height "$h" \
       >"$tmp/out.log" 2>&1) || { tail -n 20 "$tmp/out.log"; exit 1; }
    cp "$tmp/main.png" "$dest/menu_main_$w.png"
    cp "$tmp/settings.png" "$dest/menu_settings_$w.png"
  )
done
echo "pictures in $dest"
