#!/usr/bin/env bash
# Takes the pictures of the art fixes (tests/scenarios/world/art_fixes.jsonl) at 1280 x 720 under
# Xvfb with the software renderer and keeps them as docs/images/fixes/NAME_SUFFIX.png, SUFFIX being
# "before" (a build without the fix) or "after".
#
#   scripts/fix-screenshots.sh before|after [build/release/busline]
set -euo pipefail
source "$(dirname "$0")/shots.bash"
suffix=${1:?say before or after}
exe=$(realpath "${2:-$root/build/release/busline}")
dest=$root/docs/images/fixes
mkdir -p "$dest"
play_shots "$exe" world/art_fixes.jsonl
for shot in snow_fields brake_lamps snow_embankment depot_board reverse_swing; do
  cp "$tmp/fix_$shot.png" "$dest/${shot}_$suffix.png"
done
echo "pictures in $dest"
