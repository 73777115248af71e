#!/usr/bin/env bash
# Takes the keyboard HUD's pictures of docs/ui.md (level 7 in the snow and level 1 by day, driven
# by keys) at 1280 x 720 under Xvfb with the software renderer, from
# tests/scenarios/ui/hud_keyboard.jsonl, and writes them to docs/images/ (or the folder given).
#
#   scripts/hud-screenshots.sh [build/release/busline] [docs/images]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=$(realpath "${1:-$root/build/release/busline}")
dest=$(realpath -m "${2:-$root/docs/images}")
source "$root/tests/smoke/xvfb_env.bash"
export SDL_AUDIODRIVER=dummy
mkdir -p "$dest"
(cd "$tmp" && "$exe" --scenario "$root/tests/scenarios/ui/hud_keyboard.jsonl" \
   --prefs "$tmp/prefs.json" --width 1280 --height 720) | tee "$tmp/out.log" | tail -n 3
for shot in hud_keyboard hud_keyboard_day; do
  cp "$tmp/$shot.png" "$dest/$shot.png"
done
echo "pictures in $dest"
