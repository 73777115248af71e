#!/usr/bin/env bash
# Takes the day, night, snow, rain and rainy night pictures of docs/look.md at 1280 x 720 under Xvfb with the
# software renderer, from tests/scenarios/world/look_weathers.jsonl, and writes them to
# docs/images/ (or the folder given). Logs the draw calls and triangles of the last frame.
#
#   scripts/look-screenshots.sh [build/release/busline] [docs/images]
set -euo pipefail
source "$(dirname "$0")/shots.bash"
exe=$(realpath "${1:-$root/build/release/busline}")
dest=$(realpath -m "${2:-$root/docs/images}")
mkdir -p "$dest"
play_shots "$exe" world/look_weathers.jsonl
for shot in day night snow rain rain_night; do
  cp "$tmp/look_$shot.png" "$dest/look_$shot.png"
done
echo "pictures in $dest"
