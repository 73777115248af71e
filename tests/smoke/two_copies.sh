#!/usr/bin/env bash
# Two copies of the game on one settings file. The copy that started first keeps the file: a
# second one started while it runs reads the settings but writes nothing, never deletes the
# first one's save in progress, and a second played (windowed) start says that the game is
# already running and exits 0 without opening a window.
set -euo pipefail
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
tmp=$(mktemp -d)
apid=
cleanup() {
  if [ -n "$apid" ]; then kill "$apid" 2>/dev/null || true; wait "$apid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
export SDL_AUDIODRIVER=dummy
prefs="$tmp/data/busline/prefs.json"
mkdir -p "$(dirname "$prefs")"
printf '{"format": 1, "int": {"ConsentValue": 2, "Music": 1, "XP": 200}}\n' >"$prefs"

fail() { echo "two copies: $*"; exit 1; }
# Waits until copy A has taken the settings (the lock file names its process).
wait_for_lock() {
  for _ in $(seq 600); do
    [ "$(cat "$prefs.lock" 2>/dev/null)" = "$apid" ] && return 0
    kill -0 "$apid" 2>/dev/null || { cat "$tmp/a.log"; fail "copy A ended early"; }
    sleep 0.05
  done
  fail "copy A never took the settings"
}

# Copy A: the game, played in real time (headless here), idle in the menu.
"$exe" --headless --prefs "$prefs" >"$tmp/a.log" 2>&1 &
apid=$!
wait_for_lock
for _ in $(seq 600); do grep -q "scene 'MainMenu' loaded" "$tmp/a.log" && break; sleep 0.05; done
# A saves what the menu counts at its start within a second; after that, idle, it writes nothing.
cp "$prefs" "$tmp/before.json"
for _ in $(seq 30); do
  sleep 2
  cmp -s "$prefs" "$tmp/before.json" && break
  cp "$prefs" "$tmp/before.json"
done
# A save of A's in progress, as a copy starting at that moment finds it.
printf 'half a save' >"$prefs.tmp-4242424"

# Copy B: a script that waits in the menu, switches the music off and quits.
cat >"$tmp/b.jsonl" <<'JSONL'
{"boot": true}
{"until": "scene", "is": "MainMenu", "timeout": 60}
{"call": "@MainMenuScript", "op": "musicFunction"}
{"run": 2}
{"expect": {"prefs:Music": 0, "prefs:XP": 200}}
JSONL
"$exe" --headless --scenario "$tmp/b.jsonl" --prefs "$prefs" >"$tmp/b.log" 2>&1 \
  || { cat "$tmp/b.log"; fail "copy B's script failed"; }
grep -q "in use by another copy of the game (process $apid)" "$tmp/b.log" \
  || { cat "$tmp/b.log"; fail "copy B did not say that it writes nothing"; }
cmp -s "$prefs" "$tmp/before.json" || { cat "$prefs"; fail "copy B wrote the settings"; }
[ "$(cat "$prefs.tmp-4242424" 2>/dev/null)" = "half a save" ] || fail "copy B deleted a save in progress"
rm "$prefs.tmp-4242424"

# A second played start: it says so and exits 0, before any window (no display is needed).
set +e
env -u DISPLAY -u WAYLAND_DISPLAY "$exe" --prefs "$prefs" >"$tmp/c.log" 2>&1
status=$?
set -e
[ "$status" -eq 0 ] || { cat "$tmp/c.log"; fail "a second played start exited $status"; }
grep -q "already running (process $apid)" "$tmp/c.log" || { cat "$tmp/c.log"; fail "no 'already running'"; }
! grep -q "no window\|cannot open" "$tmp/c.log" || { cat "$tmp/c.log"; fail "it tried to open a window"; }
cmp -s "$prefs" "$tmp/before.json" || fail "the second played start wrote the settings"
kill -0 "$apid" || fail "copy A is gone"
kill -TERM "$apid"
wait "$apid" || { cat "$tmp/a.log"; fail "copy A did not end cleanly"; }
apid=

# Copy A saving all the time (a script storing a value and running a second, 6000 times, at ten
# frames a second, since only the saves matter here) while
# other copies start and stop on the same file: none of A's saves may fail.
python3 -c '
for i in range(1, 6001):
    print("{\"prefs\": {\"Count\": %d}}" % i)
    print("{\"run\": 1.05}")
' >"$tmp/saver.jsonl"
"$exe" --headless --scenario "$tmp/saver.jsonl" --prefs "$prefs" --fps 10 >"$tmp/a.log" 2>&1 &
apid=$!
wait_for_lock
starts=0
while kill -0 "$apid" 2>/dev/null && [ "$starts" -lt 300 ]; do
  "$exe" --headless --frames 1 --prefs "$prefs" >"$tmp/b.log" 2>&1 || { cat "$tmp/b.log"; fail "a second copy failed"; }
  starts=$((starts + 1))
done
wait "$apid" || { tail -n 5 "$tmp/a.log"; fail "the saving copy's script failed"; }
apid=
failed=$(grep -c "saving .* failed" "$tmp/a.log" || true)
echo "two copies: $starts starts beside a copy that saved 6000 times; $failed of its saves failed"
[ "$starts" -ge 10 ] || fail "too few overlapping starts to tell"
[ "$failed" -eq 0 ] || { grep -m 3 "saving .* failed" "$tmp/a.log"; fail "the running copy's saves failed"; }
python3 - "$prefs" <<'PY' || fail "the settings lost the first copy's values"
import json, sys
ints = json.load(open(sys.argv[1]))["int"]
sys.exit(0 if ints["XP"] == 200 and ints["Music"] == 1 and ints["Count"] == 6000 else 1)
PY
echo "two copies: passed"
