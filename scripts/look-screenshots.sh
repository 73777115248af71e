#!/usr/bin/env bash
# Takes the day, night, snow, rain and rainy-night pictures of docs/look.md at 1280 x 720 under Xvfb with the
# software renderer, from tests/scenarios/world/look_weathers.jsonl, and writes them to
# docs/images/ (or the folder given). Logs the draw calls and triangles of the last frame.
#
#   scripts/look-screenshots.sh [build/release/busline] [docs/images]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=$(realpath "${1:-$root/build/release/busline}")
dest=$(realpath -m "${2:-$root/docs/images}")
source "$root/tests/smoke/xvfb_env.bash"
export SDL_AUDIODRIVER=dummy
mkdir -p "$dest"
(cd "$tmp" && "$exe" --scenario "$root/tests/scenarios/world/look_weathers.jsonl" \
   --prefs "$tmp/prefs.json" --width 1280 --height 720) | tee "$tmp/out.log" | tail -n 3
for shot in day night snow rain rain_night; do
  cp "$tmp/look_$shot.png" "$dest/look_$shot.png"
done
echo "pictures in $dest"
