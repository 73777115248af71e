#!/usr/bin/env bash
# Running out of memory anywhere in loading or play ends the game cleanly. A script boots the
# game, opens a level, plays it and goes back to the menu under address-space limits (prlimit
# --as) in 1 MB steps, from the smallest at which the executable starts at all to the first at
# which the script passes. Every run either passes (exit 0) or says "out of memory" on the
# terminal and in the log and exits 1: never an abort or a crash. The settings file always
# holds the progress stored before (XP 200), as valid settings, and nothing is set aside.
#
# Skipped (77) in a sanitizer build: its allocator reserves terabytes of address space up front
# and reports a failed allocation instead of returning it, so an address-space limit tests
# nothing there.
set -euo pipefail
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
if ldd "$exe" | grep -q libasan; then
  echo "out of memory: a sanitizer build; skipped"
  exit 77
fi
command -v prlimit >/dev/null || { echo "out of memory: no prlimit (util-linux); skipped"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cat >"$tmp/play.jsonl" <<'JSONL'
{"boot": true}
{"until": "scene", "is": "MainMenu", "timeout": 60}
{"prefs": {"FreeMode": 0, "CurrentLevel": 3}}
{"load": "GamePlay"}
{"run": 5}
{"load": "MainMenu"}
{"run": 1}
{"print": ["scene", "prefs:XP"]}
JSONL
prefs="$tmp/prefs.json"

# run MB: runs the script under a limit of MB megabytes; sets $status.
run() {
  rm -f "$tmp"/prefs.json*
  printf '{"format": 1, "int": {"XP": 200}}\n' >"$prefs"
  set +e
  timeout 120 prlimit --as=$(($1 * 1024 * 1024)) "$exe" --headless --scenario "$tmp/play.jsonl" \
    --prefs "$prefs" >"$tmp/out.log" 2>"$tmp/err.log"
  status=$?
  set -e
}

starts() {  # whether the executable gets as far as main under MB megabytes
  prlimit --as=$(($1 * 1024 * 1024)) "$exe" --version >/dev/null 2>&1
}
lo=8
hi=4096
starts $hi || { echo "out of memory: the executable does not start under $hi MB"; exit 1; }
while [ $((hi - lo)) -gt 1 ]; do
  mid=$(((lo + hi) / 2))
  if starts $mid; then hi=$mid; else lo=$mid; fi
done
low=$hi

failures=0
oom=0
passed=
for mb in $(seq "$low" $((low + 200))); do
  run "$mb"
  problem=
  case $status in
    0) grep -q '"scene":"MainMenu"' "$tmp/out.log" || problem="exit 0 without the last line" ;;
    1) grep -q '^busline: out of memory$' "$tmp/err.log" || problem="exit 1 without 'out of memory'"
       grep -q '^\[error\] out of memory' "$tmp/err.log" || problem="no 'out of memory' in the log"
       oom=$((oom + 1)) ;;
    *) problem="exit status $status" ;;
  esac
  if ! python3 - "$prefs" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1]))
sys.exit(0 if doc["int"]["XP"] == 200 else 1)
PY
  then problem="${problem:+$problem; }the settings file lost its progress"
  fi
  if ls "$tmp"/prefs.json.damaged-* >/dev/null 2>&1; then
    problem="${problem:+$problem; }the settings file was set aside"
  fi
  if [ -n "$problem" ]; then
    echo "out of memory: at $mb MB: $problem"
    tail -n 5 "$tmp/err.log"
    failures=$((failures + 1))
  fi
  if [ "$status" -eq 0 ]; then passed=$mb; break; fi
done

echo "out of memory: the executable starts from $low MB; $oom runs ran out of memory," \
  "the script passed from ${passed:-(never)} MB"
[ -n "$passed" ] || { echo "out of memory: the script never passed"; exit 1; }
[ "$oom" -ge 5 ] || { echo "out of memory: too few runs ran out of memory to test anything"; exit 1; }
[ "$failures" -eq 0 ] || { echo "out of memory: $failures runs misbehaved"; exit 1; }
echo "out of memory: passed"
