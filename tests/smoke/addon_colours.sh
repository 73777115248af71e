#!/usr/bin/env bash
# The sample add-on bus on the showroom's turntable, drawn in a window by Mesa's software
# renderer: its paint (the model's vertex colours, a red to orange skirt) and its destination sign (a
# picture inside the .glb, cyan blocks) must both show in the middle of the picture, where the
# shown bus stands. Without them the paint draws white and the sign blank. Skipped (77) where
# Xvfb is missing.
set -euo pipefail
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/xvfb_env.bash"
export SDL_AUDIODRIVER=dummy

cat >"$tmp/showroom.jsonl" <<'JSONL'
{"prefs": {"Selected Bus": 7, "Selected Addon": "sample_bus", "AddonBus.sample_bus": 1, "ConsentValue": 2, "unlockBusDialogue": 1}}
{"boot": true}
{"until": "scene", "is": "MainMenu", "timeout": 10}
{"frames": 2}
{"call": "@oneScene", "op": "BusSelectionScene"}
{"run": 1.5}
{"expect": {"value:@TaxiSelectionScript.selectedBusNum": 7}}
{"screenshot": "shot.png"}
JSONL
(cd "$tmp" && "$exe" --scenario showroom.jsonl --prefs "$tmp/prefs.json" --width 1280 --height 720 \
  --addons "$root/tests/data/addons/buses") >"$tmp/out.log" 2>&1 \
  || { cat "$tmp/out.log"; echo "add-on colours: the run failed"; exit 1; }
python3 - "$here" "$tmp/shot.png" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from png_check import read_png
width, height, channels, rows = read_png(sys.argv[2])
warm = cyan = 0
for y in range(height // 4, height * 3 // 4):
    row = rows[y]
    for x in range(width // 4, width * 3 // 4):
        r, g, b = row[x * channels], row[x * channels + 1], row[x * channels + 2]
        # The skirt, lit: red over green over blue (white paint would be grey, the yellow ring
        # has no blue at all).
        warm += r > g + 30 and g > b + 15 and b > 8
        cyan += b > 90 and g > 70 and r < min(g, b) // 3
print(f"add-on colours: {warm} paint pixels, {cyan} sign pixels")
if warm < 2000 or cyan < 200:
    sys.exit("add-on colours: the vertex colours or the embedded picture did not show")
PY
echo "add-on colours: passed"
