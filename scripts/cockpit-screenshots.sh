#!/usr/bin/env bash
# Takes the driver's views of the cockpit (tests/scenarios/vehicle/cockpit_views.jsonl) at
# 1280 x 720 under Xvfb with the software renderer: docs/images/cockpit_bus.png (cab A),
# cockpit_bus_b.png (cab B) and cockpit_lorry.png. With "before" or "after" it keeps the city
# bus's and the lorry's views as docs/images/fixes/cockpit_{bus,lorry}_SUFFIX.png instead.
#
#   scripts/cockpit-screenshots.sh [before|after] [build/release/busline]
set -euo pipefail
source "$(dirname "$0")/shots.bash"
suffix=${1:-}
exe=$(realpath "${2:-$root/build/release/busline}")
play_shots "$exe" vehicle/cockpit_views.jsonl
if [ -n "$suffix" ]; then
  dest=$root/docs/images/fixes
  mkdir -p "$dest"
  cp "$tmp/cab_bus.png" "$dest/cockpit_bus_$suffix.png"
  cp "$tmp/cab_lorry.png" "$dest/cockpit_lorry_$suffix.png"
else
  dest=$root/docs/images
  for shot in bus bus_b lorry; do cp "$tmp/cab_$shot.png" "$dest/cockpit_$shot.png"; done
fi
echo "pictures in $dest"
