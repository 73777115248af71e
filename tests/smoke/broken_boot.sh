#!/usr/bin/env bash
# A start that cannot reach the menu (a broken splash or menu scene, a first scene the name check
# refuses, a broken or missing build list) says why and exits non-zero, instead of running a
# stuck scene and exiting 0.
set -euo pipefail
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
assets=$(cd "$here/../../assets" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A copy of the shipped assets made of links, with scenes/ and build.json as real files to break.
fresh() {
  rm -rf "$tmp/a"
  mkdir -p "$tmp/a/scenes"
  for d in "$assets"/*; do
    name=$(basename "$d")
    [ "$name" = scenes ] || [ "$name" = build.json ] || ln -s "$d" "$tmp/a/$name"
  done
  for s in "$assets"/scenes/*.json; do ln -s "$s" "$tmp/a/scenes/"; done
  cp "$assets/build.json" "$tmp/a/build.json"
}

check() {  # what, wanted message
  set +e
  timeout 120 "$exe" --headless --frames 900 --assets "$tmp/a" --prefs "$tmp/prefs.json" \
    >"$tmp/out.log" 2>&1
  status=$?
  set -e
  if [ "$status" -eq 0 ] || [ "$status" -eq 124 ]; then
    cat "$tmp/out.log"; echo "broken boot ($1): exit status $status"; exit 1
  fi
  grep -q -- "$2" "$tmp/out.log" || { cat "$tmp/out.log"; echo "broken boot ($1): no '$2'"; exit 1; }
  grep -q "the game cannot start" "$tmp/out.log" \
    || { cat "$tmp/out.log"; echo "broken boot ($1): no reason given"; exit 1; }
}

fresh; rm "$tmp/a/scenes/Splash.json"; printf '{"objects": [\n 1e400]}' >"$tmp/a/scenes/Splash.json"
check "splash" "Splash.json:2:"
fresh; rm "$tmp/a/scenes/MainMenu.json"; printf '{"objects": [{"name": "X", "components": [{"type": "Nope"}]}]}' >"$tmp/a/scenes/MainMenu.json"
check "menu" "scene 'MainMenu' of the start-up chain"
fresh; printf '{"scenes": \n[' >"$tmp/a/build.json"
check "build list" "build.json:2:"
fresh; rm "$tmp/a/build.json"
check "no build list" "build.json is missing"
# A first scene whose name the name check refuses ends the start like any other broken scene.
for first in '../scenes/Splash' '/etc/passwd' 'scenes\\Splash'; do
  fresh; printf '{"scenes": ["%s", "Loading", "health", "MainMenu"]}' "$first" >"$tmp/a/build.json"
  check "first scene '$first'" "of the start-up chain does not load"
done

# A script that boots a copy whose menu is broken fails at once, saying why, rather than waiting.
fresh; rm "$tmp/a/scenes/MainMenu.json"; printf '{"objects": [' >"$tmp/a/scenes/MainMenu.json"
printf '{"boot": true}\n{"until": "scene", "is": "MainMenu", "timeout": 60}\n' >"$tmp/boot.jsonl"
set +e
"$exe" --headless --scenario "$tmp/boot.jsonl" --assets "$tmp/a" --prefs "$tmp/prefs.json" >"$tmp/out.log" 2>&1
status=$?
set -e
if [ "$status" -ne 1 ] || ! grep -q "the game cannot start" "$tmp/out.log"; then
  cat "$tmp/out.log"; echo "broken boot (script): exit status $status"; exit 1
fi

# The untouched copy still starts and runs to its frame limit.
fresh
"$exe" --headless --frames 300 --assets "$tmp/a" --prefs "$tmp/prefs.json" >"$tmp/out.log" 2>&1 \
  || { cat "$tmp/out.log"; echo "broken boot: the intact copy failed"; exit 1; }
grep -q "scene 'MainMenu' loaded" "$tmp/out.log" || { cat "$tmp/out.log"; echo "broken boot: the menu never came"; exit 1; }
echo "broken boot: passed"
