#!/usr/bin/env bash
# The player's log: a run with a window writes $XDG_STATE_HOME/busline/busline.log, each line with
# its date and time and no debug lines unless --log-level debug asks; the next run keeps the last
# one as busline.log.1. Skipped (77) where Xvfb is missing.
set -euo pipefail
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_env.bash"
export SDL_AUDIODRIVER=dummy
log=$XDG_STATE_HOME/busline/busline.log
fail() { echo "window log: $*"; exit 1; }

"$exe" --prefs "$tmp/prefs.json" --frames 20 >"$tmp/first.txt" 2>&1 || { cat "$tmp/first.txt"; fail "the first run failed"; }
[ -s "$log" ] || { cat "$tmp/first.txt"; fail "no $log"; }
stamp='^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} \[(info|warning|error)\] '
if grep -vE "$stamp" "$log"; then fail "the lines above have no time stamp, or a level the default hides"; fi
grep -qE "$stamp""game data from " "$log" || { cat "$log"; fail "the log misses the start"; }
grep -qE "$stamp""window: 20 frames in " "$log" || { cat "$log"; fail "the log misses the end of the run"; }
# The terminal shows what the file shows, without the time.
grep -q "^\[info\] game data from " "$tmp/first.txt" || { cat "$tmp/first.txt"; fail "the terminal misses the log"; }
cp "$log" "$tmp/first.log"

"$exe" --prefs "$tmp/prefs.json" --frames 20 --log-level debug >"$tmp/second.txt" 2>&1 ||
  { cat "$tmp/second.txt"; fail "the second run failed"; }
cmp -s "$tmp/first.log" "$log.1" || fail "the first run's log was not kept as busline.log.1"
grep -qE '^[0-9-]+ [0-9:.]+ \[debug\] ' "$log" || { cat "$log"; fail "--log-level debug wrote no debug line"; }
echo "window log: passed ($(wc -l <"$log.1") lines, then $(wc -l <"$log") with debug lines)"
