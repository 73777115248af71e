#!/usr/bin/env bash
# How much faster than real time the game plays headless: the scenario runner timed from outside,
# start-up, menu and scene loading included, as a level designer or a test run sees it.
#
#   bench/headless_speed.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build/release (cmake --preset release && cmake --build --preset release).
# For career levels 1, 7, 20 and 25 and for the whole set of route scenarios
# (tests/scenarios/level/route_levelN.jsonl), prints the game seconds the scripts cover, the wall
# seconds they took (the median of RUNS runs, default 3) and their ratio. Each script gets a line
# printing the game time appended, so the figure is what the run itself reports. CPUS pins the
# runs to a set of cores (e.g. CPUS=2); the machine may be busy, so compare runs of one sitting.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/release}
exe=$build/busline
[ -x "$exe" ] || { echo "headless_speed.sh: $exe is missing (cmake --build --preset release)"; exit 2; }
runs=${RUNS:-3}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
pin=()
[ -n "${CPUS:-}" ] && pin=(taskset -c "$CPUS")
export LC_ALL=C.UTF-8

now() { date +%s.%N; }

# One run of one script: prints "GAME_SECONDS WALL_SECONDS", or fails with the script's log.
run_once() {  # scenario
  local name script out
  name=$(basename "$1" .jsonl)
  script=$tmp/$name.jsonl
  { cat "$1"; echo; echo '{"print": ["time"]}'; } >"$script"
  rm -f "$tmp/prefs.json"*
  local t0 t1
  t0=$(now)
  if ! "${pin[@]}" "$exe" --headless --scenario "$script" --prefs "$tmp/prefs.json" \
      >"$tmp/$name.out" 2>"$tmp/$name.log"; then
    echo "headless_speed.sh: $1 failed:" >&2
    tail -5 "$tmp/$name.log" >&2
    return 1
  fi
  t1=$(now)
  out=$(tail -1 "$tmp/$name.out" | sed -n 's/^{"time":\([0-9.e+-]*\)}$/\1/p')
  [ -n "$out" ] || { echo "headless_speed.sh: $1 printed no time" >&2; return 1; }
  echo "$out $(echo "$t1 - $t0" | bc -l)"
}

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# Median wall time of RUNS runs of a list of scripts played one after the other.
measure() {  # scenario...
  local game=0 walls=() r
  for ((i = 0; i < runs; i++)); do
    local g=0 w=0
    for s in "$@"; do
      r=$(run_once "$s") || exit 1
      g=$(echo "$g + ${r% *}" | bc -l)
      w=$(echo "$w + ${r#* }" | bc -l)
    done
    game=$g
    walls+=("$w")
  done
  local wall
  wall=$(printf '%s\n' "${walls[@]}" | median)
  printf '%-28s %10.1f %10.3f %9.0fx\n' "$label" "$game" "$wall" "$(echo "$game / $wall" | bc -l)"
}

echo "busline headless speed ($exe), median of $runs runs, $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg)"
printf '%-28s %10s %10s %10s\n' "script" "game s" "wall s" "real time"
for level in 1 7 20 25; do
  label="level $level"
  measure "$here/tests/scenarios/level/route_level$level.jsonl"
done
mapfile -t all < <(ls "$here"/tests/scenarios/level/route_level*.jsonl | sort -V)
label="all ${#all[@]} route levels"
measure "${all[@]}"
