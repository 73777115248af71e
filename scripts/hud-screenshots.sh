#!/usr/bin/env bash
# Takes the keyboard HUD's pictures of docs/ui.md (level 7 in the snow and level 1 by day, driven
# by keys) at 1280 x 720 under Xvfb with the software renderer, from
# tests/scenarios/ui/hud_keyboard.jsonl, and writes them to docs/images/ (or the folder given).
#
#   scripts/hud-screenshots.sh [build/release/busline] [docs/images]
set -euo pipefail
source "$(dirname "$0")/shots.bash"
exe=$(realpath "${1:-$root/build/release/busline}")
dest=$(realpath -m "${2:-$root/docs/images}")
mkdir -p "$dest"
play_shots "$exe" ui/hud_keyboard.jsonl
for shot in hud_keyboard hud_keyboard_day; do
  cp "$tmp/$shot.png" "$dest/$shot.png"
done
echo "pictures in $dest"
