#!/usr/bin/env bash
# How long a level takes to load headless: the time from asking for the GamePlay scene to its
# first frame, timed from outside as the difference between two scripts, one that boots to the
# main menu and stops, and one that goes on to load the level and play one frame.
#
#   bench/level_load.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build/release. Prints, for levels 1, 7, 20 and 25 (LEVELS), the median of
# RUNS runs (default 7) of each script and their difference. CPUS pins the runs (e.g. CPUS=2);
# the machine may be busy, so compare runs of one sitting.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/release}
exe=$build/busline
[ -x "$exe" ] || { echo "level_load.sh: $exe is missing (cmake --build --preset release)"; exit 2; }
runs=${RUNS:-7}
levels=${LEVELS:-1 7 20 25}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
pin=()
[ -n "${CPUS:-}" ] && pin=(taskset -c "$CPUS")
export LC_ALL=C.UTF-8

now() { date +%s.%N; }
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

menu() {
  echo '{"boot": true}'
  echo '{"until": "scene", "is": "MainMenu", "timeout": 10}'
  echo "{\"prefs\": {\"FreeMode\": 0, \"CurrentLevel\": $1, \"SelectedControls\": 1, \"lang\": \"en\"}}"
}
timed() {  # script: prints its wall seconds
  rm -f "$tmp/prefs.json"*
  local t0 t1
  t0=$(now)
  "${pin[@]}" "$exe" --headless --scenario "$1" --prefs "$tmp/prefs.json" >"$tmp/out" 2>"$tmp/log" ||
    { echo "level_load.sh: $1 failed:" >&2; tail -5 "$tmp/log" >&2; exit 1; }
  t1=$(now)
  echo "$t1 - $t0" | bc -l
}

echo "busline level load ($exe), median of $runs runs, load $(cut -d' ' -f1 /proc/loadavg)"
printf '%-10s %12s %12s %12s\n' "level" "menu ms" "+level ms" "load ms"
for level in $levels; do
  menu "$level" >"$tmp/menu.jsonl"
  { menu "$level"; echo '{"load": "GamePlay"}'; echo '{"until": "scene", "is": "GamePlay", "timeout": 10}'
    echo '{"frames": 1}'; } >"$tmp/level.jsonl"
  a=() b=()
  for ((i = 0; i < runs; i++)); do
    a+=("$(timed "$tmp/menu.jsonl")")
    b+=("$(timed "$tmp/level.jsonl")")
  done
  ma=$(printf '%s\n' "${a[@]}" | median)
  mb=$(printf '%s\n' "${b[@]}" | median)
  printf '%-10s %12.0f %12.0f %12.0f\n' "$level" "$(echo "$ma * 1000" | bc -l)" \
    "$(echo "$mb * 1000" | bc -l)" "$(echo "($mb - $ma) * 1000" | bc -l)"
done
