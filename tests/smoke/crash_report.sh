#!/usr/bin/env bash
# A fatal signal leaves a report: the running game, sent SIGSEGV or SIGABRT, writes a crash report
# (version, signal, backtrace, the last log lines) into its state folder, or beside --log-file,
# says on standard error where it is, and still dies of that signal.
set -euo pipefail
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
tmp=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
version=$("$exe" --version | sed 's/^busline //')
ulimit -c 0  # the signals below would otherwise leave core files

# crash NAME SIGNAL STATUS FOLDER ENV... -- ARGS...: runs the game headless in real time, waits
# for the menu, sends SIGNAL, and checks the exit status and the report in FOLDER.
crash() {
  local name=$1 sig=$2 want=$3 folder=$4
  shift 4
  local envs=()
  while [ "$1" != -- ]; do envs+=("$1"); shift; done
  shift
  local out=$tmp/$name
  mkdir -p "$out"
  env -u XDG_STATE_HOME "${envs[@]}" "$exe" --headless --prefs "$out/prefs.json" "$@" \
    >"$out/stdout.txt" 2>"$out/stderr.txt" &
  pid=$!
  for _ in $(seq 400); do
    grep -q "scene 'MainMenu' loaded" "$out/stderr.txt" && break
    sleep 0.05
  done
  kill "-$sig" "$pid"
  set +e
  wait "$pid"
  local status=$?
  set -e
  pid=
  fail() { cat "$out/stderr.txt"; echo "crash report ($name): $*"; exit 1; }
  [ "$status" -eq "$want" ] || fail "exit status $status, wanted $want (death by SIG$sig)"
  local report
  report=$(ls -t "$folder"/crash-*.txt 2>/dev/null | head -1) || true
  [ -n "$report" ] || fail "no report in $folder"
  grep -qF "busline: crashed (SIG$sig, " "$out/stderr.txt" || fail "the terminal was not told"
  grep -qF "a report is in $report" "$out/stderr.txt" || fail "the terminal was not told where"
  grep -qx "busline $version crashed" "$report" || { cat "$report"; fail "no version"; }
  grep -q "^signal: [0-9]* (SIG$sig, " "$report" || { cat "$report"; fail "no signal"; }
  # The backtrace names the executable's frames, the signal handler's among them.
  sed -n '/^backtrace:$/,/^$/p' "$report" | grep -q "busline(" || { cat "$report"; fail "no backtrace"; }
  sed -n '/^last log lines:$/,$p' "$report" | grep -qF "[info] scene 'MainMenu' loaded" ||
    { cat "$report"; fail "no last log lines"; }
  echo "crash report ($name): $(basename "$report"), $(wc -l <"$report") lines"
}

crash state-folder SEGV 139 "$tmp/state/busline" XDG_STATE_HOME="$tmp/state" --
# XDG says a relative XDG_STATE_HOME is ignored: the report goes under HOME.
crash relative-xdg SEGV 139 "$tmp/home/.local/state/busline" XDG_STATE_HOME=state HOME="$tmp/home" --
crash log-file ABRT 134 "$tmp/logs" XDG_STATE_HOME="$tmp/unused" -- --log-file "$tmp/logs/run.log"
grep -qF "log: $tmp/logs/run.log" "$tmp"/logs/crash-*.txt || { echo "crash report: the log is not named"; exit 1; }
[ ! -e "$tmp/unused" ] || { echo "crash report: the state folder was written with --log-file"; exit 1; }
# Reports do not pile up: a folder holding twelve old ones keeps the newest ten once the game has
# started and crashed again, and a file that is not a report stays.
many=$tmp/many/busline
mkdir -p "$many"
for i in $(seq -w 1 12); do
  echo old >"$many/crash-200001$i-000000-1.txt"
  touch -d "2000-01-$i" "$many/crash-200001$i-000000-1.txt"
done
echo mine >"$many/crash-notes.md"
crash pruned SEGV 139 "$many" XDG_STATE_HOME="$tmp/many" --
kept=$(ls "$many"/crash-*.txt | wc -l)
[ "$kept" -eq 10 ] || { ls "$many"; echo "crash report: $kept reports kept, wanted 10"; exit 1; }
[ ! -e "$many/crash-20000101-000000-1.txt" ] && [ ! -e "$many/crash-20000103-000000-1.txt" ] &&
  [ -e "$many/crash-20000104-000000-1.txt" ] && [ -e "$many/crash-notes.md" ] ||
  { ls "$many"; echo "crash report: the wrong reports were removed"; exit 1; }
echo "crash report: passed"
