#!/usr/bin/env bash
# Frame rates of the windowed game against a plain SDL2 + OpenGL program, in one sitting, under
# Xvfb with Mesa's software renderer on a fixed set of cores:
#
#   bench/frame_rate.sh [BUILD_DIR] [-- extra busline options, e.g. --quality Medium]
#
# BUILD_DIR defaults to build/release (it must hold busline and baseline_cubes). CPUS picks the
# cores (default 0,1); SECONDS_BASELINE the baseline's run (default 10); LEVELS the levels (default
# "1 7 20 25"; LEVELS= runs the baseline and the menu alone). Prints, for the baseline
# and for levels 1, 7, 20 and 25 (the busiest), the frames per second and the ratio to the
# baseline; for the menu its frame rate and CPU use (capped at the display's rate, as the player
# runs it); the time to the first frame and to the first menu frame; and the resident memory in
# play. The machine may be busy: compare the ratios, not the raw rates, between sittings.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/release}
[ $# -gt 0 ] && shift
[ "${1:-}" = "--" ] && shift
extra=("$@")
cpus=${CPUS:-0,1}
levels=${LEVELS-1 7 20 25}
exe=$build/busline
base=$build/baseline_cubes
for f in "$exe" "$base"; do
  [ -x "$f" ] || { echo "frame_rate.sh: $f is missing (cmake --build --preset release)"; exit 2; }
done
source "$here/tests/smoke/xvfb_env.bash"
cd "$here"

value() { sed -n "s/^$1: //p" "$2" | tail -1; }

run_level() {  # name scenario
  local out=$tmp/$1.txt prefs=$tmp/$1.prefs.json
  rm -f "$prefs"
  taskset -c "$cpus" "$exe" --scenario "$2" --prefs "$prefs" --width 1280 --height 720 \
    --stats --stats-skip 60 "${extra[@]}" >"$out" 2>"$tmp/$1.log" || true
  if ! grep -q '^mean fps:' "$out"; then
    echo "frame_rate.sh: $1 gave no report; its log:"; tail -20 "$tmp/$1.log"; return 1
  fi
}

echo "cores: $cpus ($(nproc --all) on the machine), renderer: software (llvmpipe), 1280x720"
# The baseline runs before and after the levels; the ratios are to the mean of the two, so a
# machine that got busier or quieter meanwhile shows in the spread, not in the ratios.
baseline() {
  taskset -c "$cpus" "$base" --seconds "${SECONDS_BASELINE:-10}" >"$tmp/base.txt" 2>"$tmp/base.log"
  value fps "$tmp/base.txt"
}
base_first=$(baseline)
printf '%-22s %8s %8s %10s %10s %8s %8s %10s\n' "run" "fps" "ratio" "median ms" "p99 ms" "draws" "UI draws" "triangles"
for level in $levels; do
  run_level "level$level" "bench/scenarios/level$level.jsonl"
done
base_last=$(baseline)
base_fps=$(echo "($base_first + $base_last) / 2" | bc -l)
printf '%-22s %8.1f %8s   (%.1f before the levels, %.1f after)\n' "baseline (2000 cubes)" \
  "$base_fps" "1.00x" "$base_first" "$base_last"
for level in $levels; do
  f=$tmp/level$level.txt
  fps=$(value "mean fps" "$f")
  label="level $level"; [ "$level" = 25 ] && label="level 25 (busiest)"
  printf '%-22s %8.1f %7.2fx %10s %10s %8s %8s %10s\n' "$label" "$fps" \
    "$(echo "$fps / $base_fps" | bc -l)" "$(value "median frame ms" "$f")" \
    "$(value "p99 frame ms" "$f")" "$(value "draw calls per frame" "$f")" \
    "$(value "UI draw calls per frame" "$f")" \
    "$(value "triangles per frame" "$f")"
done

# The menu as the player sees it: the real-time loop with its frame cap, for 900 frames (the
# health notice, then about ten seconds of menu).
rm -f "$tmp/menu.prefs.json"
taskset -c "$cpus" "$exe" --prefs "$tmp/menu.prefs.json" --width 1280 --height 720 --frames 900 \
  --stats --stats-skip 30 "${extra[@]}" >"$tmp/menu.txt" 2>"$tmp/menu.log" || true
m=$tmp/menu.txt
printf '%-22s %8.1f %7.2fx %10s %10s %8s %8s %10s\n' "menu ($(value scene "$m"))" \
  "$(value "mean fps" "$m")" "$(echo "$(value "mean fps" "$m") / $base_fps" | bc -l)" \
  "$(value "median frame ms" "$m")" "$(value "p99 frame ms" "$m")" \
  "$(value "draw calls per frame" "$m")" "$(value "UI draw calls per frame" "$m")" \
  "$(value "triangles per frame" "$m")"
echo
echo "menu CPU use: $(value "scene cpu cores" "$m") cores (capped at the display's rate);" \
     "3D picture kept from the frame before in $(value "kept 3D frames" "$m") of its frames"
echo "first frame on screen: $(value "first frame s" "$m") s after start;" \
     "first menu frame: $(value "scene first frame s" "$m") s"
for level in 25 1; do
  [ -f "$tmp/level$level.txt" ] || continue
  echo "resident memory in play (level $level): $(value "resident MiB" "$tmp/level$level.txt") MiB at the end," \
       "peak $(value "peak resident MiB" "$tmp/level$level.txt") MiB"
done
