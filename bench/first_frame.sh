#!/usr/bin/env bash
# How soon the game shows its menu: the windowed player under Xvfb with Mesa's software
# renderer, from exec to the first frame on screen and to the first frame of the main menu, as
# the player's own --stats report measures them (from the process's start time).
#
#   bench/first_frame.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build/release. RUNS runs (default 11), each with a fresh settings file
# (a first start: the consent dialog is up) unless PREFS names one to copy in for every run;
# prints the median and the range of both times. CPUS pins the runs to a set of cores. The
# machine may be busy: compare runs of one sitting.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/release}
exe=$build/busline
[ -x "$exe" ] || { echo "first_frame.sh: $exe is missing (cmake --build --preset release)"; exit 2; }
runs=${RUNS:-11}
source "$here/tests/smoke/xvfb_env.bash"
pin=()
[ -n "${CPUS:-}" ] && pin=(taskset -c "$CPUS")

value() { sed -n "s/^$1: //p" "$2" | tail -1; }
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

firsts=() menus=()
for ((i = 0; i < runs; i++)); do
  rm -f "$tmp/prefs.json"*
  [ -n "${PREFS:-}" ] && cp "$PREFS" "$tmp/prefs.json"
  # Ten frames: the splash and the health notice hand on at once, so the menu is up by then.
  "${pin[@]}" "$exe" --prefs "$tmp/prefs.json" --width 1280 --height 720 --frames 10 \
    --stats --stats-skip 1 >"$tmp/out.txt" 2>"$tmp/log.txt" || true
  scene=$(value scene "$tmp/out.txt")
  if [ "$scene" != MainMenu ]; then
    echo "first_frame.sh: run $i ended in '${scene:-no report}', not the menu; its log:"
    tail -20 "$tmp/log.txt"
    exit 1
  fi
  firsts+=("$(value "first frame s" "$tmp/out.txt")")
  menus+=("$(value "scene first frame s" "$tmp/out.txt")")
done

summary() {
  local sorted
  sorted=$(printf '%s\n' "$@" | sort -g)
  printf 'median %.3f s (%s..%s)' "$(printf '%s\n' "$@" | median)" "$(head -1 <<<"$sorted")" \
    "$(tail -1 <<<"$sorted")"
}
echo "busline first frames ($exe), $runs runs, software renderer (llvmpipe), 1280x720," \
     "load $(cut -d' ' -f1 /proc/loadavg)"
echo "first frame on screen: $(summary "${firsts[@]}")"
echo "first menu frame:      $(summary "${menus[@]}")"
