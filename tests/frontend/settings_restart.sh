#!/usr/bin/env bash
# A key rebound in the settings dialog survives a restart: one run rebinds Accelerate and drives
# with it, a second run of the game on the settings file the first one left drives with it again.
set -euo pipefail
exe=$1
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export LC_ALL=C.UTF-8
run() {
  if ! "$exe" --headless --scenario "$1" --prefs "$tmp/prefs.json" >"$tmp/out.log" 2>"$tmp/err.log"; then
    cat "$tmp/out.log" "$tmp/err.log"
    echo "settings restart: $(basename "$1") failed"
    exit 1
  fi
}
run "$here/../scenarios/frontend/settings_rebind_drive.jsonl"
grep -q '"Keys.Accelerate": "I,PadA"' "$tmp/prefs.json" || { cat "$tmp/prefs.json"; echo "settings restart: the binding was not saved"; exit 1; }
run "$here/settings_after_restart.jsonl"
echo "settings restart: passed"
