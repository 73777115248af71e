#!/usr/bin/env bash
# Game data files that are not plain files: each reader refuses a FIFO (which used to hang the
# start for good), a link to /dev/zero (which used to grow the game to gigabytes), a folder and
# a file over the size limit of its kind, with a message naming the file, before reading it.
# A file the start cannot do without (the build list, a scene of the start-up chain, a template
# of the menu) ends the start with exit 1; any other leaves its part out and the game plays on.
set -euo pipefail
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
assets=$(cd "$here/../../assets" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# An address-space limit keeps a reader that never stops from taking the machine; a sanitizer
# build reserves terabytes of address space up front and cannot run under one.
limit=(prlimit --as=$((2048 * 1024 * 1024)))
if ldd "$exe" | grep -q libasan; then limit=(); fi

# A copy of the shipped assets made of links, with the folders on the way to $1 made real so
# that the file $1 (a path under assets/) can be replaced; the file itself is taken out.
fresh() {
  rm -rf "$tmp/a"
  mkdir "$tmp/a"
  for e in "$assets"/*; do ln -s "$e" "$tmp/a/"; done
  local src=$assets dst=$tmp/a part
  IFS=/ read -ra parts <<<"$1"
  for part in "${parts[@]:0:${#parts[@]}-1}"; do
    src=$src/$part
    dst=$dst/$part
    rm "$dst"
    mkdir "$dst"
    for e in "$src"/*; do ln -s "$e" "$dst/"; done
  done
  rm "$dst/${parts[-1]}"
}

# make KIND PATH: puts an odd file of that kind at PATH; prints what the message must say.
make() {
  case $1 in
    fifo) mkfifo "$2"; echo "it is a FIFO" ;;
    zero) ln -s /dev/zero "$2"; echo "it is a device" ;;
    folder) mkdir "$2"; echo "it is a folder" ;;
    big) truncate -s 300M "$2"; echo "it is 314572800 bytes, over the" ;;
  esac
}

cat >"$tmp/play.jsonl" <<'JSONL'
{"boot": true}
{"until": "scene", "is": "MainMenu", "timeout": 60}
{"load": "GamePlay"}
{"run": 1}
{"print": ["scene"]}
JSONL

fails=0
# check FILE FATAL KIND...: FATAL is "start" when the start cannot go on without the file.
check() {
  local file=$1 fatal=$2 kind status wanted
  shift 2
  for kind in "$@"; do
    fresh "$file"
    wanted=$(make "$kind" "$tmp/a/$file")
    rm -f "$tmp"/prefs.json*
    # A start that cannot go on is played as a player starts it; the others go through a level.
    local how=(--scenario "$tmp/play.jsonl")
    [ "$fatal" = start ] && how=(--frames 600)
    set +e
    timeout 60 ${limit[@]+"${limit[@]}"} "$exe" --headless "${how[@]}" \
      --assets "$tmp/a" --prefs "$tmp/prefs.json" >"$tmp/out.log" 2>"$tmp/err.log"
    status=$?
    set -e
    local problem=
    if [ "$fatal" = start ]; then
      [ "$status" -eq 1 ] || problem="exit status $status, not 1"
      grep -q "the game cannot start" "$tmp/err.log" || problem="${problem:+$problem; }no reason given"
    else
      [ "$status" -eq 0 ] || problem="exit status $status, not 0"
      grep -q '"scene":"GamePlay"' "$tmp/out.log" || problem="${problem:+$problem; }the game did not play on"
    fi
    grep -F "$tmp/a/$file" "$tmp/err.log" | grep -qF "$wanted" \
      || problem="${problem:+$problem; }no message naming the file with '$wanted'"
    if [ -n "$problem" ]; then
      echo "odd asset files: $file as $kind: $problem"
      grep -v '^\[\(info\|debug\)\]' "$tmp/err.log" | tail -n 4
      fails=$((fails + 1))
    else
      echo "odd asset files: $file as $kind: refused"
    fi
  done
}

check build.json start fifo zero folder big
check scenes/Splash.json start fifo zero folder big
check templates/loading_overlay.json start fifo zero
check models/fleet_body1.json plays fifo zero big
check materials/menu_floor.json plays fifo zero folder big
check animations/menu_pop.json plays fifo zero
check sounds/button_click.wav plays fifo zero big
check resources/My/lang.txt plays fifo zero
check quality.json plays fifo zero
check data/consent.json plays fifo zero big

[ "$fails" -eq 0 ] || { echo "odd asset files: $fails case(s) failed"; exit 1; }
echo "odd asset files: passed"
