#!/usr/bin/env bash
# Takes the pictures of docs/fleet.md under Xvfb: the six buses from outside (FleetPreview) and
# both cabs from the mounted view in the gameplay scene (models 1 and 2).
#   tools/bus/fleet_shots.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${1:-build/release}/busline
source tests/smoke/xvfb_env.bash
out=docs/images
mkdir -p "$out"
{
  echo '{"load": "FleetPreview"}'
  echo '{"frames": 3}'
  echo "{\"screenshot\": \"$PWD/$out/fleet_lineup.png\"}"
  for n in 1 2 3 4 5 6; do
    x=$(python3 -c "print(($n - 3.5) * 10)")
    # three-quarter view from the front right, then from the rear left
    echo "{\"teleport\": \"Main Camera\", \"to\": [$(python3 -c "print($x + 8)"), 2.6, 15], \"yaw\": 207}"
    echo '{"frames": 2}'
    echo "{\"screenshot\": \"$PWD/$out/fleet_bus${n}_front.png\"}"
    echo "{\"teleport\": \"Main Camera\", \"to\": [$(python3 -c "print($x - 8)"), 2.6, -14], \"yaw\": 30}"
    echo '{"frames": 2}'
    echo "{\"screenshot\": \"$PWD/$out/fleet_bus${n}_rear.png\"}"
  done
} > "$tmp/outside.jsonl"
"$bin" --scenario "$tmp/outside.jsonl" --prefs "$tmp/p.json" --width 1280 --height 720
for n in 1 2; do
  cab=$([ $n = 1 ] && echo a || echo b)
  cat > "$tmp/cab$n.jsonl" <<JSON
{"prefs": {"Selected Bus": $n, "CurrentLevel": 1, "lang": "en"}}
{"load": "GamePlay"}
{"call": "@GameplayScript", "op": "okButtonClicked"}
{"call": "@CamSmoothFollow", "op": "changeCamera"}
{"set": "Bus:VehicleController.steerInput", "value": 0.6}
{"run": 1.5}
{"screenshot": "$PWD/$out/fleet_cab_$cab.png"}
JSON
  "$bin" --scenario "$tmp/cab$n.jsonl" --prefs "$tmp/p$n.json" --width 1280 --height 720
done
echo "pictures in $out"
